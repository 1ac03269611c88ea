/*
 * Runs an automation thread against the GUI thread on one shared generator. The automation thread
 * sets parameter values and recomputes `target` under the effect's lock, while the test's own
 * thread drags trackers. Each test builds the same chain: the parameters work on `target`, the
 * editor is given a second generator whose DataSource is `target`, and SetSettingsLock hands the
 * editor the effect's lock. How the threads interleave is not fixed, so the tests check only value
 * ranges at the end. The automation thread must be joined before the windows and the locals it
 * captures are destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/lock.h"
#include "graphs/generator/signal_generator_editor.h"
#include "graphs/generator_windows/signal_generator_editor_advanced.h"
#include "graphs/generator_windows/signal_generator_editor_harmonics_generator.h"
#include "gui/controls/value_control.h"
#include "gui/core/layout_side.h"
#include "support/gui/core/gui_fixture.h"
#include "support/plugin/test_effect.h"

namespace {

class GeneratorWindowsThreads : public RGuiTest {
protected:
    // Runs before each test body, so the shape names are filled before an editor is built.
    GeneratorWindowsThreads() { RSignalGenerator::FillShapeNames(); }

    /// Drags `tracker` of `window` a little to the right, as the user does.
    void Drag(RWindow& window, RControl& tracker) {
        // The origin is read once, so the whole drag uses fixed points. For a width of 100 the
        // press is at x = 25, the moves go from 25 to 67 in steps of 6, and the release is at 50.
        const RPoint origin = tracker.GetWindowPosition();
        const int32_t width = tracker.GetWidth();
        System.Press(window, origin + RPoint{width / 4, 5});
        for (int32_t step = 0; step < 8; ++step) System.MoveMouse(window, origin + RPoint{width / 4 + step * 6, 5});
        System.Release(window, origin + RPoint{width / 2, 5});
        window.Invalidate();
        System.ProcessMessages();
    }
};

// The host automates the shape transformations and the added harmonics, and the effect recomputes the generator,
// under the effect's lock, while the user drags the advanced window's trackers bound to those very settings.
TEST_F(GeneratorWindowsThreads, AutomationWhileTheUserDragsTheAdvancedTrackers) {
    using Transformations = ParameterSignalGeneratorTransformationsT<RSignalGeneratorEditor>;
    using ShapeHarmonics = ParameterSignalGeneratorShapeHarmonicsT<RSignalGeneratorEditor>;
    TestEffect effect;
    RSignalGenerator target;
    RSignalGenerator given;
    // The link between the two generators: the editor sees `given`, while the parameters and the
    // final checks use `target`.
    given.DataSource = &target;
    Transformations transformations("Transformations", effect, target, nullptr);
    ShapeHarmonics harmonics("Shape harmonics", effect, target, nullptr);

    auto window = MakeWindow<RTestWindow>("Editor", RSize{560, 320});
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<RSignalGeneratorEditor>("Generator", given);
    // Set before the window is shown and before the automation starts, so the editor has the lock
    // when the threads first overlap.
    editor.SetSettingsLock(&effect.GetLock());
    window->Show();
    auto advanced = MakeWindow<RSignalGeneratorEditorAdvanced>(editor);
    advanced->ShowModeless(&editor);
    System.ProcessMessages();

    std::atomic<bool> done = false;
    std::thread automation([&] {
        for (int64_t round = 0; !done; ++round) {
            // Goes from 0 to 0.99 and starts over every 100 rounds. Round 25 gives a phase of 0.25
            // and a skew of 0.75.
            const double n = (round % 100) / 100.0;
            transformations.SetValue(Transformations::kPhase, n, false);
            transformations.SetValue(Transformations::kSkew, 1 - n, false);
            harmonics.SetValue(0, n, false);
            harmonics.SetValue(1, 1 - n, false);
            {
                // The braces end the hold before the sleep; otherwise the GUI thread would have to
                // wait through the sleep as well.
                const RSynchronizer::Locker held(effect.GetLock());
                target.Compute();
            }
            // A host sends automation once a block, not in a loop that keeps the lock to itself. A whole millisecond: a
            // shorter sleep returns at once under Windows, and the GUI thread then waits minutes for the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    RControlValue& phase = *dynamic_cast<RControlValue*>(advanced->FindControl("Phase"_s));
    RControlValue* const trackers[] = {&phase, &advanced->GetHarmonicControl(0), &advanced->GetHarmonicControl(1)};
    // Twelve drags over three trackers make four each: rounds 0, 3, 6 and 9 take the phase.
    for (int32_t round = 0; round < 12; ++round) Drag(*advanced, *trackers[round % 3]);
    // The flag must be set before the join, or the loop would never end. The join must come before
    // the thread object is destroyed, because destroying a joinable std::thread terminates the
    // program.
    done = true;
    automation.join();
    {
        const RSynchronizer::Locker held(effect.GetLock());
        // Either the automation or a drag may have written last, so only the bounds can be
        // checked.
        EXPECT_GE(target.Phase, -1.0);
        EXPECT_LE(target.Phase, 1.0);
        EXPECT_GE(target.HarmonicPhases[0], 0.0);
        EXPECT_LE(target.HarmonicPhases[0], 1.0);
    }
    // The advanced window was built on `editor`, which lives in `window`, so it has to go first.
    advanced.reset();
    window.reset();
}

// The host automates the harmonics generator's settings while the user drags the harmonics window's trackers.
TEST_F(GeneratorWindowsThreads, AutomationWhileTheUserDragsTheHarmonicsTrackers) {
    using Harmonics = ParameterSignalGeneratorHarmonicsT<RSignalGeneratorEditor>;
    TestEffect effect;
    RSignalGenerator target;
    RSignalGenerator given;
    given.DataSource = &target;
    Harmonics harmonics("Harmonics", effect, target, nullptr);

    auto window = MakeWindow<RTestWindow>("Editor", RSize{560, 320});
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<RSignalGeneratorEditor>("Generator", given);
    editor.SetSettingsLock(&effect.GetLock());
    window->Show();
    auto generatorWindow = MakeWindow<RSignalGeneratorEditorHarmonicsGenerator>(editor, 0);
    generatorWindow->ShowModeless(&editor);
    System.ProcessMessages();

    std::atomic<bool> done = false;
    std::thread automation([&] {
        for (int64_t round = 0; !done; ++round) {
            const double n = (round % 100) / 100.0;
            // The two settings move in opposite directions: at round 30 the first gets 0.3 and the
            // second 0.7.
            for (int32_t sub = 0; sub < 2; ++sub) harmonics.SetValue(sub, sub == 0 ? n : 1 - n, false);
            {
                const RSynchronizer::Locker held(effect.GetLock());
                target.Compute();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Each tracker is dragged twice with the other in between, so its second drag meets values the
    // automation has changed since.
    for (const char* id : {"Harmonicity", "Slope", "Harmonicity", "Slope"}) {
        Drag(*generatorWindow, *generatorWindow->FindControl(RString(id)));
    }
    done = true;
    automation.join();
    {
        const RSynchronizer::Locker held(effect.GetLock());
        EXPECT_GE(target.Harmonicity, -1.0);
        EXPECT_LE(target.Harmonicity, 1.0);
    }
    generatorWindow.reset();
    window.reset();
}

}  // namespace
