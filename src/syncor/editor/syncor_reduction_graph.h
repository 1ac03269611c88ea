#pragma once

#include <array>
#include <cstdint>

#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/graph.h"

class SyncorAudioEffectPlugin;

/// How well the group's tracks add up, per frequency: graph 0 draws the plain cancellation in blue, graph 1 the
/// cancellation weighted by loudness in red. Three decades from 20 Hz across, -40 to 0 dB up.
class SyncorReductionGraph : public RGraph {
public:
    static constexpr double kLowDecade = 1.3010299956639813;  ///< log10 of 20 Hz
    static constexpr double kHighDecade = 4.301029995663981;  ///< log10 of 20000 Hz
    static constexpr double kFloorDecibels = -40.0;

    SyncorReductionGraph(const SyncorAudioEffectPlugin& owner, int32_t index);

    void GetRange(double& minimumX, double& maximumX, double& minimumY, double& maximumY) const override;
    void OnViewChanged(RGraphEditor& editor) override;
    /// Draws the spectrum's 2048 bins, copied under the group record's lock.
    void Draw(RGraphEditor& editor, RDrawer& drawer) override;

    /// Maps decades and decibels to the editor's plot and zoom; false while the plot is too small to map.
    bool PrepareTransform(const RGraphEditor& editor);
    /// The pixel of a decade and a level in dB, after `PrepareTransform`.
    RPointF Map(double decade, double decibels) const;

private:
    const SyncorAudioEffectPlugin& Owner;
    int32_t Index;
    struct Transform {
        double OffsetX = 0, ScaleX = 0, Left = 0;
        double OffsetY = 0, ScaleY = 0, Bottom = 0;
    } Mapping;
};

/// The two graphs of the group's cancellation, and the axes that the editor's graph display draws them with; the
/// display owns them (`SyncorReductionDisplay`).
struct SyncorReductionGraphs {
    explicit SyncorReductionGraphs(const SyncorAudioEffectPlugin& owner);

    std::array<SyncorReductionGraph, 2> Graphs;
    RAxisRendererFrequencyLog FrequencyAxis{SyncorReductionGraph::kLowDecade, SyncorReductionGraph::kHighDecade};
    RAxisRendererVolumedBValues DecibelAxis;
};
