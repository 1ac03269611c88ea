/*
 * Loads a mask from the input bytes, builds its run list and blits it onto a small bitmap. A load
 * that throws still goes on to the drawing if it left a mask that is not empty.
 */
#include <cstdint>

#include "core/exception.h"
#include "graphics/alpha_mask.h"
#include "graphics/bitmap.h"
#include "graphics/blit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RAlphaMask mask;
    try {
        mask.LoadFromMemory(data, size);
    } catch (const RException&) {
    }
    // Widening to 64 bits before the multiplication keeps the product from overflowing; a mask of
    // more than 1,048,576 pixels is skipped.
    if (mask.IsEmpty() || int64_t{mask.GetWidth()} * mask.GetHeight() > (1 << 20)) return 0;
    // Whatever was read can be listed and drawn.
    mask.BuildRunList();
    RBitmap target({64, 64});
    // The rectangle reaches past all four sides of the target, so the blit has to clip.
    blit::Mask(target, {-5, -5, 70, 70}, mask, {int32_t(size % 7), 0}, RColor::FromARGB(0x80FFFFFF),
               RColorOp::Alphablend);
    return 0;
}
