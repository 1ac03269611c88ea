/*
 * Feeds one meter group from a second thread while the test's own thread builds, repaints and
 * destroys an editor window twenty times. The meters, axis renderer and curve outlive every
 * window, so just the window side comes and goes under the feed.
 */
#include <cmath>

#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/graph_editor.h"
#include "editors/graphs/peak_meter.h"
#include "gui_core/control_invalidator.h"
#include "gui_core/layout_side.h"
#include "support/core/busy_thread.h"
#include "support/editors/graphs/meter_row.h"
#include "support/gui_core/gui_fixture.h"

namespace {

class GraphThreads : public RGuiTest {};

// The audio thread feeds the meters while the editor's graph and meters are built, refreshed, painted and torn down
// again, as an editor that opens and closes while audio plays.
TEST_F(GraphThreads, MetersFedFromAnotherThreadWhileTheEditorComesAndGoes) {
    RPeakMeter meters({RPeakMeter::Kind::Level, RPeakMeter::Kind::Reduction, RPeakMeter::Kind::Reduction});
    meters.SetSampleRate(44100);
    RAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
    RGraph curve;
    int64_t block = 0;
    // Declared after the meters and the counter, so it is destroyed before what its lambda
    // captures by reference. Once it runs, only the lambda touches the counter.
    const BusyThread audio([&] {
        const double level = (block % 100) / 100.0;
        meters.SetPeak1(0, 0, level, 64);
        meters.SetPeak1(1, 0, 1 - level, 64);
        meters.SetPeak2(1, 0, level, 64);
        meters.SetPeak1(2, 0, level, 64);
        // The rate changes under the feed too: block 0 sets 44100, block 1000 sets 48000, block
        // 2000 sets 44100 again.
        if (block % 1000 == 0) meters.SetSampleRate(block % 2000 ? 48000 : 44100);
        ++block;
    });
    for (int32_t round = 0; round < 20; ++round) {
        auto window = MakeWindow<RTestWindow>("Editor", RSize{400, 200});
        auto& graph = window->AddLayout<RLayoutLeft>().Add<RGraphEditor>("Graph");
        graph.StoreSize({250, 180});
        graph.XRenderer = &frequencies;
        graph.AddGraph(curve, false);
        AttachMeterRow(meters, window->AddLayout<RLayoutClient>(0));
        meters.SetContainer(window.get());
        window->Show();
        for (int32_t pass = 0; pass < 5; ++pass) {
            meters.RefreshDisplay();
            graph.GetInvalidator().InvalidateAll();
            RControlInvalidatorThread::Get().ProcessAll();
            System.ProcessMessages();
        }
        window.reset();
        System.ProcessMessages();
        // Destroying the window must have detached its items, or the group would keep a dangling
        // pointer into the next round.
        EXPECT_EQ(meters.GetItem(0), nullptr);
    }
}

}  // namespace
