#include "syncor/editor/syncor_reduction_display.h"

SyncorReductionDisplay::SyncorReductionDisplay(RControl* parent, const RString& id,
                                               const SyncorAudioEffectPlugin& effect)
    : SyncorReductionGraphs(effect), RGraphEditor(parent, id) {
    // `Graphs` names a member of both bases: the graph editor keeps its list of borrowed graphs under it.
    SyncorReductionGraphs& graphs = *this;
    AddGraph(graphs.Graphs[0], false);
    AddGraph(graphs.Graphs[1], false);
    MinimumX = SyncorReductionGraph::kLowDecade;
    MaximumX = SyncorReductionGraph::kHighDecade;
    MinimumY = 0.0;
    MaximumY = 1.0;
    XRenderer = &graphs.FrequencyAxis;
    YRenderer = &graphs.DecibelAxis;
    SetXValueText(LogFrequencyValueText);
    SetYValueText(DecibelValueText);
}
