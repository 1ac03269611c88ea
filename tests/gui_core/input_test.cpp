/*
 * Sends mouse, keyboard, focus, file drop and timer input to a window with three controls in a
 * row, and checks what each control receives. Input enters through the fixture's System or
 * directly through DispatchEvent, and the test controls record events, clicks, presses and paints.
 * ShowModal does not return until the dialog ends, so whatever has to happen meanwhile is queued
 * with Script beforehand. Several tests delete a control or the window from inside a handler and
 * then keep sending input, to show that no path still leads to the deleted object.
 */
#include <algorithm>
#include "gui_core/windows.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

using enum RSystemEvent::EventKind;

class Input : public RGuiTest {
protected:
    Input() : Window(MakeWindow<RTestWindow>("Input", RSize{200, 150})) {
        A = &Window->Add<RTestControl>("A", RRect{10, 10, 49, 39});
        B = &Window->Add<RTestControl>("B", RRect{60, 10, 99, 39});
        C = &Window->Add<RTestControl>("C", RRect{110, 10, 149, 39});
        for (RTestControl* control : {A, B, C}) control->SetFlag(RControlFlag::Pressable);
        Window->Show();
        // Handles what showing the window has left in the queue, so that a test starts from a
        // settled state.
        System.ProcessMessages();
    }

    /// A point inside the control, in the window's coordinates.
    static RPoint At(const RControl& control, RPoint offset = {5, 5}) { return control.GetWindowPosition() + offset; }

    // The window owns the three controls. Once a test deletes one of them or the window, the
    // matching pointers below must not be used any more.
    RWindowPtr<RTestWindow> Window;
    RTestControl* A;
    RTestControl* B;
    RTestControl* C;
};

TEST_F(Input, PressDragAndReleaseGiveTheStatedEvents) {
    System.Press(*Window, At(*A));
    EXPECT_TRUE(A->IsButtonDown(RModifier::LeftButton));
    EXPECT_TRUE(A->HasCapture());
    EXPECT_TRUE(A->IsActiveControl());
    EXPECT_EQ(System.GetCapture(), Window.get());

    // While A holds the capture, the mouse over B goes to A and B does not notice it.
    System.MoveMouse(*Window, At(*B));
    EXPECT_FALSE(B->IsMouseInside());
    EXPECT_EQ(A->Events.back(), MouseMove);
    EXPECT_TRUE(B->Events.empty());

    System.Release(*Window, At(*B));
    EXPECT_EQ(A->Events.back(), LeftButtonUp);
    EXPECT_FALSE(A->IsButtonDown(RModifier::LeftButton));
    EXPECT_EQ(A->Clicks, 0);  // Released outside its active rectangle.
    EXPECT_EQ(System.GetCapture(), nullptr);

    System.Click(*Window, At(*B));
    EXPECT_EQ(B->Clicks, 1);
    // The whole list is compared, so it also proves that B got nothing from the drag that ended
    // over it: the enter event comes first and just once.
    EXPECT_EQ(B->Events, (std::vector{MouseEnter, GotFocus, LeftButtonDown, LeftButtonUp}));
}

TEST_F(Input, APressOutsideTheActiveRectangleStillClicksOnARelease) {
    System.Press(*Window, At(*A, {0, 0}));  // On its frame, outside its active rectangle.
    System.Release(*Window, At(*A));
    // The place of the release decides about the click, not the place of the press; the test
    // before this one shows the reverse case.
    EXPECT_EQ(A->Clicks, 1);
}

TEST_F(Input, OnlyClickableControlsGetPresses) {
    A->SetFlag(RControlFlag::Clickable);
    // A is clickable, but the press lands on its frame, outside the active rectangle, and is not
    // counted.
    System.Click(*Window, At(*A, {0, 0}));
    EXPECT_EQ(A->Presses, 0);
    System.Click(*Window, At(*A));
    System.Click(*Window, At(*B));
    EXPECT_EQ(A->Presses, 1);
    // B is pressable like the others but lacks the Clickable flag, so its click gives no press.
    EXPECT_EQ(B->Presses, 0);
}

TEST_F(Input, ADoubleClickKeepsTheButtonDownUntilTheRelease) {
    int32_t doubleClicks = 0;
    A->OnDoubleClick.Connect([&] { ++doubleClicks; });
    System.Click(*Window, At(*A));
    // Stands for the second press of the pair without its release, which has to be sent
    // separately.
    System.DoubleClick(*Window, At(*A));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_TRUE(A->IsButtonDown(RModifier::LeftButton));
    System.Release(*Window, At(*A));
    EXPECT_FALSE(A->IsButtonDown(RModifier::LeftButton));
}

TEST_F(Input, MovingFromOneControlToAnotherLeavesTheFirstBeforeEnteringTheSecond) {
    System.MoveMouse(*Window, At(*A));
    // Drops the events of the first move, so that leaving A is all that can show up below.
    A->Events.clear();
    System.MoveMouse(*Window, At(*B));
    EXPECT_EQ(A->Events, std::vector{MouseLeave});
    EXPECT_EQ(B->Events.front(), MouseEnter);
    EXPECT_FALSE(A->IsMouseInside());
    EXPECT_EQ(Window->GetHoveredChild(), B);
}

TEST_F(Input, LosingTheCaptureDropsThePressAndTheHover) {
    System.Press(*Window, At(*A));
    System.TakeCaptureAway();
    EXPECT_FALSE(A->IsButtonDown(RModifier::LeftButton));
    EXPECT_EQ(Window->GetCapturedChild(), nullptr);
    // The press was forgotten together with the capture, so a release over the same control must
    // not complete a click.
    System.Release(*Window, At(*A));
    EXPECT_EQ(A->Clicks, 0);
}

TEST_F(Input, TabAndShiftTabWalkTheFocusableControlsInOrder) {
    A->Activate();
    System.PressKey(RKey::Tab);
    EXPECT_TRUE(B->IsActiveControl());
    B->SetEnabled(false);  // Disabling the focused control moves the focus on.
    EXPECT_TRUE(C->IsActiveControl());
    System.PressKey(RKey::Tab);
    EXPECT_TRUE(A->IsActiveControl());  // Round the end, past the disabled one.
    System.PressKey(RKey::Tab, RModifier::Shift);
    EXPECT_TRUE(C->IsActiveControl());
    // Going back from A to C took the focus away from A, and that is the last thing it heard of.
    EXPECT_EQ(A->Events.back(), LostFocus);
}

TEST_F(Input, EscapeCancelsADialogThatClosesOnEscape) {
    auto dialog = MakeWindow<RTestWindow>("Dialog", RSize{100, 80}, Window.get());
    dialog->Add<RTestControl>("field", RRect{5, 5, 50, 20});
    // Queued before ShowModal, which runs it while the dialog is open.
    System.Script([&] { System.PressKey(RKey::Escape); });
    EXPECT_EQ(dialog->ShowModal(Window.get()), RModalValue::Cancel);

    dialog->ClearFlag(RControlFlag::CloseOnEscape);
    System.Script([&] { System.PressKey(RKey::Escape); });
    // Escape has no effect now, so this second step ends the dialog. If Escape still closed it,
    // the result would be Cancel and not Ok.
    System.Script([&] { dialog->EndModal(RModalValue::Ok); });
    EXPECT_EQ(dialog->ShowModal(Window.get()), RModalValue::Ok);
}

TEST_F(Input, AnOpenDialogBlocksTheMouseOfItsOwner) {
    auto dialog = MakeWindow<RTestWindow>("Dialog", RSize{100, 80}, Window.get());
    System.Script([&] {
        // Sent while the dialog is open, to a control of the blocked owner.
        System.Click(*Window, At(*A));
        dialog->EndModal(RModalValue::Ok);
    });
    dialog->ShowModal(Window.get());
    EXPECT_EQ(A->Clicks, 0);
    // Closing the dialog hands the activation back to its owner.
    EXPECT_EQ(System.GetActiveControl(), Window.get());
}

// Any control may be deleted at any time, also the one that has the focus, the mouse or the capture.

TEST_F(Input, DeletingTheCapturingControlInTheMiddleOfADragIsClean) {
    System.Press(*Window, At(*A));
    ASSERT_TRUE(A->HasCapture());
    Window->DeleteChild(*A);
    EXPECT_EQ(Window->GetCapturedChild(), nullptr);
    EXPECT_EQ(System.GetCapture(), nullptr);
    // The press had also given A the focus, so the deletion has to clear three pointers to it:
    // focus, hover and capture.
    EXPECT_EQ(Window->GetFocusedControl(), nullptr);
    System.MoveMouse(*Window, At(*B));
    System.Release(*Window, At(*B));
    EXPECT_TRUE(B->IsMouseInside());
}

TEST_F(Input, DeletingTheHoveredAndFocusedControlFromItsOwnHandlerIsClean) {
    B->Activate();
    // The control goes away while its own click is still being handled. From there on the code
    // that sent the click must not touch it, and the test asks just the window, A and C.
    B->OnClick.Connect([&] { delete B; });
    System.Click(*Window, At(*B));
    EXPECT_EQ(Window->GetHoveredChild(), nullptr);
    EXPECT_EQ(Window->GetFocusedControl(), nullptr);
    System.MoveMouse(*Window, At(*C));
    System.PressKey(RKey::Tab);
    // Where Tab starts with nothing focused is left open; it has to land on one of the two that
    // remain.
    EXPECT_TRUE(A->IsActiveControl() || C->IsActiveControl());
}

TEST_F(Input, DeletingAControlWhilePressingItIsClean) {
    auto& parent = Window->Add<RTestControl>("parent", RRect{10, 60, 90, 120}, RControlType::Panel);
    auto& inner = parent.Add<RTestControl>("inner", RRect{5, 5, 40, 40});
    inner.SetFlag(RControlFlag::Clickable);
    // Deletes the parent and, with it, the control whose press is being handled, so two levels of
    // the dispatch lose their object at once.
    inner.OnPress.Connect([&] { delete &parent; });
    Window->Repaint();
    System.Press(*Window, At(inner));
    EXPECT_EQ(Window->GetCapturedChild(), nullptr);
    // This is where the deleted panel was.
    System.MoveMouse(*Window, {30, 100});
    System.Release(*Window, {30, 100});
    // A, B and C are left.
    EXPECT_EQ(Window->GetChildren().size(), 3u);
}

TEST_F(Input, DeletingTheWindowFromAClickHandlerIsClean) {
    // Empties the fixture's own pointer in the middle of the click, so A, B and C are gone as well
    // when Click returns.
    A->OnClick.Connect([&] { Window.reset(); });
    System.Click(*Window, At(*A));
    EXPECT_EQ(Window, nullptr);
    EXPECT_EQ(System.GetCapture(), nullptr);
}

}  // namespace

/// Takes the files dropped on it or on anything inside it.
class RFileTaker : public RTestControl {
public:
    using RTestControl::RTestControl;
    bool OnCommand(const RStringList& files) override {
        // Counts files, not drops: two files in one drop add 2. Returning true reports them as
        // taken.
        Taken += files.GetCount();
        return true;
    }
    int32_t Taken = 0;
};

TEST_F(Input, DroppedFilesGoToTheNearestAcceptingControlUnlessADialogIsOpen) {
    Window->SetFlag(RControlFlag::AcceptsDroppedFiles);
    auto& taker = Window->Add<RFileTaker>("Taker", RRect{10, 60, 89, 119});
    auto& inner = taker.Add<RTestControl>("Inner", RRect{10, 10, 39, 39});
    taker.SetFlag(RControlFlag::AcceptsDroppedFiles);
    // The new controls need a layout before At can give their place in the window.
    Window->RefreshLayout();
    const RStringList files{"a.wav"_s, "b.wav"_s};

    // Inner does not accept files, so the drop climbs to taker, its nearest ancestor that does.
    EXPECT_TRUE(System.DropFiles(*Window, At(inner), files));
    EXPECT_EQ(taker.Taken, 2);
    EXPECT_FALSE(
        System.DropFiles(*Window, At(*A), files));  // Only the window accepts there, and it has no use for them.

    auto dialog = MakeWindow<RTestWindow>("Dialog", RSize{100, 80}, Window.get());
    bool refused = false;
    System.Script([&] {
        // Runs while the dialog is open. The result is kept for a check after ShowModal has
        // returned.
        refused = !System.DropFiles(*Window, At(inner), files);
        dialog->EndModal(RModalValue::Ok);
    });
    dialog->ShowModal(Window.get());
    EXPECT_TRUE(refused);
    // Still the 2 files of the first drop.
    EXPECT_EQ(taker.Taken, 2);
}

TEST_F(Input, NotificationsRunAtOnceOrOncePerPostAfterTheMessage) {
    int32_t calls = 0;
    A->OnNotify.Connect([&] { ++calls; });
    A->FireNotify();
    EXPECT_EQ(calls, 1);
    A->PostNotify();
    // Posts are not merged: the two wait in the queue and each gives a call, so the count goes
    // from 1 to 3 once messages are processed.
    A->PostNotify();
    EXPECT_EQ(calls, 1);
    System.ProcessMessages();
    EXPECT_EQ(calls, 3);
}

TEST_F(Input, ATimerRepaintsItsControl) {
    A->StartTimer(100);
    const int32_t paints = A->Paints;
    System.AdvanceTime(250);
    // With an interval of 100, a time of 250 holds two full periods, at 100 and 200.
    EXPECT_EQ(A->Paints, paints + 2);
    A->StopTimer();
    System.AdvanceTime(250);
    EXPECT_EQ(A->Paints, paints + 2);
}

TEST_F(Input, AControlThatTakesNoCaptureKeepsItsPressOnlyWhileTheMouseStays) {
    A->SetFlag(RControlFlag::NoCapture);
    System.Press(*Window, At(*A));
    EXPECT_TRUE(A->IsButtonDown(RModifier::LeftButton));
    EXPECT_FALSE(A->HasCapture());
    EXPECT_EQ(System.GetCapture(), nullptr);
    System.MoveMouse(*Window, At(*B));
    // With no capture to bring the release back to A, leaving it has to end the press, or the
    // button would seem held down for good.
    EXPECT_FALSE(A->IsButtonDown(RModifier::LeftButton));
    EXPECT_TRUE(B->IsMouseInside());
}

TEST_F(Input, MousePositionsAndTabletMode) {
    System.MoveMouse(*Window, At(*B, {3, 4}));
    EXPECT_EQ(B->GetMousePosition(), (RPoint{3, 4}));
    EXPECT_EQ(B->GetScreenPosition(), Window->GetPosition() + B->GetWindowPosition());

    EXPECT_TRUE(B->SetMousePosition({7, 8}));
    EXPECT_EQ(B->GetMousePosition(), (RPoint{7, 8}));
    // A static setting that outlives the test, so it is reset right after the one call that needs
    // it.
    RWindows::TabletMode = true;
    EXPECT_FALSE(B->SetMousePosition({1, 1}));
    RWindows::TabletMode = false;
    // The refused call has not moved the mouse.
    EXPECT_EQ(B->GetMousePosition(), (RPoint{7, 8}));
}

TEST_F(Input, TheFocusWalksTheTreeInPreOrderAndSkipsControlsAddedSinceTheLayout) {
    auto& inner = A->Add<RTestControl>("Inner", RRect{2, 2, 9, 9});
    Window->RefreshLayout();
    A->Activate();
    // In pre-order a control comes before its children and these before its next sibling: A,
    // Inner, B, C.
    System.PressKey(RKey::Tab);
    EXPECT_TRUE(inner.IsActiveControl());
    EXPECT_TRUE(A->IsInFocusChain());
    EXPECT_TRUE(Window->IsInFocusChain());
    EXPECT_FALSE(B->IsInFocusChain());
    System.PressKey(RKey::Down);
    EXPECT_TRUE(B->IsActiveControl());

    // No layout follows, so the walk does not know this control yet. With one, it would come
    // between B and C.
    auto& late = B->Add<RTestControl>("Late", RRect{2, 2, 9, 9});
    System.PressKey(RKey::Right);
    EXPECT_TRUE(C->IsActiveControl());
    System.PressKey(RKey::Up);
    EXPECT_TRUE(B->IsActiveControl());
    EXPECT_FALSE(late.IsInFocusChain());
}

TEST_F(Input, OnlyAnotherFocusableControlTakesTheFocus) {
    A->Activate();
    B->ClearFlag(RControlFlag::TabStop);
    System.Click(*Window, At(*B));
    // B is enabled and gets the click, but without TabStop it cannot take the focus from A.
    EXPECT_TRUE(A->IsActiveControl());

    // Activating the focused control again, or tabbing when nothing else can take the focus, sends nothing.
    C->SetFlag(RControlFlag::Passive);
    C->ClearFlag(RControlFlag::TabStop);
    A->Events.clear();
    A->Activate();
    System.PressKey(RKey::Tab);
    System.PressKey(RKey::Tab, RModifier::Shift);
    EXPECT_TRUE(A->IsActiveControl());
    EXPECT_EQ(std::count(A->Events.begin(), A->Events.end(), LostFocus), 0);
    EXPECT_EQ(std::count(A->Events.begin(), A->Events.end(), GotFocus), 0);
}

TEST_F(Input, APressStopsAtTheControlThatGetsItUnlessItLetsPressesThrough) {
    auto& inner = A->Add<RTestControl>("Inner", RRect{2, 2, 19, 19});
    Window->RefreshLayout();
    const RPoint point = At(inner);
    // Dispatched directly to see the return value, which tells that a control has handled the
    // press.
    EXPECT_TRUE(Window->DispatchEvent({.Kind = LeftButtonDown, .Position = point}));
    // Ends the first press, so that the second one starts without a button held down.
    System.Release(*Window, point);
    EXPECT_EQ(std::count(A->Events.begin(), A->Events.end(), LeftButtonDown), 0);

    inner.SetFlag(RControlFlag::StaysEnabled);  // As a caption does.
    EXPECT_TRUE(Window->DispatchEvent({.Kind = LeftButtonDown, .Position = point}));
    System.Release(*Window, point);
    // With the flag set, the press goes on from inner to its parent, which has seen none until
    // now.
    EXPECT_EQ(std::count(A->Events.begin(), A->Events.end(), LeftButtonDown), 1);
}

TEST_F(Input, APopupThatClosesOnFocusLossCancelsWhenTheWindowLosesTheFocus) {
    auto popup = MakeWindow<RTestWindow>("Popup", RSize{100, 80}, Window.get());
    popup->SetFlag(RControlFlag::CloseOnFocusLoss);
    System.Script([&] { popup->DispatchEvent({.Kind = Focus, .Gained = false}); });
    // Reached if the loss of focus has not closed the popup. The result is then Ok and the test
    // fails, where it would otherwise wait without end.
    System.Script([&] { popup->EndModal(RModalValue::Ok); });
    EXPECT_EQ(popup->ShowModal(Window.get()), RModalValue::Cancel);
}
