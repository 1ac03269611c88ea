#pragma once

#include <algorithm>
#include <cstdint>

#include "core/event.h"
#include "core/event_params.h"
#include "core/object.h"
#include "editors/graphs/graph.h"

class RSignalGenerator;

/// The scales and the drawing and editing that every bar graph shares. A bar graph shows `count` values as bars side
/// by side across the whole X range, each growing from the base value, and lets the user draw them with the left
/// button and reset them to the base with the right one. Bars narrower than two pixels are neither drawn nor edited.
class RBarGraphCore {
public:
    /// The value at the bottom and the top of the unzoomed plot, and the value every bar grows from.
    double MinimumValue = 0.0;
    double MaximumValue = 1.0;
    double BaseValue = 0.0;

protected:
    /// Draws `count` bars of `values`; while `outline`, each is also framed.
    void DrawBars(RGraphEditor& editor, RDrawer& drawer, RColor color, const float* values, int32_t count,
                  bool outline) const;
    /// The bar that `event` sets and the value it sets it to; false when the event sets no bar. `index` may lie
    /// outside 0..count − 1: such an event is consumed without a change.
    bool ReadEdit(RGraphEditor& editor, const RSystemEvent& event, int32_t count, int32_t& index, double& value) const;
    static void InvalidateEditor(RGraphEditor& editor);
};

/// The data of the harmonic graphs: `Capacity` values in an array that the owner lends, and a count, possibly shared.
template <typename Value, int32_t Capacity>
class RBarGraphArrayWithCountBase : public RGraph, public RObject, public RBarGraphCore {
public:
    static constexpr int32_t kCapacity = Capacity;

    /// Borrowed; both must be bound before the graph is first drawn or offered input.
    Value* Values = nullptr;
    int32_t* Count = nullptr;

    /// Posted with the index of the bar that the user set.
    REvent<ROnItemParams<int32_t>> OnChange;

protected:
    void StoreValue(int32_t index, double value) { Values[index] = static_cast<Value>(value); }
};

/// The data of the step sequencer: the generator's step values and count. Setting a step also stamps the current step
/// shape into the generator's shape table.
class RStepSequencerGraphBase : public RGraph, public RObject, public RBarGraphCore {
public:
    static constexpr int32_t kCapacity = 32;

    /// Sets step `index`, 0 ≤ `index` < count: while a generator is bound and a step shape chosen, the step takes
    /// that shape and `OnStepShape` is posted first.
    void SetStep(int32_t index, double value);

    /// Borrowed; values and count must be bound before the graph is first drawn or offered input.
    float* Values = nullptr;
    int32_t* Count = nullptr;
    RSignalGenerator* Generator = nullptr;
    /// Posted with the step's index when a step received the current shape; null for none. Its sender is `Owner`.
    REvent<ROnItemParams<int32_t>>* OnStepShape = nullptr;
    RObject* Owner = nullptr;
    /// The shape number stamped on every step the user sets; −1 for none.
    int32_t CurrentStepShape = -1;

    /// Posted with the index of the step that the user set.
    REvent<ROnItemParams<int32_t>> OnChange;

protected:
    void StoreValue(int32_t index, double value) { SetStep(index, value); }
};

/// A bar graph over the data of `Base`. The count is read at every paint and input event and taken within 0 to the
/// capacity of the base's array, since presets and stored states set it.
template <typename Base>
class RBarGraph : public Base {
public:
    RBarGraph() { this->Flags = RGraphFlags{RGraphFlag::Input, RGraphFlag::Shown}; }

    int32_t GetBarCount() const {
        if (this->Count == nullptr) return 0;
        return std::clamp(*this->Count, 0, Base::kCapacity);
    }

    void Draw(RGraphEditor& editor, RDrawer& drawer) override {
        if (this->Values == nullptr) return;
        this->DrawBars(editor, drawer, this->GetColor(drawer), this->Values, GetBarCount(),
                       this->Flags.Has(RGraphFlag::Input));
    }

    bool ProcessEvent(RGraphEditor& editor, const RSystemEvent& event) override {
        const int32_t count = GetBarCount();
        if (this->Values == nullptr || count < 1) return false;
        int32_t index = -1;
        double value = 0;
        if (!this->ReadEdit(editor, event, count, index, value)) return false;
        if (index >= 0 && index < count) {
            this->StoreValue(index, value);
            this->OnChange.Post({this, index});
            this->InvalidateEditor(editor);
        }
        return true;
    }
};

using RHarmonicsBarGraph = RBarGraph<RBarGraphArrayWithCountBase<float, 256>>;
using RStepSequencerGraph = RBarGraph<RStepSequencerGraphBase>;
