#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "graphics/color.h"
#include "values/enumerations.h"

class RAlphaMask;
class RBitmap;

/// The software routines behind the picture operations of `RDrawer`, for code that has a bitmap but no drawer. They
/// touch only the drawable rectangle of the target, read only inside the source, and never use the system.
namespace blit {

/// A destination and the source pixel that lands on its top left corner.
struct Area {
    RRect To;
    RPoint From;
};

/// Cuts an area to `clip` and to a source of the given size. `To` is empty when nothing is left.
Area Clip(const Area& area, const RRect& clip, RSize source);

/// Copies all four bytes of every pixel. The source may be the target.
void Copy(RBitmap& target, const RRect& to, const RBitmap& source, RPoint from);
/// Unlike the drawer's `BitBlt`, this weakens the alpha by `opacity` for `Copy` too.
void Blend(RBitmap& target, const RRect& to, const RBitmap& source, RPoint from, uint8_t opacity, RColorOp op);
void Pattern(RBitmap& target, const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op);
void Mask(RBitmap& target, const RRect& to, const RAlphaMask& mask, RPoint from, RColor color, RColorOp op);

/// The axes that `Stretch` scales; along the other it repeats the source.
enum class Axes { Both, Horizontal, Vertical };

/// Puts the first and the last source pixel onto the first and the last destination pixel, and samples bilinearly.
void Stretch(RBitmap& target, const RRect& to, const RBitmap& source, const RRect& from, Axes axes, uint8_t opacity,
             RColorOp op);

}  // namespace blit
