#pragma once

#include "core/lock.h"
#include "core/string.h"
#include "dsp/envelope/envelope.h"
#include "dsp/files/audio_file.h"
#include "dsp/generator/smoothing_filter.h"
#include "dsp/vector/fft.h"
#include "values/enumerations.h"

#include <array>
#include <cstdint>
#include <memory>

class RXmlItem;

/// What a signal generator needs of the preset manager that keeps its presets. The manager belongs to the preset
/// layer, which attaches it to the generator (`RSignalGenerator::AttachPresetManager`); until then the generator keeps
/// the current index itself.
class RSignalGeneratorPresets {
public:
    virtual ~RSignalGeneratorPresets() = default;

    /// The preset last applied or stored; it travels with the settings as "CurrentPresetIndex".
    virtual int32_t GetCurrentIndex() const = 0;
    virtual void SetCurrentIndex(int32_t index) = 0;
};

/// The settings of one periodic waveform and the single-cycle table of `kTableLength` samples computed from them.
///
/// In "Normal" mode the cycle is a morph between two neighbouring base shapes, mixed with a drawn envelope, a step
/// sequence and a custom cycle, then reshaped (rotation, skews, a moved middle, added harmonics, a phase curve),
/// smoothed, normalised and passed through an amplitude curve. In "Harmonics" mode it is synthesised from up to 256
/// harmonic levels and phases.
///
/// Threads: the settings belong to one thread (the editor's, or the owner's), which writes them without a lock and
/// then calls `Compute`. `Synchronizer` guards only the computed state: `Compute` holds it while it writes, and readers
/// of `Table`, `PlaybackRatio` and `CycleLength` on other threads hold it while they read.
///
/// Its shapes come from two process-wide families of tables, built by `FillShapeNames`: 16 base shapes between which
/// a shape position morphs, and 37 step shapes that the step sequencer stretches over each step.
class RSignalGenerator {
public:
    static constexpr int32_t kBaseShapeCount = 16;
    static constexpr int32_t kBaseShapeLength = 8192;
    static constexpr int32_t kStepShapeCount = 37;
    static constexpr int32_t kStepShapeLength = 1024;
    static constexpr int32_t kTableLength = 8192;
    static constexpr int32_t kMaxSteps = 32;
    static constexpr int32_t kMaxHarmonics = 256;
    /// Harmonics 2 to 8 that "Normal" mode adds to its shape.
    static constexpr int32_t kAddedHarmonics = 7;
    /// The kind word of the generator's presets; their file is named after it.
    static constexpr const char* kPresetKind = "RSignalGenerator";

    /// A generator with the default settings (a sine) and its table computed.
    RSignalGenerator();
    RSignalGenerator(const RSignalGenerator&) = delete;
    RSignalGenerator& operator=(const RSignalGenerator&) = delete;
    ~RSignalGenerator();

    /// Copies the other generator's settings and computed state, holding both generators' locks. The lock, the preset
    /// manager, `DataSource` and `CopySettings` stay this generator's own, so the copy may outlive `other`.
    RSignalGenerator& Assign(const RSignalGenerator& other);

    /// Recomputes `Table` and the computed values from the settings, holding `Synchronizer`. Settings outside their
    /// ranges are first brought into them, and stored so; one that is no number counts as 0.
    void Compute();

    /// Replaces `Magnitudes` and `Phases` by the analysis of one cycle of `kTableLength` samples (this generator's
    /// own `Table` is allowed), switches to "Harmonics" mode and computes. `HarmonicsCount` stays.
    void SetHarmonicsFromCycle(const float* cycle);
    /// Writes the step sequence of the step settings, scaled by `depth`, into `kTableLength` samples. Writes nothing
    /// while `StepItemCount` is below 1.
    void RenderStepSequence(float* out, double depth) const;
    /// New random harmonics generator settings for an `amount` of 1 or more; otherwise moves each by at most
    /// `amount`, keeping `Seed`. Draws from the process-wide random sequences. Recomputes nothing.
    void RandomizeHarmonicsGenerator(double amount);

    /// Finds the pitch of `Sample`, takes the harmonics of one of its periods, mixes them with random harmonics
    /// shaped by the harmonics generator settings, normalises and post-processes them. Reports in
    /// `SampleAnalysisText`. A period that was found switches the generator to "Harmonics" mode; the caller computes
    /// the table of the final harmonics.
    void AnalyzeSamplePitch();
    /// Takes the first channel of `sample`, stretched to one cycle and normalised, as the custom cycle; a sample that
    /// is not finite counts as 0. Throws "Specified sample is empty" and keeps the old cycle for a sample without
    /// frames.
    void SetCustomSample(const RAudioFile& sample);

    /// Writes the settings into `item`, replacing the sub-items that an earlier write left there. Takes no lock.
    bool SaveToXml(RXmlItem& item);
    /// Reads the settings from `item` into a copy, computes it and only then takes over its settings and table, so
    /// that a malformed block or entry throws with this generator exactly as it was. The sample audio of the
    /// harmonics analysis stays. The caller holds whatever lock guards the settings.
    void LoadFromXml(RXmlItem& item);

    /// Hands the generator to the preset manager that keeps its presets, which takes over the current index.
    void AttachPresetManager(std::unique_ptr<RSignalGeneratorPresets> manager);
    RSignalGeneratorPresets& GetPresetManager() { return *PresetManager; }

    /// Builds the shape tables and their names once per process. The first call must not race another; afterwards
    /// the tables are read-only and any thread may read them.
    static void FillShapeNames();
    /// Base shape `k`, 0 to 15: one cycle of `kBaseShapeLength` samples.
    static const float* GetBaseShape(int32_t k);
    /// Step shape `t`, 0 to 36, `kStepShapeLength` samples.
    static const float* GetStepShape(int32_t t);
    static RString GetBaseShapeName(int32_t k);
    /// Empty for 37, the entry past the last shape.
    static RString GetStepShapeName(int32_t t);
    /// 5.0, the base shape "Sine", once the tables exist.
    static double GetDefaultShapePosition();

    /// The text of a morph position: one shape's name, or "75% Sine, 25% Harmonics".
    static RString FormatShapeMix(double position);
    /// "Normal" for 0, "Harmonics" for 1.
    static RString ModeName(int32_t mode);

    // Computed state, written only by `Compute` (and `Assign`) under `Synchronizer`.

    double PlaybackRatio = 1;
    /// `kTableLength` samples scaled by the table and playback scales.
    double CycleLength = kTableLength;
    /// The share of the next base shape in the morph.
    double MorphFraction = 0;
    /// The cycle, and a copy of its first sample at the end for interpolation.
    std::array<float, kTableLength + 1> Table{};
    /// Scratch of the computation; their contents between computations mean nothing.
    std::array<float, kTableLength> WorkBuffer{}, WorkBuffer2{}, WorkBuffer3{};

    // Mode and shape

    RSignalGeneratorMode Mode = RSignalGeneratorMode::Normal;
    /// 0 to 15 over the base shapes: the integer part picks one, the fraction is the share of the next.
    double ShapePosition = 5;
    double TableScale = 1;
    double PlaybackScale = 1;

    // "Normal" mode: the layers mixed into the shape

    /// Over one cycle, X 0 to 1 and Y -1 to 1.
    REnvelope Envelope;
    /// 0 to 1, as are all depths.
    double EnvelopeDepth = 0;
    bool HasCustomSample = false;
    /// Read only while `HasCustomSample` is set.
    std::array<float, kTableLength> CustomSample{};
    /// Forced to 0 by `Compute` while there is no custom cycle.
    double CustomSampleDepth = 0;
    /// 0 to 1: the width of the circular smoothing, up to 256 samples.
    double Smoothness = 0;
    RSmoothingFilter SmoothingFilter;

    /// The lock that guards the computed state; null locks nothing. Always `Lock` once construction is done.
    RSynchronizer* Synchronizer = nullptr;
    RLock Lock;

    // "Normal" mode: the step sequencer

    /// -1 to 1 each.
    std::array<float, kMaxSteps> StepValues{};
    /// 1 to `kMaxSteps`.
    int32_t StepItemCount = 8;
    /// Step shape of each step, 0 to 36; 0 is a flat step.
    std::array<int8_t, kMaxSteps> StepTypes{};
    /// The step shapes rise from -1 to the step's value, rather than from 0.
    bool StepBaseLowest = true;
    double StepDepth = 0;

    // "Normal" mode: the operations, each -1 to 1

    /// A rotation, as a fraction of the cycle.
    double Phase = 0;
    double Skew = 0;
    double FullSkew = 0;
    /// Moves the middle of the cycle.
    double Halve = 0;
    /// Levels of harmonics 2 to 8, -1 to 1, and their phases in cycles.
    std::array<double, kAddedHarmonics> HarmonicLevels{};
    std::array<double, kAddedHarmonics> HarmonicPhases{};
    bool TransformEnable = false;
    bool AmplitudeTransformEnable = false;
    /// Maps the position within the cycle: X and Y 0 to 1.
    REnvelope Transform;
    /// Maps each sample value: X and Y -1 to 1.
    REnvelope AmplitudeTransform;

    // "Harmonics" mode

    /// 0 to `kMaxHarmonics`.
    int32_t HarmonicsCount = 32;
    /// Level of harmonic i + 1, 0 to 1; it enters the cycle squared.
    std::array<float, kMaxHarmonics> Magnitudes{};
    /// Phase of harmonic i + 1, in cycles.
    std::array<float, kMaxHarmonics> Phases{};
    RFFT FFT;
    /// The harmonics generator: -1 to 1.
    double Harmonicity = 0.5;
    /// -1 to 1.
    double Slope = -0.5;
    /// 0 to 1.
    double Fullness = 0.5;
    /// 0 to 1.
    double FundamentalMinimum = 0.75;
    /// Makes the random harmonics repeatable.
    uint64_t Seed = 0;
    /// 0 to 1: the share of the analysed sample's harmonics.
    double SampleRatio = 1;
    /// 0 to 1: where in `Sample` the analysis starts.
    double SamplePosition = 0.2;
    RString SampleFilePath;
    RAudioFile Sample;
    /// The period that the analysis cut out, stretched to one cycle.
    RAudioFile SampleCycle;
    RString SampleAnalysisText;
    /// Post-processing of the harmonics: "Sharpen" -1 to 1, the others 0 to 1.
    double PostSharpen = 0;
    double PostNoise = 0;
    double PostClean = 0;
    double PostCompress = 0;
    double PostHarmonize = 0;

    /// The generator whose table and settings this one shows and edits: itself unless it borrows another's.
    RSignalGenerator* DataSource = this;
    /// Editors and viewers built for this generator copy its settings into generators of their own.
    bool CopySettings = true;

private:
    struct Blank {};
    /// A generator with nothing set up, to be assigned to at once.
    explicit RSignalGenerator(Blank);

    /// Whether a copy takes the audio of the harmonics analysis (`Sample`, `SampleCycle`, `SampleAnalysisText`),
    /// which reading settings never touches.
    enum class SampleAudio : bool { Keep, Copy };
    /// `Assign`, holding both locks, with or without the sample audio.
    void CopyFrom(const RSignalGenerator& other, SampleAudio audio);

    void SetDefaults();
    /// Brings every setting into its documented range and the counts within the arrays, storing the result; a
    /// setting that is no number counts as 0.
    void BringSettingsIntoRange();
    void ComputeNormal();
    void MixLayers(int32_t base, double fraction);
    void ApplyOperations();
    /// Normalises the cycle into `Table` and passes it through the amplitude curve.
    void WriteTable();
    void ComputeHarmonics();
    void SetUpFFT();

    void SaveNormal(RXmlItem& item);
    void SaveHarmonics(RXmlItem& item);
    /// Reads everything but the current preset index; may throw part-way.
    void ReadSettings(RXmlItem& item);
    void LoadNormal(RXmlItem& item);
    void LoadHarmonics(RXmlItem& item);

    struct HarmonicsRandom;
    /// The random harmonics of the harmonics generator, mixed in with the share `d`.
    void GenerateHarmonics(double d, HarmonicsRandom& random);
    void PostProcessHarmonics(HarmonicsRandom& random);

    std::unique_ptr<RSignalGeneratorPresets> PresetManager;
};
