#include "syncor/syncor_source_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "syncor/syncor_source_map_cells.h"

using namespace syncor_cells;

SyncorSourceMap::Placement SyncorSourceMap::FindBeyond(int32_t i, int32_t reference, Arrival& arrival) {
    Placement found;
    arrival = {};
    if (!Summed || i == reference) return found;
    Beyond& known = BeyondFound[PairIndex(i, reference)];
    if (known.Known) {
        arrival = known.Arrived;
        return known.Found;
    }
    // The pair's sums as the map last made them, turned into the whole correlation, but for the lags at which the
    // frames hardly overlap any more.
    std::vector<float> values(static_cast<size_t>(2 * GetFarthest() + 1));
    Envelope.assign(values.size(), 0.0);
    for (const bool forth : {true, false}) {
        if (!CorrelateFar(i, reference, forth, values)) continue;
        const Placement far = FindFarPeak(values, forth);
        if (far.Clearance > found.Clearance) found = far;
    }
    arrival = FindArrival();
    known = {true, found, arrival};
    return found;
}

bool SyncorSourceMap::CorrelateFar(int32_t i, int32_t reference, bool forth, std::vector<float>& values) {
    const auto bins = static_cast<size_t>(Bins);
    const int32_t farthest = GetFarthest();
    const auto at = [&](int32_t m) { return static_cast<double>(values[static_cast<size_t>(m)]); };
    const int32_t behind = forth ? i : reference, ahead = forth ? reference : i;
    const float* sumReal = PairSums.data() + 3 * bins * PairIndex(behind, ahead);
    const float* sumImaginary = sumReal + bins;
    const float* sumNorm = sumReal + 2 * bins;
    double norm = 0;
    for (size_t k = 0; k < bins; ++k) norm += sumNorm[k];
    if (!(norm > 0)) return false;
    // The correlation's quadrature first, the sums turned by a quarter of a period, then the correlation.
    for (const bool quadrature : {true, false}) {
        Frame[0] = Frame[1] = 0.0f;
        for (size_t k = 1; k < bins; ++k) {
            Frame[2 * k] = quadrature ? sumImaginary[k] : sumReal[k];
            Frame[2 * k + 1] = quadrature ? -sumReal[k] : sumImaginary[k];
        }
        Fft.Inverse(Frame.data());
        for (int32_t m = 0; m <= 2 * farthest; ++m) {
            // The lags ahead lie at the end of the frame: no division to wrap them round.
            const float value = Frame[static_cast<size_t>(m < farthest ? m - farthest + Size : m - farthest)];
            if (quadrature) {
                values[static_cast<size_t>(m)] = value;
                continue;
            }
            // The envelope on the timeline, each way by what its cells weigh.
            const double other = at(m);
            const int32_t lag = forth ? m : 2 * farthest - m;
            Envelope[static_cast<size_t>(lag)] += std::sqrt(value * value + other * other) / norm;
            values[static_cast<size_t>(m)] = value;
        }
    }
    return true;
}

SyncorSourceMap::Placement SyncorSourceMap::FindFarPeak(const std::vector<float>& values, bool forth) const {
    const int32_t farthest = GetFarthest();
    const auto at = [&](int32_t m) { return static_cast<double>(values[static_cast<size_t>(m)]); };
    // The highest value that lies further than "Maximum delay" either way.
    int32_t top = -1;
    for (int32_t m = 1; m < 2 * farthest; ++m) {
        if (!InWindow(m - farthest) && (top < 0 || std::fabs(at(m)) > std::fabs(at(top)))) top = m;
    }
    if (top < 0) return {};
    const double height = std::fabs(at(top));
    const double sign = at(top) < 0 ? -1.0 : 1.0;
    int32_t low = top, high = top;
    while (low > 0 && sign * at(low - 1) > 0.5 * height) --low;
    while (high < 2 * farthest && sign * at(high + 1) > 0.5 * height) ++high;
    // A room's instruments reach a far microphone from about as far: their peaks stand within a tenth of the
    // distance of each other, and only what lies further, or within the window, competes.
    const int32_t zone = static_cast<int32_t>(kFarZone * std::abs(top - farthest));
    double next = 0;
    for (int32_t m = 0; m <= 2 * farthest; ++m) {
        if (m >= low - 1 && m <= high + 1) continue;
        if (std::abs(m - top) <= zone && !InWindow(m - farthest)) continue;
        next = std::max(next, std::fabs(at(m)));
    }
    const int32_t lag = (top - farthest) * (forth ? 1 : -1);
    return {Verdict::Beyond, lag, sign < 0, height, height / std::max(next, 1e-30), high - low + 1};
}

std::vector<SyncorSourceMap::Placement> SyncorSourceMap::FindBeyondThroughPartners(int32_t i, int32_t reference) {
    std::vector<Placement> found;
    if (!Summed || i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return found;
    const std::vector<int32_t> partners = FindPartners(i, reference, Strongest::First);
    if (partners.empty()) return found;
    // The reference behind each partner, where `i` stands loud against either, as far as the frames reach.
    CorrelateThroughPartners(i, reference, partners);
    const auto bins = static_cast<size_t>(Bins);
    const int32_t farthest = GetFarthest();
    std::vector<float> values(static_cast<size_t>(2 * farthest + 1));
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const float* sumReal = CrossSums.data() + 3 * bins * n;
        const float* sumImaginary = sumReal + bins;
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        Frame[0] = Frame[1] = 0.0f;
        for (size_t k = 1; k < bins; ++k) {
            Frame[2 * k] = sumReal[k];
            Frame[2 * k + 1] = sumImaginary[k];
        }
        Fft.Inverse(Frame.data());
        for (int32_t m = 0; m <= 2 * farthest; ++m) {
            values[static_cast<size_t>(m)] = Frame[static_cast<size_t>((m - farthest + Size) % Size)];
        }
        Placement far = FindFarPeak(values, true);
        if (far.Kind != Verdict::Beyond || !own.Valid) continue;
        // The track behind the partner, less the reference behind it.
        far.Lag = static_cast<int32_t>(std::lround(own.Lag)) - far.Lag;
        far.Inverted = own.Inverted != far.Inverted;
        found.push_back(far);
    }
    return found;
}

int32_t SyncorSourceMap::GetArrivalReach() const {
    return std::min(GetFarthest(), static_cast<int32_t>((1 - kArrivalOverlap) * FrameLength));
}

void SyncorSourceMap::FindOverlaps() {
    // Two frames of a Hann window that lie `lag` samples apart share this part of what they share at no lag: the far
    // lags of a correlation of frames are tapered by it, and so divided again. Worked out once an analysis, where
    // each pair's far peak took a sine and a cosine for every lag.
    const int32_t reach = GetArrivalReach();
    Overlaps.resize(static_cast<size_t>(std::max(reach + 1, 0)));
    for (int32_t lag = 0; lag <= reach; ++lag) {
        const double x = lag / static_cast<double>(FrameLength), turn = 2 * std::numbers::pi * x;
        Overlaps[static_cast<size_t>(lag)] =
            ((1 - x) * (1 + 0.5 * std::cos(turn)) + 0.75 / std::numbers::pi * std::sin(turn)) / 1.5;
    }
}

SyncorSourceMap::Arrival SyncorSourceMap::FindArrival() const {
    const int32_t farthest = GetFarthest();
    const int32_t reach = GetArrivalReach();
    Arrival arrival;
    double top = 0, within = 0;
    for (int32_t lag = -reach; lag <= reach; ++lag) {
        const double value =
            Envelope[static_cast<size_t>(lag + farthest)] / Overlaps[static_cast<size_t>(std::abs(lag))];
        if (InWindow(lag)) {
            within = std::max(within, value);
        } else if (value > top) {
            top = value;
            arrival.Lag = lag;
        }
    }
    arrival.Clearance = top > 0 ? top / std::max(within, 1e-30) : 0;
    return arrival;
}
