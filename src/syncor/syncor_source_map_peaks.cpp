#include "syncor/syncor_source_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "syncor/syncor_source_map_cells.h"

using namespace syncor_cells;

namespace {

double At(const std::vector<float>& values, int32_t m) {
    return static_cast<double>(values[static_cast<size_t>(m)]);
}

/// The first of the largest magnitudes: the largest found in a pass that the compiler vectorises, then where it
/// first lies. A pass that keeps the place as it goes waits on each comparison before the next. (Eight copies of one
/// noise at 48 kHz, on a busy machine: the peaks of an analysis took 1.5 ms, so 0.4.)
int32_t FindTop(const std::vector<float>& values) {
    const auto count = static_cast<int32_t>(values.size());
    float largest = 0.0f;
    for (const float value : values) largest = std::max(largest, std::fabs(value));
    int32_t top = 0;
    while (top < count && std::fabs(values[static_cast<size_t>(top)]) != largest) ++top;
    if (top == count) {
        // Only where a value does not compare, as the pass that keeps the place sees it.
        top = 0;
        for (int32_t m = 1; m < count; ++m) {
            if (std::fabs(values[static_cast<size_t>(m)]) > std::fabs(values[static_cast<size_t>(top)])) top = m;
        }
    }
    return top;
}

/// The lobe of the peak at `top`, its first and last value: where the correlation keeps the peak's sign and half its
/// height.
std::pair<int32_t, int32_t> FindLobe(const std::vector<float>& values, int32_t top) {
    const auto count = static_cast<int32_t>(values.size());
    const double sign = At(values, top) < 0 ? -1.0 : 1.0;
    const double height = std::fabs(At(values, top));
    constexpr double edge = 0.5;
    int32_t low = top, high = top;
    while (low > 0 && sign * At(values, low - 1) > edge * height) --low;
    while (high < count - 1 && sign * At(values, high + 1) > edge * height) ++high;
    return {low, high};
}

/// The lag of the top at `m`, with its fraction between two samples, `reach` being the value of no lag.
double PlaceTop(const std::vector<float>& values, int32_t m, int32_t reach) {
    const double y0 = std::fabs(At(values, m - 1)), y1 = std::fabs(At(values, m)), y2 = std::fabs(At(values, m + 1));
    const double curve = y0 - 2 * y1 + y2;
    return m - reach + (curve < 0 ? 0.5 * (y0 - y2) / curve : 0.0);
}

/// The largest magnitude from `begin` to before `end`, as far as the values reach; 0 where none.
double Highest(const std::vector<float>& values, int32_t begin, int32_t end) {
    const auto count = static_cast<int32_t>(values.size());
    double most = 0;
    for (int32_t m = std::max(begin, 0); m < std::min(end, count); ++m) most = std::max(most, std::fabs(At(values, m)));
    return most;
}

/// Of the earlier lobe at `earlier`, of `sign` and `height`, the height, against its own, of the highest lobe of the
/// other sign within a few samples of it, on the samples and half way between them: between two samples, as the
/// band-limited correlation runs there, by a windowed sinc's taps for the half sample, which sum to 1.
double FindBeside(const std::vector<float>& values, int32_t earlier, double sign, double height) {
    const auto count = static_cast<int32_t>(values.size());
    constexpr std::array<double, 4> taps = {0.6175, -0.1592, 0.0526, -0.0106};
    const auto between = [&](int32_t m) {
        double sum = 0;
        for (int32_t k = 0; k < 4; ++k) {
            sum += taps[static_cast<size_t>(k)] *
                   (At(values, std::clamp(m - k, 0, count - 1)) + At(values, std::clamp(m + 1 + k, 0, count - 1)));
        }
        return sum;
    };
    double own = height, other = 0;
    for (int32_t m = earlier - 3; m <= earlier + 2; ++m) {
        const double half = sign * between(m);
        if (m == earlier - 1 || m == earlier) own = std::max(own, half);
        other = std::max(other, -half);
    }
    for (int32_t m = std::max(earlier - 2, 0); m <= std::min(earlier + 2, count - 1); ++m) {
        other = std::max(other, -sign * At(values, m));
    }
    return other / own;
}

}  // namespace

SyncorSourceMap::Peak SyncorSourceMap::FindPeak(const std::vector<float>& values) const {
    const auto count = static_cast<int32_t>(values.size());
    const int32_t top = FindTop(values);
    Peak peak;
    if (top == 0 || top == count - 1) return peak;
    const double sign = At(values, top) < 0 ? -1.0 : 1.0;
    const double height = std::fabs(At(values, top));
    const auto [low, high] = FindLobe(values, top);
    // The highest value within the window outside the lobe: the window's lags, as `InWindow` takes them.
    double nextInWindow = 0;
    for (int32_t m = std::max(Reach - (Window - 1), 0); m <= std::min(Reach + Window + 1, count - 1); ++m) {
        if (m < low - 1 || m > high + 1) nextInWindow = std::max(nextInWindow, std::fabs(At(values, m)));
    }
    peak.Valid = true;
    // The highest value outside the lobe is the higher of those on either side.
    const double below = Highest(values, 0, low - 1), above = Highest(values, high + 2, count);
    const double next = std::max(below, above);
    peak.ClearBelow = height / std::max(below, 1e-12);
    peak.ClearAbove = height / std::max(above, 1e-12);
    peak.Lag = PlaceTop(values, top, Reach);
    peak.Inverted = sign < 0;
    peak.Height = height;
    peak.Clearance = height / std::max(next, 1e-12);
    peak.Width = high - low + 1;
    peak.WindowClearance = height / std::max(nextInWindow, 1e-12);
    const auto otherHead = static_cast<int32_t>(std::ceil(kOtherHeadSeconds * SampleRate));
    peak.ClearOfOtherHead = height / std::max(std::max(below, Highest(values, high + 2 + otherHead, count)), 1e-12);
    constexpr int32_t beside = 4;
    for (int32_t m = std::max(low - beside, 0); m <= std::min(high + beside, count - 1); ++m) {
        if (sign * At(values, m) < 0) peak.Opposite = std::max(peak.Opposite, std::fabs(At(values, m)) / height);
    }
    FindEarlier(values, top, peak);
    return peak;
}

void SyncorSourceMap::FindEarlier(const std::vector<float>& values, int32_t top, Peak& peak) const {
    const auto count = static_cast<int32_t>(values.size());
    // The highest peak, of either sign, at which the other track hears the sound sooner: beyond the top's own
    // ringing, and within the window.
    const int32_t ringing = std::max(4, 2 * peak.Width);
    int32_t earlier = -1;
    const int32_t windowEnd = std::min(count - 1, Reach + Window + 2);
    for (int32_t m = std::max(top + ringing + 1, Reach - (Window - 1)); m < windowEnd; ++m) {
        const double y = std::fabs(At(values, m));
        if (y >= std::fabs(At(values, m - 1)) && y >= std::fabs(At(values, m + 1)) &&
            (earlier < 0 || y > std::fabs(At(values, earlier)))) {
            earlier = m;
        }
    }
    if (earlier < 0) return;
    const double earlierHeight = std::fabs(At(values, earlier));
    const double earlierSign = At(values, earlier) < 0 ? -1.0 : 1.0;
    const auto [earlierLow, earlierHigh] = FindLobe(values, earlier);
    // The same distance the other way, give or take the earlier peak's lobe.
    const int32_t mirror = 2 * top - earlier;
    const int32_t span = std::max(2, earlierHigh - earlierLow + 1);
    double across = mirror < 0 ? earlierHeight : 0.0;
    for (int32_t m = std::max(mirror - span, 0); m <= std::min(mirror + span, count - 1); ++m) {
        across = std::max(across, std::fabs(At(values, m)));
    }
    if (!(across < kMirror * earlierHeight)) return;
    peak.Earlier = earlierHeight / peak.Height;
    peak.EarlierLag = PlaceTop(values, earlier, Reach);
    peak.EarlierInverted = earlierSign < 0;
    peak.EarlierWidth = earlierHigh - earlierLow + 1;
    peak.EarlierClearAbove = earlierHeight / std::max(Highest(values, earlierHigh + 2, count), 1e-12);
    // The earlier lobe's top and the highest lobe of the other sign within a few samples of it.
    peak.EarlierBeside = FindBeside(values, earlier, earlierSign, earlierHeight);
}

void SyncorSourceMap::RaiseOverOtherHead(Peak& peak) const {
    // A drum with two heads sounds from both, the far one a few centimetres further off and inverted: the track hears
    // the far head after the near one, by no more than the drum's depth takes sound to cross. In the whitened cells
    // that arrival shows as a peak of the near head's own sign just after it, nearly as high, and the near head's peak
    // stands above it barely at all. Where only that peak keeps it from standing out, it is one sound, not two.
    if (!peak.Valid || peak.Clearance >= kClear || peak.Earlier * kClear < 1.0 ||
        peak.EarlierInverted != peak.Inverted || peak.EarlierLag - peak.Lag > kOtherHeadSeconds * SampleRate) {
        return;
    }
    peak.Clearance = std::max(peak.Clearance, peak.ClearOfOtherHead);
}

bool SyncorSourceMap::IsBeside(double behind) const {
    // Of one instrument heard by two microphones, the second one may stand as near: beside an instrument is where
    // several of them stand close together, as the drums of a kit do.
    return CountClose() > 1 && behind > Lead && behind <= kBesideSeconds * SampleRate;
}

bool SyncorSourceMap::InWindow(double lag) const {
    const auto whole = std::lround(lag);
    return whole >= -(Window - 1) && whole <= Window + 1;
}

double SyncorSourceMap::Clearance(int32_t i, int32_t k) const {
    const Peak& forth = Own[PairIndex(i, k)];
    const Peak& back = Own[PairIndex(k, i)];
    return std::max(forth.Valid ? forth.Clearance : 0.0, back.Valid ? back.Clearance : 0.0);
}

bool SyncorSourceMap::Agree(const Peak& forth, const Peak& back) {
    return forth.Valid && back.Valid && forth.Clearance >= kClear && back.Clearance >= kClear &&
           std::fabs(forth.Lag + back.Lag) <= kAgreement && forth.Inverted == back.Inverted;
}

bool SyncorSourceMap::IsMirrored(const Peak& p, const Peak& q) const {
    return p.Valid && q.Valid && p.Clearance >= kClear && q.Clearance >= kClear && p.Lag < -Lead && q.Lag < -Lead &&
           p.Inverted == q.Inverted && std::fabs(p.Lag - q.Lag) <= kMirrorMiss * std::fabs(q.Lag);
}

bool SyncorSourceMap::IsMirroredFaintly(const Peak& p, const Peak& q) const {
    return p.Valid && q.Valid && p.Clearance >= kFaintMirror && q.Clearance >= kClear &&
           -q.Lag >= kSpotsApartSeconds * SampleRate && p.Lag < -Lead && p.Inverted == q.Inverted &&
           std::fabs(p.Lag - q.Lag) <= kMirrorMiss * std::fabs(q.Lag);
}

bool SyncorSourceMap::IsMirroredClosely(const Peak& p, const Peak& q) const {
    return p.Valid && q.Valid && p.Clearance >= kFaintMirror && q.Clearance >= kFaintMirror && p.Lag < -Lead &&
           q.Lag < -Lead && p.Inverted == q.Inverted && std::fabs(p.Lag - q.Lag) <= kCloseMirror * std::fabs(q.Lag);
}
