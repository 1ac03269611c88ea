#pragma once

#include "dsp/envelope/envelope.h"
#include "editors/graphs/envelope_editors/envelope_editor_parts.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_core/window.h"

class RGraphEditor;

/// A window with Ok and Cancel that edits an envelope in place: every gesture changes it at once and raises
/// `OnNotify`, and only Cancel puts back the envelope as it was when the window was built. Escape and closing keep the
/// edits. Run it modally; the result is `Ok` or `Cancel`.
///
///     REnvelopeEditor editor("CustomShape", RTranslate("Custom shape"), generator.Envelope, &generator.Synchronizer);
///     editor.OnNotify.Connect(this, &Owner::Recompute);
///     editor.ShowModal(this);
///
/// GUI thread only.
class REnvelopeEditor : public RWindow {
public:
    /// `lock` guards `envelope` against its other users (null: only the GUI thread touches it); both must outlive the
    /// window.
    REnvelopeEditor(const RString& id, const RString& title, REnvelope& envelope, RSynchronizer* lock = nullptr);
    ~REnvelopeEditor() override;

    /// Under the envelope's lock, puts back its points and settings as they were when the window was built. Posts no
    /// change: the owner learns of it from the modal result.
    void OnCancel();

    REnvelopeGraph& GetGraph() { return Parts.Graph; }
    RGraphEditor& GetGraphEditor() const { return *Parts.Editor; }
    REnvelopeGraphPresetManager& GetPresetManager() { return Parts.PresetManager; }
    const RDialogButtonRow& GetButtonRow() const { return Buttons; }

private:
    RDialogButtonRow Buttons;
    REnvelope Saved;
    /// Last: its teardown goes first, closing the window with the editor that borrows the graph and the axes.
    REnvelopeEditorParts Parts{*this};
};
