/*
 * Measures how much of a 50 ms tick goes on repainting two curves and refreshing a row of meters.
 * The test wires the curves, axis renderers and meters into one window, then times a step that
 * feeds new peaks, refreshes the meters and updates the window at once. The figure is a share of
 * the tick and not a ratio to a yardstick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/bench.h"
#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/graph_editor.h"
#include "editors/graphs/peak_meter.h"
#include "graphics/drawer.h"
#include "gui_core/layout_side.h"
#include "support/editors/graphs/meter_row.h"
#include "support/gui_core/gui_fixture.h"

namespace {

/// The editor's refresh period, which a refresh of its graph and meters may take 5 % of.
constexpr double kTick = 0.050;

/// A curve of 512 points over the whole plot, as a spectrum draws it.
class SpectrumGraph : public RGraph {
public:
    explicit SpectrumGraph(double phase) {
        for (int32_t i = 0; i < 512; ++i) Levels.push_back(0.5 + 0.4 * std::sin(i * 0.05 + phase));
    }

    void Draw(RGraphEditor& editor, RDrawer& drawer) override {
        const RClipRectSaver clip(drawer, editor.GetPlotRect());
        const RColor color = GetColor(drawer);
        for (size_t i = 0; i < Levels.size(); ++i) {
            // The last index, 511, maps to fraction 1, so that the curve spans the plot from edge
            // to edge.
            const RPointF point{editor.FractionToX(static_cast<double>(i) / 511), editor.FractionToY(Levels[i])};
            i == 0 ? drawer.MoveToF(point) : drawer.LineToF(point, color, RColorOp::Alphablend);
        }
    }

    std::vector<double> Levels;
};

class GraphBench : public RGuiTest {};

TEST_F(GraphBench, ARefreshOfTheGraphAndTheMetersAgainstTheEditorsTick) {
    RAxisRendererFrequencyLog frequencies(std::log10(20.0), std::log10(20000.0));
    RAxisRendererVolumedBValues decibels;
    decibels.SetRange(-40, 0, 10, true);
    SpectrumGraph first(0), second(1);
    first.ColorIndex = RStdColor::Blue;
    second.ColorIndex = RStdColor::Red;
    RPeakMeter meters({RPeakMeter::Kind::Level, RPeakMeter::Kind::Reduction, RPeakMeter::Kind::Reduction});
    meters.SetSampleRate(44100);
    {
        // The editor is given the addresses of the renderers, so the window's pointer is declared
        // in a block that ends before they do.
        auto window = MakeWindow<RTestWindow>("Bench", RSize{760, 240});
        auto& graph = window->AddLayout<RLayoutLeft>().Add<RGraphEditor>("Graph");
        graph.StoreSize({600, 220});
        graph.XRenderer = &frequencies;
        graph.YRenderer = &decibels;
        graph.AddGraph(first, false);
        graph.AddGraph(second, false);
        AttachMeterRow(meters, window->AddLayout<RLayoutClient>(0));
        meters.SetContainer(window.get());
        window->Show();
        System.ProcessMessages();
        ASSERT_GE(graph.GetPlotRect().Right - graph.GetPlotRect().Left, 500);
        double level = 0.25;
        const double seconds = bench::Seconds([&] {
            // Climbs by 0.01 until it passes 0.9, then drops to 0.1, so that successive calls
            // differ in level and the meters have something to redraw.
            level = level > 0.9 ? 0.1 : level + 0.01;
            meters.SetPeak1(0, 0, level, 2205);
            meters.SetPeak1(1, 0, level, 2205);
            meters.RefreshDisplay();
            graph.Invalidate();
            window->UpdateNow();
        });
        // The limit of 5 % of 50 ms leaves 2.5 ms for one refresh.
        bench::Report("graph_and_meters_refresh_per_50ms_tick", seconds / kTick, 0.05);
    }
}

}  // namespace
