/*
 * Maps the settings of one `RSignalGenerator` onto runs of host values from 0 to 1, with an
 * adapter template for each group of settings. Host writes go through `StoreAndReport`, which is
 * handed a lambda that picks the field by `sub`; reads convert the stored value back. In the other
 * direction, `ConnectEditor` subscribes to the editor's events and sends the touched values to the
 * host. The store, the read and the preview text of a value have to agree on its scaling, or the
 * host shows something other than what the generator holds. A `sub` outside an adapter's run
 * writes no field and reads as 0 or an empty text.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/event.h"
#include "core/library.h"
#include "dsp/generator/signal_generator.h"
#include "plugin/effect/parameter_description.h"
#include "plugin/parameters/special_parameter.h"
#include "values/value_units.h"

// The host's parameters of a signal generator. Each kind is a template over the generator's editor control, which
// offers these events and one refresh:
//
//     REvent<> OnGeneratorChanged, OnTransformationChanged, OnPhaseChanged, OnHarmonicsGeneratorChanged;
//     REvent<ROnItemParams<int32_t>> OnStepValueChanged, OnStepShapeChanged;      // the step
//     REvent<ROnItemParams<int32_t>> OnShapeHarmonicLevelChanged, OnShapeHarmonicPhaseChanged;   // 0 to 6
//     REvent<ROnItemParams<int32_t>> OnHarmonicLevelChanged, OnHarmonicPhaseChanged;   // 0 to 255
//     void RefreshView(RSignalGeneratorView view);   // refresh, then repaint that view
//
// None of them calls `RSignalGenerator::Compute` on a store: the effect recomputes when it is told, through
// `ParameterChanged(RPlugin::kObjectChanged)`, that the generator changed.

/// The views of a signal generator's editor that a parameter has repainted.
enum class RSignalGeneratorView : int32_t { Waveform, StepSequencer, Harmonics };

namespace signal_generator_parameters {

/// x rounded half up.
inline double RoundHalfUp(double x) {
    // 2.5 gives 3 and -2.5 gives -2, where `std::round` would give -3. Testing the fraction also
    // keeps the largest double below 0.5 at 0, whereas adding 0.5 before the floor would lift it
    // to 1.
    const double whole = std::floor(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

// Maps -1, 0 and 1 to 0, 0.5 and 1. The input is not limited, so 3 gives 2.
inline double FromSigned(double value) {
    return (value + 1) * 0.5;
}
// The inverse of `FromSigned`: 0.25 becomes -0.5.
inline double ToSigned(double normalised) {
    return normalised * 2 - 1;
}
inline RString Percent(double value) {
    return RValuePercents::ToText(value);
}
// "50" becomes 0.5. The result is not limited, so "250" gives 2.5.
inline double ParsePercent(const RString& text) {
    return text.ToDouble() * 0.01;
}
// "-50" becomes -0.5 and then 0.25, the host's value for it.
inline double ParseSignedPercent(const RString& text) {
    return FromSigned(ParsePercent(text));
}
/// A sub-parameter's name followed by its number, counted from 1.
inline RString Numbered(const char* name, int32_t index) {
    // `name` has to bring its own trailing space: "Value " with index 0 gives "Value 1".
    return RString(name) + RString::Number(index + 1);
}

/// The step shape that a normalised value stands for, 0 to 36.
inline int32_t StepShapeFrom01(double normalised) {
    // 0.5 gives 18.5 and so shape 19. 1 gives 37, which the clamp brings back to 36. A shape read
    // as 36/37 returns as 36, because the rounding absorbs the error of the division.
    const double shape = RoundHalfUp(normalised * RSignalGenerator::kStepShapeCount);
    return static_cast<int32_t>(std::clamp(shape, 0.0, double(RSignalGenerator::kStepShapeCount - 1)));
}

}  // namespace signal_generator_parameters

/// The generator's main trackers: "Shape", "Custom morph", "Step sequencer" and "Smoothness".
template <typename Editor>
class ParameterSignalGeneratorT : public ParameterSpecialBase<RSignalGenerator, Editor> {
    using Base = ParameterSpecialBase<RSignalGenerator, Editor>;
    using Base::Target;

public:
    // Each enumerator is an offset in the host's run and an index into `kNames`, so the two orders
    // must match, and a reorder changes which host parameter a tracker is. The text methods treat
    // whatever follows `kShape` as a percentage, and `kCount` must stay last.
    enum Sub : int32_t { kShape, kCustomMorph, kStepSequencer, kSmoothness, kCount };

    ParameterSignalGeneratorT(RString name, RPlugin& effect, RSignalGenerator& generator, RControl* const* editorSlot)
        : Base(std::move(name), effect, generator, editorSlot) {
        // `SendAllAutomation` loops up to this count, so it has to cover every enumerator.
        this->Count = kCount;
    }

    // The quiet flag is not passed on, so `StoreAndReport` cannot tell a quiet change from
    // another.
    void SetValue(int32_t sub, double value, bool /*quiet*/) override {
        this->StoreAndReport(value, [&](double n) {
            switch (sub) {
                // The one tracker that is not stored as it comes: n is spread over 0 to
                // `kShapeRange`, so 0.5 lands halfway along the base shapes.
                case kShape: Target.ShapePosition = n * kShapeRange; break;
                case kCustomMorph: Target.EnvelopeDepth = n; break;
                case kStepSequencer: Target.StepDepth = n; break;
                case kSmoothness: Target.Smoothness = n; break;
                default: break;
            }
        });
    }

    double GetValue(int32_t sub) const override {
        switch (sub) {
            case kShape: return Target.ShapePosition / kShapeRange;
            case kCustomMorph: return Target.EnvelopeDepth;
            case kStepSequencer: return Target.StepDepth;
            case kSmoothness: return Target.Smoothness;
            default: return 0;
        }
    }

    RString GetName(int32_t sub) const override {
        static constexpr const char* kNames[kCount] = {"Shape", "Custom morph", "Step sequencer", "Smoothness"};
        return sub >= 0 && sub < kCount ? RString(kNames[sub]) : RString();
    }

    // Goes through the normalised value, so the current text and the preview text share one
    // formatter.
    RString GetValueName(int32_t sub) const override { return GetValueNameFrom01(sub, GetValue(sub)); }

    RString GetValueNameFrom01(int32_t sub, double value) const override {
        if (sub == kShape) return RSignalGenerator::FormatShapeMix(value * kShapeRange);
        if (sub > kShape && sub < kCount) return signal_generator_parameters::Percent(value);
        return {};
    }

    double ParseValueName(int32_t sub, const RString& text) const override {
        // The number is taken as a position on the scale of the base shapes, not as a percentage:
        // a text equal to `kShapeRange` gives 1.
        if (sub == kShape) return text.ToDouble() / kShapeRange;
        if (sub > kShape && sub < kCount) return signal_generator_parameters::ParsePercent(text);
        return 0;
    }

    /// Moves the shape by up to `amount` and draws a new custom morph; from 1 on, the step depth is drawn too, and
    /// below that moved by up to a quarter of `amount`, kept within 0..1 as the host expects of every value.
    void Randomize(double amount) override {
        this->ChangeAndReport([&] {
            // Doubled because a centred draw reaches only 0.5 either way. With `amount` 0.2 the
            // spread is 0.4, and a draw of 0.9 moves the shape by 0.4 * 0.4 = 0.16.
            const double spread = amount * 2;
            const double shape = (DrawRandomFraction() - 0.5) * spread + Target.ShapePosition / kShapeRange;
            // The limit is applied to the normalised position, before it is scaled back to the
            // range of the base shapes.
            Target.ShapePosition = kShapeRange * std::clamp(shape, 0.0, 1.0);
            // The result is not used, but the call takes a number from the random sequence;
            // without it the morph and the step depth would get other draws.
            DrawRandomFraction();
            Target.EnvelopeDepth = DrawRandomFraction();
            // Drawn ahead of the branch, so both cases use up the same number of draws.
            const double draw = DrawRandomFraction();
            if (spread >= 2) {
                // The high power keeps most results close to 0: a draw of 0.9 gives about 0.12,
                // and one of 0.5 about 0.000001.
                Target.StepDepth = std::pow(draw, 20);
            } else {
                // With `amount` 0.4 the spread is 0.8, so a draw near 1 adds about 0.5 * 0.8 *
                // 0.25 = 0.1, a quarter of `amount`.
                Target.StepDepth = std::clamp(Target.StepDepth + (draw - 0.5) * spread * 0.25, 0.0, 1.0);
            }
            // The fields were written directly, so the generator is recomputed within the same
            // change instead of being left to the effect, as after a store.
            Target.Compute();
        });
    }

    void ConnectEditor() override {
        Editor* editor = this->GetEditor();
        if (!editor) return;
        // The host writes the generator under the effect's lock: the editor reads and writes it under the same one.
        editor->SetSettingsLock(&this->Effect.GetLock());
        // The event does not say which tracker changed, so all four are sent.
        editor->OnGeneratorChanged.Connect(this, [this] { this->SendAllAutomation(); });
    }

    void UpdateEditor() override {
        if (Editor* editor = this->GetEditor()) editor->RefreshView(RSignalGeneratorView::Waveform);
    }

private:
    // Positions count from 0, so the last base shape lies one below their number.
    static constexpr double kShapeRange = RSignalGenerator::kBaseShapeCount - 1;
};

/// What the step values and the step shapes share: one sub-parameter per step, left as they are by `Randomize`, and
/// the step sequencer's window as their view.
template <typename Editor>
class ParameterSignalGeneratorStepsBase : public ParameterSpecialBase<RSignalGenerator, Editor> {
    using Base = ParameterSpecialBase<RSignalGenerator, Editor>;

public:
    ParameterSignalGeneratorStepsBase(RString name, RPlugin& effect, RSignalGenerator& generator,
                                      RControl* const* editorSlot)
        : Base(std::move(name), effect, generator, editorSlot) {
        // The run covers the maximum number of steps, so the host indices do not depend on the
        // generator's settings.
        this->Count = RSignalGenerator::kMaxSteps;
    }

    // Both step adapters use this part name. Their host identifiers differ through the
    // sub-parameter names, "Value 1" against "Shape 1", so those names must not coincide.
    RString GetID(int32_t /*sub*/) const override { return this->PartID("Step sequencer"); }

    /// Waits for a block in progress and changes nothing.
    void Randomize(double /*amount*/) override { RSynchronizer::Locker locker(this->Effect.GetLock()); }

    void UpdateEditor() override {
        if (Editor* editor = this->GetEditor()) editor->RefreshView(RSignalGeneratorView::StepSequencer);
    }

protected:
    // The derived adapters index the step arrays directly with `sub`, so each of their reads and
    // writes of these arrays depends on this test.
    static bool IsStep(int32_t sub) { return sub >= 0 && sub < RSignalGenerator::kMaxSteps; }
};

/// The 32 step values, "Value 1" to "Value 32", each -1 to 1.
template <typename Editor>
class ParameterSignalGeneratorStepSequencerT : public ParameterSignalGeneratorStepsBase<Editor> {
    using Base = ParameterSignalGeneratorStepsBase<Editor>;
    using Base::IsStep;
    using Base::Target;

public:
    using Base::Base;

    void SetValue(int32_t sub, double value, bool /*quiet*/) override {
        this->StoreAndReport(value, [&](double n) {
            // A host value of 0.75 is stored as 0.5. The cast to float drops digits, so the value
            // read back can differ slightly from the one the host sent.
            if (IsStep(sub)) Target.StepValues[sub] = static_cast<float>(signal_generator_parameters::ToSigned(n));
        });
    }

    double GetValue(int32_t sub) const override {
        return IsStep(sub) ? signal_generator_parameters::FromSigned(Target.StepValues[sub]) : 0.0;
    }

    RString GetName(int32_t sub) const override {
        return IsStep(sub) ? signal_generator_parameters::Numbered("Value ", sub) : RString();
    }

    RString GetValueName(int32_t sub) const override {
        // The stored value is already signed and needs no conversion, unlike the host value that
        // the preview text below starts from.
        return IsStep(sub) ? signal_generator_parameters::Percent(Target.StepValues[sub]) : RString();
    }

    RString GetValueNameFrom01(int32_t sub, double value) const override {
        return IsStep(sub) ? signal_generator_parameters::Percent(signal_generator_parameters::ToSigned(value))
                           : RString();
    }

    double ParseValueName(int32_t sub, const RString& text) const override {
        // "50" means a step value of 0.5, which is 0.75 to the host.
        return IsStep(sub) ? signal_generator_parameters::ParseSignedPercent(text) : 0.0;
    }

    void ConnectEditor() override {
        if (Editor* editor = this->GetEditor()) {
            // The event's item is the step, counted from 0, and so equals the `sub`;
            // `SendAutomation` reads the value back through the plug-in.
            editor->OnStepValueChanged.Connect(
                this, [this](const ROnItemParams<int32_t>& params) { this->SendAutomation(params.Item); });
        }
    }
};

/// The 32 step shapes, "Shape 1" to "Shape 32", each one of the 37 step shapes.
template <typename Editor>
class ParameterSignalGeneratorStepSequencerTypesT : public ParameterSignalGeneratorStepsBase<Editor> {
    using Base = ParameterSignalGeneratorStepsBase<Editor>;
    using Base::IsStep;
    using Base::Target;

public:
    using Base::Base;

    void SetValue(int32_t sub, double value, bool /*quiet*/) override {
        this->StoreAndReport(value, [&](double n) {
            // Shapes run from 0 to 36, so the narrowing to `int8_t` loses nothing.
            if (IsStep(sub))
                Target.StepTypes[sub] = static_cast<int8_t>(signal_generator_parameters::StepShapeFrom01(n));
        });
    }

    /// Normalised over 37, one more than the last shape, so that shape 36 reads as 36/37.
    double GetValue(int32_t sub) const override {
        return IsStep(sub) ? double(Target.StepTypes[sub]) / RSignalGenerator::kStepShapeCount : 0.0;
    }

    RString GetName(int32_t sub) const override {
        return IsStep(sub) ? signal_generator_parameters::Numbered("Shape ", sub) : RString();
    }

    RString GetValueName(int32_t sub) const override {
        if (!IsStep(sub)) return {};
        // The clamp keeps the name lookup within the known shapes even when the stored number is
        // not.
        return RSignalGenerator::GetStepShapeName(std::clamp<int32_t>(Target.StepTypes[sub], 0, kLastShape));
    }

    RString GetValueNameFrom01(int32_t sub, double value) const override {
        if (!IsStep(sub)) return {};
        // Uses the same rounding as the store, so the host previews the shape that it would get:
        // 0.5 shows the name of shape 19.
        return RSignalGenerator::GetStepShapeName(signal_generator_parameters::StepShapeFrom01(value));
    }

    /// The text is a shape number, not a shape name.
    double ParseValueName(int32_t sub, const RString& text) const override {
        if (!IsStep(sub)) return 0;
        // "18" gives 18/37, about 0.486, which the store turns back into 18. "37" and above give 1
        // and so shape 36, and negative numbers give shape 0.
        return std::clamp(double(text.ToInteger()) / RSignalGenerator::kStepShapeCount, 0.0, 1.0);
    }

    void ConnectEditor() override {
        if (Editor* editor = this->GetEditor()) {
            editor->OnStepShapeChanged.Connect(this, [this](const ROnItemParams<int32_t>& params) {
                // The extra nudged value lies 1e-10 away, too little to change the shape: 18/37
                // still rounds to 18. The range test keeps a step outside the run from being sent
                // under the index of some other parameter.
                if (IsStep(params.Item)) this->SendAutomationValueWithChange(params.Item, GetValue(params.Item));
            });
        }
    }

private:
    static constexpr int32_t kLastShape = RSignalGenerator::kStepShapeCount - 1;
};

/// "Phase", "Skew", "Full skew" and "Halve", each -1 to 1.
template <typename Editor>
class ParameterSignalGeneratorTransformationsT : public ParameterSpecialBase<RSignalGenerator, Editor> {
    using Base = ParameterSpecialBase<RSignalGenerator, Editor>;
    using Base::Target;

public:
    // The order is that of `kNames` and of the host's run; `Member` ties each entry to its field.
    enum Sub : int32_t { kPhase, kSkew, kFullSkew, kHalve, kCount };

    ParameterSignalGeneratorTransformationsT(RString name, RPlugin& effect, RSignalGenerator& generator,
                                             RControl* const* editorSlot)
        : Base(std::move(name), effect, generator, editorSlot) {
        this->Count = kCount;
    }

    RString GetID(int32_t /*sub*/) const override { return this->PartID("Transformations"); }

    void SetValue(int32_t sub, double value, bool /*quiet*/) override {
        this->StoreAndReport(value, [&](double n) {
            // `Member` gives null outside the run, and then nothing is written. The host's middle,
            // 0.5, stores 0.
            if (double* member = Member(sub)) *member = signal_generator_parameters::ToSigned(n);
        });
    }

    double GetValue(int32_t sub) const override {
        // `Member` is not const because `SetValue` writes through its result; here the pointer is
        // only read, so the cast changes nothing.
        const double* member = const_cast<ParameterSignalGeneratorTransformationsT*>(this)->Member(sub);
        return member ? signal_generator_parameters::FromSigned(*member) : 0.0;
    }

    RString GetName(int32_t sub) const override {
        static constexpr const char* kNames[kCount] = {"Phase", "Skew", "Full skew", "Halve"};
        return sub >= 0 && sub < kCount ? RString(kNames[sub]) : RString();
    }

    RString GetValueName(int32_t sub) const override {
        const double* member = const_cast<ParameterSignalGeneratorTransformationsT*>(this)->Member(sub);
        return member ? signal_generator_parameters::Percent(*member) : RString();
    }

    RString GetValueNameFrom01(int32_t sub, double value) const override {
        // The range is tested by hand, since the text depends on `value` alone and no field is
        // looked up.
        if (sub < 0 || sub >= kCount) return {};
        return signal_generator_parameters::Percent(signal_generator_parameters::ToSigned(value));
    }

    double ParseValueName(int32_t sub, const RString& text) const override {
        return sub >= 0 && sub < kCount ? signal_generator_parameters::ParseSignedPercent(text) : 0.0;
    }

    /// Keeps the values and recomputes.
    void Randomize(double /*amount*/) override {
        this->ChangeAndReport([&] { Target.Compute(); });
    }

    void ConnectEditor() override {
        if (Editor* editor = this->GetEditor()) {
            // This event does not name the field, so the whole run is sent; a phase change has its
            // own event below and sends a single value.
            editor->OnTransformationChanged.Connect(this, [this] { this->SendAllAutomation(); });
            editor->OnPhaseChanged.Connect(this, [this] { this->SendAutomation(kPhase); });
        }
    }

    void UpdateEditor() override {
        if (Editor* editor = this->GetEditor()) editor->RefreshView(RSignalGeneratorView::Waveform);
    }

private:
    // Reads and writes both find their field here. A further transformation needs a case here, an
    // entry in `kNames` and an enumerator before `kCount`.
    double* Member(int32_t sub) {
        switch (sub) {
            case kPhase: return &Target.Phase;
            case kSkew: return &Target.Skew;
            case kFullSkew: return &Target.FullSkew;
            case kHalve: return &Target.Halve;
            default: return nullptr;
        }
    }
};

/// The levels (-1 to 1) and phases (0 to 1) of the harmonics 2 to 8 that "Normal" mode adds, alternating. Their
/// texts parse in stored units: "0.5", not "50".
template <typename Editor>
class ParameterSignalGeneratorShapeHarmonicsT : public ParameterSpecialBase<RSignalGenerator, Editor> {
    using Base = ParameterSpecialBase<RSignalGenerator, Editor>;
    using Base::Target;

public:
    // Even positions are levels and odd ones phases. The seven added harmonics thus take up 14
    // host values.
    static constexpr int32_t kCount = RSignalGenerator::kAddedHarmonics * 2;

    ParameterSignalGeneratorShapeHarmonicsT(RString name, RPlugin& effect, RSignalGenerator& generator,
                                            RControl* const* editorSlot)
        : Base(std::move(name), effect, generator, editorSlot) {
        this->Count = kCount;
    }

    RString GetID(int32_t /*sub*/) const override { return this->PartID("Shape harmonics"); }

    void SetValue(int32_t sub, double value, bool /*quiet*/) override {
        this->StoreAndReport(value, [&](double n) {
            if (!IsSub(sub)) return;
            // Position 5 gives k = 2 and is odd, so it is the phase of the third added harmonic,
            // which is harmonic 4.
            const int32_t k = sub / 2;
            if (IsLevel(sub)) {
                Target.HarmonicLevels[k] = float(signal_generator_parameters::ToSigned(n));
            } else {
                Target.HarmonicPhases[k] = float(n);
            }
        });
    }

    double GetValue(int32_t sub) const override {
        if (!IsSub(sub)) return 0;
        const int32_t k = sub / 2;
        return IsLevel(sub) ? signal_generator_parameters::FromSigned(Target.HarmonicLevels[k])
                            : Target.HarmonicPhases[k];
    }

    RString GetName(int32_t sub) const override {
        if (!IsSub(sub)) return {};
        // The number counts the added harmonics, not the harmonics of the sound: "Level 1" belongs
        // to harmonic 2.
        return signal_generator_parameters::Numbered(IsLevel(sub) ? "Level " : "Phase ", sub / 2);
    }

    RString GetValueName(int32_t sub) const override {
        if (!IsSub(sub)) return {};
        const int32_t k = sub / 2;
        // Both are shown as stored: a level keeps its sign, and a phase has none.
        return signal_generator_parameters::Percent(IsLevel(sub) ? Target.HarmonicLevels[k] : Target.HarmonicPhases[k]);
    }

    RString GetValueNameFrom01(int32_t sub, double value) const override {
        if (!IsSub(sub)) return {};
        return signal_generator_parameters::Percent(IsLevel(sub) ? signal_generator_parameters::ToSigned(value)
                                                                 : value);
    }

    double ParseValueName(int32_t sub, const RString& text) const override {
        if (!IsSub(sub)) return 0;
        const double number = text.ToDouble();
        // A level of "0.5" gives (0.5 + 1) * 0.5 = 0.75, while a phase of "0.5" stays 0.5.
        return IsLevel(sub) ? signal_generator_parameters::FromSigned(number) : number;
    }

    /// The harmonics are left as they are.
    void Randomize(double /*amount*/) override { RSynchronizer::Locker locker(this->Effect.GetLock()); }

    void ConnectEditor() override {
        if (Editor* editor = this->GetEditor()) {
            // Undoes the division by 2 in the accessors: item 2 is sent as position 4 for its
            // level and, below, as position 5 for its phase.
            editor->OnShapeHarmonicLevelChanged.Connect(
                this, [this](const ROnItemParams<int32_t>& params) { this->SendAutomation(params.Item * 2); });
            editor->OnShapeHarmonicPhaseChanged.Connect(
                this, [this](const ROnItemParams<int32_t>& params) { this->SendAutomation(params.Item * 2 + 1); });
        }
    }

    void UpdateEditor() override {
        if (Editor* editor = this->GetEditor()) editor->RefreshView(RSignalGeneratorView::Waveform);
    }

private:
    static bool IsSub(int32_t sub) { return sub >= 0 && sub < kCount; }
    // Has a meaning only after `IsSub`, since an even position outside the run passes as well.
    static bool IsLevel(int32_t sub) { return sub % 2 == 0; }
};

/// "Harmonics" mode: the harmonics generator, the post-processor and 64 harmonic levels and phases.
template <typename Editor>
class ParameterSignalGeneratorHarmonicsT : public ParameterSpecialBase<RSignalGenerator, Editor> {
    using Base = ParameterSpecialBase<RSignalGenerator, Editor>;
    using Base::Target;

public:
    // The settings come first in the run and the harmonics follow, so changing this number moves
    // the host index of every harmonic.
    static constexpr int32_t kSettingCount = 10;
    static constexpr int32_t kHarmonicCount = 64;
    // 10 + 64 * 2 = 138 host values.
    static constexpr int32_t kCount = kSettingCount + kHarmonicCount * 2;

    ParameterSignalGeneratorHarmonicsT(RString name, RPlugin& effect, RSignalGenerator& generator,
                                       RControl* const* editorSlot)
        : Base(std::move(name), effect, generator, editorSlot) {
        this->Count = kCount;
    }

    void SetValue(int32_t sub, double value, bool /*quiet*/) override {
        this->StoreAndReport(value, [&](double n) {
            if (sub >= 0 && sub < kSettingCount) {
                // The table row supplies both the field and its range: for a signed setting 0.25
                // is stored as -0.5, for another as 0.25.
                const Setting& setting = kSettings[sub];
                Target.*setting.Member = setting.Signed ? signal_generator_parameters::ToSigned(n) : n;
            } else if (float* harmonic = Harmonic(sub)) {
                *harmonic = float(n);
            }
        });
    }

    double GetValue(int32_t sub) const override {
        if (sub >= 0 && sub < kSettingCount) {
            const Setting& setting = kSettings[sub];
            const double v = Target.*setting.Member;
            return setting.Signed ? signal_generator_parameters::FromSigned(v) : v;
        }
        // The settings were handled above, so null here means a position outside the run.
        const float* harmonic = const_cast<ParameterSignalGeneratorHarmonicsT*>(this)->Harmonic(sub);
        return harmonic ? *harmonic : 0.0;
    }

    RString GetName(int32_t sub) const override {
        if (sub >= 0 && sub < kSettingCount) return RString(kSettings[sub].Name);
        // With the settings already answered, the first test catches negative positions and the
        // second those past the run.
        if (sub < kSettingCount || sub >= kCount) return {};
        const int32_t k = (sub - kSettingCount) / 2;
        return signal_generator_parameters::Numbered(IsLevel(sub) ? "Harmonics - Level " : "Harmonics - Phase ", k);
    }

    RString GetValueName(int32_t sub) const override {
        // Fields are held in the range that is displayed, so signed settings need no conversion
        // here.
        if (sub >= 0 && sub < kSettingCount) return signal_generator_parameters::Percent(Target.*kSettings[sub].Member);
        const float* harmonic = const_cast<ParameterSignalGeneratorHarmonicsT*>(this)->Harmonic(sub);
        return harmonic ? signal_generator_parameters::Percent(*harmonic) : RString();
    }

    RString GetValueNameFrom01(int32_t sub, double value) const override {
        if (sub < 0 || sub >= kCount) return {};
        // `IsSigned` is false for harmonics, so their levels and phases are shown without
        // conversion.
        return signal_generator_parameters::Percent(IsSigned(sub) ? signal_generator_parameters::ToSigned(value)
                                                                  : value);
    }

    double ParseValueName(int32_t sub, const RString& text) const override {
        if (sub < 0 || sub >= kCount) return 0;
        // "50" gives 0.75 for a signed setting and 0.5 for anything else.
        return IsSigned(sub) ? signal_generator_parameters::ParseSignedPercent(text)
                             : signal_generator_parameters::ParsePercent(text);
    }

    /// New harmonics generator settings, moved by `amount` (from 1 on, drawn anew), the harmonics made from them and
    /// the generator recomputed.
    void Randomize(double amount) override {
        this->ChangeAndReport([&] {
            Target.RandomizeHarmonicsGenerator(amount);
            Target.AnalyzeSamplePitch();
            Target.Compute();
        });
    }

    void ConnectEditor() override {
        Editor* editor = this->GetEditor();
        if (!editor) return;
        editor->OnHarmonicsGeneratorChanged.Connect(this, [this] {
            // Only the settings are sent; the 128 harmonic values are reported through the two
            // events below.
            for (int32_t sub = 0; sub < kSettingCount; ++sub) this->SendAutomation(sub);
        });
        // The editor's graphs show up to 256 harmonics; only the first 64 are the host's, and a higher one must not
        // be reported as some other parameter of the effect.
        editor->OnHarmonicLevelChanged.Connect(this, [this](const ROnItemParams<int32_t>& params) {
            // Item 63, the last accepted, becomes 10 + 126 = 136, and its phase 137, the end of
            // the run.
            if (params.Item >= 0 && params.Item < kHarmonicCount) this->SendAutomation(kSettingCount + params.Item * 2);
        });
        editor->OnHarmonicPhaseChanged.Connect(this, [this](const ROnItemParams<int32_t>& params) {
            if (params.Item >= 0 && params.Item < kHarmonicCount)
                this->SendAutomation(kSettingCount + params.Item * 2 + 1);
        });
    }

    void UpdateEditor() override {
        if (Editor* editor = this->GetEditor()) editor->RefreshView(RSignalGeneratorView::Harmonics);
    }

private:
    // Describes one setting: its host name, its field, and whether that field runs from -1 to 1
    // instead of from 0 to 1.
    struct Setting {
        const char* Name;
        double RSignalGenerator::*Member;
        bool Signed;
    };
    // A row's position is its `sub`, so reordering rows changes which host parameter a setting is.
    // An added row needs `kSettingCount` raised with it, which shifts the harmonics behind it.
    static constexpr Setting kSettings[kSettingCount] = {
        {"Generator - Harmonicity", &RSignalGenerator::Harmonicity, true},
        {"Generator - Slope", &RSignalGenerator::Slope, true},
        {"Generator - Fullness", &RSignalGenerator::Fullness, false},
        {"Generator - Fundamental minimum", &RSignalGenerator::FundamentalMinimum, false},
        {"Generator - Sample ratio", &RSignalGenerator::SampleRatio, false},
        {"Post-processor - Sharpen", &RSignalGenerator::PostSharpen, true},
        {"Post-processor - Noise", &RSignalGenerator::PostNoise, false},
        {"Post-processor - Clean", &RSignalGenerator::PostClean, false},
        {"Post-processor - Compress", &RSignalGenerator::PostCompress, false},
        {"Post-processor - Harmonize", &RSignalGenerator::PostHarmonize, false},
    };

    // Meant for harmonic positions only. Taking off the settings first keeps the answer right even
    // if their number became odd.
    static bool IsLevel(int32_t sub) { return (sub - kSettingCount) % 2 == 0; }
    // The range test has to come first, as a harmonic's position would index past the end of the
    // table.
    static bool IsSigned(int32_t sub) { return sub >= 0 && sub < kSettingCount && kSettings[sub].Signed; }

    float* Harmonic(int32_t sub) {
        if (sub < kSettingCount || sub >= kCount) return nullptr;
        // Position 13 gives k = (13 - 10) / 2 = 1 with an odd offset, so it is the phase of the
        // second harmonic. The range test above keeps k within 0 to 63.
        const int32_t k = (sub - kSettingCount) / 2;
        return IsLevel(sub) ? &Target.Magnitudes[k] : &Target.Phases[k];
    }
};
