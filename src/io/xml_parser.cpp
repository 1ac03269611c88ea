/*
 * Turns the tokenizer's callbacks into a tree of items while holding bytes, nesting and nodes to
 * fixed limits. Bytes flow from the stream through a counting filter and a buffered UTF-8 reader
 * into the tokenizer, which hands tags and texts back to the parser. Opening tags move Current
 * down the tree, closing ones move it up, and OpenCount follows its depth.
 */
#include "io/xml_parser.h"

#include <algorithm>
#include <iterator>

#include "core/buffered_text.h"
#include "core/characters.h"
#include "core/exception.h"
#include "core/stream.h"

namespace {

[[noreturn]] void ThrowTooLarge() {
    RThrowInvalidFileContents("The document is too large.");
}

/// Reads its target, and throws once that has given more than a document may hold.
class DocumentSource final : public RDispatchStream {
public:
    using RDispatchStream::RDispatchStream;

    int32_t Read(void* data, int32_t size) override {
        const int32_t count = GetTarget().Read(data, size);
        // The sum has 64 bits and so cannot overflow on its way past the limit. Exactly
        // 268,435,456 bytes still pass.
        Total += count;
        if (Total > RXmlParser::kMaxDocumentSize) ThrowTooLarge();
        return count;
    }

private:
    int64_t Total = 0;
};

}  // namespace

RXmlLoadResult RXmlParser::Load(RStream& stream, RXmlItem& root) {
    root.Clear();
    DocumentSource source(&stream);
    RBufferedReader lines(source, REncoding::GetUtf8Codec());
    RMLReader reader(lines);
    RXmlParser parser(root);
    if (!parser.Parse(reader)) return {};
    if (parser.NodeCount == 0) RThrow("The XML does not contain any elements.");
    return {.HasDocument = true, .IsComplete = parser.OpenCount == 0};
}

bool RXmlParser::OnElement(const RString& name, RAttributeList& attributes, bool closing) {
    closing ? CloseElement(name) : OpenElement(name, attributes);
    // True only when the root has just closed, since an opening leaves the count at 1 or more.
    return OpenCount == 0;
}

bool RXmlParser::OnText(const RString& text) {
    if (std::ranges::all_of(text, RIsBlank)) return false;
    if (!Current) RThrow("Text outside of any element.");
    // Pieces of text that arrive separately are joined by one space: "a" and then " b " give "a
    // b".
    if (!Current->Text.IsEmpty()) Current->Text += u' ';
    Current->Text += text.Trimmed();
    return false;
}

void RXmlParser::OpenElement(const RString& name, RAttributeList& attributes) {
    if (++OpenCount > RXmlItem::kMaxNesting) RThrowInvalidFileContents("Elements are nested too deeply.");
    // An element with three attributes counts as four nodes.
    NodeCount += 1 + std::ssize(attributes);
    if (NodeCount > kMaxNodes) ThrowTooLarge();

    if (Current) {
        Current = &Current->AddSubItem(name);
    } else {
        Current = &Root;
        Root.SetName(name);
    }
    // Moved one by one, so that the item's list has no spare room and the tokenizer keeps its own.
    Current->Attributes.assign(std::make_move_iterator(attributes.begin()), std::make_move_iterator(attributes.end()));
    attributes.clear();
}

void RXmlParser::CloseElement(const RString& name) {
    if (!Current || !Current->GetName().EqualsNoCase(name)) RThrowInvalidFileContents("Invalid closing element name.");
    // Closing the root makes Current null, so that any later text that is not blank throws in
    // OnText.
    Current = --OpenCount > 0 ? Current->GetParent() : nullptr;
}
