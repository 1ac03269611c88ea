#pragma once

#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/envelope/envelope_preset_view.h"
#include "editors/graphs/graph_editor_teardown.h"

class RControl;
class RGraphEditor;
class RString;

/// What every envelope editor is made of, whether a window or a control: a graph editor with percent axes that shows
/// the envelope's graph, and envelope presets in the owner's caption bar. Every change of the graph raises the owner's
/// `OnNotify`.
///
/// Declare it as the owner's last member, since its teardown must go first, and build it from the owner's
/// constructor, once the owner can take children:
///
///     Parts.AddGraphEditor("Graph"_s);
///     Parts.ShowGraph();
///     Parts.AddPresetButtons();
///
/// GUI thread only.
class REnvelopeEditorParts {
public:
    explicit REnvelopeEditorParts(RControl& owner) : Owner(owner), Teardown(owner) {}
    REnvelopeEditorParts(const REnvelopeEditorParts&) = delete;
    REnvelopeEditorParts& operator=(const REnvelopeEditorParts&) = delete;

    /// Adds the graph editor `id`, which becomes the owner's client control.
    void AddGraphEditor(const RString& id);
    /// Shows the graph in the editor, taking its range, and forwards its changes to the owner. The graph's envelope is
    /// set first.
    void ShowGraph();
    /// The owner's caption bar gets the preset buttons of envelopes, after the caption buttons it has.
    void AddPresetButtons();

    RAxisRendererPercents XAxis;
    RAxisRendererPercents YAxis;
    REnvelopeGraph Graph;
    REnvelopePresetView PresetView{Graph};
    /// A child of the owner, once added.
    RGraphEditor* Editor = nullptr;
    REnvelopeGraphPresetManager PresetManager;

private:
    RControl& Owner;
    /// Last: it goes first, with the editor that borrows the graph and the axes.
    RGraphEditorTeardown Teardown;
};
