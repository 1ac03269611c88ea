/*
 * Drives a test window's title, caption buttons and caption double clicks, and compares what the
 * window reports with what the fixture's System recorded for it. Repaints are seen through a
 * running count that a test reads before and after a change, so queued messages are processed
 * before the first reading. The button tests hand an RCaptionButton a pointer to a local bool and
 * watch that bool while the button is toggled, saved and loaded. Two of them register the button
 * with the window, and one uses buttons that stand alone.
 */
#include "gui_core/caption_button.h"
#include "gui_core/content_data.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

// Starts each test with one window that is already shown. Tests that need different flags or
// children before the first show make windows of their own.
class Caption : public RGuiTest {
protected:
    Caption() : Window(MakeWindow<RTestWindow>("Caption")) {
        Window->Show();
        System.ProcessMessages();
    }

    // The count only has meaning as a difference: a test keeps an earlier value and compares with
    // that, since showing the window may already have raised it.
    int32_t Invalidations() { return System.GetDescriptorOf(*Window).Invalidations; }

    RWindowPtr<RTestWindow> Window;
};

TEST_F(Caption, ATextThatDiffersOnlyInCaseIsANewTitle) {
    Window->SetText("Preset", RCaptionType::Large);
    System.ProcessMessages();
    const int32_t before = Invalidations();
    // Text and caption type both equal the current ones, so the call must cause no repaint.
    Window->SetText("Preset", RCaptionType::Large);
    EXPECT_EQ(Invalidations(), before);

    Window->SetText("PRESET", RCaptionType::Large);
    EXPECT_EQ(Window->GetText(), "PRESET");
    EXPECT_EQ(System.GetDescriptorOf(*Window).Title, "PRESET");
    EXPECT_GT(Invalidations(), before);

    // The text stays equal here, so the type alone has to be enough for the call to take effect.
    Window->SetText("PRESET", RCaptionType::Small);
    EXPECT_EQ(Window->GetCaptionType(), RCaptionType::Small);
}

TEST_F(Caption, DroppingTheCaptionContentRepaints) {
    Window->SetText("Same", RCaptionType::Large);
    Window->SetCaptionContent(RContentData::CreateFromText("Shown"));
    EXPECT_EQ(Window->GetCaptionContent()->GetText(), "Shown");
    System.ProcessMessages();
    const int32_t before = Invalidations();
    // This text equals the title already set, yet the call still has work to do: it removes the
    // caption content that was shown in its place.
    Window->SetText("Same", RCaptionType::Large);
    EXPECT_FALSE(Window->HasCaptionContent());
    EXPECT_GT(Invalidations(), before);

    // With no content set, asking for it yields one built from the title, carrying the caption's
    // text flags.
    const RShared<RContentData> made = Window->GetCaptionContent();
    EXPECT_EQ(made->GetText(), "Same");
    EXPECT_EQ(made->TextFlags, kCaptionTextFlags);
}

TEST_F(Caption, TheHelpButtonStaysOnlyWhileAVisiblePartOffersHelp) {
    const auto hasHelpButton = [](const RControl& window) {
        return window.GetCaptionButtons().Has(RCaptionOption::Help);
    };
    auto window = MakeWindow<RTestWindow>("HelpButton");
    auto& child = window->Add<RTestControl>("child", RRect{10, 10, 40, 40});
    child.SetHelp("Sets the delay.");
    window->Show();
    EXPECT_TRUE(hasHelpButton(*window));

    // A window that is a help section of its own has nothing to show for itself.
    auto section = MakeWindow<RTestWindow>("HelpSection");
    section->Add<RTestControl>("child", RRect{10, 10, 40, 40}).SetHelp("Sets the delay.");
    section->SetFlag(RControlFlag::HelpSection);
    section->Show();
    EXPECT_FALSE(hasHelpButton(*section));

    // A hidden child offers nothing, and a button taken off stays off.
    child.SetVisible(false);
    // The help button is decided anew during a repaint, so a change of visibility shows only after
    // this call.
    window->Repaint();
    EXPECT_FALSE(hasHelpButton(*window));
    child.SetVisible(true);
    window->Repaint();
    EXPECT_FALSE(hasHelpButton(*window));

    // A window that takes its parent's help keeps its buttons as they are.
    auto borrowing = MakeWindow<RTestWindow>("HelpBorrowed");
    borrowing->SetFlag(RControlFlag::UseParentHelp);
    borrowing->Show();
    // This window has neither help nor children, and still keeps the button.
    EXPECT_TRUE(hasHelpButton(*borrowing));
}

TEST_F(Caption, ACaptionDoubleClickCollapsesOrMaximizes) {
    auto& panel = Window->Add<RTestControl>("panel", RRect{10, 10, 100, 100}, RControlType::Panel);
    panel.SetFlag(RControlFlag::Collapsable);
    panel.OnCaptionDoubleClick();
    EXPECT_TRUE(panel.IsCollapsed());
    panel.OnCaptionDoubleClick();
    EXPECT_FALSE(panel.IsCollapsed());

    const RRect before = System.GetWindowRect(*Window);
    // With Close alone the double click must do nothing. Once Maximize is added, the first one
    // maximizes and the second brings back the rectangle noted before.
    Window->SetCaptionButtons(RCaptionOption::Close);
    Window->OnCaptionDoubleClick();
    EXPECT_FALSE(Window->IsMaximized());
    Window->SetCaptionButtons(RCaptionOption::Close | RCaptionOption::Maximize);
    Window->OnCaptionDoubleClick();
    EXPECT_TRUE(Window->IsMaximized());
    Window->OnCaptionDoubleClick();
    EXPECT_EQ(System.GetWindowRect(*Window), before);
}

TEST_F(Caption, AToggledButtonStoresItsStateBeforeItsHandlersRun) {
    bool bypass = false;
    auto& button = Window->AddCaptionButton(
        std::make_unique<RCaptionButton>("Bypass", RContentData::CreateFromText("B"), true, &bypass));
    std::vector<bool> seen;
    // The handler reads the bool through its reference, so it records what was stored at the
    // moment it ran and not the argument of the toggle.
    button.OnClick.Connect([&] { seen.push_back(bypass); });
    button.OnToggled(true);
    button.OnToggled(true);  // Unchanged, and still told.
    EXPECT_EQ(seen, (std::vector{true, true}));
    EXPECT_EQ(Window->GetSpecialCaptionButtons().size(), 1u);
}

TEST_F(Caption, ASwitchableButtonSavesAndLoadsItsState) {
    bool bypass = true;
    RCaptionButton button("Bypass", RContentData::CreateFromText("B"), true, &bypass);
    RXmlItem item("ControlState");
    button.SaveState(item);
    ASSERT_NE(item.FindAttribute("Bypass"), nullptr);
    EXPECT_EQ(*item.FindAttribute("Bypass"), "1");

    // Being nonzero is not enough to load as true: "2" does, but "256", whose low eight bits are
    // all zero, loads as false, and so does "x", which is no number.
    const struct {
        const char* Saved;
        bool Loaded;
    } cases[] = {{"0", false}, {"1", true}, {"2", true}, {"256", false}, {"x", false}};
    for (const auto& test : cases) {
        item.SetAttribute("Bypass", RString(test.Saved));
        button.LoadState(item);
        EXPECT_EQ(bypass, test.Loaded) << test.Saved;
    }
    EXPECT_TRUE(button.IsStateLoaded());

    RXmlItem empty("ControlState");
    // The last case left the bool false, so it is set to true first; otherwise a load that wrongly
    // cleared it would go unnoticed.
    bypass = true;
    button.LoadState(empty);
    EXPECT_TRUE(bypass);

    // The third argument is false here, so the button has no state to save or load, even though it
    // was given a bool.
    bool plain = false;
    RCaptionButton push("Panic", RContentData::CreateFromText("P"), false, &plain);
    push.LoadState(item);
    EXPECT_FALSE(push.IsStateLoaded());
    RXmlItem none("ControlState");
    push.SaveState(none);
    EXPECT_EQ(none.FindAttribute("Panic"), nullptr);
}

TEST_F(Caption, AButtonOverItsOwnersStateStaysOutOfTheWindowState) {
    bool bypass = false;
    auto& button = Window->AddCaptionButton(
        std::make_unique<RCaptionButton>("Bypass", RContentData::CreateFromText("B"), true, &bypass));
    // The window is flagged to save the state of its sub controls, and the button's own setting
    // must still keep it out, both when loading and when saving.
    button.EnableSaveState = false;
    Window->SetFlag(RControlFlag::SaveSubControlState);
    RXmlItem item("ControlState");
    item.SetAttribute("Bypass", "1");
    Window->LoadState(item);
    EXPECT_FALSE(bypass);
    EXPECT_FALSE(button.IsStateLoaded());

    bypass = true;
    RXmlItem saved("ControlState");
    Window->SaveState(saved);
    EXPECT_EQ(saved.FindAttribute("Bypass"), nullptr);
}

}  // namespace
