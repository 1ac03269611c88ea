#include "syncor/syncor_source_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "syncor/syncor_source_map_cells.h"
#include "syncor/syncor_source_map_wide.h"

using namespace syncor_cells;

namespace {

/// Adds to `sumReal` and `sumImaginary`, over bins `first` to before `last` of a frame, the cross spectrum of the
/// whitened cells `real` and `imaginary` of a track, taken back by `scales`, and the cells `ar` and `ai` of the close
/// microphone. The other track is the one ahead, as in `SyncorSourceMap::AddCrossSpectra`: the lags are those of
/// `SyncorSourceMap::Own`.
[[gnu::always_inline]] inline void AddArrivalRow(const uint16_t* __restrict real, const uint16_t* __restrict imaginary,
                                                 const float* __restrict scales, const float* __restrict ar,
                                                 const float* __restrict ai, size_t first, size_t last,
                                                 float* __restrict sumReal, float* __restrict sumImaginary) {
    for (size_t k = first; k < last; ++k) {
        const float are = FromHalf(real[k]) * scales[k], aim = FromHalf(imaginary[k]) * scales[k];
        sumReal[k] += are * ar[k] + aim * ai[k];
        sumImaginary[k] += are * ai[k] - aim * ar[k];
    }
}

/// Adds to `sumReal` and `sumImaginary` the cross spectra of every frame's row of a track, whose cells `real`,
/// `imaginary` and `power` hold, taken back by `unwhitened` of each cell's power, with the close microphone's cells
/// `ar` and `ai`, over the bins of each row that `rows` gives: the rows of `AddArrivalRow`, each cell's scale looked
/// up first.
[[gnu::always_inline]] inline void AddArrivalRows(const uint16_t* real, const uint16_t* imaginary,
                                                  const uint16_t* power, const float* unwhitened, const float* ar,
                                                  const float* ai, const std::pair<size_t, size_t>* rows,
                                                  int32_t frames, size_t bins, float* __restrict scales, float* sumReal,
                                                  float* sumImaginary) {
    for (int32_t f = 0; f < frames; ++f) {
        const auto [first, last] = rows[f];
        const size_t row = static_cast<size_t>(f) * bins;
        const uint16_t* __restrict pp = power + row;
        for (size_t k = first; k < last; ++k) scales[k] = unwhitened[pp[k]];
        AddArrivalRow(real + row, imaginary + row, scales, ar + row, ai + row, first, last, sumReal, sumImaginary);
    }
}
/// `AddArrivalRows` in registers of sixteen floats, where the processor has them: the compiler vectorises the same
/// loops wider, with the same operations on each bin, so the same bits. (On the simulated choir of the bench, the
/// arrivals took 6.0 % of the samples of an analysis with four floats and the close microphone's rows one at a time,
/// 5.0 % so; the look-ups stay one at a time, and the rows come from memory.)
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void AddArrivalRowsWider(
    const uint16_t* real, const uint16_t* imaginary, const uint16_t* power, const float* unwhitened, const float* ar,
    const float* ai, const std::pair<size_t, size_t>* rows, int32_t frames, size_t bins, float* scales, float* sumReal,
    float* sumImaginary) {
    AddArrivalRows(real, imaginary, power, unwhitened, ar, ai, rows, frames, bins, scales, sumReal, sumImaginary);
}
/// `AddArrivalRows` in registers of eight floats, where the processor has them, as `AddArrivalRowsWider`.
[[gnu::target("avx2")]] void AddArrivalRowsWide(const uint16_t* real, const uint16_t* imaginary, const uint16_t* power,
                                                const float* unwhitened, const float* ar, const float* ai,
                                                const std::pair<size_t, size_t>* rows, int32_t frames, size_t bins,
                                                float* scales, float* sumReal, float* sumImaginary) {
    AddArrivalRows(real, imaginary, power, unwhitened, ar, ai, rows, frames, bins, scales, sumReal, sumImaginary);
}
void AddArrivalRowsNarrow(const uint16_t* real, const uint16_t* imaginary, const uint16_t* power,
                          const float* unwhitened, const float* ar, const float* ai,
                          const std::pair<size_t, size_t>* rows, int32_t frames, size_t bins, float* scales,
                          float* sumReal, float* sumImaginary) {
    AddArrivalRows(real, imaginary, power, unwhitened, ar, ai, rows, frames, bins, scales, sumReal, sumImaginary);
}

/// Of bins `first` to before `last` of a row of the close microphone, its cells `real` and `imaginary` taken back by
/// `unwhitened` of each cell's power and weighed by its `claiming`, into `ar` and `ai`, and its claimed power added
/// to `power`, as `SyncorSourceMap::FindArrivals` takes them.
[[gnu::always_inline]] inline void TakeClaimedRow(const uint16_t* __restrict real, const uint16_t* __restrict imaginary,
                                                  const uint16_t* __restrict power, const float* __restrict claiming,
                                                  const float* __restrict unwhitened, size_t first, size_t last,
                                                  float* __restrict ar, float* __restrict ai,
                                                  double* __restrict claimed) {
    for (size_t k = first; k < last; ++k) {
        const float w = claiming[k], p = FromHalf(power[k]), scale = w * unwhitened[power[k]];
        ar[k] = FromHalf(real[k]) * scale;
        ai[k] = FromHalf(imaginary[k]) * scale;
        claimed[k] += w * p;
    }
}
/// `TakeClaimedRow` in registers of sixteen floats, where the processor has them: the same operations on each bin, so
/// the same bits.
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] void TakeClaimedRowWider(
    const uint16_t* real, const uint16_t* imaginary, const uint16_t* power, const float* claiming,
    const float* unwhitened, size_t first, size_t last, float* ar, float* ai, double* claimed) {
    TakeClaimedRow(real, imaginary, power, claiming, unwhitened, first, last, ar, ai, claimed);
}
/// `TakeClaimedRow` in registers of eight floats, where the processor has them, as `TakeClaimedRowWider`.
[[gnu::target("avx2")]] void TakeClaimedRowWide(const uint16_t* real, const uint16_t* imaginary, const uint16_t* power,
                                                const float* claiming, const float* unwhitened, size_t first,
                                                size_t last, float* ar, float* ai, double* claimed) {
    TakeClaimedRow(real, imaginary, power, claiming, unwhitened, first, last, ar, ai, claimed);
}
void TakeClaimedRowNarrow(const uint16_t* real, const uint16_t* imaginary, const uint16_t* power, const float* claiming,
                          const float* unwhitened, size_t first, size_t last, float* ar, float* ai, double* claimed) {
    TakeClaimedRow(real, imaginary, power, claiming, unwhitened, first, last, ar, ai, claimed);
}

}  // namespace

const std::vector<float>& SyncorSourceMap::Unwhitened() {
    static const std::vector<float> table = [] {
        std::vector<float> values(size_t{1} << 16);
        for (size_t h = 0; h < values.size(); ++h) {
            values[h] = FastExp2(static_cast<float>(0.5 * kWhitening) * FastLog2(FromHalf(static_cast<uint16_t>(h))));
        }
        return values;
    }();
    return table;
}

std::pair<double, double> SyncorSourceMap::FindResponseTop(const std::vector<double>& real,
                                                           const std::vector<double>& imaginary,
                                                           const std::vector<double>& power, double floor) {
    const auto bins = static_cast<size_t>(Bins);
    Frame[0] = Frame[1] = 0.0f;
    for (size_t k = 1; k < bins; ++k) {
        const double scale = 1.0 / (power[k] + floor);
        Frame[2 * k] = static_cast<float>(real[k] * scale);
        Frame[2 * k + 1] = static_cast<float>(imaginary[k] * scale);
    }
    Fft.InverseRange(Frame.data(), Size - Reach, 2 * Reach + 1);
    const auto at = [&](int32_t m) { return std::fabs(Frame[static_cast<size_t>((m - Reach + Size) % Size)]); };
    // The top within the window, as `FindPeak` takes it.
    const int32_t first = std::max(Reach - (Window - 1), 1), last = std::min(Reach + Window + 1, 2 * Reach - 1);
    int32_t top = -1;
    for (int32_t m = first; m <= last; ++m) {
        if (top < 0 || at(m) > at(top)) top = m;
    }
    if (top < 0 || !(at(top) > 0)) return {std::numeric_limits<double>::quiet_NaN(), 1.0};
    const double y0 = at(top - 1), y1 = at(top), y2 = at(top + 1), curve = y0 - 2 * y1 + y2;
    const double lag = top - Reach + (curve < 0 ? 0.5 * (y0 - y2) / curve : 0.0);
    const auto span = static_cast<int32_t>(kArrivalSpanSeconds * SampleRate);
    double second = 0;
    for (int32_t m = std::max(top - span, 1); m <= std::min(top + span, 2 * Reach - 1); ++m) {
        if (m != top && at(m) >= at(m - 1) && at(m) > at(m + 1)) second = std::max(second, at(m) / y1);
    }
    return {lag, second};
}

void SyncorSourceMap::FindArrivals(int32_t i, const std::vector<int32_t>& others) {
    const auto bins = static_cast<size_t>(Bins);
    FindClaim(i);
    // The spectra as they were before the whitening: each whitened cell times its magnitude to the whitening, which
    // depends on the 16 bits of the cell's power alone, so is looked up, the same for every pair.
    const float* unwhitened = Unwhitened().data();
    const std::vector<double> power = TakeClaimedCells(i, unwhitened);
    double mean = 0;
    for (size_t k = 1; k < bins; ++k) mean += power[k];
    mean /= static_cast<double>(std::max<size_t>(bins - 1, 1));
    ArrivalSums sums{std::vector<double>(bins), std::vector<double>(bins), std::vector<float>(bins),
                     std::vector<float>(bins), std::vector<float>(bins)};
    for (const int32_t t : others) {
        double& arrival = Arrivals[PairIndex(i, t)];
        arrival = std::numeric_limits<double>::quiet_NaN();
        if (!(mean > 0)) continue;
        SumArrivalRows(t, unwhitened, sums);
        const auto [lag, second] = FindResponseTop(sums.Real, sums.Imaginary, power, kArrivalFloor * mean);
        if (!(second < kArrivalSecond)) continue;
        const double wide = FindResponseTop(sums.Real, sums.Imaginary, power, kArrivalFloorWide * mean).first;
        if (std::fabs(wide - lag) <= kArrivalsAgree) arrival = lag;
        ArrivalSeconds[PairIndex(i, t)] = second;
    }
}

std::vector<double> SyncorSourceMap::TakeClaimedCells(int32_t i, const float* unwhitened) {
    const auto bins = static_cast<size_t>(Bins);
    const Spectra& own = Tracks[static_cast<size_t>(i)];
    // The close microphone's cells, weighed by its claim, and the bins of each frame that hold any: the other tracks'
    // sums pass over those alone, cell after cell without a test. Only those bins are written, and read: within them,
    // an unclaimed cell comes out zero.
    ArrivalReal.resize(Claiming.size());
    ArrivalImaginary.resize(Claiming.size());
    ArrivalRows.assign(static_cast<size_t>(Frames), {0, 0});
    std::vector<double> power(bins, 0.0);
    static const bool wide = syncor_wide::IsAvailable(), wider = syncor_wide::HasSixteenFloats();
    for (int32_t f = 0; f < Frames; ++f) {
        const size_t row = static_cast<size_t>(f) * bins;
        const float* claiming = Claiming.data() + row;
        size_t first = 1;
        while (first < bins && claiming[first] == 0.0f) ++first;
        if (first == bins) continue;
        size_t last = bins;
        while (claiming[last - 1] == 0.0f) --last;
        (wider  ? TakeClaimedRowWider
         : wide ? TakeClaimedRowWide
                : TakeClaimedRowNarrow)(own.Real.get() + row, own.Imaginary.get() + row, own.Power.get() + row,
                                        claiming, unwhitened, first, last, ArrivalReal.data() + row,
                                        ArrivalImaginary.data() + row, power.data());
        ArrivalRows[static_cast<size_t>(f)] = {first, last};
    }
    return power;
}

void SyncorSourceMap::SumArrivalRows(int32_t t, const float* unwhitened, ArrivalSums& sums) const {
    const Spectra& other = Tracks[static_cast<size_t>(t)];
    std::fill(sums.RealFloats.begin(), sums.RealFloats.end(), 0.0f);
    std::fill(sums.ImaginaryFloats.begin(), sums.ImaginaryFloats.end(), 0.0f);
    // The look-ups first, so that the sums run without one and the compiler vectorises them. (The look-ups cost what
    // reading the track's powers costs: worked out in registers of sixteen floats rather than looked up, a quarter of
    // a million scales took 0.14 ms where the table took 0.07. And every track's sums in one pass over the frames,
    // the close microphone's rows read once, took as long.)
    static const bool wide = syncor_wide::IsAvailable(), wider = syncor_wide::HasSixteenFloats();
    (wider  ? AddArrivalRowsWider
     : wide ? AddArrivalRowsWide
            : AddArrivalRowsNarrow)(other.Real.get(), other.Imaginary.get(), other.Power.get(), unwhitened,
                                    ArrivalReal.data(), ArrivalImaginary.data(), ArrivalRows.data(), Frames,
                                    static_cast<size_t>(Bins), sums.Scales.data(), sums.RealFloats.data(),
                                    sums.ImaginaryFloats.data());
    for (size_t k = 0; k < sums.Real.size(); ++k) {
        sums.Real[k] = sums.RealFloats[k];
        sums.Imaginary[k] = sums.ImaginaryFloats[k];
    }
}

void SyncorSourceMap::MoveToArrivals() {
    // A close microphone's peak against a track back from the kit, as an overhead or a room microphone, moves towards
    // its instrument's first arrival there, where that is clear and near the top: the reflections that the far track
    // hears from the floor and the shell pull the top off the direct sound. Against another close microphone, which
    // hears the drum from the side, through the drum's own body, it moves only half-way, only below
    // `kArrivalAloneRate` and only from a top more than `kArrivalNear` from the arrival (`kArrivalBesideWeight`). Not
    // for a low drum, whose narrow band places no arrival to the sample.
    std::vector<int32_t> back;
    const bool high = SampleRate >= kArrivalAloneRate;
    for (int32_t i = 0; i < Count; ++i) {
        if (!Close[static_cast<size_t>(i)]) continue;
        back.clear();
        for (int32_t r = 0; r < Count; ++r) {
            const Peak& p = Own[PairIndex(i, r)];
            if (r != i && !Close[static_cast<size_t>(r)] && p.Valid && -p.Lag > kBesideSeconds * SampleRate) {
                back.push_back(r);
            }
        }
        // The other close microphones follow the tracks back from the kit.
        const size_t behind = back.size();
        if (!high) {
            for (int32_t r = 0; r < Count; ++r) {
                if (r != i && Close[static_cast<size_t>(r)] && Own[PairIndex(i, r)].Valid) back.push_back(r);
            }
        }
        if (back.empty() || GetShareBelow(i, kArrivalLowBand) >= kArrivalLowShare) continue;
        FindArrivals(i, back);
        for (size_t n = 0; n < back.size(); ++n) MoveToArrival(i, back[n], n >= behind);
    }
}

void SyncorSourceMap::MoveToArrival(int32_t i, int32_t r, bool beside) {
    const bool high = SampleRate >= kArrivalAloneRate;
    Peak& p = Own[PairIndex(i, r)];
    const double apart = std::fabs(Arrivals[PairIndex(i, r)] - p.Lag);
    if (beside) {
        if (apart <= kArrivalReachSeconds * SampleRate && apart > kArrivalNear) {
            p.Shift = kArrivalBesideWeight * (Arrivals[PairIndex(i, r)] - p.Lag);
            p.Lag += p.Shift;
        }
        return;
    }
    if (apart <= kArrivalReachSeconds * SampleRate && (apart > kArrivalNear || !high)) {
        const bool alone = high && p.Clearance >= kClear;
        const bool single = !high && apart > kArrivalFar && ArrivalSeconds[PairIndex(i, r)] < kArrivalSingle;
        const double weight = alone ? 1.0 : single ? kArrivalFarWeight : kArrivalWeight;
        p.Shift = weight * (Arrivals[PairIndex(i, r)] - p.Lag);
        p.Lag += p.Shift;
    }
}
