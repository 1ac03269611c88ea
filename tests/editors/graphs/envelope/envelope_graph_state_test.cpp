/*
 * Covers what an envelope graph stores and draws: presets and saved state, segment texts, the
 * clean-up while drawing, painting under a narrow clip or a zoom, and a long run of random input.
 * The tests set the points directly, go through the graph's calls or through mouse input at
 * positions from At, and read back points, attributes or pixels. Painting goes to a bitmap of the
 * window's size, where a pixel not drawn on still equals RColor{}. The random test checks the
 * envelope after each step, so a failure names the step that caused it.
 */
#include <cmath>
#include <random>

#include "editors/graphs/envelope/envelope_graph_fixture.h"
#include "editors/graphs/envelope/envelope_graph_menu.h"
#include "graphics/bitmap.h"
#include "graphics/bitmap_drawer.h"
#include "io/xml_item.h"

namespace {

using EnvelopeGraphState = EnvelopeGraphTest;

TEST_F(EnvelopeGraphState, PresetsCarryTheLimitsAndLoadingOneMidDragEndsTheDrag) {
    Envelope().Points = {REnvelopePoint{.X = 0.25, .Y = 0.5}, REnvelopePoint{.X = 0.75, .Y = 1}};
    RXmlItem preset("preset"_s);
    ASSERT_TRUE(Graph.SavePresetData(preset));
    // A preset carries the four limits even at their usual values, whereas SaveState in the next
    // test leaves out an unchanged MaxX.
    for (const char* name : {"minx", "maxx", "miny", "maxy"}) EXPECT_TRUE(preset.HasAttribute(RString(name))) << name;
    EXPECT_EQ(preset.GetAttribute("maxx"_s), "1"_s);
    EXPECT_EQ(preset.GetSubItemCount(), 2);

    // Replaces the saved points with a single one, so the two found at the end can only come from
    // the preset.
    Envelope().Points = {REnvelopePoint{.X = 0.5, .Y = 0.5}};
    System.Press(*Window, At(0.5, 0.5));
    System.MoveMouse(*Window, At(0.4, 0.4));
    ASSERT_TRUE(Graph.IsDragging());
    // Counting starts after the move, so the change made by the drag is not taken for the one made
    // by the load.
    int32_t& changes = Count(Graph.OnChange);
    Graph.LoadPreset(preset, nullptr);
    EXPECT_FALSE(Graph.IsDragging());
    // The drag held an index into the old points. Had it gone on, this move would shift a loaded
    // point away from exactly 0.25.
    System.MoveMouse(*Window, At(0.1, 0.9));
    System.Release(*Window, At(0.1, 0.9));
    ASSERT_EQ(Envelope().Points.size(), 2u);
    EXPECT_EQ(Envelope().Points[0].X, 0.25);
    EXPECT_GE(changes, 1);
}

TEST_F(EnvelopeGraphState, StateLoadsUnderTheLockAndKeepsUnusableLimits) {
    // Asks for the limits to be saved with the state. MaxX is still 1 and is left out, while the
    // changed MinX is written.
    Envelope().StoreRanges = true;
    Envelope().MinX = 0.5;
    Envelope().Points = {REnvelopePoint{.X = 0.5, .Y = 0.5}};
    RXmlItem state("graph0"_s);
    ASSERT_TRUE(Graph.SaveState(state));
    EXPECT_EQ(state.GetAttribute("MinX"_s), "0.5"_s);
    EXPECT_FALSE(state.HasAttribute("MaxX"_s));

    struct Case {
        const char* MinX;
        const char* MaxX;
        double ExpectedMin, ExpectedMax;
    };
    // An empty range (2 to 2), a reversed one (3 to 1) and numbers too large for a double (1e400)
    // leave both limits alone. They are taken or refused as a pair: in the fourth case MinX = 0
    // would do by itself, yet 0.5 stays. Only -2 to 4 is accepted.
    for (const Case& c : {Case{"2", "2", 0.5, 1}, Case{"3", "1", 0.5, 1}, Case{"-1e400", "1", 0.5, 1},
                          Case{"0", "1e400", 0.5, 1}, Case{"-2", "4", -2, 4}}) {
        state.SetAttribute("MinX"_s, RString(c.MinX));
        state.SetAttribute("MaxX"_s, RString(c.MaxX));
        // Puts the limits back each round, so that an accepted pair cannot affect the next case.
        Envelope().MinX = 0.5;
        Envelope().MaxX = 1;
        Graph.LoadState(state);
        EXPECT_EQ(Envelope().MinX, c.ExpectedMin) << c.MinX << " " << c.MaxX;
        EXPECT_EQ(Envelope().MaxX, c.ExpectedMax) << c.MinX << " " << c.MaxX;
    }
}

TEST_F(EnvelopeGraphState, TheSegmentTextNamesCurvaturesAndRepetitions) {
    struct Case {
        REnvelopeControlType Type;
        double CurvatureX, Curvature;
        const char* Text;
    };
    // A curvature of 0.255 is 25.5 percent and shows as 26%. Free1 gives CurvatureX first, then
    // Curvature with its sign. Stairs and Saw turn the curvature into a count, 0.5 into 16 and 0.1
    // into 1, with the singular word for one. Smooth1 has no text even at 0.5.
    for (const Case& c :
         {Case{REnvelopeControlType::Mode2, 0, 0.255, "26%"},
          Case{REnvelopeControlType::Free1, 0.25, -0.5, "25% x -50%"},
          Case{REnvelopeControlType::Stairs, 0, 0.5, "16 stairs"},
          Case{REnvelopeControlType::Stairs, 0, 0.1, "1 stair"}, Case{REnvelopeControlType::Saw, 0, 0.5, "16 teeth"},
          Case{REnvelopeControlType::Smooth1, 0, 0.5, ""}}) {
        const REnvelopePoint point{
            .CurvatureX = c.CurvatureX, .Curvature = c.Curvature, .Type = static_cast<int32_t>(c.Type)};
        EXPECT_EQ(REnvelopeGraph::GetSegmentText(point), RString(c.Text)) << c.Text;
    }
}

TEST_F(EnvelopeGraphState, AFlatSegmentLeavesTheCurvatureAsItWas) {
    // The control-point handle of a flat "Stairs" segment divides 0 by 0 when the mouse is at its height. At the
    // bottom row the mouse maps to exactly 0.
    Envelope().Points = {
        REnvelopePoint{
            .X = 0.0, .Y = 0.0, .Curvature = 0.3, .Type = static_cast<int32_t>(REnvelopeControlType::Stairs)},
        REnvelopePoint{.X = 1.0, .Y = 0.0}};
    // The points were replaced without telling the editor, so a repaint is let through before the
    // handle is looked up.
    Editor->Invalidate();
    System.ProcessMessages();
    const RPoint handle = At(0.5, 0.0);
    const int32_t hit = Graph.HitTestCurvature(*Editor, Editor->FromWindow(handle));
    // A segment goes by the index of its left point, here 0.
    ASSERT_EQ(hit, 0);
    System.Press(*Window, handle);
    // The move is purely sideways, so the mouse stays at the height of the flat segment, where the
    // quotient is NaN. If that were stored, both checks below would fail, as NaN equals nothing
    // and is not finite.
    System.MoveMouse(*Window, handle + RPoint{3, 0});
    System.Release(*Window, handle + RPoint{3, 0});
    EXPECT_EQ(Envelope().Points[0].Curvature, 0.3);
    ExpectSound();
}

TEST_F(EnvelopeGraphState, TheTrailCleanUpRemovesOnlyFreePoints) {
    // Drawing to the right over a straight line drops the point behind the new one, unless it is fixed.
    for (const uint32_t flags : {0u, static_cast<uint32_t>(kEnvelopeFixedY)}) {
        Envelope().Points = {REnvelopePoint{.X = 0.1, .Y = 0.2}, REnvelopePoint{.X = 0.2, .Y = 0.3, .Flags = flags}};
        // The new point at (0.3, 0.4) continues the line through (0.1, 0.2) and (0.2, 0.3), so the
        // middle one adds nothing. When it is free it goes, and the new point gets index 1; when
        // it is fixed in Y it stays, and the new one gets index 2.
        Graph.InsertPoint(*Editor, Editor->FromWindow(At(0.3, 0.4)), -1);
        EXPECT_EQ(Envelope().Points.size(), flags == 0 ? 2u : 3u) << flags;
        EXPECT_EQ(Graph.GetDragIndex(), flags == 0 ? 1 : 2) << flags;
    }
}

TEST_F(EnvelopeGraphState, DrawingWithNothingVisibleToSampleDrawsNothingAndFails) {
    Envelope().Points = {REnvelopePoint{.X = 0.2, .Y = 0.2}, REnvelopePoint{.X = 0.8, .Y = 0.9}};
    RBitmap image;
    image.Create({460, 320});
    RDrawerToRBitmap drawer(image);
    // Only the left margin is repainted: the plot has no column in the clip.
    drawer.SetClipRect({0, 0, Editor->GetPlotRect().Left - 2, 319});
    Graph.Draw(*Editor, drawer);
    for (int32_t y = 0; y < 320; ++y) {
        for (int32_t x = 0; x < 460; ++x) ASSERT_EQ(image.GetPixel(x, y), RColor{}) << x << "," << y;
    }
}

TEST_F(EnvelopeGraphState, AZoomedViewCutsTheCurveAtItsEdgesWithoutSpikes) {
    // A rising line seen from its middle: the left edge shows the curve at half height, not a stroke down to the
    // point out of sight.
    Envelope().Points = {REnvelopePoint{.X = 0, .Y = 0}, REnvelopePoint{.X = 1, .Y = 1}};
    // A filled area would colour the pixels below the line, which the check needs to find
    // untouched.
    Graph.FillArea = false;
    Graph.OwnColor = RColor::FromRGB(255, 255, 255);
    Editor->WindowStartX = 0.5;
    // WindowStartX was set directly, so the graph is told by hand; the mapping used below has to
    // match the new view.
    Graph.OnViewChanged(*Editor);
    RBitmap image;
    image.Create({460, 320});
    RDrawerToRBitmap drawer(image);
    Graph.Draw(*Editor, drawer);
    const RRect& plot = Editor->GetPlotRect();
    const int32_t middle = REnvelopeGraph::RoundPixel(Graph.YToPixel(0.5));
    // The curve enters at Y = 0.5. Four pixels are left for the thickness of the line, and below
    // them the leftmost column has to be empty down to the bottom of the plot.
    for (int32_t y = middle + 4; y <= plot.Bottom; ++y) ASSERT_EQ(image.GetPixel(plot.Left, y), RColor{}) << y;
    const int32_t column = plot.Left + 20;
    // The curve is y = x, so the X value of the column is also its Y value. One row above and
    // below is accepted because of rounding.
    const int32_t row = REnvelopeGraph::RoundPixel(Graph.YToPixel(Graph.PixelToX(column)));
    EXPECT_TRUE(image.GetPixel(column, row - 1) != RColor{} || image.GetPixel(column, row) != RColor{} ||
                image.GetPixel(column, row + 1) != RColor{});
}

// Random gestures, commands and preset loads in any order leave a sound envelope behind.
TEST_F(EnvelopeGraphState, RandomGesturesLeaveTheEnvelopeSound) {
    // The fixed seed repeats the same sequence, so a reported step number can be reached again
    // with the same standard library.
    std::mt19937 random(20261229);
    RXmlItem preset("preset"_s);
    Envelope().Points = {REnvelopePoint{.X = 0, .Y = 0}, REnvelopePoint{.X = 0.3, .Y = 1, .Flags = kEnvelopeLocked},
                         REnvelopePoint{.X = 0.6, .Y = 0.2, .Flags = kEnvelopeFixedX},
                         REnvelopePoint{.X = 1, .Y = 0.5}};
    Graph.SavePresetData(preset);
    const RRect client = Editor->GetClientRect();
    const auto anywhere = [&] {
        // Reaches 10 pixels beyond the client area on each side, so gestures also start and end
        // outside it.
        std::uniform_int_distribution<int32_t> x(client.Left - 10, client.Right + 10);
        std::uniform_int_distribution<int32_t> y(client.Top - 10, client.Bottom + 10);
        return Editor->GetWindowPosition() + RPoint{x(random), y(random)};
    };
    const auto nearPoint = [&] {
        const REnvelopePoints& points = Envelope().Points;
        // With no points, the remainder below would be a division by zero.
        if (points.empty()) return anywhere();
        const REnvelopePoint& p = points[random() % points.size()];
        // The remainder is made signed before 3 is subtracted, which gives -3 to 3; in unsigned
        // arithmetic it would wrap around.
        return At(p.X, p.Y) + RPoint{static_cast<int32_t>(random() % 7) - 3, static_cast<int32_t>(random() % 7) - 3};
    };
    const RModifiers modifierChoices[] = {{}, RModifier::Shift, RModifier::Ctrl, RModifier::Ctrl | RModifier::Shift};
    for (int32_t step = 0; step < 600; ++step) {
        const RModifiers keys = modifierChoices[random() % 4];
        System.HoldKeys(keys);
        // The steps are independent of each other: a release may come without a press, and a
        // preset or a menu command may arrive in the middle of a drag. Moves take three of the
        // twelve cases, so drags get some distance.
        switch (random() % 12) {
            case 0: System.Press(*Window, nearPoint(), RModifier::LeftButton, keys); break;
            case 1:
            case 2:
            case 3: System.MoveMouse(*Window, random() % 2 ? nearPoint() : anywhere()); break;
            case 4: System.Release(*Window, anywhere(), RModifier::LeftButton, keys); break;
            case 5: System.DoubleClick(*Window, random() % 2 ? nearPoint() : anywhere()); break;
            case 6: System.Press(*Window, anywhere(), RModifier::MiddleButton, keys); break;
            case 7: System.Release(*Window, anywhere(), RModifier::MiddleButton, keys); break;
            case 8: {
                REnvelopeGraph::SelectAll(Envelope().Points);
                // Deletes in about half the cases; otherwise the selection stays, and later drags
                // move many points at once.
                if (random() % 2) Graph.ProcessEvent(*Editor, {.Kind = RSystemEvent::KeyUp, .Key = RKey::Delete});
                break;
            }
            case 9: Graph.LoadPreset(preset, nullptr); break;
            case 10: {
                const auto menu = MakeWindow<REnvelopeGraphMenu>(
                    *Editor, Graph, RPoint{50, 50}, REnvelopeGraph::GetCommandPoints(Envelope().Points), true);
                switch (random() % 4) {
                    case 0: menu->OnRandomize(); break;
                    case 1: menu->OnDistribute(); break;
                    case 2: menu->ApplyResult(REnvelopeGraphMenu::kClearResult); break;
                    default: menu->ApplyResult(REnvelopeGraphMenu::kInsertResult); break;
                }
                break;
            }
            default: System.Wheel(*Window, nearPoint(), random() % 2 ? 120 : -120); break;
        }
        System.HoldKeys({});
        // A fatal failure inside ExpectSound leaves only that function, so it takes this wrapper
        // to end the test at the failing step.
        ASSERT_NO_FATAL_FAILURE(ExpectSound()) << "step " << step;
        // A rubber band holds no point. Any other drag must name an existing one, even if points
        // were removed while it was going on.
        if (Graph.IsDragging() && Graph.GetDragKind() != REnvelopeDragKind::RubberBand) {
            const int32_t index = Graph.GetDragIndex();
            ASSERT_TRUE(index >= 0 && index < static_cast<int32_t>(Envelope().Points.size())) << "step " << step;
        }
        // Messages are handled only every 50 steps, so many changes pile up between repaints.
        if (step % 50 == 0) System.ProcessMessages();
    }
}

}  // namespace
