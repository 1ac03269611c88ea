/*
 * Converts fractional limits to whole-percent axis ranges, widening the step between marks when a
 * span would need too many.
 */
#include "editors/graphs/envelope_editors/percent_axes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dsp/envelope/envelope.h"
#include "editors/graphs/axis_renderers.h"

namespace {

constexpr int32_t kStep = 20;
/// More marks than any axis can show.
constexpr double kMaxMarks = 1000;
/// Keeps the percentages, and their difference, within 32 bits.
constexpr double kLargestPercent = 1e9;

double RoundHalfUp(double x) {
    const double whole = std::floor(x);
    // Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2.
    return x - whole >= 0.5 ? whole + 1 : whole;
}

int32_t ToPercent(double limit) {
    const double percent = RoundHalfUp(limit * 100);
    // NaN and infinite limits become 0; clamping precedes the cast, which is undefined for a
    // double outside int32_t.
    return std::isfinite(percent) ? static_cast<int32_t>(std::clamp(percent, -kLargestPercent, kLargestPercent)) : 0;
}

}  // namespace

void SetPercentAxis(RAxisRendererPercents& axis, double minimum, double maximum) {
    const int32_t from = ToPercent(minimum);
    const int32_t to = ToPercent(maximum);
    const double marks = std::abs(double(to) - double(from)) / kStep;
    // A span of 100000 percent needs 5000 marks, so coarsening is 5 and the step 100.
    const int32_t coarsening = marks > kMaxMarks ? static_cast<int32_t>(std::ceil(marks / kMaxMarks)) : 1;
    axis.SetRange(from, to, kStep * coarsening);
}

void SetPercentAxes(RAxisRendererPercents& x, RAxisRendererPercents& y, const REnvelope* envelope) {
    if (!envelope) {
        SetPercentAxis(x, 0, 1);
        SetPercentAxis(y, 0, 1);
        return;
    }
    SetPercentAxis(x, envelope->MinX, envelope->MaxX);
    SetPercentAxis(y, envelope->MinY, envelope->MaxY);
}
