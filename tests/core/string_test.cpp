/*
 * Tests RString and the helpers around it: string lists, replacement tables, the appending buffer
 * and the character filters. Copies of a string share one block until one of them is edited, so
 * many cases check that an edit leaves the other holders, or its own argument, intact. The rest
 * pins down results at the edges: empty and null input, positions out of range, characters beyond
 * one byte, and text that contains zeros.
 */
#include "core/string.h"

#include "core/buffer.h"
#include "core/char_filter.h"
#include "core/string_buffer.h"
#include "core/string_list.h"
#include "core/text_table.h"
#include "support/core/printers.h"

#include <functional>

namespace {

TEST(String, WidensBytesAndTakesNull) {
    EXPECT_EQ(RString("caf\xE9"), u"café");
    EXPECT_EQ("caf\xE9"_s, u"café"_s);
    EXPECT_TRUE(RString(u"café") == "caf\xE9");
    // The low byte of U+0141 is 0x41, the letter A, so a comparison that cut characters to bytes
    // would call these equal.
    EXPECT_FALSE(RString(u"\u0141") == "A");
    EXPECT_FALSE(RString("ab") == "abc");
    EXPECT_TRUE(RString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(RString(u'\0').IsEmpty());
    EXPECT_EQ("a" + RString("b") + u'c' + "d" + u"e", "abcde");
}

TEST(String, CopiesShareUntilOneIsEdited) {
    // Each edit starts from " ab ". An insert position past the end means the end, and a delete
    // that starts outside the text does nothing. Reserve counts the closing zero, so Reserve(3) on
    // a shared text keeps two characters.
    const std::pair<std::function<void(RString&)>, const char*> edits[] = {
        {[](RString& s) { s += "x"; }, " ab x"},
        {[](RString& s) { s.AppendLineFeed(); }, " ab \n"},
        {[](RString& s) { s.Insert(2, "x"); }, " axb "},
        {[](RString& s) { s.Insert(99, "x"); }, " ab x"},
        {[](RString& s) { s.Delete(1, 1); }, " b "},
        {[](RString& s) { s.Delete(2, 99); }, " a"},
        {[](RString& s) { s.Delete(-1, 2); }, " ab "},
        {[](RString& s) { s.Delete(9, 2); }, " ab "},
        {[](RString& s) { s.Trim(); }, "ab"},
        {[](RString& s) { s.TrimLeft(); }, "ab "},
        {[](RString& s) { s.RemoveChar(u' '); }, "ab"},
        {[](RString& s) { s.Reserve(3); }, " a"},
        {[](RString& s) { s.Clear(); }, ""},
    };
    for (const RString& original : {RString(" ab "), " ab "_s}) {
        for (const auto& [edit, expected] : edits) {
            // Mid(0) covers the whole text and so shares its block, as the equal pointers show.
            // The edit must then move the copy to a block of its own.
            RString copy = original.Mid(0);
            EXPECT_EQ(copy.GetData(), original.GetData());
            edit(copy);
            EXPECT_EQ(copy, expected);
            EXPECT_EQ(copy.GetData()[copy.GetLength()], 0);
            EXPECT_EQ(original, " ab ");
        }
    }
}

TEST(String, MayBeEditedWithItself) {
    RString text = "ab";
    std::u16string expected = u"ab";
    for (int i = 0; i < 3; ++i) {
        text += text;
        expected += expected;
        // The argument lies in the very block that is being grown and shifted. Each round makes
        // the text four times as long: 2, 8, 32, 128.
        text.Insert(1, text);
        expected.insert(1, expected);
    }
    EXPECT_EQ(text, expected.c_str());
    EXPECT_EQ(text.ReplaceAll(text, text), 1);
    EXPECT_EQ(text, expected.c_str());
}

TEST(String, BlocksArePowersOfTwoAndNeverShrink) {
    // A block takes 8 bytes plus 2 for each unit of capacity, and the closing zero needs a unit
    // too. "a" fits into 16 bytes; "abcd" needs 8 + 2 * 5 = 18 and gets 32.
    const auto blockSize = [](const RString& text) { return 2 * text.GetCapacity() + 8; };
    EXPECT_EQ(blockSize("a"), 16);
    EXPECT_EQ(blockSize("abcd"), 32);
    RString text = "abcdefghijkl";
    // Nobody shares this text, so reserving less than its length neither cuts it nor moves it to a
    // smaller block.
    text.Reserve(2);
    EXPECT_EQ(text.GetLength(), 12);
    EXPECT_EQ(blockSize(text), 64);
    // Twice INT32_MAX plus 8 exceeds 32 bits; the request must fail rather than wrap round to a
    // tiny block.
    EXPECT_THROW(text.Reserve(INT32_MAX), std::bad_alloc);
}

TEST(String, Substrings) {
    const RString text = "abcde";
    EXPECT_EQ(text.Mid(1, 2), "bc");
    EXPECT_EQ(text.Mid(3), "de");
    EXPECT_EQ(text.Right(2), "de");
    EXPECT_EQ(text.Right(9), text);
    for (const RString& empty : {text.Mid(-1, 3), text.Mid(6), text.Mid(1, 0), text.Mid(1, -1)}) EXPECT_EQ(empty, "");
    EXPECT_EQ(RString(" \tx \r\n").Trimmed(), "x");
    EXPECT_EQ(RString(" \t").Trimmed(), "");
    // Only ASCII letters change case. The characters { and [ come directly after z and Z, so they
    // catch a range that is one too long.
    EXPECT_EQ(RString(u"az{é").ToUpper(), u"AZ{é");
    EXPECT_EQ(RString(u"AZ[É").ToLower(), u"az[É");
}

TEST(String, ReplacementsAreNotSearchedAgain) {
    RString text = "aXa";
    EXPECT_EQ(text.ReplaceChar(u'a', "aa"), 2);
    EXPECT_EQ(text, "aaXaa");
    // The search ignores case, and the inserted "baa" is not searched although it contains a
    // match.
    EXPECT_EQ(text.ReplaceAll("AA", "baa"), 2);
    EXPECT_EQ(text, "baaXbaa");
    EXPECT_EQ(text.ReplaceAll("", "x"), 0);

    RTextTable256 table;
    table.Set('&', "&amp;");
    table.Set('-', "");
    // U+0126 lies beyond the table and its low byte is that of &, so it must be copied rather than
    // looked up by that byte. Characters without an entry are copied, and those with an empty text
    // disappear.
    EXPECT_EQ(RString::ReplaceCharacters(table, u"-a&\u0126-b"), u"a&amp;\u0126b");
}

TEST(String, ComparisonFoldsCaseAndAccents) {
    EXPECT_TRUE(RString(u"Résumé").EqualsNoCase("RESUME"));
    EXPECT_TRUE(RString("resume").EqualsNoCase("R\xC9SUM\xC9"));
    EXPECT_FALSE(RString("resume").EqualsNoCase("resumes"));
    EXPECT_EQ(RString::CompareNoAccents(u"Résumé", "Resume"), 0);
    // CompareNoAccents still tells case apart and returns the difference of the first unequal
    // pair.
    EXPECT_EQ(RString::CompareNoAccents(u"Résumé", "RESUME"), 'e' - 'E');
    EXPECT_EQ(RString::CompareNoCase("abcX", "ABCy", 3), 0);
    // The end of the shorter text counts as zero, which gives 0 - 'd'.
    EXPECT_EQ(RString::CompareNoCase("abc", "abcd"), -'d');
    // The underscore lies between the upper and lower case letters, so this holds only if letters
    // are folded to lower case.
    EXPECT_LT(RString::CompareNoCase("_", "A"), 0);
    EXPECT_EQ(RString::CompareNoCaseAt("xxab", 2, "yAB", 1), 0);
    EXPECT_EQ(RString::CompareNoCaseAt("a", 7, "", 0), 0);
    EXPECT_TRUE(RString("a.WAV").EndsWithNoCase(".wav"));
    EXPECT_FALSE(RString("a").StartsWithNoCase("ab"));
}

TEST(String, FoldTable) {
    const RString accented = u"\u00C0\u00C5\u00C7\u00FF\u0100\u01D5\u1E08\u0958\uFB4E";
    RString folded;
    for (char16_t c : accented) folded += RFoldAccent(c);
    EXPECT_EQ(folded, u"AACyAUC\u0915\u05E4");
    // These characters have no accent to strip and stay as they are. The loop also covers the
    // literal's closing zero.
    for (char16_t c : u"\u00C6\u00D0\u00D7\u00D8\u00DF\u0344\u2126\uAC00\uFFFF") EXPECT_EQ(RFoldAccent(c), c);
}

TEST(String, Hash) {
    EXPECT_EQ(RString("ABC").HashNoCase(), uint32_t{'a' ^ 'b' << 1 ^ 'c' << 2});
    // The character enters the hash as a signed byte, so 0xE9 is extended to 0xFFFFFFE9.
    EXPECT_EQ(RString(u"é").HashNoCase(), 0xFFFFFFE9);
    // Long texts are sampled. Here only index 0 counts; in the next two also index 4, shifted by
    // 4, while the C at index 8 is ignored.
    EXPECT_EQ(RString("A___B______________").HashNoCase(), uint32_t{'a'});
    EXPECT_EQ(RString("A___B_______________").HashNoCase(), uint32_t{'a' ^ 'b' << 4});
    EXPECT_EQ(RString("A___B___C___________________________________").HashNoCase(), uint32_t{'a' ^ 'b' << 4});
}

TEST(String, Searching) {
    const RString text = u"abcéab";
    EXPECT_EQ(text.FindNoCase("B"), 1);
    EXPECT_EQ(text.FindNoCase("B", 2), 5);
    EXPECT_EQ(text.Find("ab", 1), 4);
    EXPECT_EQ(text.ReverseFind(u'a'), 4);
    EXPECT_EQ(text.ReverseFind(u'a', 3), 0);
    // FindNoCase ignores case but not accents. An empty search text or a start outside the text
    // finds nothing.
    for (int32_t index : {text.FindNoCase("e"), text.FindNoCase(""), text.FindNoCase("b", 7), text.Find("B"),
                          text.ReverseFind('a', -1)}) {
        EXPECT_EQ(index, -1);
    }
}

TEST(String, Splitting) {
    EXPECT_EQ(RString(",a,,b,").Split(u','), (RStringList{"a", "", "b"}));
    EXPECT_EQ(RString("abc").Split(u','), RStringList{"abc"});
    EXPECT_EQ(RString(",,,").Split(u','), RStringList());
    // Splitting at a text ignores case and keeps an empty first piece, whereas splitting at a
    // character drops empty pieces at both ends.
    EXPECT_EQ(RString("to1TOto2to").Split("to"), (RStringList{"", "1", "", "2"}));
    EXPECT_EQ(RString("ab").Split(""), RStringList{"ab"});

    RStringList list{"a b c"};
    // The pieces are appended to the list that holds the source, so the source must survive the
    // list's growth.
    list[0].Split(u' ', list);
    EXPECT_EQ(list.Join("|"), "a b c|a|b|c");
}

TEST(String, WordSimilarity) {
    // Characters other than ASCII letters and digits are removed, and words left empty vanish. A
    // number joins the word before it; the leading 2 has none and stands alone.
    RStringList words{"2", "EQ", "1", "?", "2", u"Gäin!"};
    words.NormalizeWords();
    EXPECT_EQ(words, (RStringList{"2", "EQ 1 2", "Gin"}));

    // INT32_MAX means that one text's words all occur in the other, as they also do when it has
    // none. Otherwise the score rises with the words shared: one gives 1, three give 14. "Band 2"
    // counts as a single word, so only "Gain" matches there.
    const std::tuple<const char*, const char*, int32_t> cases[] = {
        {"Low Cut", "Low Cut Freq", INT32_MAX},
        {"Gain Gain", "Gain", INT32_MAX},
        {"?!", "Gain", INT32_MAX},
        {"Gain", "", INT32_MAX},
        {"Gain", "gain", 1},
        {"Band 2 Gain", "Band 3 Gain", 1},
        {"A B C X", "A B C Y", 14},
        {"Mix", "Gain", 0},
    };
    for (const auto& [a, b, score] : cases) EXPECT_EQ(RString::WordSimilarity(a, b), score) << a << " / " << b;
}

TEST(String, ByteBuffers) {
    using namespace std::literals;
    const RString text = u"é\u0141";
    // The accent is folded first and the rest cut to its low byte, so U+0141 becomes A. The flag
    // adds a closing zero, which takes two bytes in a wide buffer: 2 * 2 + 2 = 6.
    EXPECT_EQ(text.ToAsciiBuffer(true)->View(), "eA\0"sv);
    EXPECT_EQ(text.GetWideBuffer(false)->View(), "\xE9\0\x41\x01"sv);
    EXPECT_EQ(text.GetWideBuffer(true)->GetSize(), 6);
    EXPECT_EQ(RString::FromWideBuffer(*text.GetWideBuffer(true)), text);
}

TEST(StringBuffer, FlushesWhenFullAndCutsAtZero) {
    RString text;
    RStringBuffer buffer(text);
    for (int i = 0; i < 300; ++i) buffer.Append(u'x');
    // The buffer passed on its first 255 characters by itself and still holds 45.
    EXPECT_EQ(text.GetLength(), 255);
    // The flush stops at this zero, so the y after it never reaches the text.
    buffer.Append(0);
    buffer.Append(u'y');
    buffer.Flush();
    EXPECT_EQ(text, std::u16string(300, u'x').c_str());
}

TEST(CharFilter, AcceptsExactlyItsCharacters) {
    using namespace RCharFilter;
    const RString digits = "0123456789";
    const RString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The last column holds the filter's class bits: 1 for letters and 2 for digits, hence 3 for
    // both.
    const std::tuple<const Interface&, RString, int> cases[] = {
        {LettersFilter, letters, 1},
        {AlphaFilter, " -." + digits + letters, 7},
        {AlphaStrictFilter, digits + letters, 3},
        {IntegerHexaFilter, digits + "ABCDEFabcdef", 10},
        {IntegerFilter, "-" + digits, 2},
        {FloatFilter, "-." + digits, 6},
    };
    for (const auto& [filter, expected, classes] : cases) {
        RString accepted;
        // The counter wraps from 0xFFFF to 0, which ends the loop after every nonzero character.
        // Accepted characters arrive in code order, so the expected texts must be sorted that way.
        for (char16_t c = 1; c != 0; ++c) {
            if (filter.IsAllowed(c)) accepted += c;
        }
        EXPECT_EQ(accepted, expected);
        EXPECT_EQ(filter.GetCharClasses().ToBits(), classes);
    }
    EXPECT_TRUE(AllFilter.IsAllowed(u'\t'));
    EXPECT_EQ(AllFilter.GetCharClasses().ToBits(), 23);
}

}  // namespace
