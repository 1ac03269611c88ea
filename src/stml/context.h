#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/geometry.h"
#include "graphics/color.h"
#include "values/enumerations.h"

class RDrawer;
class RSTML;
class RSTMLItem;

/// What every item needs during one pass of measuring.
struct RSTMLContext {
    const RSTML& Document;
    const RDrawer& Drawer;
    /// Of text that names no font or colour.
    RStdFont Font;
    RColor Color;
    /// Of the cells that size themselves. Without this memory every level of nesting would double the work.
    mutable std::unordered_map<const RSTMLItem*, int32_t> NaturalWidths;
};

/// What every item needs during one pass of drawing.
struct RSTMLDrawContext : RSTMLContext {
    /// The same drawer, to draw with.
    RDrawer& Target;
};

namespace stml {

/// A width at which no line wraps.
inline constexpr int32_t kUnlimited = INT32_MAX;

/// Markup can ask for any size, so lengths are combined in 64 bits and then brought back into range.
constexpr int32_t Limit(int64_t length) {
    return RRect::Saturate(length);
}

constexpr int32_t PercentOf(int64_t length, int32_t percent) {
    return Limit(int64_t{Limit(length)} * percent / 100);
}

}  // namespace stml
