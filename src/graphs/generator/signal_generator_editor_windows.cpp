/*
 * Opens the two helper windows of the signal generator editor.
 */
#include "graphs/generator/signal_generator_editor.h"
#include "graphs/generator_windows/signal_generator_editor_harmonics_generator.h"
#include "graphs/step_sequencer/step_sequencer_editor.h"

void RSignalGeneratorEditor::OnHarmonicsGenerator() {
    // Drops an earlier window before the new one is built, so the two never coexist.
    HarmonicsWindow.reset();
    auto window = MakeWindow<RSignalGeneratorEditorHarmonicsGenerator>(*this, ControlKind);
    RControl& opened = *window;
    HarmonicsWindow = std::move(window);
    opened.ShowModeless(this);
}

void RSignalGeneratorEditor::OnEditStepSequence() {
    RStepSequencerEditor::OpenForSignalGenerator(*this);
}
