/*
 * Paints control trees into an offscreen window system and checks the resulting pixels, paint
 * counts and invalidation counts. A typical test shows its window, changes a control, and lets
 * System.ProcessMessages() run the pending paint before it reads the image. Counters go on growing
 * from the first paint, so tests that count copy them before the change and compare differences.
 * The closing tests at the end follow the window's back buffer through a close, both between
 * paints and in the middle of one.
 */
#include <random>
#include <utility>

#include "gui_core/panel.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

class Painting : public RGuiTest {
protected:
    /// The picture that the window shows now, against one painted from nothing.
    testing::AssertionResult MatchesFullRepaint(RControl& window) {
        // The image is copied before the resources go, since the capture paints the same window
        // again. Afterwards the window holds a fresh full paint, so a difference found by a later
        // call belongs to the changes made since this one.
        const RBitmap incremental = System.GetImage(window);
        window.ReleaseStyleResources();
        return SamePixels(incremental, System.Capture(window));
    }

    ROffscreenWindowSystem::Descriptor& Native(RControl& window) { return System.GetDescriptorOf(window); }
};

TEST_F(Painting, IncrementalPaintsEqualAFullRepaintAfterScriptedChanges) {
    auto window = MakeWindow<RTestWindow>("Paint", RSize{240, 180});
    auto& panel = window->Add<RTestControl>("panel", RRect{10, 10, 150, 120}, RControlType::Panel);
    auto& group = panel.Add<RTestControl>("group", RRect{5, 5, 100, 80}, RControlType::Empty);
    std::vector<RTestControl*> controls{&panel, &group};
    // Neighbours overlap: g0 covers columns 8 to 31 of the group and g1 starts at 26, so a change
    // to one must also restore pixels of the other. w0 and w1 reach over the panel's right edge in
    // the same way.
    for (int32_t i = 0; i < 4; ++i) {
        controls.push_back(
            &group.Add<RTestControl>("g" + RString::Number(i), RRect::FromSize({8 + 18 * i, 6}, {24, 30})));
        controls.push_back(&window->Add<RTestControl>("w" + RString::Number(i),
                                                      RRect::FromSize({120 + 20 * i, 60 + 9 * i}, {40, 30})));
    }
    // A transparent one shows what lies behind it.
    controls.push_back(
        &panel.Add<RTestControl>("glass", RRect::FromSize({30, 60}, {50, 30}), RControlType::NoBackground));
    window->Show();
    ASSERT_TRUE(MatchesFullRepaint(*window));

    // A fixed seed repeats the same kinds of steps in every run, so a failing step number can be
    // replayed.
    std::mt19937 random(7);
    for (int32_t step = 0; step < 80; ++step) {
        RTestControl& control = *controls[random() % controls.size()];
        switch (random() % 7) {
            // The compiler chooses the order in which the three arguments draw their numbers, so
            // the colour can differ between builds; three numbers are used either way, and the
            // later steps stay the same.
            case 0: control.SetMark(RColor::FromRGB(uint8_t(random()), uint8_t(random()), uint8_t(random()))); break;
            case 1: control.SetVisible(!control.IsVisible()); break;
            case 2:
                control.SetPosition(control.GetPosition() +
                                    RPoint{int32_t(random() % 11) - 5, int32_t(random() % 11) - 5});
                break;
            case 3: control.SetEnabled(!control.IsEnabledItself()); break;
            case 4: System.MoveMouse(*window, {int32_t(random() % 240), int32_t(random() % 180)}); break;
            case 5:
                control.SetSize(control.GetSize() +
                                RSize{int32_t(random() % 7) - 3, int32_t(random() % 7) - 3}.AtLeast({1, 1}));
                break;
            case 6: System.SetWindowSize(*window, {200 + int32_t(random() % 80), 150 + int32_t(random() % 60)}); break;
        }
        System.ProcessMessages();
        ASSERT_TRUE(MatchesFullRepaint(*window)) << "after step " << step << " on " << control.GetId().ToUtf8();
    }
}

TEST_F(Painting, OneSmallChangeRepaintsOnlyItsControl) {
    auto window = MakeWindow<RTestWindow>();
    auto& left = window->Add<RTestControl>("left", RRect{10, 10, 40, 40});
    auto& right = window->Add<RTestControl>("right", RRect{60, 10, 90, 40});
    window->Show();
    const int32_t leftPaints = left.Paints;
    const int32_t rightPaints = right.Paints;
    const int32_t invalidations = Native(*window).Invalidations;

    right.SetMark(kBlack);
    right.SetMark(RColor::FromRGB(200, 0, 0));  // Its dirty area holds the second mark already.
    // Read before the messages run: both marks together cost one invalidation, and below they
    // share one paint.
    EXPECT_EQ(Native(*window).Invalidations, invalidations + 1);
    System.ProcessMessages();
    EXPECT_EQ(right.Paints, rightPaints + 1);
    EXPECT_EQ(left.Paints, leftPaints + 1);  // Its painted callback runs with every pass; it paints no pixel.
    EXPECT_EQ(System.GetImage(*window).GetRow(35)[75], RColor::FromRGB(200, 0, 0));
}

TEST_F(Painting, LaterChildrenLieOnTopAndEarlierOnesAreHit) {
    auto window = MakeWindow<RTestWindow>();
    auto& first = window->Add<RTestControl>("first", RRect{10, 10, 60, 60});
    auto& second = window->Add<RTestControl>("second", RRect{30, 30, 80, 80});
    first.SetMark(RColor::FromRGB(255, 0, 0));
    second.SetMark(RColor::FromRGB(0, 0, 255));
    window->Show();
    // The image covers the whole window, so a client position needs the client corner added. Point
    // (45, 45) lies in both controls, 10 to 60 and 30 to 80.
    const RPoint overlap = window->GetClientRect().GetTopLeft() + RPoint{45, 45};
    EXPECT_EQ(System.GetImage(*window).GetRow(overlap.Y)[overlap.X], RColor::FromRGB(0, 0, 255));
    // Hit testing goes the other way from painting: the pixel shows the second control, yet the
    // first one added is found.
    EXPECT_EQ(window->FindChildAt(overlap), &first);
}

TEST_F(Painting, HiddenParentsMarkNothingAndShowingPaintsTheChildToo) {
    auto window = MakeWindow<RTestWindow>();
    auto& panel = window->Add<RTestControl>("panel", RRect{10, 10, 100, 100}, RControlType::Panel);
    auto& child = panel.Add<RTestControl>("child", RRect{5, 5, 30, 30});
    window->Show();
    panel.SetVisible(false);
    System.ProcessMessages();
    // Taken after the hiding has been processed, so that its own invalidations do not count
    // against the child's mark.
    const int32_t invalidations = Native(*window).Invalidations;
    child.SetMark(RColor::FromRGB(0, 255, 0));
    EXPECT_EQ(Native(*window).Invalidations, invalidations);
    EXPECT_EQ(child.GetBackBuffer(), nullptr);  // Hiding released it.

    panel.SetVisible(true);
    System.ProcessMessages();
    const RPoint inside = child.GetWindowPosition() + RPoint{10, 10};
    // The mark was set while the child could not be painted, so its colour here shows that the
    // control kept it and that showing the parent painted the child too.
    EXPECT_EQ(System.GetImage(*window).GetRow(inside.Y)[inside.X], RColor::FromRGB(0, 255, 0));
    EXPECT_TRUE(MatchesFullRepaint(*window));
}

TEST_F(Painting, AnEmptyContainerMarksItsNearestAncestorWithPixels) {
    auto window = MakeWindow<RTestWindow>();
    auto& panel = window->Add<RTestControl>("panel", RRect{10, 10, 120, 120}, RControlType::Panel);
    auto& group = panel.Add<RTestControl>("group", RRect{20, 20, 80, 80}, RControlType::Empty);
    window->Show();
    System.ProcessMessages();
    // The group has no pixels of its own to repaint, so the part it marks has to be painted
    // through the panel behind it.
    group.InvalidatePart({2, 3, 4, 5});
    EXPECT_EQ(group.GetBackBuffer(), nullptr);
    System.ProcessMessages();
    EXPECT_TRUE(MatchesFullRepaint(*window));
}

TEST_F(Painting, AParentlessControlWithoutPixelsBehindStartsFromOpaqueBlack) {
    // A popup of type "empty" (the on-screen keyboard is one) has no ancestor to copy its background from.
    auto window = MakeWindow<RTestWindow>("Keyboard");
    window->SetControlType(RControlType::Empty);
    window->SetCaptionType(RCaptionType::None);
    auto& key = window->Add<RTestControl>("key", RRect{10, 10, 40, 40}, RControlType::NoBackground);
    key.SetMark(RColor::FromRGB(0, 0, 255));
    window->Show();
    const RBitmap image = System.GetImage(*window);
    EXPECT_EQ(image.GetRow(12)[12], kBlack);
    EXPECT_EQ(image.GetRow(20)[20], RColor::FromRGB(0, 0, 255));
}

TEST_F(Painting, ACollapsedControlDrawsItsFrameButNotItsContent) {
    auto window = MakeWindow<RTestWindow>();
    auto& panel = window->Add<RTestControl>("panel", RRect{10, 10, 100, 100}, RControlType::Panel);
    panel.SetMark(RColor::FromRGB(255, 0, 255));
    window->Show();
    panel.SetCollapsed(true);
    System.ProcessMessages();
    const RPoint corner = panel.GetWindowPosition();
    const RBitmap image = System.GetImage(*window);
    // Rectangles include their right edge, so 10 to 100 is 91 wide; the height left is the upper
    // and lower frame, with no room for content between them.
    EXPECT_EQ(panel.GetSize(), (RSize{91, 2 * RFlatStyle::kFrame}));
    EXPECT_NE(image.GetRow(corner.Y)[corner.X + 5], RColor::FromRGB(255, 0, 255));
    EXPECT_TRUE(MatchesFullRepaint(*window));
}

TEST_F(Painting, InvalidatingMoreThanTheControlMarksItsVisibleRectangle) {
    auto window = MakeWindow<RTestWindow>();
    auto& control = window->Add<RTestControl>("control", RRect{-10, 10, 50, 50});
    window->Show();
    System.ProcessMessages();
    // Must be empty first, or the rectangle compared below could hold older damage as well.
    const RRect pendingBefore = Native(*window).PendingPaint;
    EXPECT_TRUE(pendingBefore.IsEmpty());
    control.InvalidatePart({-100, -100, 1000, 1000});
    // The visible rectangle is in the control's own coordinates and the pending one in the
    // window's, hence the move.
    EXPECT_EQ(Native(*window).PendingPaint, control.GetVisibleRect().Moved(control.GetWindowPosition()));
    // The control starts at -10, so its first ten columns are cut off and column 10 is the first
    // visible one.
    EXPECT_EQ(control.GetVisibleRect().Left, 10);  // The client rectangle cuts it.
}

/// Closes its window the first time it is drawn, as a control whose drawing ends in a host call may.
class RClosingControl : public RTestControl {
public:
    using RTestControl::RTestControl;
    void DrawContent(RDrawer& drawer) override {
        RTestControl::DrawContent(drawer);
        // The flag is cleared before the window closes, so a later drawing of this control does
        // not close it again.
        if (!std::exchange(ClosesWindow, false)) return;
        GetTopWindow().CloseWindow();
        ImageAfterClose = GetDescriptor()->BackBuffer.GetSize();
    }
    bool ClosesWindow = false;
    RSize ImageAfterClose;
};

TEST_F(Painting, AClosedWindowFreesItsImageAndPaintsAllOfItWhenShownAgain) {
    auto window = MakeWindow<RTestWindow>("Paint", RSize{200, 150});
    auto& control = window->Add<RTestControl>("control", RRect{10, 10, 60, 60});
    control.SetMark(RColor::FromRGB(0, 0, 255));
    window->Show();
    System.ProcessMessages();
    // Shows that there was an image to free; without this the empty size below would prove
    // nothing.
    ASSERT_EQ(Native(*window).BackBuffer.GetSize(), window->GetSize());

    window->CloseWindow();
    EXPECT_TRUE(Native(*window).BackBuffer.GetSize().IsEmpty());
    window->Show();
    const RPoint inside = control.GetWindowPosition() + RPoint{5, 5};
    EXPECT_EQ(System.GetImage(*window).GetRow(inside.Y)[inside.X], RColor::FromRGB(0, 0, 255));
    EXPECT_TRUE(MatchesFullRepaint(*window));
}

TEST_F(Painting, AWindowClosedWhileItPaintsKeepsItsImageUntilThePaintEnds) {
    auto window = MakeWindow<RTestWindow>("Paint", RSize{200, 150});
    auto& closing = window->Add<RClosingControl>("closing", RRect{10, 10, 60, 60});
    auto& later = window->Add<RTestControl>("later", RRect{80, 10, 130, 60});
    window->Show();
    System.ProcessMessages();
    // Set after the first paint is done, or that paint would close the window already.
    closing.ClosesWindow = true;
    closing.SetMark(RColor::FromRGB(0, 255, 0));
    // This control was added after the closing one, so its turn in the same paint comes after the
    // close.
    later.SetMark(RColor::FromRGB(255, 0, 0));
    const int32_t laterPaints = later.Paints;
    window->UpdateNow();
    ASSERT_FALSE(closing.ClosesWindow);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(closing.ImageAfterClose, window->GetSize()) << "the paint still draws into the image";
    EXPECT_GT(later.Paints, laterPaints) << "the paint went on after the close";
    EXPECT_TRUE(Native(*window).BackBuffer.GetSize().IsEmpty()) << "and let the image go when it ended";
}

}  // namespace
