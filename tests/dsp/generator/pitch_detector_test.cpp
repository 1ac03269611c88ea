/*
 * Checks a pitch detector that is fed a stream of samples and reports one frequency, or 0 when it
 * finds none. Tone builds test signals from harmonic amplitudes, and PitchOf sends them through a
 * fresh detector in uneven pieces. The tests cover pure and rich tones, misleading harmonics,
 * unusable input and the limits of the search range.
 */
#include "dsp/generator/pitch_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

/// Half a second of a tone at 44100 Hz: the harmonics `amplitudes[k]` of `frequency`, kept below 20 kHz.
std::vector<float> Tone(double frequency, const std::vector<double>& amplitudes, double rate = 44100) {
    std::vector<float> samples(static_cast<size_t>(rate / 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        double value = 0;
        // Harmonics from 20 kHz up are left out so that they cannot alias to false pitches.
        for (size_t k = 0; k < amplitudes.size() && (k + 1) * frequency < 20000; ++k)
            value += amplitudes[k] * std::sin(2 * std::numbers::pi * frequency * (k + 1) * i / rate);
        samples[i] = static_cast<float>(value);
    }
    return samples;
}

double PitchOf(const std::vector<float>& samples, double rate = 44100) {
    auto detector = std::make_unique<RPitchDetectorFFT>();
    detector->SetSampleRate(rate);
    // Pieces of uneven length: the frames must not care how the stream was cut.
    for (size_t at = 0, piece = 1; at < samples.size(); at += piece, piece = piece * 7 % 3001 + 1)
        detector->Write(&samples[at], static_cast<int32_t>(std::min(piece, samples.size() - at)));
    return detector->GetPitch();
}

TEST(PitchDetector, SinesAndSawtoothsGiveTheirPitchWithinAHertz) {
    std::vector<double> saw;
    // At 60 Hz 333 harmonics fit below 20 kHz, so 400 are enough for each pitch.
    for (int32_t k = 1; k <= 400; ++k) saw.push_back(0.5 / k);
    for (double frequency = 60; frequency <= 1900; frequency *= 1.31) {
        EXPECT_NEAR(PitchOf(Tone(frequency, {0.5})), frequency, 1) << "sine " << frequency;
        EXPECT_NEAR(PitchOf(Tone(frequency, saw)), frequency, 1) << "saw " << frequency;
    }
    // The steps of 1.31 end near 1532 Hz, so the top of the range is tested separately.
    EXPECT_NEAR(PitchOf(Tone(1900, {0.5})), 1900, 1);
}

TEST(PitchDetector, AStrongSecondHarmonicStillGivesTheFundamental) {
    // Simply taking the strongest partial would give 440 Hz here.
    EXPECT_NEAR(PitchOf(Tone(220, {0.3, 0.6, 0.3, 0.2})), 220, 1);
}

TEST(PitchDetector, NoPitchOutsideTheRangeInSilenceOrAtAnImpossibleRate) {
    EXPECT_EQ(PitchOf(Tone(40, {0.5})), 0);
    EXPECT_EQ(PitchOf(std::vector<float>(44100)), 0);
    for (const double rate : {50.0, 0.0, -1.0, std::nan("")}) EXPECT_EQ(PitchOf(Tone(10, {0.5}, 100), rate), 0);
}

TEST(PitchDetector, BinRangeFollowsTheRate) {
    auto detector = std::make_unique<RPitchDetectorFFT>();
    EXPECT_EQ(detector->GetMinBin(), 4);
    EXPECT_EQ(detector->GetMaxBin(), 185);
    // The same frequencies lie in higher bins at a lower rate. Both pairs agree with 50 to 2000 Hz
    // in 4096-point frames, rounded down: 50 * 4096 / 44100 gives 4, and 2000 * 4096 / 8000 gives
    // 1024.
    detector->SetSampleRate(8000);
    EXPECT_EQ(detector->GetMinBin(), 25);
    EXPECT_EQ(detector->GetMaxBin(), 1024);
}

}  // namespace
