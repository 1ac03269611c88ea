#pragma once

#include "graphics/system_surface.h"
#include "graphics/win32/device_context.h"
#include "graphics/win32/gdi_object.h"

class RBitmap;

/// A bitmap of GDI. Those that belong to an `RBitmap` are DIB sections.
class RSysBitmap final : public RGDIObject, public RSystemSurface {
public:
    /// `handle` is an HBITMAP, or null.
    RSysBitmap(void* handle, RHandleOwnership ownership);

    /// The system bitmap that holds the pixels of `bitmap`, or null when they lie on the heap.
    static RSysBitmap* Of(const RBitmap& bitmap);

    RSize GetSize() const { return Size; }
    const RRect& GetClipRect() const { return ClipRect; }

    /// A memory context that draws into this bitmap, inside its clip rectangle. Only one may exist at a time.
    RWin32DC GetDC() const;

    void* GetBits() override { return Bits; }
    void SetPalette(std::span<const RColor> palette) override;
    void SetClipRect(const RRect& clip) override { ClipRect = clip; }

    void DrawRectangle(const RRect& rect, RColor color) override;
    void DrawRoundRectangle(const RRect& rect, int32_t corner, RColor color, RShapeFill fill) override;
    void DrawEllipse(const RRect& rect, RColor color, RShapeFill fill) override;
    void DrawPolygon(std::span<const RPoint> points, RColor color, RShapeFill fill) override;

    void StretchCopy(const RRect& to, RSystemSurface& source, const RRect& from) override;
    void AlphaBlend(const RRect& to, RSystemSurface& source, const RRect& from, uint8_t opacity) override;
    void AlphaBlendPattern(const RRect& to, RSystemSurface& source, const RRect& from, uint8_t opacity) override;

private:
    RSize Size;
    RRect ClipRect;
    void* Bits = nullptr;
};
