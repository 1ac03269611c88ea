#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "graphics/win32/gdi_object.h"

struct HDC__;
struct HWND__;

/// A device context. Rectangles are inclusive, and a call that fails throws `RException`.
class RWin32DC {
public:
    /// Keeps an object selected, and puts the one that it replaced back. It must end before both the context and
    /// the object do.
    class [[nodiscard]] Selection {
    public:
        Selection(Selection&& other) noexcept;
        Selection& operator=(Selection&&) = delete;
        ~Selection();

    private:
        friend RWin32DC;
        Selection(HDC__* context, void* replaced) : Context(context), Replaced(replaced) {}

        HDC__* Context;
        void* Replaced;
    };

    /// Whether the source of a blend has premultiplied alpha in each pixel.
    enum class SourceAlpha { Ignored, PerPixel };

    /// The raster operation SRCCOPY.
    static constexpr uint32_t kSourceCopy = 0x00CC0020;

    /// An owned handle must be that of a memory context.
    RWin32DC(HDC__* handle, RHandleOwnership ownership) : Handle(handle), Ownership(ownership) {}
    RWin32DC(RWin32DC&& other) noexcept;
    RWin32DC& operator=(RWin32DC&&) = delete;
    ~RWin32DC();

    /// A memory context that suits the screen.
    static RWin32DC CreateCompatible();
    static RWin32DC CreateCompatibleWith(const RWin32DC& other);
    /// Null gives the context of the screen.
    static RWin32DC CreateForWindow(HWND__* window);

    HDC__* GetHandle() const { return Handle; }

    Selection Select(const RGDIObject& object);
    /// Selects a bitmap for as long as the context lives. Once per context.
    void SelectBitmap(const RGDIObject& bitmap);
    /// The context keeps a copy of the region.
    void SelectClipRegion(const RWin32Region& region);

    void Rectangle(const RRect& rect);
    void DrawFocusRect(const RRect& rect);
    void RoundRect(const RRect& rect, RSize corner);
    void Ellipse(const RRect& rect);
    void Polygon(std::span<const RPoint> points);

    void BitBlt(const RRect& to, const RWin32DC& source, RPoint from, uint32_t rasterOp = kSourceCopy);
    void StretchBlt(const RRect& to, const RWin32DC& source, const RRect& from, uint32_t rasterOp = kSourceCopy);
    /// Does nothing when `to` is empty.
    void AlphaBlend(const RRect& to, const RWin32DC& source, const RRect& from, uint8_t opacity, SourceAlpha alpha);
    /// Repeats `from` over `to` from its top left corner on; the last column and row of tiles are cut. Only the tiles
    /// that reach into `visible` are blended, since the others would be clipped away.
    void AlphaBlendPattern(const RRect& to, const RWin32DC& source, const RRect& from, uint8_t opacity,
                           SourceAlpha alpha, const RRect& visible);

private:
    HDC__* Handle;
    RHandleOwnership Ownership;
    std::optional<HWND__*> Window;  ///< Set for a context that is released instead of deleted.
    std::optional<Selection> Bitmap;
};
