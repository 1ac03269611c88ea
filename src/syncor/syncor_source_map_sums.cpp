#include "syncor/syncor_source_map.h"

#include <immintrin.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "dsp/vector/float4.h"
#include "syncor/syncor_source_map_cells.h"
#include "syncor/syncor_source_map_wide.h"

using namespace syncor_cells;

namespace {

// A cell at a time or four: the four-float loops of the sums and their last few cells read and add each cell by the
// same operations, in the same order, so that each lane of four gets the bits of its cell alone. (Min and Max take the
// second operand where the first does not compare, as std::clamp and std::max do.)

inline float Min(float a, float b) {
    return a < b ? a : b;
}
inline float Max(float a, float b) {
    return a > b ? a : b;
}
inline float Sqrt(float a) {
    return std::sqrt(a);
}

template <typename Lane>
Lane Load(const float* cells);
template <>
inline float Load<float>(const float* cells) {
    return *cells;
}
template <>
inline Float4 Load<Float4>(const float* cells) {
    return Float4::Load(cells);
}

template <typename Lane>
Lane LoadLevel(const int16_t* levels);
template <>
inline float LoadLevel<float>(const int16_t* levels) {
    return FromLevel(*levels);
}
template <>
inline Float4 LoadLevel<Float4>(const int16_t* levels) {
    return LoadLevels(levels);
}

template <typename Lane>
Lane LoadHalf(const uint16_t* halves);
template <>
inline float LoadHalf<float>(const uint16_t* halves) {
    return FromHalf(*halves);
}
template <>
inline Float4 LoadHalf<Float4>(const uint16_t* halves) {
    return LoadHalves(halves);
}

inline void Store(float value, float* cells) {
    *cells = value;
}
inline void Store(Float4 value, float* cells) {
    value.Store(cells);
}

/// Adds `value` to the sums at `sums`, or takes it off.
template <typename Lane>
void Add(float* sums, Lane value) {
    Store(Load<Lane>(sums) + value, sums);
}
template <typename Lane>
void Subtract(float* sums, Lane value) {
    Store(Load<Lane>(sums) - value, sums);
}

/// Whether any of four cells is not 0: a cell that weighs nothing adds nothing.
inline bool AnyNonZero(Float4 cells) {
    return _mm_movemask_ps(_mm_cmpneq_ps(cells.Lanes, _mm_setzero_ps())) != 0;
}

/// How loud cells stand at level ratio `ratio`, as `SyncorSourceMap::Loudness` says: 0 up to `zero`, rising by
/// `perRamp` a dB to 1.
template <typename Lane>
Lane Ramp(Lane ratio, Lane zero, float perRamp) {
    return Min(Lane(1.0f), Max(Lane(0.0f), (ratio - zero) * Lane(perRamp)));
}

/// The cross spectrum of the track behind, whose cells `br` and `bi` hold, against the one ahead, `ar` and `ai`: the
/// conjugate of the one ahead times it.
template <typename Lane>
struct Cross {
    Lane Real, Imaginary;
};
template <typename Lane>
Cross<Lane> CrossSpectrum(const uint16_t* ar, const uint16_t* ai, const uint16_t* br, const uint16_t* bi) {
    const Lane are = LoadHalf<Lane>(ar), aim = LoadHalf<Lane>(ai), bre = LoadHalf<Lane>(br), bim = LoadHalf<Lane>(bi);
    return {are * bre + aim * bim, are * bim - aim * bre};
}

/// Whether cells that weigh `w` are added. Four that all weigh nothing are passed over: they add nothing, not even a
/// sign, as no sum is ever -0 and adding 0 leaves each alone. (Most cells weigh nothing in most pairings, and in
/// every pairing where a close microphone claimed them.) The last few cells of a row, one at a time, are added
/// whatever they weigh.
inline bool IsAdded(Float4 w) {
    return AnyNonZero(w);
}
inline bool IsAdded(float) {
    return true;
}

/// Calls `addCells(unclaimed, k)` for the cells of a row from `k` to `end`, four at a time, then for the last
/// `count` % 4 cells of the row one at a time, with what each cell's claim leaves of `base`. A cell that weighs
/// nothing for its claim weighs nothing at all: four such cells are passed over.
template <typename AddCells>
void ForEachUnclaimed(const float* claimed, float base, int32_t k, int32_t end, int32_t count,
                      const AddCells& addCells) {
    for (; k < end; k += 4) {
        const Float4 unclaimed = Float4(base) - Float4::Load(claimed + k);
        if (AnyNonZero(unclaimed)) addCells(unclaimed, k);
    }
    for (int32_t k = count - count % 4; k < count; ++k) addCells(base - claimed[k], k);
}

/// Adds the cells of a row of `count` that the wider registers left: from `k` to `end`, and the last few.
void AddOneWayCells(const syncor_wide::OneWayRow& row, int32_t k, int32_t end, int32_t count) {
    // Plain pointers: the stores of four floats may alias anything, and would make the compiler load every vector's
    // address again after each.
    const uint16_t *ar = row.AheadReal, *ai = row.AheadImaginary, *br = row.BehindReal, *bi = row.BehindImaginary;
    const int16_t *loud = row.Loud, *against = row.Against, *also = row.Also;
    float *sumReal = row.Real, *sumImaginary = row.Imaginary, *sumNorm = row.Norm;
    const float zero = row.Zero, alsoZero = row.AlsoZero, perRamp = row.PerRamp;
    const bool twoRatios = row.TwoRatios;
    // A cell's weight, four cells or one.
    const auto weigh = [&](auto unclaimed, int32_t k) {
        using Lane = decltype(unclaimed);
        const Lane level = LoadLevel<Lane>(loud + k);
        Lane w = Ramp(level - LoadLevel<Lane>(against + k), Lane(zero), perRamp) * unclaimed;
        if (twoRatios) w = Max(Ramp(level - LoadLevel<Lane>(also + k), Lane(alsoZero), perRamp) * unclaimed, w);
        return w;
    };
    const auto add = [&](auto w, int32_t k) {
        using Lane = decltype(w);
        const auto [real, imaginary] = CrossSpectrum<Lane>(ar + k, ai + k, br + k, bi + k);
        Add(sumReal + k, w * real);
        Add(sumImaginary + k, w * imaginary);
        Add(sumNorm + k, w * Sqrt(real * real + imaginary * imaginary));
    };
    ForEachUnclaimed(row.Claimed, row.Base, k, end, count, [&](auto unclaimed, int32_t k) {
        const auto w = weigh(unclaimed, k);
        if (IsAdded(w)) add(w, k);
    });
}

/// `AddOneWayCells` of a pairing and its reverse.
void AddBothWaysCells(const syncor_wide::BothWaysRow& row, int32_t k, int32_t end, int32_t count) {
    // Plain pointers, as a single pairing's.
    const uint16_t *ar = row.AheadReal, *ai = row.AheadImaginary, *br = row.BehindReal, *bi = row.BehindImaginary;
    const int16_t *al = row.AheadLevel, *bl = row.BehindLevel;
    float *sumReal = row.Real, *sumImaginary = row.Imaginary, *sumNorm = row.Norm;
    float *backReal = row.BackReal, *backImaginary = row.BackImaginary, *backNorm = row.BackNorm;
    const float zero = row.Zero, backZero = row.BackZero, perRamp = row.PerRamp;
    // A cell's weight each way, four cells or one.
    const auto weigh = [&](auto unclaimed, int32_t k) {
        using Lane = decltype(unclaimed);
        const Lane ratio = LoadLevel<Lane>(bl + k) - LoadLevel<Lane>(al + k);
        return std::pair<Lane, Lane>{Ramp(ratio, Lane(zero), perRamp) * unclaimed,
                                     Ramp(Lane(0.0f) - ratio, Lane(backZero), perRamp) * unclaimed};
    };
    const auto add = [&](auto w, auto v, int32_t k, bool forthWeighs, bool backWeighs) {
        using Lane = decltype(w);
        const auto [real, imaginary] = CrossSpectrum<Lane>(ar + k, ai + k, br + k, bi + k);
        const Lane magnitude = Sqrt(real * real + imaginary * imaginary);
        if (forthWeighs) {
            Add(sumReal + k, w * real);
            Add(sumImaginary + k, w * imaginary);
            Add(sumNorm + k, w * magnitude);
        }
        if (backWeighs) {
            Add(backReal + k, v * real);
            Subtract(backImaginary + k, v * imaginary);
            Add(backNorm + k, v * magnitude);
        }
    };
    ForEachUnclaimed(row.Claimed, row.Base, k, end, count, [&](auto unclaimed, int32_t k) {
        const auto [w, v] = weigh(unclaimed, k);
        const bool forthWeighs = IsAdded(w), backWeighs = IsAdded(v);
        if (forthWeighs || backWeighs) add(w, v, k, forthWeighs, backWeighs);
    });
}

}  // namespace

void SyncorSourceMap::AddCrossSpectra(const Pairing& pairing, const Block& block, const Claims& claims,
                                      float* sums) const {
    // Eight cells at a time where the processor can, with the same bits. (Eight copies of one noise at 48 kHz, on a
    // busy machine: these sums took 4.8 ms of an analysis, so 2.3.)
    static const bool wide = syncor_wide::IsAvailable();
    for (int32_t f = block.FirstFrame; f < block.LastFrame; ++f) {
        const syncor_wide::OneWayRow row = GetOneWayRow(pairing, block, claims, sums, f);
        const auto [begin, end] = GetWeighed(block, f);
        const int32_t k = wide ? syncor_wide::AddOneWay(row, begin, end) : begin;
        AddOneWayCells(row, k, end, block.LastBin - block.FirstBin);
    }
}

syncor_wide::OneWayRow SyncorSourceMap::GetOneWayRow(const Pairing& pairing, const Block& block, const Claims& claims,
                                                     float* sums, int32_t f) const {
    const size_t row = static_cast<size_t>(f) * static_cast<size_t>(Bins) + static_cast<size_t>(block.FirstBin);
    const Spectra& b = Tracks[static_cast<size_t>(pairing.Behind)];
    const Spectra& a = Tracks[static_cast<size_t>(pairing.Ahead)];
    const auto level = [&](int32_t t) -> const int16_t* { return Tracks[static_cast<size_t>(t)].Level.get() + row; };
    float* real = sums + block.FirstBin;
    return {claims.Cells + row,
            a.Real.get() + row,
            a.Imaginary.get() + row,
            b.Real.get() + row,
            b.Imaginary.get() + row,
            level(pairing.Loud),
            level(pairing.Against),
            level(pairing.Also),
            real,
            real + Bins,
            real + 2 * Bins,
            claims.Base,
            ZeroOfRatio(pairing.Loud, pairing.Against),
            ZeroOfRatio(pairing.Loud, pairing.Also),
            1.0f / kRamp,
            pairing.Also != pairing.Against,
            WeighedFully[static_cast<size_t>(f)]};
}
void SyncorSourceMap::FindWeighed(const Claims& claims) {
    Weighed.resize(static_cast<size_t>(Frames));
    WeighedFully.resize(static_cast<size_t>(Frames));
    for (int32_t f = 0; f < Frames; ++f) {
        const float* row = claims.Cells + static_cast<size_t>(f) * static_cast<size_t>(Bins);
        // Four cells at a time, with the comparisons of one at a time: a row of a correction mostly weighs nothing,
        // and one of a round's first sums mostly fully, so each is mostly passed over whole. (Eight copies of one noise
        // at 48 kHz, on a busy machine: these passes took 1.0 to 1.4 % of the samples of a profile of the map a cell
        // at a time, 0.4 so.)
        const __m128 base = _mm_set1_ps(claims.Base);
        const auto weighs = [&](int32_t c) {
            return _mm_movemask_ps(_mm_cmpneq_ps(_mm_sub_ps(base, _mm_loadu_ps(row + c)), _mm_setzero_ps()));
        };
        int32_t first = 0, last = Bins;
        while (first + 4 <= Bins && weighs(first) == 0) first += 4;
        while (first < Bins && claims.Base - row[first] == 0.0f) ++first;
        while (last - 4 >= first && weighs(last - 4) == 0) last -= 4;
        while (last > first && claims.Base - row[last - 1] == 0.0f) --last;
        Weighed[static_cast<size_t>(f)] = {first, last};
        // Only a row whose first and last cells weigh can weigh fully.
        bool fully = first == 0 && last == Bins;
        const __m128 one = _mm_set1_ps(1.0f);
        int32_t c = 0;
        for (; fully && c + 4 <= Bins; c += 4) {
            fully = _mm_movemask_ps(_mm_cmpeq_ps(_mm_sub_ps(base, _mm_loadu_ps(row + c)), one)) == 0xF;
        }
        for (; fully && c < Bins; ++c) fully = claims.Base - row[c] == 1.0f;
        WeighedFully[static_cast<size_t>(f)] = fully;
    }
}

std::pair<int32_t, int32_t> SyncorSourceMap::GetWeighed(const Block& block, int32_t f) const {
    // The groups of four cells of the block's row, from its first bin on, that hold a cell that weighs anything for
    // its claim: the others are passed over one by one otherwise, and add nothing.
    const int32_t count = block.LastBin - block.FirstBin, whole = count - count % 4;
    const auto [first, last] = Weighed[static_cast<size_t>(f)];
    const int32_t begin = std::clamp(first - block.FirstBin, 0, whole) / 4 * 4;
    const int32_t end = std::clamp(last - block.FirstBin, 0, whole);
    return {begin, end};
}

bool SyncorSourceMap::IsReverse(const Pairing& forth, const Pairing& back) {
    const auto plain = [](const Pairing& p) { return p.Loud == p.Behind && p.Against == p.Ahead && p.Also == p.Ahead; };
    return plain(forth) && plain(back) && forth.Behind == back.Ahead && forth.Ahead == back.Behind;
}

void SyncorSourceMap::AddCrossSpectraBothWays(const Pairing& pairing, const Block& block, const Claims& claims,
                                              float* forth, float* back) const {
    // The other way round, the level ratio is the negative of this one (0 - x and a - b are exact), the cross
    // spectrum the conjugate (b - a is exactly -(a - b)) and the norm the same magnitude of it, worked out as
    // `AddCrossSpectra` works it out: so both sums hold the bits of their own passes. Eight cells at a time where the
    // processor can, with the same bits. (Eight copies of one noise at 48 kHz, on a busy machine: the sums of the pairs
    // of every track took 31 ms, so 15 to 21.)
    static const bool wide = syncor_wide::IsAvailable();
    for (int32_t f = block.FirstFrame; f < block.LastFrame; ++f) {
        const syncor_wide::BothWaysRow row = GetBothWaysRow(pairing, block, claims, forth, back, f);
        const auto [begin, end] = GetWeighed(block, f);
        const int32_t k = wide ? syncor_wide::AddBothWays(row, begin, end) : begin;
        AddBothWaysCells(row, k, end, block.LastBin - block.FirstBin);
    }
}

syncor_wide::BothWaysRow SyncorSourceMap::GetBothWaysRow(const Pairing& pairing, const Block& block,
                                                         const Claims& claims, float* forth, float* back,
                                                         int32_t f) const {
    const size_t row = static_cast<size_t>(f) * static_cast<size_t>(Bins) + static_cast<size_t>(block.FirstBin);
    const Spectra& b = Tracks[static_cast<size_t>(pairing.Behind)];
    const Spectra& a = Tracks[static_cast<size_t>(pairing.Ahead)];
    float* real = forth + block.FirstBin;
    float* backReal = back + block.FirstBin;
    return {claims.Cells + row,
            a.Real.get() + row,
            a.Imaginary.get() + row,
            b.Real.get() + row,
            b.Imaginary.get() + row,
            a.Level.get() + row,
            b.Level.get() + row,
            real,
            real + Bins,
            real + 2 * Bins,
            backReal,
            backReal + Bins,
            backReal + 2 * Bins,
            claims.Base,
            ZeroOfRatio(pairing.Behind, pairing.Ahead),
            ZeroOfRatio(pairing.Ahead, pairing.Behind),
            1.0f / kRamp,
            WeighedFully[static_cast<size_t>(f)]};
}
void SyncorSourceMap::Correlate(const std::vector<Pairing>& pairings, std::vector<Peak>& peaks, bool correct,
                                const Weights* claimed) {
    const auto bins = static_cast<size_t>(Bins);
    if (!correct) CrossSums.assign(3 * bins * pairings.size(), 0.0f);
    // The sums of every cell that nobody claimed, or what the newest claim takes off sums made before it.
    const Claims claims =
        correct ? Claims{NewlyClaimed.data(), 0.0f} : Claims{(claimed ? *claimed : Claimed).data(), 1.0f};
    FindWeighed(claims);
    // Each pairing whose reverse is among them shares that one's pass over the cells.
    Reverses.assign(pairings.size(), kNoReverse);
    for (size_t p = 0; p < pairings.size(); ++p) {
        for (size_t q = p + 1; q < pairings.size() && Reverses[p] == kNoReverse; ++q) {
            if (Reverses[q] == kNoReverse && IsReverse(pairings[p], pairings[q])) {
                Reverses[p] = q;
                Reverses[q] = p;
            }
        }
    }
    // A correction weighs a few cells of most rows: gathered, they cost in proportion to their number. (On the
    // simulated kits and choirs, a correction weighed 19 to 37 % of the cells, in 76 to 99 % of the groups of sixteen
    // that the rows are read in, and cost about as much as a whole round.)
    if (correct && Gathers && AddGathered(pairings, claims)) {
        FindPeaks(pairings, peaks);
        return;
    }
    AddRows(pairings, claims, 0, Frames);
    FindPeaks(pairings, peaks);
}

void SyncorSourceMap::AddRows(const std::vector<Pairing>& pairings, const Claims& claims, int32_t from, int32_t to) {
    const auto bins = static_cast<size_t>(Bins);
    // Each pairing reads two tracks' spectra. Taken a block of frames and bins at a time, the spectra of every track
    // stay in the cache while all pairings read them, where the whole spectra, a megabyte a track at 48 kHz, came from
    // memory for each. The sums come out the same: each bin still adds up the frames in their order.
    // Every bin counts: summed below `kTopOfRatios` of the rate only, as the tops are, the sums of the pairs took a
    // fifth less time, 2 to 3 % of an analysis of eight copies of one noise at 48 kHz, and on the simulated recordings
    // a track went off its truth and 8 exact drum tracks were left out, with 8 more untrue reasons.
    for (int32_t firstBin = 0; firstBin < Bins; firstBin += kBlockBins) {
        for (int32_t firstFrame = from; firstFrame < to; firstFrame += kBlockFrames) {
            const Block block{firstFrame, std::min(firstFrame + kBlockFrames, to), firstBin,
                              std::min(firstBin + kBlockBins, Bins)};
            for (size_t p = 0; p < pairings.size(); ++p) {
                float* sums = CrossSums.data() + 3 * bins * p;
                if (Reverses[p] == kNoReverse) {
                    AddCrossSpectra(pairings[p], block, claims, sums);
                } else if (Reverses[p] > p) {
                    AddCrossSpectraBothWays(pairings[p], block, claims, sums,
                                            CrossSums.data() + 3 * bins * Reverses[p]);
                }
            }
        }
    }
}

bool SyncorSourceMap::AddGathered(const std::vector<Pairing>& pairings, const Claims& claims) {
    static const bool sixteen = syncor_wide::HasSixteenFloats();
    if (!sixteen || Bins % 16 != 0) return false;
    const auto bins = static_cast<size_t>(Bins);
    for (int32_t firstFrame = 0; firstFrame < Frames; firstFrame += kGatheredFrames) {
        const size_t first = static_cast<size_t>(firstFrame) * bins;
        const int32_t frames = std::min(kGatheredFrames, Frames - firstFrame);
        syncor_wide::ListWeighed(claims.Cells + first, claims.Base, frames, Bins, GatheredSteps, GatheredCells,
                                 GatheredSlots);
        // Where the steps hold most cells of the frames, the rows cost less than the steps and their gathering.
        const auto slots = 16 * static_cast<double>(GatheredSteps.back());
        if (slots <= kGatheredShare * static_cast<double>(frames) * static_cast<double>(Bins)) {
            AddGatheredFrames(pairings, claims, first);
        } else {
            AddRows(pairings, claims, firstFrame, firstFrame + frames);
        }
    }
    return true;
}

void SyncorSourceMap::AddGatheredFrames(const std::vector<Pairing>& pairings, const Claims& claims, size_t first) {
    GatherCells(claims, first);
    for (size_t p = 0; p < pairings.size(); ++p) {
        if (Reverses[p] != kNoReverse && Reverses[p] < p) continue;
        AddGatheredPairing(pairings, p, claims);
    }
}

void SyncorSourceMap::GatherCells(const Claims& claims, size_t first) {
    const size_t cells = 16 * static_cast<size_t>(GatheredSteps.back());
    // Each track's cells copied in the order of the rows, which the processor fetches ahead of the reads, where a
    // step's sixteen cells lie in up to sixteen rows, each on a page of its own. (Gathered step by step over every
    // frame, the cells of a choir's correction at 48 kHz took 1.0 to 2.3 ms.) A lane without a cell is left as it is,
    // 0 or a cell gathered before: its claim weighs nothing, so it adds nothing.
    const size_t all = cells * static_cast<size_t>(Count);
    if (all > GatheredSize) {
        GatheredSize = all;
        GatheredReal = std::make_unique<uint16_t[]>(all);
        GatheredImaginary = std::make_unique<uint16_t[]>(all);
        GatheredLevel = std::make_unique<int16_t[]>(all);
    }
    GatheredWeights.assign(cells, claims.Base);
    const size_t listed = GatheredCells.size();
    const int32_t* listedCells = GatheredCells.data();
    const int32_t* listedSlots = GatheredSlots.data();
    const float* weights = claims.Cells + first;
    for (size_t n = 0; n < listed; ++n) {
        GatheredWeights[static_cast<size_t>(listedSlots[n])] = weights[static_cast<size_t>(listedCells[n])];
    }
    for (size_t t = 0; t < Tracks.size(); ++t) {
        const uint16_t* real = Tracks[t].Real.get() + first;
        const uint16_t* imaginary = Tracks[t].Imaginary.get() + first;
        const int16_t* level = Tracks[t].Level.get() + first;
        uint16_t* gatheredReal = GatheredReal.get() + t * cells;
        uint16_t* gatheredImaginary = GatheredImaginary.get() + t * cells;
        int16_t* gatheredLevel = GatheredLevel.get() + t * cells;
        for (size_t n = 0; n < listed; ++n) {
            const auto c = static_cast<size_t>(listedCells[n]), slot = static_cast<size_t>(listedSlots[n]);
            gatheredReal[slot] = real[c];
            gatheredImaginary[slot] = imaginary[c];
            gatheredLevel[slot] = level[c];
        }
    }
}

void SyncorSourceMap::AddGatheredPairing(const std::vector<Pairing>& pairings, size_t p, const Claims& claims) {
    const size_t cells = 16 * static_cast<size_t>(GatheredSteps.back());
    const auto bins = static_cast<size_t>(Bins);
    const int32_t groups = Bins / 16;
    const auto at = [&](const auto& gathered, int32_t track, int32_t group) {
        return gathered.get() + static_cast<size_t>(track) * cells +
               16 * static_cast<size_t>(GatheredSteps[static_cast<size_t>(group)]);
    };
    const Pairing& pairing = pairings[p];
    float* sums = CrossSums.data() + 3 * bins * p;
    float* back = Reverses[p] == kNoReverse ? nullptr : CrossSums.data() + 3 * bins * Reverses[p];
    const float zero = Reverses[p] == kNoReverse ? ZeroOfRatio(pairing.Loud, pairing.Against)
                                                 : ZeroOfRatio(pairing.Behind, pairing.Ahead);
    const float otherZero = Reverses[p] == kNoReverse ? ZeroOfRatio(pairing.Loud, pairing.Also)
                                                      : ZeroOfRatio(pairing.Ahead, pairing.Behind);
    for (int32_t g = 0; g < groups; ++g) {
        const int32_t steps = GatheredSteps[static_cast<size_t>(g) + 1] - GatheredSteps[static_cast<size_t>(g)];
        if (steps == 0) continue;
        const float* weighed = GatheredWeights.data() + 16 * static_cast<size_t>(GatheredSteps[static_cast<size_t>(g)]);
        const size_t bin = 16 * static_cast<size_t>(g);
        const uint16_t *ar = at(GatheredReal, pairing.Ahead, g), *ai = at(GatheredImaginary, pairing.Ahead, g);
        const uint16_t *br = at(GatheredReal, pairing.Behind, g), *bi = at(GatheredImaginary, pairing.Behind, g);
        if (!back) {
            syncor_wide::AddOneWayGathered(
                {weighed, ar, ai, br, bi, at(GatheredLevel, pairing.Loud, g), at(GatheredLevel, pairing.Against, g),
                 at(GatheredLevel, pairing.Also, g), sums + bin, sums + bins + bin, sums + 2 * bins + bin, claims.Base,
                 zero, otherZero, 1.0f / kRamp, pairing.Also != pairing.Against, false},
                steps);
        } else {
            syncor_wide::AddBothWaysGathered(
                {weighed, ar, ai, br, bi, at(GatheredLevel, pairing.Ahead, g), at(GatheredLevel, pairing.Behind, g),
                 sums + bin, sums + bins + bin, sums + 2 * bins + bin, back + bin, back + bins + bin,
                 back + 2 * bins + bin, claims.Base, zero, otherZero, 1.0f / kRamp, false},
                steps);
        }
    }
}

void SyncorSourceMap::FindPeaks(const std::vector<Pairing>& pairings, std::vector<Peak>& peaks) {
    const auto bins = static_cast<size_t>(Bins);
    peaks.resize(pairings.size());
    // Each pairing's norm is one chain of dependent additions in the order of its bins: four pairings' chains side by
    // side fill the processor, in the order of one. A group of fewer pairings sums its last one again, and leaves that
    // sum. (Eight copies of one noise at 48 kHz, on a busy machine: this function's own loops went from 0.9 % to 0.7 %
    // of the samples of a profile of the analysis.)
    Norms.resize(pairings.size());
    constexpr size_t side = 4;
    for (size_t first = 0; first < pairings.size(); first += side) {
        const size_t group = std::min(pairings.size() - first, side);
        const float* norms[side];
        for (size_t g = 0; g < side; ++g) {
            norms[g] = CrossSums.data() + 3 * bins * (first + std::min(g, group - 1)) + 2 * bins;
        }
        double sums[side] = {};
        for (size_t k = 0; k < bins; ++k) {
#pragma GCC unroll 4
            for (size_t g = 0; g < side; ++g) sums[g] += norms[g][k];
        }
        for (size_t g = 0; g < group; ++g) Norms[first + g] = sums[g];
    }
    for (size_t p = 0; p < pairings.size(); ++p) {
        const float* sumReal = CrossSums.data() + 3 * bins * p;
        const float* sumImaginary = sumReal + bins;
        const double norm = Norms[p];
        if (!(norm > 0)) {
            peaks[p] = {};
            continue;
        }
        Frame[0] = Frame[1] = 0.0f;
        for (size_t k = 1; k < bins; ++k) {
            Frame[2 * k] = sumReal[k];
            Frame[2 * k + 1] = sumImaginary[k];
        }
        // Only the lags within reach, round the end of the frame.
        Fft.InverseRange(Frame.data(), Size - Reach, 2 * Reach + 1);
        const auto scale = static_cast<float>(1.0 / norm);
        // The lags ahead lie at the end of the frame, the others from its start: two plain copies, where wrapping
        // each lag round the frame took a division for every value, most of what this loop cost.
        const float* frame = Frame.data();
        float* correlation = Correlation.data();
        for (int32_t m = 0; m < Reach; ++m) correlation[m] = frame[Size - Reach + m] * scale;
        for (int32_t m = Reach; m <= 2 * Reach; ++m) correlation[m] = frame[m - Reach] * scale;
        peaks[p] = FindPeak(Correlation);
    }
}

void SyncorSourceMap::MeasurePairs(const std::vector<int32_t>& tracks) {
    Pairings.clear();
    for (const int32_t i : tracks) {
        for (int32_t j = 0; j < Count; ++j) {
            if (j != i) Pairings.push_back({i, j, i, j, j});
        }
    }
    // After the first round, each pair's sums are those of the round before less what the claim since took: the
    // cells of one instrument, where the first round summed every cell.
    const auto bins = 3 * static_cast<size_t>(Bins);
    const auto stored = [&](size_t p) {
        return PairSums.data() + bins * PairIndex(Pairings[p].Behind, Pairings[p].Ahead);
    };
    const bool correct = Summed && Correctable;
    if (correct) {
        CrossSums.resize(bins * Pairings.size());
        for (size_t p = 0; p < Pairings.size(); ++p) std::copy_n(stored(p), bins, CrossSums.data() + bins * p);
    }
    Correlate(Pairings, Peaks, correct);
    for (size_t p = 0; p < Pairings.size(); ++p) std::copy_n(CrossSums.data() + bins * p, bins, stored(p));
    Summed = true;
    BeyondFound.assign(BeyondFound.size(), Beyond{});
    for (size_t p = 0; p < Pairings.size(); ++p) Own[PairIndex(Pairings[p].Behind, Pairings[p].Ahead)] = Peaks[p];
}
