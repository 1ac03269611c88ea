/*
 * Hosts an envelope graph with percent axes and puts preset buttons in the caption bar.
 * SetEnvelope swaps the envelope shown, and the constructor goes through it as well. Once the
 * editor exists, the axes are changed under its exclusive lock.
 */
#include "graphs/envelope_editors/envelope_editor_control.h"

#include "graphs/envelope_editors/percent_axes.h"
#include "graphs/graph_editor.h"
#include "presets/windows/preset_buttons.h"

namespace {

constexpr RSize kMinimalGraphSize{300, 200};

}  // namespace

REnvelopeEditorControl::REnvelopeEditorControl(RControl* parent, const RString& id, REnvelope* envelope,
                                               RSynchronizer* lock)
    : RControl(parent, id) {
    SetPercentAxes(XAxis, YAxis, envelope);
    Editor = &Add<RGraphEditor>("Graph"_s);
    Teardown.Attach(*Editor);
    {
        const auto treeLock = Editor->LockExclusive();
        Editor->SetControlType(RControlType::NoBackground);
        Editor->Invalidate();
    }
    Editor->MinimalClientSize = kMinimalGraphSize;
    SetClientLayoutControl(Editor);
    SetEnvelope(envelope, lock);
    Graph.OnChange.Forward(OnNotify);
    Editor->AddGraph(Graph, true);

    // A small caption bar carries the preset buttons; an owner may give it a text.
    SetCaptionType(RCaptionType::Small);
    PresetManager.KindWord = "renvelope"_s;
    PresetManager.Owner = &Graph;
    PresetManager.RefreshControl = this;
    CreatePresetButtons(PresetManager, *this, true, false, PresetView);
}

REnvelopeEditorControl::~REnvelopeEditorControl() = default;

// A null envelope is allowed: its lock is dropped too, the editor loses both axis renderers, and
// the control is disabled until a real envelope is set.
void REnvelopeEditorControl::SetEnvelope(REnvelope* envelope, RSynchronizer* lock) {
    Graph.SetEnvelope(envelope, envelope ? lock : nullptr);
    {
        const auto treeLock = Editor->LockExclusive();
        SetPercentAxes(XAxis, YAxis, envelope);
        Editor->XRenderer = envelope ? &XAxis : nullptr;
        Editor->YRenderer = envelope ? &YAxis : nullptr;
    }
    // The constructor gets here before it adds the graph, when the editor has no graph whose range
    // could be reset.
    if (!Editor->GetGraphs().empty()) Graph.ResetVisibleRange(*Editor);
    SetEnabled(envelope != nullptr);
}

void REnvelopeEditorControl::ResetVisibleRange() {
    {
        const auto treeLock = Editor->LockExclusive();
        // The tree lock is taken before the envelope lock; code that holds both has to keep this
        // order, or two threads could wait for each other. Both are released before the range is
        // reset.
        const auto envelopeLock = Graph.LockEnvelope();
        SetPercentAxes(XAxis, YAxis, &Graph.GetEnvelope());
    }
    Graph.ResetVisibleRange(*Editor);
}
