/*
 * Creates DIB sections and draws into them with GDI. The drawing methods share one path: GetDC
 * makes a short-lived memory context with this bitmap selected and clipped, the call runs in it,
 * and GdiFlush completes the work. Locals end in reverse order, so pen and brush leave the context
 * before it closes, and the bitmap is free again on return. A source surface must be a different
 * RSysBitmap, because GDI lets a bitmap be selected into one context at a time.
 */
#include "graphics/win32/sys_bitmap.h"

#include <windows.h>

#include <vector>

#include "graphics/bitmap.h"

namespace {

constexpr int32_t kPaletteSize = 256;

struct BitmapInfo {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[kPaletteSize];
};

// Entries past 256 are ignored, and missing ones keep what `colors` held, which both callers set
// to zero beforehand.
void CopyPalette(std::span<const RColor> palette, RGBQUAD* colors) {
    for (size_t i = 0; i < palette.size() && i < kPaletteSize; ++i) {
        colors[i] = {palette[i].Blue, palette[i].Green, palette[i].Red, 0};
    }
}

RSysBitmap& AsSysBitmap(RSystemSurface& surface) {
    return static_cast<RSysBitmap&>(surface);
}

/// A selected pen and brush for one shape.
class ShapeTools {
public:
    ShapeTools(RWin32DC& context, RColor color, RShapeFill fill)
        : Pen(1, color),
          Brush(fill == RShapeFill::Solid ? RWin32Brush(color) : RWin32Brush()),
          PenSelection(context.Select(Pen)),
          BrushSelection(context.Select(Brush)) {}

private:
    // The order of these members matters: the selections come last, so they end first and put the
    // old pen and brush back before these two are deleted.
    RWin32Pen Pen;
    RWin32Brush Brush;
    RWin32DC::Selection PenSelection;
    RWin32DC::Selection BrushSelection;
};

}  // namespace

bool RSystemSurface::IsAvailable() {
    return true;
}

// Without a palette the surface has 32 bits per pixel, with one it has 8-bit indices into 256
// colours. An empty size or a refusal by the system gives null, so the result needs a test.
std::unique_ptr<RSystemSurface> RSystemSurface::Create(RSize size, std::span<const RColor> palette) {
    if (size.IsEmpty()) return nullptr;
    BitmapInfo info{};
    info.Header.biSize = sizeof(BITMAPINFOHEADER);
    info.Header.biWidth = size.Width;
    info.Header.biHeight = -size.Height;  // rows from the top down
    info.Header.biPlanes = 1;
    info.Header.biBitCount = palette.empty() ? 32 : 8;
    info.Header.biCompression = BI_RGB;
    if (!palette.empty()) {
        info.Header.biClrUsed = kPaletteSize;
        CopyPalette(palette, info.Colors);
    }
    void* bits = nullptr;
    HBITMAP handle =
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle) return nullptr;
    if (!bits) {
        DeleteObject(handle);
        return nullptr;
    }
    return std::make_unique<RSysBitmap>(handle, RHandleOwnership::Owned);
}

RSysBitmap::RSysBitmap(void* handle, RHandleOwnership ownership) : RGDIObject(handle, ownership) {
    DIBSECTION section{};
    BITMAP& record = section.dsBm;
    if (!handle) return;
    // A bitmap that is not a DIB section yields just the BITMAP part at the start, with null bits.
    // A handle that answers neither call leaves size, clip rectangle and bits at their defaults.
    if (GetObjectW(static_cast<HGDIOBJ>(handle), sizeof(DIBSECTION), &section) == 0 &&
        GetObjectW(static_cast<HGDIOBJ>(handle), sizeof(BITMAP), &record) == 0) {
        return;
    }
    Size = {record.bmWidth, record.bmHeight < 0 ? -record.bmHeight : record.bmHeight};
    Bits = record.bmBits;
    ClipRect = RRect::FromSize(Size);
}

RSysBitmap* RSysBitmap::Of(const RBitmap& bitmap) {
    return static_cast<RSysBitmap*>(bitmap.GetSystemBitmap());
}

RWin32DC RSysBitmap::GetDC() const {
    RWin32DC context = RWin32DC::CreateCompatible();
    context.SelectBitmap(*this);
    // A clip rectangle wholly outside the bitmap gives an empty region, and then nothing is drawn.
    if (ClipRect != RRect::FromSize(Size))
        context.SelectClipRegion(RWin32Region(ClipRect.Intersection(RRect::FromSize(Size))));
    return context;
}

void RSysBitmap::SetPalette(std::span<const RColor> palette) {
    RGBQUAD colors[kPaletteSize]{};
    CopyPalette(palette, colors);
    const RWin32DC context = GetDC();
    // SetDIBColorTable works on the DIB section selected into a context, which is why one is
    // opened though nothing is drawn.
    SetDIBColorTable(context.GetHandle(), 0, kPaletteSize, colors);
}

void RSysBitmap::DrawRectangle(const RRect& rect, RColor color) {
    RWin32DC context = GetDC();
    const ShapeTools tools(context, color, RShapeFill::Outline);
    context.Rectangle(rect);
    // GDI may queue its calls, so without the flush a reader of the raw bits could see pixels from
    // before the drawing.
    GdiFlush();
}

void RSysBitmap::DrawRoundRectangle(const RRect& rect, int32_t corner, RColor color, RShapeFill fill) {
    RWin32DC context = GetDC();
    const ShapeTools tools(context, color, fill);
    // The system takes the full width and height of the corner ellipse, so a corner of 10 is
    // rounded with a radius of 5.
    context.RoundRect(rect, {corner, corner});
    GdiFlush();
}

void RSysBitmap::DrawEllipse(const RRect& rect, RColor color, RShapeFill fill) {
    RWin32DC context = GetDC();
    const ShapeTools tools(context, color, fill);
    context.Ellipse(rect);
    GdiFlush();
}

void RSysBitmap::DrawPolygon(std::span<const RPoint> points, RColor color, RShapeFill fill) {
    if (points.empty()) return;
    RWin32DC context = GetDC();
    const ShapeTools tools(context, color, fill);
    context.Polygon(points);
    GdiFlush();
}

void RSysBitmap::StretchCopy(const RRect& to, RSystemSurface& source, const RRect& from) {
    RWin32DC context = GetDC();
    const RWin32DC sourceContext = AsSysBitmap(source).GetDC();
    // No stretching mode is set: the copy keeps the system's default.
    context.StretchBlt(to, sourceContext, from);
    GdiFlush();
}

void RSysBitmap::AlphaBlend(const RRect& to, RSystemSurface& source, const RRect& from, uint8_t opacity) {
    const RSysBitmap& sourceBitmap = AsSysBitmap(source);
    // The system refuses a source rectangle that leaves its bitmap; an unscaled blend is cut to what is there.
    RRect target = to;
    RRect part = from;
    // Take `from` as 5 to 14 in a source 10 wide, and `to` as 20 to 29. Inside is 5 to 9, the
    // shift 15 and the target 20 to 24. A clip rectangle starting at 22 leaves 22 to 24, and
    // moving that back by 15 gives the part 7 to 9. Both keep equal sizes, so the blend stays
    // unscaled.
    if (to.GetSize() == from.GetSize()) {
        const RRect inside = from.Intersection(RRect::FromSize(sourceBitmap.GetSize()));
        const RPoint shift = to.GetTopLeft() - from.GetTopLeft();
        target = inside.Moved(shift).Intersection(ClipRect).Intersection(RRect::FromSize(Size));
        part = target.Moved(RPoint{} - shift);
    } else if (!RRect::FromSize(sourceBitmap.GetSize()).Contains(from)) {
        // A scaled blend is drawn from its whole source rectangle or not at all.
        return;
    }
    if (target.IsEmpty() || part.IsEmpty()) return;
    RWin32DC context = GetDC();
    const RWin32DC sourceContext = sourceBitmap.GetDC();
    context.AlphaBlend(target, sourceContext, part, opacity, RWin32DC::SourceAlpha::PerPixel);
    GdiFlush();
}

void RSysBitmap::AlphaBlendPattern(const RRect& to, RSystemSurface& source, const RRect& from, uint8_t opacity) {
    const RSysBitmap& sourceBitmap = AsSysBitmap(source);
    // The pattern repeats at the size of the cut tile: 0 to 15 in a source 10 wide repeats every
    // 10 pixels, not every 16.
    const RRect tile = from.Intersection(RRect::FromSize(sourceBitmap.GetSize()));
    if (tile.IsEmpty()) return;
    RWin32DC context = GetDC();
    const RWin32DC sourceContext = sourceBitmap.GetDC();
    context.AlphaBlendPattern(to, sourceContext, tile, opacity, RWin32DC::SourceAlpha::PerPixel, ClipRect);
    GdiFlush();
}
