/*
 * Moves the mouse over a small window and checks which cursor the system shows. The place under
 * the mouse decides first, a forced cursor overrides that, and guards lift the forced one for as
 * long as they live. The fixture shows its window last, which gives it the input focus that the
 * cursors of controls depend on.
 */
#include "gui_core/cursor.h"
#include "gui_core/windows.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

class Cursors : public RGuiTest {
protected:
    Cursors() : Window(MakeWindow<RTestWindow>("Cursors", RSize{200, 150})) {
        Button = &Window->Add<RTestControl>("button", RRect{10, 10, 90, 60});
        Label = &Button->Add<RTestControl>("label", RRect{5, 5, 30, 20}, RControlType::Static);
        // A passive control has no cursor of its own, so the button below it decides.
        Label->SetFlag(RControlFlag::Passive);
        Link = &Window->Add<RTestControl>("link", RRect{100, 10, 150, 40});
        Link->SetFlag(RControlFlag::Clickable);
        Window->Show();
    }

    // Moves first, because the move is what makes the window choose a cursor for the point.
    RStdCursor CursorAt(RPoint point) {
        System.MoveMouse(*Window, point);
        return System.GetShownCursor();
    }

    // The window owns the three controls below, so the plain pointers are valid as long as it
    // lives.
    RWindowPtr<RTestWindow> Window;
    RTestControl* Button;
    RTestControl* Label;
    RTestControl* Link;
};

TEST_F(Cursors, EachPlaceShowsItsCursor) {
    Button->SetFlag(RControlFlag::Clickable);
    EXPECT_EQ(CursorAt(Label->GetWindowPosition() + RPoint{2, 2}),
              RStdCursor::Link);  // The button's, through the label.
    Button->ClearFlag(RControlFlag::Clickable);
    EXPECT_EQ(CursorAt(Label->GetWindowPosition() + RPoint{2, 2}), RStdCursor::Arrow);
    EXPECT_EQ(CursorAt(Link->GetWindowPosition() + RPoint{2, 2}), RStdCursor::Link);
    // The window is 200 by 150, so its last pixel is (199, 149). This point is near both edges and
    // sizes both ways; the next two are near one edge each.
    EXPECT_EQ(CursorAt({198, 148}), RStdCursor::Size);
    EXPECT_EQ(CursorAt({198, 100}), RStdCursor::ArrowLR);
    EXPECT_EQ(CursorAt({100, 148}), RStdCursor::ArrowUD);
}

TEST_F(Cursors, AForcedCursorShowsEverywhereUntilAGuardLiftsIt) {
    const RPoint overLink = Link->GetWindowPosition() + RPoint{2, 2};
    System.MoveMouse(*Window, overLink);
    {
        const RWaitCursor wait;
        EXPECT_EQ(System.GetShownCursor(), RStdCursor::Wait);  // At once.
        EXPECT_EQ(CursorAt(overLink + RPoint{1, 0}), RStdCursor::Wait);
        {
            const RCursorOverrideGuard guard;
            // The guard brings back the cursor of the place under the mouse without waiting for a
            // move.
            EXPECT_EQ(System.GetShownCursor(), RStdCursor::Link);
            {
                const RCursorOverrideGuard inner;
                EXPECT_EQ(CursorAt(overLink), RStdCursor::Link);
            }
            // The end of the inner guard must not bring the wait cursor back while the outer guard
            // still lives.
            EXPECT_FALSE(RWindows::Get().GetForcedCursor().has_value());
        }
        EXPECT_EQ(RWindows::Get().GetForcedCursor(), RStdCursor::Wait);
        EXPECT_EQ(System.GetShownCursor(), RStdCursor::Wait);
    }
    EXPECT_EQ(System.GetShownCursor(), RStdCursor::Link);
}

TEST_F(Cursors, AWindowWithoutTheInputFocusShowsTheArrow) {
    auto other = MakeWindow<RTestWindow>("Other", RSize{50, 50});
    other->Show();  // Takes the input focus.
    // The same point gives the link cursor when the window has the focus.
    EXPECT_EQ(CursorAt(Link->GetWindowPosition() + RPoint{2, 2}), RStdCursor::Arrow);
}

}  // namespace
