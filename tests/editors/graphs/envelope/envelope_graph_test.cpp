/*
 * Checks how an envelope graph answers mouse and keyboard: inserting, dragging, selecting,
 * drawing, erasing and deleting points, along with the pixel mapping, snapping and cursors behind
 * them. The tests put points into the envelope, send gestures to the window or call the graph with
 * editor coordinates, and read the points back. Mouse positions are whole pixels, so values that
 * come from them are mostly compared with a tolerance. Flags on the points decide what may move or
 * go, and the drag state has to keep up with each removal. The last test covers the box that shows
 * a value during a drag.
 */
#include "editors/graphs/envelope/envelope_graph.h"

#include <cmath>
#include <random>

#include "core/lock.h"
#include "editors/graphs/envelope/envelope_graph_fixture.h"
#include "io/xml_item.h"
#include "support/graphics/styled_drawer.h"

namespace {

using EnvelopeGraph = EnvelopeGraphTest;

TEST_F(EnvelopeGraph, StartsEmptyWithItsOwnEnvelopeAndMapsTheRange) {
    // Starts from values outside the expected result, so a limit that GetRange fails to write
    // shows up.
    double minX = -1, maxX = -1, minY = -1, maxY = -1;
    Graph.GetRange(minX, maxX, minY, maxY);
    EXPECT_EQ((std::array{minX, maxX, minY, maxY}), (std::array{0.0, 1.0, 0.0, 1.0}));
    EXPECT_TRUE(Graph.OwnsEnvelope());
    EXPECT_TRUE(Envelope().Points.empty());
    const RRect& plot = Editor->GetPlotRect();
    EXPECT_DOUBLE_EQ(Graph.XToPixel(0), plot.Left);
    EXPECT_DOUBLE_EQ(Graph.XToPixel(1), plot.Right);
    // Pixel rows count downwards, so the lowest value lies on the bottom row. Both edges of the
    // plot belong to the range: 0 and 1 fall exactly on its first and last pixel.
    EXPECT_DOUBLE_EQ(Graph.YToPixel(0), plot.Bottom);
    EXPECT_DOUBLE_EQ(Graph.YToPixel(1), plot.Top);
}

TEST_F(EnvelopeGraph, DoubleClickInsertsAPointThatFollowsTheHeldButton) {
    int32_t& changes = Count(Graph.OnChange);
    // The button is still down after this call, which is why the new point is already being
    // dragged and follows the next move.
    System.DoubleClick(*Window, At(0.5, 0.5));
    ASSERT_EQ(Envelope().Points.size(), 1u);
    const REnvelopePoint& p = Envelope().Points[0];
    EXPECT_EQ(p.Type, static_cast<int32_t>(REnvelopeControlType::Mode2));
    EXPECT_EQ(p.Flags, kEnvelopeLockSides | kEnvelopeProportional);
    EXPECT_NEAR(p.X, 0.5, 0.01);
    EXPECT_NEAR(p.Y, 0.5, 0.01);
    EXPECT_TRUE(Graph.IsDragging());
    EXPECT_EQ(Graph.GetDragIndex(), 0);
    System.MoveMouse(*Window, At(0.25, 0.75));
    System.Release(*Window, At(0.25, 0.75));
    EXPECT_NEAR(Envelope().Points[0].X, 0.25, 0.01);
    EXPECT_NEAR(Envelope().Points[0].Y, 0.75, 0.01);
    EXPECT_GT(changes, 0);
}

TEST_F(EnvelopeGraph, DraggingMovesPointsAndFineStepsAreAHundredthPerHundredPixels) {
    AddPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}});
    Drag(At(0.5, 0.5), At(0.3, 0.2));
    EXPECT_NEAR(Envelope().Points[1].X, 0.3, 0.005);
    EXPECT_NEAR(Envelope().Points[1].Y, 0.2, 0.005);

    const double x = Envelope().Points[1].X;
    const RPoint from = At(x, Envelope().Points[1].Y);
    // With Shift, 100 pixels are worth 0.01 whatever the width of the plot. The tight tolerance
    // below also shows that the step is added to the point's old value: taking the value from the
    // mouse position would bring in the rounding of the pixel.
    Drag(from, from + RPoint{100, 0}, RModifier::Shift);
    EXPECT_NEAR(Envelope().Points[1].X, x + 0.01, 1e-9);
}

TEST_F(EnvelopeGraph, ASelectionMovesTogetherAndStopsWhenTheAnchorReachesTheLimit) {
    AddPoints({{0.2, 0.5}, {0.6, 0.5}, {0.9, 0.5}});
    for (REnvelopePoint& p : Envelope().Points) p.Flags |= kEnvelopeSelected;
    // The pressed point is the anchor and has 0.4 left to the limit. The 400 pixels go well past
    // that, so the move is cut to 0.4, and the first point goes from 0.2 to 0.6 by the same
    // amount.
    Drag(At(0.6, 0.5), At(0.6, 0.5) + RPoint{400, 0});
    const REnvelopePoints& points = Envelope().Points;
    EXPECT_NEAR(points[1].X, 1.0, 1e-9);
    EXPECT_NEAR(points[0].X, 0.6, 1e-9);
}

TEST_F(EnvelopeGraph, DraggingALineMovesBothEndsUnlessFixedAndALockedEndRefusesIt) {
    struct Case {
        uint32_t FirstFlags;
        double FirstY, SecondY;
        bool Dragged;
    };
    // The mouse goes from 0.25 to 0.45, a rise of 0.2. Free ends go from 0.2 and 0.4 to 0.4 and
    // 0.6. A first point fixed in Y stays while the other one still moves, but a locked one stops
    // the drag from starting, so both keep their values.
    for (const Case& c :
         {Case{0, 0.4, 0.6, true}, Case{kEnvelopeFixedY, 0.2, 0.6, true}, Case{kEnvelopeLocked, 0.2, 0.4, false}}) {
        Envelope().Points = {REnvelopePoint{.X = 0.2, .Y = 0.2, .Flags = c.FirstFlags},
                             REnvelopePoint{.X = 0.8, .Y = 0.4}};
        Editor->Invalidate();
        System.ProcessMessages();
        // Away from the curvature handle in the middle: the line's height there is 0.25.
        System.Press(*Window, At(0.35, 0.25));
        EXPECT_EQ(Graph.IsDragging() && Graph.GetDragKind() == REnvelopeDragKind::Segment, c.Dragged) << c.FirstFlags;
        System.MoveMouse(*Window, At(0.35, 0.45));
        System.Release(*Window, At(0.35, 0.45));
        EXPECT_NEAR(Envelope().Points[0].Y, c.FirstY, 0.01) << c.FirstFlags;
        EXPECT_NEAR(Envelope().Points[1].Y, c.SecondY, 0.01) << c.FirstFlags;
    }
}

TEST_F(EnvelopeGraph, RubberBandSelectsThePointsInsideIt) {
    AddPoints({{0.1, 0.1}, {0.4, 0.4}, {0.6, 0.6}, {0.9, 0.9}});
    // The band covers 0.3 to 0.7 on both axes, which takes in the points at 0.4 and 0.6 only.
    Drag(At(0.3, 0.3), At(0.7, 0.7));
    std::vector<bool> selected;
    for (const REnvelopePoint& p : Envelope().Points) selected.push_back(p.Has(kEnvelopeSelected));
    EXPECT_EQ(selected, (std::vector<bool>{false, true, true, false}));
}

TEST_F(EnvelopeGraph, FreehandDrawingReplacesFreePointsAndKeepsLockedOnes) {
    AddPoints({{0.0, 0.0}, {0.5, 0.2}, {1.0, 0.0}});
    Envelope().Points[1].Flags |= kEnvelopeLocked;
    System.HoldKeys(RModifier::Ctrl);
    System.Press(*Window, At(0.1, 0.8), RModifier::LeftButton, RModifier::Ctrl);
    // Sixteen moves of 0.05 lead from 0.15 to 0.9, where the button is released. The eighth passes
    // X = 0.5, the place of the locked point.
    for (int32_t step = 0; step < 16; ++step) System.MoveMouse(*Window, At(0.15 + 0.05 * step, 0.8));
    System.Release(*Window, At(0.9, 0.8), RModifier::LeftButton, RModifier::Ctrl);
    System.HoldKeys({});
    ExpectSound();
    const REnvelopePoints& points = Envelope().Points;
    // A straight stroke leaves few points; the locked one stays where it was in X and takes the stroke's height.
    EXPECT_LT(points.size(), 8u);
    // Looked up by its flag, because drawing adds and removes points and so changes the indices.
    const auto locked = std::find_if(points.begin(), points.end(), [](auto& p) { return p.Has(kEnvelopeLocked); });
    ASSERT_NE(locked, points.end());
    EXPECT_DOUBLE_EQ(locked->X, 0.5);
    EXPECT_NEAR(locked->Y, 0.8, 0.01);
}

TEST_F(EnvelopeGraph, ErasingWithCtrlAndTheRightButtonRemovesFreePointsInTheSweptColumns) {
    AddPoints({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}});
    Envelope().Points[2].Flags |= kEnvelopeFixedY;
    // The right button is part of the held state too, since MoveMouse is not told about buttons
    // and the erasing goes on during the move.
    System.HoldKeys(RModifier::Ctrl | RModifier::RightButton);
    System.Press(*Window, At(0.2, 0.1), RModifier::RightButton, RModifier::Ctrl);
    System.MoveMouse(*Window, At(0.6, 0.1));
    System.HoldKeys({});
    std::vector<double> xs;
    for (const REnvelopePoint& p : Envelope().Points) xs.push_back(p.X);
    // The sweep from 0.2 to 0.6 crosses the points at 0.3 and 0.5. The free one goes, and the one
    // fixed in Y stays.
    EXPECT_EQ(xs, (std::vector<double>{0.1, 0.5, 0.7}));
}

// The column reached keeps its point, and the one left behind is cleared 3 pixels beyond it.
TEST_F(EnvelopeGraph, ErasingClearsTheColumnsSweptAndThreeBehind) {
    // First and Last are the cleared columns, both included. Going right from 100 to 110 clears
    // 100 - 3 = 97 up to 109; going left from 110 to 100 clears 101 up to 110 + 3 = 113. Without
    // any movement the column itself is cleared as well, so 100 to 103 go.
    struct Case {
        int32_t From, To, First, Last;
    } cases[] = {{100, 110, 97, 109}, {110, 100, 101, 113}, {100, 100, 100, 103}};
    for (const Case& test : cases) {
        Envelope().Points.clear();
        // One point per column, a quarter of a pixel inside it, so that a tiny rounding error on
        // the way to a value and back cannot tip it into the column before.
        for (int32_t column = 90; column <= 120; ++column) AddPoints({{Graph.PixelToX(column + 0.25), 0.5}});
        Graph.ErasePointsInColumns(*Editor, test.From, test.To);
        std::vector<int32_t> left;
        for (const REnvelopePoint& p : Envelope().Points) left.push_back(REnvelopeGraph::ToPixel(Graph.XToPixel(p.X)));
        std::vector<int32_t> expected;
        for (int32_t column = 90; column <= 120; ++column)
            if (column < test.First || column > test.Last) expected.push_back(column);
        EXPECT_EQ(left, expected) << test.From << " to " << test.To;
    }
}

// A point that may not go stays the one under the mouse.
TEST_F(EnvelopeGraph, AFixedPointThatADoubleClickCannotDeleteBecomesTheHoveredOne) {
    AddPoints({{0.2, 0.2}, {0.5, 0.5}, {0.8, 0.2}});
    Envelope().Points[1].Flags |= kEnvelopeFixedY;
    EXPECT_FALSE(Graph.DeletePointAt(*Editor, Editor->FromWindow(At(0.5, 0.5))));
    EXPECT_EQ(Envelope().Points.size(), 3u);
    EXPECT_EQ(Graph.GetDragIndex(), 1);
    // The result is false here too, as there is no point at this place; the index of -1 tells this
    // case from the refused deletion above.
    EXPECT_FALSE(Graph.DeletePointAt(*Editor, Editor->FromWindow(At(0.35, 0.9))));
    EXPECT_EQ(Graph.GetDragIndex(), -1);
    EXPECT_TRUE(Graph.DeletePointAt(*Editor, Editor->FromWindow(At(0.8, 0.2))));
    EXPECT_EQ(Envelope().Points.size(), 2u);
    // After a deletion the index is cleared, so it cannot refer to a point that has moved into the
    // freed place.
    EXPECT_EQ(Graph.GetDragIndex(), -1);
}

TEST_F(EnvelopeGraph, PixelConversionSaturatesAndSendsNaNFarAway) {
    EXPECT_EQ(REnvelopeGraph::ToPixel(12.9), 12);
    EXPECT_EQ(REnvelopeGraph::ToPixel(-12.9), -12);
    // ToPixel cuts towards zero, while RoundPixel sends halves upwards: -12.5 becomes -12, where
    // std::round would give -13.
    EXPECT_EQ(REnvelopeGraph::RoundPixel(-12.5), -12);
    EXPECT_EQ(REnvelopeGraph::ToPixel(1e300), 1'000'000'000);
    EXPECT_EQ(REnvelopeGraph::ToPixel(-1e300), -1'000'000'000);
    // Converting NaN or a huge double to an integer is undefined in C++, so the value is caught
    // beforehand. The bound of a billion also leaves room to add two such pixels within 32 bits.
    EXPECT_EQ(REnvelopeGraph::ToPixel(std::nan("")), -1'000'000'000);
    EXPECT_EQ(REnvelopeGraph::RoundPixel(std::nan("")), -1'000'000'000);
}

TEST_F(EnvelopeGraph, SnapsToTheNearestGridLineAndTiesGoUp) {
    Editor->GridX = {0.25, 0.5};
    // Makes SnapX complete the grid first: the limits 0 and 1 join the given lines, as the check
    // of GridX shows.
    Editor->GridXCompleted = false;
    // 0.74 is 0.24 away from 0.5 and 0.26 away from 1, so it goes down. 0.75 lies exactly half way
    // and goes up to 1.
    EXPECT_DOUBLE_EQ(Graph.SnapX(*Editor, 0.74), 0.5);
    EXPECT_EQ(Editor->GridX, (std::vector<double>{0, 0.25, 0.5, 1}));
    EXPECT_DOUBLE_EQ(Graph.SnapX(*Editor, 0.75), 1.0);
    Editor->GridY.clear();
    // Without grid lines the value comes back unchanged.
    EXPECT_DOUBLE_EQ(Graph.SnapY(*Editor, 0.33), 0.33);
}

TEST_F(EnvelopeGraph, TheCursorShowsWhatAPressWouldStart) {
    AddPoints({{0.2, 0.2}, {0.5, 0.5}, {0.8, 0.2}});
    const auto cursor = [&](double x, double y) {
        const auto choice = Graph.GetCursor(*Editor, Editor->FromWindow(At(x, y)));
        // Stands for no choice at all by the graph, which is what the Alt case below expects.
        return choice ? static_cast<int32_t>(choice->Id) : -1;
    };
    const auto id = [](RStdCursor c) { return static_cast<int32_t>(c); };
    EXPECT_EQ(cursor(0.5, 0.5), id(RStdCursor::Move));
    Envelope().Points[1].Flags |= kEnvelopeFixedX;
    // A point fixed in X can still move up and down, so the cursor stays Move; only fixing both
    // axes takes it away.
    EXPECT_EQ(cursor(0.5, 0.5), id(RStdCursor::Move));
    Envelope().Points[1].Flags |= kEnvelopeFixedY;
    EXPECT_NE(cursor(0.5, 0.5), id(RStdCursor::Move));
    EXPECT_EQ(cursor(0.5, 0.95), id(RStdCursor::Arrow));
    System.HoldKeys(RModifier::Ctrl);
    EXPECT_EQ(cursor(0.5, 0.95), id(RStdCursor::Pen));
    System.HoldKeys(RModifier::Alt);
    EXPECT_EQ(cursor(0.5, 0.95), -1);
    System.HoldKeys({});
    Envelope().DrawingMode = 1;
    // Drawing mode shows the pen even over a point and without Ctrl, because a press there would
    // draw instead of dragging.
    EXPECT_EQ(cursor(0.2, 0.2), id(RStdCursor::Pen));
}

TEST_F(EnvelopeGraph, ADoubleClickAtTheMaximumInsertsNothingAndStartsNoDrag) {
    AddPoints({{0.2, 0.2}, {0.8, 0.8}});
    Graph.MaximumPoints = 2;
    System.DoubleClick(*Window, At(0.5, 0.9));
    EXPECT_EQ(Envelope().Points.size(), 2u);
    EXPECT_FALSE(Graph.IsDragging());
    // The minimum forbids the deletion: the double click falls through to the point's smoothing bar instead.
    Graph.MinimumPoints = 2;
    // Set to a value other than 0, so that the reset below proves the double click reached the
    // smoothing.
    Envelope().Points[0].SmoothX1 = Envelope().Points[0].SmoothX2 = 0.5;
    System.DoubleClick(*Window, At(0.2, 0.2));
    EXPECT_EQ(Envelope().Points.size(), 2u);
    EXPECT_EQ(Envelope().Points[0].SmoothX1, 0);
}

TEST_F(EnvelopeGraph, DeleteRemovesTheSelectionAndEndsADragOnIt) {
    AddPoints({{0.2, 0.2}, {0.5, 0.5}, {0.8, 0.8}});
    Envelope().Points[1].Flags |= kEnvelopeSelected;
    // This point is selected but also fixed, so Delete has to leave it; of the three points only
    // the middle one goes.
    Envelope().Points[2].Flags |= kEnvelopeSelected | kEnvelopeFixedX;
    System.Press(*Window, At(0.5, 0.5));
    ASSERT_TRUE(Graph.IsDragging());
    EXPECT_TRUE(Graph.ProcessEvent(*Editor, {.Kind = RSystemEvent::KeyUp, .Key = RKey::Delete}));
    EXPECT_FALSE(Graph.IsDragging());
    // Index 1, which was being dragged, now belongs to the point at 0.8. The drag must be over by
    // now, or this move would pull that point along.
    System.MoveMouse(*Window, At(0.1, 0.9));
    System.Release(*Window, At(0.1, 0.9));
    ASSERT_EQ(Envelope().Points.size(), 2u);
    EXPECT_EQ(Envelope().Points[0].X, 0.2);
    EXPECT_EQ(Envelope().Points[0].Y, 0.2);
    REnvelopeGraph::DeselectAll(Envelope().Points);
    // With nothing selected the key is reported as not handled.
    EXPECT_FALSE(Graph.ProcessEvent(*Editor, {.Kind = RSystemEvent::KeyUp, .Key = RKey::Delete}));
}

}  // namespace

// A drag asks for the value box in the default colours with a fully transparent colour: the text must still show.
TEST(GraphValueBox, ATransparentColourStandsForTheInvertedShapeColour) {
    RBitmap image;
    image.Create({80, 30});
    RStyledTestDrawer drawer(image);
    // A default colour has alpha 0. The variable is passed by reference, and DrawTextBox writes
    // the colour it chose back into it, so it can be compared afterwards.
    RColor text{};
    RRect box{0, 0, 79, 29};
    RGraphEditor::DrawTextBox(drawer, "50%"_s, text, kWhite, *drawer.GetFont(std::nullopt), box);
    EXPECT_EQ(text, drawer.GetColor(RStdColor::Shape).Inverted());
    EXPECT_NE(text.Alpha, 0);
}
