#include "core/exception.h"
#include "core/formatter.h"
#include "core/library.h"
#include "core/translation.h"
#include "dsp/generator/pitch_detector.h"
#include "dsp/generator/signal_generator.h"
#include "dsp/vector/vector.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kN = RSignalGenerator::kTableLength;
constexpr double kTiny = 1e-50;
constexpr double kSmallAmount = 1e-5;
/// The analysis looks for two upward zero crossings within this many samples from its start.
constexpr int32_t kWindow = 2 * kN;

/// How well each interval above the fundamental, in semitones modulo 12, sounds with it.
constexpr double kConsonance[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

/// The first i in [from, to) where `y` crosses zero upwards between i and i + 1; `none` when there is none.
int32_t FindUpwardCrossing(const float* y, int32_t from, int32_t to, int32_t none) {
    for (int32_t i = from; i < to; ++i)
        if (y[i] < 0 && y[i + 1] >= 0) return i;
    return none;
}

}  // namespace

/// The random source of the harmonics generator: its own 64-bit sequence, seeded from `Seed`, so that the same
/// settings always give the same timbre.
struct RSignalGenerator::HarmonicsRandom {
    explicit HarmonicsRandom(uint64_t seed) : State((seed + 1) * (seed * 0xABCDEF12u)) {}

    uint64_t Step() { return State = RLibrary::AdvanceSeed(State); }
    /// 0 to 1, excluding 1.
    double Next() { return static_cast<double>(Step()) / 18446744073709551616.0; }

    uint64_t State;
};

void RSignalGenerator::AnalyzeSamplePitch() {
    BringSettingsIntoRange();

    // The share of the random harmonics: all of them unless a period of the sample was analysed.
    double d = 1.0;
    const int32_t length = Sample.Length;
    const float* x = Sample.Data[0];
    const double rate = Sample.SampleRate;
    if (length < kN || !x) {
        SampleAnalysisText = RTranslate("Sample not loaded or too short.");
    } else {
        // Start at 0 or later, and read zeros past the end: a sample may be shorter than the window.
        const auto wanted = static_cast<int64_t>(length * SamplePosition);
        const int64_t start = std::max<int64_t>(0, std::min<int64_t>(wanted, length - kWindow));
        auto detector = std::make_unique<RPitchDetectorFFT>();
        detector->SetSampleRate(rate);
        detector->MinFrequency = 20.0;
        const double second = std::isfinite(rate) && rate > 0 ? std::floor(std::min(rate, 1e9) + 0.5) : 0;
        // About a second; never beyond the end, since the start leaves at least one cycle after it.
        const auto count = static_cast<int32_t>(std::max<double>(kN, std::min<double>(second, length - start)));
        detector->Write(x + start, count);
        const double pitch = detector->GetPitch();
        if (!(pitch > 10.0)) {
            SampleAnalysisText = RTranslate("Unable to detect sample pitch.");
        } else {
            std::vector<float> y(kWindow + 1, 0.0f);
            std::copy_n(x + start, std::min<int64_t>(kWindow + 1, length - start), y.begin());
            const double samplesPerPeriod = rate / pitch;
            const auto period = static_cast<int32_t>(
                std::isfinite(samplesPerPeriod) ? std::clamp(samplesPerPeriod, 0.0, static_cast<double>(kN)) : kN);
            const int32_t p = FindUpwardCrossing(y.data(), 0, kN, kN - 1);
            const int32_t next = FindUpwardCrossing(y.data() + p, std::max(0, period - 2), kN, -1);
            const int32_t periodLength = next < 0 ? kN : next + 1;
            // From the first sample at or above zero after the first crossing to the one after the second.
            std::vector<float> cycle(kN, 0.0f);
            std::copy_n(y.begin() + p + 1, periodLength, cycle.begin());
            RVector::ResizeLinear(cycle.data(), periodLength, kN);
            SampleCycle.Prepare(1, rate, kN);
            std::copy_n(cycle.begin(), kN, SampleCycle.Data[0]);
            SetHarmonicsFromCycle(cycle.data());
            SampleAnalysisText = RFormat(
                RTranslate("Sample analyzed successfuly.\nDetected pitch {0}Hz, length of a period {1} samples"), pitch,
                periodLength);
            d = 1 - SampleRatio;
        }
    }

    // Seeded even when no random harmonics are mixed in: the noise of the post-processing draws from it too.
    HarmonicsRandom random(Seed);
    if (std::abs(d) >= kTiny) GenerateHarmonics(d, random);
    const float largest = *std::max_element(Magnitudes.begin(), Magnitudes.end());
    if (largest > 1e-10)
        for (float& magnitude : Magnitudes) magnitude /= largest;
    PostProcessHarmonics(random);
}

void RSignalGenerator::GenerateHarmonics(double d, HarmonicsRandom& random) {
    std::array<float, kMaxHarmonics> levels{};
    const double f = std::pow(1 - Fullness, 10);
    const double low = -1000 * f, high = 200 * f + 1;
    const double e = 10 * Slope * Slope;
    const double h = Harmonicity;
    levels[0] = static_cast<float>(FundamentalMinimum + random.Next() * (1 - FundamentalMinimum));
    Phases[0] = static_cast<float>(Phases[0] * (1 - d));
    for (int32_t k = 1; k < kMaxHarmonics; ++k) {
        Phases[k] = static_cast<float>(random.Next() * d + Phases[k] * (1 - d));
        const double semitones = 12 * std::log2(k + 1.0);
        const double nearest = std::floor(semitones + 0.5);
        const double off = 2 * (semitones - nearest);
        const double base = std::max(0.0, kConsonance[static_cast<int32_t>(nearest) % 12] - off * off);
        double w;
        if (h >= 0.5)
            w = std::pow(base, (h - 0.5) * 8 + 1);
        else if (h >= 0)
            w = (1 - 2 * h) + 2 * h * base;
        else if (h > -0.5)
            w = 1 + 2 * h * base;
        else
            w = std::pow(1 - base, (-h - 0.5) * 8 + 1);
        const double r = random.Next();
        double v = std::clamp((1 - r) * low + r * high, 0.0, 1.0);
        v *= Slope >= 0 ? std::pow(k / 256.0, e) : std::pow(1 - k / 256.0, e);
        levels[k] = static_cast<float>(v * w);
    }
    if (std::abs(d - 1) < kTiny) {
        Magnitudes = levels;
        return;
    }
    RVector::Scale(Magnitudes.data(), kMaxHarmonics, static_cast<float>(1 - d));
    RVector::MulAdd(Magnitudes.data(), levels.data(), kMaxHarmonics, static_cast<float>(d));
}

void RSignalGenerator::PostProcessHarmonics(HarmonicsRandom& random) {
    bool changed = false;
    if (PostSharpen != 0) {
        const double exponent = std::pow(4.0, PostSharpen);
        for (float& m : Magnitudes) m = static_cast<float>(std::pow(m, exponent));
        changed = true;
    }
    if (PostNoise > kSmallAmount) {
        for (int32_t i = 1; i < kMaxHarmonics; ++i) {
            const double noise = static_cast<double>(random.Step()) / 9223372036854775808.0 - 1;
            Magnitudes[i] = static_cast<float>(std::clamp(Magnitudes[i] + PostNoise * noise, 0.0, 1.0));
        }
        changed = true;
    }
    if (PostClean > kSmallAmount) {
        const double c = PostClean, c0 = 0.9 * c;
        for (float& m : Magnitudes) {
            if (m < c0)
                m = 0;
            else if (m < c)
                m = static_cast<float>((m - c0) * c / (c - c0));
        }
        changed = true;
    }
    if (PostCompress > kSmallAmount) {
        const double k = 0.5 - 0.499 * PostCompress;
        for (float& m : Magnitudes) m = static_cast<float>(m < k ? m * (1 - k) / k : (m - k) * k / (1 - k) + (1 - k));
        changed = true;
    }
    if (PostHarmonize > kSmallAmount) {
        // From the top down: each harmonic spreads its own level before those below it add to it.
        for (int32_t j = kMaxHarmonics / 2; j >= 1; --j) {
            const float v = Magnitudes[j - 1];
            if (v < kSmallAmount) continue;
            for (int32_t octave = 2 * j; octave <= kMaxHarmonics; octave *= 2)
                Magnitudes[octave - 1] = static_cast<float>(Magnitudes[octave - 1] + PostHarmonize * v);
        }
        changed = true;
    }
    if (changed) RVector::Clamp(Magnitudes.data(), kMaxHarmonics, 0, 1);
}

void RSignalGenerator::SetCustomSample(const RAudioFile& sample) {
    if (sample.Length < 1 || !sample.Data[0]) RThrow("Specified sample is empty");
    const float* x = sample.Data[0];
    // A float file may hold NaN or infinity; such a sample is silence, so that it neither spoils the normalisation
    // nor reaches the table.
    for (int64_t i = 0; i < kN; ++i) {
        const float value = x[i * sample.Length / kN];
        CustomSample[i] = std::isfinite(value) ? value : 0.0f;
    }
    const float peak = RVector::PeakAbs(CustomSample.data(), kN);
    if (peak > 1e-8)
        for (float& value : CustomSample) value /= peak;
    HasCustomSample = true;
}
