#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/event_base.h"
#include "plugin/parameters/automation_adapter.h"
#include "plugin/plugin_shell.h"
#include "support/wait.h"

namespace {

/// A window system that only counts how often the GUI thread is woken.
class WakeCountingShell : public RPluginShell {
public:
    bool HasWindowSystem() const override { return true; }
    bool InitializeRWindows() override { return true; }
    void WakeEventQueue() override { ++Wakes; }
    RRect GetWorkArea() const override { return {}; }
    void SetTabletMode(bool) override {}
    std::unique_ptr<RPluginEditor> NewEditor(RKorvaneAudioEffectPlugin&) override { return nullptr; }

    std::atomic<int32_t> Wakes = 0;
};

class CountedRefresh : public RAudioPlugin::AutomationAdapter {
public:
    void UpdateEditor() override { ++Refreshes; }
    int32_t Refreshes = 0;
};

/// An editor without a window.
class BlankEditor : public RPluginEditor {
public:
    RControl& GetWindow() override { throw std::logic_error("no window"); }
    void CreateContents() override {}
    void DestroyContents() override {}
    void ShrinkToContents() override {}
    void Prepare(RSize, RSize) override {}
    RSize GetSize() const override { return {}; }
    void SetSize(RSize) override {}
    void SetOpen(bool) override {}
    void Repaint() override {}
};

/// A plug-in of two parameters, with no effect behind it.
class TwoParameterPlugin : public RAudioPlugin {
public:
    TwoParameterPlugin() {
        AddAutomationAdapter(First);
        AddAutomationAdapter(Second);
        UpdateAutomationAdapters();
    }
    ~TwoParameterPlugin() override {
        DestroyEditor();
        ReleaseParameters();
    }

    void Process(float**, float**, int32_t) override {}
    std::unique_ptr<RPluginEditor> NewEditor() override { return std::make_unique<BlankEditor>(); }

    CountedRefresh First, Second;
};

class EditorUpdatesTest : public testing::Test {
protected:
    void SetUp() override { RPluginShell::Install(&Shell); }
    void TearDown() override {
        Plugin.reset();
        RPluginShell::Install(nullptr);
        RExecuteQueuedEvents();
    }

    /// Until the update thread has asked the GUI thread to run, as it does within a tenth of a second of an idle
    /// machine.
    void AwaitWake() {
        const int32_t before = Shell.Wakes;
        ASSERT_TRUE(WaitUntil([&] { return Shell.Wakes > before; }));
    }

    WakeCountingShell Shell;
    std::unique_ptr<TwoParameterPlugin> Plugin = std::make_unique<TwoParameterPlugin>();
};

TEST_F(EditorUpdatesTest, EachWaitingControlIsRefreshedOnceOnTheGuiThread) {
    Plugin->NeedUpdateEditor(Plugin->First);
    Plugin->NeedUpdateEditor(Plugin->Second);
    Plugin->NeedUpdateEditor(Plugin->First);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    RExecuteQueuedEvents();
    EXPECT_EQ(Plugin->First.Refreshes, 0) << "without an editor nothing is refreshed";

    ASSERT_TRUE(Plugin->CreateEditor());
    AwaitWake();
    RExecuteQueuedEvents();
    EXPECT_EQ(Plugin->First.Refreshes, 1);
    EXPECT_EQ(Plugin->Second.Refreshes, 1);

    // A refresh posted again before the list emptied finds nothing to do.
    RExecuteQueuedEvents();
    EXPECT_EQ(Plugin->First.Refreshes, 1);
}

TEST_F(EditorUpdatesTest, ARebuildForgetsTheWaitingControls) {
    ASSERT_TRUE(Plugin->CreateEditor());
    Plugin->NeedUpdateEditor(Plugin->First);
    AwaitWake();
    Plugin->DestroyTemporaryAutomationAdapters();
    RExecuteQueuedEvents();
    EXPECT_EQ(Plugin->First.Refreshes, 0);
}

}  // namespace
