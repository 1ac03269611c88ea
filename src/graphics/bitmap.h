#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/base_bitmap.h"
#include "graphics/color.h"

class RAlphaMask;
class RStream;
class RSysBitmap;
class RSystemSurface;

using RPalette = std::array<RColor, 256>;

/// The colour of the waveform spans and lines: its channels, and the alpha that every touched pixel gets.
struct RSpanColor {
    RColor Color;
    uint8_t WrittenAlpha = 255;
};

/// Where the pixels of a bitmap lie.
enum class RBitmapAccess {
    Heap,
    /// In a system bitmap, which the system can draw into and show without a copy.
    Direct
};

/// A picture of 32-bit pixels, or of 8-bit indices into a palette. An indexed bitmap can be drawn, but not drawn into.
/// One thread at a time.
class RBitmap : public RBaseBitmap {
public:
    RBitmap();
    explicit RBitmap(RSize size, RBitmapAccess access = RBitmapAccess::Heap);
    /// Moving takes the pixels and the clip rectangle, and leaves `other` empty.
    RBitmap(RBitmap&& other) noexcept;
    RBitmap& operator=(RBitmap&& other) noexcept;
    ~RBitmap() override;

    // Creating. New pixels are 0, and a side below 1 gives the empty bitmap. A size above `kMaxBitmapPixels`, or one
    // that the system refuses, throws and leaves the bitmap empty.

    /// Does nothing for a 32-bit bitmap that has this size, whatever `access` says.
    void Create(RSize size, RBitmapAccess access = RBitmapAccess::Heap);
    /// An indexed bitmap that has this size keeps its indices.
    void CreateIndexed(RSize size, const RPalette& palette);
    /// Becomes a copy of `source`, on the heap.
    void Assign(const RBitmap& source);
    void ReleasePixels();

    // The loaders throw for a damaged file, and then leave what they have read so far.

    /// Grey and palette pictures come out indexed, all others with direct access.
    void LoadPNG(RStream& stream);
    /// Throws for an empty bitmap.
    void SavePNG(RStream& stream) const;
    /// A colour-mapped picture comes out indexed, whatever `access` says.
    void LoadTGA(RStream& stream, RBitmapAccess access = RBitmapAccess::Heap);
    /// Windows only. A picture without any alpha becomes opaque. On failure the bitmap is empty.
    bool LoadFromSysBitmap(const RSysBitmap& source);
    /// `icon` is an HICON; the native build has none and always fails. On failure the bitmap is empty.
    bool LoadFromIcon(void* icon);

    // Pixels. Nothing here clips, and positions must lie inside the bitmap.

    bool IsIndexed() const { return Palette != nullptr; }
    /// The colour of a pixel of either form.
    RColor GetPixel(int32_t x, int32_t y) const { return Palette ? (*Palette)[GetIndexRow(y)[x]] : GetRow(y)[x]; }
    /// Mixes the four pixels around a position, which is first moved inside the bitmap. Loses two levels.
    RColor GetPixelBilinear(float x, float y) const;
    /// 32-bit form only. Rows follow each other from the top down, without gaps.
    RColor* GetRow(int32_t y) { return static_cast<RColor*>(Bits) + ptrdiff_t{y} * GetWidth(); }
    const RColor* GetRow(int32_t y) const { return static_cast<const RColor*>(Bits) + ptrdiff_t{y} * GetWidth(); }
    /// Indexed form only. Rows may have gaps between them.
    uint8_t* GetIndexRow(int32_t y) { return static_cast<uint8_t*>(Bits) + y * GetRowBytes(); }
    const uint8_t* GetIndexRow(int32_t y) const { return static_cast<const uint8_t*>(Bits) + y * GetRowBytes(); }
    /// Every colour that the bitmap stores: all pixels, or the palette of an indexed bitmap.
    std::span<RColor> GetColors();
    std::span<const RColor> GetColors() const;
    /// Copies the alpha of every pixel into `mask`.
    void GetAlphaMask(RAlphaMask& mask) const;

    // Drawing state, shared by all drawers on this bitmap.

    /// Keeps only the part inside the bitmap.
    void SetClipRect(const RRect& clip);
    /// The pixels that drawing may touch: the clip rectangle, or none of an indexed bitmap.
    RRect GetDrawableRect() const { return IsIndexed() ? RRect{} : GetClipRect(); }

    RPoint PenPosition;
    RPointF PenPositionF;

    // Changes to the whole picture. Each drops the alpha system bitmap.

    // Waveform primitives, 32-bit form only, clipped to the clip rectangle; a bitmap without pixels is left alone.

    /// Multiplies the pixels of column `x` from row `y1` to row `y2` (either order) by the span colour, mixed by its
    /// alpha, so that white takes about the span colour and colours already there are multiplied.
    void ModulateSpanV(int32_t x, int32_t y1, int32_t y2, const RSpanColor& color);
    /// The same along row `y`.
    void ModulateSpanH(int32_t y, int32_t x1, int32_t x2, const RSpanColor& color);
    /// An anti-aliased line whose pixels replace what was there, with the coverage in their alpha.
    void DrawLineAA(RPoint from, RPoint to, const RSpanColor& color);

    /// Sets every colour of `GetColors`, whatever the clip rectangle is.
    void Fill(RColor color);
    /// Stretches the picture to `size`, with direct access. 0 by 0 keeps it as it is.
    void Resize(RSize size);
    void FlipVertical();
    /// `amount` is 0 to 1. The outermost pixels stay. An indexed bitmap becomes a 32-bit one.
    void Blur(float amount);
    /// A `contrast` of 255 and a `brightness` of 0 change nothing. Works inside `GetDrawableRect` only.
    void AdjustContrastBrightness(int32_t contrast, int32_t brightness);
    /// Each saturation becomes saturation * `factor` + `offset`.
    void AdjustSaturation(int32_t offset, float factor);
    /// `RColor::Colorized` for every colour.
    void Colorize(RColor tint);
    /// `RColor::ColorizedWithSaturation` for every colour.
    void ColorizeWithSaturation(RColor tint);

    // The system's side. In the native build there is none, and the getters always give null.

    /// The surface that holds the pixels, or null when they lie on the heap.
    RSystemSurface* GetSystemBitmap() const { return SystemBitmap.get(); }
    /// Moves the pixels into a system bitmap, unless they lie in one. Null when the system refuses.
    RSystemSurface* CreateSystemBitmap();
    /// The premultiplied copy from which the system blends. It is a cache: whoever changes pixels releases it.
    RSystemSurface* GetAlphaSystemBitmap() const { return AlphaSystemBitmap.get(); }
    /// Throws when the system refuses.
    void CreateAlphaSystemBitmap() const;
    void ReleaseAlphaSystemBitmap() const;

private:
    static constexpr ptrdiff_t RowBytes(int32_t width, bool indexed) {
        return indexed ? (ptrdiff_t{width} + 3) / 4 * 4 : ptrdiff_t{width} * 4;
    }
    ptrdiff_t GetRowBytes() const { return RowBytes(GetWidth(), IsIndexed()); }
    size_t GetByteCount() const { return GetRowBytes() * GetHeight(); }

    /// Replaces the storage by a zeroed one, which is indexed when there is a palette.
    void Allocate(RSize size, RBitmapAccess access, const RPalette* palette);
    void ExpandPalette();

    void* Bits = nullptr;  ///< Points into `HeapBits` or into `SystemBitmap`.
    std::vector<RColor> HeapBits;
    std::unique_ptr<RPalette> Palette;
    std::unique_ptr<RSystemSurface> SystemBitmap;
    mutable std::unique_ptr<RSystemSurface> AlphaSystemBitmap;
};
