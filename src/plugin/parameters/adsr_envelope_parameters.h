#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/event_params.h"
#include "core/formatter.h"
#include "core/library.h"
#include "dsp/envelope/adsr.h"
#include "dsp/envelope/envelope.h"
#include "plugin/effect/parameter_description.h"
#include "plugin/parameters/special_parameter.h"
#include "values/value_units.h"

// The host's parameters of an ADSR and of a free envelope. Each kind is a template over the controls that show the
// object, which the editors' layer supplies:
//
//     ADSR editor:      REvent<ROnNotifyParams> OnChange;  void InvalidateOnChange();
//     envelope editor:  Graph& GetGraph();  void ResetVisibleRange();     (a control that embeds an envelope graph)
//     envelope graph:   REnvelope& GetEnvelope();  REvent<ROnNotifyParams> OnChange;  ResetVisibleRange(GraphEditor&)

namespace adsr_envelope_parameters {

inline RString Percent(double value) {
    return RValuePercents::ToText(value);
}
inline double FromSigned(double value) {
    return (value + 1) * 0.5;
}
inline double ToSigned(double normalised) {
    return normalised * 2 - 1;
}

}  // namespace adsr_envelope_parameters

/// An ADSR's ten settings and one reserved value. The times run on a fourth-power travel up to 10 s and are shown in
/// milliseconds; the other settings parse in stored units (0.5, not 50).
template <typename Editor>
class ParameterADSRT : public ParameterSpecialBase<RADSR, Editor> {
    using Base = ParameterSpecialBase<RADSR, Editor>;
    using Base::Target;

public:
    enum Sub : int32_t {
        kDelay,
        kAttack,
        kHold,
        kDecay,
        kRelease,
        kSustain,
        kSmoothing,
        kAttackShape,
        kDecayShape,
        kReleaseShape,
        kReserved,
        kCount,
    };
    static constexpr double kLongestTime = 10;

    ParameterADSRT(RString name, RPlugin& effect, RADSR& adsr, RControl* const* editorSlot)
        : Base(std::move(name), effect, adsr, editorSlot) {
        this->Count = kCount;
    }

    /// Stored, never reported: the host may keep a value here that means nothing to the ADSR.
    double ReservedValue = 0.5;

    bool CanInterpolate(int32_t /*sub*/) const override { return false; }

    void SetValue(int32_t sub, double value, bool /*quiet*/) override {
        if (sub >= kReserved) {
            RSynchronizer::Locker locker(this->Effect.GetLock());
            if (const auto accepted = this->AcceptValue(value)) ReservedValue = *accepted;
            return;
        }
        this->StoreAndReport(value, [&](double n) {
            if (double* member = Member(sub)) *member = FromNormalised(sub, n);
            Target.UpdateEnvelope();
        });
    }

    double GetValue(int32_t sub) const override {
        if (sub >= kReserved) return ReservedValue;
        const double* member = const_cast<ParameterADSRT*>(this)->Member(sub);
        if (!member) return 0;
        if (IsTime(sub)) return std::pow(*member / kLongestTime, 0.25);
        if (IsShape(sub)) return adsr_envelope_parameters::FromSigned(*member);
        return *member;
    }

    RString GetName(int32_t sub) const override {
        static constexpr const char* kNames[kCount] = {"Delay",       "Attack",        "Hold",      "Decay",
                                                       "Release",     "Sustain",       "Smoothing", "Attack shape",
                                                       "Decay shape", "Release shape", "Reserved"};
        return sub >= 0 ? RString(kNames[std::min<int32_t>(sub, kReserved)]) : RString();
    }

    RString GetValueName(int32_t sub) const override { return GetValueNameFrom01(sub, GetValue(sub)); }

    RString GetValueNameFrom01(int32_t sub, double value) const override {
        if (sub < 0) return {};
        if (sub >= kReserved) return RString::Number(value, 6);
        if (IsTime(sub)) return RValueTimeMS::ToText(FromNormalised(sub, value));
        return adsr_envelope_parameters::Percent(FromNormalised(sub, value));
    }

    /// Times in milliseconds; the rest in stored units.
    double ParseValueName(int32_t sub, const RString& text) const override {
        const double number = text.ToDouble();
        if (sub < 0) return 0;
        if (sub >= kReserved) return number;
        if (IsTime(sub)) return std::pow(std::max(number * 0.001 / kLongestTime, 0.0), 0.25);
        if (IsShape(sub)) return adsr_envelope_parameters::FromSigned(number);
        return number;
    }

    /// Draws new times (the delay stays), sustain, smoothing and shapes; `amount` is not used.
    void Randomize(double /*amount*/) override {
        this->ChangeAndReport([&] {
            const auto squared = [] {
                const double draw = DrawRandomFraction();
                return draw * draw;
            };
            Target.Attack = squared() * 0.1;
            Target.Hold = squared() * 0.01;
            Target.Decay = squared() * 0.1;
            Target.Release = squared() * 10;
            Target.Sustain = DrawRandomFraction();
            Target.Smoothing = squared();
            for (double* shape : {&Target.AttackShape, &Target.DecayShape, &Target.ReleaseShape}) {
                const double size = squared();
                // Bit 16 of the advanced seed is the low bit of its high half.
                *shape = (RLibrary::NextRandom() & 1) != 0 ? -size : size;
            }
            Target.UpdateEnvelope();
        });
    }

    void ConnectEditor() override {
        if (Editor* editor = this->GetEditor()) editor->OnChange.Connect(this, [this] { this->SendAllAutomation(); });
    }

    void UpdateEditor() override {
        if (Editor* editor = this->GetEditor()) editor->InvalidateOnChange();
    }

private:
    static bool IsTime(int32_t sub) { return sub >= kDelay && sub <= kRelease; }
    static bool IsShape(int32_t sub) { return sub >= kAttackShape && sub <= kReleaseShape; }

    static double FromNormalised(int32_t sub, double n) {
        if (IsTime(sub)) return kLongestTime * n * n * n * n;
        if (IsShape(sub)) return adsr_envelope_parameters::ToSigned(n);
        return n;
    }

    double* Member(int32_t sub) {
        switch (sub) {
            case kDelay: return &Target.Delay;
            case kAttack: return &Target.Attack;
            case kHold: return &Target.Hold;
            case kDecay: return &Target.Decay;
            case kRelease: return &Target.Release;
            case kSustain: return &Target.Sustain;
            case kSmoothing: return &Target.Smoothing;
            case kAttackShape: return &Target.AttackShape;
            case kDecayShape: return &Target.DecayShape;
            case kReleaseShape: return &Target.ReleaseShape;
            default: return nullptr;
        }
    }
};

/// The envelope kind's access: the object is the envelope, and the editor slot holds the control that shows it (an
/// envelope editor, whose graph is told of changes). The graph slot holds such a control whose visible range
/// follows the envelope.
template <typename Editor>
class ParameterEnvelopeBase_EnvelopeT : public ParameterSpecialBase<REnvelope, Editor> {
    using Base = ParameterSpecialBase<REnvelope, Editor>;

public:
    ParameterEnvelopeBase_EnvelopeT(RString name, RPlugin& effect, REnvelope& envelope, RControl* const* editorSlot,
                                    RControl* const* graphSlot)
        : Base(std::move(name), effect, envelope, editorSlot), GraphSlot(graphSlot) {}

    void ConnectEditor() override {
        if (Editor* editor = this->GetEditor())
            editor->GetGraph().OnChange.Connect(this, [this] { this->SendAllAutomation(); });
    }

    void UpdateEditor() override {
        if (Editor* view = GraphSlot ? dynamic_cast<Editor*>(*GraphSlot) : nullptr) view->ResetVisibleRange();
    }

protected:
    REnvelope& GetEnvelope() const { return this->Target; }
    /// Posts the change to the open editor's graph.
    void NotifyGraph() const {
        if (Editor* editor = this->GetEditor()) editor->GetGraph().OnChange.Post({});
    }

private:
    RControl* const* GraphSlot;
};

/// The graph kind's access: the object is an envelope graph, the envelope the one it edits, and the editor slot
/// holds the graph editor that shows the graph.
template <typename Graph, typename GraphEditor>
class ParameterEnvelopeBase_GraphT : public ParameterSpecialBase<Graph, GraphEditor> {
    using Base = ParameterSpecialBase<Graph, GraphEditor>;

public:
    ParameterEnvelopeBase_GraphT(RString name, RPlugin& effect, Graph& graph, RControl* const* editorSlot,
                                 RControl* const* /*graphSlot*/)
        : Base(std::move(name), effect, graph, editorSlot) {}

    void ConnectEditor() override {
        if (this->GetEditor()) this->Target.OnChange.Connect(this, [this] { this->SendAllAutomation(); });
    }

    void UpdateEditor() override {
        if (GraphEditor* editor = this->GetEditor()) this->Target.ResetVisibleRange(*editor);
    }

protected:
    REnvelope& GetEnvelope() const { return this->Target.GetEnvelope(); }
    void NotifyGraph() const { this->Target.OnChange.Post({}); }
};

/// The first five points of an envelope, four values each: X and Y within the limits, the curvature and the
/// smoothing. A point that does not exist reads as 0 with empty texts and takes no value.
template <typename Access>
class ParameterEnvelopeT : public Access {
public:
    enum Field : int32_t { kX, kY, kCurvature, kSmoothness, kFieldCount };
    static constexpr int32_t kPoints = 5;
    static constexpr int32_t kCount = kPoints * kFieldCount;
    /// How close a moved X comes to its neighbours.
    static constexpr double kSeparation = 1e-10;

    template <typename Object>
    ParameterEnvelopeT(RString name, RPlugin& effect, Object& object, RControl* const* editorSlot,
                       RControl* const* graphSlot)
        : Access(std::move(name), effect, object, editorSlot, graphSlot) {
        this->Count = kCount;
    }

    /// Any thread. Locked points take nothing, fixed ones nothing in their axis, but the change is reported anyway.
    void SetValue(int32_t sub, double value, bool /*quiet*/) override {
        RSynchronizer::Locker locker(this->Effect.GetLock());
        REnvelope& envelope = this->GetEnvelope();
        const int32_t k = sub / kFieldCount;
        if (sub < 0 || sub >= kCount || k >= std::ssize(envelope.Points)) return;
        if (const auto accepted = this->AcceptValue(value)) Store(envelope, k, sub % kFieldCount, *accepted);
        this->ReportChange();
        this->NotifyGraph();
    }

    double GetValue(int32_t sub) const override {
        const REnvelopePoint* point = PointOf(sub);
        if (!point) return 0;
        const REnvelope& envelope = this->GetEnvelope();
        switch (sub % kFieldCount) {
            case kX: return (point->X - envelope.MinX) / (envelope.MaxX - envelope.MinX);
            case kY: return (point->Y - envelope.MinY) / (envelope.MaxY - envelope.MinY);
            case kCurvature: return adsr_envelope_parameters::FromSigned(point->Curvature);
            default: return point->SmoothX1;
        }
    }

    RString GetName(int32_t sub) const override {
        static constexpr const char* kPatterns[kFieldCount] = {"Point {0} X", "Point {0} Y", "Point {0} curvature",
                                                               "Point {0} smoothness"};
        if (sub < 0 || sub >= kCount) return {};
        return (RFormatter(RString(kPatterns[sub % kFieldCount])) << (sub / kFieldCount + 1)).ToString();
    }

    RString GetValueName(int32_t sub) const override {
        const REnvelopePoint* point = PointOf(sub);
        if (!point) return {};
        if (sub % kFieldCount == kCurvature) return adsr_envelope_parameters::Percent(point->Curvature);
        return adsr_envelope_parameters::Percent(GetValue(sub));
    }

    RString GetValueNameFrom01(int32_t sub, double value) const override {
        if (!PointOf(sub)) return {};
        if (sub % kFieldCount == kCurvature) return adsr_envelope_parameters::Percent(value * 2 - 1);
        return adsr_envelope_parameters::Percent(value);
    }

    double ParseValueName(int32_t sub, const RString& text) const override {
        const double number = text.ToDouble();
        return sub % kFieldCount == kCurvature ? number * 0.005 + 0.5 : number * 0.01;
    }

    /// An envelope's points are not drawn at random.
    void Randomize(double /*amount*/) override {}

private:
    const REnvelopePoint* PointOf(int32_t sub) const {
        const REnvelopePoints& points = this->GetEnvelope().Points;
        const int32_t k = sub / kFieldCount;
        return sub >= 0 && sub < kCount && k < std::ssize(points) ? &points[k] : nullptr;
    }

    static void Store(REnvelope& envelope, int32_t k, int32_t field, double n) {
        REnvelopePoint& point = envelope.Points[k];
        if (point.Has(kEnvelopeLocked)) return;
        switch (field) {
            case kX: {
                if (point.Has(kEnvelopeFixedX)) return;
                double x = envelope.MinX + (envelope.MaxX - envelope.MinX) * n;
                const auto& points = envelope.Points;
                if (k > 0) x = std::max(x, points[k - 1].X + kSeparation);
                if (k + 1 < std::ssize(points)) x = std::min(x, points[k + 1].X - kSeparation);
                point.X = x;
                envelope.ValidatePoints();
                break;
            }
            case kY:
                if (!point.Has(kEnvelopeFixedY)) point.Y = envelope.MinY + (envelope.MaxY - envelope.MinY) * n;
                break;
            case kCurvature: point.Curvature = adsr_envelope_parameters::ToSigned(n); break;
            default: point.SmoothX1 = point.SmoothX2 = n; break;
        }
    }
};
