#pragma once

// The shapes of an envelope's segments, for the computer that chains them; only its files include this header.

#include <memory>

#include "dsp/envelope/envelope_computer.h"

/// Makes the items of a chain; the shapes themselves are private to envelope_segments.cpp.
struct REnvelopeSegments {
    using Item = REnvelopeComputer::Item;

    /// Points closer than this along X stand at one place: between them the chain jumps.
    static constexpr double kSameX = 1e-8;
    /// Values and slopes closer than this to each other are the same.
    static constexpr double kTiny = 1e-50;
    /// Curvatures and rises this small count as none.
    static constexpr double kFlat = 1e-20;

    /// The segment from `left` to `right`, as the type and curvatures of `left` shape it. Throws "Invalid control
    /// point type." for a type without a shape of its own: one outside the list, or a smooth one, which the chain
    /// fits with `Cubic`.
    static std::unique_ptr<Item> Between(const REnvelopePoint& left, const REnvelopePoint& right);
    /// Holds `value` up to `endX`.
    static std::unique_ptr<Item> Constant(double endX, double value);
    /// The cubic from (xa, ya) with slope `sa` to (xb, yb) with slope `sb`.
    static std::unique_ptr<Item> Cubic(double xa, double ya, double sa, double xb, double yb, double sb);
    /// The quadratic Bezier curve from (x0, y0) over (xc, yc) to (x1, y1).
    static std::unique_ptr<Item> Bezier(double x0, double y0, double xc, double yc, double x1, double y1);
    [[noreturn]] static void ThrowInvalidType();
};
