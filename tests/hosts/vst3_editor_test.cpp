/*
 * Drives the plug-in's adapter through the calls that a VST3 host makes on the controller and its
 * editor view, and checks the results against an offscreen window system. The fixture creates and
 * initializes one adapter per test; views come from it through `createView` and share its single
 * editor. `getSize` or `attached` brings that editor into being, `attached` opens it in the host's
 * window, and `removed` or the view's last release closes it. Sizes travel both ways: `onSize`
 * from the host, `resizeView` on a recording frame from the plug-in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hosts/vst3/vst3_adapter.h"
#include "hosts/vst3/vst3_factory.h"
#include "plugin/audio_plugin.h"
#include "support/hosts/editor_shell.h"
#include "support/hosts/host_fixture.h"

using namespace Vst3;

namespace {

class Frame final : public FakeVst3::Uncounted<IPlugFrame> {
public:
    TResult resizeView(IPlugView* view, ViewRect* size) override {
        // The size is copied before the callback runs, so the record shows what was asked for even
        // if the callback changes `*size`.
        Requests.push_back({view, *size});
        if (DuringResize) DuringResize(*view, *size);
        return kResultOk;
    }

    struct Request {
        IPlugView* View;
        ViewRect Size;
    };
    std::vector<Request> Requests;
    /// What the host does from inside the call.
    std::function<void(IPlugView&, ViewRect&)> DuringResize;
};

class Vst3Editor : public EditorHostTest {
protected:
    // A failed assertion here skips the test body but not `TearDown`, which therefore checks both
    // pointers.
    void SetUp() override {
        Adapter = RCreateVST3Instance();
        ASSERT_NE(Adapter, nullptr);
        ASSERT_EQ(Controller().initialize(nullptr), kResultOk);
    }
    void TearDown() override {
        // A test that releases the view itself must clear or replace `View`, or this releases it a
        // second time.
        if (View) View->release();
        if (Adapter) {
            Controller().terminate();
            Controller().release();
        }
    }

    IEditController& Controller() { return *Adapter; }
    RAudioPlugin& Plugin() { return Adapter->GetPlugin(); }
    // Needs an editor, so a test calls `getSize` or `attached` on a view first.
    RControl& Window() { return Plugin().GetEditor()->GetWindow(); }
    ROffscreenWindowSystem::Descriptor& Native() { return System.GetDescriptorOf(Window()); }
    // Overwrites `View` without releasing the view it held, so a test lets the old one go first.
    // The expectation cannot end the test here, as the function returns a value.
    IPlugView& MakeView() {
        View = Controller().createView("editor");
        EXPECT_NE(View, nullptr);
        return *View;
    }

    RAudioPluginVST3Adapter* Adapter = nullptr;
    IPlugView* View = nullptr;
    // Only its address matters: it serves as the parent window's handle, which the tests compare
    // with `Native().Host`.
    int32_t HostWindow = 0;
};

TEST_F(Vst3Editor, OnlyTheNameEditorMakesAView) {
    for (const char* name : {"Editor", "", "editor2", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(Controller().createView(name), nullptr) << (name ? name : "null");
    }
    IPlugView& view = MakeView();
    void* asked = nullptr;
    ASSERT_EQ(view.queryInterface(IPlugView::kIID.data(), &asked), kResultOk);
    EXPECT_EQ(asked, &view);
    // `createView` gave the first reference and `queryInterface` the second; `release` returns the
    // one that is left, which `TearDown` gives back.
    EXPECT_EQ(view.release(), 1u) << "one reference for the host";
    EXPECT_EQ(view.queryInterface(IEditController::kIID.data(), &asked), kNoInterface);
    // `asked` still held the view from the query before, so null here shows that a refused query
    // clears the result.
    EXPECT_EQ(asked, nullptr);
    EXPECT_EQ(view.canResize(), kResultTrue);
}

TEST_F(Vst3Editor, TakesOnlyWindowHandles) {
    IPlugView& view = MakeView();
    EXPECT_EQ(view.isPlatformTypeSupported("HWND"), kResultTrue);
    for (const char* type : {"HWNDX", "hwnd", "NSView", "X11EmbedWindowID", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(view.isPlatformTypeSupported(type), kResultFalse) << (type ? type : "null");
    }
}

TEST_F(Vst3Editor, TheSizeMakesTheEditorAndTheNextViewReusesIt) {
    IPlugView& view = MakeView();
    ViewRect size{};
    ASSERT_EQ(view.getSize(&size), kResultOk);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, 320);
    EXPECT_EQ(size.bottom, 240);
    EXPECT_FALSE(Plugin().IsEditorOpen());

    ASSERT_EQ(view.attached(&HostWindow, "HWND"), kResultOk);
    EXPECT_EQ(Native().Host, &HostWindow);
    EXPECT_TRUE(Native().Visible);
    EXPECT_TRUE(Plugin().IsEditorOpen());

    // Painting at 400 by 300 fills the back buffer, so the check after `removed` sees a picture go
    // away.
    Window().SetSize({400, 300});
    Window().UpdateNow();

    EXPECT_EQ(view.removed(), kResultFalse) << "even when it detached the editor";
    EXPECT_EQ(Native().Host, nullptr);
    EXPECT_FALSE(Native().Visible);
    EXPECT_FALSE(Plugin().IsEditorOpen());
    EXPECT_TRUE(Native().BackBuffer.GetSize().IsEmpty()) << "a closed editor keeps no picture";

    // The host's next view shows the same editor, at its size.
    RControl* first = &Window();
    View->release();
    IPlugView& next = MakeView();
    ASSERT_EQ(next.getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 400);
    EXPECT_EQ(size.bottom, 300);
    ASSERT_EQ(next.attached(&HostWindow, "HWND"), kResultOk);
    EXPECT_EQ(&Window(), first);
    EXPECT_EQ(Native().Host, &HostWindow);
    EXPECT_TRUE(Native().Visible);
    EXPECT_EQ(Shell.EditorsMade, 1);
    Window().UpdateNow();
    EXPECT_EQ(Native().BackBuffer.GetSize(), (RSize{400, 300}));
}

TEST_F(Vst3Editor, WithoutAWindowSystemThereIsNoEditor) {
    RPluginShell::Install(nullptr);
    IPlugView& view = MakeView();
    ViewRect size{};
    EXPECT_EQ(view.getSize(&size), kResultFalse);
    EXPECT_EQ(view.attached(&HostWindow, "HWND"), kResultFalse);
    EXPECT_EQ(view.checkSizeConstraint(&size), kResultFalse);
    EXPECT_EQ(view.onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view.removed(), kResultFalse);
    // The shell goes back before `TearDown`, so that the next steps find it installed again.
    RPluginShell::Install(&Shell);
}

TEST_F(Vst3Editor, TheHostsSizesKeepToTheMinimalOne) {
    IPlugView& view = MakeView();
    ASSERT_EQ(view.attached(&HostWindow, "HWND"), kResultOk);
    // This rectangle is 40 by 40. With left 10 and top 20, the expected right 210 and bottom 120
    // make it 200 by 100: the minimum counts from the rectangle's origin.
    ViewRect small{10, 20, 50, 60};
    EXPECT_EQ(view.checkSizeConstraint(&small), kResultTrue);
    EXPECT_EQ(small.right, 210);
    EXPECT_EQ(small.bottom, 120);
    ViewRect large{0, 0, 900, 700};
    EXPECT_EQ(view.checkSizeConstraint(&large), kResultTrue);
    EXPECT_EQ(large.right, 900);
    EXPECT_EQ(large.bottom, 700);

    EXPECT_EQ(view.onSize(&large), kResultFalse) << "even when it resized the editor";
    EXPECT_EQ(Window().GetSize(), (RSize{900, 700}));
}

TEST_F(Vst3Editor, ThePlugInsSizeReachesTheFrameOnce) {
    IPlugView& view = MakeView();
    ASSERT_EQ(view.attached(&HostWindow, "HWND"), kResultOk);
    EXPECT_FALSE(Adapter->ChangeEditorSize({400, 300})) << "no frame yet";

    Frame frame;
    EXPECT_EQ(view.setFrame(&frame), kResultFalse);
    std::vector<bool> answers;
    // `ResizeEditor` calls `resizeView`, which runs this callback inside the first request. The
    // nested `ChangeEditorSize` must answer true without calling the frame again; otherwise the
    // callback would re-enter itself without end.
    frame.DuringResize = [&](IPlugView& resized, ViewRect& size) {
        // The host resizes the view from inside the call; the editor's size change asks again.
        resized.onSize(&size);
        answers.push_back(Adapter->ChangeEditorSize({size.right, size.bottom}));
    };
    EXPECT_TRUE(Plugin().ResizeEditor({400, 300}));
    ASSERT_EQ(frame.Requests.size(), 1u);
    EXPECT_EQ(frame.Requests[0].View, &view);
    EXPECT_EQ(frame.Requests[0].Size.right, 400);
    EXPECT_EQ(frame.Requests[0].Size.bottom, 300);
    // A single entry shows that the callback ran once, and its value that the nested call reported
    // success.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Window().GetSize(), (RSize{400, 300}));
}

TEST_F(Vst3Editor, AnOlderViewsFarewellLeavesTheNewerFrame) {
    IPlugView& older = MakeView();
    Frame first;
    older.setFrame(&first);
    // Not made with `MakeView`, so `View` still holds the older view and this test releases the
    // newer one itself.
    IPlugView* newer = Controller().createView("editor");
    ASSERT_NE(newer, nullptr);
    Frame second;
    newer->setFrame(&second);
    ASSERT_EQ(newer->attached(&HostWindow, "HWND"), kResultOk);

    // Hosts say goodbye to a view with a null frame, in any order.
    older.setFrame(nullptr);
    // Releases the older view and clears `View`, so that `TearDown` leaves it alone.
    std::exchange(View, nullptr)->release();
    EXPECT_TRUE(Plugin().ResizeEditor({400, 300}));
    ASSERT_EQ(second.Requests.size(), 1u);
    EXPECT_EQ(second.Requests[0].View, newer);
    EXPECT_TRUE(first.Requests.empty());

    // From the view whose frame is in use, a null frame does take effect: the next size change
    // finds no frame.
    newer->setFrame(nullptr);
    EXPECT_FALSE(Adapter->ChangeEditorSize({500, 350}));
    newer->removed();
    newer->release();
}

TEST_F(Vst3Editor, KeysThatTheEditorLeavesGoBackToTheHost) {
    IPlugView& view = MakeView();
    ASSERT_EQ(view.attached(&HostWindow, "HWND"), kResultOk);
    // The recorder belongs to the editor, which exists only once `attached` has made it.
    RKeyRecorder& recorder = *Shell.LastEditor->Recorder;
    EXPECT_EQ(view.onKeyDown(u'b', 0, 0), kResultTrue);
    // One press arrives as two events, the character as typed and then the key in upper case.
    EXPECT_EQ(recorder.Keys,
              (std::vector<RKeyRecorder::Key>{{RSystemEvent::Character, 'b'}, {RSystemEvent::KeyDown, 'B'}}));
    EXPECT_EQ(view.onKeyDown(0, 11, 0), kResultFalse) << "an arrow";
    EXPECT_EQ(view.onKeyUp(u'b', 0, 0), kResultTrue);
}

TEST_F(Vst3Editor, AViewKeepsItsAdapterAndForgetsTheFrameWhenItGoes) {
    IPlugView& view = MakeView();
    Frame frame;
    view.setFrame(&frame);
    ASSERT_EQ(view.attached(&HostWindow, "HWND"), kResultOk);

    // The host lets the instance go first; the view still works on its editor.
    Controller().terminate();
    Controller().release();
    // Clearing `Adapter` keeps `TearDown` from terminating and releasing it again. From here on
    // only the view's reference keeps the adapter alive.
    RAudioPluginVST3Adapter* adapter = std::exchange(Adapter, nullptr);
    ViewRect size{};
    EXPECT_EQ(view.getSize(&size), kResultOk);
    EXPECT_EQ(view.removed(), kResultFalse);
    // Attached once more, so that the release below has an open editor to close.
    ASSERT_EQ(view.attached(&HostWindow, "HWND"), kResultOk);

    // Released without `removed`, it takes the editor out of the host's window and lets the adapter go.
    adapter->addRef();
    std::exchange(View, nullptr)->release();
    EXPECT_FALSE(adapter->GetPlugin().IsEditorOpen());
    EXPECT_FALSE(adapter->ChangeEditorSize({400, 300})) << "the frame went with the view";
    EXPECT_TRUE(frame.Requests.empty());
    static_cast<IEditController*>(adapter)->release();
}

TEST_F(Vst3Editor, TerminateForgetsTheHandler) {
    FakeVst3::Handler handler;
    ASSERT_EQ(Controller().setComponentHandler(&handler), kResultOk);
    Adapter->SendAutomation(0, 0.5);
    EXPECT_EQ(handler.Edits.size(), 1u);
    // The handler outlives this call, so an edit sent to a pointer that was kept would show in the
    // count. `TearDown` terminates again, so a second call must do no harm.
    Controller().terminate();
    Adapter->SendAutomation(0, 0.25);
    Adapter->SendBypassAutomation(true);
    EXPECT_EQ(handler.Edits.size(), 1u);
}

}  // namespace
