/*
 * Writes a generator's settings to an XML item and reads them back. The mode decides which of two
 * groups is stored, the harmonic series or the normal shape settings, and is read first because it
 * picks the loader. Loading works on a copy that starts from the present settings, so each key has
 * one of two rules when absent: keep the present value, or fall back to a fixed default. Savers
 * that leave out a default must be paired with loaders that restore the same one.
 */
#include "dsp/generator/signal_generator.h"
#include "io/xml_exchange.h"
#include "io/xml_item.h"
#include "values/enum_names.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace {

constexpr int32_t kN = RSignalGenerator::kTableLength;
constexpr double kTiny = 1e-50;
/// The sub-items that the generator writes; a write replaces them all.
constexpr const char* kOwnSubItems[] = {"Envelope", "Step", "CustomSample", "Operations", "Harmonics"};
// Matched by position with the `amounts` arrays in `SaveHarmonics` and `LoadHarmonics`; all three
// must keep the same order.
constexpr const char* kPostProcessKeys[] = {"PostProcess.Sharpen", "PostProcess.Noise", "PostProcess.Clean",
                                            "PostProcess.Compress", "PostProcess.Harmonize"};

/// A real that keeps its value when absent.
void LoadReal(const RXmlItem& item, const RString& key, double& value) {
    if (const RString* text = item.FindAttribute(key)) value = text->ToDouble();
}

/// A real that is written only when it is not zero, and reads as zero when absent.
void SaveOptionalReal(RXmlItem& item, const RString& key, double value) {
    // Removing matters when the item was written before: the old amount would otherwise come back
    // on the next load.
    if (std::abs(value) < kTiny)
        item.RemoveAttribute(key);
    else
        item.SetAttribute(key, value);
}

// Unlike `LoadReal`, this must not keep the present value, because an absent key means that zero
// was saved.
double LoadOptionalReal(const RXmlItem& item, const RString& key) {
    const RString* text = item.FindAttribute(key);
    return text ? text->ToDouble() : 0;
}

/// A switch that is written only while it differs from `fallback`.
void SaveFlag(RXmlItem& item, const RString& key, bool value, bool fallback) {
    if (value == fallback)
        item.RemoveAttribute(key);
    else
        item.SetAttribute(key, static_cast<int32_t>(value));
}

// `fallback` must equal the one given to `SaveFlag` for the same key, or a switch left out on
// saving comes back inverted.
bool LoadFlag(const RXmlItem& item, const RString& key, bool fallback) {
    const RString* text = item.FindAttribute(key);
    return text ? text->ToInteger() != 0 : fallback;
}

/// A count that keeps its value when absent and is held within `low` to `high` before anything is read by it.
void LoadCount(const RXmlItem& item, const RString& key, int32_t& value, int32_t low, int32_t high) {
    // The clamp works on 64 bits before the narrowing, so a text of 5000000000 ends at `high`
    // instead of wrapping to some other number.
    if (const RString* text = item.FindAttribute(key))
        value = static_cast<int32_t>(std::clamp<int64_t>(text->ToInteger(), low, high));
}

RString Numbered(const char* key, int32_t number) {
    return RString(key) + RString::Number(number);
}

/// The first `count` floats of a block.
template <size_t kSize>
void LoadFloats(const RXmlItem& item, std::array<float, kSize>& values, int32_t count) {
    // Nothing here compares `count` with `kSize`; callers pass a count already held within the
    // array.
    item.GetBinaryData(values.data(), count * static_cast<int32_t>(sizeof(float)), true);
}

}  // namespace

bool RSignalGenerator::SaveToXml(RXmlItem& item) {
    item.SetAttribute("Mode"_s, ModeName(static_cast<int32_t>(Mode)));
    // Old points and a stale custom cycle must not survive into the new settings.
    for (const char* name : kOwnSubItems) item.RemoveSubItems(RString(name));
    // Only the current mode's group is written, and the sub-items of both were removed above, so
    // none of the other mode's remain.
    if (Mode == RSignalGeneratorMode::Harmonics)
        SaveHarmonics(item);
    else
        SaveNormal(item);
    item.SetAttribute("CurrentPresetIndex"_s, PresetManager->GetCurrentIndex());
    return true;
}

void RSignalGenerator::SaveNormal(RXmlItem& item) {
    item.SetAttribute("value"_s, ShapePosition);
    item.SetAttribute("Smoothness"_s, Smoothness);
    item.SetAttribute("EnvelopeDepth"_s, EnvelopeDepth);
    Envelope.SaveSettings({true, item.AddSubItem("Envelope"_s)});

    RXmlItem& step = item.AddSubItem("Step"_s);
    // Bounds the spans below, since `first` must not be asked for more than the array holds. The
    // attribute still gets the count as it is.
    const int32_t steps = std::clamp(StepItemCount, 0, kMaxSteps);
    step.SetAttribute("StepItemCount"_s, StepItemCount);
    step.SetAttribute("StepDepth"_s, StepDepth);
    SaveFlag(step, "StepBaseLowest"_s, StepBaseLowest, true);
    const RXmlExchange stepStore{true, step};
    stepStore.ExchangeFloatArray(std::span(StepValues).first(steps), "Item"_s);
    stepStore.ExchangeBoolArray(std::span(StepTypes).first(steps), "Types"_s);

    // The presence of this sub-item is itself the switch: `LoadNormal` sets `HasCustomSample` by
    // finding it.
    if (HasCustomSample) {
        RXmlItem& custom = item.AddSubItem("CustomSample"_s);
        custom.SetAttribute("Depth"_s, CustomSampleDepth);
        custom.SetBinaryData(CustomSample.data(), kN * static_cast<int32_t>(sizeof(float)), true);
    }

    // Added even when every amount is zero, because the two transforms are stored inside it.
    RXmlItem& operations = item.AddSubItem("Operations"_s);
    SaveOptionalReal(operations, "Phase"_s, Phase);
    SaveOptionalReal(operations, "Skew"_s, Skew);
    SaveOptionalReal(operations, "FullSkew"_s, FullSkew);
    SaveOptionalReal(operations, "Halve"_s, Halve);
    for (int32_t j = 0; j < kAddedHarmonics; ++j) {
        // Numbering starts at 2, so j = 0 is stored as "Harmonic2" and "HarmonicPhase2";
        // `LoadNormal` uses the same offset.
        SaveOptionalReal(operations, Numbered("Harmonic", j + 2), HarmonicLevels[j]);
        SaveOptionalReal(operations, Numbered("HarmonicPhase", j + 2), HarmonicPhases[j]);
    }
    SaveFlag(operations, "TransformEnable"_s, TransformEnable, false);
    SaveFlag(operations, "AmplitudeTransformEnable"_s, AmplitudeTransformEnable, false);
    Transform.SaveSettings({true, operations.AddSubItem("Transform"_s)});
    AmplitudeTransform.SaveSettings({true, operations.AddSubItem("AmplitudeTransform"_s)});
}

void RSignalGenerator::SaveHarmonics(RXmlItem& item) {
    RXmlItem& harmonics = item.AddSubItem("Harmonics"_s);
    // The byte length follows the clamped count, so the blocks never read past the arrays even if
    // the count is out of range.
    const int32_t bytes = std::clamp(HarmonicsCount, 0, kMaxHarmonics) * static_cast<int32_t>(sizeof(float));
    harmonics.SetAttribute("Count"_s, HarmonicsCount);
    harmonics.AddSubItem("Magnitudes"_s).SetBinaryData(Magnitudes.data(), bytes, true);
    harmonics.AddSubItem("Phases"_s).SetBinaryData(Phases.data(), bytes, true);
    harmonics.SetAttribute("Harmonicity"_s, Harmonicity);
    harmonics.SetAttribute("Slope"_s, Slope);
    harmonics.SetAttribute("Fullness"_s, Fullness);
    harmonics.SetAttribute("FundamentalMinimum"_s, FundamentalMinimum);
    harmonics.SetAttribute("Seed"_s, RString::Number(Seed));
    harmonics.SetAttribute("SampleRatio"_s, SampleRatio);
    harmonics.SetAttribute("SamplePosition"_s, SamplePosition);
    harmonics.SetAttribute("SampleFilePath"_s, SampleFilePath);
    const double amounts[] = {PostSharpen, PostNoise, PostClean, PostCompress, PostHarmonize};
    for (size_t i = 0; i < std::size(amounts); ++i)
        SaveOptionalReal(harmonics, RString(kPostProcessKeys[i]), amounts[i]);
}

// Reading and computing are done on the copy, and this generator takes the result over in one step
// at the end. If reading throws, its own settings have not been assigned yet.
void RSignalGenerator::LoadFromXml(RXmlItem& item) {
    // Settings missing from the item keep their values, so the copy starts from this generator's.
    const std::unique_ptr<RSignalGenerator> loaded(new RSignalGenerator(Blank{}));
    loaded->CopyFrom(*this, SampleAudio::Keep);
    loaded->ReadSettings(item);
    loaded->Compute();
    CopyFrom(*loaded, SampleAudio::Keep);
    // Set on this generator's own manager, after the settings are in place; an absent index leaves
    // the current one.
    if (const RString* index = item.FindAttribute("CurrentPresetIndex"_s))
        PresetManager->SetCurrentIndex(static_cast<int32_t>(index->ToInteger()));
}

void RSignalGenerator::ReadSettings(RXmlItem& item) {
    // An absent, empty or unknown name is "Normal".
    Mode = REnum<RSignalGeneratorMode>::FromName(item.GetAttribute("Mode"_s));
    // The group of the other mode is not read and keeps the values that the copy started with.
    if (Mode == RSignalGeneratorMode::Harmonics)
        LoadHarmonics(item);
    else
        LoadNormal(item);
}

void RSignalGenerator::LoadNormal(RXmlItem& item) {
    if (const RString* smoothness = item.FindAttribute("Smoothness"_s))
        Smoothness = std::clamp(smoothness->ToDouble(), 0.0, 1.0);
    LoadReal(item, "value"_s, ShapePosition);
    // Always written by `SaveNormal`, yet read as 0 when absent, unlike the shape position and the
    // smoothness, which are kept.
    EnvelopeDepth = LoadOptionalReal(item, "EnvelopeDepth"_s);
    if (RXmlItem* envelope = item.FindSubItem("Envelope"_s)) Envelope.SaveSettings({false, *envelope});

    if (RXmlItem* step = item.FindSubItem("Step"_s)) {
        LoadCount(*step, "StepItemCount"_s, StepItemCount, 1, kMaxSteps);
        LoadReal(*step, "StepDepth"_s, StepDepth);
        StepBaseLowest = LoadFlag(*step, "StepBaseLowest"_s, true);
        // Not redundant: `LoadCount` clamps only a count that it finds. Without the attribute the
        // present count stays, and it must be bounded before it sizes the spans.
        const int32_t steps = std::clamp(StepItemCount, 1, kMaxSteps);
        const RXmlExchange stepLoad{false, *step};
        stepLoad.ExchangeFloatArray(std::span(StepValues).first(steps), "Item"_s);
        stepLoad.ExchangeBoolArray(std::span(StepTypes).first(steps), "Types"_s);
    }

    if (const RXmlItem* custom = item.FindSubItem("CustomSample"_s)) {
        LoadReal(*custom, "Depth"_s, CustomSampleDepth);
        LoadFloats(*custom, CustomSample, kN);
        HasCustomSample = true;
    } else {
        // Here absence means that there is no custom cycle, so the flag and the depth are reset.
        // The samples stay in the array, unused by the flag.
        HasCustomSample = false;
        CustomSampleDepth = 0;
    }

    // An empty item stands in for missing operations, so the same reads then give 0 for every
    // amount and false for both switches. It must outlive the reference bound to it.
    RXmlItem none;
    RXmlItem* found = item.FindSubItem("Operations"_s);
    const RXmlItem& operations = found ? *found : none;
    Phase = LoadOptionalReal(operations, "Phase"_s);
    Skew = LoadOptionalReal(operations, "Skew"_s);
    FullSkew = LoadOptionalReal(operations, "FullSkew"_s);
    Halve = LoadOptionalReal(operations, "Halve"_s);
    for (int32_t j = 0; j < kAddedHarmonics; ++j) {
        HarmonicLevels[j] = LoadOptionalReal(operations, Numbered("Harmonic", j + 2));
        HarmonicPhases[j] = LoadOptionalReal(operations, Numbered("HarmonicPhase", j + 2));
    }
    TransformEnable = LoadFlag(operations, "TransformEnable"_s, false);
    AmplitudeTransformEnable = LoadFlag(operations, "AmplitudeTransformEnable"_s, false);
    // The transforms, in contrast, keep their settings when there is nothing to read them from.
    if (!found) return;
    if (RXmlItem* transform = found->FindSubItem("Transform"_s)) Transform.SaveSettings({false, *transform});
    if (RXmlItem* amplitude = found->FindSubItem("AmplitudeTransform"_s))
        AmplitudeTransform.SaveSettings({false, *amplitude});
}

void RSignalGenerator::LoadHarmonics(RXmlItem& item) {
    RXmlItem none;
    RXmlItem* found = item.FindSubItem("Harmonics"_s);
    // With the empty item, the count and the plain reals keep their values, while the
    // post-processing amounts become 0.
    RXmlItem& harmonics = found ? *found : none;
    LoadCount(harmonics, "Count"_s, HarmonicsCount, 0, kMaxHarmonics);
    // Bounds a kept count as well, as for the steps; both the binary and the per-entry form rely
    // on it.
    const int32_t count = std::clamp(HarmonicsCount, 0, kMaxHarmonics);
    if (const RXmlItem* magnitudes = harmonics.FindSubItem("Magnitudes"_s)) {
        LoadFloats(*magnitudes, Magnitudes, count);
        const RXmlItem* phases = harmonics.FindSubItem("Phases"_s);
        LoadFloats(phases ? *phases : none, Phases, count);
    } else {
        // The older form: one entry per harmonic.
        const RXmlExchange load{false, harmonics};
        load.ExchangeFloatArray(std::span(Magnitudes).first(count), "X"_s);
        load.ExchangeFloatArray(std::span(Phases).first(count), "Y"_s);
    }
    LoadReal(harmonics, "Harmonicity"_s, Harmonicity);
    LoadReal(harmonics, "Slope"_s, Slope);
    LoadReal(harmonics, "Fullness"_s, Fullness);
    LoadReal(harmonics, "FundamentalMinimum"_s, FundamentalMinimum);
    // Written unsigned; the 64 bits come back whatever the sign of the reading.
    if (const RString* seed = harmonics.FindAttribute("Seed"_s)) Seed = static_cast<uint64_t>(seed->ToInteger());
    LoadReal(harmonics, "SampleRatio"_s, SampleRatio);
    LoadReal(harmonics, "SamplePosition"_s, SamplePosition);
    if (const RString* path = harmonics.FindAttribute("SampleFilePath"_s)) SampleFilePath = *path;
    // Same order as the keys. An amount that was left out as zero is reset to 0 here.
    double* const amounts[] = {&PostSharpen, &PostNoise, &PostClean, &PostCompress, &PostHarmonize};
    for (size_t i = 0; i < std::size(amounts); ++i)
        *amounts[i] = LoadOptionalReal(harmonics, RString(kPostProcessKeys[i]));
}
