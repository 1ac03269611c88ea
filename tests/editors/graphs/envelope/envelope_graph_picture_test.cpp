/*
 * Draws an edited envelope graph, its point menu and a point in mid-drag in each shipped style and
 * saves a picture of each. It also checks that the gear buttons in the menu fit their boxes, since
 * their place may differ with the style. The order matters: the first picture is taken before grid
 * lines are set, and the menu's picture is taken from a script that runs while the menu is open.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/envelope/envelope_graph_menu.h"
#include "editors/graphs/graph_editor.h"
#include "gui_core/layout_side.h"
#include "gui_core/window.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"

namespace {

class EnvelopeGraphPicture : public RShippedStyleTest {};

// An edited envelope with a selection, a locked point, a curvature and smoothing, and its point menu, in each style.
TEST_P(EnvelopeGraphPicture, TheGraphAndItsMenu) {
    REnvelopeGraph graph;
    REnvelopePoints& points = graph.GetEnvelope().Points;
    // The points go straight into the vector, so they have to be listed in rising order of X.
    points = {REnvelopePoint{.X = 0, .Y = 0.1}, REnvelopePoint{.X = 0.2, .Y = 0.8, .Curvature = 0.4, .SmoothX1 = 0.5},
              REnvelopePoint{.X = 0.45, .Y = 0.3, .Flags = kEnvelopeLocked},
              REnvelopePoint{.X = 0.7,
                             .Y = 0.9,
                             .Flags = kEnvelopeSelected | kEnvelopeLockSides,
                             .Curvature = 0.3,
                             .Type = static_cast<int32_t>(REnvelopeControlType::Sines)},
              REnvelopePoint{.X = 1, .Y = 0.4, .Flags = kEnvelopeSelected}};
    auto window = MakeWindow<RTestWindow>("Envelope", RSize{520, 320});
    auto& editor = window->AddLayout<RLayoutClient>(0).Add<RGraphEditor>("Graph");
    editor.AddGraph(graph, true);
    window->Show();
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("envelope_graph"));

    // Both axes get grid lines before the click, because the menu shows a snap box only for an
    // axis that has them.
    editor.GridX = {0.25, 0.5, 0.75};
    editor.GridY = {0.5};
    const RPoint at = editor.GetWindowPosition() + RPoint{REnvelopeGraph::RoundPixel(graph.XToPixel(0.7)),
                                                          REnvelopeGraph::RoundPixel(graph.YToPixel(0.9))};
    bool opened = false;
    // Queued ahead of the right click, which does not return until the Escape at the end has
    // closed the menu.
    System->Script([&] {
        auto* menu = dynamic_cast<REnvelopeGraphMenu*>(System->GetActiveControl());
        ASSERT_NE(menu, nullptr);
        opened = true;
        System->SavePicture(*menu, PictureName("envelope_graph_menu"));
        // The gear buttons beside the snap boxes lie wholly within their box's client area and the window.
        for (const char* id : {"SnaptogridX", "SnaptogridY"}) {
            const RControl* box = menu->FindControl(RString(id));
            ASSERT_NE(box, nullptr) << id;
            const RControl* gear = box->FindControl("Menu"_s);
            ASSERT_NE(gear, nullptr) << id;
            const RRect inBox = gear->GetRectInParent();
            EXPECT_TRUE(box->GetFullClientRect().Contains(inBox)) << id;
            EXPECT_TRUE(box->GetRect().Contains(inBox)) << id;
            // The gear's own rectangle is relative to its box, so it is rebuilt from the window
            // position before it is compared with the menu.
            EXPECT_TRUE(menu->GetRect().Contains(RRect::FromSize(gear->GetWindowPosition(), gear->GetSize()))) << id;
        }
        System->PressKey(RKey::Escape);
    });
    System->Click(*window, at, RModifier::RightButton);
    EXPECT_TRUE(opened);

    // A point in mid-drag shows its values beside the mouse.
    const RPoint point = editor.GetWindowPosition() + RPoint{REnvelopeGraph::RoundPixel(graph.XToPixel(0.45)),
                                                             REnvelopeGraph::RoundPixel(graph.YToPixel(0.3))};
    // Clears the lock, so that nothing holds the point back when the press below starts to drag
    // it.
    points[2].Flags = 0;
    System->Press(*window, point);
    System->MoveMouse(*window, point + RPoint{6, -30});
    System->ProcessMessages();
    // The button is still down here; after the release there would be no drag to show.
    System->SavePicture(*window, PictureName("envelope_graph_drag"));
    System->Release(*window, point + RPoint{6, -30});
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(Styles, EnvelopeGraphPicture, R_SHIPPED_STYLES);

}  // namespace
