/*
 * Covers reading markup on two levels: a tolerant parser that reports tags and texts through
 * callbacks, and a strict one that builds an item tree from a document. A recorder writes the
 * callbacks down as one string, so that their order can be compared. The tree tests compare the
 * result as text, or the message of the refusal, and the limits on depth and number are tried as
 * well.
 */
#include "io/xml_parser.h"

#include "io/ml_entity_table.h"
#include "support/core/printers.h"
#include "support/io/bytes.h"

namespace {

/// Notes each callback: "[name a=1]", "[/name]" or "(text)".
struct Recorder : RMLParser {
    // Returning true ends the parse, so a tag named "stop" cuts off everything behind it, even its
    // own closing call.
    bool OnElement(const RString& name, RAttributeList& attributes, bool closing) override {
        Calls += (closing ? "[/" : "[") + name;
        for (const RAttribute& attribute : attributes) Calls += " " + attribute.Name + "=" + attribute.Value;
        Calls += "]";
        return name == "stop";
    }

    bool OnText(const RString& text) override {
        Calls += "(" + text + ")";
        return text == "stop";
    }

    RString Calls;
};

std::string Repeated(const std::string& text, int32_t count) {
    std::string result;
    for (int32_t i = 0; i < count; ++i) result += text;
    return result;
}

}  // namespace

TEST(MLParser, DeliversTagsAndTexts) {
    // An element closed in its own tag gives two calls with the same attributes. Names differing
    // only in case stay apart here, as X=2 and x=1 show. Text keeps one blank at its ends, but a
    // CDATA section is trimmed, keeps its references undecoded, and gives no call when blank.
    const std::pair<const char*, const char*> cases[] = {
        {"  one \n\t two <b> </b>three  ", "( one two )[b]( )[/b](three)"},
        {"<td width=25% b = \" x  y \"A=5/>", "[td A=5 b= x  y  width=25%][/td A=5 b= x  y  width=25%]"},
        {"<a x=1 y=0 X=2>", "[a X=2 x=1 y=0]"},
        {"< a x=\"&lt;>\" >&amp;< / a >", "[a x=<>](&)[/a]"},
        {"a<!-- <b/> - -->b<!DOCTYPE x><?pi x=1 ?><?pi/>c", "(a)(b)(c)"},
        {"<![cdata[ <b>  &amp; ]]><![OTHER[x]]><![CDATA[ ]]>", "(<b> &amp;)"},
        {"a<=b<>c", "(a)(b)(c)"},
        {"<a><stop/><b>", "[a][stop]"},
        {"stop<a>", "(stop)"},
    };
    for (const auto& [markup, calls] : cases) {
        RMLReader reader(markup);
        Recorder recorder;
        recorder.Parse(reader);
        EXPECT_EQ(recorder.Calls, calls);
    }
}

TEST(MLEntityTable, DecodesOnlyWholeKnownReferences) {
    EXPECT_EQ(RMLEntityTable::Encode("a&<>'\"\n\tb"), "a&amp;&lt;&gt;&apos;&quot;&#10;\tb");
    // Names of references ignore case, as "&LT;" shows.
    EXPECT_EQ(RMLEntityTable::Decode("a&amp;&LT;&gt;&apos;&quot;&#10;b"), "a&<>'\"\nb");
    // Decoding is a single pass: the "&lt;" that arises from "&amp;lt;" must not turn into "<".
    EXPECT_EQ(RMLEntityTable::Decode("&&amp;lt;"), "&&lt;");
    // Unknown or unfinished references stay as they are. "&#100;" is among them, although it
    // begins like the known "&#10;".
    for (const char* text : {"&#100;", "&amplitude", "&euro;", "a&", "&amp"})
        EXPECT_EQ(RMLEntityTable::Decode(text), text);
}

TEST(XmlParser, BuildsTheTree) {
    // Texts around children are joined into one with blanks between, so x, y and the CDATA content
    // end up before "b". A byte order mark is skipped, whatever follows the root is ignored, and
    // the declared encoding applies: byte 0x80 of windows-1252 becomes the euro sign.
    const std::pair<const char*, const char*> cases[] = {
        {"<a>  one\n\t two  </a>", "<a>one two</a>"},
        {"<a>x<b/>y<![CDATA[\n<z>\n&]]></A>", "<a>x y &lt;z&gt; &amp;<b/></a>"},
        {"<a\r\nx=\"one\r\n\r\n two\"\ny\n=\n2/>", R"(<a x="one two" y="2"/>)"},
        {"\xEF\xBB\xBF<a/>text <after", "<a/>"},
        {"<?xml encoding=\"windows-1252\"?>\n<a>\x80</a>", "<a>\xE2\x82\xAC</a>"},
    };
    for (const auto& [document, tree] : cases) {
        RXmlItem item("old");
        // Loading must replace what the item held before, its name and attributes included.
        item.SetAttribute("old", 1);
        EXPECT_TRUE(LoadXmlText(item, document).IsComplete) << document;
        EXPECT_EQ(XmlTextOf(item), tree);
    }
}

TEST(XmlParser, TellsEmptyAndCutDocumentsFromWholeOnes) {
    RXmlItem item;
    const RXmlLoadResult cut = LoadXmlText(item, "<a><b/><c>text");
    // A cut document still counts as loaded, with its open elements closed; only IsComplete tells
    // the difference.
    EXPECT_TRUE(cut);
    EXPECT_FALSE(cut.IsComplete);
    EXPECT_EQ(XmlTextOf(item), "<a><b/><c>text</c></a>");

    EXPECT_FALSE(LoadXmlText(item, " \n "));
    // A blank document empties the item but leaves its name, and reports false. A declaration
    // without an element throws instead.
    EXPECT_EQ(XmlTextOf(item), "<a/>");
    EXPECT_EQ(ThrownMessage([&] { LoadXmlText(item, "<?xml version=\"1.0\"?>"); }),
              "The XML does not contain any elements.");
}

TEST(XmlParser, RefusesMalformedMarkup) {
    // The repeated attributes all bear one name, and still they are too many.
    const std::pair<std::string, const char*> cases[] = {
        {"<", "No element name found."},
        {"<a/b>", "Invalid element finishing sequence."},
        {"<a =>", "Special character found where attribute expected."},
        {"<?xml ? x>", "Invalid special element sequence."},
        {"<a x>", "Invalid character found where attribute expected."},
        {"<a x=", "Invalid character found where attribute expected."},
        {"<a></a x>", "Invalid closing element syntax."},
        {"<a x=\"1>\n", "No ending delimiter found."},
        {"<a><!-- -- >", "No ending delimiter found."},
        {"<!DOCTYPE", "No ending delimiter found."},
        {"<a></b>", "Invalid closing element name."},
        {"</a>", "Invalid closing element name."},
        {Repeated("<a>", 100'000), "Elements are nested too deeply."},
        {"<a" + Repeated(" x=1", 100'001), "An element has too many attributes."},
    };
    RXmlItem item;
    for (const auto& test : cases) {
        // If nothing is thrown, "none" stands in, and the comparison fails with a readable
        // message.
        const RException error = Thrown([&] { LoadXmlText(item, test.first); }).value_or(RException("none"));
        EXPECT_EQ(error.Message, "Invalid file contents. "_s + test.second) << test.first.substr(0, 20);
        EXPECT_EQ(error.Code, RErrorCode::InvalidData);
    }
    // These two refusals come without the common prefix.
    EXPECT_EQ(ThrownMessage([&] { LoadXmlText(item, "text<a/>"); }), "Text outside of any element.");
    EXPECT_EQ(ThrownMessage([&] { LoadXmlText(item, "<?xml encoding=x ?>"); }), "No codec found for encoding x.");
}

TEST(XmlParser, WhatIsTooDeepToLoadIsNotSavedEither) {
    RXmlItem root;
    LoadXmlText(root, Repeated("<a>", RXmlItem::kMaxNesting));
    RXmlItem copy;
    copy.Assign(root);
    EXPECT_TRUE(LoadXmlText(copy, XmlTextOf(copy)).IsComplete);

    // The copy's second level now holds a tree of the full permitted depth, which makes one level
    // too many.
    copy.GetSubItem(0).Assign(root);
    EXPECT_EQ(ThrownMessage([&] { XmlTextOf(copy); }), "XML entities are nested too deeply.");
}
