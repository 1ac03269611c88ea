/*
 * Turns trees of XML items into bytes and back: indented and compact text, the compressed form, a
 * pack with its index, and the clipboard. Most tests build a tree, write it to a memory stream,
 * then compare the exact bytes or load them into a second item. The text that Saved returns is the
 * yardstick for the other forms.
 */
#include "io/xml_item.h"
#include "support/core/printers.h"
#include "support/fixtures.h"
#include "support/io/bytes.h"
#include "support/io/fake_clipboard.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

std::string Saved(const RXmlItem& item, bool compact) {
    RMemoryStream stream;
    item.Save(stream, compact);
    return ContentOf(stream);
}

}  // namespace

TEST(XmlDocument, HasTwoLayouts) {
    RXmlItem item;
    LoadXmlText(item, "<a x=1><b>hello<c/><d/></b><e/></a>");
    // The indented layout gives each tag and text a line of its own, one tab deeper per level. The
    // compact one breaks lines only after the root's children and after the root itself.
    EXPECT_EQ(Saved(item, false),
              kDeclaration + "<a x=\"1\">\n\t<b>\n\t\thello\n\t\t<c/>\n\t\t<d/>\n\t</b>\n\t<e/>\n</a>\n");
    EXPECT_EQ(Saved(item, true), kDeclaration + "<a x=\"1\"><b>hello<c/><d/></b>\n<e/>\n</a>\n");
}

TEST(XmlDocument, WrapsLongTextsAtSpaces) {
    // 59 letters, a space and "b" make 61 characters. The space after 59 comes too early to break
    // at, while those after 61 and after the 60 of the second part do break. The third part has no
    // space, so its 100 letters stay on one line.
    const std::string first = std::string(59, 'a') + " b";
    const std::string second(60, 'c');
    const std::string third(100, 'd');
    RXmlItem item("a");
    item.SetText(RString(first + " " + second + " " + third));
    EXPECT_EQ(Saved(item, false), kDeclaration + "<a>\n\t" + first + "\n\t" + second + "\n\t" + third + "\n</a>\n");
}

TEST(XmlDocument, StopsIndentingAt32Tabs) {
    RXmlItem root("a");
    RXmlItem* deepest = &root;
    for (int i = 0; i < 40; ++i) deepest = &deepest->AddSubItem("a");
    deepest->SetText("text");
    const std::string tabs(32, '\t');
    // The leading line break pins the count: without it, a line of 40 tabs would match too.
    EXPECT_NE(Saved(root, false).find("\n" + tabs + "<a>\n" + tabs + "\ttext\n"), std::string::npos);
}

TEST(XmlDocument, AwkwardTextsComeBack) {
    // Parsing folds a raw line break into a space, so this one survives only if saving writes it
    // in an escaped form.
    const RString text = u"<&amp;>'\"\n\u00E9 \U0001F600";
    RXmlItem item("a");
    item.SetText(text);
    item.SetAttribute("x", " \t" + text + "  ");
    for (const bool compact : {false, true}) {
        RXmlItem loaded;
        LoadXmlText(loaded, Saved(item, compact));
        EXPECT_EQ(loaded.GetText(), text);
        EXPECT_EQ(loaded.GetAttribute("x"), item.GetAttribute("x"));
    }
}

TEST(XmlDocument, SavingReportsItsFailures) {
    RXmlItem item("a");
    RMemoryStream stream;
    EXPECT_THROW(item.Save(stream, false, "no such encoding"), RException);
    // An unknown encoding has to be noticed before the first byte goes out.
    EXPECT_EQ(stream.GetSize(), 0);

    RStream unwritable;
    EXPECT_THROW(item.Save(unwritable), RException);
    EXPECT_THROW(item.SaveCompressed(unwritable), RException);

    // An empty name is accepted here and refused only when the tree is saved.
    item.AddSubItem("");
    EXPECT_EQ(ThrownMessage([&] { item.Save(stream); }), "XML entity cannot have empty name.");
}

TEST(XmlDocument, NamesThatNoEncodingCanWriteStillReadBack) {
    // Bytes beyond the last code point decode to two halves of surrogate pairs that belong to no pair.
    RXmlItem item;
    LoadXmlText(item, "<a><\xF6\x95\x95\x95 \xF6\x95\x95\x95=1>x</\xF6\x95\x95\x95></a>");
    // A valid pair beside the broken ones shows that only lone halves are replaced, each by one
    // U+FFFD.
    item.AddSubItem(u"b\U0001F600");
    for (const bool compact : {false, true}) {
        RXmlItem loaded;
        ASSERT_TRUE(LoadXmlText(loaded, Saved(item, compact)).IsComplete);
        EXPECT_EQ(loaded.GetSubItem(0).GetName(), u"\uFFFD\uFFFD");
        EXPECT_EQ(loaded.GetSubItem(0).GetAttribute(u"\uFFFD\uFFFD"), "1");
        EXPECT_EQ(loaded.GetSubItem(1).GetName(), u"b\U0001F600");
    }
}

TEST(XmlDocument, CompressedLoadTakesBothFormsFromThePosition) {
    RXmlItem item;
    LoadXmlText(item, "<a x=1><b/></a>");
    RMemoryStream compressed;
    item.SaveCompressed(compressed);
    EXPECT_EQ(Inflated(ContentOf(compressed)), Saved(item, true));

    for (const std::string& document : {ContentOf(compressed), Saved(item, false)}) {
        RMemoryStream stream = StreamOf("skip" + document);
        // The form has to be recognised from the current position: the four bytes before it belong
        // to neither form.
        stream.Seek(4);
        RXmlItem loaded;
        EXPECT_TRUE(loaded.LoadFromCompressedStream(stream).IsComplete);
        EXPECT_EQ(XmlTextOf(loaded), XmlTextOf(item));
    }
}

TEST(XmlDocument, NoCutOfACompressedDocumentPassesForAShorterOne) {
    const std::vector<uint8_t> bytes = ReadFixture("io/compressed/presets.z");
    RXmlItem item;
    // Tries each length from one byte to one short of the whole. The same item then loads the
    // whole document, so the failures must leave it usable.
    for (size_t size = 1; size < bytes.size(); ++size) {
        RMemoryStream stream({bytes.data(), size});
        EXPECT_THROW(item.LoadFromCompressedStream(stream), RException) << size;
    }
    RMemoryStream whole(bytes);
    item.LoadFromCompressedStream(whole);
    EXPECT_EQ(item.GetSubItem(0).GetAttribute("Name"), u"Caf\u00E9 & bar");
}

TEST(XmlDocument, SavesItselfAsTheIndexOfAPack) {
    RXmlItem item;
    LoadXmlText(item, "<solution><resources/></solution>");
    RMemoryStream document;
    item.SaveCompressed(document);
    const std::string compressed = ContentOf(document);

    RMemoryStream pack;
    const uint8_t data[] = {7, 8, 9};
    item.SaveCompressedWithData(pack, data);
    const auto size = static_cast<char>(compressed.size());
    // A size below 128 fits the single byte written above, and the three zeros after it are its
    // upper bytes. Next come the data's length, 3, in four bytes, the document, and the data 7, 8,
    // 9. The explicit string lengths keep the zeros from ending the literals.
    ASSERT_LT(compressed.size(), 128u);
    EXPECT_EQ(ContentOf(pack),
              std::string("\0\0\0\0", 4) + size + std::string("\0\0\0\3\0\0\0", 7) + compressed + "\7\10\11");
}

TEST(XmlDocument, CopiesATreeThroughTheClipboard) {
    // Nothing hands this object to the items, so it must exist before the first of them uses the
    // clipboard.
    FakeClipboard clipboard;
    constexpr uint32_t kFormat = 0xC001;
    RXmlItem item;
    LoadXmlText(item, "<settings Delay=\"2.5\"><Group Name=\"A &amp; B\"/></settings>");
    item.SaveToClipboard(kFormat);
    EXPECT_EQ(std::string(clipboard.Formats[kFormat].begin(), clipboard.Formats[kFormat].end()), Saved(item, false));

    // The system may pad the block.
    clipboard.Formats[kFormat].resize(clipboard.Formats[kFormat].size() + 16);
    RXmlItem copy("old");
    EXPECT_TRUE(copy.LoadFromClipboard(kFormat).IsComplete);
    EXPECT_EQ(XmlTextOf(copy), XmlTextOf(item));
    EXPECT_THROW(copy.LoadFromClipboard(kFormat + 1), RException);
}
