/*
 * Scales or repeats a source rectangle into a target by settling the two axes separately. One
 * `AxisMap` for the columns and one for the rows first fix which destination pixels are drawn,
 * then turn each of them into a source coordinate. Rows are sampled into a small buffer, which the
 * blender lays onto the target.
 */
#include <algorithm>

#include "graphics/bitmap.h"
#include "graphics/blender.h"
#include "graphics/blit.h"

namespace blit {
namespace {

/// Inclusive coordinates along one axis, wide enough for any difference between them.
struct Range {
    int64_t First;
    int64_t Last;
};

Range Columns(const RRect& rect) {
    return {rect.Left, rect.Right};
}

Range Rows(const RRect& rect) {
    return {rect.Top, rect.Bottom};
}

/// Toward zero. Anything beyond the bound is far outside every bitmap anyway.
int64_t Truncate(float value) {
    // Converting a float that does not fit the integer type is undefined, so the value is clamped
    // first.
    constexpr float kBound = 1e12f;
    return static_cast<int64_t>(std::clamp(value, -kBound, kBound));
}

/// Says for one axis which destination pixels are drawn, and where each samples the source. The arithmetic is single
/// precision, and its order decides pixel values.
class AxisMap {
public:
    AxisMap(bool stretched, Range to, Range from, Range clip, int32_t sourceLength)
        : Shown{std::max(to.First, clip.First), std::min(to.Last, clip.Last)} {
        if (stretched) {
            Stretch(to, from, sourceLength);
        } else {
            Repeat(to, from, sourceLength);
        }
    }

    bool IsEmpty() const { return Shown.Last < Shown.First; }
    int32_t GetFirst() const { return static_cast<int32_t>(Shown.First); }
    int32_t GetLast() const { return static_cast<int32_t>(Shown.Last); }

    float ToSource(int32_t position) const {
        // The position is not before the anchor here, so the remainder is not negative. With
        // `Start` 4, anchor 10 and period 3, position 14 samples 5.
        if (Period > 0) return Start + static_cast<float>((position - Anchor) % Period);
        return Start + static_cast<float>(position - Anchor) * Step;
    }

private:
    void Stretch(Range to, Range from, int32_t sourceLength) {
        Start = static_cast<float>(from.First);
        float end = static_cast<float>(from.Last);
        // Spans count steps between pixels, so the ends meet: 0 to 10 from 0 to 20 gives 2. A
        // single destination pixel samples `from.First`.
        Step = to.Last == to.First ? 0 : (end - Start) / static_cast<float>(to.Last - to.First);
        const float inverse = Step == 0 ? 0 : 1 / Step;

        // Both ends move to the pixels left after clipping: with step 2 and three pixels cut off
        // in front, `Start` grows by 6.
        Start += static_cast<float>(Shown.First - to.First) * Step;
        end -= static_cast<float>(to.Last - Shown.Last) * Step;
        if (Start < 0) {
            // `Start` is negative, so this moves the first pixel forward: -4 at step 2 skips two
            // pixels.
            Shown.First -= Truncate(inverse * Start);
            Start = 0;
        }
        if (end >= static_cast<float>(sourceLength)) {
            // With 10 source pixels, `Start` 0 and step 2, the reach is 4 and the last sample is
            // at 8. A negative reach leaves the axis empty.
            const int64_t reach = Truncate((static_cast<float>(sourceLength - 1) - Start) * inverse);
            Shown.Last = std::min(Shown.Last, Shown.First + reach);
        }
        // Set last, because `Start` now belongs to the moved first pixel.
        Anchor = Shown.First;
    }

    void Repeat(Range to, Range from, int32_t sourceLength) {
        const int64_t first = std::max<int64_t>(from.First, 0);
        Start = static_cast<float>(first);
        Period = std::min<int64_t>(from.Last, sourceLength - 1) - first + 1;
        // The whole destination's start, not the clipped one, so clipping does not shift the
        // repetition.
        Anchor = to.First;
        // No source pixel is left to repeat. `Stretch` must test `IsEmpty` before it calls
        // `ToSource`, which takes a period below one for a scaled axis.
        if (Period < 1) Shown = {0, -1};
    }

    Range Shown;
    int64_t Anchor = 0;  ///< The destination pixel that samples `Start`.
    float Start = 0;
    float Step = 0;
    int64_t Period = 0;  ///< Positive on a repeated axis.
};

void StretchRow(RColor* row, const AxisMap& columns, const RBitmap& source, float sourceY, uint8_t opacity,
                const RBlender& blender) {
    constexpr int32_t kChunk = 256;
    RColor samples[kChunk];
    for (int32_t x = columns.GetFirst(); x <= columns.GetLast(); x += kChunk) {
        const int32_t count = std::min(kChunk, columns.GetLast() - x + 1);
        // Sampling yields plain colours, so `Blit` gets a separate row even when the source is
        // indexed or is the target.
        for (int32_t i = 0; i < count; ++i) samples[i] = source.GetPixelBilinear(columns.ToSource(x + i), sourceY);
        blender.Blit(row + x, samples, count, opacity);
    }
}

}  // namespace

void Stretch(RBitmap& target, const RRect& to, const RBitmap& source, const RRect& from, Axes axes, uint8_t opacity,
             RColorOp op) {
    const RBlender* blender = RBlender::Find(op);
    const RRect clip = target.GetDrawableRect();
    // A `from` that is not empty also keeps the step from being negative, which the cuts in
    // `AxisMap` rely on.
    if (!blender || source.IsEmpty() || from.IsEmpty() || !to.Intersects(clip)) return;

    const AxisMap columns(axes != Axes::Vertical, Columns(to), Columns(from), Columns(clip), source.GetWidth());
    const AxisMap rows(axes != Axes::Horizontal, Rows(to), Rows(from), Rows(clip), source.GetHeight());
    if (columns.IsEmpty() || rows.IsEmpty()) return;

    for (int32_t y = rows.GetFirst(); y <= rows.GetLast(); ++y) {
        StretchRow(target.GetRow(y), columns, source, rows.ToSource(y), opacity, *blender);
    }
}

}  // namespace blit
