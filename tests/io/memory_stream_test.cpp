/*
 * Checks how the memory stream manages its bytes: when it grows, when a write goes to a copy
 * because the buffer is shared, attached or constant, and how positions and counts are limited.
 * The last test lays a hexadecimal stream over a memory stream, so that bytes written above appear
 * as digits below and are read back from there.
 */
#include "io/memory_stream.h"

#include "io/hexa_stream.h"
#include "support/core/printers.h"
#include "support/io/bytes.h"

TEST(MemoryStream, GrowsByDoublingAndCompacts) {
    RMemoryStream stream;
    WriteBytes(stream, "abc");
    // The buffer's size is the room, not the content: three bytes fit exactly, the fourth doubles
    // the room to 6, and Compact cuts it to the 4 in use.
    EXPECT_EQ(stream.GetBuffer()->GetSize(), 3);
    WriteBytes(stream, "d");
    EXPECT_EQ(stream.GetBuffer()->GetSize(), 6);
    stream.Compact();
    EXPECT_EQ(stream.GetBuffer()->View(), "abcd");

    stream.Seek(1);
    WriteBytes(stream, "X");
    EXPECT_EQ(ContentOf(stream), "aXcd");
    // Reserving less than the content cuts the content, and the position, which lay beyond the
    // cut, comes back to 1.
    stream.Reserve(1);
    EXPECT_EQ(ContentOf(stream), "a");
    EXPECT_EQ(stream.GetPosition(), 1);
}

TEST(MemoryStream, SharedBufferKeepsItsBytes) {
    RMemoryStream stream = StreamOf("abc");
    // This second reference makes the buffer shared, so the write below has to go to a copy.
    const RShared<RBuffer> before = stream.GetBuffer();
    WriteBytes(stream, "X");
    EXPECT_EQ(before->View(), "abc");
    EXPECT_EQ(ContentOf(stream), "Xbc");
}

TEST(MemoryStream, AttachedMemoryIsWrittenInPlaceButNeverResized) {
    std::string memory = "12345678";
    RMemoryStream stream;
    stream.Attach(memory.data(), 8);
    WriteBytes(stream, "abcd");
    EXPECT_EQ(memory, "abcd5678");
    EXPECT_EQ(stream.GetSize(), 8);

    // Position 4 plus five bytes needs 9, one more than the attached 8. The stream moves to memory
    // of its own, taking "abcd" along, and not even the part that would have fitted is written to
    // the old place.
    WriteBytes(stream, "efghi");
    EXPECT_EQ(memory, "abcd5678");
    EXPECT_EQ(ContentOf(stream), "abcdefghi");

    stream.Attach(memory.data(), 8);
    // Asking for more than the attached 8 bytes already parts the stream from them, so the write
    // after it no longer reaches the string.
    stream.Reserve(100);
    WriteBytes(stream, "X");
    EXPECT_EQ(memory, "abcd5678");
    EXPECT_EQ(ContentOf(stream), "Xbcd5678");
}

TEST(MemoryStream, ConstantBytesAreNeverWritten) {
    const std::string memory = "abc";
    RMemoryStream stream(AsBytes(memory));
    // Equal pointers show that the constructor borrows the bytes; the copy is made only by the
    // write that follows.
    EXPECT_EQ(stream.GetCurrentPointer(), AsBytes(memory).data());
    WriteBytes(stream, "X");
    EXPECT_EQ(ContentOf(stream), "Xbc");

    // The stream is a temporary and gone after this statement. MakeUnique must copy all the same,
    // because the bytes belong to the constant string.
    RShared<RBuffer> buffer = RMemoryStream(AsBytes(memory)).GetBuffer();
    buffer.MakeUnique().GetData()[0] = 'Y';
    EXPECT_EQ(memory, "abc");
}

TEST(MemoryStream, ExtremeOffsetsAndCountsAreHarmless) {
    RMemoryStream stream = StreamOf("abcdef");
    const auto seek = [&](int64_t offset, RSeekOrigin origin) {
        stream.Seek(offset, origin);
        return stream.GetPosition();
    };
    EXPECT_EQ(seek(-2, RSeekOrigin::End), 4);
    EXPECT_EQ(seek(-5, RSeekOrigin::Current), 0);
    // Positions are held between 0 and the size of 6. Cut to 32 bits, this offset would be 1
    // instead of 6, and the next one would overflow if it were simply added to the position.
    EXPECT_EQ(seek((int64_t{1} << 32) + 1, RSeekOrigin::Start), 6);
    EXPECT_EQ(seek(INT64_MAX, RSeekOrigin::Current), 6);
    EXPECT_EQ(seek(INT64_MIN, RSeekOrigin::End), 0);
    EXPECT_EQ(ThrownMessage([&] { seek(0, RSeekOrigin{5}); }), "Invalid seek origin.");

    char byte = 0;
    stream.Seek(2);
    // A negative count moves nothing and leaves the position at 2, as the "cdef" read below shows.
    // The huge write has to be refused before it touches the content.
    EXPECT_EQ(stream.Read(&byte, -1), 0);
    stream.Write(&byte, -1);
    EXPECT_THROW(stream.Write(&byte, INT32_MAX), RException);
    EXPECT_EQ(ReadToEnd(stream), "cdef");
    EXPECT_TRUE(stream.IsEnd());
}

TEST(MemoryStream, ReadsLinesInPieces) {
    using enum RReadLineResult;
    // A buffer of 4 takes three characters and the closing zero. So "abcdef" comes as two partial
    // pieces, and its line end then gives an empty, complete one. The last line counts as complete
    // without a line end; End comes only from the call after it.
    const std::pair<std::string, RReadLineResult> expected[] = {
        {"ab", Complete}, {"abc", Partial}, {"def", Partial}, {"", Complete}, {"cd", Complete}, {"", End},
    };
    RMemoryStream stream = StreamOf("ab\r\nabcdef\ncd");
    for (const auto& [text, result] : expected) {
        char buffer[4];
        EXPECT_EQ(stream.ReadLine(buffer, 4), result) << text;
        EXPECT_EQ(buffer, text);
    }
}

TEST(HexaStream, CodesBytesAsDigitPairs) {
    RMemoryStream digits;
    RHexaStream hex(digits);
    const std::string bytes = "\x0A\xFF" + NoiseBytes(300);
    WriteBytes(hex, bytes);
    EXPECT_TRUE(ContentOf(digits).starts_with("0AFF"));

    // Three more digits follow the 604 of the 302 bytes. A size of 303 shows that the odd last
    // digit is not counted as a byte.
    WriteBytes(digits, "abc");
    EXPECT_EQ(hex.GetSize(), 303);
    hex.Seek(2);
    EXPECT_EQ(digits.GetPosition(), 4);
    EXPECT_EQ(hex.GetPosition(), 2);
    EXPECT_EQ(ReadToEnd(hex), bytes.substr(2) + "\xAB");

    // The hexadecimal stream refers to this object and holds no copy, so it reads the new digits.
    digits = StreamOf("0G");
    EXPECT_EQ(ThrownMessage([&] { ReadToEnd(hex); }), "Invalid character to be converted to a number.");
}
