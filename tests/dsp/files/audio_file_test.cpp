/*
 * Checks the sample store behind the file readers: making planar buffers, converting interleaved
 * bytes to floats, swapping byte order and copying. The cases use small arrays whose results can
 * be worked out by hand, and they check that a refused call leaves the existing buffers alone.
 */
#include "dsp/files/audio_file.h"

#include <cstring>

#include "io/memory_stream.h"
#include "support/core/printers.h"

namespace {

RAudioFile Converted(std::vector<uint8_t> bytes, int32_t bits, int32_t channels, bool isFloat = false) {
    RAudioFile file;
    file.ConvertSamples(bytes.data(), static_cast<int32_t>(bytes.size()), bits, channels, isFloat);
    return file;
}

TEST(AudioFile, StartsEmptyWithOneChannel) {
    const RAudioFile file;
    EXPECT_EQ(file.ChannelCount, 1);
    EXPECT_EQ(file.Length, 0);
    EXPECT_EQ(file.SampleRate, 44100);
    EXPECT_EQ(file.Bits, 16);
    EXPECT_TRUE(file.IsFloat);
    EXPECT_EQ(file.Data[0], nullptr);
}

TEST(AudioFile, CreateKeepsAnEqualShapeAndGuardsBothEnds) {
    RAudioFile file;
    file.Create(2, 3);
    file.Data[1][2] = 0.5f;
    // One zero sample lies before the first frame and one after the last, so indexes -1 and Length
    // can be read.
    EXPECT_EQ(file.Data[1][-1], 0.0f);
    EXPECT_EQ(file.Data[1][3], 0.0f);
    EXPECT_EQ(file.FilledLength, 3);
    // The same shape again keeps the samples; a new length below moves the zero at the end to
    // index 4.
    file.Create(2, 3);
    EXPECT_EQ(file.Data[1][2], 0.5f);
    file.Create(2, 4);
    EXPECT_EQ(file.Length, 4);
    EXPECT_EQ(file.Data[1][4], 0.0f);

    file.Prepare(2, 44100, 4);
    file.Data[0][0] = 0.25f;
    file.Prepare(2, 48000, 4);
    EXPECT_EQ(file.SampleRate, 48000);
    EXPECT_EQ(file.Length, 4);

    EXPECT_TRUE(Thrown([&] { file.Create(9, 4); }));
    EXPECT_EQ(file.Data[0][-1], 0.0f) << "a refused shape leaves the buffers";
}

TEST(AudioFile, ConvertsEachDepthToFullScale) {
    struct Case {
        std::vector<uint8_t> Bytes;
        int32_t Bits;
        bool IsFloat;
        std::vector<float> Expected;
    };
    const float half = 0.5f;
    std::vector<uint8_t> floatBytes(4);
    std::memcpy(floatBytes.data(), &half, 4);
    // Integers are little-endian and divided by the largest positive value, so the lowest one
    // lands just below -1. Eight-bit data is unsigned about 127: 0 gives -127/127 and 255 gives
    // 128/127. The 16-bit row sets the float flag to show that it has no effect at that depth.
    const Case cases[] = {
        {{0, 127, 255}, 8, false, {-1.0f, 0.0f, 128.0f / 127}},
        {{0x00, 0x80, 0xFF, 0x7F}, 16, true, {-32768.0f / 32767, 1.0f}},
        {{0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F}, 24, false, {-8388608.0f / 8388607, 1.0f}},
        {{0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0xC0},
         32,
         false,
         {1.0f, static_cast<float>(-1073741824.0 / 2147483647)}},
        {floatBytes, 32, true, {0.5f}},
    };
    for (const Case& c : cases) {
        const RAudioFile file = Converted(c.Bytes, c.Bits, 1, c.IsFloat);
        ASSERT_EQ(file.Length, static_cast<int32_t>(c.Expected.size())) << c.Bits;
        for (size_t i = 0; i < c.Expected.size(); ++i) EXPECT_FLOAT_EQ(file.Data[0][i], c.Expected[i]) << c.Bits;
    }
}

TEST(AudioFile, ConversionDeinterleavesWholeFramesAndRefusesOtherDepths) {
    // Ten bytes hold two 4-byte frames; the last two bytes are dropped. Frame 1 is the pair 3, 4.
    const RAudioFile stereo = Converted({1, 0, 2, 0, 3, 0, 4, 0, 5, 0}, 16, 2);
    ASSERT_EQ(stereo.Length, 2);
    EXPECT_FLOAT_EQ(stereo.Data[0][1], 3.0f / 32767);
    EXPECT_FLOAT_EQ(stereo.Data[1][1], 4.0f / 32767);

    RAudioFile file;
    file.Create(1, 5);
    for (const int32_t bits : {12, 64}) {
        const uint8_t bytes[8] = {};
        EXPECT_EQ(ThrownMessage([&] { file.ConvertSamples(bytes, 8, bits, 1, false); }), "Invalid source bitrate.");
        EXPECT_EQ(file.Length, 5);
    }
    const uint8_t bytes[8] = {};
    // At 4 bytes a sample, 2^30 channels make a frame of 2^32 bytes, which would wrap to 0 in 32
    // bits.
    EXPECT_TRUE(Thrown([&] { file.ConvertSamples(bytes, 8, 32, 1 << 30, false); })) << "beyond the channel limit";
    EXPECT_EQ(file.Length, 5);
}

TEST(AudioFile, SwapsTheBytesOfWholeSamples) {
    uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
    RAudioFile::SwapByteOrder(bytes, 7, 3);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 7}));
    // Works on the result of the call before, as does the size of 4 below. A remainder shorter
    // than one sample stays in place: byte 7 here, then 4, 5, 7.
    RAudioFile::SwapByteOrder(bytes, 7, 2);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), (std::vector<uint8_t>{2, 3, 6, 1, 4, 5, 7}));
    RAudioFile::SwapByteOrder(bytes, 7, 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 7), (std::vector<uint8_t>{1, 6, 3, 2, 4, 5, 7}));
}

TEST(AudioFile, CopyHasItsOwnBuffersAndKeepsItsName) {
    RAudioFile source = Converted({0, 0, 0xFF, 0x7F}, 16, 2);
    source.SampleRate = 96000;
    source.Name = u"source";
    RAudioFile copy;
    copy.Name = u"copy";
    copy = source;
    // Assignment copies the format and samples but leaves the target's name.
    EXPECT_EQ(copy.Name, u"copy");
    EXPECT_EQ(copy.SampleRate, 96000);
    EXPECT_EQ(copy.ChannelCount, 2);
    EXPECT_NE(copy.Data[1], source.Data[1]);
    EXPECT_EQ(copy.Data[1][0], 1.0f);
}

}  // namespace
