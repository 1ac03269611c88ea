/*
 * Throws random drawing calls at small bitmaps and checks that no pixel outside the clip rectangle
 * changes. RandomCalls supplies the arguments, DrawOne picks one operation and makes the call, and
 * the tests run it on a bitmap's drawer, on a sub-drawer and on drawers with nothing to draw into.
 * All randomness comes from the one generator in RandomCalls, so adding or removing a draw
 * anywhere changes each call that follows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "graphics/alpha_mask.h"
#include "graphics/bitmap_drawer.h"
#include "support/graphics/pictures.h"

// Random calls with random rectangles, clips and sources must never touch a pixel outside the clip rectangle. Under
// AddressSanitizer this also shows every read or write outside a bitmap.

namespace {

// Holds the generator and the source pictures. Source returns references to its members, so the
// object has to outlive the calls made with them.
class RandomCalls {
public:
    explicit RandomCalls(uint32_t seed) : Random(seed) {}

    int32_t Coordinate() {
        // Eleven of twelve values lie between -8 and 39, around bitmaps of at most 30 pixels a
        // side, so that shapes often cross an edge. The cast comes before the subtraction because
        // the generator's values are unsigned.
        if (Random() % 12) return int32_t(Random() % 48) - 8;
        switch (Random() % 3) {
            case 0: return int32_t(Random());  // far off
            // Values next to the limits of int32_t make a width, or an added offset, overflow if
            // it is computed in 32 bits. From a left of INT32_MIN to a right of 39, for example,
            // the width no longer fits.
            case 1: return INT32_MAX - int32_t(Random() % 3);
            default: return INT32_MIN + int32_t(Random() % 3);
        }
    }
    // One value in ten is NaN, one is infinite and one reaches about 2e12, far beyond int32_t.
    // These catch a conversion to integer that happens before clipping.
    double Real() {
        switch (Random() % 10) {
            case 0: return std::numeric_limits<double>::quiet_NaN();
            case 1: return std::numeric_limits<double>::infinity() * (Random() % 2 ? 1 : -1);
            case 2: return double(int32_t(Random())) * 1e3;
            default: return double(Coordinate()) + (Random() % 100) / 100.0;
        }
    }
    RRect Rect() {
        RRect rect{Coordinate(), Coordinate(), Coordinate(), Coordinate()};
        // Mostly in order, so that most calls draw something.
        if (Random() % 4) {
            // A quarter of the rectangles skip this and keep their random order, so inverted ones
            // still occur.
            if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
            if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
        }
        return rect;
    }
    RPoint Point() { return {Coordinate(), Coordinate()}; }
    RColor Color() { return RColor::FromARGB(Random()); }
    uint8_t Byte() { return uint8_t(Random()); }
    // The range includes 17, for which RBlender::Find has no blender, so each drawing method must
    // cope with an operation that draws nothing.
    RColorOp Op() { return RColorOp(Random() % 18); }
    // A quarter of the radii come from Coordinate and can be negative or huge.
    int32_t Radius() { return Random() % 4 == 0 ? Coordinate() : int32_t(Random() % 20); }

    const RBitmap& Source() {
        switch (Random() % 5) {
            case 0: return Empty;
            case 1: return OnePixel;
            case 2: return Indexed;
            default: return Picture;
        }
    }

    // Must stay declared before Indexed and Picture. Members are initialised in the order of their
    // declaration, and the initialisers of those two already draw from the generator.
    std::mt19937 Random;
    RBitmap Empty;
    RBitmap OnePixel = FilledBitmap({1, 1}, RColor::FromARGB(0x80FF0000));
    RBitmap Indexed = RandomIndexedBitmap({7, 5}, Random);
    RBitmap Picture = RandomBitmap({13, 11}, Random);
};

// C++ leaves the order in which function arguments are evaluated open, so the same seed can
// produce different calls with different compilers. Values inside braces are evaluated from left
// to right.
void DrawOne(RDrawer& drawer, RandomCalls& calls) {
    switch (calls.Random() % 18) {
        case 0: drawer.PatBlt(calls.Rect(), calls.Source(), calls.Rect(), calls.Byte(), calls.Op()); break;
        case 1: drawer.BitBlt(calls.Rect(), calls.Source(), calls.Point(), calls.Byte(), calls.Op()); break;
        case 2: drawer.StretchBlt(calls.Rect(), calls.Source(), calls.Rect(), calls.Byte(), calls.Op()); break;
        case 3: drawer.StretchBltH(calls.Rect(), calls.Source(), calls.Rect(), calls.Byte(), calls.Op()); break;
        case 4: drawer.StretchBltV(calls.Rect(), calls.Source(), calls.Rect(), calls.Byte(), calls.Op()); break;
        case 5:
            // Placements run through all values from 0 to 63, whether or not they have a name.
            drawer.AlignedBlt(calls.Rect(), calls.Source(), calls.Rect(), RBltPlacement(calls.Random() % 64),
                              calls.Byte(), calls.Op());
            break;
        case 6:
            // The line starts at the point that MoveTo stored in the drawer, so the two calls
            // belong together.
            drawer.MoveTo(calls.Point());
            drawer.LineTo(calls.Point(), calls.Color(), calls.Op());
            break;
        case 7:
            drawer.MoveToF({calls.Real(), calls.Real()});
            drawer.LineToF({calls.Real(), calls.Real()}, calls.Color(), calls.Op());
            break;
        case 8: drawer.Rectangle(calls.Rect(), calls.Color(), calls.Op()); break;
        case 9: drawer.FillRectangle(calls.Rect(), calls.Color(), calls.Op()); break;
        case 10:
            drawer.FillRectangleGradient(calls.Rect(), calls.Color(), calls.Color(),
                                         RGradientDirection(1 + calls.Random() % 2), calls.Op());
            break;
        case 11: drawer.RoundRectangle(calls.Rect(), calls.Radius(), calls.Color(), calls.Op()); break;
        case 12: drawer.FillRoundRectangle(calls.Rect(), calls.Radius(), calls.Color(), calls.Op()); break;
        case 13: drawer.Circle(calls.Point(), calls.Radius(), calls.Color(), calls.Op()); break;
        case 14: drawer.FillCircle(calls.Point(), calls.Radius(), calls.Color(), calls.Op()); break;
        case 15:
        case 16: {
            // There can be 0 to 6 points, so outlines with too few points to enclose an area are
            // included.
            std::vector<RPoint> points(calls.Random() % 7);
            for (RPoint& point : points)
                point = calls.Random() % 3 ? RPoint{int32_t(calls.Random() % 40) - 5, int32_t(calls.Random() % 40) - 5}
                                           : calls.Point();
            if (calls.Random() % 2) {
                drawer.PolyLine(points, calls.Color(), calls.Op());
            } else {
                drawer.FillPolygon(points, calls.Color(), calls.Op());
            }
            break;
        }
        default: {
            // Either side can be 0, which gives an empty mask.
            RAlphaMask mask({int32_t(calls.Random() % 20), int32_t(calls.Random() % 20)});
            for (int32_t y = 0; y < mask.GetHeight(); ++y)
                for (int32_t x = 0; x < mask.GetWidth(); ++x) mask.SetValue(x, y, calls.Byte());
            // The run list is built after the values are set, since it describes them. Half of the
            // masks go without one and take the other drawing path.
            if (calls.Random() % 2) mask.BuildRunList();
            drawer.AlphaMask(calls.Rect(), mask, calls.Point(), calls.Color(), calls.Op());
            break;
        }
    }
}

TEST(DrawerClip, RandomCallsStayInsideTheClip) {
    // A colour unlike plain black or white, since a stray pixel that happened to match the
    // background would go unnoticed.
    constexpr RColor kBackground = RColor::FromARGB(0x12345678);
    RandomCalls calls(1);
    int32_t paintedRounds = 0;
    for (int round = 0; round < 3000; ++round) {
        RBitmap target =
            FilledBitmap({int32_t(1 + calls.Random() % 30), int32_t(1 + calls.Random() % 30)}, kBackground);
        const int32_t left = int32_t(calls.Random() % 20) - 3, top = int32_t(calls.Random() % 20) - 3;
        // The right and bottom edges are inclusive, so these clips are 1 to 20 pixels a side and
        // may hang over the bitmap. One in eight is an arbitrary rectangle, possibly inverted or
        // huge.
        const RRect clip = calls.Random() % 8 ? RRect{left, top, left + int32_t(calls.Random() % 20),
                                                      top + int32_t(calls.Random() % 20)}
                                              : calls.Rect();
        target.SetClipRect(clip);
        RDrawerToRBitmap bitmapDrawer(target);
        // Half of the calls pass through a sub-drawer with an offset.
        RDrawer sub(bitmapDrawer, {int32_t(calls.Random() % 9) - 4, int32_t(calls.Random() % 9) - 4});
        RDrawer& drawer = calls.Random() % 2 ? static_cast<RDrawer&>(bitmapDrawer) : sub;
        for (int i = 0; i < 4; ++i) DrawOne(drawer, calls);

        // The clip is read back because SetClipRect cuts it to the bitmap. The requested rectangle
        // could be larger than what may be painted.
        const RRect allowed = target.GetClipRect();
        if (PaintedRect(target, kBackground) != RRect{}) ++paintedRounds;
        for (int32_t y = 0; y < target.GetHeight(); ++y) {
            for (int32_t x = 0; x < target.GetWidth(); ++x) {
                if (allowed.Contains({x, y, x, y})) continue;
                // ASSERT ends the test at the first stray pixel, so the message names the round
                // that went wrong instead of being buried under later ones.
                ASSERT_EQ(target.GetPixel(x, y), kBackground) << "round " << round << " at " << RPoint{x, y};
            }
        }
    }
    // The calls reach the pixels often enough to mean something.
    EXPECT_GT(paintedRounds, 500);
}

// Drawing into an indexed bitmap changes nothing, and a drawer without a target or parent draws nothing.
TEST(DrawerClip, IndexedTargetsAndMissingTargetsDrawNothing) {
    RandomCalls calls(2);
    RBitmap indexed = RandomIndexedBitmap({9, 9}, calls.Random);
    // The copy is taken before the drawer exists and holds the colours as seen through the
    // palette.
    const RBitmap before = CopyOf(indexed);
    RDrawerToRBitmap drawer(indexed);
    // This drawer has no bitmap and the next one no parent, yet both accept each call and report a
    // size of 0.
    RDrawerToRBitmap measuring;
    RDrawer orphan;
    for (int i = 0; i < 500; ++i) {
        DrawOne(drawer, calls);
        DrawOne(measuring, calls);
        DrawOne(orphan, calls);
    }
    EXPECT_TRUE(SamePixels(indexed, before));
    EXPECT_EQ(measuring.GetWidth(), 0);
    EXPECT_EQ(orphan.GetHeight(), 0);
    EXPECT_EQ(orphan.GetClipRect(), RRect{});
}

}  // namespace
