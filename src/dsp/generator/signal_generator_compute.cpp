#include "dsp/envelope/envelope_computer.h"
#include "dsp/generator/signal_generator.h"
#include "dsp/vector/vector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kN = RSignalGenerator::kTableLength;
/// Positions 0 to 1 within the cycle span its samples 0 to kN - 1.
constexpr double kLastSample = kN - 1;
/// How far the middle of the cycle moves at most: to two samples short of either end of its half.
constexpr int32_t kMiddleTravel = kN / 2 - 2;
/// The smoothing filter's width at the full smoothness.
constexpr double kWidestSmoothing = 256;
/// A depth from which its layer counts, and one from which it alone makes the shape.
constexpr double kDepthOn = 0.00001;
constexpr double kDepthFull = 0.99999;
/// An operation whose amount is smaller than this is skipped.
constexpr double kTiny = 1e-50;
constexpr double kPi = std::numbers::pi;

bool IsOn(double depth) {
    return depth >= kDepthOn;
}

bool IsFull(double depth) {
    return depth >= kDepthFull;
}

/// `value` within `low` to `high`; one that is no number counts as 0 first. A value in range is not written, since
/// editors read the settings while the owner's thread computes.
template <typename T>
void Limit(T& value, T low, T high) {
    const T limited = std::clamp(std::isfinite(static_cast<double>(value)) ? value : T{}, low, high);
    if (!(limited == value)) value = limited;
}

/// A periodic value is kept as it is, but one that is no number counts as 0.
template <typename T>
void KeepFinite(T& value) {
    if (!std::isfinite(static_cast<double>(value))) value = 0;
}

/// The index of sample `i` of a cycle, for any whole `i`.
int32_t Wrap(int64_t i) {
    return static_cast<int32_t>(((i % kN) + kN) % kN);
}

/// Linear interpolation between samples trunc(p) and trunc(p) + 1 of a cycle, both wrapped round.
float ReadInterpolated(const float* cycle, double p) {
    if (!std::isfinite(p)) p = 0;
    // Whole cycles change neither the wrapped index nor the fraction.
    p = std::fmod(p, static_cast<double>(kN));
    const double k = std::trunc(p), f = p - k;
    const int32_t i = Wrap(static_cast<int64_t>(k));
    return static_cast<float>((1 - f) * cycle[i] + f * cycle[(i + 1) % kN]);
}

void Render(const REnvelope& envelope, float* out, double step) {
    REnvelopeComputer computer;
    computer.Build(envelope);
    computer.Render(out, 0, step, kN);
}

// The operations on a cycle. Each keeps the cycle as it was in `before` and reads from there, or leaves both alone
// when its amount does nothing.

/// The position of sample `i` within the cycle, 0 to 1.
double CyclePosition(int32_t i) {
    return i / kLastSample;
}

/// The cycle delayed by `phase` of its length.
void Rotate(float* cycle, float* before, double phase) {
    auto k = static_cast<int32_t>(std::floor(phase * kN + 0.5));
    if (k < 0) k += kN;
    if (std::abs(phase) < kTiny || k < 1 || k >= kN) return;
    RVector::Copy(before, cycle, kN);
    for (int32_t i = 0; i < kN; ++i) cycle[i] = before[Wrap(i - k)];
}

/// Read along the cubic through (0, 0) and (1, 1) whose slope at both ends is 3 to the power `skew`.
void SkewCenter(float* cycle, float* before, double skew) {
    if (std::abs(skew) < kTiny) return;
    RVector::Copy(before, cycle, kN);
    const double p = std::pow(3.0, skew);
    for (int32_t i = 0; i < kN; ++i) {
        const double x = CyclePosition(i);
        const auto y = static_cast<float>((2 * p - 2) * x * x * x + (3 - 3 * p) * x * x + p * x);
        cycle[i] = ReadInterpolated(before, y * kLastSample);
    }
}

/// Read along a power curve that crowds the cycle towards its end for a positive `skew`, its start for a negative.
void SkewTowardsEnd(float* cycle, float* before, double skew) {
    if (std::abs(skew) < kTiny) return;
    RVector::Copy(before, cycle, kN);
    const double q = std::pow(10.0, std::abs(skew));
    for (int32_t i = 0; i < kN; ++i) {
        const double t = CyclePosition(i);
        const double at = skew > 0 ? std::pow(t, q) : 1 - std::pow(1 - t, q);
        cycle[i] = ReadInterpolated(before, at * kLastSample);
    }
}

/// Squeezes the first half of the cycle and stretches the second, or the other way round, so that the middle moves
/// by `halve` of a half.
void MoveMiddle(float* cycle, float* before, double halve) {
    const int32_t middle = kN / 2 - static_cast<int32_t>(halve * -kMiddleTravel);
    if (std::abs(halve) < kTiny || middle == kN / 2) return;
    RVector::Copy(before, cycle, kN);
    RVector::ResampleLinear(cycle, middle, before, kN / 2);
    RVector::ResampleLinear(cycle + middle, kN - middle, before + kN / 2, kN / 2);
}

/// Adds the cycle read 2, 3 ... 8 times as fast, each at its level and from its phase.
template <size_t kCount>
void AddHarmonics(float* cycle, float* before, const std::array<double, kCount>& levels,
                  const std::array<double, kCount>& phases) {
    if (std::none_of(levels.begin(), levels.end(), [](double l) { return std::abs(l) >= kTiny; })) return;
    RVector::Copy(before, cycle, kN);
    for (size_t j = 0; j < kCount; ++j) {
        const double level = levels[j];
        if (std::abs(level) < kTiny) continue;
        const auto h = static_cast<int64_t>(j + 2);
        const double phase = phases[j] - std::floor(phases[j]);
        if (phase == 0) {
            const auto l = static_cast<float>(level);
            for (int32_t i = 0; i < kN; ++i) cycle[i] += l * before[h * i % kN];
            continue;
        }
        const double at = phase * kN, k0 = std::trunc(at), g = at - k0;
        const auto first = static_cast<int64_t>(k0);
        for (int32_t i = 0; i < kN; ++i) {
            const int64_t from = first + h * i;
            cycle[i] += static_cast<float>(level * (g * before[(from + 1) % kN] + (1 - g) * before[from % kN]));
        }
    }
}

}  // namespace

void RSignalGenerator::Compute() {
    const RSynchronizer::Locker locked(Synchronizer);
    BringSettingsIntoRange();
    if (Mode == RSignalGeneratorMode::Normal)
        ComputeNormal();
    else if (Mode == RSignalGeneratorMode::Harmonics)
        ComputeHarmonics();
    Table[kN] = Table[0];
    PlaybackRatio = PlaybackScale / TableScale;
    CycleLength = TableScale / PlaybackScale * kN;
}

void RSignalGenerator::BringSettingsIntoRange() {
    Limit(ShapePosition, 0.0, 15.0);
    for (double* depth : {&EnvelopeDepth, &StepDepth, &CustomSampleDepth, &Smoothness}) Limit(*depth, 0.0, 1.0);
    for (double* amount : {&Phase, &Skew, &FullSkew, &Halve}) Limit(*amount, -1.0, 1.0);
    for (double& level : HarmonicLevels) Limit(level, -1.0, 1.0);
    for (double& phase : HarmonicPhases) KeepFinite(phase);
    for (float& value : StepValues) Limit(value, -1.0f, 1.0f);
    // A custom cycle is normalised when it is taken, but one read from a file may hold anything.
    if (HasCustomSample)
        for (float& value : CustomSample) Limit(value, -1.0f, 1.0f);
    Limit(StepItemCount, 1, kMaxSteps);
    for (int8_t& type : StepTypes) Limit<int8_t>(type, 0, kStepShapeCount - 1);
    Limit(HarmonicsCount, 0, kMaxHarmonics);
    for (float& magnitude : Magnitudes) Limit(magnitude, 0.0f, 1.0f);
    for (float& phase : Phases) KeepFinite(phase);
    for (double* amount : {&Harmonicity, &Slope, &PostSharpen}) Limit(*amount, -1.0, 1.0);
    for (double* amount : {&Fullness, &FundamentalMinimum, &SampleRatio, &SamplePosition, &PostNoise, &PostClean,
                           &PostCompress, &PostHarmonize})
        Limit(*amount, 0.0, 1.0);
}

void RSignalGenerator::ComputeNormal() {
    if (!HasCustomSample) CustomSampleDepth = 0;
    int32_t base = kBaseShapeCount - 2;
    double fraction = 1.0;
    if (ShapePosition < kBaseShapeCount - 1) {
        base = static_cast<int32_t>(ShapePosition);
        fraction = ShapePosition - base;
    }
    MorphFraction = fraction;
    MixLayers(base, fraction);
    ApplyOperations();
}

void RSignalGenerator::MixLayers(int32_t base, double fraction) {
    const double e = EnvelopeDepth, s = StepDepth, c = CustomSampleDepth;
    float* const mix = WorkBuffer.data();
    float* const steps = WorkBuffer3.data();
    const auto crossfade = [&] {
        RVector::Blend(mix, GetBaseShape(base), static_cast<float>(1 - fraction), GetBaseShape(base + 1),
                       static_cast<float>(fraction), kN);
    };
    const auto blend = [&](const float* layer, double depth) {
        RVector::Blend(mix, mix, static_cast<float>(1 - depth), layer, static_cast<float>(depth), kN);
    };

    if (IsFull(c)) return RVector::Copy(mix, CustomSample.data(), kN);
    const bool stepsAlone = IsFull(s) && !IsOn(c);
    if (IsOn(s)) RenderStepSequence(stepsAlone ? mix : steps, s);
    if (stepsAlone) return;
    if (IsFull(e) && !IsOn(s) && !IsOn(c)) return Render(Envelope, mix, 1.0 / kN);
    if (!IsOn(e) && !IsOn(s) && !IsOn(c)) return crossfade();
    if (IsFull(e) && !IsOn(c)) {
        // The steps enter with their depth once, here, and with its square below.
        RVector::Copy(mix, steps, kN);
        Render(Envelope, steps, 1.0 / kN);
        return RVector::MulAdd(mix, steps, kN, static_cast<float>(1 - s));
    }
    if (!IsFull(e) && !IsFull(s))
        crossfade();
    else
        RVector::Zero(mix, kN);
    if (IsOn(e) && !IsFull(s)) {
        Render(Envelope, WorkBuffer2.data(), 1.0 / kN);
        blend(WorkBuffer2.data(), e);
    }
    if (IsOn(s)) blend(steps, s);
    if (IsOn(c)) blend(CustomSample.data(), c);
}

void RSignalGenerator::ApplyOperations() {
    float* const cycle = WorkBuffer.data();
    float* const before = WorkBuffer2.data();
    Rotate(cycle, before, Phase);
    SkewCenter(cycle, before, Skew);
    SkewTowardsEnd(cycle, before, FullSkew);
    MoveMiddle(cycle, before, Halve);
    AddHarmonics(cycle, before, HarmonicLevels, HarmonicPhases);
    if (TransformEnable) {
        RVector::Copy(before, cycle, kN);
        float* const positions = WorkBuffer3.data();
        Render(Transform, positions, 1.0 / kLastSample);
        for (int32_t i = 0; i < kN; ++i) cycle[i] = ReadInterpolated(before, positions[i] * static_cast<float>(kN));
    }
    SmoothingFilter.SetWidth(Smoothness * kWidestSmoothing);
    SmoothingFilter.Process(cycle, cycle, kN, true);
    WriteTable();
}

void RSignalGenerator::WriteTable() {
    // Built before the table is touched, so that a curve that cannot be built leaves the old table whole.
    REnvelopeComputer computer;
    if (AmplitudeTransformEnable) computer.Build(AmplitudeTransform);

    // A cycle too quiet to be brought to full scale is amplified by at most 10.
    const float peak = RVector::PeakAbs(WorkBuffer.data(), kN);
    const auto gain = static_cast<float>(1.0 / std::max(peak, 0.1f));
    RVector::ScaleCopy(Table.data(), WorkBuffer.data(), kN, gain);
    if (!AmplitudeTransformEnable) return;

    // Walks the items from the last one used, backwards or forwards, as consecutive samples mostly lie close.
    const int32_t last = computer.GetItemCount() - 1;
    int32_t index = 0;
    double position = computer.GetMinX();
    for (int32_t i = 0; i < kN; ++i) {
        const double v = Table[i];
        if (v < position)
            while (index > 0 && computer.GetItem(index - 1).EndX > v) --index;
        while (index < last && v >= computer.GetItem(index).EndX) ++index;
        position = v;
        Table[i] = static_cast<float>(computer.GetItem(index).GetValue(v));
    }
}

void RSignalGenerator::SetUpFFT() {
    if (FFT.GetSize() != kN) FFT.Setup(kN);
}

void RSignalGenerator::ComputeHarmonics() {
    RVector::Zero(Table.data(), kN);
    const int32_t n = HarmonicsCount;
    for (int32_t k = 0; k < n; ++k) {
        WorkBuffer3[k] = 6.2831855f * Phases[k];
        WorkBuffer[k] = std::sin(WorkBuffer3[k]);
        WorkBuffer2[k] = std::cos(WorkBuffer3[k]);
    }
    // Bin k + 1 gets a * (sin theta, -cos theta): after the inverse transform, a sine of phase theta.
    for (int32_t k = 0; k < n; ++k) {
        const float a = Magnitudes[k] * Magnitudes[k];
        Table[2 * k + 2] = a * WorkBuffer[k];
        Table[2 * k + 3] = -(a * WorkBuffer2[k]);
    }
    SetUpFFT();
    FFT.Inverse(Table.data());
    const float peak = RVector::PeakAbs(Table.data(), kN);
    if (peak > 1e-10) RVector::Scale(Table.data(), kN, static_cast<float>(1.0 / peak));
}

void RSignalGenerator::SetHarmonicsFromCycle(const float* cycle) {
    float* const spectrum = WorkBuffer.data();
    float* const magnitudes = WorkBuffer2.data();
    float* const phases = WorkBuffer3.data();
    RVector::Copy(spectrum, cycle, kN);
    SetUpFFT();
    FFT.Forward(spectrum);
    RVector::AddConstant(spectrum, kN, RVector::kDenormalGuard);
    for (int32_t k = 0; k < kMaxHarmonics; ++k) {
        const double re = spectrum[2 * k + 2], im = spectrum[2 * k + 3];
        magnitudes[k] = static_cast<float>(std::sqrt(re * re + im * im));
        phases[k] = static_cast<float>(std::atan2(im, re));
    }
    // The levels enter the cycle squared.
    for (int32_t k = 0; k < kMaxHarmonics; ++k) magnitudes[k] = std::sqrt(magnitudes[k]);
    RVector::NormalizeRange(magnitudes, magnitudes, kMaxHarmonics);
    for (int32_t k = 0; k < kMaxHarmonics; ++k) {
        Magnitudes[k] = magnitudes[k];
        double phase = 0;
        if (magnitudes[k] > 0.001) {
            // A sine's bin lies a quarter cycle behind its phase.
            phase = std::fmod(phases[k] + kPi / 2 + 2 * kPi, 2 * kPi) / (2 * kPi);
            if (phase >= 0.99999) phase = 0;
        }
        Phases[k] = static_cast<float>(phase);
    }
    Mode = RSignalGeneratorMode::Harmonics;
    Compute();
}
