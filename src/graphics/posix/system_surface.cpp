#include "graphics/system_surface.h"

#include "graphics/bitmap.h"

// The native build has no screen: every bitmap stays on the heap.

bool RSystemSurface::IsAvailable() {
    return false;
}

std::unique_ptr<RSystemSurface> RSystemSurface::Create(RSize, std::span<const RColor>) {
    return nullptr;
}

bool RBitmap::LoadFromIcon(void*) {
    ReleasePixels();
    return false;
}
