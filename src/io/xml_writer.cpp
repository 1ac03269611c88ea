/*
 * Writes an item tree as XML, either indented or compact. Both layouts walk the tree depth first
 * and build their tags with the same helpers, which also check names and nesting. An unsuitable
 * item therefore throws only when the walk reaches it, when earlier output may already be in the
 * stream. An item without text and sub-items becomes a single self-closing tag.
 */
#include "io/xml_writer.h"

#include <algorithm>
#include <string_view>

#include "core/buffered_text.h"
#include "core/exception.h"
#include "io/ml_entity_table.h"
#include "io/xml_item.h"

namespace {

constexpr int32_t kMaxTagIndent = 32;
/// A line of text ends at the first space from this column on.
constexpr size_t kWrapColumn = 60;

constexpr bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}

constexpr bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

/// A name with each half of a surrogate pair that lacks its partner replaced. Encoders other than UTF-16 drop such
/// halves, and a name that they made empty would leave a file that cannot be read again.
RString WritableName(const RString& name) {
    constexpr char16_t kReplacement = 0xFFFD;
    const auto isSurrogate = [](char16_t c) { return IsHighSurrogate(c) || IsLowSurrogate(c); };
    if (std::ranges::none_of(name.View(), isSurrogate)) return name;
    std::u16string text(name.View());
    for (size_t i = 0; i < text.size(); ++i) {
        // A complete pair is stepped over as a whole: D83D DE00 stays as it is, while D83D 0041
        // becomes FFFD 0041.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
        } else if (isSurrogate(text[i])) {
            text[i] = kReplacement;
        }
    }
    return RString(std::u16string_view(text));
}

bool HasContent(const RXmlItem& item) {
    return item.GetSubItemCount() > 0 || !item.GetText().IsEmpty();
}

RString OpeningTag(const RXmlItem& item, int32_t depth) {
    if (item.GetName().IsEmpty()) RThrow("XML entity cannot have empty name.");
    // The root has depth 0, so this admits kMaxNesting levels, just as many as the parser accepts.
    if (depth >= RXmlItem::kMaxNesting) RThrow("XML entities are nested too deeply.");

    RString tag = "<"_s + WritableName(item.GetName());
    for (const RAttribute& attribute : item.GetAttributes()) {
        tag.Append(u' ').Append(WritableName(attribute.Name)).Append(u"=\"");
        tag.Append(RMLEntityTable::Encode(attribute.Value)).Append(u'"');
    }
    // Both layouts use the same test to decide whether a closing tag follows, so the two places
    // must change together.
    return tag.Append(HasContent(item) ? u">" : u"/>");
}

RString ClosingTag(const RXmlItem& item) {
    return "</"_s + WritableName(item.GetName()) + u'>';
}

void WriteIndentedLine(RBufferedWriter& writer, int32_t tabs, std::u16string_view text) {
    RString line;
    for (int32_t i = 0; i < tabs; ++i) line += u'\t';
    writer.Write(line.Append(text).AppendLineFeed());
}

void WriteWrapped(RBufferedWriter& writer, int32_t tabs, std::u16string_view text) {
    while (!text.empty()) {
        // The search begins at index 60, so words stay whole and lines may run longer. With spaces
        // at 50 and 64, a text of 70 characters gives lines of 64 and 5. Without a space from
        // there on, the rest becomes one line.
        const std::u16string_view line = text.substr(0, text.find(u' ', kWrapColumn));
        WriteIndentedLine(writer, tabs, line);
        // The line break takes the place of the space. The last line has no space after it, hence
        // the minimum.
        text.remove_prefix(std::min(line.size() + 1, text.size()));
    }
}

void WriteIndented(RBufferedWriter& writer, const RXmlItem& item, int32_t depth) {
    // Only the indentation stops growing: depth 40 gets 32 tabs, while the full depth still goes
    // to the nesting check.
    const int32_t tabs = std::min(depth, kMaxTagIndent);
    WriteIndentedLine(writer, tabs, OpeningTag(item, depth));
    if (!HasContent(item)) return;
    WriteWrapped(writer, tabs + 1, RMLEntityTable::Encode(item.GetText()));
    for (const RXmlItem& child : item.SubItems()) WriteIndented(writer, child, depth + 1);
    WriteIndentedLine(writer, tabs, ClosingTag(item));
}

void WriteCompact(RBufferedWriter& writer, const RXmlItem& item, int32_t depth) {
    writer.Write(OpeningTag(item, depth));
    if (HasContent(item)) {
        writer.Write(RMLEntityTable::Encode(item.GetText()));
        for (const RXmlItem& child : item.SubItems()) WriteCompact(writer, child, depth + 1);
        writer.Write(ClosingTag(item));
    }
    // Depth 0 is the root and depth 1 its direct sub-items. Anything deeper stays on the line of
    // the sub-item that holds it.
    if (depth <= 1) writer.Write("\n"_s);
}

}  // namespace

void RWriteXmlDocument(RStream& stream, const RXmlItem& root, bool compact, const RString& encoding) {
    const REncoding::Codec& codec = REncoding::GetCodec(encoding);
    // The signature bypasses the buffered writer, so it has to reach the stream before any text
    // does.
    codec.WriteSignature(stream);
    RBufferedWriter writer(stream, codec);
    writer.WriteLine("<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>");
    compact ? WriteCompact(writer, root, 0) : WriteIndented(writer, root, 0);
    writer.Flush();
}
