/*
 * Tests when a button counts as pressed, using simulated mouse, keyboard, focus and capture
 * events. The fixture puts two buttons into a shown window and counts the clicks of the first; the
 * second is where the pointer or the focus goes instead. A press needs both its down and its up on
 * the same button, and several tests break that pair to check that no click follows. Others cover
 * switching, saved state and modal values.
 */
#include "gui_controls/controls/button.h"

#include "gui_controls/controls/controls_fixture.h"
#include "io/xml_item.h"

namespace {

class Buttons : public RControlsTest {
protected:
    Buttons() {
        Button = &Place<RButton>(RRect{10, 10, 69, 29}, "Press", RContentData::CreateFromText("Press"));
        Other = &Place<RButton>(RRect{80, 10, 139, 29}, "Other", RContentData::CreateFromText("Other"));
        Show();
        // The name goes into Log with each click, which lets a test compare the order of different
        // events.
        Clicks = &Count(Button->OnClick, "click");
    }

    RButton* Button;
    RButton* Other;
    int32_t* Clicks;
};

TEST_F(Buttons, TheMouseReleaseOverTheButtonPressesOnce) {
    System.Press(*Window, At(*Button));
    EXPECT_TRUE(Button->GetDrawState().Has(RDrawStateFlag::Clicked));
    EXPECT_EQ(*Clicks, 0);
    System.Release(*Window, At(*Button));
    EXPECT_EQ(*Clicks, 1);  // The button's own press only: the core posts no second click.

    // Out and released: nothing. Out and back in: once.
    System.Press(*Window, At(*Button));
    System.MoveMouse(*Window, At(*Other));
    System.Release(*Window, At(*Other));
    EXPECT_EQ(*Clicks, 1);
    System.Press(*Window, At(*Button));
    System.MoveMouse(*Window, At(*Other));
    System.MoveMouse(*Window, At(*Button));
    System.Release(*Window, At(*Button));
    EXPECT_EQ(*Clicks, 2);
    EXPECT_FALSE(Button->GetDrawState().Has(RDrawStateFlag::Clicked));

    // As the system sends a double click: down, up, double click, up.
    System.Click(*Window, At(*Button));
    // The double click takes the place of the second down, so its press is counted on the release
    // after it: 2 clicks so far, one from Click and one from this pair make 4.
    System.DoubleClick(*Window, At(*Button));
    System.Release(*Window, At(*Button));
    EXPECT_EQ(*Clicks, 4);
}

TEST_F(Buttons, ASwitchPostsItsNotifyBeforeItsClickAndKeepsItsState) {
    Button->SetSwitchable(true);
    Count(Button->OnNotify, "notify");
    System.Click(*Window, At(*Button));
    EXPECT_TRUE(Button->IsSwitched());
    // A switched-on button keeps its pressed look after the mouse has been released.
    EXPECT_TRUE(Button->GetDrawState().Has(RDrawStateFlag::Clicked));
    EXPECT_EQ(Log, (std::vector<std::string>{"notify", "click"}));

    RXmlItem state("Press");
    EXPECT_TRUE(Button->SaveState(state));
    EXPECT_EQ(state.GetAttribute("switched"), "1");
    // Switches the button off again, so that loading the state has something to change.
    System.Click(*Window, At(*Button));
    EXPECT_FALSE(Button->IsSwitched());
    Button->LoadState(state);
    EXPECT_TRUE(Button->IsSwitched());

    // A plain button writes nothing of its own.
    RXmlItem plain("Other");
    Other->SaveState(plain);
    EXPECT_FALSE(plain.HasAttribute("switched"));
}

TEST_F(Buttons, EnterPressesOnlyWhenItWentDownOnTheButton) {
    Button->Activate();
    System.PressKey(RKey::Enter);
    EXPECT_EQ(*Clicks, 1);

    // An Enter that went down elsewhere (a menu that chose on it) presses nothing when it comes up here.
    RSystemEvent up{.Kind = RSystemEvent::KeyUp, .Key = RKey::Enter};
    // Gives the key's release to both of the button's handlers with no key down before it, so no
    // hold exists that could end in a press.
    Button->ProcessEvent(up);
    Button->HandleWindowEvent(up);
    System.ProcessMessages();
    EXPECT_EQ(*Clicks, 1);
    EXPECT_FALSE(Button->IsHeldByEnter());
}

TEST_F(Buttons, TheDefaultButtonTakesTheEnterThatNobodyHandles) {
    Button->SetDefault();
    EXPECT_EQ(Button->GetFont(), RStdFont::Bold);
    // Puts the focus on the window itself, so no focused button takes the Enter and it falls to
    // the default one.
    Window->Activate();
    System.PressKey(RKey::Enter);
    EXPECT_EQ(*Clicks, 1);

    // The focused button takes Enter itself.
    const int32_t& others = Count(Other->OnClick);
    Other->Activate();
    System.PressKey(RKey::Enter);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(*Clicks, 1);
}

TEST_F(Buttons, LosingTheCaptureOrTheFocusDropsTheHoldWithoutPressing) {
    System.Press(*Window, At(*Button));
    // The mouse button is still down here. The release that follows is over the button, yet it
    // must not count, because the hold ended with the capture.
    System.TakeCaptureAway();
    EXPECT_FALSE(Button->IsHeldByMouse());
    System.Release(*Window, At(*Button));
    EXPECT_EQ(*Clicks, 0);

    Button->Activate();
    // Only the key down is sent, so the hold by Enter is still on when the focus moves to the
    // other button.
    Button->ProcessEvent({.Kind = RSystemEvent::KeyDown, .Key = RKey::Enter});
    Other->Activate();
    EXPECT_FALSE(Button->IsHeldByEnter());
    EXPECT_EQ(*Clicks, 0);
}

TEST_F(Buttons, ModalValuesEndTheDialog) {
    auto dialog = MakeWindow<RTestWindow>("Dialog", RSize{120, 60}, Window.get());
    auto& no = dialog->Add<RButton>("No", RButton::Kind::No);
    auto& process = dialog->Add<RButton>("Process", RButton::Kind::Process);
    EXPECT_EQ(process.GetModalValue(), RModalValue::None);
    // Queued before ShowModal, which returns only once the dialog has ended; pressing "No" is what
    // ends it.
    System.Script([&] { no.Press({}); });
    EXPECT_EQ(dialog->ShowModal(Window.get()), RModalValue::No);

    const struct {
        const char* Name;
        RModalValue Value;
    } cases[] = {{"Cancel", RModalValue::Cancel},
                 {"yes", RModalValue::Yes},
                 {"maybe", RModalValue::None},
                 {"", RModalValue::None}};
    // The case of the letters does not matter, and an unknown name gives None. The same button is
    // used throughout, so "maybe" must also replace the Yes left by the case before it.
    for (const auto& test : cases) {
        RXmlItem definition("button");
        definition.SetAttribute("modalvalue", test.Name);
        Button->ReadDefinition(definition);
        EXPECT_EQ(Button->GetModalValue(), test.Value) << test.Name;
    }
}

TEST_F(Buttons, ASwitchedValueLivesInTheOwnersVariable) {
    bool inverted = true;
    Button->SetSwitchable(true);
    // From here the button reads and writes `inverted` itself, so the variable has to live until
    // the button is detached.
    Button->AttachSwitchedValue(&inverted);
    EXPECT_TRUE(Button->IsSwitched());
    System.Click(*Window, At(*Button));
    EXPECT_FALSE(inverted);

    // The window state leaves the owner's variable alone.
    RXmlItem state("Press");
    // Says switched on while the variable is false, so a load that wrote through to the variable
    // would show.
    state.SetAttribute("switched", "1");
    Button->LoadState(state);
    EXPECT_FALSE(inverted);
    RXmlItem saved("Press");
    Button->SaveState(saved);
    EXPECT_FALSE(saved.HasAttribute("switched"));

    // An empty value detaches the button. The variable is then set to true, which a button still
    // bound to it would report as switched on.
    Button->AttachSwitchedValue({});
    inverted = true;
    EXPECT_FALSE(Button->IsSwitched());
}

}  // namespace
