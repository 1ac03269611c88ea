#pragma once

#include <cstdint>

#include "graphics/color.h"
#include "values/enumerations.h"

/// The loops of one colour operation. A primitive looks its blender up once and hands it rows, so only these loops
/// are compiled sixteen times and no operation is chosen per pixel. Nothing here clips.
struct RBlender {
    /// Null when `op` draws nothing.
    static const RBlender* Find(RColorOp op);

    void (*Pixel)(RColor& pixel, RColor color, uint8_t coverage);
    /// Lays one colour onto a row. For partial coverage pass `color.Faded(coverage)`.
    void (*Fill)(RColor* row, int32_t count, RColor color);
    /// Lays one colour onto a row, each pixel with its own coverage.
    void (*Mask)(RColor* row, const uint8_t* coverage, int32_t count, RColor color);
    /// Lays a row of pixels onto another that it does not overlap.
    void (*Blit)(RColor* row, const RColor* source, int32_t count, uint8_t opacity);
};
