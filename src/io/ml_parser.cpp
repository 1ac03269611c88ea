#include "io/ml_parser.h"

#include <algorithm>
#include <functional>

#include "core/exception.h"
#include "io/ml_entity_table.h"

namespace {

constexpr size_t kMaxAttributes = 100'000;

enum class TagEnd {
    /// ">"
    Open,
    /// "/>"
    Empty,
    /// "?>"
    Declaration,
};

void Expect(RMLReader& reader, char16_t special, const char* complaint) {
    if (reader.ReadSpecial() != special) RThrowInvalidFileContents(complaint);
}

RString ReadAttributeValue(RMLReader& reader) {
    if (reader.PeekNonBlank() != u'"') return RMLEntityTable::Decode(reader.ReadWord());
    reader.ReadNonBlank();
    return RMLEntityTable::Decode(reader.ReadQuoted(u'"', false));
}

/// Reads the rest of a tag.
TagEnd ReadAttributes(RMLReader& reader, RAttributeList& attributes) {
    for (;;) {
        switch (reader.ReadSpecial()) {
            case u'\0': break;
            case u'>': return TagEnd::Open;
            case u'/': Expect(reader, u'>', "Invalid element finishing sequence."); return TagEnd::Empty;
            default: RThrowInvalidFileContents("Special character found where attribute expected.");
        }
        RString name = reader.ReadWord();
        if (name.View() == u"?") {
            Expect(reader, u'>', "Invalid special element sequence.");
            return TagEnd::Declaration;
        }
        Expect(reader, u'=', "Invalid character found where attribute expected.");
        if (attributes.size() == kMaxAttributes) RThrowInvalidFileContents("An element has too many attributes.");
        attributes.push_back({std::move(name), ReadAttributeValue(reader)});
    }
}

/// Of two equal names, the one written later comes first.
void SortAttributes(RAttributeList& attributes) {
    const auto less = [](const RAttribute& a, const RAttribute& b) { return RLessNoCase()(a.Name, b.Name); };
    // Our own documents are written in order.
    if (std::adjacent_find(attributes.begin(), attributes.end(), std::not_fn(less)) == attributes.end()) return;
    std::reverse(attributes.begin(), attributes.end());
    std::stable_sort(attributes.begin(), attributes.end(), less);
}

void ApplyDeclaration(RMLReader& reader, const RAttributeList& attributes) {
    for (const RAttribute& attribute : attributes) {
        if (attribute.Name.EqualsNoCase("encoding")) return reader.SetEncoding(attribute.Value);
    }
}

}  // namespace

bool RMLParser::Parse(RMLReader& reader) {
    RAttributeList attributes;
    for (bool hasMarkup = false;; hasMarkup = true) {
        const RString text = RMLEntityTable::Decode(reader.ReadTextUntil(u'<'));
        if ((!text.IsEmpty() && OnText(text)) || reader.IsEnd()) return hasMarkup;
        if (ParseMarkup(reader, attributes)) return true;
        attributes.clear();
    }
}

bool RMLParser::ParseMarkup(RMLReader& reader, RAttributeList& attributes) {
    switch (reader.ReadSpecial()) {
        case u'\0': return ParseOpeningTag(reader, attributes);
        case u'/': return ParseClosingTag(reader);
        case u'!': return ParseSection(reader);
        default: return false;
    }
}

bool RMLParser::ParseOpeningTag(RMLReader& reader, RAttributeList& attributes) {
    const RString name = reader.ReadWord();
    if (name.IsEmpty()) RThrowInvalidFileContents("No element name found.");
    const TagEnd end = ReadAttributes(reader, attributes);
    SortAttributes(attributes);

    if (name[0] == u'?') {
        ApplyDeclaration(reader, attributes);
        return false;
    }
    if (end == TagEnd::Empty && OnElement(name, attributes, false)) return true;
    return OnElement(name, attributes, end != TagEnd::Open);
}

bool RMLParser::ParseClosingTag(RMLReader& reader) {
    const RString name = reader.ReadWord();
    Expect(reader, u'>', "Invalid closing element syntax.");
    RAttributeList none;
    return OnElement(name, none, true);
}

/// Whatever begins with "<!": only the content of a CDATA section counts.
bool RMLParser::ParseSection(RMLReader& reader) {
    switch (reader.ReadNonBlank()) {
        case u'-': reader.ReadUntilString(u"-->"); return false;
        case u'[': {
            const RString keyword = reader.ReadTextUntil(u'[');
            const RString content = reader.ReadUntilString(u"]]>");
            return keyword.EqualsNoCase("CDATA") && !content.IsEmpty() && OnText(content);
        }
        default: reader.ReadQuoted(u'>', true); return false;
    }
}
