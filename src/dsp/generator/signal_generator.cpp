/*
 * Sets up, copies and varies the parameters of a table-based signal generator and renders its step
 * sequence. Construction lays down the curves and steps, then `SetDefaults` sets the remaining
 * parameters and computes the first table. Copying takes the finished table along with the
 * parameters, under the locks of both generators, so the copy needs no computation of its own. The
 * randomizer changes parameters only and leaves the table as it is.
 */
#include "dsp/generator/signal_generator.h"

#include "core/library.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

/// Keeps the current index until the preset layer attaches the real manager.
class PresetIndex final : public RSignalGeneratorPresets {
public:
    int32_t GetCurrentIndex() const override { return Index; }
    void SetCurrentIndex(int32_t index) override { Index = index; }

private:
    int32_t Index = 0;
};

/// Holds two locks, in one order whoever asks, so that two generators assigned from each other cannot deadlock.
class [[nodiscard]] PairLocker {
public:
    // `std::less` gives a total order even for unrelated pointers, which a plain `<` does not
    // promise. If both generators share one lock, the second is null, so the lock is not requested
    // twice.
    PairLocker(RSynchronizer* a, RSynchronizer* b)
        : First(std::less<>()(a, b) ? a : b),
          Second(a == b                ? nullptr
                 : std::less<>()(a, b) ? b
                                       : a) {}

private:
    // Members are constructed in the order of declaration and destroyed in reverse, so swapping
    // these two lines would swap the locking order.
    RSynchronizer::Locker First;
    RSynchronizer::Locker Second;
};

}  // namespace

RSignalGenerator::RSignalGenerator() : PresetManager(std::make_unique<PresetIndex>()) {
    SmoothingFilter.SetWidth(1.0);
    Transform.AddEndPoints(0, 1);
    AmplitudeTransform.MinX = AmplitudeTransform.MinY = -1;
    AmplitudeTransform.AddEndPoints(-1, 1);
    FillShapeNames();

    Envelope.AddEndPoints(0, 0);
    // Has to run before the inner points are inserted, or they would be pinned vertically as well.
    for (REnvelopePoint& end : Envelope.Points) end.Flags |= kEnvelopeFixedY;
    Envelope.MinY = -1;
    // Alone, the envelope draws one triangle-like cycle.
    REnvelopePoint point;
    point.X = 0.25, point.Y = 1;
    // Inserting at 1 and then at 2 keeps the points sorted by X, with the closing end point last.
    Envelope.Points.insert(Envelope.Points.begin() + 1, point);
    point.X = 0.75, point.Y = -1;
    Envelope.Points.insert(Envelope.Points.begin() + 2, point);

    // Fills the steps beyond the 8 in use too, so raising the count brings up steps that already
    // alternate between 1 and -1.
    for (int32_t i = 0; i < kMaxSteps; ++i) StepValues[i] = i % 2 == 0 ? 1.0f : -1.0f;
    StepTypes.fill(0);
    StepItemCount = 8;
    ShapePosition = GetDefaultShapePosition();
    TableScale = PlaybackScale = 1;
    // The first computation needs no lock: nobody else can see the generator yet.
    SetDefaults();
    Synchronizer = &Lock;
}

// Sets no default parameters and computes no table. The lock pointer is still needed, since
// `CopyFrom` locks through it.
RSignalGenerator::RSignalGenerator(Blank) : PresetManager(std::make_unique<PresetIndex>()) {
    Synchronizer = &Lock;
}

RSignalGenerator::~RSignalGenerator() = default;

// Switches the envelope, steps, custom sample and transforms off through their depths and flags,
// but keeps the envelope points, step values and transform curves. `Compute` comes last because it
// must see the new values.
void RSignalGenerator::SetDefaults() {
    StepBaseLowest = true;
    HarmonicsCount = 32;
    Mode = RSignalGeneratorMode::Normal;
    EnvelopeDepth = StepDepth = 0;
    HasCustomSample = false;
    CustomSampleDepth = 0;
    Smoothness = 0;
    Magnitudes.fill(0);
    Magnitudes[0] = 1;
    Phases.fill(0);
    Harmonicity = 0.5;
    Slope = -0.5;
    Fullness = 0.5;
    FundamentalMinimum = 0.75;
    // A fresh seed on each call, so two generators set to their defaults need not share one.
    Seed = RLibrary::NextRandomSeed64();
    PostSharpen = PostNoise = PostClean = PostCompress = PostHarmonize = 0;
    SampleRatio = 1;
    SamplePosition = 0.2;
    Phase = Skew = FullSkew = Halve = 0;
    HarmonicLevels.fill(0);
    HarmonicPhases.fill(0);
    TransformEnable = AmplitudeTransformEnable = false;
    Compute();
}

RSignalGenerator& RSignalGenerator::Assign(const RSignalGenerator& other) {
    CopyFrom(other, SampleAudio::Copy);
    return *this;
}

// The lock, the pointer to it and the preset manager are left out on purpose of identity: each
// generator keeps its own. A new parameter has to be added to this list by hand, or copies will
// silently lack it.
void RSignalGenerator::CopyFrom(const RSignalGenerator& other, SampleAudio audio) {
    if (&other == this) return;
    // The source's lock keeps its table whole while it is read; this one's keeps readers of the copy from seeing a
    // half-written one.
    const PairLocker locked(other.Synchronizer, Synchronizer);
    PlaybackRatio = other.PlaybackRatio;
    CycleLength = other.CycleLength;
    MorphFraction = other.MorphFraction;
    Table = other.Table;
    WorkBuffer = other.WorkBuffer;
    WorkBuffer2 = other.WorkBuffer2;
    WorkBuffer3 = other.WorkBuffer3;
    Mode = other.Mode;
    ShapePosition = other.ShapePosition;
    TableScale = other.TableScale;
    PlaybackScale = other.PlaybackScale;
    Envelope = other.Envelope;
    EnvelopeDepth = other.EnvelopeDepth;
    HasCustomSample = other.HasCustomSample;
    CustomSample = other.CustomSample;
    CustomSampleDepth = other.CustomSampleDepth;
    Smoothness = other.Smoothness;
    SmoothingFilter = other.SmoothingFilter;
    StepValues = other.StepValues;
    StepItemCount = other.StepItemCount;
    StepTypes = other.StepTypes;
    StepBaseLowest = other.StepBaseLowest;
    StepDepth = other.StepDepth;
    Phase = other.Phase;
    Skew = other.Skew;
    FullSkew = other.FullSkew;
    Halve = other.Halve;
    HarmonicLevels = other.HarmonicLevels;
    HarmonicPhases = other.HarmonicPhases;
    TransformEnable = other.TransformEnable;
    AmplitudeTransformEnable = other.AmplitudeTransformEnable;
    Transform = other.Transform;
    AmplitudeTransform = other.AmplitudeTransform;
    HarmonicsCount = other.HarmonicsCount;
    Magnitudes = other.Magnitudes;
    Phases = other.Phases;
    FFT.SetupLike(other.FFT);
    Harmonicity = other.Harmonicity;
    Slope = other.Slope;
    Fullness = other.Fullness;
    FundamentalMinimum = other.FundamentalMinimum;
    Seed = other.Seed;
    SampleRatio = other.SampleRatio;
    SamplePosition = other.SamplePosition;
    SampleFilePath = other.SampleFilePath;
    PostSharpen = other.PostSharpen;
    PostNoise = other.PostNoise;
    PostClean = other.PostClean;
    PostCompress = other.PostCompress;
    PostHarmonize = other.PostHarmonize;
    // Without the audio this generator keeps its own sample, cycle and analysis text, although the
    // file path and the sample settings above were taken over.
    if (audio == SampleAudio::Copy) {
        Sample = other.Sample;
        SampleCycle = other.SampleCycle;
        SampleAnalysisText = other.SampleAnalysisText;
    }
}

// A null manager is ignored and the present one stays. The current index is handed over before the
// old manager is destroyed.
void RSignalGenerator::AttachPresetManager(std::unique_ptr<RSignalGeneratorPresets> manager) {
    if (!manager) return;
    manager->SetCurrentIndex(PresetManager->GetCurrentIndex());
    PresetManager = std::move(manager);
}

// Fills `kTableLength` values of `out`, or none when there are no steps. The step count is capped
// so that it stays within the arrays.
void RSignalGenerator::RenderStepSequence(float* out, double depth) const {
    const int32_t n = std::min(StepItemCount, kMaxSteps);
    int32_t start = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Each end is computed from the whole length, so rounding does not add up and the last
        // step ends exactly at the table's end. A length of 1000 in 3 steps would end at 333, 666
        // and 1000.
        const auto end = static_cast<int32_t>(static_cast<double>(kTableLength) * (i + 1) / n);
        const int32_t length = end - start;
        const double v = StepValues[i] * depth;
        const int8_t type = StepTypes[i];
        float* step = out + start;
        // Type 0 and types outside the known shapes give a flat step.
        if (type < 1 || type >= kStepShapeCount) {
            std::fill_n(step, length, static_cast<float>(v));
        } else {
            const float* shape = GetStepShape(type);
            for (int32_t j = 0; j < length; ++j) {
                // Stretches or shrinks the shape to the step by picking the sample at or before
                // each place; `j` stays below `length`, so the index stays inside the shape.
                const double s = shape[kStepShapeLength * j / length];
                // With the base at the lowest level the shape rises from -1 to v, otherwise from 0
                // to v. For v = 0.5, a shape value of 0.5 gives -0.25 in the first case and 0.25
                // in the second.
                step[j] = StepBaseLowest ? static_cast<float>(s * (v + 1)) - 1.0f : static_cast<float>(s * v);
            }
        }
        start = end;
    }
}

// An amount of 1 or more draws new values regardless of the old ones; a smaller one shifts the
// present values and keeps the seed.
void RSignalGenerator::RandomizeHarmonicsGenerator(double amount) {
    using RLibrary::NextRandom15;
    const auto r = [] { return NextRandom15() / 32767.0; };
    // A first draw above one half switches the amount off; only otherwise does a second one set it.
    const auto offOr = [&](double off, auto on) { return r() > 0.5 ? off : on(r()); };
    if (amount >= 1) {
        // The root favours high values and the square below low ones: a draw of 0.5 gives a
        // harmonicity of about 0.41 and a slope of -0.5.
        Harmonicity = 2 * std::sqrt(r()) - 1;
        Slope = 2 * std::pow(r(), 2) - 1;
        Fullness = r();
        FundamentalMinimum = std::sqrt(r());
        Seed = RLibrary::NextRandomSeed64();
        PostSharpen = offOr(-1, [](double x) { return 2 * x - 1; });
        for (double* amountOf : {&PostNoise, &PostClean, &PostCompress, &PostHarmonize, &SampleRatio})
            *amountOf = offOr(0, [](double x) { return x; });
        return;
    }
    // Not-a-number fails the comparison above and lands here. As 0 it shifts nothing, though the
    // values are still clamped.
    if (!std::isfinite(amount)) amount = 0;
    const auto vary = [&](double& value, double low) {
        // A draw of 16383 changes nothing. At an amount of 0.5 a draw of 32767 adds 0.5, so 0.75
        // would reach 1.25 and is held at 1.
        value = std::clamp(value + (static_cast<double>(NextRandom15()) - 16383) * (1.0 / 16384) * amount, low, 1.0);
    };
    vary(Harmonicity, -1);
    vary(Slope, -1);
    vary(Fullness, 0);
    vary(FundamentalMinimum, 0);
    vary(PostSharpen, -1);
    for (double* amountOf : {&PostNoise, &PostClean, &PostCompress, &PostHarmonize, &SampleRatio}) vary(*amountOf, 0);
}
