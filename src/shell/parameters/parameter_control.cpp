#include <algorithm>
#include <memory>

#include "core/formatter.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/selector.h"
#include "gui_controls/controls/value_control.h"
#include "shell/parameters/plugin_parameters.h"
#include "values/value_list.h"
#include "values/value_number.h"
#include "values/value_scale.h"

namespace {

enum EditorMode : int32_t { kSliders, kKnobs, kButtons };

constexpr int32_t kSelectorMinimalHeight = 24;
/// Keeps a knob's face off the edges of its group and off the knobs beside it.
constexpr int32_t kKnobBorderX = 6;
constexpr int32_t kKnobBorderY = 2;

/// A check box over a bool record, which it reads again whenever the panel refreshes it. What the user clicks,
/// the panel writes into the record.
class ParameterCheckBox : public RCheckBox {
public:
    ParameterCheckBox(RControl* parent, const RString& id, RShared<RContentData> caption,
                      const RPluginParameterDescription& record)
        : RCheckBox(parent, id, std::move(caption), RValueStorage<int8_t>(StateOf(record))), Record(record) {}

    void InvalidateOnChange() override {
        AttachValue(RValueStorage<int8_t>(StateOf(Record)));
        RCheckBox::InvalidateOnChange();
    }

private:
    static int8_t StateOf(const RPluginParameterDescription& record) { return record.Switch.Value ? 1 : 0; }

    const RPluginParameterDescription& Record;
};

RShared<RContentData> CaptionOf(const RPluginParameterDescription& record) {
    return RContentData::CreateFromText(record.Name, kCaptionTextFlags);
}

std::unique_ptr<RValue> MakeFloatValue(RPluginParameterDescription& record, RValue*& bound) {
    const RFloatParameter& number = record.Float;
    auto value =
        std::make_unique<RValueNumber<double>>(record.Float.Value.GetStorage(), number.Minimum, number.Maximum);
    const double range = number.Maximum - number.Minimum;
    value->IncrementSize = 0.0005 * range;
    value->MaxIncrementSize = std::max(0.005 * range, value->IncrementSize);
    const double ownRange = value->GetMaximum() - value->GetMinimum();
    if (value->IncrementSize > 0.01 * ownRange) {
        value->IncrementSize = 0.01 * ownRange;
        value->MaxIncrementSize = 10 * value->IncrementSize;
    }
    value->Default = number.DefaultValue;
    if (!record.Format.IsEmpty()) value->Format = record.Format;
    value->Name = "value"_s;
    bound = value.get();
    switch (number.Scale) {
        case RParameterScale::Square: return std::make_unique<RValueScaleSqr>(std::move(value));
        case RParameterScale::FourthPower: return std::make_unique<RValueScalePower<4>>(std::move(value));
        default: return value;
    }
}

std::unique_ptr<RValue> MakeIntValue(RPluginParameterDescription& record) {
    const RIntParameter& number = record.Int;
    // The increment is the value's own: a thousandth of the range, cut to a whole number.
    auto value = std::make_unique<RValueNumber<int32_t>>(record.Int.Value.GetStorage(), number.Minimum, number.Maximum);
    value->Default = number.DefaultValue;
    if (!record.Format.IsEmpty()) value->Format = record.Format;
    value->Name = "value"_s;
    return value;
}

std::unique_ptr<RValue> MakeEnumValue(RPluginParameterDescription& record) {
    auto value = std::make_unique<RValueList>(record.Enum.Value.GetStorage(), record.Enum.Names);
    value->Default = record.Enum.DefaultValue;
    value->Name = "value"_s;
    return value;
}

/// The control of a number in the editor mode, which owns `value`; none for a mode that is not known.
RControl* MakeNumberControl(RPluginParameterDescription& record, RControl& parent, std::unique_ptr<RValue> value,
                            bool& needsLabel, int32_t mode) {
    switch (mode) {
        case kSliders: return &parent.Add<RTracker>(record.Key, std::move(value));
        case kKnobs: {
            auto& knob = parent.Add<RKnob>(record.Key, std::move(value));
            knob.SetCaption(CaptionOf(record));
            // The knob fills both columns, so that the name and value plates of one panel end together; the
            // wider border keeps the dial clear of the panel's edge and in line with the labels above it.
            knob.Placement.Border = {kKnobBorderX, kKnobBorderY};
            needsLabel = false;
            return &knob;
        }
        case kButtons: return &parent.Add<RValueButton>(record.Key, std::move(value));
        default: return nullptr;
    }
}

/// The help of a number ends with its range and default, as the record shows them.
RString NumberHelp(const RPluginParameterDescription& record) {
    const bool isFloat = record.Type == RParameterType::Float;
    const auto text = [&](double floatValue, int32_t intValue) {
        return isFloat ? record.FormatFloat(floatValue) : record.FormatInt(intValue);
    };
    const RString minimum = text(record.Float.Minimum, record.Int.Minimum);
    const RString maximum = text(record.Float.Maximum, record.Int.Maximum);
    const RString standard = text(record.Float.DefaultValue, record.Int.DefaultValue);
    return record.Help + RFormat("<p><range>Range: {0} to {1}, default {2}</range>"_s, minimum, maximum, standard);
}

}  // namespace

RControl* RPluginParameters::CreateParameterControl(RPluginParameterDescription& record, RControl& parent,
                                                    RValue** value, bool& needsLabel, int32_t mode) {
    needsLabel = true;
    RValue* bound = nullptr;
    RControl* control = nullptr;
    switch (record.Type) {
        case RParameterType::Float: {
            std::unique_ptr<RValue> made = MakeFloatValue(record, bound);
            control = MakeNumberControl(record, parent, std::move(made), needsLabel, mode);
            break;
        }
        case RParameterType::Int: {
            std::unique_ptr<RValue> made = MakeIntValue(record);
            bound = made.get();
            if (record.Int.AsSwitcher) {
                control = &parent.Add<RSwitcher>(record.Key, std::move(made));
            } else {
                control = MakeNumberControl(record, parent, std::move(made), needsLabel, mode);
            }
            break;
        }
        case RParameterType::Enum: {
            std::unique_ptr<RValue> made = MakeEnumValue(record);
            bound = made.get();
            if (record.Enum.AsSelector) {
                auto& selector = parent.Add<RSelector>(record.Key, std::move(made));
                selector.MinimalClientSize.Height = kSelectorMinimalHeight;
                control = &selector;
            } else {
                control = &parent.Add<RSwitcher>(record.Key, std::move(made));
            }
            break;
        }
        case RParameterType::Switch:
            needsLabel = false;
            if (record.Switch.AsButton) {
                auto& button = parent.Add<RButton>(record.Key, CaptionOf(record));
                button.SetSwitchable(true);
                button.AttachSwitchedValue(record.Switch.Value.GetStorage());
                control = &button;
            } else {
                control = &parent.Add<ParameterCheckBox>(record.Key, CaptionOf(record), record);
            }
            break;
        case RParameterType::Text: control = &parent.Add<REdit>(record.Key, record.Text, true); break;
        default: break;
    }
    if (!control) bound = nullptr;

    if (value && record.Type != RParameterType::Text) *value = bound;
    if (!control) return nullptr;
    // The window state keeps no parameter: that is the project's, which the host stores.
    control->ClearFlag(RControlFlag::EnableSaveState);
    const bool isNumber = record.Type == RParameterType::Float || record.Type == RParameterType::Int;
    if (!isNumber) {
        control->SetHelp(record.Help);
    } else if (!record.Help.IsEmpty()) {
        control->SetHelp(NumberHelp(record));
    }
    if (bound) InstallDisplayHook(record, bound);
    return control;
}

void RPluginParameters::InstallDisplayHook(RPluginParameterDescription& record, RValue* value) {
    if (!value || !record.TextCallback) return;
    // Given the empty text the callback shows the record's value; given what the user typed, it reads it.
    value->SetTextCallback([&record](const RString& typed) { return record.TextCallback(record, typed); });
}
