/*
 * Checks the WAV, AIFF, FLAC and KAF readers of RAudioFile directly, without the choice by file
 * name. Fixture files are decoded and compared with reference samples, allowing for the scale of
 * their format. Broken and unusual headers are built in memory with Bytes, a chain of appending
 * calls, or made by patching a good fixture. Many failure cases also check that the target file is
 * left as it was, which needs the readers to validate before they store or allocate.
 */
#include <bit>
#include <cmath>
#include <cstring>

#include "dsp/files/audio_file.h"
#include "io/memory_stream.h"
#include "support/core/printers.h"
#include "support/fixtures.h"

namespace {

using Reader = void (RAudioFile::*)(RStream&);

std::vector<uint8_t> Fixture(const std::string& name) {
    return ReadFixture("dsp/files/" + name);
}

// The reader is a member pointer, so one helper serves the four formats and can load into a file
// that already holds something.
void LoadBytes(RAudioFile& file, const std::vector<uint8_t>& bytes, Reader reader) {
    RMemoryStream stream({bytes.data(), bytes.size()});
    (file.*reader)(stream);
}

RAudioFile LoadFixture(const std::string& name, Reader reader) {
    RAudioFile file;
    LoadBytes(file, Fixture(name), reader);
    return file;
}

RException Failure(const std::vector<uint8_t>& bytes, Reader reader) {
    RAudioFile file;
    const auto error = Thrown([&] { LoadBytes(file, bytes, reader); });
    return error ? *error : RException(u"(nothing was thrown)");
}

/// The samples that sox, or the fixture script, decoded from the file.
std::vector<float> Reference(const std::string& name) {
    const std::vector<uint8_t> bytes = Fixture(name);
    // The file is bare 32-bit floats in the machine's byte order, channels interleaved. Bytes
    // after the last whole float are ignored.
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    return samples;
}

// Each format scales integers its own way: WAV and AIFF by the largest positive value, 8-bit WAV data about 127, FLAC
// lifts every depth to 32 bits. sox scales by powers of two.
struct DecodeCase {
    const char* Name;
    Reader Load;
    int32_t Channels;
    int32_t Bits;
    /// Ours = sox × Scale + Offset.
    double Scale;
    // Needed for 8-bit WAV, where sox centres on 128 and this reader on 127. Byte 255 is 127/128
    // in sox; times 128/127 plus 1/127 it becomes 128/127.
    double Offset = 0;
};

class DecodesAsSoxDoes : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesAsSoxDoes, WithinTheFormatsScale) {
    const DecodeCase& c = GetParam();
    const RAudioFile file = LoadFixture(c.Name, c.Load);
    const std::vector<float> expected = Reference(std::string(c.Name) + ".f32");
    ASSERT_EQ(file.ChannelCount, c.Channels);
    // Widened before multiplying so that the product cannot overflow. It also proves that the
    // index into the reference below stays in range.
    ASSERT_EQ(int64_t{file.Length} * c.Channels, static_cast<int64_t>(expected.size()));
    EXPECT_EQ(file.Bits, c.Bits);
    EXPECT_EQ(file.SampleRate, 44100);
    double worst = 0;
    float peak = 0;
    for (int32_t f = 0; f < file.Length; ++f) {
        for (int32_t ch = 0; ch < c.Channels; ++ch) {
            // The reference is interleaved and the file planar: frame 3 of channel 1 in stereo is
            // reference sample 7.
            const double want = expected[f * c.Channels + ch] * c.Scale + c.Offset;
            worst = std::max(worst, std::abs(file.Data[ch][f] - want));
            peak = std::max(peak, std::abs(file.Data[ch][f]));
        }
    }
    // About two rounding steps of a float near 1.
    EXPECT_LT(worst, 2e-7) << c.Name;
    // Rules out a pass in which both sides are silent.
    EXPECT_GT(peak, 0.5f) << c.Name;
}

// The factor from a division by 2^31 to one by 2^31 - 1. It serves FLAC at every depth, because
// samples are lifted to 32 bits before scaling.
constexpr double k32 = 2147483648.0 / 2147483647;
const auto kWav = &RAudioFile::LoadWAV;
const auto kAiff = &RAudioFile::LoadAIFF;
const auto kFlac = &RAudioFile::LoadFLAC;

INSTANTIATE_TEST_SUITE_P(
    Files, DecodesAsSoxDoes,
    testing::Values(DecodeCase{"pcm8.wav", kWav, 2, 8, 128.0 / 127, 1.0 / 127},
                    DecodeCase{"pcm16.wav", kWav, 2, 16, 32768.0 / 32767},
                    DecodeCase{"pcm24.wav", kWav, 2, 24, 8388608.0 / 8388607},
                    DecodeCase{"pcm32.wav", kWav, 2, 32, k32}, DecodeCase{"float1.wav", kWav, 1, 32, 1},
                    DecodeCase{"float2.wav", kWav, 2, 32, 1}, DecodeCase{"six.wav", kWav, 6, 16, 32768.0 / 32767},
                    DecodeCase{"pcm8.aiff", kAiff, 2, 8, 128.0 / 127},
                    DecodeCase{"pcm16.aiff", kAiff, 2, 16, 32768.0 / 32767},
                    DecodeCase{"pcm24.aiff", kAiff, 2, 24, 8388608.0 / 8388607},
                    DecodeCase{"pcm32.aiff", kAiff, 2, 32, k32}, DecodeCase{"pcm8.flac", kFlac, 2, 8, k32},
                    DecodeCase{"pcm16.flac", kFlac, 2, 16, k32}, DecodeCase{"pcm24.flac", kFlac, 2, 24, k32},
                    DecodeCase{"pcm32.flac", kFlac, 2, 32, k32}),
    [](const auto& info) {
        // GoogleTest allows letters, digits and underscores in these names. The extension stays
        // in, since pcm8.wav and pcm8.aiff would otherwise collide.
        std::string name = info.param.Name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST(FlacReader, LiftsEveryDepthToTheFullRange) {
    const RAudioFile file = LoadFixture("pcm20.flac", kFlac);
    const std::vector<float> expected = Reference("pcm20.f32");
    ASSERT_EQ(int64_t{file.Length} * 2, static_cast<int64_t>(expected.size()));
    // The depth of the source is reported, not the 32 bits that samples are lifted to.
    EXPECT_EQ(file.Bits, 20);
    for (int32_t f = 0; f < file.Length; ++f) ASSERT_NEAR(file.Data[1][f], expected[2 * f + 1] * k32, 2e-7) << f;
}

TEST(FlacReader, RefusesLowRatesAndOtherFormatsWithoutTouchingTheFile) {
    for (const char* name : {"low.flac", "pcm16.wav"}) {
        RAudioFile file;
        // Gives the file a length to lose, so that a reader that clears it before refusing is
        // caught.
        file.Create(1, 3);
        EXPECT_EQ(ThrownMessage([&] { LoadBytes(file, Fixture(name), kFlac); }), "Could not load flac file.");
        EXPECT_EQ(file.Length, 3);
    }
}

TEST(FlacReader, KeepsTheWholeBlocksOfACutFile) {
    std::vector<uint8_t> bytes = Fixture("pcm16.flac");
    // Cutting the stream in half leaves its header intact, still declaring the full number of
    // frames.
    bytes.resize(bytes.size() / 2);
    RAudioFile file;
    LoadBytes(file, bytes, kFlac);
    // As sox reads it: the first block of 4096 frames, the second being cut.
    EXPECT_EQ(file.Length, 4096);
    EXPECT_EQ(file.ChannelCount, 2);
}

/// The file with the stream information's channel count, depth and total frames replaced.
std::vector<uint8_t> WithStreamInfo(uint32_t channels, uint32_t bits, uint64_t frames) {
    std::vector<uint8_t> bytes = Fixture("pcm16.flac");
    // After "fLaC" and the block header: sizes (10 bytes), then 20 bits of rate, 3 of channels − 1, 5 of bits − 1 and
    // 36 of frames.
    constexpr size_t kAt = 8 + 10;
    // The mask keeps the low four bits of the rate, which share this byte. For 2 channels of 24
    // bits, bits - 1 is 10111 in binary: its top bit goes here, making the low half 3, and the
    // other four make the next byte 0x70.
    bytes[kAt + 2] = static_cast<uint8_t>((bytes[kAt + 2] & 0xF0) | (channels - 1) << 1 | (bits - 1) >> 4);
    bytes[kAt + 3] = static_cast<uint8_t>(((bits - 1) & 15) << 4 | (frames >> 32 & 15));
    // The low 32 bits of the total, highest byte first; the top four went into the byte before.
    for (int32_t i = 0; i < 4; ++i) bytes[kAt + 4 + i] = static_cast<uint8_t>(frames >> (24 - 8 * i));
    return bytes;
}

TEST(FlacReader, HoldsTheStreamInformationToItsWord) {
    RAudioFile file;
    // A control: patching in the true values must still load, so the refusals below come from the
    // changed numbers.
    LoadBytes(file, WithStreamInfo(2, 16, 11025), kFlac);
    EXPECT_EQ(file.Length, 11025) << "the patch changes nothing that the file says";
    LoadBytes(file, WithStreamInfo(2, 16, 1000), kFlac);
    EXPECT_EQ(file.Length, 1000) << "what lies beyond the declared total is not collected";
    // Index 1000 is the zero after the last frame, which a block written past the declared total
    // would overwrite.
    EXPECT_EQ(file.Data[0][1000], 0.0f);

    // Frames of two channels under a stream of one, or of 16 bits under a stream of 24, would be read as what they
    // are not.
    for (const auto& bytes : {WithStreamInfo(1, 16, 11025), WithStreamInfo(2, 24, 11025), WithStreamInfo(2, 16, 0)}) {
        file.Create(1, 3);
        EXPECT_EQ(ThrownMessage([&] { LoadBytes(file, bytes, kFlac); }), "Could not load flac file.");
        EXPECT_EQ(file.Length, 3);
    }
}

// Small files built byte by byte.
struct Bytes {
    Bytes& Text(const char* text) {
        // The terminating zero is left out, so a chunk name adds exactly four bytes and "WAV"
        // three, which makes a header one byte short.
        Data.insert(Data.end(), text, text + std::strlen(text));
        return *this;
    }
    Bytes& LE(uint32_t value, int32_t size = 4) {
        // Takes the lowest bytes of the value: LE(0x0504, 2) adds 04, 05.
        for (int32_t i = 0; i < size; ++i) Data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& BE(uint32_t value, int32_t size = 4) {
        // Also keeps the lowest bytes, in the other order: BE(0x7FFFFF, 3) adds 7F, FF, FF.
        for (int32_t i = size - 1; i >= 0; --i) Data.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes& Fill(int32_t count, uint8_t value = 0) {
        Data.insert(Data.end(), count, value);
        return *this;
    }
    std::vector<uint8_t> Data;
};

Bytes WavFormat(uint32_t tag = 1, uint32_t channels = 2, uint32_t rate = 44100, uint32_t bits = 16,
                uint32_t size = 16) {
    Bytes b;
    // The RIFF size, byte rate and frame size are left at 0. Files built this way load, so the
    // reader does not depend on them.
    b.Text("RIFF").LE(0).Text("WAVE").Text("fmt ").LE(size).LE(tag, 2).LE(channels, 2).LE(rate).LE(0).LE(0, 2);
    // A size above 16 adds zeros as an extension. A size below 16 still writes the 16 bytes, so
    // just the declared size is wrong.
    b.LE(bits, 2).Fill(std::max(static_cast<int32_t>(size) - 16, 0));
    return b;
}

TEST(WavReader, SkipsOtherChunksAndTheFormatsExtension) {
    Bytes b = WavFormat(1, 2, 44100, 16, 18);
    // RIFF pads chunks to even lengths, so a LIST of 7 bytes takes 8. Without skipping the pad
    // byte the reader would miss the data chunk.
    b.Text("LIST").LE(7).Fill(8, 0xAA).Text("data").LE(1001);
    for (int32_t i = 0; i < 1001; ++i) b.LE(static_cast<uint32_t>(i) & 0xFF, 1);
    RAudioFile file;
    LoadBytes(file, b.Data, kWav);
    // 1001 bytes at 4 a frame are 250 frames and one byte left over.
    EXPECT_EQ(file.Length, 250);
    EXPECT_EQ(file.ChannelCount, 2);
    EXPECT_FALSE(file.IsFloat);
    // Frame 1 starts at byte 4, so its left sample is made of the bytes 04, 05.
    EXPECT_FLOAT_EQ(file.Data[0][1], static_cast<float>(0x0504) / 32767);
}

TEST(WavReader, RefusesBrokenHeadersBeforeMakingBuffers) {
    struct Case {
        std::vector<uint8_t> Bytes;
        const char* Reason;
    };
    // Appends 64 bytes whatever size is declared, so a case can claim more data than there is.
    // Taking the builder by value leaves the caller's own unchanged.
    const auto data = [](Bytes b, uint32_t size) { return b.Text("data").LE(size).Fill(64).Data; };
    // Several rows aim at 32-bit arithmetic. A length of 0x80000000 is negative when signed, and
    // 0xFFFE channels of 0xFFF0 bits multiply to 4293787680, beyond a signed integer. The length
    // 0x7FFFFFF0 is positive and passes the header checks, then fails because the stream holds
    // just 64 bytes.
    const Case cases[] = {
        {Bytes().Text("RIFF").LE(0).Text("WAV").Data, "No WAVe header found."},
        {Bytes().Text("RIFX").LE(0).Text("WAVE").Data, "The stream is not a RIFF standard file."},
        {Bytes().Text("RIFF").LE(0).Text("AVI ").Data, "Note a WAVe file."},
        {WavFormat().Data, "No chunk identifier found."},
        {data(WavFormat(0xFFFE), 64), "Invalid WAVe file format tag contents."},
        {data(WavFormat(), 0), "Invalid data chunk length."},
        {data(WavFormat(), 0x80000000), "Invalid data chunk length."},
        {data(WavFormat(1, 2, 44100, 16, 12), 64), "Invalid chunk size."},
        {data(WavFormat().Text("junk").LE(0xFFFFFFF0), 64), "Invalid chunk size."},
        {data(Bytes().Text("RIFF").LE(0).Text("WAVE"), 64), "Invalid WAVe format chunk."},
        {data(WavFormat(1, 0), 64), "Invalid WAVe format chunk."},
        {data(WavFormat(1, 2, 44100, 4), 64), "Invalid WAVe format chunk."},
        {data(WavFormat(1, 9), 64), "Invalid WAVe format chunk."},
        {data(WavFormat(1, 2, 0), 64), "Invalid WAVe format chunk."},
        {data(WavFormat(1, 0xFFFE, 44100, 0xFFF0), 64), "Invalid WAVe format chunk."},
        {data(WavFormat(), 1000), "Could not load WAV samples."},
        {data(WavFormat(), 0x7FFFFFF0), "Could not load WAV samples."},
    };
    for (const Case& c : cases) {
        const RException error = Failure(c.Bytes, kWav);
        EXPECT_EQ(error.Message, RString(u"Invalid file contents. ") + RString::FromUtf8(c.Reason));
        EXPECT_EQ(error.Code, RErrorCode::InvalidData) << c.Reason;
    }
    // Twelve bits pass the format check and are refused by ConvertSamples, whose message lacks the
    // usual prefix. Four bits, above, fail in the format check.
    EXPECT_EQ(Failure(data(WavFormat(1, 2, 44100, 12), 64), kWav).Message, "Invalid source bitrate.");
}

Bytes Aiff(const char* form = "AIFF") {
    Bytes b;
    // The form's size stays 0; the readable files below are built this way too, so the reader does
    // not rely on it.
    b.Text("FORM").BE(0).Text(form);
    return b;
}

/// A "COMM" chunk with the rate as an 80-bit extended number.
Bytes& Common(Bytes& b, uint32_t channels, uint32_t bits, double rate, uint32_t size = 18) {
    int exponent = 0;
    // The result of frexp lies from 0.5 up to 1, so scaling by 2^64 sets the top bit, which this
    // number format stores explicitly. Infinity is kept out because frexp leaves its exponent
    // unspecified.
    const double mantissa = std::isinf(rate) ? 0.5 : std::frexp(rate, &exponent);
    const auto high = static_cast<uint64_t>(std::ldexp(mantissa, 64));
    // The frame count is 0 even in files that load, so the length comes from the sound chunk.
    b.Text("COMM").BE(size).BE(channels, 2).BE(0).BE(bits, 2);
    // The exponent is biased by 16383, and less one because the mantissa is read as 1 to 2. For
    // 44100, frexp gives 16, so 16398 is stored.
    b.BE(std::isinf(rate) ? 0x7FFF : static_cast<uint32_t>(exponent - 1 + 16383), 2)
        .BE(high >> 32)
        .BE(high & 0xFFFFFFFF);
    // The size must be at least 18, as the difference is the number of zeros to insert.
    return b.Fill(static_cast<int32_t>(size) - 18);
}

TEST(AiffReader, ReadsBigEndianSamplesAfterTheOffset) {
    Bytes b = Aiff();
    // ANNO has an odd length of 5 and so a sixth, padding byte. The SSND size covers 8 bytes of
    // offset and block size, 4 skipped by the offset and 6 of samples.
    Common(b, 1, 24, 22050.5).Text("ANNO").BE(5).Fill(6, 0x55).Text("SSND").BE(8 + 4 + 6).BE(4).BE(0).Fill(4, 0x33);
    // The text after the chunk must not be taken for samples: two 3-byte frames are expected.
    b.BE(0x7FFFFF, 3).BE(0x800000, 3).Text("more");
    RAudioFile file;
    LoadBytes(file, b.Data, kAiff);
    // The rate is rounded to the nearest whole number, a half upwards; 22050.49 below gives 22050.
    EXPECT_EQ(file.SampleRate, 22051);
    ASSERT_EQ(file.Length, 2);
    EXPECT_EQ(file.Data[0][0], 1.0f);
    EXPECT_FLOAT_EQ(file.Data[0][1], -8388608.0f / 8388607);

    Bytes exact = Aiff();
    // 0x8001 is -32767, which scales to exactly -1, unlike 0x8000.
    Common(exact, 2, 16, 44100).Text("SSND").BE(12).BE(0).BE(0).BE(0x7FFF, 2).BE(0x8001, 2);
    LoadBytes(file, exact.Data, kAiff);
    EXPECT_EQ(file.SampleRate, 44100);
    EXPECT_EQ(file.Data[1][0], -1.0f);

    Bytes lower = Aiff();
    // Eight-bit AIFF samples are signed, unlike those of WAV: 0x81 is -127 and 0 is silence. The
    // odd size of 11 ends the file without a padding byte, which the reader accepts.
    Common(lower, 1, 8, 22050.49).Text("SSND").BE(11).BE(0).BE(0).BE(0x7F, 1).BE(0x81, 1).BE(0, 1);
    LoadBytes(file, lower.Data, kAiff);
    EXPECT_EQ(file.SampleRate, 22050);
    EXPECT_EQ(std::vector<float>(file.Data[0], file.Data[0] + 3), (std::vector<float>{1.0f, -1.0f, 0.0f}));
}

TEST(AiffReader, RefusesBrokenChunksBeforeStoringTheirValues) {
    struct Case {
        std::vector<uint8_t> Bytes;
        const char* Message;
    };
    const auto with = [](Bytes b) { return b.Data; };
    // Named variables, because Common takes its builder by non-const reference and a temporary
    // cannot bind to that.
    Bytes nine = Aiff();
    Bytes infinite = Aiff();
    Bytes shortCommon = Aiff();
    Bytes negative = Aiff();
    Bytes offset = Aiff();
    Bytes cut = Aiff();
    Bytes soundFirst = Aiff();
    // Read as signed, this offset is negative. It must be refused, not used to seek backwards.
    Common(offset, 1, 16, 44100).Text("SSND").BE(100).BE(0xFFFFFFF0).BE(0);
    // Declares 1000 bytes, of which the two header fields and 10 sample bytes are present.
    Common(cut, 1, 16, 44100).Text("SSND").BE(1000).BE(0).BE(0).Fill(10);
    const Case cases[] = {
        {{'F', 'O', 'R'}, "Could not read required data from stream."},
        {with(Aiff("AIFC")), "Invalid file contents. The stream is not an AIFF standard file."},
        {with(Aiff()), "Could not read required data from stream."},
        {with(Common(nine, 9, 16, 44100)), "Invalid file contents. Invalid AIFF common chunk."},
        {with(Common(infinite, 1, 16, HUGE_VAL)), "Invalid file contents. Invalid AIFF common chunk."},
        {with(Common(shortCommon, 1, 16, 44100, 18).Text("COMM").BE(10).Fill(18)),
         "Invalid file contents. Invalid chunk size."},
        {with(negative.Text("junk").BE(0xFFFFFFF8)), "Invalid file contents. Invalid chunk size."},
        {offset.Data, "Invalid file contents. Invalid chunk size."},
        {cut.Data, "Invalid file contents. Could not load AIFF samples."},
        {with(soundFirst.Text("SSND").BE(8).BE(0).BE(0)),
         "Invalid file contents. No common chunk before the sound data."},
    };
    for (const Case& c : cases) {
        RAudioFile file;
        // The whole message is compared, since running out of bytes while reading a header gives
        // one without the usual prefix.
        EXPECT_EQ(ThrownMessage([&] { LoadBytes(file, c.Bytes, kAiff); }), RString::FromUtf8(c.Message));
        // Nine channels must be refused before the count is stored in the file.
        EXPECT_LE(file.ChannelCount, 8);
        EXPECT_EQ(file.Length, 0);
    }
}

TEST(AiffReader, AnOffsetBeyondTheSoundDataLeavesNoSamples) {
    Bytes b = Aiff();
    Common(b, 1, 16, 44100).Text("SSND").BE(0).BE(0x7FFFFFFF).BE(0).Fill(16);
    RAudioFile file;
    // The reader returns normally with no frames; it is RAudioFile::Load that turns an empty
    // result into an error.
    LoadBytes(file, b.Data, kAiff);
    EXPECT_EQ(file.Length, 0);
}

TEST(KafReader, ReadsPlanarSamplesScaledByTheFullScale) {
    const RAudioFile file = LoadFixture("planar.kaf", &RAudioFile::LoadKAF);
    EXPECT_EQ(file.SampleRate, 22050);
    EXPECT_EQ(file.Bits, 32);
    EXPECT_EQ(file.FullScale, 0.5f);
    ASSERT_EQ(file.ChannelCount, 2);
    ASSERT_EQ(file.Length, 3);
    EXPECT_EQ(file.Data[0][0], 0.5f);
    // Samples are 32-bit integers multiplied by FullScale / 2147483647. The largest gives exactly
    // 0.5 and the smallest falls just below -0.5.
    EXPECT_FLOAT_EQ(file.Data[0][2], static_cast<float>(-2147483648.0 * (0.5 / 2147483647)));
    EXPECT_EQ(file.Data[1][2], 0.25f);
}

TEST(KafReader, RefusesShortAndInvalidHeaders) {
    const std::vector<uint8_t> planar = Fixture("planar.kaf");
    const auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = planar;
        // Overwrites four bytes of a copy in little-endian order, leaving the other header fields
        // valid.
        for (int32_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    // A cut at 59 bytes is too short for a header. Zero in the fields at 36, 40 and 44 fails the
    // header check, while 0x7FFFFFFF at 44 passes it and fails when the samples are read.
    const std::pair<std::vector<uint8_t>, const char*> cases[] = {
        {std::vector<uint8_t>(planar.begin(), planar.begin() + 59), "No KAF header found."},
        {patched(0, 0x3246414B), "Invalid KAF header."},
        {patched(36, 0), "Invalid KAF header."},
        {patched(40, 0), "Invalid KAF header."},
        {Fixture("nine.kaf"), "Invalid KAF header."},
        {patched(44, 0), "Invalid KAF header."},
        {patched(44, 0x7FFFFFFF), "Could not load samples."},
        {Fixture("short.kaf"), "Could not load samples."},
    };
    for (const auto& [bytes, reason] : cases) {
        const RException error = Failure(bytes, &RAudioFile::LoadKAF);
        EXPECT_EQ(error.Message, RString(u"Invalid file contents. ") + RString::FromUtf8(reason));
        EXPECT_EQ(error.Code, RErrorCode::InvalidData);
    }
}

}  // namespace
