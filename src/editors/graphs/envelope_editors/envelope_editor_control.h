#pragma once

#include "editors/graphs/envelope_editors/envelope_editor_parts.h"
#include "gui_core/control.h"

class RGraphEditor;

/// An envelope editor to place inside other windows: a graph editor with percent axes that edits the envelope it is
/// given in place, and envelope presets in its caption bar. Every change of the graph raises `OnNotify`.
///
///     auto& shape = panel.Add<REnvelopeEditorControl>("Shape", &generator.Envelope, &generator.Synchronizer);
///     shape.OnNotify.Connect(this, &Owner::Recompute);
///
/// GUI thread only.
class REnvelopeEditorControl : public RControl {
public:
    /// `lock` guards the envelope against its other users (null: only the GUI thread touches it). Both must outlive
    /// the control, or be detached first; a null envelope leaves the control disabled.
    REnvelopeEditorControl(RControl* parent, const RString& id, REnvelope* envelope = nullptr,
                           RSynchronizer* lock = nullptr);
    ~REnvelopeEditorControl() override;

    /// Attaches the envelope and its lock and enables the control; null detaches both and disables it.
    void SetEnvelope(REnvelope* envelope, RSynchronizer* lock);

    REnvelopeGraph& GetGraph() { return Parts.Graph; }
    RGraphEditor& GetGraphEditor() const { return *Parts.Editor; }
    REnvelopeGraphPresetManager& GetPresetManager() { return Parts.PresetManager; }
    /// Shows the envelope's whole range again, with axes that follow its limits.
    void ResetVisibleRange();

private:
    /// Last: its teardown goes first, with the editor that borrows the graph and the axes.
    REnvelopeEditorParts Parts{*this};
};
