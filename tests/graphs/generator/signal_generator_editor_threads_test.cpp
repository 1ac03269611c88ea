#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/lock.h"
#include "graphs/generator/signal_generator_editor.h"
#include "graphs/graph_editor.h"
#include "gui/controls/value_control.h"
#include "gui/core/layout_side.h"
#include "gui/core/panel.h"
#include "support/gui/core/gui_fixture.h"
#include "support/plugin/test_effect.h"

namespace {

class SignalGeneratorEditorThreads : public RGuiTest {
protected:
    SignalGeneratorEditorThreads() { RSignalGenerator::FillShapeNames(); }
};

// The host automates the generator's trackers, and the effect recomputes it, under the effect's lock, while the user
// drags the editor's shape tracker and the editor follows the host.
TEST_F(SignalGeneratorEditorThreads, AutomationWhileTheUserDragsATracker) {
    TestEffect effect;
    RSignalGenerator target;
    RSignalGenerator given;
    given.DataSource = &target;
    ParameterSignalGeneratorT<RSignalGeneratorEditor> parameter("Generator", effect, target, nullptr);

    auto window = MakeWindow<RTestWindow>("Editor", RSize{560, 320});
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<RSignalGeneratorEditor>("Generator", given);
    editor.SetSettingsLock(&effect.GetLock());
    window->Show();
    System.ProcessMessages();

    std::atomic<bool> done = false;
    std::thread automation([&] {
        for (int64_t round = 0; !done; ++round) {
            const double n = (round % 100) / 100.0;
            parameter.SetValue(ParameterSignalGeneratorT<RSignalGeneratorEditor>::kShape, n, false);
            parameter.SetValue(ParameterSignalGeneratorT<RSignalGeneratorEditor>::kSmoothness, 1 - n, false);
            {
                const RSynchronizer::Locker held(effect.GetLock());
                target.Compute();
            }
            // A host sends automation once a block, not in a loop that keeps the lock to itself. A whole millisecond: a
            // shorter sleep returns at once under Windows, and the GUI thread then waits minutes for the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    RControlValue& tracker = editor.GetTracker(RSignalGeneratorEditor::kShapeRow);
    const RPoint origin = tracker.GetWindowPosition();
    const int32_t width = tracker.GetWidth();
    for (int32_t round = 0; round < 20; ++round) {
        System.Press(*window, origin + RPoint{width / 4, 5});
        for (int32_t step = 0; step < 8; ++step) System.MoveMouse(*window, origin + RPoint{width / 4 + step * 6, 5});
        System.Release(*window, origin + RPoint{width / 2, 5});
        editor.RefreshView(RSignalGeneratorView::Waveform);
        editor.Invalidate();
        System.ProcessMessages();
    }
    done = true;
    automation.join();
    const RSynchronizer::Locker held(effect.GetLock());
    EXPECT_GE(target.ShapePosition, 0.0);
    EXPECT_LE(target.ShapePosition, 15.0);
    window.reset();
}

// The host automates the harmonics and the steps, and a preset on its thread sets the harmonics count, while the
// user draws harmonics, moves the count and the editor follows the host: the editor's graphs and count read and
// write the generator only under the lock.
TEST_F(SignalGeneratorEditorThreads, HarmonicsAutomationWhileTheUserDrawsHarmonics) {
    TestEffect effect;
    RSignalGenerator target;
    target.Mode = RSignalGeneratorMode::Harmonics;
    RSignalGenerator given;
    given.DataSource = &target;
    using Harmonics = ParameterSignalGeneratorHarmonicsT<RSignalGeneratorEditor>;
    using Steps = ParameterSignalGeneratorStepSequencerT<RSignalGeneratorEditor>;
    Harmonics harmonics("Generator", effect, target, nullptr);
    Steps steps("Generator", effect, target, nullptr);

    auto window = MakeWindow<RTestWindow>("Editor", RSize{560, 320});
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<RSignalGeneratorEditor>("Generator", given);
    editor.SetSettingsLock(&effect.GetLock());
    window->Show();
    System.ProcessMessages();
    ASSERT_TRUE(editor.GetPage(RSignalGeneratorMode::Harmonics).IsVisible());

    std::atomic<bool> done = false;
    std::thread automation([&] {
        for (int64_t round = 0; !done; ++round) {
            const double n = (round % 100) / 100.0;
            for (int32_t sub = Harmonics::kSettingCount; sub < Harmonics::kSettingCount + 16; ++sub)
                harmonics.SetValue(sub, n, false);
            for (int32_t sub = 0; sub < 8; ++sub) steps.SetValue(sub, 1 - n, false);
            {
                const RSynchronizer::Locker held(effect.GetLock());
                target.HarmonicsCount = 8 + static_cast<int32_t>(round % 24);
                target.Compute();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    RGraphEditor& levels = editor.GetHarmonicsEditor(0);
    const RPoint origin = levels.GetWindowPosition();
    const RSize size{levels.GetWidth(), levels.GetHeight()};
    for (int32_t round = 0; round < 20; ++round) {
        System.Press(*window, origin + RPoint{size.Width / 4, size.Height / 2});
        for (int32_t step = 0; step < 8; ++step)
            System.MoveMouse(*window, origin + RPoint{size.Width / 4 + step * 8, size.Height / 3 + step});
        System.Release(*window, origin + RPoint{size.Width / 2, size.Height / 2});
        editor.GetCountTracker().GetValue()->SetText(RString::Number(4 + round));
        editor.OnHarmonicsCountChanged();
        editor.RefreshView(RSignalGeneratorView::Harmonics);
        System.ProcessMessages();
    }
    done = true;
    automation.join();
    const RSynchronizer::Locker held(effect.GetLock());
    EXPECT_GE(target.HarmonicsCount, 1);
    EXPECT_LE(target.HarmonicsCount, RSignalGenerator::kMaxHarmonics);
    window.reset();
}

}  // namespace
