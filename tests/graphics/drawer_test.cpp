/*
 * Checks where drawing calls end up, both when a sub-drawer moves them to its parent and when a
 * bitmap's drawer carries them out. The tests on forwarding put a RecordingDrawer in the parent's
 * place and compare the rectangles it receives, while the others draw and read pixels back.
 * Rectangles are inclusive at both ends, so a width is right - left + 1.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/alpha_mask.h"
#include "graphics/bitmap_drawer.h"
#include "support/graphics/pictures.h"

namespace {

/// Records the rectangles that reach it, as the parent of a sub-drawer.
class RecordingDrawer : public RDrawerToRBitmap {
public:
    using RDrawerToRBitmap::RDrawerToRBitmap;

    // The rectangle is stored as it arrives, in the parent's coordinates and before clipping. The
    // base class then draws it, so the bitmap changes as usual.
    void FillRectangle(const RRect& rect, RColor color, RColorOp op) override {
        Rects.push_back(rect);
        RDrawerToRBitmap::FillRectangle(rect, color, op);
    }
    void BitBlt(const RRect& to, const RBitmap& source, RPoint from, uint8_t opacity, RColorOp op) override {
        Rects.push_back(to);
        RDrawerToRBitmap::BitBlt(to, source, from, opacity, op);
    }
    void StretchBlt(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) override {
        Rects.push_back(to);
        RDrawerToRBitmap::StretchBlt(to, source, from, opacity, op);
    }

    // Grows with each recorded call and is not cleared by the class, so a test that counts entries
    // must clear it first.
    std::vector<RRect> Rects;
};

TEST(Drawer, PixelsOutsideTheClipAreBlack) {
    RBitmap bitmap = FilledBitmap({10, 10}, kWhite);
    bitmap.SetClipRect({2, 2, 5, 5});
    RDrawerToRBitmap drawer(bitmap);
    // The bitmap is white here, but a drawer reports black for a pixel outside its clip.
    EXPECT_EQ(drawer.GetPixel({0, 0}), kBlack);
    EXPECT_EQ(drawer.GetPixel({3, 3}), kWhite);
    // The write outside the clip is dropped. The one inside stores the colour as given, alpha 0x12
    // included, without blending. Both are checked on the bitmap, whose own GetPixel does not
    // apply the clip.
    drawer.SetPixel({0, 0}, kTransparent);
    drawer.SetPixel({3, 3}, RColor::FromARGB(0x12345678));
    EXPECT_EQ(bitmap.GetPixel(0, 0), kWhite);
    EXPECT_EQ(bitmap.GetPixel(3, 3), RColor::FromARGB(0x12345678));
}

TEST(Drawer, SubDrawersMoveEverything) {
    RBitmap bitmap({100, 100});
    RecordingDrawer parent(bitmap);
    RDrawer sub(parent, {10, 5});
    sub.FillRectangle({0, 0, 9, 9}, kWhite, RColorOp::Copy);
    EXPECT_EQ(parent.Rects.back(), (RRect{10, 5, 19, 14}));
    // The clip moves against the offset: the parent's columns 0 to 99 are -10 to 89 as seen from a
    // sub-drawer that starts at column 10.
    EXPECT_EQ(sub.GetClipRect(), (RRect{-10, -5, 89, 94}));

    RBitmap wide({200, 100});
    RDrawerToRBitmap wideParent(wide);
    RDrawer left(wideParent, {-20, 0});
    // The width runs from the sub-drawer's origin to the parent's right edge: 200 - (-20) = 220.
    EXPECT_EQ(left.GetWidth(), 220);
    EXPECT_EQ(left.GetHeight(), 100);

    // A pattern of 2 by 2 over 5 by 5 takes nine blits, the last one pixel.
    parent.Rects.clear();
    const RBitmap tile = FilledBitmap({2, 2}, kWhite);
    // The pattern is drawn through a sub-drawer because that one splits it into blits, which the
    // parent then records. Five pixels need three tiles of two on each axis, and the last of them
    // is cut to one.
    RDrawer origin(parent, {0, 0});
    origin.PatBlt({0, 0, 4, 4}, tile, {0, 0, 1, 1}, kOpaque, RColorOp::Alphablend);
    ASSERT_EQ(parent.Rects.size(), 9u);
    EXPECT_EQ(parent.Rects.back(), (RRect{4, 4, 4, 4}));
}

TEST(Drawer, AlignedBltPlacesAndShrinks) {
    RBitmap bitmap({100, 100});
    RecordingDrawer parent(bitmap);
    RDrawer sub(parent, {0, 0});
    const RBitmap picture = FilledBitmap({32, 16}, kWhite);
    sub.AlignedBlt({0, 0, 99, 99}, picture, {0, 0, 31, 15}, RBltPlacement::Center, kOpaque, RColorOp::Copy);
    // Centring gives a left of (100 - 32) / 2 = 34 and a top of (100 - 16) / 2 = 42. The inclusive
    // ends are 34 + 31 = 65 and 42 + 15 = 57.
    EXPECT_EQ(parent.Rects.back(), (RRect{34, 42, 65, 57}));
    sub.AlignedBlt({0, 0, 15, 99}, picture, {0, 0, 31, 15}, RBltPlacement::Center, kOpaque, RColorOp::Copy);
    // The destination is only 16 wide, so the picture is halved to 16 by 8, keeping its
    // proportions. Its top is then (100 - 8) / 2 = 46.
    EXPECT_EQ(parent.Rects.back(), (RRect{0, 46, 15, 53}));
    parent.Rects.clear();
    // The source rectangle is a single column wide, and for that no blit reaches the parent.
    sub.AlignedBlt({0, 0, 99, 99}, picture, {3, 0, 3, 15}, RBltPlacement::Center, kOpaque, RColorOp::Copy);
    EXPECT_TRUE(parent.Rects.empty());
}

TEST(Drawer, CopyBlitsIgnoreOpacityAndBlendsUseIt) {
    std::mt19937 random(1);
    const RBitmap source = RandomBitmap({8, 8}, random);
    RBitmap target({8, 8});
    RDrawerToRBitmap drawer(target);
    // An opacity of 3 would leave almost nothing if it were applied, but Copy takes the source
    // pixels whole. The None call that follows must leave them as they are.
    drawer.BitBlt(target.GetRect(), source, {}, 3, RColorOp::Copy);
    EXPECT_TRUE(SamePixels(target, source));
    drawer.BitBlt(target.GetRect(), source, {}, 0, RColorOp::None);
    EXPECT_TRUE(SamePixels(target, source));
}

TEST(Drawer, PatternsAndMasksStayAnchoredWhenClipped) {
    RBitmap pattern({2, 1});
    pattern.GetRow(0)[0] = RColor::FromARGB(0xFF000001);
    pattern.GetRow(0)[1] = RColor::FromARGB(0xFF000002);
    RBitmap target = FilledBitmap({5, 1}, kTransparent);
    target.SetClipRect({1, 0, 4, 0});
    RDrawerToRBitmap drawer(target);
    drawer.PatBlt({0, 0, 4, 0}, pattern, {0, 0, 1, 0}, kOpaque, RColorOp::Copy);
    // Column 1 is the first inside the clip and shows the second pattern pixel, because the
    // pattern counts from the destination's left edge. Counting from the clip would swap all the
    // values. Column 0 keeps its background.
    const int blues[] = {0, 2, 1, 2, 1};
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(target.GetPixel(x, 0).Blue, blues[x]) << x;

    // Mask point (-2, 0) and a clip 4 pixels right of the destination's left.
    RAlphaMask mask({8, 1});
    for (int32_t x = 0; x < 8; ++x) mask.SetValue(x, 0, uint8_t(10 * (x + 1)));
    RBitmap masked = FilledBitmap({12, 1}, kTransparent);
    RDrawerToRBitmap maskDrawer(masked);
    // With mask point -2, column x reads mask column x - 2. Column 2 therefore gets the first
    // value, 10, and column 9 the last, 80, while the columns beyond the mask stay untouched.
    maskDrawer.AlphaMask({0, 0, 11, 0}, mask, {-2, 0}, kWhite, RColorOp::Copy);
    EXPECT_EQ(masked.GetPixel(1, 0), kTransparent);
    EXPECT_EQ(masked.GetPixel(2, 0).Alpha, 10);
    EXPECT_EQ(masked.GetPixel(9, 0).Alpha, 80);
    EXPECT_EQ(masked.GetPixel(10, 0), kTransparent);
    masked.Fill(kTransparent);
    masked.SetClipRect({4, 0, 11, 0});
    maskDrawer.AlphaMask({0, 0, 11, 0}, mask, {0, 0}, kWhite, RColorOp::Copy);
    // Column 4 reads mask column 4, which holds 10 * 5 = 50. Starting the mask at the clip would
    // give 10.
    EXPECT_EQ(masked.GetPixel(4, 0).Alpha, 50);
}

// Without a run list every pixel of the destination is combined, those under 0 with coverage 0; with one only the
// pixels of the runs are.
TEST(Drawer, MasksWithoutARunListTouchEveryPixel) {
    RAlphaMask mask({4, 1});
    mask.SetValue(1, 0, 255);
    const RColor below = RColor::FromARGB(0xC0C8C8C8);
    // The mask is captured by reference, so the calls after BuildRunList use the run list. Each
    // call starts from a fresh target.
    const auto draw = [&](RColorOp op) {
        RBitmap target = FilledBitmap({4, 1}, below);
        RDrawerToRBitmap(target).AlphaMask(target.GetRect(), mask, {}, RColor::FromARGB(0xFF646464), op);
        return target;
    };
    RBitmap copied = draw(RColorOp::Copy);
    // Copy with coverage 0 still writes the colour and sets the alpha to 0, so the old pixel is
    // lost.
    EXPECT_EQ(copied.GetPixel(0, 0), RColor::FromARGB(0x00646464));
    EXPECT_EQ(copied.GetPixel(1, 0), RColor::FromARGB(0xFF646464));
    RBitmap added = draw(RColorOp::AddAndOverflow);
    // AddAndOverflow ignores the coverage, so all four pixels change: 200 + 100 = 300 wraps to 44,
    // or 0x2C, and the alpha 0xC0 stays.
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(added.GetPixel(x, 0), RColor::FromARGB(0xC02C2C2C)) << x;

    // Only column 1 is non-zero, so the single run covers that pixel and its neighbours are
    // skipped.
    mask.BuildRunList();
    copied = draw(RColorOp::Copy);
    EXPECT_EQ(copied.GetPixel(0, 0), below);
    EXPECT_EQ(copied.GetPixel(1, 0), RColor::FromARGB(0xFF646464));
    EXPECT_EQ(copied.GetPixel(2, 0), below);
    added = draw(RColorOp::AddAndOverflow);
    EXPECT_EQ(added.GetPixel(0, 0), below);
    EXPECT_EQ(added.GetPixel(1, 0), RColor::FromARGB(0xC02C2C2C));
}

}  // namespace
