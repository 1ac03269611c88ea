/*
 * Presses, drags and commands act on a window of 400 by 300 pixels, and the tests check where it
 * ends up and how large it is. They cover the sizing zones along the edges, dragging by the
 * caption or an edge, maximizing and minimizing, and placement inside a monitor's work area. Mouse
 * points are relative to the window, so a window that moves or grows during a drag changes what
 * the same point means. Rectangles include their right and bottom pixels, which explains the ones
 * added and taken away in the expected values.
 */
#include <optional>

#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

class Frame : public RGuiTest {
protected:
    Frame() : Window(MakeWindow<RTestWindow>("Frame", RSize{400, 300})) { Window->Show(); }

    RWindowPtr<RTestWindow> Window;
};

TEST_F(Frame, TheSizingZoneIsDeeperNearTheCorners) {
    using enum RFrameEdge;
    // The point (20, 20) still counts as a corner, whereas (30, 2) is too far from the left edge
    // and gives Top alone. Embedded windows keep the right and bottom edges and lose the left and
    // top ones.
    const struct {
        RPoint Point;
        RFrameEdges Plain;
        RFrameEdges Embedded;
    } cases[] = {
        {{2, 150}, Left, {}}, {{398, 150}, Right, Right}, {{20, 20}, Left | Top, {}},
        {{30, 2}, Top, {}},   {{200, 150}, {}, {}},       {{398, 298}, Right | Bottom, Right | Bottom},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Window->HitTestFrame(test.Point), test.Plain) << test.Point.X << "," << test.Point.Y;
    // From here on the window counts as embedded, with the fixture's address as its host.
    Window->SetHostWindow(this);
    for (const auto& test : cases)
        EXPECT_EQ(Window->HitTestFrame(test.Point), test.Embedded) << test.Point.X << "," << test.Point.Y;
}

TEST_F(Frame, ControlsNearTheEdgeAndSomeWindowsKeepTheirPresses) {
    auto& child = Window->Add<RTestControl>("edge", RRect{0, 100, 30, 130});
    // Lays out the new child, whose position in the window is asked for next.
    Window->Repaint();
    // One pixel from the left edge would otherwise be in the sizing zone; the child there takes
    // precedence.
    EXPECT_EQ(Window->HitTestFrame(child.GetWindowPosition() + RPoint{1, 5}), RFrameEdges());
    Window->ResizeBorder = 0;
    EXPECT_EQ(Window->HitTestFrame({0, 150}), RFrameEdges());
    // The border is put back so that the collapsed state alone accounts for the missing edge
    // below.
    Window->ResizeBorder = 6;
    Window->SetCollapsed(true);
    EXPECT_EQ(Window->HitTestFrame({2, 8}), RFrameEdges());
}

TEST_F(Frame, DraggingTheCaptionMovesTheWindowUnderTheMouse) {
    const RPoint start = Window->GetPosition();
    System.Press(*Window, {100, 8});
    for (int32_t step = 1; step <= 5; ++step) {
        // The window has caught up with the mouse after each step, so x = 110 is again 10 pixels
        // further on the screen. After step 3 the window is 30 pixels from its start.
        System.MoveMouse(*Window, RPoint{100 + 10, 8});  // In the window, which moves along each time.
        EXPECT_EQ(Window->GetPosition(), (start + RPoint{10 * step, 0}));
    }
    System.Release(*Window, {100, 8});
    EXPECT_EQ(System.GetCapture(), nullptr);

    // Outside the caption a window with caption drag stays where it is.
    System.Press(*Window, {100, 100});
    System.MoveMouse(*Window, {150, 100});
    System.Release(*Window, {150, 100});
    EXPECT_EQ(Window->GetPosition(), (start + RPoint{50, 0}));
}

TEST_F(Frame, DraggingAnEdgeResizesWithinTheLimits) {
    Window->StoreMinimalSize({180, 100});
    System.Press(*Window, {398, 150});
    System.MoveMouse(*Window, {450, 150});
    // The width follows the mouse itself: 450, and not 400 plus the 52 pixels travelled from 398.
    EXPECT_EQ(Window->GetSize(), (RSize{450, 300}));
    System.MoveMouse(*Window, {10, 150});
    // The mouse at 10 asks for far less than the minimal width, so the drag stops at 180.
    EXPECT_EQ(Window->GetSize(), (RSize{180, 300}));
    System.Release(*Window, {10, 150});
    EXPECT_EQ(Window->GetSize(), (RSize{180, 300}));

    // A press on the left edge 30 pixels in, on a window 200 wide with minimal width 180.
    Window->SetSize({200, 300});
    const RPoint position = Window->GetPosition();
    Window->BeginFrameResize({30, 150}, RFrameEdge::Left);
    System.MoveMouse(*Window, {30, 150});
    // The left edge goes to the mouse, which would leave 200 - 30 = 170 pixels. The minimum of 180
    // allows it to move by 20 only, and the right edge stays in place.
    EXPECT_EQ(Window->GetPosition(), (position + RPoint{20, 0}));
    EXPECT_EQ(Window->GetWidth(), 180);
    System.Release(*Window, {30, 150});

    // Dragged past the maximal width, the left edge stops and the right one stays where it was.
    Window->SetSize({200, 300});
    // Limits the width and leaves the height open.
    Window->MaximalSize = {250, INT32_MAX};
    const RPoint start = Window->GetPosition();
    Window->BeginFrameResize({0, 150}, RFrameEdge::Left);
    System.MoveMouse(*Window, {-100, 150});
    // The mouse at -100 asks for a width of 300. The limit of 250 lets the left edge go out by 50.
    EXPECT_EQ(Window->GetPosition(), (start + RPoint{-50, 0}));
    EXPECT_EQ(Window->GetWidth(), 250);
    System.Release(*Window, {-100, 150});
}

TEST_F(Frame, WindowCommandsAndALostCaptureEndADrag) {
    auto& child = Window->Add<RTestControl>("child", RRect{100, 100, 150, 150});
    Window->Repaint();
    for (const auto& end :
         std::vector<std::function<void()>>{[&] { Window->Maximize(); }, [&] { Window->Restore(); },
                                            [&] { Window->Minimize(); }, [&] { System.TakeCaptureAway(); }}) {
        // Undoes what the previous round left behind, such as a maximized window, so that each
        // round starts its drag from the same state.
        Window->Restore();
        System.Press(*Window, {100, 8});
        System.MoveMouse(*Window, {120, 8});
        end();
        // Hover works again: the drag no longer holds the window.
        System.MoveMouse(*Window, child.GetWindowPosition() + RPoint{5, 5});
        EXPECT_TRUE(child.IsMouseInside());
        const RPoint position = Window->GetPosition();
        // If the drag were still going on, this move would take the window along.
        System.MoveMouse(*Window, {300, 250});
        EXPECT_EQ(Window->GetPosition(), position);
        System.Release(*Window, {300, 250});
    }
}

TEST_F(Frame, MaximizingCoversTheWorkAreaAndRestoringComesBack) {
    // Kept to prove at the end that the old rectangle comes back exactly, even with minimizing in
    // between.
    const RRect before = System.GetWindowRect(*Window);
    Window->ToggleMaximize();
    EXPECT_TRUE(Window->IsMaximized());
    EXPECT_EQ(System.GetWindowRect(*Window), System.GetWorkArea(std::nullopt));
    EXPECT_EQ(Window->GetSize(), System.GetWorkArea(std::nullopt).GetSize());
    // This point would size the window from the left if it were not maximized.
    EXPECT_EQ(Window->HitTestFrame({2, 150}), RFrameEdges());
    // Restoring a minimized window changes nothing.
    Window->Minimize();
    Window->Restore();
    EXPECT_TRUE(Window->IsMaximized());
    EXPECT_EQ(System.GetWindowRect(*Window), System.GetWorkArea(std::nullopt));
    Window->Show();
    Window->ToggleMaximize();
    EXPECT_EQ(System.GetWindowRect(*Window), before);
}

TEST_F(Frame, EmbeddedWindowsAndTheirDialogsDoNotMinimize) {
    auto dialog = MakeWindow<RTestWindow>("Dialog", RSize{50, 50}, Window.get());
    dialog->ShowModeless(Window.get());
    EXPECT_TRUE(dialog->CanMinimize());
    dialog->Minimize();
    EXPECT_TRUE(System.IsMinimized(*dialog));
    // Minimizing the dialog takes its owner down with it.
    EXPECT_TRUE(System.IsMinimized(*Window));
    Window->SetHostWindow(this);
    // The host was set on the owner, not on the dialog, so the dialog has to look up its chain of
    // owners.
    EXPECT_FALSE(dialog->CanMinimize());
}

TEST_F(Frame, MoveOnScreenKeepsTheWindowInsideTheWorkArea) {
    const RRect area = System.GetWorkArea(std::nullopt);
    Window->SetSize({300, 200});
    Window->MoveOnScreen({area.Right - 100, area.Top - 5});
    // At the requested place 200 of the 300 columns or so would lie outside. The window moves left
    // until its last column is area.Right, which puts its first at area.Right - 299, and the top
    // is pulled down by 5.
    EXPECT_EQ(Window->GetPosition(), (RPoint{area.Right - 299, area.Top}));
}

/// A window opens centred on its owner, on the owner's monitor, and never beyond the edges of that monitor's work
/// area, which its size gives way to where it must.
TEST_F(Frame, WindowsOpenCentredOnTheirOwnerInsideTheWorkArea) {
    const RRect primary = System.GetWorkArea(std::nullopt);
    // Starts one pixel right of the primary monitor and is 1024 by 768 pixels large, as both ends
    // count.
    const RRect second{primary.Right + 1, 0, primary.Right + 1024, 767};
    System.AddMonitor(second);
    // At the corner, centring on an owner 180 wide gives 1100 + (180 - 200) / 2 = 1090. The dialog
    // would then end at 1289, so it moves 10 to the left, to 1080. The one that is too large
    // shrinks to the second monitor's area.
    const struct {
        const char* Name;
        std::optional<RRect> Owner;
        RSize Size;
        RRect Expected;
    } cases[] = {
        {"in the open", RRect{100, 100, 499, 399}, {200, 100}, {200, 200, 399, 299}},
        {"at the corner", RRect{1100, 900, 1279, 1023}, {200, 100}, {1080, 912, 1279, 1011}},
        {"on the second monitor", RRect{1400, 100, 1799, 399}, {200, 100}, {1500, 200, 1699, 299}},
        {"too large for it", RRect{1400, 100, 1799, 399}, {1200, 900}, second},
        {"without an owner", std::nullopt, {200, 100}, {540, 462, 739, 561}},
    };
    for (const auto& test : cases) {
        // Without an owner the main window is placed as well, but the dialog is not told of it and
        // centres on the primary work area.
        Window->SetNativeRect(test.Owner.value_or(RRect{0, 0, 399, 299}));
        auto dialog = MakeWindow<RTestWindow>("Dialog", test.Size, test.Owner ? Window.get() : nullptr);
        dialog->Show();
        EXPECT_EQ(System.GetWindowRect(*dialog), test.Expected) << test.Name;
        EXPECT_EQ(dialog->GetSize(), test.Expected.GetSize()) << test.Name;
    }
}

}  // namespace
