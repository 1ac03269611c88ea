#pragma once

// What the tests that play tracks of the packaged library and analyse them in an editor share.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "plugin_host.h"
#include "support/syncor/rate_and_block.h"

/// Far longer, in milliseconds, than the busiest machine takes to show the editor or to finish an analysis: only a
/// hang reaches it. And the steps in which the tests pump.
inline constexpr int32_t kPatience = 60000;
inline constexpr int32_t kStep = 100;

/// The delay that the instance's state names, in samples.
inline int32_t DelayOf(TestHost::Instance& instance) {
    return std::atoi(TestHost::StateValue(instance.SaveState(), "RequestedDelay").c_str());
}

/// The editor of an instance in a window of the host that stands above the windows of other tests, so that a click
/// reaches it. It closes with this object, which a test therefore makes before whatever plays into the instance.
class TopmostEditor {
public:
    explicit TopmostEditor(TestHost::Instance& instance)
        : Plugin(instance), Window("Host", instance.GetEditorSize().first, instance.GetEditorSize().second) {
        SetWindowPos(static_cast<HWND>(Window.GetHandle()), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Open = Plugin.OpenEditor(Window.GetHandle());
        EXPECT_TRUE(Open) << "The editor does not open";
    }
    ~TopmostEditor() {
        if (Open) Plugin.CloseEditor();
        Window.Pump(kStep);
    }
    TopmostEditor(const TopmostEditor&) = delete;
    TopmostEditor& operator=(const TopmostEditor&) = delete;

    /// Pumps, with the editor's idle calls, until `done` or for `patience` milliseconds; returns `done()`.
    bool PumpUntil(const std::function<bool()>& done, int32_t patience = kPatience) {
        for (int32_t waited = 0; waited < patience && !done(); waited += kStep) {
            Window.Pump(kStep, [&] { Plugin.IdleEditor(); });
        }
        return done();
    }

    /// Where "Analyse" shows, once the editor has painted, which a busy machine takes a while to do; none when it
    /// never does.
    std::optional<std::pair<int32_t, int32_t>> FindAnalyse() {
        std::optional<std::pair<int32_t, int32_t>> button;
        PumpUntil([&] { return (button = Window.Find("analyse_button.bmp")).has_value(); });
        return button;
    }

    /// Clicks "Analyse", whose handler waits in the pumps that follow until the analysis has run. False when the
    /// button never showed.
    bool ClickAnalyse() {
        const auto button = FindAnalyse();
        if (!button) return false;
        Window.Click(button->first, button->second);
        return true;
    }

    TestHost::Instance& Plugin;
    TestHost::HostWindow Window;
    bool Open = false;
};
