#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "graphics/color.h"
#include "values/enumerations.h"

class RDrawer;

inline constexpr int32_t kDefaultShading = 16;

/// Fills `rect` so that it looks rounded: `color` at the top and the bottom, and toward the middle `shading` levels
/// lighter for a dark colour or darker for a light one.
void FillShaded(RDrawer& drawer, const RRect& rect, RColor color, RColorOp op, int32_t shading = kDefaultShading);
