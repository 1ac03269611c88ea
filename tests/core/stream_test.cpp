/*
 * Tests the line, text, copy and seek operations that RStream builds on a few basic services. A
 * bare RStream shows the error for each missing service. FakeStream supplies the services from
 * memory and exposes its bytes, position and transfers, so that the tests can check how the work
 * was done as well as its result.
 */
#include "core/stream.h"

#include "support/core/fake_stream.h"
#include "support/core/printers.h"

#include <functional>

namespace {

using namespace std::literals;

TEST(Stream, NamesTheServiceThatItLacks) {
    RStream stream;
    // The message names the first service that the action asks for: ReadHexText fails on the
    // position before it reads anything.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { stream.GetSubstream(); }, "return substream"},
        {[&] { stream.WriteLine("x"); }, "write to stream"},
        {[&] { stream.ReadAllText(false); }, "read from stream"},
        {[&] { stream.ReadHexText(true); }, "get stream position"},
        {[&] { RDispatchStream(&stream).Flush(); }, "flush stream"},
        {[&] { RDispatchStream(&stream).IsEnd(); }, "end of stream test"},
        {[&] { stream.Truncate(); }, "truncate stream"},
        {[&] { stream.GetSize(); }, "stream size detection"},
        {[&] { stream.Seek(-1, RSeekOrigin::Current); }, "backward seek in a stream"},
    };
    for (const auto& [action, service] : cases) {
        const auto exception = Thrown(action);
        ASSERT_TRUE(exception) << service;
        EXPECT_EQ(exception->Message, "Service \""_s + service + "\" is not implemented.");
        EXPECT_EQ(exception->Code, RErrorCode::NotImplemented);
    }
    EXPECT_FALSE(RDispatchStream().IsOpen());
    EXPECT_THROW(RDispatchStream().Flush(), RException);
}

TEST(Stream, ReadsLines) {
    const std::string longLine(600, 'x');
    const std::string fullBlock(255, 'y');
    // A zero byte ends a line just as a line feed does, so \xE9 and the 600 letters come out as
    // two lines. The last line ends with the stream instead.
    FakeStream stream("a\r\n\n\xE9\0"s + longLine + "\n" + fullBlock);
    RString line;
    for (const char* expected : {"a", "", "\xE9", longLine.c_str(), fullBlock.c_str()}) {
        EXPECT_TRUE(stream.ReadLine(line));
        EXPECT_EQ(line, expected);
    }
    EXPECT_FALSE(stream.ReadLine(line));
    EXPECT_EQ(ThrownMessage([&] { stream.ReadRequiredLine(line); }), "Could not load a line from stream.");

    char buffer = 'x';
    // A buffer of one has room for the closing zero only, so the result is Partial even at the end
    // of the stream.
    EXPECT_EQ(stream.ReadLine(&buffer, 1), RReadLineResult::Partial);
    EXPECT_EQ(buffer, '\0');
}

TEST(Stream, ReadsTheRestAsText) {
    EXPECT_EQ(FakeStream("\0\x1F\xA0"sv).ReadHexText(true), "001FA0");
    // The bytes \r\n\0 come out as two line feeds, the tab stays, \x01 is dropped and \xE9 becomes
    // é.
    EXPECT_EQ(FakeStream("a\r\n\0\tb\x01\xE9"sv).ReadAllText(true), u"a\n\n\tbé");
    EXPECT_EQ(FakeStream(std::string(700, 'x')).ReadAllText(false).GetLength(), 700);
}

TEST(Stream, CopiesInBlocks) {
    FakeStream source(std::string(8192, 'x'));
    FakeStream target;
    source.CopyTo(target);
    EXPECT_EQ(target.Bytes, source.Bytes);
    // Two transfers carry the data; the source's third finds the end.
    EXPECT_EQ(source.Transfers.size(), 3u);
    EXPECT_EQ(target.Transfers.size(), 2u);
}

TEST(Stream, WritesTextAndPadding) {
    FakeStream stream;
    stream.WriteLine(u"é");
    stream.WritePadding(1500);
    EXPECT_EQ(stream.Bytes, "\xC3\xA9\n" + std::string(1500, '\0'));
}

TEST(Stream, SeeksForwardByReading) {
    FakeStream stream(std::string(5000, 'x'));
    stream.Seek(4, RSeekOrigin::Current);
    RDispatchStream(&stream).Seek(2100);
    EXPECT_EQ(stream.Position, 2100u);
    stream.Seek(-10, RSeekOrigin::End);
    EXPECT_EQ(stream.Position, 4990u);
    // A target before the start throws, while one past the end stops at the size, 5000, without
    // overflowing the sum.
    EXPECT_THROW(stream.Seek(INT64_MIN), RException);
    stream.Seek(INT64_MAX, RSeekOrigin::End);
    EXPECT_EQ(stream.Position, 5000u);
    EXPECT_EQ(ThrownMessage([&] { stream.Seek(0, RSeekOrigin{7}); }), "Invalid seek origin.");
}

}  // namespace
