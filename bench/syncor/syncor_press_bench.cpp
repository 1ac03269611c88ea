#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/bench.h"
#include "bench/syncor/syncor_host.h"
#include "support/wait.h"

namespace {

using namespace syncor_bench;
using State = SyncorAudioEffectPlugin::AnalysisState;

/// The time that a press of "Analyse" may take from the host's GUI thread: a frame of its drawing.
constexpr double kPressBudgetSeconds = 0.010;
constexpr int32_t kPressTracks = 128;
constexpr int32_t kPresses = 7;
/// About three times the median, which lies some hundred times below the budget.
constexpr double kPressLimit = 0.01;

/// The wall-clock time that `StartAnalysis` takes on the calling thread, which stands for the GUI thread: whatever it
/// waits for counts, the lock included.
double TimePress(SyncorAudioEffectPlugin& pressed) {
    const auto start = std::chrono::steady_clock::now();
    pressed.StartAnalysis();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(SyncorBench, AnalysePressSparesTheGuiThread) {
    // A group of 128 that plays, and is analysed press after press. Each press finds the process as an analysis
    // leaves it once the group is idle again: no capture kept, and no transform.
    HostedGroup group(kPressTracks, 0, 512, 1, false);
    for (int32_t block = 0; block < GetWarmUpBlocks(group.GetFrames()); ++block) group.Play();
    SyncorAudioEffectPlugin& pressed = group.GetEffect(0);
    std::vector<double> presses;
    for (int32_t press = 0; press < kPresses; ++press) {
        ASSERT_TRUE(WaitUntil([] { return !SyncorAudioEffectPlugin::HoldsAnalysisTransform(); }));
        presses.push_back(TimePress(pressed));
        const auto hang = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
        while (pressed.GetAnalysisState() == State::Capturing || pressed.IsAnalysisPending()) {
            group.Play();
            ASSERT_LT(std::chrono::steady_clock::now(), hang) << "the analysis of press " << press << " did not end";
        }
        for (int32_t j = 0; j < kPressTracks; ++j) ASSERT_EQ(group.GetEffect(j).GetAnalysisState(), State::Measured);
    }
    const double median = bench::Percentile(presses, 0.5);
    std::printf("syncor_analyse_press_128_tracks: %.2f / %.2f / %.2f ms (min / median / max of %d presses)\n",
                bench::Percentile(presses, 0) * 1e3, median * 1e3, bench::Percentile(presses, 1) * 1e3, kPresses);
    bench::Report("syncor_analyse_press_128_tracks", median / kPressBudgetSeconds, kPressLimit);
}

}  // namespace
