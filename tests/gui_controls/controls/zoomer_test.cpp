/*
 * Checks a zoomer, which shows a window of a larger range through a scroll bar and three buttons.
 * The window is a position and a page size; the zoomer copies its start and end to two bound
 * variables and turns the position into whole units for the bar. The fixture sets the button
 * sizes, lays the control out and shows it before it counts notifications. Tests that count them,
 * or that move the bar, process the pending messages before they look at the result.
 */
#include "gui_controls/controls/zoomer.h"

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/controls_fixture.h"
#include "gui_controls/controls/scroll_bar.h"
#include "io/xml_item.h"

namespace {

class Zoomer : public RControlsTest {
protected:
    Zoomer() {
        Zoom = &Place<RZoomer>(RRect{10, 10, 209, 29}, "Zoom", RDirection::Horizontal, 0.0, 1.0, RZoomer::AllButtons,
                               1e-8);
        // The zoomer writes to these two members, so tests can read the window without asking the
        // control.
        Zoom->BindWindow(&Start, &End);
        // The flat style has no icons.
        for (auto button : {RZoomer::ZoomInButton, RZoomer::ZoomOutButton, RZoomer::ZoomDefaultButton}) {
            // Gives the buttons an area for the clicks at (3, 3); the new layout below has to
            // follow for it to count.
            Zoom->GetButton(button)->MinimalClientSize = {12, 12};
        }
        Zoom->RecalculateLayout();
        Show();
        Notified = &Count(Zoom->OnNotify);
    }

    bool Enabled(RZoomer::Button button) const { return Zoom->GetButton(button)->IsEnabledItself(); }

    RZoomer* Zoom;
    int32_t* Notified;
    // Outside the range 0 to 1, so finding 0 and 1 later proves that the zoomer wrote both ends.
    double Start = -1;
    double End = -1;
};

TEST_F(Zoomer, TheFullRangeLeavesOnlyZoomingInAndTheBarOneUnitToSpare) {
    EXPECT_TRUE(Enabled(RZoomer::ZoomInButton));
    EXPECT_FALSE(Enabled(RZoomer::ZoomOutButton));
    EXPECT_FALSE(Enabled(RZoomer::ZoomDefaultButton));
    RScrollBar& bar = *Zoom->GetScrollBar();
    // The page fills the whole scale, yet the bar stays enabled, unlike the one whose minimal page
    // exceeds the range.
    EXPECT_EQ(bar.GetPage(), RZoomer::kScale);
    EXPECT_TRUE(bar.IsEnabledItself());
    EXPECT_EQ(Start, 0.0);
    EXPECT_EQ(End, 1.0);

    // The buttons sit at the right end: zoom in, zoom out, and the whole range last.
    EXPECT_GT(Zoom->GetButton(RZoomer::ZoomDefaultButton)->GetPosition().X,
              Zoom->GetButton(RZoomer::ZoomInButton)->GetPosition().X);
    EXPECT_LT(bar.GetRectInParent().Right, Zoom->GetButton(RZoomer::ZoomInButton)->GetRectInParent().Left);
}

TEST_F(Zoomer, ZoomingKeepsTheMiddleOrTheGivenValueAndStaysInTheRange) {
    // Each step starts from the result of the one before. Zooming in multiplies the page by 0.8
    // and keeps the middle: from 0.1 and 0.8 the page becomes 0.64 and the start 0.1 + 0.08 =
    // 0.18. With a given value, that value keeps its relative place: 0.25 lies a quarter into the
    // full range, so the start becomes 0.25 - 0.25 * 0.8 = 0.05. SetZoom keeps the middle 0.6 of
    // the step before it, hence 0.6 - 0.25 = 0.35.
    const struct {
        void (*Act)(RZoomer&);
        double Position;
        double Page;
    } steps[] = {
        {[](RZoomer& z) { z.ZoomIn(true); }, 0.1, 0.8},
        {[](RZoomer& z) { z.ZoomIn(true); }, 0.18, 0.64},
        {[](RZoomer& z) { z.ZoomIn(true); }, 0.244, 0.512},
        {[](RZoomer& z) { z.ZoomDefault(); }, 0.0, 1.0},
        {[](RZoomer& z) { z.ZoomOut(true); }, 0.0, 1.0},  // Asks for 1.25 at -0.125.
        {[](RZoomer& z) { z.ZoomInAt(0.25, true); }, 0.05, 0.8},
        {[](RZoomer& z) { z.ZoomOutAt(0.25, true); }, 0.0, 1.0},
        {[](RZoomer& z) { z.ZoomInAt(1.0, true); }, 0.2, 0.8},
        {[](RZoomer& z) { z.SetZoom(0.5, true); }, 0.35, 0.5},
    };
    for (const auto& step : steps) {
        step.Act(*Zoom);
        EXPECT_NEAR(Zoom->GetPosition(), step.Position, 1e-12);
        EXPECT_NEAR(Zoom->GetPageSize(), step.Page, 1e-12);
        EXPECT_EQ(Start, Zoom->GetPosition());
        EXPECT_EQ(End, Zoom->GetPosition() + Zoom->GetPageSize());
    }
    System.ProcessMessages();
    // Nine calls give nine notifications although the messages are processed only once, and even
    // though the ZoomOut at the full range leaves position and page as they were.
    EXPECT_EQ(*Notified, static_cast<int32_t>(std::size(steps)));
    EXPECT_TRUE(Enabled(RZoomer::ZoomOutButton));

    // The step is 15 % of the page: 0.075 of the bar's scale.
    EXPECT_EQ(Zoom->GetScrollBar()->GetLineStep(), static_cast<int32_t>(0.075 * RZoomer::kScale));

    // Zooming in stops at the minimal page.
    for (int32_t i = 0; i < 100; ++i) Zoom->ZoomIn(false);
    // From 0.5, about 80 steps of 0.8 reach 1e-8, so 100 are enough. The exact comparison holds
    // because the page is set to the limit itself.
    EXPECT_EQ(Zoom->GetPageSize(), 1e-8);
    EXPECT_FALSE(Enabled(RZoomer::ZoomInButton));
}

TEST_F(Zoomer, TheButtonsAndTheBarDriveIt) {
    System.Click(*Window, At(*Zoom->GetButton(RZoomer::ZoomInButton), {3, 3}));
    EXPECT_NEAR(Zoom->GetPageSize(), 0.8, 1e-12);
    System.Click(*Window, At(*Zoom->GetButton(RZoomer::ZoomOutButton), {3, 3}));
    EXPECT_NEAR(Zoom->GetPageSize(), 1.0, 1e-12);
    // Narrows the window first, since the button for the whole range is disabled while all of it
    // shows.
    Zoom->SetZoom(0.5, false);
    System.Click(*Window, At(*Zoom->GetButton(RZoomer::ZoomDefaultButton), {3, 3}));
    EXPECT_EQ(Zoom->GetPageSize(), 1.0);

    Zoom->SetRange(10, 20, 15, 2, false);
    RScrollBar& bar = *Zoom->GetScrollBar();
    // Position 15 lies halfway between 10 and 20.
    EXPECT_EQ(bar.GetPosition(), static_cast<int32_t>(RZoomer::kScale * 0.5));
    const int32_t before = *Notified;
    Zoom->ScrollForward(true);
    System.ProcessMessages();
    EXPECT_EQ(*Notified, before + 1);
    // 15 % of the page 2 is 0.3. The tolerance is wider than in the zoom steps because the
    // position passes through the bar's whole units.
    EXPECT_NEAR(Zoom->GetPosition(), 15.3, 1e-6);
    Zoom->ScrollBackward(true);
    System.ProcessMessages();
    EXPECT_NEAR(Zoom->GetPosition(), 15.0, 1e-6);
    // The wheel over the bar moves it by the same step.
    EXPECT_TRUE(System.Wheel(*Window, At(bar, {30, bar.GetHeight() / 2}), 120));
    System.ProcessMessages();
    EXPECT_NEAR(Zoom->GetPosition(), 15.3, 1e-6);
    // The bar's own position, read back: 2^30 is its divisor.
    bar.SetPosition(536870911, true);
    System.ProcessMessages();
    // 536870911 is one unit below half the divisor, so the position ends just under 15.
    EXPECT_EQ(Zoom->GetPosition(), 10 + 10.0 * 536870911 / 1073741824);
    bar.SetPosition(0, true);
    System.ProcessMessages();
    EXPECT_EQ(Zoom->GetPosition(), 10.0);

    // The stored value changes nothing at all.
    const int32_t settled = *Notified;
    // Unlike the ZoomOut above that changes nothing, setting a value already held sends no
    // notification, even with true as the last argument.
    Zoom->SetPosition(Zoom->GetPosition(), true);
    Zoom->SetPageSize(Zoom->GetPageSize(), true);
    System.ProcessMessages();
    EXPECT_EQ(*Notified, settled);
}

TEST_F(Zoomer, AZeroRangeOrALargeMinimalPageDisablesTheButtons) {
    // Scale 1 in place of a division by zero; the minimal page wins over the range.
    Zoom->SetRange(5, 5, 5, 0, false);
    EXPECT_EQ(Zoom->GetPosition(), 5.0);
    // The page 0 asked for is raised to the minimum given in the fixture.
    EXPECT_EQ(Zoom->GetPageSize(), 1e-8);
    EXPECT_FALSE(Enabled(RZoomer::ZoomOutButton));
    EXPECT_FALSE(Enabled(RZoomer::ZoomDefaultButton));
    RZoomer& wide = Window->Add<RZoomer>("Wide", RDirection::Vertical, 0.0, 1.0, RZoomer::AllButtons, 2.0);
    // The minimal page 2 exceeds the range of 1, so there is nothing to scroll or zoom.
    EXPECT_EQ(wide.GetPageSize(), 2.0);
    EXPECT_FALSE(wide.GetScrollBar()->IsEnabledItself());
    for (auto button : {RZoomer::ZoomInButton, RZoomer::ZoomOutButton, RZoomer::ZoomDefaultButton}) {
        EXPECT_FALSE(wide.GetButton(button)->IsEnabledItself());
    }
}

TEST_F(Zoomer, DamagedStateCountsAsMissing) {
    Zoom->SetRange(0, 100, 20, 10, false);
    RXmlItem saved("Zoom");
    Zoom->SaveState(saved);
    EXPECT_EQ(saved.GetAttribute("pos"), RString("20"));
    EXPECT_EQ(saved.GetAttribute("mmax"), RString("100"));

    RXmlItem state("Zoom");
    // These four numbers overflow a double; each counts as absent, and the zoomer keeps what
    // SetRange gave it.
    state.SetAttribute("mmin", "-1e999");
    state.SetAttribute("mmax", "1e999");
    state.SetAttribute("pos", "-1e999");
    state.SetAttribute("pagesize", "1e999");
    Zoom->LoadState(state);
    EXPECT_EQ(Zoom->GetMinimum(), 0.0);
    EXPECT_EQ(Zoom->GetMaximum(), 100.0);
    EXPECT_EQ(Zoom->GetPosition(), 20.0);
    EXPECT_EQ(Zoom->GetPageSize(), 10.0);

    // Finite but extreme numbers stay defined on the bar.
    state.SetAttribute("mmin", "-1e308");
    // The two limits are finite, but their difference of 2e308 is not, so a plain division by the
    // range could not give a usable bar position.
    state.SetAttribute("mmax", "1e308");
    state.SetAttribute("pos", "1e308");
    state.SetAttribute("pagesize", "1e-300");
    Zoom->LoadState(state);
    EXPECT_GE(Zoom->GetScrollBar()->GetPosition(), 0);
    System.ProcessMessages();
    // Neither SetRange with false nor loading a state notifies, even once the messages are
    // processed.
    EXPECT_EQ(*Notified, 0);
}

TEST_F(Zoomer, DefinitionsBuildTheBarAndAllButtons) {
    RXmlItem definition("zoomer");
    definition.SetAttribute("vertical", "0");
    definition.SetAttribute("mmin", "0");
    definition.SetAttribute("mmax", "10");
    definition.SetAttribute("pagesize", "5");
    // Definitions use "position" where the saved state uses "pos".
    definition.SetAttribute("position", "2");
    // Made without arguments; the checks on the bar and the button rely on ReadDefinition having
    // run.
    auto* zoomer = &Window->Add<RZoomer>();
    zoomer->ReadDefinition(definition);
    EXPECT_EQ(zoomer->GetScrollBar()->GetOrientation(), RDirection::Horizontal);
    EXPECT_NE(zoomer->GetButton(RZoomer::ZoomDefaultButton), nullptr);
    EXPECT_EQ(zoomer->GetPosition(), 2.0);
    EXPECT_EQ(zoomer->GetPageSize(), 5.0);
    RXmlItem help("help");
    zoomer->BuildHelp(help);
    EXPECT_EQ(help.GetAttribute("controlname"), RString("Zoomer"));
}

}  // namespace
