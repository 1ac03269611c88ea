/*
 * Exercises the factory that turns one parameter record into one control, and the value objects
 * that link the two. The fixture makes a record of a given type, has RPluginParameters build its
 * control in a test window, and reads back the control, the value handed out and the wish for a
 * label. Later tests change the control and look at the record, or change the record and refresh
 * the control. Numbers get the closest look: their steps, scales, range help and display text.
 */
#include <functional>
#include <string>

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/selector.h"
#include "gui_controls/controls/value_control.h"
#include "plugin/effect/parameter_description.h"
#include "shell/parameters/plugin_parameters.h"
#include "support/gui_core/gui_fixture.h"
#include "values/value_number.h"
#include "values/value_scale.h"

namespace {

constexpr const char* kColours[] = {"Red", "Green", "Blue"};

// Works both ways, chosen by the input. Empty input asks for the text, so a value of 0.001 gives
// "1.0 ms". Other input is parsed and stored, so "5" writes 0.005 to the record, and the empty
// return value then carries no text. The stored value is not limited to the range here.
RString Milliseconds(RPluginParameterDescription& record, const RString& input) {
    if (input.IsEmpty()) return RString::Number(record.Float.Value * 1000, 1) + " ms";
    record.Float.Value = input.ToDouble() * 0.001;
    return {};
}

class ParameterControl : public RGuiTest {
protected:
    // NeedsLabel goes back to true before each call, so a false afterwards comes from the factory
    // and not from the previous case.
    RControl* Create(RPluginParameterDescription& record, int32_t mode, RValue** value = nullptr) {
        NeedsLabel = true;
        return RPluginParameters::CreateParameterControl(record, *Window, value, NeedsLabel, mode);
    }

    // Fills the number, enum and text parts whatever the type, so one helper serves all tests.
    // Setup takes minimum, maximum and default for numbers. The enum starts on its last entry,
    // index 2, which the binding test uses to check the wrap.
    static RPluginParameterDescription Record(RParameterType type) {
        RPluginParameterDescription record;
        record.Type = type;
        record.Name = "Delay time";
        record.Key = "Delay";
        record.Float.Setup(0, 100, 10);
        record.Int.Setup(-5, 5, 1);
        record.Enum.Setup(kColours, 2);
        record.Text = "Lead";
        return record;
    }

    RWindowPtr<RTestWindow> Window = MakeWindow<RTestWindow>("Panel", RSize{300, 200});
    bool NeedsLabel = true;
};

// Each instance converts to a plain function pointer, which lets the case table name the expected
// class. A derived class also matches, and a null control gives false.
template <typename T>
bool Is(const RControl* control) {
    return dynamic_cast<const T*>(control) != nullptr;
}

TEST_F(ParameterControl, EachTypeAndModeGetsItsControl) {
    using Setup = std::function<void(RPluginParameterDescription&)>;
    const Setup plain = [](RPluginParameterDescription&) {};
    // Modes 0, 1 and 2 turn an ordinary number into a tracker, a knob or a value button. Flags
    // runs on the finished record to pick a variant, such as the switcher that an integer gets
    // even in knob mode.
    const struct {
        const char* Name;
        RParameterType Type;
        Setup Flags;
        int32_t Mode;
        bool (*Kind)(const RControl*);
        bool Label;
        bool HasValue;
    } cases[] = {
        {"float sliders", RParameterType::Float, plain, 0, Is<RTracker>, true, true},
        {"float knobs", RParameterType::Float, plain, 1, Is<RKnob>, false, true},
        {"float buttons", RParameterType::Float, plain, 2, Is<RValueButton>, true, true},
        {"int sliders", RParameterType::Int, plain, 0, Is<RTracker>, true, true},
        {"int knobs", RParameterType::Int, plain, 1, Is<RKnob>, false, true},
        {"int buttons", RParameterType::Int, plain, 2, Is<RValueButton>, true, true},
        {"int switcher", RParameterType::Int, [](auto& r) { r.Int.AsSwitcher = true; }, 1, Is<RSwitcher>, true, true},
        {"enum", RParameterType::Enum, plain, 1, Is<RSwitcher>, true, true},
        {"enum selector", RParameterType::Enum, [](auto& r) { r.Enum.AsSelector = true; }, 0, Is<RSelector>, true,
         true},
        {"bool", RParameterType::Switch, plain, 0, Is<RCheckBox>, false, false},
        {"bool button", RParameterType::Switch, [](auto& r) { r.Switch.AsButton = true; }, 2, Is<RButton>, false,
         false},
        {"text", RParameterType::Text, plain, 1, Is<REdit>, true, false},
    };
    for (const auto& test : cases) {
        RPluginParameterDescription record = Record(test.Type);
        test.Flags(record);
        // A marker that is neither null nor a real object, and is only compared, never followed.
        // It tells an output that was left alone (text) from one that was set to null (the
        // switches).
        RValue* value = reinterpret_cast<RValue*>(1);
        RControl* control = Create(record, test.Mode, &value);
        ASSERT_NE(control, nullptr) << test.Name;
        EXPECT_TRUE(test.Kind(control)) << test.Name;
        EXPECT_EQ(control->GetId(), "Delay") << test.Name;
        EXPECT_EQ(control->GetParent(), Window.get()) << test.Name;
        EXPECT_EQ(NeedsLabel, test.Label) << test.Name;
        if (test.Type == RParameterType::Text) {
            EXPECT_EQ(value, reinterpret_cast<RValue*>(1)) << test.Name;  // Left alone.
            EXPECT_EQ(dynamic_cast<REdit*>(control)->GetText(), "Lead");
        } else {
            EXPECT_EQ(value != nullptr, test.HasValue) << test.Name;
        }
        // The knob shows the parameter's name in its own caption, and its cases in the table
        // expect no separate label.
        if (auto* knob = dynamic_cast<RKnob*>(control)) {
            EXPECT_EQ(knob->GetCaption()->GetText(), "Delay time");
        }
        if (auto* selector = dynamic_cast<RSelector*>(control)) {
            EXPECT_EQ(selector->MinimalClientSize.Height, 24);
            EXPECT_EQ(selector->GetItemCount(), 3);
        }
        // The value belongs to the record, so a control must not save it along with the window's
        // state.
        EXPECT_FALSE(control->HasFlag(RControlFlag::EnableSaveState)) << test.Name;
        // Removing the control after each case lets the last check of this test demand a window
        // without children.
        Window->DeleteChild(*control);
    }

    // No control for the other types, nor for a number in an unknown mode.
    for (const RParameterType type : {RParameterType::None, RParameterType::Group, RParameterType::Button}) {
        RPluginParameterDescription record = Record(type);
        EXPECT_EQ(Create(record, 0), nullptr);
    }
    // Mode 3 has no control for a number. The factory must return null, leave the value null and
    // put nothing into the window.
    RPluginParameterDescription number = Record(RParameterType::Float);
    RValue* value = nullptr;
    EXPECT_EQ(Create(number, 3, &value), nullptr);
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(Window->GetChildren().empty());
}

TEST_F(ParameterControl, TheControlsAreBoundToTheRecord) {
    RPluginParameterDescription number = Record(RParameterType::Float);
    auto& tracker = dynamic_cast<RTracker&>(*Create(number, 0));
    // A quarter of the range 0 to 100 is 25, written straight to the record.
    tracker.SetNormalizedValue(0.25, false);
    EXPECT_EQ(number.Float.Value, 25);

    RPluginParameterDescription list = Record(RParameterType::Enum);
    auto& switcher = dynamic_cast<RSwitcher&>(*Create(list, 0));
    // The list starts at index 2, the last of three colours, so one step forward wraps round to 0.
    switcher.CycleItem(1);
    EXPECT_EQ(list.Enum.Value, 0);

    RPluginParameterDescription toggle = Record(RParameterType::Switch);
    toggle.Switch.AsButton = true;
    auto& button = dynamic_cast<RButton&>(*Create(toggle, 0));
    button.Press({});
    EXPECT_TRUE(toggle.Switch.Value);

    // A check box reads its record again whenever it is refreshed.
    RPluginParameterDescription check = Record(RParameterType::Switch);
    auto& box = dynamic_cast<RCheckBox&>(*Create(check, 0));
    EXPECT_EQ(box.GetState(), RCheckBoxState::Off);
    check.Switch.Value = true;
    box.InvalidateOnChange();
    EXPECT_EQ(box.GetState(), RCheckBoxState::On);
}

TEST_F(ParameterControl, AFloatStepsByItsRangeAndScalesItsTravel) {
    RPluginParameterDescription record = Record(RParameterType::Float);
    // The current value differs from the default of 10, so the check of Default below can't pass
    // by picking up the current value.
    record.Float.Value = 0;
    RValue* value = nullptr;
    Create(record, 0, &value);
    auto* number = dynamic_cast<RValueNumber<double>*>(value);
    ASSERT_NE(number, nullptr);
    // For a range of 100 these steps are a two-thousandth and a two-hundredth of it.
    EXPECT_DOUBLE_EQ(number->IncrementSize, 0.05);
    EXPECT_DOUBLE_EQ(number->MaxIncrementSize, 0.5);
    EXPECT_EQ(number->Default, 10);
    EXPECT_EQ(number->Name, "value");

    // An empty range, where minimum equals maximum, must give steps of zero.
    record.Float.Setup(3, 3, 3);
    Create(record, 0, &value);
    number = dynamic_cast<RValueNumber<double>*>(value);
    EXPECT_EQ(number->IncrementSize, 0);
    EXPECT_EQ(number->MaxIncrementSize, 0);

    // Half the travel is a quarter of the range on the square scale, a sixteenth on the fourth-power one.
    const struct {
        RParameterScale Scale;
        double Expected;
    } scales[] = {{RParameterScale::Square, 25}, {RParameterScale::FourthPower, 6.25}};
    for (const auto& test : scales) {
        record.Float.Setup(0, 100, 0, test.Scale);
        auto& tracker = dynamic_cast<RTracker&>(*Create(record, 0, &value));
        // With a scale the tracker holds a wrapper that works in travel, while the caller is given
        // the inner number in the parameter's own units. Both scales use the same wrapper class.
        EXPECT_NE(dynamic_cast<RValueScaleSqr*>(tracker.GetValue()), nullptr);
        EXPECT_EQ(value, &dynamic_cast<RValueScaleSqr*>(tracker.GetValue())->GetInner());
        // Half the travel gives 0.5 squared, 0.25 of 100, or 0.5 to the fourth power, 0.0625 of
        // 100. Reading the position back must undo the power and give 0.5 again.
        tracker.SetNormalizedValue(0.5, false);
        EXPECT_DOUBLE_EQ(record.Float.Value, test.Expected);
        EXPECT_DOUBLE_EQ(tracker.GetValue()->GetNormalized(), 0.5);
        // One step moves the travel by a thousandth, not the number by its step.
        tracker.GetValue()->Step(1);
        EXPECT_DOUBLE_EQ(tracker.GetValue()->GetNormalized(), 0.501);
    }
}

TEST_F(ParameterControl, AnIntegerKeepsTheIncrementOfItsValue) {
    RPluginParameterDescription record = Record(RParameterType::Int);
    // A thousandth of this range is 2.999, so cutting gives 2 where rounding would give 3.
    record.Int.Setup(0, 2999, 100);
    record.Format = "{0} samples";
    RValue* value = nullptr;
    Create(record, 0, &value);
    auto* number = dynamic_cast<RValueNumber<int32_t>*>(value);
    ASSERT_NE(number, nullptr);
    // A thousandth of 2999, cut to a whole number.
    EXPECT_EQ(number->IncrementSize, 2);
    EXPECT_EQ(number->Default, 100);
    EXPECT_EQ(number->GetDisplayText(), "100 samples");
}

TEST_F(ParameterControl, NumbersEndTheirHelpWithTheRangeAsTheyShowIt) {
    // The callback case shows that the hook wins over the format: its maximum of 100 reads
    // 100000.0 ms and the "x" of the format doesn't appear. Without a format the numbers have six
    // decimals. Empty help stays empty, and enums and texts get no range.
    const struct {
        const char* Name;
        RParameterType Type;
        const char* Help;
        const char* Format;
        RPluginParameterDescription::TextCallbackFunction Callback;
        const char* Expected;
    } cases[] = {
        {"format", RParameterType::Float, "Delay.", "{0.1} ms", nullptr,
         "Delay.<p><range>Range: 0.0 ms to 100.0 ms, default 10.0 ms</range>"},
        {"plain", RParameterType::Float, "Delay.", "", nullptr,
         "Delay.<p><range>Range: 0.000000 to 100.000000, default 10.000000</range>"},
        {"callback", RParameterType::Float, "Delay.", "{0.1} x", Milliseconds,
         "Delay.<p><range>Range: 0.0 ms to 100000.0 ms, default 10000.0 ms</range>"},
        {"int", RParameterType::Int, "Steps.", "", nullptr, "Steps.<p><range>Range: -5 to 5, default 1</range>"},
        {"no help", RParameterType::Float, "", "{0.1} ms", nullptr, ""},
        {"enum", RParameterType::Enum, "Colour.", "", nullptr, "Colour."},
        {"text", RParameterType::Text, "Name.", "", nullptr, "Name."},
    };
    for (const auto& test : cases) {
        RPluginParameterDescription record = Record(test.Type);
        record.Help = test.Help;
        record.Format = test.Format;
        record.TextCallback = test.Callback;
        // 42 is neither a limit nor the default, so a limit or default left behind in the record
        // while the help was built would show.
        record.Float.Value = 42;
        RControl* control = Create(record, 0);
        EXPECT_EQ(control->GetHelp(), test.Expected) << test.Name;
        EXPECT_EQ(record.Float.Value, 42) << test.Name;  // The texts come from copies.
    }
}

TEST_F(ParameterControl, TheDisplayHookShowsAndReadsThroughTheRecord) {
    RPluginParameterDescription record = Record(RParameterType::Float);
    // The square scale puts a wrapper between tracker and number, so the hook has to work through
    // both.
    record.Float.Setup(0, 0.5, 0.001, RParameterScale::Square);
    record.TextCallback = Milliseconds;
    RValue* value = nullptr;
    auto& tracker = dynamic_cast<RTracker&>(*Create(record, 0, &value));
    EXPECT_EQ(value->GetDisplayText(), "1.0 ms");
    EXPECT_EQ(tracker.GetValue()->GetDisplayText(), "1.0 ms");
    // Typing 5 means 5 ms.
    tracker.GetValue()->SetFromDisplayText("5");
    EXPECT_DOUBLE_EQ(record.Float.Value, 0.005);
    EXPECT_EQ(value->GetDisplayText(), "5.0 ms");
    // Still kept in range.
    tracker.GetValue()->SetFromDisplayText("900");
    EXPECT_DOUBLE_EQ(record.Float.Value, 0.5);
}

}  // namespace
