/*
 * Draws two notch curves over a logarithmic frequency axis beside a panel of three peak meters,
 * once for each shipped style, then saves a picture and checks the layout. The graphs, axis
 * renderers and meters are locals of the test, and the window's controls get only references or
 * pointers to them. Peaks are fed before the meters refresh, and messages are processed before the
 * capture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/graph_editor.h"
#include "editors/graphs/peak_meter.h"
#include "graphics/bitmap.h"
#include "graphics/drawer.h"
#include "gui_core/layout_side.h"
#include "gui_core/windows.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {

// The base-ten logarithm of 20. With the upper end at 4.30103, which is 20000, the axis spans
// exactly three decades, so the divisions by 3 in Draw hold only for these two limits.
constexpr double kLowDecade = 1.3010299956639813;

/// Notches of two tracks 1 ms apart: a spectrum that falls at 500 Hz, 1500 Hz and so on.
class NotchGraph : public RGraph {
public:
    // Depth scales the decibels rather than the gain: a notch that reaches -40 dB at 1.0 reaches
    // -20 dB at 0.5.
    explicit NotchGraph(double depth) : Depth(depth) {}

    void Draw(RGraphEditor& editor, RDrawer& drawer) override {
        const RClipRectSaver clip(drawer, editor.GetPlotRect());
        const RColor color = GetColor(drawer);
        for (int32_t i = 0; i <= 600; ++i) {
            const double decade = kLowDecade + 3.0 * i / 600;
            // At 500 Hz the cosine is of half pi, so the gain falls to the floor of 0.01, or -40
            // dB; at 1000 Hz it is 1, or 0 dB. The floor also keeps zero out of the logarithm.
            const double gain = std::max(std::fabs(std::cos(std::numbers::pi * std::pow(10.0, decade) * 0.001)), 0.01);
            const double decibels = std::clamp(20 * std::log10(gain) * Depth, -40.0, 0.0);
            // Both values become fractions of their axes: i = 300 gives 0.5 across, and -20 dB
            // gives 0.5 of the height.
            const RPointF point{editor.FractionToX((decade - kLowDecade) / 3),
                                editor.FractionToY((decibels + 40) / 40)};
            // The first point only sets the pen; each later one draws a segment from its
            // predecessor.
            i == 0 ? drawer.MoveToF(point) : drawer.LineToF(point, color, RColorOp::Alphablend);
        }
    }

    double Depth;
};

/// The graph of the editor with its axes, and the meters beside it, in each shipped style.
class GraphPicture : public RShippedStyleTest {};

TEST_P(GraphPicture, GraphAxesAndMeters) {
    RAxisRendererFrequencyLog frequencies(kLowDecade, 4.301029995663981);
    RAxisRendererVolumedBValues decibels;
    decibels.SetRange(-40, 0, 10, true);
    NotchGraph blue(1.0), red(0.5);
    blue.ColorIndex = RStdColor::Blue;
    red.ColorIndex = RStdColor::Red;
    RPeakMeter meters({RPeakMeter::Kind::Level, RPeakMeter::Kind::Reduction, RPeakMeter::Kind::Reduction});
    meters.SetSampleRate(44100);
    {
        // The window lives in an inner block so that it is destroyed before the graphs, renderers
        // and meters it was given.
        auto window = MakeWindow<RTestWindow>("Graph", RSize{820, 260});
        window->SetText("Graph", RCaptionType::Normal);
        auto& panel = window->AddLayout<RLayoutRight>().Add<RPanel>("Meters", RPanel::Plain);
        panel.StoreSize({240, 220});
        auto& row = panel.AddLayout<RLayoutHorizontal>();
        row.AddControl(panel.Add<RPeakMeter::AxisdB>(false, false));
        auto& in = panel.Add<RPeakMeter::IOPeakMeter>("In");
        auto& c = panel.Add<RPeakMeter::GainReductionDoubleMeter>("C", RStdColor::Blue, RStdColor::Red);
        auto& cm = panel.Add<RPeakMeter::GainReductionDoubleMeter>("CM", RStdColor::Blue, RStdColor::Red);
        for (RPeakMeter::Item* item : {static_cast<RPeakMeter::Item*>(&in), static_cast<RPeakMeter::Item*>(&c),
                                       static_cast<RPeakMeter::Item*>(&cm)}) {
            row.AddControl(*item);
        }
        row.AddControl(panel.Add<RPeakMeter::AxisdB>(true, false));
        // The index picks the kind from the constructor's list: 0 is the level, 1 and 2 are
        // reductions.
        meters.Attach(in, 0);
        meters.Attach(c, 1);
        meters.Attach(cm, 2);
        meters.SetContainer(&panel);
        auto& graph = window->AddLayout<RLayoutClient>(0).Add<RGraphEditor>("Graph");
        graph.MinimumX = kLowDecade;
        graph.MaximumX = 4.301029995663981;
        graph.XRenderer = &frequencies;
        graph.YRenderer = &decibels;
        graph.SetXValueText(RGraphEditor::LogFrequencyValueText);
        graph.SetYValueText(RGraphEditor::DecibelValueText);
        graph.AddGraph(blue, false);
        graph.AddGraph(red, false);
        window->Show();
        meters.SetPeak1(0, 0, 0.5, 512);
        meters.SetPeak1(1, 0, 0.7, 512);
        meters.SetPeak2(1, 0, 0.9, 512);
        meters.SetPeak1(2, 0, 0.3, 512);
        meters.SetPeak2(2, 0, 0.6, 512);
        meters.RefreshDisplay();
        System->ProcessMessages();
        const RBitmap picture = System->Capture(*window);
        SavePicture(picture, PictureName("graph"));
        // The plot keeps to its margins, and the meters sit beside it.
        EXPECT_GE(graph.GetPlotRect().Right - graph.GetPlotRect().Left, 400);
        EXPECT_GT(in.GetBar().GetHeight(), 100);
        // Both rectangles are relative to the same window, so their edges compare directly.
        EXPECT_LT(graph.GetRectInParent().Right, panel.GetRectInParent().Left);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, GraphPicture, R_SHIPPED_STYLES);

}  // namespace
