#include "graphics/system_surface.h"

// The native build has no screen: every bitmap stays on the heap.

bool RSystemSurface::IsAvailable() {
    return false;
}

std::unique_ptr<RSystemSurface> RSystemSurface::Create(RSize, std::span<const RColor>) {
    return nullptr;
}
