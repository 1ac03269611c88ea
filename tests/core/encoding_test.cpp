#include "core/encoding.h"

#include "core/buffered_text.h"
#include "core/string_list.h"
#include "support/core/fake_stream.h"
#include "support/core/printers.h"

namespace {

using namespace REncoding;
using namespace std::literals;

RStringList ReadLines(const Codec& codec, std::string_view bytes, int32_t capacity) {
    FakeStream stream(bytes);
    RBufferedReader reader(stream, codec, capacity);
    RStringList lines;
    for (RString line; reader.ReadLine(line);) lines.Add(line);
    return lines;
}

TEST(Encoding, DecodesBrokenUtf8WithoutLosingWhatFollows) {
    const std::pair<std::string_view, std::u16string_view> cases[] = {
        {"\xEF\xBB\xBFx\xEF\xBB\xBF", u"x"},
        {"\xC3\"", u"\x01\""},
        {"\xE2\x82\xC3\xA9", u"\x01é"},
        {"\x80\xF8x", u"x"},
        {"x\xF0\x9F", u"x"},
        {"\xC1\x81", u"A"},
        {"\xC0\x80x", u"\0x"sv},
        {"\xC3\0x"sv, u"\x01"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(GetUtf8Codec().Decode(bytes), RString(text));
}

TEST(Encoding, EncodesOnlyWholeSurrogatePairs) {
    const std::pair<RString, std::string_view> cases[] = {
        {u"\xDC00x", "x"},
        {u"\xD83D\"", "\""},
        {u"\xD83D\xD83D\xDE00\xDE00\xD83D", "\xF0\x9F\x98\x80"},
        {u"\U0010FE22", "\xF4\x8F\xB8\xA2"},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(EncodeUtf8(text)->View(), bytes);
}

TEST(Encoding, TerminatesAndDropsAsEachCodecDoes) {
    const std::tuple<const char*, std::string_view, std::string_view> cases[] = {
        {"", "e\0\0"sv, "\xE9\0\n"sv},
        {"utf8", "\xC3\xA9\xE4\xB8\x80\0"sv, "\xC3\xA9\xE4\xB8\x80\n"},
        {"utf16", "\xE9\0\0\x4E\0\0"sv, "\xE9\0\0\x4E\n\0"sv},
        {"cp1252", "\xE9\0"sv, "\xE9\n"},
    };
    for (const auto& [name, encoded, written] : cases) {
        EXPECT_EQ(GetCodec(name).Encode(u"é\u4E00", true)->View(), encoded) << name;
        FakeStream stream;
        RBufferedWriter(stream, GetCodec(name), 2).WriteLine(u"é\u4E00");
        EXPECT_EQ(stream.Bytes, written) << name;
    }
    EXPECT_EQ(GetAsciiCodec().Decode("\xE9\0x"sv), u"é");
    EXPECT_EQ(GetUtf16Codec().Decode("\xFF\xFEx\0y"sv), u"\uFEFFx");
}

TEST(Encoding, ReadsLinesWhereverTheBufferEnds) {
    const std::string longLine(700, 'x');
    for (int32_t capacity : {2, 3, 5, 1024}) {
        EXPECT_EQ(ReadLines(GetAsciiCodec(), "a\r\n\nb\0"s + longLine, capacity),
                  (RStringList{"a", "", "b", longLine.c_str()}));
        EXPECT_EQ(ReadLines(GetUtf8Codec(), "a\xF0\x9F\x98\x80\xC3\nb\n", capacity),
                  (RStringList{u"a\U0001F600\x01", "b"}));
        EXPECT_EQ(ReadLines(GetUtf16Codec(), "A\0\n\x01\r\0\n\0B\0C"sv, capacity), (RStringList{u"A\u010A", "B"}));
    }
}

TEST(Encoding, AReaderSwitchesCodecAndPassesErrorsOn) {
    FakeStream stream("\xC3\xA9\n\x80\nrest of the text");
    stream.TransfersUntilFailure = 1;
    RBufferedReader reader(stream, GetUtf8Codec(), 8);
    RString line;
    EXPECT_TRUE(reader.ReadLine(line) && line == u"é");
    reader.SetCodec(GetCodec("ISO-8859-1"));
    EXPECT_TRUE(reader.ReadLine(line) && line == u"€");
    EXPECT_EQ(ThrownMessage([&] { reader.ReadLine(line); }), "The disk failed.");
}

TEST(Encoding, AWriterFlushesWhenFullAndReportsErrors) {
    FakeStream stream;
    stream.TransfersUntilFailure = 1;
    RBufferedWriter writer(stream, GetUtf8Codec(), 4);
    writer.Write("abcdefgh");
    EXPECT_EQ(stream.Bytes, "abcd");
    EXPECT_EQ(ThrownMessage([&] { writer.FlushAndDetach(); }), "The disk failed.");
    EXPECT_NO_THROW(RBufferedWriter(stream, GetUtf8Codec()).Write("lost"));
}

TEST(Encoding, Utf16Signature) {
    FakeStream stream;
    GetUtf8Codec().WriteSignature(stream);
    GetUtf16Codec().WriteSignature(stream);
    EXPECT_EQ(stream.Bytes, "\xFF\xFE");
    GetUtf16Codec().ReadSignature(stream);

    const auto errorFor = [](FakeStream bad) { return ThrownMessage([&] { GetUtf16Codec().ReadSignature(bad); }); };
    EXPECT_EQ(errorFor(FakeStream("\xFE\xFF")), "Invalid UTF-16 header.");
    EXPECT_EQ(errorFor(FakeStream("\xFF")), "Could not read required data from stream.");
}

TEST(Encoding, FindsCodecsByName) {
    const std::pair<const char*, const char*> names[] = {
        {"", "ascii"},           {"UTF-8", "utf8"},
        {"Utf-16", "utf16"},     {"iso-8859-2", "ISO-8859-2"},
        {"koi8-ru", "KOI8-U"},   {"ISO-8859-1", "windows-1252"},
        {"hp-roman8", "roman8"}, {"ISO 8859-8-I", "ISO-8859-8"},
    };
    for (const auto& [alias, name] : names) EXPECT_EQ(GetCodec(alias).GetName(), name);
    for (const RString name : {"ascii", "ISO-8859-15", "ISO-8859-8-I"}) {
        EXPECT_EQ(ThrownMessage([&] { GetCodec(name); }), "No codec found for encoding " + name + ".");
    }
}

}  // namespace
