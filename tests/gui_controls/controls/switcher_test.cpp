/*
 * Tests the controls that step a value with buttons, keys, wheel and drags, and the factories that
 * build labelled value controls. Fixtures pair a control on a list of items with one on a number,
 * because the two kinds react differently to the same click. Input goes through the simulated
 * system or straight into ProcessEvent, and the tests then read the value that the control was
 * given. Menus are counted instead of shown, so a click that asks for one does not disturb the
 * steps that follow.
 */
#include <cmath>

#include "gui_controls/controls/button_variants.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "io/xml_item.h"
#include "values/value_list.h"
#include "values/value_number.h"

namespace {

constexpr const char* kItems[] = {"One", "Two", "Three"};

/// Counts the menus that the control asks for.
template <typename Base>
class RMenuCounting : public Base {
public:
    using Base::Base;
    // Replaces the base's menu, so that no popup opens and takes the input meant for the control.
    void ShowValueMenu() override { ++Menus; }
    int32_t Menus = 0;
};

class Switcher : public RControlsTest {
protected:
    // The buttons get their sizes after Show, and UpdateClientArea then places them again. Without
    // that last call the clicks below would aim at positions worked out for buttons without a
    // size.
    Switcher() {
        Control = &Place<RMenuCounting<RSwitcher>>(RRect{10, 10, 149, 33}, "Switch", &List);
        Numeric = &Place<RMenuCounting<RSwitcher>>(RRect{10, 50, 149, 73}, "Number", &Number);
        Show();
        // The test style's icons have no size: give the arrows some room.
        for (RSwitcher* switcher : {static_cast<RSwitcher*>(Control), static_cast<RSwitcher*>(Numeric)}) {
            switcher->GetUpButton().StoreMinimalSize({12, 16});
            switcher->GetUpButton().StoreSize({12, 16});
            switcher->GetDownButton().StoreSize({12, 16});
            switcher->GetDownButton().StoreMinimalSize({12, 16});
            switcher->UpdateClientArea();
        }
        // Count gives back a running counter, so the pointer shows later notifications too. Those
        // of Numeric are not counted here.
        Notified = &Count(Control->OnNotify);
    }

    RValueList List{0, kItems};
    RValueNumber<double> Number{5.0, 0.0, 10.0};
    RMenuCounting<RSwitcher>* Control;
    RMenuCounting<RSwitcher>* Numeric;
    int32_t* Notified;
};

TEST_F(Switcher, ButtonsKeysAndWheelStepThroughTheItems) {
    // The up button sits right of the down button, both at the right edge.
    EXPECT_GT(Control->GetUpButton().GetPosition().X, Control->GetDownButton().GetPosition().X);
    EXPECT_GT(Control->GetDownButton().GetPosition().X, Control->GetClientRect().Left);
    // Clicks on the up button take the index from 0 to 1 and 2, where the third one changes
    // nothing: the buttons stop at the ends and do not wrap.
    System.Click(*Window, At(Control->GetUpButton(), {2, 2}));
    EXPECT_EQ(List.GetIndex(), 1);
    EXPECT_EQ(Control->Menus, 0);  // The button takes the click.
    System.Click(*Window, At(Control->GetUpButton(), {2, 2}));
    System.Click(*Window, At(Control->GetUpButton(), {2, 2}));
    EXPECT_EQ(List.GetIndex(), 2);  // No further than the last.
    System.Click(*Window, At(Control->GetDownButton(), {2, 2}));
    EXPECT_EQ(List.GetIndex(), 1);
    System.Wheel(*Window, At(*Control), -120);
    EXPECT_EQ(List.GetIndex(), 0);
    // A quarter of a wheel notch still moves one whole item.
    System.Wheel(*Window, At(*Control), 30);
    EXPECT_EQ(List.GetIndex(), 1);
    Control->Activate();
    EXPECT_TRUE(Control->ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey::Up}));
    EXPECT_EQ(List.GetIndex(), 2);
    EXPECT_TRUE(Control->ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey::Down}));
    EXPECT_EQ(List.GetIndex(), 1);
    EXPECT_EQ(Control->Menus, 0);
    System.ProcessMessages();
    // The index changed seven times above. The check asks for five or more, so it does not pin an
    // exact number of notifications.
    EXPECT_GE(*Notified, 5);
}

TEST_F(Switcher, AClickOrEnterOffersTheItemsOfAnItemValueOnly) {
    EXPECT_TRUE(Control->HasItems());
    EXPECT_EQ(Control->GetCursor({5, 5}).Id, RStdCursor::Link);
    System.Click(*Window, At(*Control));
    EXPECT_EQ(Control->Menus, 1);
    EXPECT_TRUE(Control->ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey::Enter}));
    EXPECT_EQ(Control->Menus, 2);

    // A number has no items to offer: the click asks for no menu and the cursor is not the link
    // one, while buttons and wheel still step the value.
    EXPECT_FALSE(Numeric->HasItems());
    EXPECT_NE(Numeric->GetCursor({5, 5}).Id, RStdCursor::Link);
    System.Click(*Window, At(*Numeric));
    EXPECT_EQ(Numeric->Menus, 0);
    System.Click(*Window, At(Numeric->GetUpButton(), {2, 2}));
    EXPECT_GT(Number.GetNumber(), 5);
    // Two notches down after one step up: the first undoes the step and the second goes below 5.
    System.Wheel(*Window, At(*Numeric), -240);
    EXPECT_LT(Number.GetNumber(), 5);
}

TEST_F(Switcher, ADefinedSwitcherWithoutAValueIgnoresItsButtons) {
    auto* switcher = &Window->Add<RSwitcher>();
    // The definition holds no value, so the switcher is left without one. Press and key still
    // answer true: the input counts as handled although there is nothing to step.
    switcher->ReadDefinition(RXmlItem("switcher"));
    EXPECT_EQ(switcher->GetValue(), nullptr);
    EXPECT_TRUE(switcher->GetUpButton().Press({}));
    EXPECT_TRUE(switcher->ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey::Up}));
}

class ValueButton : public RControlsTest {
protected:
    ValueButton() {
        Items = &Place<RMenuCounting<RValueButton>>(RRect{10, 10, 109, 29}, "Items", &List);
        Numeric = &Place<RMenuCounting<RValueButton>>(RRect{10, 50, 109, 69}, "Number", &Number);
        Show();
    }

    RValueList List{0, kItems};
    // The range of 1000 with a step of 1 leaves room to read a drag's steps straight from the
    // number.
    RValueNumber<double> Number{500.0, 0.0, 1000.0};
    RMenuCounting<RValueButton>* Items;
    RMenuCounting<RValueButton>* Numeric;
};

// With three items a left click opens the menu and starts no drag, while wheel and middle drag
// still step. With twenty items the button is out of menu mode, and the same left press starts a
// drag.
TEST_F(ValueButton, AFewItemsAreOfferedOnAClickAndStillStep) {
    EXPECT_TRUE(Items->IsItemMenuMode());
    EXPECT_FALSE(Numeric->IsItemMenuMode());
    EXPECT_EQ(Items->GetControlType(), RControlType::Edit);
    System.Click(*Window, At(*Items));
    EXPECT_EQ(Items->Menus, 1);
    EXPECT_FALSE(Items->IsDragging());
    System.Wheel(*Window, At(*Items), 120);
    EXPECT_EQ(List.GetIndex(), 1);
    const RPoint press = At(*Items);
    System.Press(*Window, press, RModifier::MiddleButton);
    // One pixel down with the middle button is one step back, from index 1 to 0.
    System.MoveMouse(*Window, press + RPoint{0, 1});
    System.Release(*Window, press, RModifier::MiddleButton);
    EXPECT_EQ(List.GetIndex(), 0);

    static constexpr const char* kMany[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                            "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
    RValueList many(0, kMany);
    auto& large = Place<RMenuCounting<RValueButton>>(RRect{10, 90, 109, 109}, "Many", &many);
    EXPECT_FALSE(large.IsItemMenuMode());
    large.ProcessEvent({.Kind = RSystemEvent::LeftButtonDown, .Position = At(large)});
    EXPECT_TRUE(large.IsDragging());
}

// Ten pixels up at four steps each take 500 to 540. The pointer is then put back to `press`, so
// the next move is measured from there again: ten pixels up with Ctrl, at one step each, give 550.
// Escape keeps that number and does not return to 500.
TEST_F(ValueButton, ADragStepsFourPerPixelAndEscapeKeepsTheValue) {
    const RPoint press = At(*Numeric);
    System.Press(*Window, press);
    System.MoveMouse(*Window, press - RPoint{0, 10});
    EXPECT_EQ(Number.GetNumber(), 540);
    EXPECT_EQ(System.GetCursorPos(*Window), press);
    EXPECT_EQ(Numeric->GetCursor({5, 5}).Id, RStdCursor::Hollow);
    Numeric->ProcessEvent(
        {.Kind = RSystemEvent::MouseMove, .Position = press - RPoint{0, 10}, .Modifiers = RModifier::Ctrl});
    EXPECT_EQ(Number.GetNumber(), 550);
    System.PressKey(RKey::Escape);
    EXPECT_EQ(Number.GetNumber(), 550);
    System.Release(*Window, press);
    EXPECT_FALSE(Numeric->IsDragging());
    EXPECT_EQ(Numeric->GetCursor({5, 5}).Id, RStdCursor::ArrowUD);

    // Losing the capture ends the drag: hovering then changes nothing.
    System.Press(*Window, press);
    System.TakeCaptureAway();
    EXPECT_FALSE(Numeric->IsDragging());
    // Five pixels up would have added 20 if the drag were still on.
    System.MoveMouse(*Window, press - RPoint{0, 5});
    EXPECT_EQ(Number.GetNumber(), 550);
}

TEST_F(ValueButton, KeysWheelAndTheRightButton) {
    Numeric->Activate();
    // The rows build on each other: each key starts from the number the row before it left, so
    // their order matters.
    const struct {
        RKey Key;
        double Expected;
    } keys[] = {{RKey::End, 1000}, {RKey::Left, 999}, {RKey::Home, 0},
                {RKey::Right, 1},  {RKey::Up, 2},     {RKey::Down, 1}};
    for (const auto& test : keys) {
        EXPECT_TRUE(Numeric->ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = test.Key}));
        EXPECT_EQ(Number.GetNumber(), test.Expected) << static_cast<int32_t>(test.Key);
    }
    // Three notches down from 1 would be -2, and the value stops at its minimum of 0.
    System.Wheel(*Window, At(*Numeric), -360);
    EXPECT_EQ(Number.GetNumber(), 0);
    // The right button sets the default, which is the number the value was built with.
    System.Click(*Window, At(*Numeric), RModifier::RightButton);
    EXPECT_EQ(Number.GetNumber(), 500);
}

// In this mode a left click steps forward and a right click back, and both wrap around: from 0
// back to 2, forward to 0, then to 1. Ctrl with the right button returns to the default index 0.
TEST_F(ValueButton, StepClicksCycleAndCtrlResets) {
    Items->SetStepClickMode(true);
    const int32_t& notified = Count(Items->OnNotify);
    const RPoint at = At(*Items);
    const struct {
        RModifier Button;
        RModifiers Keys;
        int32_t Expected;
    } clicks[] = {{RModifier::RightButton, {}, 2},
                  {RModifier::LeftButton, {}, 0},
                  {RModifier::LeftButton, {}, 1},
                  {RModifier::LeftButton, RModifier::Ctrl, 1},
                  {RModifier::RightButton, RModifier::Ctrl, 0}};
    for (const auto& test : clicks) {
        System.Press(*Window, at, test.Button, test.Keys);
        System.Release(*Window, at, test.Button, test.Keys);
        EXPECT_EQ(List.GetIndex(), test.Expected);
    }
    EXPECT_EQ(Items->Menus, 1);  // Ctrl leaves a left click to the item menu.
    System.ProcessMessages();
    // Four of the five clicks changed the index; the left click with Ctrl did not.
    EXPECT_GE(notified, 4);
}

class Factories : public RControlsTest {};

// The second argument picks the kind of control: 0 and 1 give a tracker, 2 a value button, and 3
// gives null.
TEST_F(Factories, TrackersAndValueButtonsGetALabel) {
    RValueNumber<double> a{1.0, 0.0, 10.0}, b{1.0, 0.0, 10.0}, c{1.0, 0.0, 10.0};
    auto* zero = RControlValue::CreateTracker(*Window, 0, RContentData::CreateFromText("A"), "A", &a);
    auto* one = RControlValue::CreateTracker(*Window, 1, RContentData::CreateFromText("B"), "B", &b);
    auto* two = RControlValue::CreateTracker(*Window, 2, RContentData::CreateFromText("C"), "C", &c);
    ASSERT_TRUE(zero && one && two);
    EXPECT_NE(dynamic_cast<RTracker*>(zero), nullptr);
    EXPECT_NE(dynamic_cast<RTracker*>(one), nullptr);
    EXPECT_NE(dynamic_cast<RValueButton*>(two), nullptr);
    EXPECT_NE(Window->FindControl("BLabel"), nullptr);
    EXPECT_NE(dynamic_cast<RLayoutGrid*>(Window->GetLastLayout()), nullptr);

    const RShared<RContentData> label = RContentData::CreateFromText("Gone");
    // A second reference to the same content: this one is moved into the first call, and `label`
    // is still there for the next.
    RShared<RContentData> handed = label;
    EXPECT_EQ(RControlValue::CreateTracker(*Window, 3, std::move(handed), "D", &a), nullptr);
    EXPECT_EQ(RControlValue::CreateValueControl(*Window, 3, label, "D", &a), nullptr);
    // A refused kind leaves no control behind under the id.
    EXPECT_EQ(Window->FindControl("D"), nullptr);
}

// Here kind 1 is a knob, which shows the caption itself and gets no separate label. Its span of
// two columns fills the row, so the label of the next control starts a new row in the knob's
// column, with the tracker to its right.
TEST_F(Factories, AKnobCoversTwoColumnsOfItsOwnGrid) {
    RValueNumber<double> a{1.0, 0.0, 10.0}, b{1.0, 0.0, 10.0};
    auto* knob = RControlValue::CreateValueControl(*Window, 1, RContentData::CreateFromText("Knob"), "K", &a);
    auto* tracker = RControlValue::CreateValueControl(*Window, 0, RContentData::CreateFromText("T"), "T", &b);
    ASSERT_NE(dynamic_cast<RKnob*>(knob), nullptr);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(static_cast<RKnob*>(knob)->GetCaption()->GetText(), "Knob");
    EXPECT_EQ(knob->Placement.Cell.HSpan, 2);
    Show();
    const RControl* label = Window->FindControl("TLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetPosition().X, knob->GetPosition().X);
    EXPECT_GT(label->GetPosition().Y, knob->GetPosition().Y);
    EXPECT_GT(tracker->GetPosition().X, label->GetPosition().X);

    // A layout that is not a grid has no cells to skip.
    RControl& panel = Place<RControl>(RRect{0, 0, 100, 100}, "Panel");
    // This layout has no cells, and the knob must still be created in it.
    panel.AddLayout<RLayoutTop>();
    EXPECT_NE(RControlValue::CreateValueControl(panel, 1, {}, "K2", &b), nullptr);
}

}  // namespace
