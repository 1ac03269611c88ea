/*
 * Opens the windows reached from the signal generator editor. The shape editor is modal and works
 * on the generator's own envelope, so its result is handled right here, and OK and Cancel bring
 * the cycle up to date in different ways. The advanced and harmonics windows are modeless and kept
 * in members of the editor, one of each at a time.
 */
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "editors/graphs/envelope_editors/envelope_editor.h"
#include "editors/graphs/generator/signal_generator_editor.h"
#include "editors/graphs/generator_windows/signal_generator_editor_advanced.h"
#include "editors/graphs/generator_windows/signal_generator_editor_harmonics_generator.h"
#include "editors/graphs/step_sequencer/step_sequencer_editor.h"

void RSignalGeneratorEditor::OnEditSignalShape() {
    RSignalGenerator& generator = GetEditedGenerator();
    // The generator's lock guards the envelope against a recompute on another thread, also while Cancel restores it.
    auto window = MakeWindow<REnvelopeEditor>("signalenvelopeeditor"_s, RTranslate("Edit signal shape"),
                                              generator.Envelope, generator.Synchronizer);
    window->OnNotify.Connect(this, &RSignalGeneratorEditor::OnTrackersChanged);
    window->OnNotify.Forward(OnCustomShapeChanged);
    // The editor can be destroyed while the modal loop runs, so this is tested before a member or
    // the generator is touched again.
    const RWeakPtr alive(this);
    const RModalValue result = window->ShowModal(this);
    if (!alive) return;
    window.reset();
    if (result == RModalValue::Ok) {
        {
            const auto locked = LockSettings();
            generator.Compute();
        }
        Invalidate();
    } else {
        // Cancel put the shape back without a word: the cycle, the picture and the owner follow it too.
        Changed();
        Repaint();
    }
}

void RSignalGeneratorEditor::OnAdvanced() {
    AdvancedWindow.reset();
    auto window = MakeWindow<RSignalGeneratorEditorAdvanced>(*this);
    // The reference is taken before the move, which leaves `window` empty.
    RControl& opened = *window;
    AdvancedWindow = std::move(window);
    opened.ShowModeless(this);
}

void RSignalGeneratorEditor::OnHarmonicsGenerator() {
    HarmonicsWindow.reset();
    auto window = MakeWindow<RSignalGeneratorEditorHarmonicsGenerator>(*this, ControlKind);
    RControl& opened = *window;
    HarmonicsWindow = std::move(window);
    opened.ShowModeless(this);
}

void RSignalGeneratorEditor::OnEditStepSequence() {
    RStepSequencerEditor::OpenForSignalGenerator(*this);
}
