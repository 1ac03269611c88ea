/*
 * Measures what one step of dragging a point costs on a curve of 1000 points, repaint included, as
 * a share of one 60 Hz frame. The test fills the graph, shows it in a window, presses the mouse on
 * a point in the middle and then times pointer moves, each followed by an immediate update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bench/bench.h"
#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/graph_editor.h"
#include "gui_core/layout_side.h"
#include "support/gui_core/gui_fixture.h"

namespace {

/// One frame of a 60 Hz display.
constexpr double kFrame = 1.0 / 60;

class EnvelopeGraphBench : public RGuiTest {};

TEST_F(EnvelopeGraphBench, OneDragStepWithRepaintOnAThousandPointsAgainstAFrame) {
    REnvelopeGraph graph;
    REnvelope& envelope = graph.GetEnvelope();
    for (int32_t i = 0; i < 1000; ++i) {
        const double x = i / 999.0;
        envelope.Points.push_back(REnvelopePoint{
            .X = x, .Y = 0.5 + 0.4 * std::sin(x * 40), .Curvature = 0.3, .SmoothX1 = 0.2, .Type = i % 12});
    }
    auto window = MakeWindow<RTestWindow>("Bench", RSize{820, 420});
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<RGraphEditor>("Graph");
    editor.AddGraph(graph, true);
    window->Show();
    System.ProcessMessages();
    ASSERT_GE(editor.GetPlotRect().Right - editor.GetPlotRect().Left, 600);
    const REnvelopePoint& dragged = envelope.Points[500];
    const RPoint start = editor.GetWindowPosition() + RPoint{REnvelopeGraph::RoundPixel(graph.XToPixel(dragged.X)),
                                                             REnvelopeGraph::RoundPixel(graph.YToPixel(dragged.Y))};
    System.Press(*window, start);
    // Without a hold on the point, the moves would time mere hovering.
    ASSERT_TRUE(graph.IsDragging());
    int32_t step = 0;
    const double seconds = bench::Seconds([&] {
        // Runs through 0 to 39, so the offset from the press stays between -20 and 19 and no call
        // repeats the position of the one before, which might leave nothing to redraw.
        step = (step + 1) % 40;
        System.MoveMouse(*window, start + RPoint{0, step - 20});
        window->UpdateNow();
    });
    System.Release(*window, start);
    bench::Report("envelope_drag_step_with_repaint_on_1000_points_per_60hz_frame", seconds / kFrame, 1.0);
}

}  // namespace
