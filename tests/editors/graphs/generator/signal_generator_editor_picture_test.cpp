/*
 * Renders one signal generator editor in each shipped style and saves three pictures: the page
 * shown first, the harmonics page and the signal type menu. The generator is filled and computed
 * before the editor is built from it. Messages are processed after each change and before the
 * picture that shows it.
 */
#include <gtest/gtest.h>

#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator/signal_generator_viewer.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/layout_side.h"
#include "gui_core/window.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {
class SignalGeneratorEditorPicture : public RShippedStyleTest {
protected:
    SignalGeneratorEditorPicture() { RSignalGenerator::FillShapeNames(); }
};

// Both pages of an editor with a morphed shape, a step sequence and a few harmonics, and its signal type menu.
TEST_P(SignalGeneratorEditorPicture, BothPagesAndTheSignalTypeMenu) {
    RSignalGenerator generator;
    generator.ShapePosition = 6.4;
    generator.StepDepth = 0.3;
    // The steps repeat -0.4, 0 and 0.4: step 5 has 5 % 3 = 2 and so gets 0.4.
    for (int32_t i = 0; i < 8; ++i) generator.StepValues[i] = (i % 3) * 0.4f - 0.4f;
    generator.HarmonicsCount = 12;
    for (int32_t i = 0; i < 12; ++i) {
        // The magnitudes fall as 1, 1/2, 1/3 and so on, so no two bars are alike.
        generator.Magnitudes[i] = 1.0f / float(i + 1);
        generator.Phases[i] = float(i % 4) / 4;
    }
    generator.Compute();
    auto window = MakeWindow<RTestWindow>("Generator", RSize{560, 300});
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<RSignalGeneratorEditor>("Generator", generator);
    editor.SetText("Oscillator", RCaptionType::Small);
    // Measured as a real window measures its children.
    window->SetFlag(RControlFlag::AutoDetectMinimalSize);
    window->Show();
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("signal_generator_editor"));

    editor.OnModeButton(RSignalGeneratorMode::Harmonics);
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("signal_generator_editor_harmonics"));

    editor.OnModeButton(RSignalGeneratorMode::Normal);
    System->ProcessMessages();
    System->Click(*window, editor.GetViewer().GetWindowPosition() + RPoint{40, 30}, RModifier::RightButton);
    System->ProcessMessages();
    RMenu* menu = editor.GetSignalTypeMenu();
    // Fatal on purpose, as the menu is dereferenced right below.
    ASSERT_NE(menu, nullptr);
    System->SavePicture(*menu, PictureName("signal_generator_menu"));
    // The menu belongs to an open editor, so it is closed before the window goes.
    menu->Cancel();
    System->ProcessMessages();
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(Styles, SignalGeneratorEditorPicture, R_SHIPPED_STYLES);

}  // namespace
