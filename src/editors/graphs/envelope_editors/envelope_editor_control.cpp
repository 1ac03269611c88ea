/*
 * Keeps a graph, its editor and two percent axes in step with an envelope that may be exchanged or
 * detached at run time. The constructor creates the editor first, then attaches the envelope
 * through `SetEnvelope`, the same path later callers use, and only then shows the graph.
 */
#include "editors/graphs/envelope_editors/envelope_editor_control.h"

#include "editors/graphs/envelope_editors/percent_axes.h"
#include "editors/graphs/graph_editor.h"

REnvelopeEditorControl::REnvelopeEditorControl(RControl* parent, const RString& id, REnvelope* envelope,
                                               RSynchronizer* lock)
    : RControl(parent, id) {
    SetPercentAxes(Parts.XAxis, Parts.YAxis, envelope);
    Parts.AddGraphEditor("Graph"_s);
    {
        const auto treeLock = Parts.Editor->LockExclusive();
        Parts.Editor->SetControlType(RControlType::NoBackground);
        Parts.Editor->Invalidate();
    }
    SetEnvelope(envelope, lock);
    Parts.ShowGraph();

    // A small caption bar carries the preset buttons; an owner may give it a text.
    SetCaptionType(RCaptionType::Small);
    Parts.AddPresetButtons();
}

REnvelopeEditorControl::~REnvelopeEditorControl() = default;

void REnvelopeEditorControl::SetEnvelope(REnvelope* envelope, RSynchronizer* lock) {
    // Without an envelope the lock is dropped as well, so the graph keeps no pointer to a detached
    // owner's lock.
    Parts.Graph.SetEnvelope(envelope, envelope ? lock : nullptr);
    {
        const auto treeLock = Parts.Editor->LockExclusive();
        SetPercentAxes(Parts.XAxis, Parts.YAxis, envelope);
        Parts.Editor->XRenderer = envelope ? &Parts.XAxis : nullptr;
        Parts.Editor->YRenderer = envelope ? &Parts.YAxis : nullptr;
    }
    // The constructor gets here before `ShowGraph`, when the editor may have no graph whose range
    // could be reset.
    if (!Parts.Editor->GetGraphs().empty()) Parts.Graph.ResetVisibleRange(*Parts.Editor);
    SetEnabled(envelope != nullptr);
}

void REnvelopeEditorControl::ResetVisibleRange() {
    {
        // The tree lock comes before the envelope's; taking them in the opposite order elsewhere
        // could deadlock.
        const auto treeLock = Parts.Editor->LockExclusive();
        const auto envelopeLock = Parts.Graph.LockEnvelope();
        SetPercentAxes(Parts.XAxis, Parts.YAxis, &Parts.Graph.GetEnvelope());
    }
    Parts.Graph.ResetVisibleRange(*Parts.Editor);
}
