/*
 * Checks the loading of audio files into a generator, either as its sample or as its custom cycle,
 * and the pitch analysis of a loaded sample. Test files are synthesized tones or stored fixtures
 * written to a scratch folder, so the expected length, peak and pitch are known beforehand. Failed
 * loads are checked against the state left by an earlier good one, which must survive unchanged.
 */
#include "editors/graphs/generator_windows/sample_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "dsp/generator/signal_generator.h"
#include "editors/graphs/generator_windows/generator_windows_fixture.h"
#include "support/fixtures.h"
#include "support/io/scratch.h"

namespace {

using generator_windows::kBrokenWav;
using generator_windows::ToneWav;

class SampleFiles : public ScratchTest {};

/// A settings lock that counts how often it was taken.
class CountingLock final : public RSynchronizer {
public:
    // Grants the lock at once, whatever the timeout, because the test has one thread and only the
    // count matters.
    RWaitResult Acquire(int32_t /*timeout*/) override {
        ++Taken;
        return RWaitResult::Acquired;
    }
    void Release() override {}
    int32_t Taken = 0;
};

}  // namespace

// A path passes only if it starts with a letter, a colon and a slash of either kind. Network and
// device paths fail, as do "C:tone.wav", which is relative to the drive's current folder, and
// "\\?\C:\tone.wav", which has a drive only after its prefix.
TEST(SampleFilePaths, OnlyLetteredDrivesAreReadUnasked) {
    for (const char16_t* path : {u"C:\\Samples\\tone.wav", u"d:/tone.flac", u"Z:\\"}) {
        EXPECT_TRUE(IsDriveLetterPath(path)) << RString(path).ToUtf8();
    }
    for (const char16_t* path : {u"\\\\host\\share\\tone.wav", u"//host/share/tone.wav", u"\\\\.\\COM1",
                                 u"\\\\?\\C:\\tone.wav", u"tone.wav", u"C:tone.wav", u"1:\\tone.wav", u""}) {
        EXPECT_FALSE(IsDriveLetterPath(path)) << RString(path).ToUtf8();
    }
}

TEST_F(SampleFiles, AToneBecomesTheSampleOrTheCustomCycleAndABrokenFileChangesNothing) {
    RSignalGenerator generator;
    WriteFile(At(u"tone.wav"), ToneWav(4410, 10));
    WriteFile(At(u"broken.wav"), kBrokenWav);
    // The host's automation waits for the settings lock only while the read file is swapped in.
    CountingLock settings;

    LoadGeneratorSample(generator, At(u"tone.wav"), &settings);
    EXPECT_EQ(settings.Taken, 1);
    EXPECT_EQ(generator.Sample.Length, 4410);
    EXPECT_EQ(generator.SampleFilePath, At(u"tone.wav"));
    // Loaded without a lock, so the count stays at 1 for the checks below.
    LoadGeneratorCustomSample(generator, At(u"tone.wav"));
    ASSERT_TRUE(generator.HasCustomSample);
    // Ten cycles of the file squeezed into the table, with the peak at 1.
    const float quarter = generator.CustomSample[generator.CustomSample.size() / 40];
    EXPECT_NEAR(quarter, 1.0f, 0.01f);
    const auto cycle = generator.CustomSample;

    for (const char16_t* name : {u"broken.wav", u"missing.wav"}) {
        EXPECT_THROW(LoadGeneratorSample(generator, At(name), &settings), RException);
        EXPECT_THROW(LoadGeneratorCustomSample(generator, At(name), &settings), RException);
        // The count does not move, so a failed read ends before the settings lock is taken.
        EXPECT_EQ(settings.Taken, 1) << RString(name).ToUtf8();
        EXPECT_EQ(generator.Sample.Length, 4410);
        EXPECT_EQ(generator.SampleFilePath, At(u"tone.wav"));
        EXPECT_EQ(generator.CustomSample, cycle);
    }
}

TEST_F(SampleFiles, ASawtoothIsAnalysedAtItsPitchWithFallingHarmonics) {
    RSignalGenerator generator;
    // 44100 frames at 44100 Hz last one second, so 220 cycles are a pitch of 220 Hz.
    WriteFile(At(u"saw.wav"), ToneWav(44100, 220, true));
    LoadGeneratorSample(generator, At(u"saw.wav"));
    generator.SampleRatio = 1;
    generator.SamplePosition = 0.2;
    generator.AnalyzeSamplePitch();
    const std::string text = generator.SampleAnalysisText.ToUtf8();
    const auto at = text.find("pitch ");
    ASSERT_NE(at, std::string::npos) << text;
    // "pitch " has six characters, so the number starts at `at` + 6, and stod stops at the first
    // character after it.
    EXPECT_NEAR(std::stod(text.substr(at + 6)), 220.0, 2.0) << text;
    // A sawtooth's harmonics fall with their number.
    EXPECT_FLOAT_EQ(generator.Magnitudes[0], 1.0f);
    // Harmonic k is stored at k - 1, so each one from the second to the eighth is compared with
    // the one before it.
    for (int32_t k = 2; k <= 8; ++k) EXPECT_LT(generator.Magnitudes[k - 1], generator.Magnitudes[k - 2]) << k;
}

TEST_F(SampleFiles, EveryReadableFormatGivesACustomCycle) {
    for (const char* name : {"pcm16.wav", "pcm24.flac", "cbr.mp3"}) {
        const std::vector<uint8_t> bytes = ReadFixture(std::string("dsp/files/") + name);
        const RString path = At(RString(name));
        // The view is given its length, because audio data contains zero bytes that would end a C
        // string.
        WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        RSignalGenerator generator;
        LoadGeneratorCustomSample(generator, path);
        ASSERT_TRUE(generator.HasCustomSample) << name;
        float peak = 0;
        for (const float value : generator.CustomSample) peak = std::max(peak, std::abs(value));
        // The peak is scaled to 1 whatever the format's own level, so one check serves lossless
        // and lossy files alike.
        EXPECT_FLOAT_EQ(peak, 1.0f) << name;
    }
}
