#include <chrono>
#include <cmath>
#include <thread>

#include "core/lock.h"
#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/graph_editor.h"
#include "gui_core/layout_side.h"
#include "support/core/busy_thread.h"
#include "support/gui_core/gui_fixture.h"

namespace {

class EnvelopeGraphThreads : public RGuiTest {};

// An owner's thread rewrites the envelope under the lock it lent the graph, as host automation does, while the user
// drags a point, draws and deletes in the editor.
TEST_F(EnvelopeGraphThreads, AutomationWhileTheUserDragsAndDraws) {
    REnvelope envelope;
    RMutex lock;
    envelope.Points = {REnvelopePoint{.X = 0, .Y = 0}, REnvelopePoint{.X = 0.5, .Y = 0.5},
                       REnvelopePoint{.X = 1, .Y = 1}};
    int64_t round = 0;
    BusyThread automation([&] {
        {
            const RSynchronizer::Locker held(lock);
            const double level = (round % 100) / 100.0;
            if (round % 7 == 0) {
                envelope.Points = {REnvelopePoint{.X = 0, .Y = level}, REnvelopePoint{.X = 1, .Y = 1 - level}};
            } else if (envelope.Points.size() > 1) {
                envelope.Points[1].Y = level;
            }
            envelope.ValidatePoints();
            ++round;
        }
        // Once a block, as a host sends automation: a loop that takes the lock again at once keeps it from the GUI
        // thread for as long as the machine's scheduler likes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // The automation already runs when the graph takes the envelope.
    REnvelopeGraph graph;
    graph.SetEnvelope(&envelope, &lock);
    auto window = MakeWindow<RTestWindow>("Editor", RSize{420, 300});
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<RGraphEditor>("Graph");
    editor.AddGraph(graph, true);
    window->Show();
    System.ProcessMessages();

    const RPoint origin = editor.GetWindowPosition();
    const auto at = [&](double x, double y) {
        return origin +
               RPoint{REnvelopeGraph::RoundPixel(graph.XToPixel(x)), REnvelopeGraph::RoundPixel(graph.YToPixel(y))};
    };
    for (int32_t pass = 0; pass < 40; ++pass) {
        System.Press(*window, at(0.5, 0.5));
        for (int32_t step = 0; step < 10; ++step) System.MoveMouse(*window, at(0.5, step / 10.0));
        System.Release(*window, at(0.5, 0.9));
        System.DoubleClick(*window, at(0.3, 0.3));
        System.Release(*window, at(0.3, 0.3));
        System.HoldKeys(RModifier::Ctrl);
        System.Press(*window, at(0.1, 0.6), RModifier::LeftButton, RModifier::Ctrl);
        System.MoveMouse(*window, at(0.4, 0.6));
        System.Release(*window, at(0.4, 0.6), RModifier::LeftButton, RModifier::Ctrl);
        System.HoldKeys({});
        editor.Invalidate();
        System.ProcessMessages();
    }
    automation.Stop();
    const RSynchronizer::Locker held(lock);
    for (size_t i = 1; i < envelope.Points.size(); ++i) EXPECT_LE(envelope.Points[i - 1].X, envelope.Points[i].X);
    window.reset();
}

}  // namespace
