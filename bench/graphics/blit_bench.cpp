/*
 * Compares our copy, blended blit and blended fill with memcpy and pixman on bitmaps of 512 by
 * 512. The fixture makes both bitmaps and a drawer on the target, and the blend tests wrap the
 * same memory for pixman, so both sides work on the same pixels and each call blends over what the
 * last one left.
 */
#include <gtest/gtest.h>
#include <pixman.h>

#include <cstring>
#include <random>

#include "bench/bench.h"
#include "graphics/bitmap_drawer.h"
#include "support/graphics/pictures.h"

// Both bitmaps hold straight alpha and pixman premultiplied alpha, but the arithmetic per pixel is the same size.

namespace {

constexpr RSize kSize{512, 512};

class BlitBench : public testing::Test {
protected:
    // Members are initialised in the order of their declaration, so `Random` must stay ahead of
    // the bitmaps that draw from it, and `Target` ahead of `Drawer`.
    BlitBench() : Random(5), Source(RandomBitmap(kSize, Random)), Target(RandomBitmap(kSize, Random)), Drawer(Target) {}

    // The image borrows the bitmap's pixels without a copy, so the bitmap must outlive it, and the
    // caller releases it with pixman_image_unref. The stride of width times 4 bytes relies on rows
    // that lie end to end.
    pixman_image_t* Wrap(RBitmap& bitmap) {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.GetWidth(), bitmap.GetHeight(),
                                        reinterpret_cast<uint32_t*>(bitmap.GetRow(0)), bitmap.GetWidth() * 4);
    }

    std::mt19937 Random;
    RBitmap Source;
    RBitmap Target;
    RDrawerToRBitmap Drawer;
};

TEST_F(BlitBench, Copy) {
    const size_t bytes = size_t(kSize.Width) * kSize.Height * 4;
    bench::Report("graphics_copy_blit_vs_memcpy",
                  bench::Ratio([&] { Drawer.BitBlt(Target.GetRect(), Source, {}, kOpaque, RColorOp::Copy); },
                               [&] { std::memcpy(Target.GetRow(0), Source.GetRow(0), bytes); }),
                  1.3);
}

TEST_F(BlitBench, AlphablendBlit) {
    pixman_image_t* source = Wrap(Source);
    pixman_image_t* target = Wrap(Target);
    bench::Report("graphics_alphablend_blit_vs_pixman",
                  bench::Ratio([&] { Drawer.BitBlt(Target.GetRect(), Source, {}, 200, RColorOp::Alphablend); },
                               [&] {
                                   pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 0, 0,
                                                            kSize.Width, kSize.Height);
                               }),
                  2);
    pixman_image_unref(source);
    pixman_image_unref(target);
}

TEST_F(BlitBench, AlphablendFill) {
    pixman_image_t* target = Wrap(Target);
    // Channels have 16 bits here: an alpha of 0x8000 is about half, like the 0x80 of `fill`, so
    // both sides must blend and cannot just overwrite.
    const pixman_color_t color{0x4000, 0x8000, 0x2000, 0x8000};
    pixman_image_t* solid = pixman_image_create_solid_fill(&color);
    const RColor fill = RColor::FromARGB(0x80208040);
    bench::Report("graphics_alphablend_fill_vs_pixman",
                  bench::Ratio([&] { Drawer.FillRectangle(Target.GetRect(), fill, RColorOp::Alphablend); },
                               [&] {
                                   pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, target, 0, 0, 0, 0, 0, 0,
                                                            kSize.Width, kSize.Height);
                               }),
                  2);
    pixman_image_unref(solid);
    pixman_image_unref(target);
}

}  // namespace
