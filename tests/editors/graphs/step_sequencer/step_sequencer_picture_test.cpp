/*
 * Saves a picture of the step sequencer window in two forms for each shipped style: with a
 * generator and its shapes, and over a plain value array with a range of its own. Nothing is
 * compared here beyond what the fixture does with the pictures.
 */
#include <gtest/gtest.h>

#include "core/library.h"
#include "dsp/generator/signal_generator.h"
#include "editors/graphs/step_sequencer/step_sequencer_editor.h"
#include "gui_controls/controls/button.h"
#include "gui_core/window.h"
#include "support/styles/shipped_style_test.h"

namespace {

class StepSequencerPicture : public RShippedStyleTest {};

// The generator's window with shaped steps and a selected shape, and the envelope's plain one, in each style.
TEST_P(StepSequencerPicture, BothWindows) {
    RSignalGenerator generator;
    generator.StepItemCount = 12;
    generator.StepBaseLowest = false;
    // The same seed gives the same steps each time, so the pictures differ only by style.
    RLibrary::RandomSeed = 77;
    {
        auto window = MakeWindow<RStepSequencerEditor>("Steps"_s, "Step sequencer"_s, generator.StepItemCount,
                                                       generator.StepValues.data(), &generator);
        // Values and shapes are drawn before the window is shown, so its first painting already
        // contains them.
        window->OnRandomValues();
        window->OnRandomShapes();
        auto& shape = dynamic_cast<RButton&>(*window->FindControl("Type11"_s));
        shape.Press(shape.GetWindowPosition());
        window->Show();
        System->ProcessMessages();
        System->SavePicture(*window, PictureName("step_sequencer"));
    }
    {
        int32_t count = 6;
        // The array has room for 32 steps although 6 are used, and the unnamed ones are 0. It is
        // declared before the window that points into it, so it is destroyed after it.
        std::array<float, 32> values{0.2f, 0.9f, 0.5f, 0.0f, 0.7f, 0.35f};
        auto window = MakeWindow<RStepSequencerEditor>("EnvelopeSteps"_s, "Step sequencer"_s, count, values.data());
        window->SetValueRange(0, 1, 0);
        window->Show();
        System->ProcessMessages();
        System->SavePicture(*window, PictureName("envelope_step_sequencer"));
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, StepSequencerPicture, R_SHIPPED_STYLES);

}  // namespace
