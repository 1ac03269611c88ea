#include "gui_core/win32/win32_cursor.h"

#include <windows.h>

#include "core/exception.h"
#include "graphics/bitmap.h"
#include "gui_core/cursor.h"

namespace {

/// Draws into a bitmap compatible with the screen.
class Canvas {
public:
    Canvas(HDC screen, RSize size)
        : Context(CreateCompatibleDC(screen)),
          Bitmap(CreateCompatibleBitmap(screen, size.Width, size.Height)),
          Replaced(SelectObject(Context, Bitmap)) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        Release();
        if (Bitmap) DeleteObject(Bitmap);
    }

    void Set(int32_t x, int32_t y, COLORREF color) { SetPixel(Context, x, y, color); }
    /// Ends the drawing; the bitmap stays until the canvas goes.
    void Release() {
        if (!Context) return;
        SelectObject(Context, Replaced);
        DeleteDC(Context);
        Context = nullptr;
    }
    HBITMAP GetBitmap() const { return Bitmap; }

private:
    HDC Context;
    HBITMAP Bitmap;
    HGDIOBJ Replaced;
};

}  // namespace

RWin32Cursor::RWin32Cursor(const RCursor& cursor) {
    const RBitmap* image = cursor.Image.get();
    if (!image) RThrow("Could not create system cursor.");
    const RSize size{image->GetWidth(), image->GetHeight()};
    HDC screen = GetDC(nullptr);
    Canvas mask(screen, size);
    Canvas color(screen, size);
    for (int32_t x = 0; x < size.Width; ++x) {
        for (int32_t y = 0; y < size.Height; ++y) {
            const RColor pixel = image->GetPixel(x, y);
            const bool opaque = pixel.Alpha >= cursor.MinimalAlpha;
            mask.Set(x, y, opaque ? RGB(0, 0, 0) : RGB(255, 255, 255));
            color.Set(x, y, opaque ? RGB(pixel.Red, pixel.Green, pixel.Blue) : RGB(0, 0, 0));
        }
    }
    mask.Release();
    color.Release();
    ReleaseDC(nullptr, screen);

    ICONINFO info{};
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(static_cast<int16_t>(cursor.HotSpot.X));
    info.yHotspot = static_cast<DWORD>(static_cast<int16_t>(cursor.HotSpot.Y));
    info.hbmMask = mask.GetBitmap();
    info.hbmColor = color.GetBitmap();
    Handle = CreateIconIndirect(&info);
    if (!Handle) RThrow("Could not create system cursor.");
}

RWin32Cursor::~RWin32Cursor() {
    if (Handle) DestroyCursor(static_cast<HCURSOR>(Handle));
}
