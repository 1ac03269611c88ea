/*
 * Fills an owner control with an envelope graph editor and preset buttons; AddGraphEditor must run
 * before ShowGraph, which uses the Editor pointer it sets.
 */
#include "editors/graphs/envelope_editors/envelope_editor_parts.h"

#include "editors/graphs/graph_editor.h"
#include "preset_windows/preset_buttons.h"

namespace {

constexpr RSize kMinimalGraphSize{300, 200};

}  // namespace

void REnvelopeEditorParts::AddGraphEditor(const RString& id) {
    Editor = &Owner.Add<RGraphEditor>(id);
    // The teardown takes the editor by reference, so it attaches only once the child exists.
    Teardown.Attach(*Editor);
    Editor->MinimalClientSize = kMinimalGraphSize;
    Owner.SetClientLayoutControl(Editor);
}

void REnvelopeEditorParts::ShowGraph() {
    Graph.OnChange.Forward(Owner.OnNotify);
    Editor->AddGraph(Graph, true);
}

void REnvelopeEditorParts::AddPresetButtons() {
    PresetManager.KindWord = "renvelope"_s;
    PresetManager.Owner = &Graph;
    PresetManager.RefreshControl = &Owner;
    CreatePresetButtons(PresetManager, Owner, true, false, PresetView);
}
