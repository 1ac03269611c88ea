/*
 * Samples a bitmap and changes it as a whole. Pure colour changes run over `GetColors`, so an
 * indexed picture changes through its palette and keeps its indices, while `Blur` needs real
 * pixels and expands the palette first. Operations that write in place release the premultiplied
 * system copy before they start. `Resize` and `ExpandPalette` build a second bitmap instead and
 * move it into this one at the end.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/alpha_mask.h"
#include "graphics/bitmap.h"
#include "graphics/blit.h"

namespace {

/// `value` brought into 0 to `highest`; NaN gives 0.
float Limit(float value, float highest) {
    // NaN fails the comparison and so becomes 0. `std::clamp` would let it through, and the later
    // casts to integers would be undefined.
    return value > 0 ? std::min(value, highest) : 0;
}

/// The first of the two pixels that a bilinear sample mixes along one axis, and the weight of the second.
struct Tap {
    Tap(float position, int32_t length) {
        position = Limit(position, static_cast<float>(length - 1));
        // The index stops one short of the last pixel, so that `Index + 1` exists whenever
        // `length` is at least 2. With a length of 4, position 2.5 gives index 2 and weight 127,
        // and position 3 gives index 2 and weight 255. A length of 1 gives index 0 and weight 0.
        Index = std::min(static_cast<int32_t>(position), std::max(length - 2, 0));
        Weight = static_cast<uint8_t>(static_cast<int32_t>((position - static_cast<float>(Index)) * 255));
    }

    int32_t Index;
    uint8_t Weight;
};

/// A quarter of each channel, packed so that four of them add up without a carry.
uint32_t Quarter(RColor color) {
    // The mask removes the bits that the shift brings in from the neighbouring channel. A channel
    // of 255 becomes 63, and four of them add up to 252, which still fits into its byte.
    return color.ToARGB() >> 2 & 0x3F3F3F3F;
}

template <typename Change>
void ChangeColors(RBitmap& bitmap, Change change) {
    bitmap.ReleaseAlphaSystemBitmap();
    for (RColor& color : bitmap.GetColors()) color = change(color);
}

}  // namespace

RColor RBitmap::GetPixelBilinear(float x, float y) const {
    if (IsEmpty()) return kTransparent;

    const Tap across(x, GetWidth());
    const Tap down(y, GetHeight());
    const auto mixRow = [&](int32_t row) {
        const RColor left = GetPixel(across.Index, row);
        // A bitmap of one column has no right neighbour to read.
        return GetWidth() < 2 ? left : left.MixedWith(GetPixel(across.Index + 1, row), across.Weight);
    };
    // In a bitmap of one row the lower row has no weight.
    return mixRow(down.Index).MixedWith(mixRow(std::min(down.Index + 1, GetHeight() - 1)), down.Weight);
}

void RBitmap::GetAlphaMask(RAlphaMask& mask) const {
    mask.SetSize(GetSize());
    for (int32_t y = 0; y < GetHeight(); ++y) {
        for (int32_t x = 0; x < GetWidth(); ++x) mask.SetValue(x, y, GetPixel(x, y).Alpha);
    }
}

void RBitmap::Fill(RColor color) {
    ChangeColors(*this, [color](RColor) { return color; });
}

void RBitmap::Resize(RSize size) {
    if (size == GetSize()) return;

    RBitmap resized;
    // The copy made for 0 by 0 lies on the heap, so this call also moves the pixels out of a
    // system bitmap.
    if (size == RSize{}) {
        resized.Assign(*this);
    } else {
        // Creation may throw. This bitmap is replaced only after the stretch, so it then still has
        // its old picture.
        resized.Create(size, RBitmapAccess::Direct);
        blit::Stretch(resized, resized.GetRect(), *this, GetRect(), blit::Axes::Both, kOpaque, RColorOp::Copy);
    }
    *this = std::move(resized);
}

// Part of the documented interface of `RBitmap`; the product does not call it.
void RBitmap::FlipVertical() {
    ReleaseAlphaSystemBitmap();
    const ptrdiff_t rowBytes = GetRowBytes();
    const auto row = [&](int32_t y) { return static_cast<uint8_t*>(Bits) + y * rowBytes; };
    // Swaps whole rows as bytes, which suits both pixel forms. With a height of 5, rows 0 and 4
    // and rows 1 and 3 change places, and row 2 stays.
    for (int32_t y = 0; y < GetHeight() / 2; ++y) std::swap_ranges(row(y), row(y + 1), row(GetHeight() - 1 - y));
}

void RBitmap::Blur(float amount) {
    // Without an inner pixel there is nothing to blur. Such a bitmap is left before the expansion,
    // so it stays indexed if it was.
    if (GetWidth() < 3 || GetHeight() < 3) return;
    if (IsIndexed()) ExpandPalette();
    ReleaseAlphaSystemBitmap();

    const auto weight = static_cast<uint8_t>(Limit(amount, 1) * 255);
    for (int32_t y = 1; y < GetHeight() - 1; ++y) {
        const RColor* above = GetRow(y - 1);
        const RColor* below = GetRow(y + 1);
        RColor* row = GetRow(y);
        for (int32_t x = 1; x < GetWidth() - 1; ++x) {
            // The average leaves out the pixel itself, which comes in through the mix below. Work
            // is done in place: the pixels above and to the left are already blurred when they are
            // read, those below and to the right are not.
            const uint32_t around = Quarter(above[x]) + Quarter(below[x]) + Quarter(row[x - 1]) + Quarter(row[x + 1]);
            row[x] = row[x].MixedWith(RColor::FromARGB(around), weight);
        }
    }
}

void RBitmap::ExpandPalette() {
    RBitmap expanded(GetSize());
    blit::Copy(expanded, GetRect(), *this, {});
    // Set only after the copy, so that the old clip rectangle cannot limit which pixels are taken
    // over.
    expanded.SetClipRect(GetClipRect());
    *this = std::move(expanded);
}

void RBitmap::AdjustContrastBrightness(int32_t contrast, int32_t brightness) {
    ReleaseAlphaSystemBitmap();
    const auto adjust = [&](int64_t channel) {
        // Contrast scales the distance from 127, and 64 bits keep the product from overflowing.
        // With a contrast of 128 and a brightness of 10, a channel of 200 gives 73 * 128 / 255 =
        // 36, then 36 + 10 + 127 = 173.
        return static_cast<uint8_t>(std::clamp<int64_t>((channel - 127) * contrast / 255 + brightness + 127, 0, 255));
    };
    const RRect area = GetDrawableRect();
    for (int32_t y = area.Top; y <= area.Bottom; ++y) {
        for (int32_t x = area.Left; x <= area.Right; ++x) {
            RColor& pixel = GetRow(y)[x];
            pixel = {adjust(pixel.Blue), adjust(pixel.Green), adjust(pixel.Red), pixel.Alpha};
        }
    }
}

void RBitmap::AdjustSaturation(int32_t offset, float factor) {
    ChangeColors(*this, [&](RColor color) {
        RHsv hsv = color.ToHSV();
        // The sum is made in double, where any `offset` is exact and cannot overflow. A saturation
        // of 100 with factor 1.5 and offset 20 gives 170; with offset 200 it would be 350 and is
        // limited to 255.
        const double saturation = double{std::trunc(hsv.Saturation * factor)} + offset;
        hsv.Saturation = static_cast<uint8_t>(Limit(static_cast<float>(saturation), 255));
        return RColor::FromHSV(hsv, color.Alpha);
    });
}

void RBitmap::Colorize(RColor tint) {
    ChangeColors(*this, [tint](RColor color) { return color.Colorized(tint); });
}

void RBitmap::ColorizeWithSaturation(RColor tint) {
    ChangeColors(*this, [tint](RColor color) { return color.ColorizedWithSaturation(tint); });
}
