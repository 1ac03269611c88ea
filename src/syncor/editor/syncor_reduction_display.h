#pragma once

#include "editors/graphs/graph_editor.h"
#include "syncor/editor/syncor_reduction_graph.h"

/// The graph display of the group's cancellation, over the frequency and decibel axes. It owns the graphs and the
/// axes that it draws: the frame deletes the display only after the effect's `EditorClosed`, and the destructor of
/// its graph editor still writes to every graph it shows. Held as the first base, they are built before the graph
/// editor and go only after it. GUI thread.
class SyncorReductionDisplay final : private SyncorReductionGraphs, public RGraphEditor {
public:
    /// The graphs read `effect`'s sample rate and its group's spectra, so the frame deletes the display before it.
    SyncorReductionDisplay(RControl* parent, const RString& id, const SyncorAudioEffectPlugin& effect);

    const SyncorReductionGraphs& GetReductionGraphs() const { return *this; }
};
