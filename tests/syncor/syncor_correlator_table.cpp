// Prints the table that the correlator's thresholds were chosen from, and that the figures in
// `syncor_correlator.h` cite: each pair's heights, clearances and spread, with the smallest and largest of them per
// material; how many low-passed pairs of the sweep are placed exactly; and what the shortcuts place.
// The correlator's tests check the same pairs. Built with the native tests:
//     ninja -C build/native syncor_correlator_table && build/native/bin/syncor_correlator_table

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "support/syncor/correlator_table.h"

namespace {

using namespace CorrelatorTable;

/// The smallest and largest of what the table measured, per material.
struct Extremes {
    double RelatedHeight = INFINITY, RelatedClearance = INFINITY;
    double UnrelatedHeight = 0, UnrelatedClearance = 0;
    /// Of the strongest peak outside the window, where the track lies beyond it, and for an unrelated track; and how
    /// many times it stands above the window's peak, for an unrelated track also where it is high enough to count.
    double BeyondHeight = INFINITY, BeyondClearance = INFINITY, BeyondDominance = INFINITY;
    double UnrelatedOutsideHeight = 0, UnrelatedOutsideClearance = 0, UnrelatedDominance = 0, HighDominance = 0;

    void Add(const PairRow& row) {
        const SyncorCorrelator::Result& result = row.Result;
        const double dominance = result.Outside / result.Height;
        if (!row.Related) {
            UnrelatedHeight = std::max(UnrelatedHeight, result.Height);
            UnrelatedClearance = std::max(UnrelatedClearance, result.Clearance);
            UnrelatedOutsideHeight = std::max(UnrelatedOutsideHeight, result.Outside);
            UnrelatedOutsideClearance = std::max(UnrelatedOutsideClearance, result.OutsideClearance);
            UnrelatedDominance = std::max(UnrelatedDominance, dominance);
            if (result.Outside >= SyncorCorrelator::kMinHeight) HighDominance = std::max(HighDominance, dominance);
        } else if (std::abs(row.Lag) <= kWindow) {
            RelatedHeight = std::min(RelatedHeight, result.Height);
            RelatedClearance = std::min(RelatedClearance, result.Clearance);
        } else {
            BeyondHeight = std::min(BeyondHeight, result.Outside);
            BeyondClearance = std::min(BeyondClearance, result.OutsideClearance);
            BeyondDominance = std::min(BeyondDominance, dominance);
        }
    }

    void Print(const char* material) const {
        std::printf("%s: related height >= %.3f, clearance >= %.2f; unrelated height <= %.3f, clearance <= %.2f\n",
                    material, RelatedHeight, RelatedClearance, UnrelatedHeight, UnrelatedClearance);
        std::printf(
            "%s outside the window: beyond height >= %.3f, clearance >= %.2f, dominance >= %.2f; unrelated height <= "
            "%.3f, clearance <= %.2f, dominance <= %.2f (%.2f where high enough)\n",
            material, BeyondHeight, BeyondClearance, BeyondDominance, UnrelatedOutsideHeight, UnrelatedOutsideClearance,
            UnrelatedDominance, HighDominance);
    }
};

void PrintPairs() {
    std::printf("%-7s %4s %-13s %-10s %6s %9s %7s %9s %9s %6s %s\n", "source", "snr", "filter", "pair", "height",
                "clearance", "outside", "clearance", "dominance", "spread", "result");
    const std::vector<PairRow> rows = MeasurePairs();
    Extremes extremes;
    for (size_t i = 0; i < rows.size(); ++i) {
        const PairRow& row = rows[i];
        const SyncorCorrelator::Result& result = row.Result;
        std::printf("%-7s %4.0f %-13s %-10s %6.3f %9.2f %7.3f %9.2f %9.2f %6.4f %s %d\n", row.Material, row.Snr,
                    row.Filter, row.Pair, result.Height, result.Clearance, result.Outside, result.OutsideClearance,
                    result.Outside / result.Height, result.Spread, GetVerdictName(result.Kind), result.Lag);
        extremes.Add(row);
        if (i + 1 == rows.size() || rows[i + 1].Material != row.Material) {
            extremes.Print(row.Material);
            extremes = {};
        }
    }
}

void PrintSweep() {
    const std::vector<SweepRow> rows = MeasureSweep();
    int32_t exact = 0, imprecise = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SweepRow& row = rows[i];
        if (row.MayBeImprecise && row.Result.Kind == SyncorCorrelator::Verdict::Imprecise) {
            ++imprecise;
        } else {
            exact += row.Result.Kind == SyncorCorrelator::Verdict::Found && row.Result.Lag == row.Lag;
        }
        if (i + 1 == rows.size() || rows[i + 1].Material != row.Material || rows[i + 1].Snr != row.Snr) {
            std::printf("%s at %.0f dB, low-passed: %d exact, %d imprecise\n", row.Material, row.Snr, exact, imprecise);
            exact = imprecise = 0;
        }
    }
}

void PrintShortcuts() {
    for (const ShortcutRow& row : MeasureShortcuts()) {
        const SyncorCorrelator::Result& result = row.Shortcut;
        std::printf("%-18s %s %d, spread %.4f, margin %.3f\n", row.Name, GetVerdictName(result.Kind), result.Lag,
                    result.Spread, result.Margin);
    }
}

}  // namespace

int main() {
    PrintPairs();
    PrintSweep();
    PrintShortcuts();
    return 0;
}
