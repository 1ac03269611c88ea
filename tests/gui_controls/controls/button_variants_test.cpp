/*
 * Drives a repeating button and a colour button through simulated input and checks what they
 * report. The repeater tests hold the button down, step the clock by hand and compare the number
 * of OnClick posts with the timer interval. The colour test sends one colour through a definition,
 * a saved state and a bound variable.
 */
#include "gui_controls/controls/button_variants.h"

#include "gui_controls/controls/controls_fixture.h"
#include "io/xml_item.h"

namespace {

class Repeater : public RControlsTest {
protected:
    Repeater() {
        Button = &Place<RRepeaterButton>(RRect{10, 10, 69, 29}, "Step", RContentData::CreateFromText("+"));
        Show();
        // The counter lives in the fixture's deque, whose later emplace_back calls leave pointers
        // to it valid.
        Presses = &Count(Button->OnClick);
    }

    RRepeaterButton* Button;
    int32_t* Presses;
};

TEST_F(Repeater, HeldItPressesFasterAndFasterAndNeverOnTheRelease) {
    System.Press(*Window, At(*Button));
    EXPECT_EQ(*Presses, 1);
    EXPECT_EQ(System.GetTimerInterval(*Button), 200);
    std::vector<int32_t> intervals;
    for (int32_t i = 0; i < 16; ++i) {
        // Stepping by exactly the current interval gives one tick per round. Each new interval is
        // nine tenths of the last, cut to a whole number and held at 40 or more: 162 gives 145,
        // and 43 would give 38 but gives 40. The 16 ticks and the press itself make 17.
        System.AdvanceTime(System.GetTimerInterval(*Button));
        intervals.push_back(System.GetTimerInterval(*Button));
    }
    EXPECT_EQ(intervals, (std::vector<int32_t>{180, 162, 145, 130, 117, 105, 94, 84, 75, 67, 60, 54, 48, 43, 40, 40}));
    EXPECT_EQ(*Presses, 17);
    System.Release(*Window, At(*Button));
    EXPECT_FALSE(Button->IsRepeating());
    EXPECT_EQ(System.GetTimerInterval(*Button), 0);
    EXPECT_EQ(*Presses, 17);

    // Pressed and released within the first delay: once.
    System.Press(*Window, At(*Button));
    // 150 is short of the first delay of 200, so just the press counts; the 500 after the release
    // would show a timer left running.
    System.AdvanceTime(150);
    System.Release(*Window, At(*Button));
    System.AdvanceTime(500);
    EXPECT_EQ(*Presses, 18);
}

TEST_F(Repeater, EnterJoiningAMousePressNeitherPressesNorRestarts) {
    System.Press(*Window, At(*Button));
    Button->ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey::Enter});
    EXPECT_EQ(*Presses, 1);
    EXPECT_EQ(System.GetTimerInterval(*Button), 200);
    // The key going up ends the repeat although the mouse button is still down.
    Button->ProcessEvent({.Kind = RSystemEvent::KeyUp, .Key = RKey::Enter});
    EXPECT_FALSE(Button->IsRepeating());
    System.Release(*Window, At(*Button));
    System.AdvanceTime(1000);
    EXPECT_EQ(*Presses, 1);
}

TEST_F(Repeater, StopsWithoutPressingWhenTheReleaseCannotCome) {
    const std::function<void()> interruptions[] = {
        [&] { System.TakeCaptureAway(); },
        [&] { Button->ProcessEvent({.Kind = RSystemEvent::LostFocus}); },
        [&] { Button->SetVisible(false); },
    };
    int32_t expected = 0;
    for (const auto& interrupt : interruptions) {
        // The last interruption hides the button, so each round first makes it visible and lets
        // the messages run.
        Button->SetVisible(true);
        System.ProcessMessages();
        System.Press(*Window, At(*Button));
        ++expected;
        interrupt();
        EXPECT_FALSE(Button->IsRepeating());
        System.AdvanceTime(2000);
        System.Release(*Window, At(*Button));
        EXPECT_EQ(*Presses, expected);
    }
}

class ColorButton : public RControlsTest {};

TEST_F(ColorButton, KeepsItsColourAsStateAndFollowsABoundColour) {
    auto& button = Place<RColorButton>(RRect{10, 10, 69, 29});
    RXmlItem definition("colorselectbutton");
    // The digits are red, green, blue, alpha: ff 00 00 80.
    definition.SetAttribute("color", "ff000080");
    button.ReadDefinition(definition);
    EXPECT_EQ(button.GetColorValue(), RColor::FromRGB(255, 0, 0, 0x80));

    RXmlItem state("c");
    EXPECT_TRUE(button.SaveState(state));
    EXPECT_EQ(RString::CompareNoCase(state.GetAttribute("color"), "ff000080"), 0);

    RColor owners = RColor::FromRGB(0, 0, 255);
    button.AttachColor(&owners);
    // Loading writes through the binding, so the blue in owners turns into the saved red.
    button.LoadState(state);
    EXPECT_EQ(owners, RColor::FromRGB(255, 0, 0, 0x80));
    // An empty binding leaves the button with the colour it had while bound.
    button.AttachColor({});
    EXPECT_EQ(button.GetColorValue(), RColor::FromRGB(255, 0, 0, 0x80));
}

}  // namespace
