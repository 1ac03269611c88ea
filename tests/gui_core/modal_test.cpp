/*
 * Checks how dialogs run, block their owners and end, and which windows save their state.
 * ShowModal does not return until its loop ends, so whatever must happen meanwhile is queued with
 * System.Script beforehand and runs inside that loop. A script may queue another and open a second
 * dialog, which nests the loops. Results come back through EndModal, or as Cancel when an owner or
 * the dialog itself goes away, and GetBlockingWindow tells which dialog holds a window's input at
 * each point.
 */
#include "core/exception.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"
#include "support/scratch_folder.h"

namespace {

class Modal : public RGuiTest {
protected:
    Modal() : Main(MakeWindow<RTestWindow>("Main")) { Main->Show(); }

    RWindowPtr<RTestWindow> MakeDialog(const RString& id, RControl* owner) {
        return MakeWindow<RTestWindow>(id, RSize{80, 60}, owner);
    }

    // As a fixture member it outlives the dialogs that a test keeps in local variables, so owned
    // windows go before their owner unless a test deletes them in another order.
    RWindowPtr<RTestWindow> Main;
};

TEST_F(Modal, ShowModalReturnsTheFirstResult) {
    auto dialog = MakeDialog("Dialog", Main.get());
    // The script has to be queued before ShowModal, since nothing after that call runs until the
    // dialog has ended. The second EndModal comes while the first result is already set and must
    // not replace it.
    System.Script([&] {
        dialog->EndModal(RModalValue::Yes);
        dialog->EndModal(RModalValue::No);
    });
    EXPECT_EQ(dialog->ShowModal(Main.get()), RModalValue::Yes);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_FALSE(dialog->GetWindowState().IsOpenAsDialog());
    // Ending the dialog closes it but keeps the owner link.
    EXPECT_EQ(dialog->GetWindowState().GetOwner(), Main.get());

    // Shown again, it starts without a result; the system's close request ends it with none.
    System.Script([&] { dialog->OnSystemClose(); });
    EXPECT_EQ(dialog->ShowModal(), RModalValue::None);
    // No step is left over, so both scripts ran inside their loops.
    EXPECT_EQ(System.GetPendingSteps(), 0u);
}

TEST_F(Modal, TheOwnerArgumentChoosesTheOwner) {
    auto other = MakeDialog("Other", nullptr);
    auto& inside = other->Add<RTestControl>("inside", RRect{1, 1, 10, 10});
    auto dialog = MakeDialog("Dialog", Main.get());
    System.Script([&] { dialog->EndModal(RModalValue::Ok); });
    // The owner given is a control inside a window, and the window around it becomes the owner.
    // This also takes the dialog off Main's list of owned windows.
    dialog->ShowModal(&inside);
    EXPECT_EQ(dialog->GetWindowState().GetOwner(), other.get());
    EXPECT_EQ(other->GetWindowState().GetOwnedWindows(), std::vector<RControl*>{dialog.get()});
    EXPECT_TRUE(Main->GetWindowState().GetOwnedWindows().empty());
    System.Script([&] { dialog->EndModal(RModalValue::Ok); });
    // An explicit null removes the owner instead of keeping the previous one.
    dialog->ShowModal(nullptr);
    EXPECT_EQ(dialog->GetWindowState().GetOwner(), nullptr);
}

TEST_F(Modal, NestedWindowsEndInTurnAndTheOuterKeepsAResultGivenMeanwhile) {
    auto outer = MakeDialog("Outer", Main.get());
    auto inner = MakeDialog("Inner", outer.get());
    RModalValue innerResult = RModalValue::None;
    System.Script([&] {
        // The inner dialog is not shown yet, so it neither blocks nor is blocked, and Main is held
        // by the outer one.
        EXPECT_TRUE(inner->GetBlockingWindow() == nullptr);
        EXPECT_EQ(Main->GetBlockingWindow(), outer.get());
        // Queued from within the outer loop and run by the inner one, which the ShowModal below
        // starts; hence the depth of 2.
        System.Script([&] {
            EXPECT_EQ(System.GetModalDepth(), 2);
            EXPECT_EQ(Main->GetBlockingWindow(), inner.get());
            outer->EndModal(RModalValue::Yes);  // The outer loop waits until the inner one is through.
            inner->EndModal(RModalValue::Ok);
        });
        innerResult = inner->ShowModal(outer.get());
    });
    EXPECT_EQ(outer->ShowModal(Main.get()), RModalValue::Yes);
    EXPECT_EQ(outer->GetWindowState().GetModalResult(), RModalValue::Yes);  // The inner window's end left it alone.
    EXPECT_EQ(Main->GetWindowState().GetModalResult(), RModalValue::None);
    EXPECT_EQ(innerResult, RModalValue::Ok);
    EXPECT_EQ(Main->GetBlockingWindow(), nullptr);
    // With both dialogs gone, activation is back at the main window.
    EXPECT_EQ(System.GetActiveControl(), Main.get());
}

TEST_F(Modal, ClosingTheOwnerEndsARunningModalLoopWithCancel) {
    auto dialog = MakeDialog("Dialog", Main.get());
    System.Script([&] { Main->CloseWindow(); });
    EXPECT_EQ(dialog->ShowModal(Main.get()), RModalValue::Cancel);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_FALSE(Main->IsVisible());
}

TEST_F(Modal, DeletingTheOwnerUnderNestedModalWindowsEndsBothLoops) {
    auto outer = MakeDialog("Outer", Main.get());
    auto inner = MakeDialog("Inner", outer.get());
    RModalValue innerResult = RModalValue::None;
    System.Script([&] {
        // Runs in the inner loop, while the outer window's ShowModal is still on the call stack.
        // The inner call returns Cancel first, then the outer one.
        System.Script([&] { outer.reset(); });
        innerResult = inner->ShowModal(outer.get());
    });
    // The script empties the smart pointer during the call, so the call goes through a raw
    // pointer. That pointer dangles once ShowModal returns, which is why only the returned value
    // is checked.
    RTestWindow* watched = outer.get();
    const RModalValue outerResult = watched->ShowModal(Main.get());
    EXPECT_EQ(outerResult, RModalValue::Cancel);
    EXPECT_EQ(innerResult, RModalValue::Cancel);
    // The inner dialog survives its owner and must not keep a pointer to it.
    EXPECT_EQ(inner->GetWindowState().GetOwner(), nullptr);
    EXPECT_FALSE(inner->IsVisible());
    EXPECT_TRUE(Main->GetWindowState().GetOwnedWindows().empty());
}

TEST_F(Modal, DeletingAModalWindowInItsOwnLoopIsClean) {
    auto dialog = MakeDialog("Dialog", Main.get());
    // As above, the raw pointer serves for the one call and is not used after it.
    RTestWindow* watched = dialog.get();
    System.Script([&] { dialog.reset(); });
    EXPECT_EQ(watched->ShowModal(Main.get()), RModalValue::Cancel);
    EXPECT_TRUE(Main->GetWindowState().GetOwnedWindows().empty());
}

TEST_F(Modal, CancellingAWindowTreeEndsTheOwnedModalLoopFirst) {
    auto dialog = MakeDialog("Dialog", Main.get());
    std::vector<RString> closed;
    Main->OnClose.Connect([&] { closed.push_back("Main"); });
    System.Script([&] {
        Main->CancelWindowTree();
        // Asked while ShowModal is still on the stack: the dialog already counts as ended when
        // CancelWindowTree returns, before the loop itself has unwound.
        closed.push_back(dialog->GetWindowState().IsOpenAsDialog() ? "open" : "ended");
    });
    EXPECT_EQ(dialog->ShowModal(Main.get()), RModalValue::Cancel);
    EXPECT_EQ(closed, (std::vector<RString>{"Main", "ended"}));
}

TEST_F(Modal, ClosingATreeClosesTheOwnedWindowsFirst) {
    auto first = MakeDialog("First", Main.get());
    auto second = MakeDialog("Second", Main.get());
    std::vector<RString> closed;
    for (RControl* window : {static_cast<RControl*>(Main.get()), static_cast<RControl*>(first.get()),
                             static_cast<RControl*>(second.get())}) {
        // The window is captured by value because the loop variable changes with each turn, while
        // the list is shared by reference.
        window->OnClose.Connect([&closed, window] { closed.push_back(window->GetId()); });
    }
    first->ShowModeless(Main.get());
    second->ShowModeless(Main.get());
    // Of two open siblings, the one shown first is reported as blocking.
    EXPECT_EQ(Main->GetBlockingWindow(), first.get());
    Main->CloseTree();
    EXPECT_EQ(closed, (std::vector<RString>{"First", "Second", "Main"}));
    EXPECT_EQ(Main->GetBlockingWindow(), nullptr);
}

TEST_F(Modal, AModelessDialogEndsWithItsResult) {
    auto dialog = MakeDialog("Dialog", Main.get());
    int32_t closed = 0;
    dialog->OnClose.Connect([&] { ++closed; });
    dialog->ShowModeless(Main.get());
    EXPECT_TRUE(dialog->GetWindowState().IsModeless());
    // A modeless dialog has no loop to leave, so the result, the close event and the hiding are
    // all there as soon as EndModal returns, without a script or a message pass.
    dialog->EndModal(RModalValue::Ok);
    EXPECT_EQ(dialog->GetWindowState().GetModalResult(), RModalValue::Ok);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(Modal, AHiddenOrEmptyOwnedWindowBlocksNothing) {
    auto dialog = MakeDialog("Dialog", Main.get());
    dialog->ShowModeless(Main.get());
    // Still visible but without an area: it must not lock its owner behind something the user
    // cannot see or reach. Giving it a size again makes it block again.
    dialog->SetSize({0, 0});
    EXPECT_EQ(Main->GetBlockingWindow(), nullptr);
    dialog->SetSize({10, 10});
    EXPECT_EQ(Main->GetBlockingWindow(), dialog.get());
    dialog->SetVisible(false);
    EXPECT_EQ(Main->GetBlockingWindow(), nullptr);
}

/// A modeless dialog keeps its owner's input as a modal one does, and the innermost open dialog of the chain keeps
/// everybody's: a press on any window of the chain brings that one to the front and reaches none of its controls.
TEST_F(Modal, ModalAndModelessDialogsBlockTheirOwnerChainAlike) {
    auto& button = Main->Add<RTestControl>("button", RRect{10, 10, 60, 40});
    Main->Repaint();
    // The button starts at 10, 10 within the window, and the added 5 pixels put the point inside
    // it rather than on its edge.
    const RPoint onButton = button.GetWindowPosition() + RPoint{5, 5};
    auto settings = MakeDialog("Settings", Main.get());
    // Placed like the button in Main, so the same point falls on a control in this window too.
    settings->Add<RTestControl>("button", RRect{10, 10, 60, 40});
    settings->Repaint();
    settings->ShowModeless(Main.get());
    EXPECT_EQ(Main->GetBlockingWindow(), settings.get());
    EXPECT_EQ(settings->GetBlockingWindow(), nullptr);
    // Main is made active first, so that the click has to bring the dialog back to the front.
    System.Activate(*Main);
    System.Click(*Main, onButton);
    EXPECT_EQ(System.GetActiveControl(), settings.get()) << "a press on the owner raises the modeless window";
    EXPECT_EQ(button.Clicks, 0);

    auto question = MakeDialog("Question", settings.get());
    System.Script([&] {
        EXPECT_EQ(Main->GetBlockingWindow(), question.get());
        // The question is owned by the settings window, yet it blocks Main as well: the search
        // follows the chain down to the innermost open dialog.
        EXPECT_EQ(settings->GetBlockingWindow(), question.get());
        for (RControl* blocked : {static_cast<RControl*>(Main.get()), static_cast<RControl*>(settings.get())}) {
            System.Activate(*blocked);
            System.Click(*blocked, onButton);
            EXPECT_EQ(System.GetActiveControl(), question.get()) << blocked->GetId().ToUtf8();
        }
        question->EndModal(RModalValue::Ok);
    });
    question->ShowModal(settings.get());
    EXPECT_EQ(button.Clicks, 0);
    EXPECT_EQ(Main->GetBlockingWindow(), settings.get()) << "the modeless window blocks again once the question ends";

    settings->EndModal(RModalValue::Ok);
    EXPECT_EQ(Main->GetBlockingWindow(), nullptr);
    // The same click that was swallowed twice now reaches the button, so the zero counts above
    // came from the blocking and not from a missed position.
    System.Click(*Main, onButton);
    EXPECT_EQ(button.Clicks, 1);
}

TEST_F(Modal, AWindowThatTheSystemRefusesStaysUncreated) {
    // Makes the next window creation fail; Main was created earlier, by the fixture.
    System.FailNextCreation = true;
    EXPECT_THROW(MakeDialog("Refused", Main.get()), RException);
    // The failed dialog must leave no entry behind in the list of top windows.
    EXPECT_EQ(RWindows::Get().GetTopWindows(), std::vector<RControl*>{Main.get()});
}

}  // namespace

namespace {

class SavedState : public RGuiTest {
protected:
    /// Holds the data folder, where the state files go.
    ScratchFolder Scratch;
};

TEST_F(SavedState, OnlyAWindowThatLoadedItsStateSavesIt) {
    auto owner = MakeWindow<RTestWindow>("StateOwner");
    auto never = MakeWindow<RTestWindow>("StateNeverShown", RSize{50, 50}, owner.get());
    auto shown = MakeWindow<RTestWindow>("StateShown", RSize{50, 50}, owner.get());
    // Both windows get the same flag and a file name, so being shown is the only difference
    // between them. The assertion stops the test early, since the file checks below mean nothing
    // without a name.
    for (RControl* window : {never.get(), shown.get()}) {
        window->SetFlag(RControlFlag::AutoSaveState);
        ASSERT_FALSE(window->GetStateFileName().IsEmpty());
    }
    owner->Show();
    shown->ShowModeless(owner.get());
    owner->CloseWindow();  // Closes the owned windows too, shown or not.
    EXPECT_TRUE(RFile::Exists(shown->GetStateFileName()));
    // It was closed along with its owner and had saving switched on, but it was never shown, so no
    // file may appear that would record a state it never loaded.
    EXPECT_FALSE(RFile::Exists(never->GetStateFileName()));
}

}  // namespace
