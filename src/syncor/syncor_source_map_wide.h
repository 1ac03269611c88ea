#pragma once

#include <cstdint>
#include <vector>

// The correlations' sums of `SyncorSourceMap` over registers of eight or sixteen floats, which only these functions
// use: the rest of the program runs on any x86-64 processor.

namespace syncor_wide {

/// Whether the processor has registers of eight floats and the whole-number operations on them.
bool IsAvailable();
/// Whether it has registers of sixteen floats too, and the operations on them of every width of number: the sums
/// below then take sixteen cells at a time where they can.
bool HasSixteenFloats();

/// One row of cells of a pairing and its reverse, as `SyncorSourceMap::AddCrossSpectraBothWays` reads and adds them
/// from the block's first bin on.
struct BothWaysRow {
    const float* Claimed;
    const uint16_t *AheadReal, *AheadImaginary, *BehindReal, *BehindImaginary;
    const int16_t *AheadLevel, *BehindLevel;
    float *Real, *Imaginary, *Norm, *BackReal, *BackImaginary, *BackNorm;
    /// A cell's weight grows by `PerRamp` a dB of its level ratio above `Zero`, or the other way above `BackZero`,
    /// up to 1.
    float Base, Zero, BackZero, PerRamp;
    /// Whether every cell from the first on weighs fully for its claim, `Base` less nothing: `Claimed` is not read.
    bool Full;
};

/// Adds the cells of `row` from `k` on, eight at a time, while two groups of four from `k` lie before `end`; returns
/// the first cell that it left. The operations are the four-float loop's, lane by lane, so the sums get the same bits.
int32_t AddBothWays(const BothWaysRow& row, int32_t k, int32_t end);

/// One row of cells of a single pairing, as `SyncorSourceMap::AddCrossSpectra` reads and adds them from the block's
/// first bin on: the cells where `Loud` stands loud against `Against`, or against `Also` where `TwoRatios`.
struct OneWayRow {
    const float* Claimed;
    const uint16_t *AheadReal, *AheadImaginary, *BehindReal, *BehindImaginary;
    const int16_t *Loud, *Against, *Also;
    float *Real, *Imaginary, *Norm;
    /// As `BothWaysRow::PerRamp`.
    float Base, Zero, AlsoZero, PerRamp;
    bool TwoRatios;
    /// As `BothWaysRow::Full`.
    bool Full;
};

/// `AddBothWays` for a single pairing: the same operations as its four-float loop, lane by lane.
int32_t AddOneWay(const OneWayRow& row, int32_t k, int32_t end);

/// The cells of a correction gathered sixteen to a step: each lane of a step is one bin of a group of sixteen, and
/// each step holds, of every bin, the next cell that the correction weighs, frame after frame, or none. A row whose
/// pointers are to such steps and whose sums are those of the group's bins adds `steps` steps of sixteen from its
/// first on, each lane in its frames' order, as `AddBothWays` adds the same cells row by row: the same bits, with the
/// sums held in registers from the first step to the last. A lane whose claim weighs nothing adds nothing, whatever
/// else it holds, and `Full` is not read. Only where `HasSixteenFloats`.
void AddBothWaysGathered(const BothWaysRow& row, int32_t steps);
/// `AddBothWaysGathered` for a single pairing.
void AddOneWayGathered(const OneWayRow& row, int32_t steps);
/// Lists the cells of `frames` rows of `bins` cells (a multiple of sixteen) from `weights` on that weigh anything,
/// where `base` less the weight is not 0, in steps as `AddBothWaysGathered` reads them: into `steps`, of each group
/// of sixteen bins, its first step, and after them the count of all; into `cells`, the cells in their order, from
/// `weights`; and into `slots`, where each lies among the steps, sixteen lanes a step: each lane's cells in their
/// frames' order, one after another from the group's first step on. Only where `HasSixteenFloats`.
void ListWeighed(const float* weights, float base, int32_t frames, int32_t bins, std::vector<int32_t>& steps,
                 std::vector<int32_t>& cells, std::vector<int32_t>& slots);

/// The entries of one copy of the level ratios' histograms of two tracks over `steps` steps: of each step, and of
/// the ones below the lowest and above the highest, the ratios strictly within it and those on its lower edge. The
/// ratio of the second track to the first falls on a step that the entry says: see `SyncorSourceMap::CountRatios`.
constexpr int32_t RatioEntries(int32_t steps) {
    return 2 * (steps + 2);
}

/// Adds the power of each cell of a row of two tracks from `k` on into `entries` at the entry of their level ratio,
/// `a`'s power and then `b`'s, two doubles an entry, as `SyncorSourceMap::CountRatios` does: each of four neighbours
/// into its own copy of `RatioEntries(steps)` entries, sixteen or eight cells at a time while eight lie before `end`.
/// Returns the first cell that it left. The entries come out as the cell at a time finds them, and each adds the same
/// powers in the same order, so the histograms get the same bits.
int32_t AddRatios(const int16_t* aLevel, const int16_t* bLevel, const uint16_t* aPower, const uint16_t* bPower,
                  double* entries, int32_t steps, int32_t k, int32_t end);

}  // namespace syncor_wide
