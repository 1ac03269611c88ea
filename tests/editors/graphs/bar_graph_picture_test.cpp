/*
 * Draws a step graph with positive and negative values in a real window, once per shipped style,
 * and saves the picture under a name for that style. The only check on the result is that the plot
 * has more than two pixels of width per bar, the least at which bars are drawn.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/bar_graph.h"
#include "editors/graphs/graph_editor.h"
#include "graphics/bitmap.h"
#include "gui_core/layout_side.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// Bipolar steps growing from the middle, in each shipped style.
class BarGraphPicture : public RShippedStyleTest {};

TEST_P(BarGraphPicture, StepsAroundTheMiddle) {
    std::array<float, 32> values{};
    int32_t count = 12;
    for (int32_t i = 0; i < count; ++i) values[i] = static_cast<float>(std::sin(i * 0.7) * 0.9);
    RStepSequencerGraph steps;
    // The graph keeps pointers to the values and the count, so both must outlive it.
    steps.Values = values.data();
    steps.Count = &count;
    steps.MinimumValue = -1;
    RAxisRendererPercents percents;
    percents.SetRange(-100, 100, 20);
    {
        // The inner scope destroys the window before the renderer, the graph and the values that
        // its editor refers to.
        auto window = MakeWindow<RTestWindow>("Steps", RSize{420, 260});
        window->SetText("Steps", RCaptionType::Normal);
        auto& graph = window->AddLayout<RLayoutClient>(0).Add<RGraphEditor>("graph");
        graph.SetOption(RGraphEditorOption::ZoomX, false);
        graph.SetOption(RGraphEditorOption::ZoomY, false);
        // Must match the graph's MinimumValue, so that the axis and the bars share one range.
        graph.MinimumY = -1;
        graph.YRenderer = &percents;
        graph.AddGraph(steps, false);
        window->Show();
        System->ProcessMessages();
        const RBitmap picture = System->Capture(*window);
        SavePicture(picture, PictureName("bar_graph"));
        EXPECT_GT(graph.GetPlotRect().Right - graph.GetPlotRect().Left, 2 * count);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, BarGraphPicture, R_SHIPPED_STYLES);

}  // namespace
