#include <gtest/gtest.h>

#include "core/lock.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/panel.h"
#include "support/editors/graphs/generator_automation_test.h"

namespace {

using SignalGeneratorEditorThreads = GeneratorAutomationTest;

// The host automates the generator's trackers, and the effect recomputes it, under the effect's lock, while the user
// drags the editor's shape tracker and the editor follows the host.
TEST_F(SignalGeneratorEditorThreads, AutomationWhileTheUserDragsATracker) {
    using Generator = ParameterSignalGeneratorT<RSignalGeneratorEditor>;
    Generator parameter("Generator", Effect, Target, nullptr);
    ShowEditor();
    System.ProcessMessages();

    StartAutomation([&](int64_t, double n) {
        parameter.SetValue(Generator::kShape, n, false);
        parameter.SetValue(Generator::kSmoothness, 1 - n, false);
    });
    const RControlValue& tracker = Editor->GetTracker(RSignalGeneratorEditor::kShapeRow);
    for (int32_t round = 0; round < 20; ++round) {
        Drag(*Window, tracker);
        Editor->RefreshView(RSignalGeneratorView::Waveform);
        Editor->Invalidate();
        System.ProcessMessages();
    }
    StopAutomation();
    const RSynchronizer::Locker held(Effect.GetLock());
    EXPECT_GE(Target.ShapePosition, 0.0);
    EXPECT_LE(Target.ShapePosition, 15.0);
}

// The host automates the harmonics and the steps, and a preset on its thread sets the harmonics count, while the
// user draws harmonics, moves the count and the editor follows the host: the editor's graphs and count read and
// write the generator only under the lock.
TEST_F(SignalGeneratorEditorThreads, HarmonicsAutomationWhileTheUserDrawsHarmonics) {
    Target.Mode = RSignalGeneratorMode::Harmonics;
    using Harmonics = ParameterSignalGeneratorHarmonicsT<RSignalGeneratorEditor>;
    using Steps = ParameterSignalGeneratorStepSequencerT<RSignalGeneratorEditor>;
    Harmonics harmonics("Generator", Effect, Target, nullptr);
    Steps steps("Generator", Effect, Target, nullptr);
    ShowEditor();
    System.ProcessMessages();
    ASSERT_TRUE(Editor->GetPage(RSignalGeneratorMode::Harmonics).IsVisible());

    StartAutomation(
        [&](int64_t, double n) {
            for (int32_t sub = Harmonics::kSettingCount; sub < Harmonics::kSettingCount + 16; ++sub)
                harmonics.SetValue(sub, n, false);
            for (int32_t sub = 0; sub < 8; ++sub) steps.SetValue(sub, 1 - n, false);
        },
        [&](int64_t round) { Target.HarmonicsCount = 8 + static_cast<int32_t>(round % 24); });
    RGraphEditor& levels = Editor->GetHarmonicsEditor(0);
    const RPoint origin = levels.GetWindowPosition();
    const RSize size{levels.GetWidth(), levels.GetHeight()};
    for (int32_t round = 0; round < 20; ++round) {
        System.Press(*Window, origin + RPoint{size.Width / 4, size.Height / 2});
        for (int32_t step = 0; step < 8; ++step)
            System.MoveMouse(*Window, origin + RPoint{size.Width / 4 + step * 8, size.Height / 3 + step});
        System.Release(*Window, origin + RPoint{size.Width / 2, size.Height / 2});
        Editor->GetCountTracker().GetValue()->SetText(RString::Number(4 + round));
        Editor->OnHarmonicsCountChanged();
        Editor->RefreshView(RSignalGeneratorView::Harmonics);
        System.ProcessMessages();
    }
    StopAutomation();
    const RSynchronizer::Locker held(Effect.GetLock());
    EXPECT_GE(Target.HarmonicsCount, 1);
    EXPECT_LE(Target.HarmonicsCount, RSignalGenerator::kMaxHarmonics);
}

}  // namespace
