// Reading Windows bitmaps and icons into bitmaps.

#include <windows.h>

#include <algorithm>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/size_limits.h"
#include "graphics/win32/sys_bitmap.h"

namespace {

/// The screen's device context, for as long as it lives.
class ScreenContext {
public:
    ScreenContext() : Handle(GetDC(nullptr)) {}
    // Copying is ruled out because two owners would release the same handle twice.
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
    ~ScreenContext() {
        if (Handle) ReleaseDC(nullptr, Handle);
    }
    HDC Get() const { return Handle; }

private:
    HDC Handle;
};

// BITMAPINFO itself has room for one colour, while an 8-bit read lets GetDIBits fill in a table of
// up to 256. The header comes first and the colours follow at once, so a pointer to this can stand
// in for a BITMAPINFO.
struct PaletteInfo {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[256];
};

BITMAPINFOHEADER TopDownHeader(RSize size, WORD bits, DWORD imageSize) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = size.Width;
    // The minus sign asks for rows from the top down; with a positive height the first row in
    // memory would be the bottom one.
    header.biHeight = -size.Height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = BI_RGB;
    header.biSizeImage = imageSize;
    return header;
}

}  // namespace

// The old pixels go first, so each return of false leaves the bitmap empty. The source must not be
// selected into a device context at the time, since GetDIBits demands that.
bool RBitmap::LoadFromSysBitmap(const RSysBitmap& source) {
    ReleasePixels();
    BITMAP record{};
    if (!source.GetHandle() || GetObjectW(static_cast<HGDIOBJ>(source.GetHandle()), sizeof record, &record) == 0) {
        return false;
    }
    const RSize size{record.bmWidth, std::abs(record.bmHeight)};
    if (size.IsEmpty() || !FitsPixelLimit(size)) return false;
    try {
        Allocate(size, RBitmapAccess::Heap, nullptr);
    } catch (...) {
        ReleasePixels();
        return false;
    }
    BITMAPINFO info{};
    info.bmiHeader = TopDownHeader(size, 32, DWORD(GetByteCount()));
    const ScreenContext screen;
    if (!screen.Get() || GetDIBits(screen.Get(), static_cast<HBITMAP>(source.GetHandle()), 0, UINT(size.Height), Bits,
                                   &info, DIB_RGB_COLORS) == 0) {
        // A failure leaves the bitmap empty, never sized without pixels.
        ReleasePixels();
        return false;
    }
    const std::span<RColor> colors = GetColors();
    // A source without alpha usually comes back with zeros there and would be invisible. All zeros
    // therefore count as no alpha and become opaque; a single nonzero alpha keeps all values as
    // read.
    if (std::all_of(colors.begin(), colors.end(), [](RColor color) { return color.Alpha == 0; })) {
        for (RColor& color : colors) color.Alpha = kOpaque;
    }
    return true;
}

bool RBitmap::LoadFromIcon(void* icon) {
    ReleasePixels();
    ICONINFO parts{};
    if (!icon || !GetIconInfo(static_cast<HICON>(icon), &parts)) return false;
    // Both bitmaps go on every way out.
    const RSysBitmap color(parts.hbmColor, RHandleOwnership::Owned);
    const RGDIObject maskOwner(parts.hbmMask, RHandleOwnership::Owned);
    if (!parts.hbmColor || !LoadFromSysBitmap(color)) return false;

    BITMAP record{};
    // The colours are loaded by now, so a missing or unreadable mask still counts as success.
    if (!parts.hbmMask || GetObjectW(parts.hbmMask, sizeof record, &record) == 0) return true;
    const RSize maskSize{record.bmWidth, std::abs(record.bmHeight)};
    // Rows of a DIB are padded to a multiple of four bytes: a width of 17 gives 20 & ~3 = 20, a
    // width of 16 gives 19 & ~3 = 16.
    const int32_t rowBytes = (maskSize.Width + 3) & ~3;
    std::vector<uint8_t> mask(size_t(rowBytes) * maskSize.Height);
    PaletteInfo info{};
    info.Header = TopDownHeader(maskSize, 8, DWORD(mask.size()));
    const ScreenContext screen;
    if (!screen.Get() || GetDIBits(screen.Get(), parts.hbmMask, 0, UINT(maskSize.Height), mask.data(),
                                   reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) == 0) {
        return true;
    }
    const int32_t width = std::min(GetWidth(), maskSize.Width);
    const int32_t height = std::min(GetHeight(), maskSize.Height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // A set mask pixel lets the screen show through, so it overrides whatever alpha the
            // colour bitmap had.
            if (mask[size_t(y) * rowBytes + x] != 0) GetRow(y)[x].Alpha = 0;
        }
    }
    return true;
}
