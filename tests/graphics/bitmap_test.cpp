/*
 * Exercises a bitmap's size, clip rectangle, sampling and in-place changes, then its use as the
 * source of a drawer's blits. Operations that change a picture in place are compared with a CopyOf
 * taken beforehand, and random pictures come from fixed seeds so that a failure repeats. Many
 * expected values are slightly below the exact result, because each integer mix multiplies by at
 * most 255 and then shifts right by 8.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/exception.h"
#include "graphics/bitmap_drawer.h"
#include "graphics/size_limits.h"
#include "support/graphics/pictures.h"

namespace {

TEST(Bitmap, RefusedSizesLeaveItEmpty) {
    // A valid picture comes first, so that a refused Create has a size and a clip rectangle to
    // clear.
    RBitmap bitmap({4, 4});
    // 4 * width * height would overflow 32 bits.
    for (const RSize size : {RSize{100000, 100000}, RSize{INT32_MAX, 2}, RSize{8193, 8192}}) {
        // Four times 8193 * 8192 is 268468224, which still fits 32 bits, so that size is refused
        // by a limit and not by overflow. It is one column more than 8192 by 8192, or 2^26 pixels.
        EXPECT_THROW(bitmap.Create(size), RException) << size;
        EXPECT_EQ(bitmap.GetSize(), (RSize{}));
        EXPECT_TRUE(bitmap.GetClipRect().IsEmpty());
        // The same size again is refused again, rather than taken as done.
        EXPECT_THROW(bitmap.Create(size), RException);
        EXPECT_THROW(bitmap.CreateIndexed(size, {}), RException);
        EXPECT_TRUE(bitmap.IsEmpty());
    }
    // A zero side is no error: it gives an empty bitmap without throwing. The bounds are
    // inclusive, so an empty clip ends at -1, and the height of 5 is not kept in it.
    bitmap.Create({0, 5});
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.GetClipRect(), (RRect{0, 0, -1, -1}));
}

TEST(Bitmap, CreateKeepsPixelsOfTheSameSize) {
    RBitmap bitmap = FilledBitmap({3, 2}, kWhite);
    // Asking for the size the bitmap already has must not clear or replace its pixels.
    bitmap.Create({3, 2}, RBitmapAccess::Direct);
    EXPECT_EQ(bitmap.GetPixel(2, 1), kWhite);
}

TEST(Bitmap, ClipRectStaysInside) {
    RBitmap bitmap({100, 50});
    // The clip is cut to the bitmap, whose last column is 99 and last row 49.
    bitmap.SetClipRect({-5, -5, 1000, 1000});
    EXPECT_EQ(bitmap.GetClipRect(), (RRect{0, 0, 99, 49}));
}

TEST(Bitmap, BilinearSamplesAreClampedAndLoseTwoLevels) {
    RBitmap bitmap = FilledBitmap({2, 2}, RColor::FromRGB(0, 0, 0, 255));
    bitmap.GetRow(0)[1] = bitmap.GetRow(1)[1] = RColor::FromRGB(0, 0, 255, 255);
    EXPECT_EQ(bitmap.GetPixelBilinear(0.5f, 0).Blue, 125);
    // Two mixes, one across and one down, take a full channel from 255 to (255 * 255) >> 8 = 254
    // and then to (254 * 255) >> 8 = 253. The halfway sample above loses its two levels from 127
    // in the same way.
    EXPECT_EQ(bitmap.GetPixelBilinear(1.0f, 0).Blue, 253);
    EXPECT_EQ(bitmap.GetPixelBilinear(0, 0).Alpha, 253);

    // One pixel wide or high, and far beyond the edges: the samples come from inside.
    for (const RSize size : {RSize{1, 5}, RSize{5, 1}, RSize{1, 1}}) {
        const RBitmap thin = FilledBitmap(size, kWhite);
        // 1e30 does not fit an int32_t, and converting it unclamped would be undefined behaviour,
        // so the clamp has to come before the conversion.
        for (const auto& [x, y] : {std::pair{-3.f, -3.f}, {7.5f, 0.5f}, {0.5f, 9.f}, {1e30f, -1e30f}}) {
            EXPECT_GE(thin.GetPixelBilinear(x, y).Red, 253) << size << " " << x << " " << y;
        }
        // NaN compares false with every bound, so a clamp made of plain comparisons can let it
        // through. The sample must still come from a pixel inside.
        EXPECT_GE(thin.GetPixelBilinear(std::nanf(""), std::nanf("")).Red, 253);
    }
    EXPECT_EQ(RBitmap().GetPixelBilinear(0, 0), kTransparent);
}

TEST(Bitmap, BlurFlipAndResize) {
    std::mt19937 random(4);
    RBitmap bitmap = RandomBitmap({5, 4}, random);
    const RBitmap before = CopyOf(bitmap);
    // Strength 0 still passes the inner pixels through one mix, so a channel of 200 becomes (200 *
    // 255) >> 8 = 199. The outermost rows and columns keep their exact values, which leaves
    // columns 1 to 3 of rows 1 and 2 to change.
    bitmap.Blur(0);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            const RColor old = before.GetPixel(x, y), now = bitmap.GetPixel(x, y);
            const bool inner = x > 0 && x < 4 && y > 0 && y < 3;
            EXPECT_EQ(now.Green, inner ? (old.Green * 255) >> 8 : old.Green);
            EXPECT_EQ(now.Alpha, inner ? (old.Alpha * 255) >> 8 : old.Alpha);
        }
    }

    RBitmap row = RandomBitmap({4, 1}, random);
    const RBitmap rowBefore = CopyOf(row);
    // With a single row there is nothing to swap, and the row must come back unchanged.
    row.FlipVertical();
    EXPECT_TRUE(SamePixels(row, rowBefore));

    // An indexed picture is read through its palette; 0 by 0 keeps the picture.
    RBitmap indexed = RandomIndexedBitmap({6, 6}, random);
    const RBitmap colours = CopyOf(indexed);
    indexed.Resize({0, 0});
    EXPECT_EQ(indexed.GetSize(), (RSize{6, 6}));
    // Mixed colours need not be in the palette, so the resized picture holds direct colours and is
    // no longer indexed.
    indexed.Resize({12, 3});
    EXPECT_EQ(indexed.GetSize(), (RSize{12, 3}));
    EXPECT_FALSE(indexed.IsIndexed());
    // Two mixes of weight 0 lose two levels.
    const int red = colours.GetPixel(0, 0).Red;
    // The first target pixel samples exactly the first source pixel. A red of 200 becomes 199 in
    // the first mix and 198 in the second.
    EXPECT_EQ(indexed.GetPixel(0, 0).Red, (((red * 255) >> 8) * 255) >> 8);
}

TEST(Bitmap, IndexedSourcesAreReadThroughThePalette) {
    std::mt19937 random(9);
    const RBitmap indexed = RandomIndexedBitmap({7, 5}, random);
    RBitmap target({7, 5});
    RDrawerToRBitmap drawer(target);
    drawer.BitBlt(target.GetRect(), indexed, {}, kOpaque, RColorOp::Copy);
    EXPECT_TRUE(SamePixels(target, CopyOf(indexed)));
    drawer.StretchBlt(target.GetRect(), indexed, indexed.GetRect(), kOpaque, RColorOp::Alphablend);
    // This copy covers the whole target, so the comparison below rests on it. The source rectangle
    // must be cut to the 7 by 5 picture and start at its pixel (0, 0), or the pattern would appear
    // shifted.
    drawer.PatBlt(target.GetRect(), indexed, {-3, -3, 100, 100}, kOpaque, RColorOp::Copy);
    EXPECT_TRUE(SamePixels(target, CopyOf(indexed)));
}

// Empty, inverted and oversized source rectangles end at once.
TEST(Bitmap, DegenerateSourceRectanglesDrawNothing) {
    std::mt19937 random(2);
    const RBitmap source = RandomBitmap({8, 8}, random);
    RBitmap target = FilledBitmap({16, 16}, kBlack);
    RDrawerToRBitmap drawer(target);
    RDrawer sub(drawer, {1, 1});
    for (const RRect from : {RRect{}, RRect{5, 5, 2, 2}, RRect{20, 20, 30, 30}, RRect{-9, -9, -2, -2}}) {
        // Each rectangle goes through the bitmap's own drawer and through a sub-drawer that
        // forwards to it. A pattern width of zero or less must be caught first, as repeating it
        // would never reach the end of the destination.
        for (RDrawer* each : {static_cast<RDrawer*>(&drawer), &sub}) {
            each->PatBlt(target.GetRect(), source, from, kOpaque, RColorOp::Copy);
            each->StretchBltH(target.GetRect(), source, from, kOpaque, RColorOp::Alphablend);
            each->StretchBltV(target.GetRect(), source, from, kOpaque, RColorOp::Alphablend);
        }
    }
    EXPECT_EQ(PaintedRect(target, kBlack), RRect{});
}

TEST(Bitmap, StretchesSampleEvenly) {
    RBitmap source({4, 4});
    for (int32_t y = 0; y < 4; ++y) {
        // Red encodes the column and green the row in steps of 80, so a target pixel tells where
        // it was sampled.
        for (int32_t x = 0; x < 4; ++x) source.GetRow(y)[x] = RColor::FromRGB(uint8_t(x * 80), uint8_t(y * 80), 0, 255);
    }
    RBitmap target = FilledBitmap({7, 10}, kTransparent);
    RDrawerToRBitmap drawer(target);
    // Columns 0 to 3 onto 0 to 6: samples at 0, 0.5, 1 ... 3, which lose two levels by the bilinear mix.
    drawer.StretchBlt({0, 0, 6, 0}, source, {0, 0, 3, 0}, kOpaque, RColorOp::Copy);
    // Column 3 samples at 1.5, halfway between 80 and 160, which gives 120 and, less two levels,
    // 118.
    const int reds[] = {0, 39, 78, 118, 157, 197, 237};
    for (int32_t x = 0; x < 7; ++x) EXPECT_NEAR(target.GetPixel(x, 0).Red, reds[x], 1) << x;

    // Stretched across, repeated downward from the top of the destination, also where the clip cuts it.
    target.SetClipRect({0, 3, 6, 9});
    drawer.StretchBltH({0, 0, 6, 9}, source, {0, 0, 3, 3}, kOpaque, RColorOp::Copy);
    // The repeat counts from row 0 of the destination and not from the clip's top. Row 3 therefore
    // shows source row 3, and row 4 starts over at 0, as y % 4 gives.
    const int rows[] = {3, 0, 1, 2, 3, 0, 1};
    for (int32_t y = 3; y <= 9; ++y) EXPECT_NEAR(target.GetPixel(0, y).Green, rows[y - 3] * 80, 2) << y;
}

}  // namespace
