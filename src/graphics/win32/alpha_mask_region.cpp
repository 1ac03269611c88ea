#include "graphics/alpha_mask.h"
#include "graphics/win32/gdi_object.h"

RWin32Region RAlphaMask::CreateRegion(uint8_t threshold) const {
    RWin32Region region(GetRect());
    // Each stretch of a row below the threshold leaves the region at once, rather than pixel by pixel.
    for (int32_t y = 0; y < GetHeight(); ++y) {
        for (int32_t x = 0; x < GetWidth(); ++x) {
            if (GetValue(x, y) >= threshold) continue;
            const int32_t first = x;
            while (x + 1 < GetWidth() && GetValue(x + 1, y) < threshold) ++x;
            region.Exclude({first, y, x, y});
        }
    }
    return region;
}
