/*
 * Runs host automation against the generator's two modeless windows while a simulated user drags
 * their trackers, to bring out unsynchronized access to the shared settings. The base fixture
 * supplies the effect, the generator, the editor and the automation. A test first shows the editor
 * and a window on it, then starts automation, drags and repaints, stops automation, and only then
 * checks ranges under the effect's lock. The final values depend on timing, so only their limits
 * can be tested.
 */
#include <gtest/gtest.h>

#include "core/lock.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator_windows/signal_generator_editor_advanced.h"
#include "editors/graphs/generator_windows/signal_generator_editor_harmonics_generator.h"
#include "gui_controls/controls/value_control.h"
#include "support/editors/graphs/generator_automation_test.h"

namespace {

// Adds a drag that ends in a repaint, so that painting also reads the settings while automation is
// running.
class GeneratorWindowsThreads : public GeneratorAutomationTest {
protected:
    /// Drags `tracker` of `window` and lets the window repaint.
    void DragAndPaint(RWindow& window, const RControl& tracker) {
        Drag(window, tracker);
        window.Invalidate();
        System.ProcessMessages();
    }
};

// The host automates the shape transformations and the added harmonics, and the effect recomputes the generator,
// under the effect's lock, while the user drags the advanced window's trackers bound to those very settings.
TEST_F(GeneratorWindowsThreads, AutomationWhileTheUserDragsTheAdvancedTrackers) {
    using Transformations = ParameterSignalGeneratorTransformationsT<RSignalGeneratorEditor>;
    using ShapeHarmonics = ParameterSignalGeneratorShapeHarmonicsT<RSignalGeneratorEditor>;
    // The null slot keeps these adapters from reaching the editor directly.
    Transformations transformations("Transformations", Effect, Target, nullptr);
    ShapeHarmonics harmonics("Shape harmonics", Effect, Target, nullptr);
    ShowEditor();
    auto advanced = MakeWindow<RSignalGeneratorEditorAdvanced>(*Editor);
    advanced->ShowModeless(Editor);
    System.ProcessMessages();

    // The two values move in opposite directions, so the settings keep changing relative to each
    // other. Shape harmonic indexes 0 and 1 are the level and the phase of the first added
    // harmonic, the same pair as the controls dragged below.
    StartAutomation([&](int64_t, double n) {
        transformations.SetValue(Transformations::kPhase, n, false);
        transformations.SetValue(Transformations::kSkew, 1 - n, false);
        harmonics.SetValue(0, n, false);
        harmonics.SetValue(1, 1 - n, false);
    });
    RControlValue& phase = *dynamic_cast<RControlValue*>(advanced->FindControl("Phase"_s));
    RControlValue* const trackers[] = {&phase, &advanced->GetHarmonicControl(0), &advanced->GetHarmonicControl(1)};
    // Twelve rounds over three trackers drag each of them four times.
    for (int32_t round = 0; round < 12; ++round) DragAndPaint(*advanced, *trackers[round % 3]);
    StopAutomation();
    const RSynchronizer::Locker held(Effect.GetLock());
    // The phase is signed and the harmonic's phase is not, hence the different lower limits.
    EXPECT_GE(Target.Phase, -1.0);
    EXPECT_LE(Target.Phase, 1.0);
    EXPECT_GE(Target.HarmonicPhases[0], 0.0);
    EXPECT_LE(Target.HarmonicPhases[0], 1.0);
}

// The host automates the harmonics generator's settings while the user drags the harmonics window's trackers.
TEST_F(GeneratorWindowsThreads, AutomationWhileTheUserDragsTheHarmonicsTrackers) {
    using Harmonics = ParameterSignalGeneratorHarmonicsT<RSignalGeneratorEditor>;
    Harmonics harmonics("Harmonics", Effect, Target, nullptr);
    ShowEditor();
    auto generatorWindow = MakeWindow<RSignalGeneratorEditorHarmonicsGenerator>(*Editor, 0);
    generatorWindow->ShowModeless(Editor);
    System.ProcessMessages();

    StartAutomation([&](int64_t, double n) {
        for (int32_t sub = 0; sub < 2; ++sub) harmonics.SetValue(sub, sub == 0 ? n : 1 - n, false);
    });
    // Alternating the two trackers returns to each after the other has been moved, with automation
    // writing both settings meanwhile.
    for (const char* id : {"Harmonicity", "Slope", "Harmonicity", "Slope"}) {
        DragAndPaint(*generatorWindow, *generatorWindow->FindControl(RString(id)));
    }
    StopAutomation();
    // The lock is taken after automation has stopped and is held to the end of the test, so the
    // checks read settled values.
    const RSynchronizer::Locker held(Effect.GetLock());
    EXPECT_GE(Target.Harmonicity, -1.0);
    EXPECT_LE(Target.Harmonicity, 1.0);
}

}  // namespace
