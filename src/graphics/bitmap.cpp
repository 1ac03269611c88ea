/*
 * Holds a picture's pixels either in heap memory or in a system surface, with `Bits` pointing into
 * whichever is in use. New storage comes from `Allocate`, which gives up the old picture first and
 * stores the size last. `CreateSystemBitmap` can later move heap pixels into a surface, so
 * pointers into the old pixels must not be kept across it. The alpha surface is a separate
 * premultiplied copy that does not follow later changes of the pixels.
 */
#include "graphics/bitmap.h"

#include <cstring>
#include <utility>

#include "core/exception.h"
#include "graphics/size_limits.h"
#include "graphics/system_surface.h"

namespace {

// An empty span stands for a picture without a palette.
std::span<const RColor> ColorsOf(const RPalette* palette) {
    return palette ? std::span<const RColor>(*palette) : std::span<const RColor>();
}

RColor Premultiplied(RColor color) {
    // The shift divides by 256: a channel of 200 at alpha 128 becomes 100.
    const auto scale = [&](uint8_t channel) { return static_cast<uint8_t>(channel * color.Alpha >> 8); };
    return {scale(color.Blue), scale(color.Green), scale(color.Red), color.Alpha};
}

}  // namespace

RBitmap::RBitmap() = default;

RBitmap::RBitmap(RSize size, RBitmapAccess access) {
    Create(size, access);
}

RBitmap::RBitmap(RBitmap&& other) noexcept : RBitmap() {
    *this = std::move(other);
}

RBitmap& RBitmap::operator=(RBitmap&& other) noexcept {
    Bits = std::exchange(other.Bits, nullptr);
    // Moving a vector hands over its buffer, so the `Bits` taken above still points at the same
    // pixels.
    HeapBits = std::exchange(other.HeapBits, {});
    Palette = std::move(other.Palette);
    SystemBitmap = std::move(other.SystemBitmap);
    AlphaSystemBitmap = std::move(other.AlphaSystemBitmap);
    RBaseBitmap::operator=(std::move(other));
    return *this;
}

RBitmap::~RBitmap() = default;

void RBitmap::Create(RSize size, RBitmapAccess access) {
    // With the same size and no palette everything stays, the old pixels and the kind of storage
    // included, even if `access` asks for the other kind. Callers must overwrite the pixels
    // themselves.
    if (size != GetSize() || IsIndexed()) Allocate(size, access, nullptr);
}

void RBitmap::CreateIndexed(RSize size, const RPalette& palette) {
    if (size != GetSize() || !IsIndexed()) return Allocate(size, RBitmapAccess::Direct, &palette);

    *Palette = palette;
    // The pixels are indices and stay as they are, but the surface has its own colour table, and
    // the alpha copy holds colours from the old palette.
    if (SystemBitmap) SystemBitmap->SetPalette(palette);
    ReleaseAlphaSystemBitmap();
}

void RBitmap::Assign(const RBitmap& source) {
    // Built aside and moved in at the end, so a failure leaves this picture as it was and
    // assigning a picture to itself works.
    RBitmap copy;
    copy.Allocate(source.GetSize(), RBitmapAccess::Heap, source.Palette.get());
    if (!copy.IsEmpty()) std::memcpy(copy.Bits, source.Bits, source.GetByteCount());
    *this = std::move(copy);
}

void RBitmap::ReleasePixels() {
    *this = RBitmap();
}

void RBitmap::Allocate(RSize size, RBitmapAccess access, const RPalette* palette) {
    // The old picture is gone even when the new size is refused below.
    ReleasePixels();
    if (size.IsEmpty()) return;
    if (!FitsPixelLimit(size)) RThrow("A bitmap of {0} by {1} pixels is too large.", size.Width, size.Height);

    // Nothing is stored before the last step that can fail.
    auto ownPalette = palette ? std::make_unique<RPalette>(*palette) : nullptr;
    if (access == RBitmapAccess::Direct && RSystemSurface::IsAvailable()) {
        SystemBitmap = RSystemSurface::Create(size, ColorsOf(palette));
        if (!SystemBitmap) RThrow("Could not create system bitmap with direct access.");
        Bits = SystemBitmap->GetBits();
    } else {
        // The vector counts in `RColor` elements, so the byte size is divided, also for indexed
        // pixels.
        HeapBits.resize(RowBytes(size.Width, palette != nullptr) * size.Height / sizeof(RColor));
        Bits = HeapBits.data();
    }
    Palette = std::move(ownPalette);
    StoreSize(size);
}

std::span<RColor> RBitmap::GetColors() {
    if (Palette) return *Palette;
    // The row after the last one marks the end, so the span covers all pixels in one piece.
    return {GetRow(0), GetRow(GetHeight())};
}

std::span<const RColor> RBitmap::GetColors() const {
    if (Palette) return *Palette;
    return {GetRow(0), GetRow(GetHeight())};
}

void RBitmap::SetClipRect(const RRect& clip) {
    StoreClipRect(clip);
    // The surface gets the rectangle already cut to the picture, not the caller's.
    if (SystemBitmap) SystemBitmap->SetClipRect(GetClipRect());
}

// Part of the documented interface of `RBitmap`; the product does not call it.
RSystemSurface* RBitmap::CreateSystemBitmap() {
    if (SystemBitmap) {
        // `GetColors` hands out the palette for writing, so its entries may have changed since the
        // surface last got them.
        if (Palette) SystemBitmap->SetPalette(*Palette);
        return SystemBitmap.get();
    }
    SystemBitmap = RSystemSurface::Create(GetSize(), ColorsOf(Palette.get()));
    // Nothing has been touched yet, so the picture goes on with its heap pixels.
    if (!SystemBitmap) return nullptr;

    // From now on there is only this one set of pixels, so the system and the software cannot disagree.
    Bits = std::memcpy(SystemBitmap->GetBits(), Bits, GetByteCount());
    // Must follow the copy, which reads from this buffer. Assigning a new vector gives up the
    // memory, which `clear` would keep.
    HeapBits = std::vector<RColor>();
    // A clip rectangle set before now was only stored here, as there was no surface to tell.
    SystemBitmap->SetClipRect(GetClipRect());
    return SystemBitmap.get();
}

void RBitmap::CreateAlphaSystemBitmap() const {
    ReleaseAlphaSystemBitmap();
    if (!RSystemSurface::IsAvailable()) return;

    AlphaSystemBitmap = RSystemSurface::Create(GetSize());
    if (!AlphaSystemBitmap) RThrow("Could not create system bitmap with alpha.");
    auto* out = static_cast<RColor*>(AlphaSystemBitmap->GetBits());
    for (int32_t y = 0; y < GetHeight(); ++y) {
        // `out` runs on from row to row, which fits because rows of four-byte pixels need no
        // padding.
        for (int32_t x = 0; x < GetWidth(); ++x) *out++ = Premultiplied(GetPixel(x, y));
    }
}

void RBitmap::ReleaseAlphaSystemBitmap() const {
    AlphaSystemBitmap.reset();
}
