/*
 * Checks how audio files are loaded into a signal generator, as its sample or as its custom cycle,
 * and which paths count as starting with a drive letter. ToneWav builds WAV files in memory with
 * the help of Put, the tests write them to scratch paths, and the other formats come from stored
 * fixtures. After each load the tests compare the generator's public fields, also to show that a
 * failed load leaves them as they were.
 */
#include "graphs/generator_windows/sample_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "dsp/generator/signal_generator.h"
#include "support/fixtures.h"
#include "support/io/scratch.h"

namespace {

// Appends the low `size` bytes of `value`, lowest first, as WAV fields are stored: 44100 in 4
// bytes becomes 44 AC 00 00. `size` must not exceed 4, since shifting a 32-bit value by 32 or more
// is undefined.
void Put(std::string& bytes, uint32_t value, int32_t size) {
    for (int32_t i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

/// A mono 16-bit WAV file of `frames` frames of `cycles` cycles of a sine, or of a sawtooth.
std::string ToneWav(int32_t frames, double cycles, bool sawtooth = false) {
    std::string data;
    for (int32_t i = 0; i < frames; ++i) {
        const double phase = cycles * i / frames;
        const double value =
            sawtooth ? 0.9 * (phase - std::floor(phase)) - 0.45 : 0.5 * std::sin(2 * std::numbers::pi * phase);
        // Both waves stay within 0.5 of zero, so the product fits into 16 bits. The casts keep the
        // two's complement bits: -0.45 becomes -14745, stored as 0xC667.
        Put(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 32767))), 2);
    }
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header: 36 more header bytes plus the data.
    // 4410 frames give 8820 data bytes and a size of 8856.
    Put(bytes, static_cast<uint32_t>(36 + data.size()), 4);
    bytes += "WAVEfmt ";
    // The 16-byte format chunk: PCM, one channel, 44100 frames a second, 88200 bytes a second, 2
    // bytes a frame, 16 bits a sample.
    Put(bytes, 16, 4);
    Put(bytes, 1, 2);
    Put(bytes, 1, 2);
    Put(bytes, 44100, 4);
    Put(bytes, 88200, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    bytes += "data";
    Put(bytes, static_cast<uint32_t>(data.size()), 4);
    return bytes + data;
}

class SampleFiles : public ScratchTest {};

}  // namespace

TEST(SampleFilePaths, OnlyLetteredDrivesAreReadUnasked) {
    for (const char16_t* path : {u"C:\\Samples\\tone.wav", u"d:/tone.flac", u"Z:\\"}) {
        EXPECT_TRUE(IsDriveLetterPath(path)) << RString(path).ToUtf8();
    }
    // A share, a device path and a relative path are all refused, and so is a drive letter without
    // a slash, which Windows resolves against that drive's current folder.
    for (const char16_t* path : {u"\\\\host\\share\\tone.wav", u"//host/share/tone.wav", u"\\\\.\\COM1",
                                 u"\\\\?\\C:\\tone.wav", u"tone.wav", u"C:tone.wav", u"1:\\tone.wav", u""}) {
        EXPECT_FALSE(IsDriveLetterPath(path)) << RString(path).ToUtf8();
    }
}

TEST_F(SampleFiles, AToneBecomesTheSampleOrTheCustomCycleAndABrokenFileChangesNothing) {
    RSignalGenerator generator;
    WriteFile(At(u"tone.wav"), ToneWav(4410, 10));
    // Ends before the format chunk has any content, so both loaders must throw.
    WriteFile(At(u"broken.wav"), "RIFF\x10\0\0\0WAVEfmt ");

    LoadGeneratorSample(generator, At(u"tone.wav"));
    EXPECT_EQ(generator.Sample.Length, 4410);
    EXPECT_EQ(generator.SampleFilePath, At(u"tone.wav"));
    LoadGeneratorCustomSample(generator, At(u"tone.wav"));
    ASSERT_TRUE(generator.HasCustomSample);
    // Ten cycles of the file squeezed into the table, with the peak at 1.
    const float quarter = generator.CustomSample[generator.CustomSample.size() / 40];
    // One of the ten cycles takes a tenth of the table, so a fortieth is a quarter of the first
    // cycle, where a sine peaks. The file's 0.5 has been scaled to 1.
    EXPECT_NEAR(quarter, 1.0f, 0.01f);
    const auto cycle = generator.CustomSample;

    for (const char16_t* name : {u"broken.wav", u"missing.wav"}) {
        EXPECT_THROW(LoadGeneratorSample(generator, At(name)), RException);
        EXPECT_THROW(LoadGeneratorCustomSample(generator, At(name)), RException);
        EXPECT_EQ(generator.Sample.Length, 4410);
        EXPECT_EQ(generator.SampleFilePath, At(u"tone.wav"));
        EXPECT_EQ(generator.CustomSample, cycle);
    }
}

TEST_F(SampleFiles, ASawtoothIsAnalysedAtItsPitchWithFallingHarmonics) {
    RSignalGenerator generator;
    // 44100 frames last one second, so 220 cycles are 220 Hz.
    WriteFile(At(u"saw.wav"), ToneWav(44100, 220, true));
    LoadGeneratorSample(generator, At(u"saw.wav"));
    generator.SampleRatio = 1;
    generator.SamplePosition = 0.2;
    generator.AnalyzeSamplePitch();
    const std::string text = generator.SampleAnalysisText.ToUtf8();
    const auto at = text.find("pitch ");
    ASSERT_NE(at, std::string::npos) << text;
    // Skips the 6 characters of "pitch "; std::stod then stops by itself at the first character
    // after the number.
    EXPECT_NEAR(std::stod(text.substr(at + 6)), 220.0, 2.0) << text;
    // A sawtooth's harmonics fall with their number.
    EXPECT_FLOAT_EQ(generator.Magnitudes[0], 1.0f);
    // Harmonic k is stored at index k - 1, so this compares harmonics 2 to 8 with the one before
    // each.
    for (int32_t k = 2; k <= 8; ++k) EXPECT_LT(generator.Magnitudes[k - 1], generator.Magnitudes[k - 2]) << k;
}

TEST_F(SampleFiles, EveryReadableFormatGivesACustomCycle) {
    for (const char* name : {"pcm16.wav", "pcm24.flac", "cbr.mp3"}) {
        const std::vector<uint8_t> bytes = ReadFixture(std::string("dsp/files/") + name);
        const RString path = At(RString(name));
        // The explicit length keeps zero bytes in the audio data from cutting the file short.
        WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // A new generator for each format, so a cycle from the previous file cannot make the check
        // pass.
        RSignalGenerator generator;
        LoadGeneratorCustomSample(generator, path);
        ASSERT_TRUE(generator.HasCustomSample) << name;
        float peak = 0;
        for (const float value : generator.CustomSample) peak = std::max(peak, std::abs(value));
        EXPECT_FLOAT_EQ(peak, 1.0f) << name;
    }
}
