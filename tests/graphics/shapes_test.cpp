/*
 * Draws lines, rectangles, polygons, circles and round rectangles into a small bitmap and compares
 * the touched pixels with values worked out by hand. Each test draws through the fixture's drawer
 * and then reads the bitmap back, either as a map of coverages or as a text of the columns touched
 * in one row. The bitmap also carries the pen position and the clip rectangle, so these last from
 * one shape to the next within a test. A test that draws several separate shapes therefore fills
 * the bitmap with the untouched colour in between, or earlier pixels would be counted again.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/bitmap_drawer.h"
#include "support/graphics/pictures.h"

// Worked values of the shapes. Drawing opaque white with Copy onto transparent black leaves the coverage of every
// touched pixel in its alpha, and untouched pixels stay transparent black.

namespace {

// Its red channel of 0 is what tells an untouched pixel from one drawn in white at coverage 0,
// which has red 255.
constexpr RColor kUntouched = RColor::FromARGB(0x00000000);
constexpr RColor kOpaqueWhite = RColor::FromARGB(0xFFFFFFFF);

using Coverages = std::map<std::pair<int32_t, int32_t>, int>;

// Gives each test a fresh 40 by 40 bitmap, a drawer on it and two ways to read the result. Both
// readers go by the red channel, so they suit shapes drawn in opaque white with Copy; tests that
// use Add or gradients read single pixels instead.
class ShapesTest : public testing::Test {
protected:
    ShapesTest() : Target(FilledBitmap({40, 40}, kUntouched)), Drawer(Target) {}

    /// The coverage of every touched pixel, with `origin` as (0, 0).
    Coverages Touched(RPoint origin = {}) const {
        // A pixel that was not drawn has no entry, while one drawn at coverage 0 has an entry of
        // 0. Comparing whole maps therefore also catches pixels written needlessly.
        Coverages touched;
        for (int32_t y = 0; y < Target.GetHeight(); ++y) {
            for (int32_t x = 0; x < Target.GetWidth(); ++x) {
                const RColor pixel = Target.GetPixel(x, y);
                // Copy writes the colour's channels even at coverage 0.
                if (pixel.Red == 255) touched[{x - origin.X, y - origin.Y}] = pixel.Alpha;
            }
        }
        return touched;
    }
    /// The columns touched in row `y`, as text like "0-5 10".
    std::string Row(int32_t y) const { return Row(Target, y); }
    // Lists runs of touched columns from left to right, whatever their coverage, and gives an
    // empty text for an untouched row. Columns are those of the bitmap, with no origin subtracted.
    static std::string Row(const RBitmap& bitmap, int32_t y) {
        std::string text;
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            // A run starts only where the left neighbour is untouched, so the later columns of a
            // run already listed are skipped. The test x > 0 keeps the read inside the bitmap.
            if (bitmap.GetPixel(x, y).Red != 255 || (x > 0 && bitmap.GetPixel(x - 1, y).Red == 255)) continue;
            int32_t last = x;
            while (last + 1 < bitmap.GetWidth() && bitmap.GetPixel(last + 1, y).Red == 255) ++last;
            text += (text.empty() ? "" : " ") + std::to_string(x) + (last > x ? "-" + std::to_string(last) : "");
        }
        return text;
    }

    // Must stay declared before the drawer: members are initialised in order of declaration, and
    // the drawer is constructed from this bitmap.
    RBitmap Target;
    RDrawerToRBitmap Drawer;
};

TEST_F(ShapesTest, IntegerLinesShareStepsBetweenTwoPixels) {
    for (const auto& [from, to] : {std::pair{RPoint{0, 0}, RPoint{2, 1}}, std::pair{RPoint{2, 1}, RPoint{0, 0}}}) {
        Target.Fill(kUntouched);
        Drawer.MoveTo(from);
        Drawer.LineTo(to, kOpaqueWhite, RColorOp::Copy);
        // At column 1 the line is at height 0.5, so rows 0 and 1 share the 255 as 128 and 127.
        // Both directions must give the same split, and the end points are full.
        EXPECT_EQ(Touched(), (Coverages{{{0, 0}, 255}, {{1, 1}, 127}, {{1, 0}, 128}, {{2, 1}, 255}}));
        EXPECT_EQ(Target.PenPosition, to);
    }
    // A line to the pen draws nothing.
    Target.Fill(kUntouched);
    Drawer.LineTo(Target.PenPosition, kOpaqueWhite, RColorOp::Copy);
    EXPECT_TRUE(Touched().empty());
}

TEST_F(ShapesTest, FloatingLinesSplatTwoByTwo) {
    Drawer.MoveToF({0, 0});
    Drawer.LineToF({10, 0}, kOpaqueWhite, RColorOp::Copy);
    Coverages expected;
    // The line lies exactly on row 0, so row 1 must not be written at all: even a write at
    // coverage 0 would add an entry and break the comparison.
    for (int32_t x = 0; x <= 10; ++x) expected[{x, 0}] = 255;
    EXPECT_EQ(Touched(), expected);

    Target.Fill(kUntouched);
    Drawer.MoveToF({0, 0.5});
    Drawer.LineToF({10, 0.5}, kOpaqueWhite, RColorOp::Copy);
    // Halfway between two rows the upper one gets 128 and the lower one 127, the same split as for
    // integer lines.
    EXPECT_EQ(Touched()[std::pair(3, 0)], 128);
    EXPECT_EQ(Touched()[std::pair(3, 1)], 127);

    // Non-finite points draw nothing.
    Target.Fill(kUntouched);
    Drawer.MoveToF({0, 0});
    Drawer.LineToF({std::nan(""), 5}, kOpaqueWhite, RColorOp::Copy);
    // The pen is set again, so this line does not depend on the NaN before it. 1e300 is finite but
    // far beyond any pixel, and the line from it draws nothing either.
    Drawer.MoveToF({1e300, -1e300});
    Drawer.LineToF({5, 5}, kOpaqueWhite, RColorOp::Copy);
    EXPECT_TRUE(Touched().empty());
}

// Far-off end points are clipped in wide arithmetic: the visible part is the line's own.
TEST_F(ShapesTest, FarOffLinesKeepTheirDirection) {
    // The ends are 4,000,000,000 apart on each axis, more than a 32-bit difference can hold.
    Drawer.MoveTo({-2000000000, -2000000000});
    Drawer.LineTo({2000000000, 2000000000}, kOpaqueWhite, RColorOp::Copy);
    for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(Target.GetPixel(i, i).Alpha, 255) << i;
    // One pixel for each of the 40 columns: an exact diagonal leaves no coverage to its
    // neighbours.
    EXPECT_EQ(Touched().size(), 40u);
}

TEST_F(ShapesTest, RectanglesAndGradients) {
    // One pixel: drawn twice, which Add shows.
    Drawer.Rectangle({3, 3, 3, 3}, RColor::FromARGB(0xFF100000), RColorOp::Add);
    // Rectangles include their right and bottom edges, so this one is a single pixel. Two
    // additions of 0x10 give 0x20.
    EXPECT_EQ(Target.GetPixel(3, 3).Red, 0x20);

    // Five columns from opaque black to opaque white.
    const RRect gradient{0, 10, 4, 12};
    Drawer.FillRectangleGradient(gradient, kBlack, kOpaqueWhite, RGradientDirection::Horizontal, RColorOp::Copy);
    // Column x has the weight x * 255 / 4, cut to 0, 63, 127, 191 and 255, and its channel is 255
    // * weight >> 8. For x = 1 that is 16065 >> 8 = 62. Alpha is 254 throughout because the
    // weights of the two colours add up to 255, and 255 * 255 >> 8 = 254.
    const int expected[] = {0, 62, 126, 190, 254};
    for (int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(Target.GetPixel(x, 11), RColor::FromRGB(expected[x], expected[x], expected[x], 254)) << x;
    }

    // A huge gradient visits only the lines inside the clip, with the same weights: (2^31 + 20) * 255 / (2^32 - 1).
    Target.SetClipRect({0, 20, 39, 20});
    Drawer.FillRectangleGradient({0, INT32_MIN, 39, INT32_MAX}, kBlack, kOpaqueWhite, RGradientDirection::Vertical,
                                 RColorOp::Copy);
    // The weight of about 127.5 is cut to 127, which gives red 126. The row count of 2^32 does not
    // fit in 32 bits, so both the weight and the walk need wider arithmetic or clipping first.
    EXPECT_EQ(Target.GetPixel(5, 20).Red, (255 * 127) >> 8);
    EXPECT_EQ(Target.GetPixel(5, 21), kUntouched);
}

TEST_F(ShapesTest, PolygonSpans) {
    const std::vector<RPoint> triangle{{0, 0}, {10, 5}, {0, 10}};
    Drawer.FillPolygon(triangle, kOpaqueWhite, RColorOp::Copy);
    // Row 5 holds the corner at x = 10, and its span runs one column further, to 11. The rows next
    // to it cross the sloping side at 4 * 10 / 5 = 8 and end there.
    EXPECT_EQ(Row(5), "0-11");
    EXPECT_EQ(Row(4), "0-8");
    EXPECT_EQ(Row(6), "0-8");

    Target.Fill(kUntouched);
    const std::vector<RPoint> shape{{0, 0}, {5, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}};
    Drawer.FillPolygon(shape, kOpaqueWhite, RColorOp::Copy);
    EXPECT_EQ(Row(2), "0-5");
    // The horizontal side from (5, 5) to (10, 5) is not filled as a span: only its far corner,
    // column 10, is touched beside the part on the left.
    EXPECT_EQ(Row(5), "0-5 10");
    EXPECT_EQ(Row(8), "0-10");

    Target.Fill(kUntouched);
    const std::vector<RPoint> star{{10, 0}, {13, 20}, {0, 7}, {20, 7}, {7, 20}};
    Drawer.FillPolygon(star, kOpaqueWhite, RColorOp::Copy);
    // The sides cross row 10 at 3, 8.5, 11.5 and 17. The expected columns match neither the
    // even-odd rule, which would leave a gap after 8, nor the non-zero winding rule, which would
    // fill 3 to 17 without a break.
    EXPECT_EQ(Row(10), "3-11 17");
    EXPECT_EQ(Row(14), "7-13");

    Target.Fill(kUntouched);
    const std::vector<RPoint> line{{0, 0}, {7, 3}};
    Drawer.FillPolygon(line, kOpaqueWhite, RColorOp::Copy);
    // Two points give one pixel a row at the crossing cut to an integer: 0, 2.33, 4.67 and 7
    // become 0, 2, 4 and 7.
    EXPECT_EQ(Row(0) + "|" + Row(1) + "|" + Row(2) + "|" + Row(3), "0|2|4|7");

    // A side reaching far above the clip is entered at the clip's top, with the crossing of its own slope.
    Target.Fill(kUntouched);
    const std::vector<RPoint> tall{{0, -1000000}, {10, 39}, {0, 39}};
    // Repeating changes no pixel, but a fill that stepped down from the top corner would walk
    // about 100 million rows here.
    for (int repeat = 0; repeat < 100; ++repeat) Drawer.FillPolygon(tall, kOpaqueWhite, RColorOp::Copy);
    EXPECT_EQ(Row(39), "0-10");
    // At row 0 the long side is at 10 * 1000000 / 1000039, just below 10, so the span ends at 9.
    EXPECT_EQ(Row(0), "0-9");

    // Beyond the coordinate limit nothing is drawn.
    Target.Fill(kUntouched);
    const std::vector<RPoint> huge{{0, 0}, {2000000000, 5}, {0, 2000000000}};
    Drawer.FillPolygon(huge, kOpaqueWhite, RColorOp::Copy);
    // This triangle would cover nearly the whole bitmap, so an empty result means that it is
    // dropped as a whole, not clipped.
    EXPECT_TRUE(Touched().empty());
}

// The span rule's own worked values, concave shapes and a corner that only touches its row included.
TEST_F(ShapesTest, PolygonWorkedRows) {
    // A polygon and the text expected for some of its rows; an empty text means that the row stays
    // untouched, and rows not listed are not checked.
    struct Case {
        std::vector<RPoint> Points;
        std::map<int32_t, std::string> Rows;
    };
    // The first two cases are one square listed in opposite directions, which must not matter. In
    // the 30-wide shape the corner at (5, 5) makes row 5 one span from 0 to 30, although rows 4
    // and 6 are open between 10 and 20. A single point, or points that all lie on one row, draw
    // nothing.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, "0-10"}, {5, "0-10"}, {10, "0-10"}, {11, ""}}},
        {{{0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{0, "0-10"}, {5, "0-10"}, {10, "0-10"}, {11, ""}}},
        {{{5, 0}, {10, 5}, {5, 10}, {0, 5}}, {{0, "5"}, {5, "0-11"}, {10, "5"}}},
        {{{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {5, 5}}, {{4, "5-10"}, {5, "0-10"}, {6, "0-10"}}},
        {{{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, {{4, "0-10"}, {5, "0-10"}, {6, "0-4 6-10"}, {10, "0 10"}}},
        {{{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 2}, {10, 2}, {10, 10}, {5, 5}, {0, 10}},
         {{1, "0-30"},
          {2, "0-10 20-30"},
          {4, "0-10 20-30"},
          {5, "0-30"},
          {6, "0-4 6-10 20-30"},
          {8, "0-2 8-10 20-30"},
          {10, "0 10 20-30"}}},
        {{{3, 3}}, {{3, ""}}},
        {{{0, 3}, {9, 3}, {4, 3}}, {{3, ""}}},
    };
    for (const Case& test : cases) {
        Target.Fill(kUntouched);
        Drawer.FillPolygon(test.Points, kOpaqueWhite, RColorOp::Copy);
        for (const auto& [y, columns] : test.Rows) EXPECT_EQ(Row(y), columns) << test.Points.size() << " row " << y;
    }
}

// Cutting the top away changes nothing of what stays visible. The reference is the same polygon moved down until it
// lies wholly inside its bitmap, so that its rows are all walked from its top; moving it changes no crossing. Some
// polygons reach far enough above the clip that a short look upward does not reach their top.
TEST_F(ShapesTest, ClippedPolygonsShowTheirUnclippedRows) {
    // Must be at least the largest reach above the bitmap: the highest point, at -200, then lands
    // on row 0. The lowest, at 39, lands on 239, the last row of the taller bitmap.
    constexpr int32_t kShift = 200;
    RBitmap whole = FilledBitmap({40, 40 + kShift}, kUntouched);
    RDrawerToRBitmap wholeDrawer(whole);
    std::mt19937 random(21);
    for (int round = 0; round < 2000; ++round) {
        const int32_t reach = round % 4 == 0 ? kShift : 20;
        std::vector<RPoint> points(3 + random() % 6);
        // Columns run from -2 to 41, so shapes also stick out by up to two columns at both sides,
        // alike in both drawings. Rows run from -reach to 39.
        for (RPoint& point : points) point = {int32_t(random() % 44) - 2, int32_t(random() % (40 + reach)) - reach};
        std::vector<RPoint> moved = points;
        for (RPoint& point : moved) point.Y += kShift;
        whole.Fill(kUntouched);
        wholeDrawer.FillPolygon(moved, kOpaqueWhite, RColorOp::Copy);

        // The clip starts at a row from 0 to 29, so at least ten rows are left to compare, and
        // polygons are also cut at rows inside the bitmap.
        const int32_t top = int32_t(random() % 30);
        Target.Fill(kUntouched);
        Target.SetClipRect({0, top, 39, 39});
        Drawer.FillPolygon(points, kOpaqueWhite, RColorOp::Copy);
        for (int32_t y = top; y < 40; ++y)
            ASSERT_EQ(Row(y), Row(whole, y + kShift)) << "round " << round << " row " << y;
    }
}

TEST_F(ShapesTest, CircleOutlines) {
    const RPoint c{20, 20};
    Drawer.Circle(c, 2, kOpaqueWhite, RColorOp::Copy);
    Coverages expected;
    for (const auto& [x, y] : {std::pair{0, 2}, {0, -2}, {2, 0}, {-2, 0}}) expected[{x, y}] = 255;
    for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
            // At x = 1 the circle's height is sqrt(4 - 1) = 1.732. The outer pixel takes the
            // fraction, 0.732 * 255 = 186, and the inner one the remaining 69.
            expected[{sx, 2 * sy}] = 186;
            expected[{2 * sx, sy}] = 186;
            expected[{sx, sy}] = 69;
        }
    }
    EXPECT_EQ(Touched(c), expected);

    Target.Fill(kUntouched);
    Drawer.Circle(c, 5, kOpaqueWhite, RColorOp::Copy);
    const Coverages five = Touched(c);
    // At x = 3 the height is exactly 4, so the outer pixel gets 0 and the inner one 255. The pixel
    // at 0 must still have been written, as at() throws for a missing entry.
    EXPECT_EQ(five.at({3, 5}), 0);
    EXPECT_EQ(five.at({3, 4}), 255);
    EXPECT_EQ(five.at({4, 4}), 0);
}

// Small outlines, each pixel with its coverage; radius 0 plots its centre four times and a negative radius draws only
// when its whole box lies inside the clip.
TEST_F(ShapesTest, SmallCircleOutlines) {
    const RPoint c{20, 20};
    // Enters a pixel at its eight mirrored places. When x is 0 or equals y some places coincide,
    // which a map absorbs; the drawing itself may still plot such a pixel more than once.
    const auto mirrored = [](Coverages& into, int32_t x, int32_t y, int coverage) {
        for (int32_t sx : {-1, 1}) {
            for (int32_t sy : {-1, 1}) {
                into[{sx * x, sy * y}] = coverage;
                into[{sx * y, sy * x}] = coverage;
            }
        }
    };
    Coverages one, three;
    mirrored(one, 0, 1, 255);
    mirrored(one, 1, 1, 0);
    mirrored(three, 0, 3, 255);
    // sqrt(9 - 1) = 2.828 gives 211 outside and 44 inside; at x = 2, sqrt(9 - 4) = 2.236 gives 60
    // and 195.
    mirrored(three, 1, 3, 211);
    mirrored(three, 1, 2, 44);
    mirrored(three, 2, 3, 60);
    mirrored(three, 2, 2, 195);
    for (const auto& [radius, expected] : {std::pair{1, one}, {3, three}, {-3, three}}) {
        Target.Fill(kUntouched);
        Drawer.Circle(c, radius, kOpaqueWhite, RColorOp::Copy);
        EXPECT_EQ(Touched(c), expected) << radius;
    }

    Target.Fill(kUntouched);
    Drawer.Circle(c, 0, RColor::FromARGB(0xFF100000), RColorOp::Add);
    const RColor centre = Target.GetPixel(20, 20);
    EXPECT_EQ(Target.GetPixel(21, 20), kUntouched);
    // A one-pixel rectangle adds twice.
    Target.Fill(kUntouched);
    for (int twice = 0; twice < 2; ++twice)
        Drawer.Rectangle({20, 20, 20, 20}, RColor::FromARGB(0xFF100000), RColorOp::Add);
    // Two rectangles of two additions each equal the circle's four plots of its centre.
    EXPECT_EQ(Target.GetPixel(20, 20), centre);

    Target.Fill(kUntouched);
    Target.SetClipRect({0, 0, 39, 22});
    // The circle's box reaches row 23, one below the clip. That suppresses the negative radius
    // entirely, while the positive one below loses only the pixels outside.
    Drawer.Circle(c, -3, kOpaqueWhite, RColorOp::Copy);
    EXPECT_TRUE(Touched().empty());
    Drawer.Circle(c, 3, kOpaqueWhite, RColorOp::Copy);
    // The full outline of radius 3 touches 32 pixels, five of them in the row that is cut off.
    EXPECT_EQ(Touched(c).size(), 32u - 5u);
}

TEST_F(ShapesTest, SmallFilledCircles) {
    const RPoint c{20, 20};
    Drawer.FillCircle(c, 1, kOpaqueWhite, RColorOp::Copy);
    // Coverage falls off with the distance d from the centre as (radius + 1 - d) * 255, at most
    // 255. On the diagonal, (2 - 1.414) * 255 gives 149.
    EXPECT_EQ(Touched(c), (Coverages{{{-1, -1}, 149},
                                     {{0, -1}, 255},
                                     {{1, -1}, 149},
                                     {{-1, 0}, 255},
                                     {{0, 0}, 255},
                                     {{1, 0}, 255},
                                     {{-1, 1}, 149},
                                     {{0, 1}, 255},
                                     {{1, 1}, 149}}));

    Target.Fill(kUntouched);
    Drawer.FillCircle(c, 2, kOpaqueWhite, RColorOp::Copy);
    const Coverages two = Touched(c);
    const std::map<int32_t, std::vector<int>> rows{{-2, {194, 255, 194}},
                                                   {-1, {194, 255, 255, 255, 194}},
                                                   {0, {255, 255, 255, 255, 255}},
                                                   {1, {194, 255, 255, 255, 194}},
                                                   {2, {194, 255, 194}}};
    size_t count = 0;
    for (const auto& [y, values] : rows) {
        const int32_t half = int32_t(values.size() / 2);
        for (int32_t x = -half; x <= half; ++x, ++count) EXPECT_EQ(two.at({x, y}), values[x + half]) << x << "," << y;
    }
    // Equal counts show that nothing else was touched, such as the corners at (2, 2).
    EXPECT_EQ(two.size(), count);

    Target.Fill(kUntouched);
    // Filled circles need a positive radius, unlike outlines, where 0 plots the centre and a
    // negative one may draw.
    Drawer.FillCircle(c, 0, kOpaqueWhite, RColorOp::Copy);
    Drawer.FillCircle(c, -2, kOpaqueWhite, RColorOp::Copy);
    EXPECT_TRUE(Touched().empty());
}

TEST_F(ShapesTest, FilledCircles) {
    const RPoint c{20, 20};
    Drawer.FillCircle(c, 3, kOpaqueWhite, RColorOp::Copy);
    const Coverages disc = Touched(c);
    // At (2, 3) the distance is 3.606, so (4 - 3.606) * 255 gives 100; at (1, 3) it is 3.162,
    // which gives 213.
    const int rowThree[] = {100, 213, 255, 213, 100};
    for (int32_t x = -2; x <= 2; ++x) {
        EXPECT_EQ(disc.at({x, 3}), rowThree[x + 2]);
        EXPECT_EQ(disc.at({x, -3}), rowThree[x + 2]);
    }
    EXPECT_EQ(disc.at({3, 2}), 100);
    EXPECT_EQ(disc.at({-3, 1}), 213);
    EXPECT_EQ(disc.at({3, 0}), 255);
    // The 7 by 7 box without its four corners, whose distance of 4.24 is beyond radius + 1.
    EXPECT_EQ(disc.size(), 5u * 2 + 7u * 5);

    // Very large radii neither overflow nor draw outside.
    Target.Fill(kUntouched);
    Drawer.FillCircle(c, INT32_MAX, kOpaqueWhite, RColorOp::Copy);
    Drawer.Circle(c, INT32_MAX, kOpaqueWhite, RColorOp::Copy);
    // The disc covers the whole bitmap and the outline lies far outside it. Adding such a radius
    // to the centre would overflow 32 bits.
    EXPECT_EQ(Target.GetPixel(0, 0), kOpaqueWhite);
}

TEST_F(ShapesTest, RoundRectangles) {
    Drawer.FillRoundRectangle({0, 0, 9, 9}, 3, kOpaqueWhite, RColorOp::Copy);
    const Coverages filled = Touched();
    // The corners are quarters of the filled circle of radius 3, here around (3, 3), with full
    // coverage between them.
    const int rowZero[] = {100, 213, 255, 255, 255, 255, 213, 100};
    for (int32_t x = 1; x <= 8; ++x) EXPECT_EQ(filled.at({x, 0}), rowZero[x - 1]) << x;
    EXPECT_FALSE(filled.contains({0, 0}));
    EXPECT_EQ(filled.at({0, 1}), 100);
    EXPECT_EQ(filled.at({0, 2}), 213);
    EXPECT_EQ(filled.at({0, 5}), 255);

    Target.Fill(kUntouched);
    Drawer.RoundRectangle({0, 0, 20, 20}, 3, kOpaqueWhite, RColorOp::Copy);
    // Taking the lower right corner's centre as the origin lets the values be those of the circle
    // outline of radius 3.
    const Coverages outline = Touched({17, 17});
    EXPECT_EQ(outline.at({1, 3}), 211);
    EXPECT_EQ(outline.at({2, 1}), 44);
    EXPECT_EQ(outline.at({2, 2}), 195);
    EXPECT_EQ(outline.at({3, 2}), 60);

    // Radius 4, from the lower right centre; a whole circle height gives the outer pixel 0 and the inner one 255.
    Target.Fill(kUntouched);
    Drawer.RoundRectangle({0, 0, 20, 20}, 4, kOpaqueWhite, RColorOp::Copy);
    const Coverages four = Touched({16, 16});
    // Column 3 has the height sqrt(16 - 9) = 2.646, which gives (3, 3) its 164. Its inner
    // neighbour (3, 2) must show 137, the mirrored value of (2, 3), and not the 91 that 164 leaves
    // over.
    const std::map<std::pair<int32_t, int32_t>, int> fourValues{{{1, 4}, 222}, {{4, 1}, 222}, {{1, 3}, 33},
                                                                {{3, 1}, 33},  {{2, 4}, 118}, {{4, 2}, 118},
                                                                {{2, 3}, 137}, {{3, 2}, 137}, {{3, 3}, 164}};
    for (const auto& [at, coverage] : fourValues) EXPECT_EQ(four.at(at), coverage) << at.first << "," << at.second;
    Target.Fill(kUntouched);
    Drawer.RoundRectangle({0, 0, 20, 20}, 5, kOpaqueWhite, RColorOp::Copy);
    const Coverages five = Touched({15, 15});
    EXPECT_EQ(five.at({3, 5}), 0);
    EXPECT_EQ(five.at({4, 3}), 255);
    EXPECT_EQ(five.at({4, 4}), 0);

    // Radius 0: each corner is drawn twice, the other border pixels once.
    Target.Fill(kUntouched);
    Drawer.RoundRectangle({2, 2, 6, 5}, 0, RColor::FromARGB(0xFF100000), RColorOp::Add);
    for (const RPoint corner : {RPoint{2, 2}, RPoint{6, 2}, RPoint{2, 5}, RPoint{6, 5}})
        EXPECT_EQ(Target.GetPixel(corner.X, corner.Y).Red, 0x20) << corner.X << "," << corner.Y;
    EXPECT_EQ(Target.GetPixel(4, 2).Red, 0x10);
    EXPECT_EQ(Target.GetPixel(6, 3).Red, 0x10);
    EXPECT_EQ(Target.GetPixel(4, 3), kUntouched);

    // Filled, radius 1: the four corners at 149 and the rest full.
    Target.Fill(kUntouched);
    Drawer.FillRoundRectangle({0, 0, 5, 5}, 1, kOpaqueWhite, RColorOp::Copy);
    const Coverages small = Touched();
    EXPECT_EQ(small.size(), 36u);
    for (const auto& [at, coverage] : small) {
        // The corner pixels are touched as well, hence 36 for a 6 by 6 box, with the diagonal
        // value of the filled circle of radius 1.
        const bool corner = (at.first == 0 || at.first == 5) && (at.second == 0 || at.second == 5);
        EXPECT_EQ(coverage, corner ? 149 : 255) << at.first << "," << at.second;
    }
    // Filled, radius 5.
    Target.Fill(kUntouched);
    Drawer.FillRoundRectangle({0, 0, 13, 13}, 5, kOpaqueWhite, RColorOp::Copy);
    const Coverages large = Touched();
    EXPECT_EQ(Row(0), "2-11");
    EXPECT_EQ(Row(1), "1-12");
    // Measured from the corner centre (5, 5): column 2 of row 0 is 5.831 away, and (6 - 5.831) *
    // 255 gives 43. The same values must appear mirrored at the right end and along the left and
    // right sides.
    for (const auto& [x, coverage] : {std::pair{2, 43}, {3, 156}, {4, 229}}) {
        EXPECT_EQ(large.at({x, 0}), coverage);
        EXPECT_EQ(large.at({13 - x, 0}), coverage);
        EXPECT_EQ(large.at({0, x}), coverage);
        EXPECT_EQ(large.at({13, 13 - x}), coverage);
    }
    EXPECT_EQ(large.at({1, 1}), 87);
    EXPECT_EQ(large.at({12, 1}), 87);

    // An opaque white Alphablend comes out as 254.
    Target.Fill(kUntouched);
    Drawer.FillRoundRectangle({0, 0, 5, 5}, 1, kOpaqueWhite, RColorOp::Alphablend);
    EXPECT_EQ(Target.GetPixel(2, 2).Red, 254);
}

}  // namespace
