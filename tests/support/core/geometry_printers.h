/*
 * Prints a point as (3, 4), a size as 5 x 6 and a rectangle as its two corners, for readable test
 * messages.
 */
#pragma once

#include <ostream>

#include "core/geometry.h"

template <typename T>
std::ostream& operator<<(std::ostream& out, const RVector2DT<T>& point) {
    return out << '(' << point.X << ", " << point.Y << ')';
}

inline std::ostream& operator<<(std::ostream& out, const RSize& size) {
    return out << size.Width << " x " << size.Height;
}

inline std::ostream& operator<<(std::ostream& out, const RRect& rect) {
    return out << rect.GetTopLeft() << " to " << rect.GetBottomRight();
}
