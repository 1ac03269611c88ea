#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/color.h"
#include "values/enumerations.h"

// The arithmetic of the colour operations. Code that works on rows of pixels, or that should not be compiled sixteen
// times, reaches it through `RBlender` of "graphics/blender.h".

namespace color_op {

constexpr uint8_t ClampByte(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

/// Multiplies the distance from middle grey by `gain` / 255.
constexpr int ScaleContrast(uint8_t channel, int gain) {
    return 127 + gain * (channel - 127) / 255;
}

/// Scales the channels so that the largest becomes `value`, which keeps the hue.
constexpr RColor WithValue(RColor color, uint8_t value) {
    const int old = color.GetValue();
    if (old == 0) return {value, value, value, color.Alpha};
    return {uint8_t(color.Blue * value / old), uint8_t(color.Green * value / old), uint8_t(color.Red * value / old),
            color.Alpha};
}

/// The operations that treat each channel by itself: `d` is the pixel's, `s` the source's and `a` the strength.
template <RColorOp Op>
constexpr uint8_t BlendChannel(uint8_t d, uint8_t s, uint8_t a) {
    if constexpr (Op == RColorOp::Alphablend) {
        return MixBytes(d, s, a);
    } else if constexpr (Op == RColorOp::Modulate) {
        return MixBytes(d, ScaleByte(d, s), a);
    } else if constexpr (Op == RColorOp::Invert) {
        return MixBytes(d, 255 - d, a);
    } else if constexpr (Op == RColorOp::Add) {
        return ClampByte(d + ScaleByte(s, a));
    } else if constexpr (Op == RColorOp::Subtract) {
        return ClampByte(d - ScaleByte(s, a));
    } else if constexpr (Op == RColorOp::Difference) {
        return MixBytes(d, ClampByte(s - d), a);
    } else if constexpr (Op == RColorOp::IncContrast) {
        return MixBytes(d, ClampByte(ScaleContrast(d, 17 * 255 - 16 * s)), a);
    } else if constexpr (Op == RColorOp::DecContrast) {
        return MixBytes(d, ClampByte(ScaleContrast(d, s)), a);
    } else if constexpr (Op == RColorOp::LightenByContrast) {
        const int k = ScaleByte(s, a);
        return k == 255 ? 255 : ClampByte(d * 255 / (255 - k));
    } else if constexpr (Op == RColorOp::DarkenByContrast) {
        const int k = ScaleByte(255 - s, a);
        return k == 255 ? 0 : ClampByte((d - k) * 255 / (255 - k));
    } else {
        static_assert(Op == RColorOp::AddAndOverflow);
        return static_cast<uint8_t>(d + s);
    }
}

/// What `pixel` becomes under `source`, whose alpha is the strength of the operation.
template <RColorOp Op>
constexpr RColor Blend(RColor pixel, RColor source) {
    const uint8_t a = source.Alpha;
    if constexpr (Op == RColorOp::Copy) {
        return source;
    } else if constexpr (Op == RColorOp::Overlay) {
        if (pixel.Alpha == 0) return source;
        return Blend<RColorOp::Alphablend>(pixel, source).WithAlpha(ClampByte(pixel.Alpha + a));
    } else if constexpr (Op == RColorOp::Color) {
        return pixel.Colorized(source);
    } else if constexpr (Op == RColorOp::Lighten) {
        return WithValue(pixel, ClampByte(pixel.GetValue() + ScaleByte(source.GetValue(), a)));
    } else if constexpr (Op == RColorOp::Darken) {
        return WithValue(pixel, ClampByte(pixel.GetValue() - ScaleByte(255 - source.GetValue(), a)));
    } else {
        return {BlendChannel<Op>(pixel.Blue, source.Blue, a), BlendChannel<Op>(pixel.Green, source.Green, a),
                BlendChannel<Op>(pixel.Red, source.Red, a), pixel.Alpha};
    }
}

}  // namespace color_op

/// Lays `color` onto `pixel`. `weight` is the coverage of a shape's pixel, or the opacity of a blit.
template <RColorOp Op>
constexpr void BlendPixel(RColor& pixel, RColor color, uint8_t weight) {
    pixel = color_op::Blend<Op>(pixel, color.Faded(weight));
}

/// False for `None` and for values outside the enumeration.
constexpr bool IsDrawing(RColorOp op) {
    return op >= RColorOp::Alphablend && op <= RColorOp::AddAndOverflow;
}

/// Calls `action` with `op` as its template argument, or not at all when `op` draws nothing:
///
///     WithColorOp(op, [&]<RColorOp Op>() { BlendPixel<Op>(pixel, color, coverage); });
template <typename Action, RColorOp Candidate = RColorOp::Alphablend>
constexpr void WithColorOp(RColorOp op, const Action& action) {
    if constexpr (IsDrawing(Candidate)) {
        if (op == Candidate) return action.template operator()<Candidate>();
        WithColorOp<Action, static_cast<RColorOp>(static_cast<int32_t>(Candidate) + 1)>(op, action);
    }
}
