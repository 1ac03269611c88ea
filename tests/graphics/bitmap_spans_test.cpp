/*
 * Draws spans and anti-aliased lines straight onto a white bitmap and reads the pixels back. The
 * ground starts with alpha 0, so a single stroke leaves its coverage in the alpha and an untouched
 * pixel differs from a drawn one in colour and alpha alike. Clip rectangles have inclusive bounds
 * and are set before drawing, because they limit later writes only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "graphics/bitmap.h"

namespace {

RBitmap White(RSize size) {
    RBitmap bitmap(size);
    bitmap.Fill(RColor::FromRGB(255, 255, 255, 0));
    return bitmap;
}

constexpr RSpanColor kNearBlack{RColor::FromRGB(0, 0, 0, 240), 240};

}  // namespace

TEST(BitmapSpans, ModulateSpanTintsWhiteAndMultipliesColoursWithinTheClip) {
    RBitmap bitmap = White({8, 8});
    bitmap.SetClipRect({0, 2, 7, 5});
    // The ends come in reverse order, 7 before 0, and the span must still cover rows 2 to 5, the
    // part inside the clip.
    bitmap.ModulateSpanV(3, 7, 0, kNearBlack);
    for (int32_t y = 0; y < 8; ++y) {
        const RColor pixel = bitmap.GetPixel(3, y);
        if (y < 2 || y > 5) {
            EXPECT_EQ(pixel, RColor::FromRGB(255, 255, 255, 0)) << y;
        } else {
            // m = ((240 + 1) * 255) >> 8 = 240, so (15 * 255) >> 8 = 14; the alpha is 240 by the same rounding.
            EXPECT_EQ(pixel, RColor::FromRGB(14, 14, 14, 240)) << y;
        }
    }
    // Columns -1 and 8 lie just outside the 8 wide bitmap, so neither call may write. Where rows
    // adjoin in memory, column 8 of row 2 would be column 0 of row 3, the pixel read below.
    bitmap.ModulateSpanV(-1, 0, 7, kNearBlack);
    bitmap.ModulateSpanV(8, 0, 7, kNearBlack);
    EXPECT_EQ(bitmap.GetPixel(0, 3), RColor::FromRGB(255, 255, 255, 0));

    const RSpanColor red{RColor::FromRGB(255, 0, 0, 255), 240};
    const RSpanColor blue{RColor::FromRGB(0, 0, 255, 255), 240};
    bitmap.ModulateSpanH(4, 0, 7, red);
    bitmap.ModulateSpanH(4, 7, 0, blue);
    // Red has 0 in the blue channel and blue has 0 in the red one, so multiplying both into one
    // pixel leaves almost nothing of either. The alpha stays at 240 instead of growing with the
    // second span.
    const RColor both = bitmap.GetPixel(0, 4);
    EXPECT_LT(both.Red, 2);
    EXPECT_LT(both.Blue, 2);
    EXPECT_EQ(both.Alpha, 240);
    EXPECT_EQ(bitmap.GetPixel(0, 1), RColor::FromRGB(255, 255, 255, 0));
}

TEST(BitmapSpans, DrawLineAAWritesCoverageAndBothEnds) {
    struct Case {
        RPoint From, To;
    };
    // The cases are a shallow line, the same line reversed, a steep one going up and a horizontal
    // one. Each runs from 0 to 9 along its major axis.
    for (const Case& c : {Case{{0, 0}, {9, 3}}, Case{{9, 3}, {0, 0}}, Case{{2, 9}, {5, 0}}, Case{{0, 5}, {9, 5}}}) {
        RBitmap bitmap = White({10, 10});
        bitmap.DrawLineAA(c.From, c.To, {RColor::FromRGB(0, 0, 0), 255});
        EXPECT_EQ(bitmap.GetPixel(c.From.X, c.From.Y).Alpha, 255);
        EXPECT_EQ(bitmap.GetPixel(c.To.X, c.To.Y).Alpha, 255);
        // Along the major axis every step writes a pixel, with the coverage split over at most two.
        const bool alongX = std::abs(c.To.X - c.From.X) >= std::abs(c.To.Y - c.From.Y);
        const int32_t length = 10;
        for (int32_t i = 0; i < length; ++i) {
            int total = 0;
            for (int32_t j = 0; j < 10; ++j) {
                const RColor pixel = alongX ? bitmap.GetPixel(i, j) : bitmap.GetPixel(j, i);
                // White has red 255, so red 0 marks a pixel of the black line. Its alpha is the
                // coverage, summed here across the minor axis.
                if (pixel.Red == 0) total += pixel.Alpha;
            }
            const int32_t low = alongX ? std::min(c.From.X, c.To.X) : std::min(c.From.Y, c.To.Y);
            const int32_t high = alongX ? std::max(c.From.X, c.To.X) : std::max(c.From.Y, c.To.Y);
            if (i >= low && i <= high) {
                EXPECT_NEAR(total, 255, 2) << i;
            }
        }
    }
}

TEST(BitmapSpans, DrawLineAAStaysInsideTheClipAndIgnoresLinesOutside) {
    RBitmap bitmap = White({10, 10});
    bitmap.SetClipRect({2, 2, 7, 7});
    // Both ends lie far outside, but the line crosses the clip: at x = 2 it is near y = 4.2 and at
    // x = 7 near y = 6.4. The second line, at y = 20, misses the bitmap.
    bitmap.DrawLineAA({-100, -40}, {200, 90}, {RColor::FromRGB(0, 0, 0), 240});
    bitmap.DrawLineAA({-5, 20}, {20, 20}, {RColor::FromRGB(0, 0, 0), 240});
    int touched = 0;
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            if (bitmap.GetPixel(x, y).Red != 0) continue;
            ++touched;
            EXPECT_TRUE(x >= 2 && x <= 7 && y >= 2 && y <= 7) << x << "," << y;
        }
    }
    // Without this check the test would also pass if nothing were drawn.
    EXPECT_GT(touched, 0);
}
