#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include "core/lock.h"
#include "dsp/generator/signal_generator.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "gui_core/layout_side.h"
#include "gui_core/window.h"
#include "support/core/busy_thread.h"
#include "support/gui_core/gui_fixture.h"
#include "support/plugin/test_effect.h"

/// A signal generator editor that edits `Target` under the lock of `Effect`, as a plug-in's editor does, and a host
/// that automates `Target` on a thread of its own meanwhile.
class GeneratorAutomationTest : public RGuiTest {
protected:
    GeneratorAutomationTest() {
        RSignalGenerator::FillShapeNames();
        Given.DataSource = &Target;
    }

    /// Shows the editor in `Window`; the messages are left for the test to process.
    void ShowEditor() {
        Window = MakeWindow<RTestWindow>("Editor", RSize{560, 320});
        Window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        Editor = &Window->AddLayout<RLayoutClient>(0).Add<RSignalGeneratorEditor>("Generator", Given);
        Editor->SetSettingsLock(&Effect.GetLock());
        Window->Show();
    }

    /// Until `StopAutomation`, the host calls `send` once a block with the round and a value that climbs from 0 to 0.99
    /// and starts again, and the effect then recomputes `Target` under its lock, after `locked` where one is given.
    void StartAutomation(std::function<void(int64_t round, double n)> send,
                         std::function<void(int64_t round)> locked = {}) {
        Automation.emplace([this, send = std::move(send), locked = std::move(locked)] {
            const int64_t round = Round++;
            send(round, (round % 100) / 100.0);
            {
                const RSynchronizer::Locker held(Effect.GetLock());
                if (locked) locked(round);
                Target.Compute();
            }
            // A host sends automation once a block, not in a loop that keeps the lock to itself. A whole millisecond: a
            // shorter sleep returns at once under Windows, and the GUI thread then waits minutes for the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    void StopAutomation() { Automation.reset(); }

    /// Drags `tracker` of `window` a little to the right, as the user does.
    void Drag(RWindow& window, const RControl& tracker) {
        const RPoint origin = tracker.GetWindowPosition();
        const int32_t width = tracker.GetWidth();
        System.Press(window, origin + RPoint{width / 4, 5});
        for (int32_t step = 0; step < 8; ++step) System.MoveMouse(window, origin + RPoint{width / 4 + step * 6, 5});
        System.Release(window, origin + RPoint{width / 2, 5});
    }

    TestEffect Effect;
    RSignalGenerator Target;
    /// The editor's copy, which reads and writes `Target`.
    RSignalGenerator Given;
    RWindowPtr<RTestWindow> Window;
    RSignalGeneratorEditor* Editor = nullptr;

private:
    int64_t Round = 0;  ///< The automation thread's alone.
    std::optional<BusyThread> Automation;
};
