/*
 * Tests knobs, rotators, trackers and value buttons, which show a value and change it by drags,
 * clicks, wheel, keys or typed text. Most tests give the control a number from 0 to 1000, send
 * simulated input and compare the number afterwards, so that the distance moved can be read as
 * steps. A knob's drag is relative to where it began, while a tracker's left drag sets the value
 * under the pointer. A tracker may hold two values, a lower and an upper. The rest covers saved
 * state, damaged input, help, painting and controls without a value.
 */
#include "gui_controls/controls/value_control.h"

#include <cmath>

#include "gui_controls/controls/controls_fixture.h"
#include "gui_core/gui_services.h"
#include "io/xml_item.h"
#include "support/gui_controls/controls/entry_recorder.h"
#include "values/value_list.h"
#include "values/value_number.h"

namespace {

/// A value from 0 to 1000 whose step is 1, starting (and defaulting) at 500.
std::unique_ptr<RValueNumber<double>> MakeNumber() {
    return std::make_unique<RValueNumber<double>>(500.0, 0.0, 1000.0);
}

class ValueControls : public RControlsTest {
protected:
    /// Presses at `from`, moves to `to` and, unless asked not to, releases there.
    void Drag(RPoint from, RPoint to, RModifier button = RModifier::LeftButton, RModifiers keys = {},
              bool release = true) {
        // The button and keys of the press decide the kind of drag. With `release` false the drag
        // stays open, so a test can look at it half-way and has to end it itself.
        System.Press(*Window, from, button, keys);
        System.MoveMouse(*Window, to);
        if (release) System.Release(*Window, to, button, keys);
    }
};

class Knob : public ValueControls {
protected:
    Knob() {
        // Number is ready to be passed on here, because members are initialised before the
        // constructor's body runs.
        Control = &Place<RKnob>(RRect{10, 10, 109, 49}, "Knob", Number.get());
        Show();
        Notified = &Count(Control->OnNotify);
    }

    std::unique_ptr<RValueNumber<double>> Number = MakeNumber();
    RKnob* Control;
    int32_t* Notified;
};

// A plain drag makes four steps per pixel, and up means more: ten pixels up take 500 to 540. The
// later moves are measured from `press` again, so ten pixels down with Ctrl give 530 and two up
// with the middle button give 532.
TEST_F(Knob, AVerticalDragStepsTheValueAndHoldsThePointer) {
    const RPoint press = At(*Control);
    Drag(press, press - RPoint{0, 10}, RModifier::LeftButton, {}, false);
    EXPECT_EQ(Number->GetNumber(), 540);
    EXPECT_EQ(System.GetCursorPos(*Window), press);  // Put back where the drag began.
    // With Ctrl, or the middle button held as well, one step per pixel.
    Control->ProcessEvent(
        {.Kind = RSystemEvent::MouseMove, .Position = press + RPoint{0, 10}, .Modifiers = RModifier::Ctrl});
    EXPECT_EQ(Number->GetNumber(), 530);
    Control->ProcessEvent(
        {.Kind = RSystemEvent::MouseMove, .Position = press - RPoint{0, 2}, .Modifiers = RModifier::MiddleButton});
    EXPECT_EQ(Number->GetNumber(), 532);
    System.Release(*Window, press);
    EXPECT_FALSE(Control->IsDragging());
    System.ProcessMessages();
    EXPECT_GE(*Notified, 2);
}

// Twenty pixels up give 580, and Escape returns to the 500 from before the press. The drag stays
// alive and counts on from there, so one pixel up is 504 and not 584.
TEST_F(Knob, EscapeRestoresTheStartAndTheDragGoesOn) {
    const RPoint press = At(*Control);
    Drag(press, press - RPoint{0, 20}, RModifier::LeftButton, {}, false);
    EXPECT_EQ(Number->GetNumber(), 580);
    EXPECT_TRUE(System.PressKey(RKey::Escape));
    EXPECT_EQ(Number->GetNumber(), 500);
    EXPECT_TRUE(Control->IsDragging());
    System.MoveMouse(*Window, press - RPoint{0, 1});
    EXPECT_EQ(Number->GetNumber(), 504);
    System.Release(*Window, press, RModifier::LeftButton);
    EXPECT_FALSE(Control->IsDragging());
}

TEST_F(Knob, LosingTheCaptureEndsTheDrag) {
    const RPoint press = At(*Control);
    Drag(press, press - RPoint{0, 5}, RModifier::LeftButton, {}, false);
    EXPECT_EQ(Number->GetNumber(), 520);
    // Unlike Escape, a lost capture keeps the number reached so far. The 30 pixels moved
    // afterwards would have added 120.
    System.TakeCaptureAway();
    EXPECT_FALSE(Control->IsDragging());
    System.MoveMouse(*Window, press - RPoint{0, 30});
    EXPECT_EQ(Number->GetNumber(), 520);
}

TEST_F(Knob, WheelAndKeysStep) {
    // A full notch of 120 is one step, and a part of one, such as 60, still counts as a whole
    // step. A delta of 0 moves nothing.
    const struct {
        int32_t Delta;
        double Moved;
    } wheel[] = {{60, 1}, {-60, -1}, {240, 2}, {-360, -3}, {0, 0}};
    for (const auto& test : wheel) {
        // Each row starts from the middle again, so the rows do not depend on each other.
        Number->SetNumber(500);
        System.Wheel(*Window, At(*Control), test.Delta);
        EXPECT_EQ(Number->GetNumber(), 500 + test.Moved) << test.Delta;
    }
    Control->Activate();
    // These rows do depend on their order: each key works on the number left by the one before,
    // such as 1000 for Down and 0 for Up.
    const struct {
        RKey Key;
        double Expected;
    } keys[] = {{RKey::End, 1000}, {RKey::Down, 999}, {RKey::Home, 0}, {RKey::Up, 1}, {RKey::Right, 2}};
    for (const auto& test : keys) {
        Control->ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = test.Key});
        EXPECT_EQ(Number->GetNumber(), test.Expected) << static_cast<int32_t>(test.Key);
    }
    // The right button sets the default.
    System.Click(*Window, At(*Control), RModifier::RightButton);
    EXPECT_EQ(Number->GetNumber(), 500);
}

TEST_F(Knob, ShiftOrTheTextsOpenTheTextEntryAtTheRelease) {
    // Records each opening of the text entry with its options, so it has to exist before the first
    // click.
    REntryRecorder entry;
    System.Click(*Window, At(*Control));  // On the picture: no movement, no change, no dialog.
    EXPECT_EQ(entry.Opened, 0);
    EXPECT_EQ(Number->GetNumber(), 500);

    // This point lies on the texts beside the picture. The press alone opens nothing, since it
    // could still become a drag; the release opens the entry.
    EXPECT_TRUE(System.Press(*Window, At(*Control, {60, 5})));
    EXPECT_EQ(entry.Opened, 0);
    System.Release(*Window, At(*Control, {60, 5}));
    ASSERT_EQ(entry.Opened, 1);
    EXPECT_EQ(entry.Options.Text, Number->GetDisplayText());
    EXPECT_EQ(entry.Options.Filter, Number->GetCharFilter());
    entry.Confirm("250");
    EXPECT_EQ(Number->GetNumber(), 250);
    entry.Confirm("no number");  // Kept, but still shown again and notified.
    EXPECT_EQ(Number->GetNumber(), 250);
    System.ProcessMessages();
    // Both confirmations notify, the accepted 250 and the text that is no number.
    EXPECT_EQ(*Notified, 2);

    // Not allowed: a press on the texts drags like any other.
    entry.Last->CloseTree();
    // With the entry switched off, neither a click on the texts nor Shift opens it, and the count
    // stays at 1.
    Control->SetTextEntryAllowed(false);
    System.Click(*Window, At(*Control, {60, 5}));
    System.Press(*Window, At(*Control), RModifier::LeftButton, RModifier::Shift);
    System.Release(*Window, At(*Control), RModifier::LeftButton, RModifier::Shift);
    EXPECT_EQ(entry.Opened, 1);
}

TEST_F(ValueControls, TheRotatorDragsLikeTheKnob) {
    auto& rotator = Place<RRotator>(RRect{10, 10, 49, 49}, "Rotator");
    RXmlItem definition("rotator");
    RXmlItem& value = definition.AddSubItem("value");
    value.SetAttribute("type", "double"_s);
    value.SetAttribute("min", 0);
    value.SetAttribute("max", 1000);
    // The default lies away from both ends, so the drag has room to move either way.
    value.SetAttribute("default", 100);
    value.SetAttribute("inc", 1);
    rotator.ReadDefinition(definition);
    Show();
    ASSERT_NE(rotator.GetValue(), nullptr);
    // Starts the drag from a known 100. Three pixels up make 12 steps, and 112 of 1000 is 0.112.
    rotator.GetValue()->SetDefault();
    Drag(At(rotator), At(rotator) - RPoint{0, 3});
    EXPECT_NEAR(rotator.GetValue()->GetNormalized(), 0.112, 1e-9);
    EXPECT_EQ(rotator.GetValueCount(), 1);
}

class Tracker : public ValueControls {
protected:
    Tracker() {
        // From 10 to 110 are 101 pixels, so the offsets 0 to 100 cover the range 0 to 1000 at ten
        // per pixel.
        Plain = &Place<RTracker>(RRect{10, 10, 110, 29}, "Plain", Number.get());
        // Two values make this tracker a range. Both begin at 500.
        Range = &Place<RTracker>(RRect{10, 40, 110, 59}, "Range", Low.get(), High.get());
        Show();
    }

    std::unique_ptr<RValueNumber<double>> Number = MakeNumber();
    std::unique_ptr<RValueNumber<double>> Low = MakeNumber();
    std::unique_ptr<RValueNumber<double>> High = MakeNumber();
    RTracker* Plain;
    RTracker* Range;
};

// The left button sets the number that belongs to the pointer's place: offset 25 gives 250, and
// places outside the track give 0 or 1000. The middle button counts from the present number
// instead, so seven pixels up take 500 to 507.
TEST_F(Tracker, AClickJumpsAndDragsAbsolutely) {
    System.Click(*Window, At(*Plain, {25, 5}));
    EXPECT_EQ(Number->GetNumber(), 250);
    Drag(At(*Plain, {10, 5}), At(*Plain, {-30, 5}));
    EXPECT_EQ(Number->GetNumber(), 0);  // Left of the track is its start.
    Drag(At(*Plain, {10, 5}), At(*Plain, {300, 5}));
    EXPECT_EQ(Number->GetNumber(), 1000);
    // The right button resets a plain tracker and never drags it.
    Drag(At(*Plain, {10, 5}), At(*Plain, {90, 5}), RModifier::RightButton);
    // Offset 90 would have been 900, so the 500 shows that the move was ignored.
    EXPECT_EQ(Number->GetNumber(), 500);
    // Ctrl or the middle button drags finely: one step per pixel.
    Drag(At(*Plain, {10, 5}), At(*Plain, {10, -2}), RModifier::MiddleButton);
    EXPECT_EQ(Number->GetNumber(), 507);
}

TEST_F(Tracker, EveryReleaseAndALostCaptureEndTheDrag) {
    // Ctrl with the right button on a plain tracker: its release ends the drag.
    Drag(At(*Plain), At(*Plain, {5, 2}), RModifier::RightButton, RModifier::Ctrl);
    // Ctrl turns the right button from a reset into a fine drag: three pixels up are three steps.
    EXPECT_EQ(Number->GetNumber(), 503);
    EXPECT_FALSE(Plain->IsDragging());
    System.MoveMouse(*Window, At(*Plain, {5, -40}));
    EXPECT_EQ(Number->GetNumber(), 503);

    Drag(At(*Plain, {50, 5}), At(*Plain, {60, 5}), RModifier::LeftButton, {}, false);
    EXPECT_TRUE(Plain->IsDragging());
    System.TakeCaptureAway();
    EXPECT_FALSE(Plain->IsDragging());
    // What counts is that the number stays as the lost capture left it, whatever the drag had
    // reached. Offset 20 would have set it to 200.
    const double kept = Number->GetNumber();
    System.MoveMouse(*Window, At(*Plain, {20, 5}));
    EXPECT_EQ(Number->GetNumber(), kept);
}

TEST_F(Tracker, EscapeRestoresWhatTheDragMoved) {
    // A middle drag first: Escape puts back its own start, not a number from an earlier press.
    Drag(At(*Plain), At(*Plain, {5, -5}), RModifier::MiddleButton, {}, false);
    // Ten pixels up at one step each.
    EXPECT_EQ(Number->GetNumber(), 510);
    EXPECT_TRUE(System.PressKey(RKey::Escape));
    EXPECT_EQ(Number->GetNumber(), 500);
    System.Release(*Window, At(*Plain), RModifier::MiddleButton);

    // On a range, the right drag moves and restores the upper value only.
    Low->SetNumber(100);
    High->SetNumber(900);
    Range->InvalidateOnChange();
    // The press at offset 10 puts the upper value at 100, level with the lower one, so the ends do
    // not cross on the way to 700.
    Drag(At(*Range, {10, 5}), At(*Range, {70, 5}), RModifier::RightButton, {}, false);
    EXPECT_EQ(High->GetNumber(), 700);
    // Backspace restores the start of a drag just as Escape does.
    EXPECT_TRUE(System.PressKey(RKey::Backspace));
    EXPECT_EQ(High->GetNumber(), 900);
    EXPECT_EQ(Low->GetNumber(), 100);
    System.Release(*Window, At(*Range, {70, 5}), RModifier::RightButton);
}

// The button chooses the value: left opens the entry for the lower one, right for the upper one.
// The press at offset 30 would set 300 without Shift, so the unchanged 500 shows that Shift keeps
// it from moving anything.
TEST_F(Tracker, AShiftClickOpensTheEntryForTheEndOfItsButton) {
    REntryRecorder entry;
    System.Press(*Window, At(*Range, {30, 5}), RModifier::LeftButton, RModifier::Shift);
    System.Release(*Window, At(*Range, {30, 5}), RModifier::LeftButton, RModifier::Shift);
    ASSERT_EQ(entry.Opened, 1);
    EXPECT_EQ(Low->GetNumber(), 500);  // Nothing moved.
    EXPECT_EQ(entry.Options.Text, Low->GetDisplayText());
    entry.Last->CloseTree();
    EXPECT_TRUE(System.Press(*Window, At(*Range, {30, 5}), RModifier::RightButton, RModifier::Shift));
    System.Release(*Window, At(*Range, {30, 5}), RModifier::RightButton, RModifier::Shift);
    ASSERT_EQ(entry.Opened, 2);
    entry.Confirm("800");
    EXPECT_EQ(High->GetNumber(), 800);
    EXPECT_EQ(Low->GetNumber(), 500);

    entry.Last->CloseTree();
    Plain->SetTextEntryAllowed(false);
    System.Press(*Window, At(*Plain, {30, 5}), RModifier::LeftButton, RModifier::Shift);
    System.Release(*Window, At(*Plain, {30, 5}), RModifier::LeftButton, RModifier::Shift);
    EXPECT_EQ(entry.Opened, 2);
    // With the entry switched off, Shift no longer matters and the press jumps to offset 30 like a
    // plain one.
    EXPECT_EQ(Number->GetNumber(), 300);
}

TEST_F(Tracker, ARangeKeepsItsEndsInOrderAndAltMovesTheUpper) {
    Low->SetNumber(400);
    High->SetNumber(600);
    // Offset 20 sends the upper value to 200, below the lower one at 400. The two numbers change
    // places, so Low holds 200 and High 400.
    System.Click(*Window, At(*Range, {20, 5}), RModifier::RightButton);  // Upper below the lower: swapped.
    EXPECT_EQ(Low->GetNumber(), 200);
    EXPECT_EQ(High->GetNumber(), 400);
    EXPECT_EQ(Range->GetShownContent()->GetText(), Low->GetDisplayText() + " .. " + High->GetDisplayText());
    EXPECT_EQ(Range->GetValueCount(), 2);

    Range->ProcessEvent({.Kind = RSystemEvent::MouseWheel, .Modifiers = RModifier::Alt, .WheelDelta = 120});
    // With Alt, one notch moves the upper value by four steps.
    EXPECT_EQ(High->GetNumber(), 404);
    // A plain tracker has no upper value, so the same input moves its single one from 500 to 504.
    Plain->ProcessEvent({.Kind = RSystemEvent::MouseWheel, .Modifiers = RModifier::Alt, .WheelDelta = 120});
    EXPECT_EQ(Number->GetNumber(), 504);
    Range->ProcessEvent({.Kind = RSystemEvent::KeyDown, .Modifiers = RModifier::Alt, .Key = RKey::End});
    EXPECT_EQ(High->GetNumber(), 1000);
}

// The values come from the definition and belong to the tracker, so they are part of its saved
// state. The lower one is an attribute of the tracker's item, the upper one has a sub-item named
// MaxValue.
TEST_F(ValueControls, OwnedValuesAreSavedAndDamagedNumbersStayInRange) {
    RXmlItem definition("tracker");
    for (const char* name : {"value", "maxvalue"}) {
        RXmlItem& value = definition.AddSubItem(name);
        value.SetAttribute("type", "double"_s);
        value.SetAttribute("max", 10);
    }
    auto& tracker = Place<RTracker>(RRect{10, 10, 110, 29}, "Tracker");
    tracker.ReadDefinition(definition);
    int32_t loaded = 0;
    tracker.OnStateLoaded.Connect([&loaded] { ++loaded; });
    // True addresses the upper value and false the lower. With the upper one at 0.75 first, the
    // lower one at 0.25 does not cross it.
    tracker.SetNormalizedValue(0.75, true);
    tracker.SetNormalizedValue(0.25, false);
    RXmlItem saved("Tracker");
    tracker.SaveState(saved);
    ASSERT_NE(saved.FindSubItem("MaxValue"), nullptr);
    // Moves the lower value away, so that finding 0.25 again proves that it was loaded.
    tracker.SetNormalizedValue(0, false);
    tracker.LoadState(saved);
    EXPECT_DOUBLE_EQ(tracker.GetNormalizedValue(0), 0.25);
    EXPECT_DOUBLE_EQ(tracker.GetNormalizedValue(1), 0.75);
    EXPECT_EQ(loaded, 1);

    // Numbers too large for a double, something that is no number, plain words and an empty text.
    for (const char* damaged : {"1e999", "-1e999", "nan", "abc", "", "99999999999999999999999"}) {
        RXmlItem state("Tracker");
        state.SetAttribute("value", RString(damaged));
        state.AddSubItem("MaxValue").SetAttribute("value", RString(damaged));
        tracker.LoadState(state);
        for (int32_t index : {0, 1}) {
            const double position = tracker.GetNormalizedValue(index);
            // Written as what must hold: a comparison with NaN is false, so a NaN position fails
            // here too.
            EXPECT_TRUE(position >= 0 && position <= 1) << damaged;
        }
    }
}

// A value handed in from outside belongs to someone else. Loading must not overwrite it with the 3
// in the state, and saving must not write it.
TEST_F(ValueControls, BorrowedValuesStayOutOfTheWindowState) {
    auto number = MakeNumber();
    auto& knob = Place<RKnob>(RRect{10, 10, 109, 49}, "Knob", number.get());
    RXmlItem state("Knob");
    state.SetAttribute("value", 3);
    knob.LoadState(state);
    EXPECT_EQ(number->GetNumber(), 500);
    RXmlItem saved("Knob");
    knob.SaveState(saved);
    EXPECT_FALSE(saved.HasAttribute("value"));
}

TEST_F(ValueControls, TheyExplainThemselves) {
    auto number = MakeNumber();
    auto& plain = Place<RTracker>(RRect{10, 10, 110, 29}, "Plain", number.get());
    RXmlItem help("help");
    plain.BuildHelp(help);
    EXPECT_EQ(help.GetAttribute("controlname"), "Tracker");
    // One of the six entries is about typing a number, and it goes when the text entry is not
    // allowed.
    EXPECT_EQ(help.GetSubItemCount(), 6);
    plain.SetTextEntryAllowed(false);
    RXmlItem without("help");
    plain.BuildHelp(without);
    EXPECT_EQ(without.GetSubItemCount(), 5);
}

}  // namespace

namespace {

TEST_F(ValueControls, PositionsAreClampedAndItemsCycle) {
    auto number = MakeNumber();
    auto& knob = Place<RKnob>(RRect{10, 10, 109, 49}, "Knob", number.get());
    // Positions outside 0 to 1 end at the nearer end, also for minus infinity. NaN has no nearer
    // end, and the expected result for it is the upper one.
    const struct {
        double Given;
        double Stored;
    } positions[] = {{1.5, 1000}, {-0.2, 0}, {std::nan(""), 1000}, {0.25, 250}, {-INFINITY, 0}};
    for (const auto& test : positions) {
        knob.SetNormalizedValue(test.Given, false);
        EXPECT_EQ(number->GetNumber(), test.Stored) << test.Given;
    }

    static constexpr const char* kItems[] = {"One", "Two", "Three"};
    RValueList list(0, kItems);
    auto& cycling = Place<RKnob>(RRect{10, 60, 109, 99}, "Items", &list);
    EXPECT_TRUE(cycling.HasItems());
    // Cycling wraps at both ends, unlike a number's steps: from 0 back to 2, then forward through
    // 0, 1 and 2 to 0 again. Each row continues from the one before.
    const struct {
        int32_t Delta;
        int32_t Expected;
    } steps[] = {{-1, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 0}};
    for (const auto& test : steps) {
        cycling.CycleItem(test.Delta);
        EXPECT_EQ(list.GetIndex(), test.Expected) << test.Delta;
    }
    static constexpr const char* kOne[] = {"Alone"};
    RValueList single(0, kOne);
    auto& alone = Place<RKnob>(RRect{10, 110, 109, 149}, "Alone", &single);
    // With a single item, the next and the previous one are the item itself.
    alone.CycleItem(-1);
    EXPECT_EQ(single.GetIndex(), 0);
    alone.CycleItem(1);
    EXPECT_EQ(single.GetIndex(), 0);

    // With a position bar the control still draws; without a value it shows nothing and ignores edits.
    knob.SetFillAlpha(128);
    auto& empty = Place<RTracker>(RRect{120, 10, 220, 29}, "Empty");
    Show();
    // Click and wheel find no value to change and must pass without effect.
    System.Click(*Window, At(empty, {50, 5}));
    System.Wheel(*Window, At(empty), 120);
    EXPECT_EQ(empty.GetValueCount(), 0);
    EXPECT_TRUE(empty.GetShownContent()->GetText().IsEmpty());
}

}  // namespace

namespace {

TEST_F(ValueControls, AValueButtonFillsItsFieldUpToTheValue) {
    auto number = MakeNumber();
    number->SetNumber(250);
    auto& button = Place<RValueButton>(RRect{10, 10, 209, 33}, "Field", number.get());
    Show();
    const RBitmap image = System.Capture(*Window);
    const RRect client = button.GetClientRect();
    const RPoint origin = button.GetWindowPosition();
    // 250 of 1000 is a quarter, so the bar ends a quarter of the way across. If the client area
    // ran from 0 to 199, `edge` would be 49 and the samples would lie at 10, 39 and 59.
    const int32_t edge = client.Left + (client.Right - client.Left) / 4;
    const int32_t middle = (client.Top + client.Bottom) / 2;
    // Both checks read the same captured picture, in the field's middle row and ten pixels away
    // from the bar's end.
    const auto at = [&](int32_t x) { return image.GetPixel(origin.X + x, origin.Y + middle); };
    // The bar is a filled area, not an outline: inside it the field is tinted, beyond the value it is not.
    EXPECT_NE(at(client.Left + 10), at(edge + 10));
    EXPECT_EQ(at(client.Left + 10), at(edge - 10));
}

// The middle button drags relative to its start, and the cursor is hollow meanwhile. A left drag
// follows the pointer along the track, so the arrow stays.
TEST_F(Tracker, TheCursorTellsWhatAPressWouldDo) {
    EXPECT_EQ(Plain->GetCursor({30, 5}).Id, RStdCursor::Arrow);
    System.Press(*Window, At(*Plain, {30, 5}), RModifier::MiddleButton);
    EXPECT_EQ(Plain->GetCursor({30, 5}).Id, RStdCursor::Hollow);
    System.Release(*Window, At(*Plain, {30, 5}), RModifier::MiddleButton);
    System.Press(*Window, At(*Plain, {30, 5}));
    EXPECT_EQ(Plain->GetCursor({30, 5}).Id, RStdCursor::Arrow);
    System.Release(*Window, At(*Plain, {30, 5}));
    EXPECT_FALSE(Plain->IsDragging());
}

}  // namespace

namespace {

TEST_F(ValueControls, WithoutAValueTheDefinitionsContentShows) {
    auto& knob = Place<RKnob>(RRect{10, 10, 109, 49}, "Knob");
    RXmlItem definition("knob");
    definition.SetAttribute("text", "Idle"_s);
    knob.ReadDefinition(definition);
    Show();
    EXPECT_EQ(knob.GetShownContent()->GetText(), "Idle");
    // Steps and resets find no value to work on, and the definition's text must stay as it was.
    knob.StepValue(3, false);
    knob.ResetToDefault();
    EXPECT_EQ(knob.GetShownContent()->GetText(), "Idle");
}

}  // namespace
