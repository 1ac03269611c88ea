/*
 * Drives a progress window with times set by hand and scripted input, and checks its dispatching,
 * statistics, levels, cancelling and closing. The fixture gives every test a shown owner with a
 * probe control, and a modeless window over the range 0 to 40. Time moves only when a test changes
 * Now, so nothing here waits for a real clock. A message posted to the probe shows whether a
 * progress call ran the queue, because its handler counts in Delivered.
 */
#include "dialogs/progress_window.h"

#include "core/exception.h"

#include "gui_controls/controls/button.h"
#include "gui_controls/controls/progress_bar.h"
#include "gui_controls/controls/static.h"
#include "support/gui_core/gui_fixture.h"

namespace {

/// A progress window on a clock that the test moves.
class RTestProgressWindow : public RProgressWindow {
public:
    RTestProgressWindow(RControl* owner, double minimum, double maximum, bool cancel = false)
        : RProgressWindow(RContentData::CreateFromText("Working"), owner, minimum, maximum, minimum, cancel) {
        // During the base constructor a virtual call does not reach the override below, so a start
        // time taken there could not come from Now.
        SetProgress(minimum);  // Restarts the clock, now on the test's time.
    }

    // In milliseconds. Initialised after the base constructor and before this constructor's body,
    // so SetProgress there already reads it.
    uint64_t Now = 1000000;

protected:
    uint64_t GetMilliseconds() const override { return Now; }
};

class ProgressWindow : public RGuiTest {
protected:
    ProgressWindow() : Owner(MakeWindow<RTestWindow>("Editor")), Probe(&Owner->Add<RControl>("Probe")) {
        Probe->OnNotify.Connect([this] { ++Delivered; });
        Owner->Show();
        Progress = std::make_unique<RTestProgressWindow>(Owner.get(), 0, 40);
        Progress->ShowModeless();
    }

    /// Whether the next progress call lets the pending messages run: a posted event tells.
    bool Dispatches(const std::function<void()>& call) {
        const int32_t before = Delivered;
        Probe->PostNotify();
        call();
        // Read before the queue is drained below, so a message that only ProcessMessages delivers
        // is not credited to the call.
        const bool ran = Delivered > before;
        System.ProcessMessages();  // Runs what the call left, so that the next probe starts clean.
        return ran;
    }

    RString StatisticsText() const { return Progress->GetStatistics().GetShownContent()->GetText(); }

    // Declared first, so that Probe can be created inside it and Progress is destroyed while its
    // owner still exists.
    RWindowPtr<RTestWindow> Owner;
    RControl* Probe;
    std::unique_ptr<RTestProgressWindow> Progress;
    int32_t Delivered = 0;
};

TEST_F(ProgressWindow, CallsLetMessagesRunAtMostEvery100Milliseconds) {
    EXPECT_TRUE(Dispatches([&] { Progress->AddProgress(1); }));
    Progress->Now += 50;
    EXPECT_FALSE(Dispatches([&] { Progress->AddProgress(1); }));
    // Makes 110 ms since the last dispatch. The refused call at 50 ms must not restart the
    // interval, or only 60 ms would have passed here.
    Progress->Now += 60;
    EXPECT_TRUE(Dispatches([&] { Progress->AddProgress(1); }));
    // The call that did not dispatch still counted: 1 + 1 + 1.
    EXPECT_EQ(Progress->GetProgress(), 3.0);

    // Past the maximum the value stays there, and calls that change nothing neither repaint nor dispatch.
    Progress->Now += 1000;
    EXPECT_TRUE(Dispatches([&] { Progress->AddProgress(100); }));
    EXPECT_EQ(Progress->GetProgress(), 40.0);
    // Enough time has passed, so the refusal below comes from the value alone, which stays at 40.
    Progress->Now += 1000;
    EXPECT_FALSE(Dispatches([&] { Progress->AddProgress(1); }));
}

TEST_F(ProgressWindow, TheTimesComeFromTheMonotonicClock) {
    EXPECT_EQ(StatisticsText(), RString("Elapsed: 0 min, 0 sec\nEstimated: \nRemaining: "));
    // Elapsed time is cut to 10 whole seconds before the estimate: half of the range is done, so
    // 10 / 0.5 = 20. Working from 10.999 s would show 21.
    Progress->Now += 10999;
    Progress->SetProgress(20);
    EXPECT_EQ(StatisticsText(), RString("Elapsed: 0 min, 10 sec\nEstimated: 0 min, 20 sec\nRemaining: 0 min, 10 sec"));
    // Below the minimum the value becomes the minimum, and the clock starts again.
    Progress->Now += 5000;
    Progress->SetProgress(-5);
    EXPECT_EQ(Progress->GetProgress(), 0.0);
    EXPECT_EQ(StatisticsText(), RString("Elapsed: 0 min, 0 sec\nEstimated: \nRemaining: "));
    Progress->Now += 3000;
    // Idle time refreshes the text without any progress call.
    Progress->OnIdle();
    EXPECT_EQ(StatisticsText(), RString("Elapsed: 0 min, 3 sec\nEstimated: \nRemaining: "));
}

TEST_F(ProgressWindow, AnEstimateIsShownOnlyOnceItIsKnown) {
    // The estimate is the whole elapsed seconds divided by the share of the range done. 3 s at 7
    // of 40 is 3 / 0.175 = 17.1, shown as 17 with 14 left. 4e-8 of 40 is a share of 1e-9, which
    // would mean 5e9 seconds, so it counts as nothing done.
    struct Case {
        uint64_t Milliseconds;
        double Value;
        const char* Estimated;
        const char* Remaining;
    };
    // Nothing done yet, or less than a whole second gone, leaves both empty: 18 % after 0.7 s is no estimate of 0.
    const Case cases[] = {{700, 7, "", ""},
                          {5000, 4e-8, "", ""},
                          {999, 39, "", ""},
                          {1000, 10, "0 min, 4 sec", "0 min, 3 sec"},
                          {3000, 7, "0 min, 17 sec", "0 min, 14 sec"},
                          {4000, 40, "0 min, 4 sec", "0 min, 0 sec"},
                          {3600000, 20, "2 hours, 0 min", "1 hours, 0 min"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Milliseconds << " ms at " << c.Value);
        // Now jumps back here, so SetProgress(0) has to follow before time moves on: it takes this
        // moment as the start and keeps the cases independent.
        Progress->Now = 1000000;
        Progress->SetProgress(0);
        Progress->Now += c.Milliseconds;
        Progress->SetProgress(c.Value);
        Progress->OnIdle();
        const RString elapsed = RString::FromDuration(static_cast<int64_t>(c.Milliseconds / 1000));
        EXPECT_EQ(StatisticsText(), RString("Elapsed: ") + elapsed + RString("\nEstimated: ") + RString(c.Estimated) +
                                        RString("\nRemaining: ") + RString(c.Remaining));
    }
}

TEST_F(ProgressWindow, DeeperLevelsAddToTheBarsAndAreResetByTheOuterOnes) {
    // The count is held to 1 to 4, so 9 gives bars 0 to 3.
    Progress->SetLevelCount(0);
    EXPECT_EQ(Progress->GetLevelCount(), 1);
    Progress->SetLevelCount(9);
    EXPECT_EQ(Progress->GetLevelCount(), 4);
    EXPECT_TRUE(Progress->GetBar(3).IsVisible());
    Progress->SetLevelCount(2);
    EXPECT_FALSE(Progress->GetBar(2).IsVisible());

    Progress->SetProgress(20, 1);  // Half of level 1's range.
    // Setting an outer level puts the deeper one back to its minimum, which is why level 1 is set
    // again below.
    Progress->SetProgress(3, 0);
    EXPECT_EQ(Progress->GetProgress(1), 0.0);
    Progress->SetProgress(20, 1);
    // Level 0 stands at 3, and the half-finished level 1 adds half of one unit to the bar, though
    // not to level 0's own value.
    EXPECT_EQ(Progress->GetBar(0).GetValue(), 3.5);
    EXPECT_EQ(Progress->GetBar(1).GetValue(), 20.0);

    Progress->SetMessage(RContentData::CreateFromText("Step two"), 1);
    EXPECT_EQ(Progress->GetInfo(1).GetShownContent()->GetText(), RString("Step two"));
}

TEST_F(ProgressWindow, AConfirmedCancelReachesTheOperationAtItsNextCall) {
    RTestProgressWindow window(Owner.get(), 0, 10, true);
    window.ShowModeless();
    window.UpdateNow();
    ASSERT_TRUE(window.GetCancelButton().IsVisible());
    const RPoint cancel = window.GetCancelButton().GetWindowPosition() + RPoint{3, 3};

    // Queued before the click, because the question is asked and answered within Click.
    System.Script([this] {
        System.PressKey(RKey::Escape);
        System.PressKey(RKey::Right);
        System.PressKey(RKey::Enter);
    });
    System.Click(window, cancel);  // "No": nothing changes.
    // No step left over means that Escape did not end the question before Right and Enter were
    // used.
    EXPECT_EQ(System.GetPendingSteps(), 0u);
    EXPECT_FALSE(window.IsCancelled());
    window.AddProgress(1);

    System.Script([this] { System.PressKey(RKey::Enter); });  // "Yes" is the default.
    System.Click(window, cancel);
    EXPECT_TRUE(window.IsCancelled());
    // The click only marks the window as cancelled. The exception comes from the operation's own
    // calls, and comes again on each of the two here.
    EXPECT_THROW(window.AddProgress(1), RException);
    EXPECT_THROW(window.ThrowIfCancelled(), RException);
}

TEST_F(ProgressWindow, TheOwnersEndWhileMessagesRunCountsAsACancel) {
    // A host closes an editor, which stays for the next opening, as often as it destroys one.
    for (const bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "closed");
        // The first round destroyed the owner and its probe, so the second needs a new set. The
        // new probe lacks the counting handler, which this test does not use.
        if (!Owner) {
            Owner = MakeWindow<RTestWindow>("Editor");
            Probe = &Owner->Add<RControl>("Probe");
            Owner->Show();
            Progress = std::make_unique<RTestProgressWindow>(Owner.get(), 0, 40);
            Progress->ShowModeless();
        }
        // Runs inside AddProgress, which delivers the posted message, so the owner ends while that
        // call is still on the stack.
        Probe->OnNotify.Connect([this, destroyed] { destroyed ? Owner.reset() : Owner->CloseWindow(); });
        Probe->PostNotify();
        try {
            Progress->AddProgress(1);
            ADD_FAILURE() << "no cancel";
        } catch (const RException& error) {
            EXPECT_EQ(error.Message, RString("Processing has been cancelled."));
        }
        EXPECT_TRUE(Progress->IsCancelled());
        // A call that only changes the text reports the cancel too.
        EXPECT_THROW(Progress->SetMessage(RContentData::CreateFromText("Late")), RException);
        // In the first round the window is destroyed after its owner, the reverse of the usual
        // order.
        Progress.reset();
    }
}

TEST_F(ProgressWindow, LeavingTheScopeClosesTheWindowAndItsOwnerForgetsIt) {
    const size_t owned = Owner->GetWindowState().GetOwnedWindows().size();
    int32_t closed = 0;
    Progress->OnClose.Connect([&closed] { ++closed; });
    Progress.reset();
    // Gives a second close, had one been posted, the chance to be counted before the check for
    // exactly one.
    System.ProcessMessages();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Owner->GetWindowState().GetOwnedWindows().size(), owned - 1);
}

TEST_F(ProgressWindow, AnEmptyTitleAsksToWait) {
    // The fixture passes a message but no title, and leaves cancel at false, which hides the
    // button.
    EXPECT_EQ(Progress->GetText(), RString("Wait please..."));
    EXPECT_FALSE(Progress->GetCancelButton().IsVisible());
}

}  // namespace
