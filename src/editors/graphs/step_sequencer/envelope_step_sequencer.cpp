/*
 * Edits an envelope as a row of equal steps: a modal window works directly on the count and values
 * kept in the graph, and Ok replaces the envelope's points by one stair per step. The envelope is
 * locked while its limits are read and again while its points are replaced, but not while the
 * window is open.
 */
#include <algorithm>

#include "core/translation.h"
#include "dsp/envelope/envelope.h"
#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/envelope/envelope_graph_menu.h"
#include "editors/graphs/step_sequencer/step_sequencer_editor.h"

namespace {

constexpr int32_t kFirstStepCount = 8;

/// One stair at the start of each step; none at MaxX, so the last stair holds to the end.
void ReplaceByStairs(REnvelope& envelope, int32_t count, const float* values) {
    envelope.Points.clear();
    for (int32_t i = 0; i < count; ++i) {
        // With MinX 0, MaxX 1 and four steps the points land at 0, 0.25, 0.5 and 0.75.
        envelope.Points.push_back(
            REnvelopePoint{.X = envelope.MinX + static_cast<double>(i) / count * (envelope.MaxX - envelope.MinX),
                           .Y = values[i],
                           .Flags = kEnvelopeLockSides | kEnvelopeProportional,
                           .Type = static_cast<int32_t>(REnvelopeControlType::Stairs)});
    }
    // A step preset may hold values beyond the envelope's limits.
    envelope.ValidatePoints();
}

void RunEnvelopeStepSequencer(REnvelopeGraphMenu& menu) {
    REnvelopeGraph& graph = menu.GetGraph();
    // A negative count marks a graph without steps so far; later runs start from the count and
    // values already kept there.
    if (graph.StepCount < 0) {
        graph.StepCount = kFirstStepCount;
        std::fill(graph.StepValues.begin(), graph.StepValues.end(), static_cast<float>(graph.FillBaseline));
    }
    auto window = MakeWindow<RStepSequencerEditor>("EnvelopeStepSequencerEditor"_s, RTranslate("Step sequencer"_s),
                                                   graph.StepCount, graph.StepValues.data());
    {
        const auto lock = graph.LockEnvelope();
        const REnvelope& envelope = graph.GetEnvelope();
        window->SetValueRange(envelope.MinY, envelope.MaxY, graph.FillBaseline);
    }
    // The menu may be destroyed while the modal window runs, so it is tested before `graph`, a
    // reference obtained from it, is used again.
    const RWeakPtr alive(&menu);
    if (window->ShowModal(&menu) != RModalValue::Ok || !alive) return;
    {
        const auto lock = graph.LockEnvelope();
        ReplaceByStairs(graph.GetEnvelope(), window->GetStepCount(), graph.StepValues.data());
        graph.EndDrag();
    }
    menu.PostNotify();
    menu.EndModal(RModalValue::Ok);
}

}  // namespace

void InstallEnvelopeStepSequencer() {
    REnvelopeGraphMenu::OpenStepSequencer = &RunEnvelopeStepSequencer;
}
