/*
 * Sets up a shown window holding a graph editor with one envelope graph, and gives the tests
 * value-to-pixel mapping, mouse gestures and a check of the envelope's invariants. Tests write
 * points straight into the envelope, turn values into window positions with At, send those to the
 * window and read the envelope back.
 */
#pragma once

#include <cmath>
#include <initializer_list>
#include <utility>

#include "editors/graphs/envelope/envelope_graph.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/controls_fixture.h"

/// An envelope graph, with an envelope of its own, in the graph editor of a shown window.
class EnvelopeGraphTest : public RControlsTest {
protected:
    EnvelopeGraphTest() {
        Window->SetSize({460, 320});
        Editor = &Place<RGraphEditor>(RRect{0, 0, 439, 299}, "Graph");
        Editor->AddGraph(Graph, true);
        Show();
    }
    // Members are destroyed after this body, so the reset takes down the window while Graph, which
    // the editor was given, is still alive.
    ~EnvelopeGraphTest() override { Window.reset(); }

    REnvelope& Envelope() { return Graph.GetEnvelope(); }
    /// The window position of a value pair.
    RPoint At(double x, double y) const {
        return Editor->GetWindowPosition() +
               RPoint{REnvelopeGraph::RoundPixel(Graph.XToPixel(x)), REnvelopeGraph::RoundPixel(Graph.YToPixel(y))};
    }
    void AddPoints(std::initializer_list<std::pair<double, double>> values) {
        for (const auto& [x, y] : values) Envelope().Points.push_back(REnvelopePoint{.X = x, .Y = y});
    }
    void Drag(RPoint from, RPoint to, RModifiers keys = {}) {
        // MoveMouse takes no modifiers, so the keys are also set as held state for the move to see
        // them.
        System.HoldKeys(keys);
        System.Press(*Window, from, RModifier::LeftButton, keys);
        System.MoveMouse(*Window, to);
        System.Release(*Window, to, RModifier::LeftButton, keys);
        System.HoldKeys({});
    }
    /// Sorted, finite, within the limits and with no flag that the envelope does not know.
    void ExpectSound() {
        const REnvelope& e = Envelope();
        for (size_t i = 0; i < e.Points.size(); ++i) {
            const REnvelopePoint& p = e.Points[i];
            ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y)) << i;
            ASSERT_TRUE(std::isfinite(p.Curvature) && std::isfinite(p.CurvatureX)) << i;
            ASSERT_TRUE(std::isfinite(p.SmoothX1) && std::isfinite(p.SmoothX2)) << i;
            ASSERT_TRUE(p.X >= e.MinX && p.X <= e.MaxX && p.Y >= e.MinY && p.Y <= e.MaxY) << i;
            ASSERT_EQ(p.Flags & ~0xFFu, 0u) << i;
            if (i > 0) {
                // Equal X values pass, so two points may form a vertical step.
                ASSERT_LE(e.Points[i - 1].X, p.X) << i;
            }
        }
    }

    REnvelopeGraph Graph;
    RGraphEditor* Editor = nullptr;
};
