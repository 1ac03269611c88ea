/*
 * Checks the caption strip that the textured style builds for a control: which buttons stand in
 * it, their order from the right, what a click does, how much room the title keeps and when the
 * strip is hidden. The fixture loads a style, starts the GUI with an off-screen window system and
 * makes one captioned window. Tests set flags and options first, call Show to lay the window out,
 * and then read the style's data for a control through InstanceOf. After a later change they call
 * UpdateClientAreas, since the strip is compared as that call leaves it. The last suite repeats
 * the start with two styles and saves a picture of each.
 */
#include <gtest/gtest.h>

#include "graphics/font.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

using Instance = RTexturedStyle::ControlCaptionInstance;

class CaptionBar : public testing::Test {
protected:
    // Runs from the constructor and may run again for another style, provided that Window has been
    // reset and RWindows stopped before.
    void Start(const std::string& fixture = "styles/Silver (standard sliders).rrf") {
        auto style = std::make_unique<RTexturedStyle>();
        const std::vector<uint8_t> bytes = ReadFixture(fixture);
        RMemoryStream stream(bytes);
        style->LoadResources(stream);
        // The address is taken before the move further down, which leaves the local pointer empty;
        // the object itself stays where it is.
        Style = style.get();
        auto system = std::make_unique<ROffscreenWindowSystem>();
        System = system.get();
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
        Window = MakeWindow<RTestWindow>("Captioned"_s, RSize{320, 160});
        Window->SetText("Captioned window"_s, RCaptionType::Large);
    }
    CaptionBar() { Start(); }
    ~CaptionBar() override {
        // The window is destroyed while the GUI it was made under still runs, and Stop follows.
        Window.reset();
        RWindows::Stop();
    }

    // The options are set before the window is shown, so the first layout already has the buttons.
    // Processing the messages lets pending work finish before a test reads rectangles or clicks.
    void Show(RCaptionOptions options) {
        Window->SetCaptionButtons(options);
        Window->Show();
        System->ProcessMessages();
    }

    static Instance& InstanceOf(const RControl& control) {
        // The cast yields null both for a control without style data and for one whose data is of
        // another kind. Throwing then ends the test with a message instead of following a null
        // pointer.
        auto* instance = dynamic_cast<Instance*>(control.StyleData.get());
        if (!instance) throw std::runtime_error("no caption panel");
        return *instance;
    }

    // A null pointer and a hidden button both count as not shown, so a test need not know whether
    // the bar has made the button yet.
    static bool Shown(const RButton* button) { return button && button->IsVisible(); }

    void ClickOn(RControl& control, RModifier button = RModifier::LeftButton) {
        // The click lands in the middle of the width and 3 pixels below the top edge, in
        // coordinates of the top window: a button 21 wide at x 100 is hit at x 110.
        System->Click(control.GetTopWindow(), control.GetWindowPosition() + RPoint{control.GetWidth() / 2, 3}, button);
    }

    // Style and System are borrowed: RWindows owns both objects, so the pointers hold from Start
    // until RWindows::Stop.
    RTexturedStyle* Style = nullptr;
    ROffscreenWindowSystem* System = nullptr;
    RWindowPtr<RTestWindow> Window;
};

TEST_F(CaptionBar, ATopWindowShowsItsStandardButtonsFromTheRight) {
    // One direction is taken away while the options still ask for Maximize, which shows that the
    // option alone does not bring the button.
    Window->SetFlag(RControlFlag::ResizableX, false);
    Show(RCaptionOption::Close | RCaptionOption::Minimize | RCaptionOption::Maximize);
    Instance& bar = InstanceOf(*Window);
    ASSERT_TRUE(bar.Panel->IsVisible());
    ASSERT_TRUE(Shown(bar.Close));
    ASSERT_TRUE(Shown(bar.Minimize));
    EXPECT_FALSE(Shown(bar.Maximize));  // Not resizable in both directions.
    EXPECT_EQ(bar.Close->GetControlType(), RControlType::CaptionButton);
    // Right edges are inclusive: in a panel 100 wide the last column is 99, so Close ends exactly
    // at the panel's right end.
    EXPECT_EQ(bar.Close->GetRectInParent().Right, bar.Panel->GetWidth() - 1);
    EXPECT_LT(bar.Minimize->GetRectInParent().Right, bar.Close->GetRectInParent().Left);
    // The panel lies inside the caption strip.
    const RTexturedStyle::CaptionDefinition& large = Style->Window.Large;
    EXPECT_EQ(bar.Panel->GetPosition(), (RPoint{large.ContentLeftBorder, large.ContentTopBorder}));
    // The height is what the two borders leave of the caption image: with an image 30 high and
    // borders of 4 and 3 it would be 23.
    EXPECT_EQ(bar.Panel->GetHeight(), large.CaptionImageHeight - large.ContentTopBorder - large.ContentBottomBorder);
    EXPECT_LE(bar.Close->GetMinimalSize().Height, bar.Panel->GetHeight());

    // The same bar is read again once the flag is back, so Maximize has to take its place between
    // the two buttons that are already there and not at the left end.
    Window->SetFlag(RControlFlag::ResizableX);
    Window->UpdateClientAreas();
    ASSERT_TRUE(Shown(bar.Maximize));
    EXPECT_LT(bar.Maximize->GetRectInParent().Right, bar.Close->GetRectInParent().Left);
    EXPECT_LT(bar.Minimize->GetRectInParent().Right, bar.Maximize->GetRectInParent().Left);
    // Close, Maximize and Minimize make three. Help was not asked for and the window was not made
    // collapsable, so those two stay away.
    EXPECT_EQ(bar.Count, 3);
    EXPECT_FALSE(Shown(bar.Help));
    EXPECT_FALSE(Shown(bar.Collapse));
}

TEST_F(CaptionBar, AChildNeverShowsTheWindowButtonsAndCollapsesByItsOwn) {
    auto& panel = Window->Add<RTestControl>("panel"_s, RRect{10, 40, 200, 140}, RControlType::Panel);
    panel.SetText("Panel"_s, RCaptionType::Normal);
    // Four options are requested, yet of these only Help may appear on a child. The collapse
    // button comes from the Collapsable flag, not from an option.
    panel.SetCaptionButtons(RCaptionOption::Close | RCaptionOption::Maximize | RCaptionOption::Minimize |
                            RCaptionOption::Help);
    panel.SetHelp("Some help"_s);
    panel.SetFlag(RControlFlag::Collapsable);
    Show({});
    Instance& bar = InstanceOf(panel);
    EXPECT_FALSE(Shown(bar.Close) || Shown(bar.Maximize) || Shown(bar.Minimize));
    ASSERT_TRUE(Shown(bar.Collapse));
    ASSERT_TRUE(Shown(bar.Help));
    EXPECT_LT(bar.Help->GetRectInParent().Right, bar.Collapse->GetRectInParent().Left);

    // Either mouse button toggles the panel: the left click collapses it and the right click opens
    // it again.
    ClickOn(*bar.Collapse);
    EXPECT_TRUE(panel.IsCollapsed());
    ClickOn(*bar.Collapse, RModifier::RightButton);
    EXPECT_FALSE(panel.IsCollapsed());
    // A double click on the caption does the same.
    System->DoubleClick(*Window, bar.Panel->GetWindowPosition() + RPoint{4, 4});
    EXPECT_TRUE(panel.IsCollapsed());

    // The panel's own help text no longer counts once it uses its parent's help, so the button
    // goes at the next update although the option is still set.
    panel.SetFlag(RControlFlag::UseParentHelp);
    panel.UpdateClientAreas();
    EXPECT_FALSE(Shown(bar.Help));
}

TEST_F(CaptionBar, CloseAndMaximizeActOnTheWindow) {
    Show(RCaptionOption::Close | RCaptionOption::Maximize);
    Instance& bar = InstanceOf(*Window);
    ASSERT_TRUE(Shown(bar.Maximize));
    // The button also shows the state: it is switched while the window is maximized and switched
    // back when the second click restores the window.
    ClickOn(*bar.Maximize);
    EXPECT_TRUE(Window->IsMaximized());
    EXPECT_TRUE(bar.Maximize->IsSwitched());
    ClickOn(*bar.Maximize);
    EXPECT_FALSE(Window->IsMaximized());
    EXPECT_FALSE(bar.Maximize->IsSwitched());

    // The right button closes too. Visibility is read from the window system's descriptor, and the
    // window object can still be passed here because the fixture goes on owning it after the
    // close.
    ClickOn(*bar.Close, RModifier::RightButton);
    EXPECT_FALSE(System->GetDescriptorOf(*Window).Visible);
}

TEST_F(CaptionBar, TheControlsOwnButtonsComeLeftInListOrderWithTheirSeparators) {
    Window->SetCaptionButtons({});
    bool bound = false;
    std::vector<RString> clicked;
    for (int32_t i = 0; i < 3; ++i) {
        // Only button 2 gets true as its third argument and a storage that points at `bound`, so a
        // click on it can be seen in that variable.
        auto button = std::make_unique<RCaptionButton>(RString::Number(i), RContentData::CreateFromText("B"_s), i == 2,
                                                       i == 2 ? RValueStorage<bool>(&bound) : RValueStorage<bool>());
        button->Separated = i != 0;  // The first placed, Button2, gets no separator.
        // The handler keeps a reference to `clicked`, and button 2 an address of `bound`; both
        // locals are alive for each click in this test.
        button->OnClick.Connect(
            [&clicked](const ROnItemParams<RCaptionButton*>& params) { clicked.push_back(params.Item->Name); });
        Window->AddCaptionButton(std::move(button));
    }
    Window->GetSpecialCaptionButtons()[1]->Separated = true;
    Show({});
    const auto& own = Window->GetSpecialCaptionButtons();
    // The control is looked up anew at each call, so a check after UpdateClientAreas does not rest
    // on a pointer from before it.
    const auto button = [&](int32_t i) { return Style->GetCaptionButtonControl(*Window, *own[i]); };
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_NE(button(i), nullptr);
        EXPECT_EQ(button(i)->GetId(), "Button" + RString::Number(i));
    }
    const auto& layouts = InstanceOf(*Window).Panel->GetLayouts();
    // Three buttons give four layouts: button 2, a separator, button 1, button 0. Layouts take
    // their room from the right in list order, so button 2 ends up rightmost. It has Separated set
    // as well but is placed first, which is why there are not five.
    ASSERT_EQ(layouts.size(), 4u);
    const auto holds = [&](size_t at, int32_t i) {
        return dynamic_cast<RLayoutRight*>(layouts[at].get()) && layouts[at]->GetControls().front() == button(i);
    };
    EXPECT_TRUE(holds(0, 2));
    EXPECT_NE(dynamic_cast<RLayoutOccupyBorder*>(layouts[1].get()), nullptr);
    EXPECT_TRUE(holds(2, 1));
    EXPECT_TRUE(holds(3, 0));
    EXPECT_LT(button(0)->GetRectInParent().Right, button(1)->GetRectInParent().Left);

    ClickOn(*button(2));
    EXPECT_TRUE(bound);
    // One that a click cannot switch off stays on.
    own[2]->Unswitchable = false;
    // The changed record reaches the button's control with this update, so it has to come before
    // the click.
    Window->UpdateClientAreas();
    ClickOn(*button(2));
    EXPECT_TRUE(bound);
    ClickOn(*button(0), RModifier::RightButton);
    // The second click on button 2 leaves it switched on but is still reported, hence "2" twice.
    // The right button reports like the left one.
    EXPECT_EQ(clicked, (std::vector<RString>{"2"_s, "2"_s, "0"_s}));

    // These lines edit the button records, not the controls; the controls follow when the client
    // areas are updated.
    own[1]->Visible = false;
    own[0]->Enabled = false;
    Window->UpdateClientAreas();
    EXPECT_FALSE(button(1)->IsVisible());
    EXPECT_FALSE(button(0)->IsEnabledItself());
}

TEST_F(CaptionBar, AChildIsMeasuredWideEnoughForItsTitleBesideItsButtons) {
    auto& panel = Window->AddLayout<RLayoutLeft>().Add<RPanel>("panel"_s, RPanel::Framed);
    panel.SetText("A rather long panel title"_s, RCaptionType::Small);
    panel.SetFlag(RControlFlag::Collapsable);
    for (const char* name : {"Random", "Solo"}) {
        panel.AddCaptionButton(std::make_unique<RCaptionButton>(RString(name), RContentData::CreateFromText(name)));
    }
    // Measured as a builder does, before the window has ever been laid out.
    panel.ComputeMinimalSize();
    // Kept as the yardstick for two later checks: the width after the layout, and the smaller
    // width once the collapse button is gone.
    const int32_t measured = panel.GetMinimalSize().Width;
    Show({});
    const RPanel& bar = *InstanceOf(panel).Panel;
    const RTexturedStyle::CaptionDefinition* caption =
        Style->GetCaptionDefinition(RControlType::Panel, RCaptionType::Small);
    ASSERT_NE(caption, nullptr);
    // The title is measured in the font that the caption uses at the panel's present state, and
    // compared with the room that the bar's active rectangle leaves.
    const RFont* font = Style->GetFont(caption->CaptionFont, &panel, panel.GetDrawState());
    EXPECT_GE(bar.GetActiveRect().GetWidth(), font->GetTextWidth(panel.GetText()));
    // The layout gave the panel exactly its measured width, so the title did not fit merely
    // because of spare room.
    EXPECT_EQ(panel.GetWidth(), measured);

    // A button taken away leaves the room to the title.
    panel.ClearFlag(RControlFlag::Collapsable);
    panel.ComputeMinimalSize();
    EXPECT_LT(panel.GetMinimalSize().Width, measured);
}

TEST_F(CaptionBar, ACaptionOrKindWithoutCaptionsHidesThePanelAndKeepsTheButtons) {
    auto& panel = Window->Add<RTestControl>("panel"_s, RRect{10, 40, 200, 140}, RControlType::Panel);
    panel.SetText("Panel"_s, RCaptionType::Normal);
    panel.SetFlag(RControlFlag::Collapsable);
    Show({});
    Instance& bar = InstanceOf(panel);
    // Kept to prove that the bar still has the same button object after the caption was gone and
    // came back.
    RButton* collapse = bar.Collapse;
    ASSERT_TRUE(Shown(collapse));

    panel.SetCaptionType(RCaptionType::None);
    panel.UpdateClientAreas();
    EXPECT_FALSE(bar.Panel->IsVisible());
    panel.SetCaptionType(RCaptionType::Normal);
    panel.UpdateClientAreas();
    EXPECT_TRUE(bar.Panel->IsVisible());
    EXPECT_EQ(bar.Collapse, collapse);

    // The caption type is still Normal here, so the control's kind alone must be enough to hide
    // the strip.
    panel.SetControlType(RControlType::Static);
    panel.UpdateClientAreas();
    EXPECT_FALSE(bar.Panel->IsVisible());
    // Drawing it now draws no caption text, and nothing fails.
    System->Capture(*Window);
}

class CaptionBarPicture : public CaptionBar, public testing::WithParamInterface<std::string> {};

TEST_P(CaptionBarPicture, ACaptionedWindowDraws) {
    // The fixture's constructor has already started the GUI with its default style. It is taken
    // down in the destructor's order before Start sets up the style under test.
    Window.reset();
    RWindows::Stop();
    Start(GetParam());
    Window->AddCaptionButton(std::make_unique<RCaptionButton>("A"_s, RContentData::CreateFromText("Settings"_s)));
    auto& panel = Window->Add<RTestControl>("panel"_s, RRect{10, 50, 300, 150}, RControlType::Panel);
    panel.SetText("A panel"_s, RCaptionType::Normal);
    panel.SetCaptionContent(RContentData::CreateFromSTML("A <i>rich</i> caption"_s));
    panel.SetFlag(RControlFlag::Collapsable);
    panel.SetCaptionButtons(RCaptionOption::Help);
    panel.SetHelp("Help"_s);
    Show(RCaptionOption::Close | RCaptionOption::Maximize | RCaptionOption::Minimize);
    const RBitmap picture = System->Capture(*Window);
    ASSERT_GT(picture.GetWidth(), 0);
    // Each style needs a file name of its own, or the second picture would replace the first: a
    // path that contains "Silver" gives caption-silver, the other one caption-dark.
    System->SavePicture(*Window, GetParam().find("Silver") != std::string::npos ? "caption-silver" : "caption-dark");
}

INSTANTIATE_TEST_SUITE_P(Styles, CaptionBarPicture,
                         testing::Values("styles/Silver (standard sliders).rrf", "styles/Default.rrf"));

}  // namespace
