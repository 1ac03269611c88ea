/*
 * Checks how showing, hiding, enabling and closing spread between controls, focus and windows. The
 * fixture builds a field, its companion label and an unrelated control, then shows the window and
 * handles its messages, so that each test starts from settled invalidation counts. The last test
 * uses a window class of its own that logs the steps of its end.
 */
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"

namespace {

class Visibility : public RGuiTest {
protected:
    Visibility() : Window(MakeWindow<RTestWindow>()) {
        Field = &Window->Add<RTestControl>("Volume", RRect{60, 10, 120, 30});
        Label = &Window->Add<RTestControl>("VolumeLabel", RRect{10, 10, 50, 30}, RControlType::Static);
        Other = &Window->Add<RTestControl>("Other", RRect{10, 50, 50, 70});
        Field->SetCompanion(Label);
        Window->Show();
        System.ProcessMessages();
    }

    int32_t Invalidations() { return System.GetDescriptorOf(*Window).Invalidations; }

    RWindowPtr<RTestWindow> Window;
    RTestControl* Field;
    RTestControl* Label;
    RTestControl* Other;
};

TEST_F(Visibility, TheCompanionFollowsItsControlButNotTheOtherWayRound) {
    Field->SetVisible(false);
    EXPECT_FALSE(Label->IsVisible());
    Field->SetVisible(true);
    EXPECT_TRUE(Label->IsVisible());
    Field->SetEnabled(false);
    EXPECT_FALSE(Label->IsEnabledItself());
    Field->SetEnabled(true);
    Label->SetVisible(false);
    EXPECT_TRUE(Field->IsVisible());
}

TEST_F(Visibility, HidingTheFocusedControlMovesTheFocusFirst) {
    Field->Activate();
    // Drops what the activation itself reported, since the list below is compared whole.
    Field->Events.clear();
    Field->SetVisible(false);
    EXPECT_EQ(Window->GetFocusedControl(), Other);  // Its label went with it.
    // The field hears of its hiding before it hears of the lost focus.
    EXPECT_EQ(Field->Events, (std::vector{RSystemEvent::Hidden, RSystemEvent::LostFocus}));
}

TEST_F(Visibility, UnchangedValuesRepaintNothing) {
    const int32_t before = Invalidations();
    Field->SetVisible(true);
    Field->SetEnabled(true);
    EXPECT_EQ(Invalidations(), before);
    // A real change must move the counter, or the equality above would prove nothing.
    Field->SetEnabled(false);
    EXPECT_GT(Invalidations(), before);
}

/// Tells what it saw while it was being closed.
class RecordingWindow : public RTestWindow {
public:
    RecordingWindow(std::vector<RString>& log) : RTestWindow("Recording"), Log(log) {}
    // Logged from the derived destructor's body: were the window closed later than this,
    // OnClosed() of this class could no longer be reached.
    ~RecordingWindow() override { Log.push_back("destroyed"); }
    void OnClosed() override {
        Log.push_back("closed");
        RTestWindow::OnClosed();
    }

private:
    // The log must outlive the window, whose destructor still writes to it.
    std::vector<RString>& Log;
};

TEST_F(Visibility, AnOwnedWindowClosesWhileItsDerivedPartStillExists) {
    std::vector<RString> log;
    auto window = MakeWindow<RecordingWindow>(log);
    window->Show();
    window.reset();
    EXPECT_EQ(log, (std::vector<RString>{"closed", "destroyed"}));

    // A hidden window has nothing to close.
    log.clear();
    window = MakeWindow<RecordingWindow>(log);
    window.reset();
    EXPECT_EQ(log, std::vector<RString>{"destroyed"});
}

}  // namespace
