/*
 * Draws the spans and lines of waveforms straight into 32-bit pixels. Spans multiply the colours
 * they find, while lines replace them and store their coverage as alpha. Each method starts from
 * `GetDrawableRect`, whose bounds are inclusive and which is empty for an indexed bitmap, so that
 * nothing below it touches pixels of the wrong form.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "graphics/bitmap.h"
#include "graphics/raster/shapes.h"

namespace {

uint8_t Modulated(uint8_t pixel, uint8_t channel, int32_t mix) {
    // Adding 1 lets a white pixel take the channel exactly: 256 * 200 >> 8 = 200. The mix below
    // divides by 256 though its weights add up to 255, so at full mix that 200 ends as 199.
    const int32_t tinted = ((pixel + 1) * channel) >> 8;
    return static_cast<uint8_t>((tinted * mix + (255 - mix) * pixel) >> 8);
}

void Modulate(RColor& pixel, const RSpanColor& color) {
    // Gives back the alpha itself over its whole range, for example 129 * 255 >> 8 = 128.
    const int32_t mix = ((color.Color.Alpha + 1) * 255) >> 8;
    pixel.Blue = Modulated(pixel.Blue, color.Color.Blue, mix);
    pixel.Green = Modulated(pixel.Green, color.Color.Green, mix);
    pixel.Red = Modulated(pixel.Red, color.Color.Red, mix);
    pixel.Alpha = static_cast<uint8_t>(((color.WrittenAlpha + 1) * 255) >> 8);
}

}  // namespace

void RBitmap::ModulateSpanV(int32_t x, int32_t y1, int32_t y2, const RSpanColor& color) {
    const RRect clip = GetDrawableRect();
    if (clip.Right < clip.Left || x < clip.Left || x > clip.Right) return;
    // The ends may come in either order. Rows 50 to -10 with a clip of 0 to 39 become 0 to 39; a
    // span fully outside leaves `from` above `to`, and the loop does not run.
    const int32_t from = std::max(std::min(y1, y2), clip.Top);
    const int32_t to = std::min(std::max(y1, y2), clip.Bottom);
    for (int32_t y = from; y <= to; ++y) Modulate(GetRow(y)[x], color);
}

// Part of the documented interface of `RBitmap`; the product does not call it.
void RBitmap::ModulateSpanH(int32_t y, int32_t x1, int32_t x2, const RSpanColor& color) {
    const RRect clip = GetDrawableRect();
    if (clip.Bottom < clip.Top || y < clip.Top || y > clip.Bottom) return;
    const int32_t from = std::max(std::min(x1, x2), clip.Left);
    const int32_t to = std::min(std::max(x1, x2), clip.Right);
    // The row may be addressed only now that `y` is known to lie inside the bitmap.
    RColor* row = GetRow(y);
    for (int32_t x = from; x <= to; ++x) Modulate(row[x], color);
}

void RBitmap::DrawLineAA(RPoint from, RPoint to, const RSpanColor& color) {
    const RRect clip = GetDrawableRect();
    if (clip.Right < clip.Left || clip.Bottom < clip.Top) return;
    // Shortens the line by moving both ends, which are the method's own copies.
    if (!raster::ClipLine(clip, from, to)) return;
    const auto write = [&](int32_t x, int32_t y, int32_t intensity) {
        // Still needed after the clipping, because the second pixel of a step lies beside the line
        // and may fall outside.
        if (x < clip.Left || x > clip.Right || y < clip.Top || y > clip.Bottom) return;
        RColor& pixel = GetRow(y)[x];
        pixel = color.Color.WithAlpha(static_cast<uint8_t>(((color.WrittenAlpha + 1) * intensity) >> 8));
    };
    const int64_t dx = int64_t{to.X} - from.X;
    const int64_t dy = int64_t{to.Y} - from.Y;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t major = alongX ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = alongX ? std::llabs(dy) : std::llabs(dx);
    const int32_t majorSign = (alongX ? dx : dy) < 0 ? -1 : 1;
    const int32_t minorSign = (alongX ? dy : dx) < 0 ? -1 : 1;
    int32_t x = from.X;
    int32_t y = from.Y;
    // The references let one loop serve flat and steep lines.
    int32_t& majorPos = alongX ? x : y;
    int32_t& minorPos = alongX ? y : x;
    const int32_t majorEnd = alongX ? to.X : to.Y;
    int64_t error = -major;
    int64_t accumulator = 0;
    while (majorPos != majorEnd) {
        // The accumulator holds the distance from the current pixel to the ideal line, and
        // dividing by 2 * `major` gives it in 256ths. From 0,0 to 4,1, column 1 has 512 / 8 = 64,
        // so row 0 gets 191 and row 1 gets 64. A line of one point has a `major` of 0 but never
        // enters the loop.
        const int64_t q = accumulator / (2 * major);
        const int32_t f = static_cast<int32_t>(std::min<int64_t>(std::llabs(q), 255));
        if (255 - f > 0) write(x, y, 255 - f);
        if (f > 0) {
            // After a step the pixel may be ahead of the ideal line; the distance is then
            // negative, and the rest goes to the side it came from.
            const int32_t step = q < 0 ? -minorSign : minorSign;
            if (alongX) {
                write(x, y + step, f);
            } else {
                write(x + step, y, f);
            }
        }
        accumulator += minor * 512;
        error += 2 * minor;
        if (error >= 0) {
            error -= 2 * major;
            // One whole pixel in the accumulator's units. In the example the step before column 2
            // turns 1024 into -1024, half a pixel back.
            accumulator -= major * 512;
            minorPos += minorSign;
        }
        majorPos += majorSign;
    }
    // The loop stops before the last pixel, which is written here at full coverage.
    write(to.X, to.Y, 255);
}
