/*
 * Sends data through the compressing stream and back, and through the hexadecimal text form.
 * Helpers pack and unpack whole strings for the plain cases; the others drive the stream directly
 * to see its position, its end and its errors. A compressing stream has to be finished before it
 * is closed.
 */
#include "io/zlib_stream.h"

#include "io/hex_text.h"
#include "support/core/printers.h"
#include "support/io/bytes.h"

using Mode = RZLibStream::Mode;

TEST(ZLibStream, RoundTripsAtBlockBoundaries) {
    // The sizes lie at and around multiples of 4096. Noise hardly shrinks while equal letters
    // shrink greatly, so block limits are met on the packed as well as the unpacked side.
    for (const size_t size : {0, 1, 4095, 4096, 8192, 50'000}) {
        EXPECT_EQ(Inflated(Deflated(NoiseBytes(size))), NoiseBytes(size)) << size;
        EXPECT_EQ(Inflated(Deflated(std::string(size, 'a'))), std::string(size, 'a')) << size;
    }
}

TEST(ZLibStream, LevelsRunFromStoredToBest) {
    const std::string bytes(1000, 'a');
    EXPECT_GT(Deflated(bytes, 0).size(), bytes.size());
    // Level 10 still stores the bytes as they are; 11 is the first seen here to shrink them.
    EXPECT_GT(Deflated(bytes, 10).size(), bytes.size());
    EXPECT_LT(Deflated(bytes, 11).size(), 50u);
    EXPECT_TRUE(Deflated(bytes).starts_with("\x78\xDA"));
}

TEST(ZLibStream, EndsWithItsDataAndNotWithItsSource) {
    RMemoryStream source = StreamOf(Deflated("abcdef"));
    RZLibStream stream(source, Mode::Decompress);
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, 2), 2);
    // The packed bytes are read ahead: the source is used up while four of the six unpacked bytes
    // are still to come. The end of the source must therefore not count as the end of the stream.
    EXPECT_TRUE(source.IsEnd());
    EXPECT_FALSE(stream.IsEnd());
    EXPECT_EQ(stream.Read(buffer, 8), 4);
    EXPECT_TRUE(stream.IsEnd());
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    EXPECT_EQ(stream.GetPosition(), 6);
}

TEST(ZLibStream, RefusesCutAndDamagedData) {
    std::string packed = Deflated(NoiseBytes(100));
    // The last byte belongs to the checksum, so all the data is there and the stream is refused
    // nonetheless.
    const auto cut = Thrown([&] { Inflated(packed.substr(0, packed.size() - 1)); }).value();
    EXPECT_EQ(cut.Message, "Source compressed stream has invalid content.");
    EXPECT_EQ(cut.Code, RErrorCode::None);

    packed[50] ^= 1;
    EXPECT_EQ(Thrown([&] { Inflated(packed); }).value().Code, RErrorCode::InvalidData);
}

TEST(ZLibStream, RefusesABomb) {
    std::string megabyte(1 << 20, '\0');
    RMemoryStream packed;
    RZLibStream stream(packed, Mode::Compress, 11);
    while (stream.GetPosition() <= RZLibStream::kMaxInflatedSize) WriteBytes(stream, megabyte);
    stream.Finish();

    packed.Seek(0);
    // The same object now works in the other direction, which takes a fresh start on the rewound
    // bytes.
    stream.Initialize(&packed, Mode::Decompress);
    const auto error = Thrown([&] {
        while (stream.Read(megabyte.data(), 1 << 20) > 0) {
        }
    });
    EXPECT_EQ(error.value().Code, RErrorCode::InvalidData);
}

TEST(ZLibStream, ReportsMisuse) {
    RMemoryStream target;
    RZLibStream stream(target, Mode::Compress);
    WriteBytes(stream, "abc");
    EXPECT_THROW(ReadToEnd(stream), RException);
    EXPECT_EQ(ThrownMessage([&] { stream.Close(); }), "ZLIB stream has not been terminated.");
    // The refused Close leaves the stream usable, so it can still be finished and the output is
    // whole.
    stream.Finish();
    EXPECT_THROW(WriteBytes(stream, "d"), RException);
    stream.Close();
    EXPECT_EQ(stream.GetSubstream(), nullptr);
    EXPECT_EQ(Inflated(ContentOf(target)), "abc");
}

TEST(HexText, FillsOnlyWhatBothSidesHave) {
    const auto decode = [](const RString& text, int32_t size, bool compressed) {
        // The dots show which bytes the decoder leaves alone.
        std::string bytes = "....";
        RHexTextToBytes(text, bytes.data(), size, compressed);
        return bytes;
    };
    EXPECT_EQ(RBytesToHexText("\x00\xFF", 2, false), "00FF");
    EXPECT_EQ(decode("4a4B4C", 2, false), "JK..");
    // A single digit at the end makes no byte and is ignored.
    EXPECT_EQ(decode("414", 2, false), "A...");

    const RString packed = RBytesToHexText("abc", 3, true);
    EXPECT_EQ(decode(packed, 2, true), "ab..");
    // Plain text may hold fewer bytes than asked for, but the packed form may not: three bytes
    // cannot fill four.
    EXPECT_EQ(ThrownMessage([&] { decode(packed, 4, true); }), "Value doesn't have correct format.");
}
