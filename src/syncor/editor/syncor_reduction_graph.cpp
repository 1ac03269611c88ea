/*
 * Draws a group spectrum as a line over logarithmic frequency and decibels. The editor's zoom
 * window, given as fractions of the full range, is turned into an offset and a scale per axis,
 * which Map then applies to each point. Draw rebuilds that mapping on every call, so it doesn't
 * depend on an earlier view change.
 */
#include "syncor/editor/syncor_reduction_graph.h"

#include <algorithm>
#include <cmath>

#include "editors/graphs/graph_editor.h"
#include "graphics/drawer.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// The spectra have this many bins of a transform twice as long.
constexpr int32_t kBins = SyncorGroupRecord::kSpectrumSize;
constexpr double kTransformLength = 2.0 * kBins;
constexpr double kDecades = SyncorReductionGraph::kHighDecade - SyncorReductionGraph::kLowDecade;
/// An amplitude ratio of ten is 20 dB.
constexpr double kDecibelsPerDecade = 20.0;
/// The level axis marks every 10 dB.
constexpr int32_t kDecibelAxisStep = 10;

/// A bin's level in dB, within the graph's range; nothing at all lies on the floor.
double ToDecibels(float value) {
    // 0.1 gives -20 dB and 0.001 gives -60, which is raised to -40. Zero gives minus infinity,
    // fails the comparison below and also lands on the floor.
    const double decibels = kDecibelsPerDecade * std::log10(static_cast<double>(value));
    return decibels >= SyncorReductionGraph::kFloorDecibels ? std::min(decibels, 0.0)
                                                            : SyncorReductionGraph::kFloorDecibels;
}

}  // namespace

SyncorReductionGraph::SyncorReductionGraph(const SyncorAudioEffectPlugin& owner, int32_t index)
    : Owner(owner), Index(index) {
    ColorIndex = index == 0 ? RStdColor::Blue : RStdColor::Red;
}

SyncorReductionGraphs::SyncorReductionGraphs(const SyncorAudioEffectPlugin& owner)
    : Graphs{SyncorReductionGraph(owner, 0), SyncorReductionGraph(owner, 1)} {
    DecibelAxis.SetRange(SyncorReductionGraph::kFloorDecibels, 0.0, kDecibelAxisStep, true);
}

void SyncorReductionGraph::GetRange(double& minimumX, double& maximumX, double& minimumY, double& maximumY) const {
    // Both axes report a unit range; PrepareTransform converts those fractions to decades and
    // decibels.
    minimumX = minimumY = 0.0;
    maximumX = maximumY = 1.0;
}

void SyncorReductionGraph::OnViewChanged(RGraphEditor& editor) {
    PrepareTransform(editor);
}

bool SyncorReductionGraph::PrepareTransform(const RGraphEditor& editor) {
    // A plot of one pixel would divide by zero.
    if (!editor.IsPlotUsable()) return false;
    const RRect& plot = editor.GetPlotRect();
    // With three decades across, a window start of 0.5 gives 1.5 + 1.301 = 2.801, about 632 Hz.
    const double x0 = editor.WindowStartX * kDecades + kLowDecade;
    const double spanX = (editor.WindowEndX - editor.WindowStartX) * kDecades;
    // A window start of 0.25 gives 40 * 0.25 - 40 = -30 dB. The vertical scale uses Top minus
    // Bottom, so the window's end lands on Top.
    const double y0 = -kFloorDecibels * editor.WindowStartY + kFloorDecibels;
    const double spanY = -kFloorDecibels * (editor.WindowEndY - editor.WindowStartY);
    Mapping = {.OffsetX = -x0,
               .ScaleX = (plot.Right - plot.Left) / spanX,
               .Left = static_cast<double>(plot.Left),
               .OffsetY = -y0,
               .ScaleY = (plot.Top - plot.Bottom) / spanY,
               .Bottom = static_cast<double>(plot.Bottom)};
    return true;
}

RPointF SyncorReductionGraph::Map(double decade, double decibels) const {
    return {(decade + Mapping.OffsetX) * Mapping.ScaleX + Mapping.Left,
            (decibels + Mapping.OffsetY) * Mapping.ScaleY + Mapping.Bottom};
}

void SyncorReductionGraph::Draw(RGraphEditor& editor, RDrawer& drawer) {
    const double rate = Owner.GetSampleRate();
    // Written as a negation so that a NaN rate is turned away along with zero and negative ones.
    if (!PrepareTransform(editor) || !(rate > 0.0)) return;
    const RClipRectSaver clip(drawer, editor.GetPlotRect());
    const RColor color = GetColor(drawer);
    // Copied under the group's lock, drawn without it.
    const SyncorGroupRecord::Spectrum spectrum = Owner.GetGroupRecord(Owner.GetGroup()).CopySpectrum(Index);

    // Bin 0 lies at 0 Hz, which has no logarithm, so its level is placed at the left end of the
    // axis to start the line.
    drawer.MoveToF(Map(kLowDecade, ToDecibels(spectrum[0])));
    const double hertzPerBin = rate / kTransformLength;
    for (int32_t bin = 1; bin < kBins; ++bin) {
        // At 48000 Hz bin 1 lies near 11.7 Hz, left of the axis start; the clip cuts off such
        // points.
        drawer.LineToF(Map(std::log10(bin * hertzPerBin), ToDecibels(spectrum[bin])), color, RColorOp::Alphablend);
    }
}
