#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "bench/bench.h"
#include "bench/syncor/syncor_host.h"

namespace {

using namespace syncor_bench;

/// A host's block, at which the costs per track are compared.
constexpr int32_t kHostBlock = 512;
/// The costs per track are the median of batches, measured alternately where two things are compared. A batch holds
/// a whole number of the 8 blocks of 512 in which a coherence frame completes.
constexpr int32_t kBatches = 15;
constexpr int32_t kBatchBlocks = 64;
/// The threads' figure spreads with whatever else the machine runs on the cores beside them, and with the cores that
/// the threads land on: it takes more batches, on several sets of threads.
constexpr int32_t kPlacements = 5;
constexpr int32_t kPlacementBatches = 16;

/// The middle one, or the mean of the two in the middle: the threads row compares medians of 4 and of 16 samples.
double Median(std::vector<double> samples) {
    const size_t half = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + half, samples.end());
    const double upper = samples[half];
    if (samples.size() % 2 == 1) return upper;
    return 0.5 * (upper + *std::max_element(samples.begin(), samples.begin() + half));
}

void WarmUp(HostedGroup& group) {
    for (int32_t block = 0; block < GetWarmUpBlocks(group.GetFrames()); ++block) group.Play();
}

/// The CPU time of one track's call, per track and block, over a batch of blocks. `between` runs after each block.
double PerTrack(HostedGroup& group, const std::function<void()>& between = {}) {
    double spent = 0;
    for (int32_t block = 0; block < kBatchBlocks; ++block) {
        spent += group.PlayTimed();
        if (between) between();
    }
    return spent / kBatchBlocks / group.GetCount();
}

TEST(SyncorBench, ShareOfRealTime) {
    HostedGroup one(1, 0, kHostBlock);
    WarmUp(one);
    std::vector<double> costs;
    for (int32_t batch = 0; batch < kBatches; ++batch) costs.push_back(PerTrack(one));
    bench::Report("syncor_track_real_time", Median(costs) / one.GetBlockSeconds(), 0.001);
}

TEST(SyncorBench, WorstBlock) {
    for (const int32_t frames : kBlockLengths) {
        for (const int32_t tracks : kGroupSizes) {
            std::vector<WorstBlocks> runs;
            for (int32_t run = 0; run < kWorstBlockRuns; ++run)
                runs.push_back(MeasureWorstBlocks(tracks, frames, false));
            ReportWorstBlocks(Summarise(runs), tracks, frames, false);
        }
    }
}

/// The CPU time per track in a group of `tracks` against a group of 4, side by side in groups of their own, timed
/// alternately.
double PerTrackAgainstFour(int32_t tracks) {
    HostedGroup few(4, 1, kHostBlock);
    HostedGroup many(tracks, 0, kHostBlock);
    WarmUp(few);
    WarmUp(many);
    std::vector<double> fewCosts, manyCosts;
    for (int32_t batch = 0; batch < kBatches; ++batch) {
        manyCosts.push_back(PerTrack(many));
        fewCosts.push_back(PerTrack(few));
    }
    return Median(manyCosts) / Median(fewCosts);
}

TEST(SyncorBench, CostPerTrackGrowsLittle) {
    bench::Report("syncor_64_against_4_tracks", PerTrackAgainstFour(64), 1.3);
}

TEST(SyncorBench, CostPerTrackGrowsLittleInLargeProjects) {
    // As many tracks as a large project puts in one group.
    bench::Report("syncor_256_against_4_tracks", PerTrackAgainstFour(256), 1.3);
}

/// The CPU time per call of one host thread that plays every track of `group` and of four that share them.
struct ThreadCosts {
    double Alone = 0;
    double Spread = 0;
};

constexpr int32_t kThreads = 4;

/// Plays `group` alternately on one of `threads` and on all four. Each thread's calls are compared with its own: the
/// cores of a machine, or of the host that a virtual machine runs on, differ in speed by half, and a thread keeps to
/// the core it was given. The lone thread is each of the four in turn.
template <typename Tracks>
ThreadCosts PlayOnThreads(HostThreads& threads, Tracks& group) {
    // The tracks' data moves to the cores of these threads.
    threads.Play(group, 1, kBatchBlocks);
    threads.Play(group, kThreads, kBatchBlocks);
    std::array<std::vector<double>, kThreads> one, four;
    for (int32_t batch = 0; batch < kPlacementBatches; ++batch) {
        const int32_t lone = batch % kThreads;
        one[lone].push_back(threads.Play(group, 1, kBatchBlocks, lone)[lone]);
        const std::vector<double> spent = threads.Play(group, kThreads, kBatchBlocks);
        for (int32_t w = 0; w < kThreads; ++w) four[w].push_back(spent[w]);
    }
    // Per call, on each thread: one thread plays every track, each of four a quarter of them.
    const double calls = static_cast<double>(kBatchBlocks) * group.GetCount();
    ThreadCosts costs;
    for (int32_t w = 0; w < kThreads; ++w) {
        costs.Alone += Median(one[w]) / calls / kThreads;
        costs.Spread += Median(four[w]) / (calls / kThreads) / kThreads;
    }
    return costs;
}

TEST(SyncorBench, MoreThreadsCostLittle) {
    // The same tracks, played alternately by one host thread and by four. On four, the data that the measurement
    // shares moves between cores whatever the code does: the closing call reads every track's part in the cycle, and
    // the first blocks of the other three threads wait for it, asleep, which costs them the calls that put them to
    // sleep and wake them. Each thread's first block of a host block costs more than its others, having slept, and
    // four threads make four such blocks where one makes one. The 64 spectra of each frame are added up on a thread
    // of the plug-in's own, outside the calls that this times; the limit catches a change that makes the tracks share
    // more. Four threads that land on cores which slow each other down make a figure of their own: the row takes the
    // median of several sets of threads.
    // Beside it, on the same threads, tracks that share nothing show what four threads cost on this machine anyway.
    HostedGroup group(64, 0, kHostBlock);
    UnsharedTracks unshared(64, kHostBlock);
    WarmUp(group);
    std::vector<double> ratios, alone, spread, floors;
    for (int32_t placement = 0; placement < kPlacements; ++placement) {
        HostThreads threads(kThreads);
        const ThreadCosts costs = PlayOnThreads(threads, group);
        const ThreadCosts floor = PlayOnThreads(threads, unshared);
        ratios.push_back(costs.Spread / costs.Alone);
        alone.push_back(costs.Alone);
        spread.push_back(costs.Spread);
        floors.push_back(floor.Spread / floor.Alone);
    }
    std::printf(
        "syncor_64_tracks_on_4_threads_against_1: %.3f us per call on one thread, %.3f us on four; tracks "
        "that share nothing %.2f\n",
        Median(alone) * 1e6, Median(spread) * 1e6, Median(floors));
    bench::Report("syncor_64_tracks_on_4_threads_against_1", Median(ratios), 1.2);
}

TEST(SyncorBench, OtherInstancesCostNothing) {
    // Between two blocks of the group the host mixes its other tracks: it runs through 1 MiB of its own, more than a
    // core's second-level cache holds, so that what the group touches comes from further away at the next block, as it
    // does in a host.
    std::vector<float> mix(size_t{1} << 18);
    const auto mixOthers = [&] {
        for (float& sample : mix) sample += 1.0f;
        bench::Keep(mix);
    };
    // The group alone and beside 1,000 instances in the other groups, 40 in each, that have played: batch after
    // batch, the instances made before each batch beside them and gone before each batch alone, so that both meet
    // the same load.
    HostedGroup four(4, 0, kHostBlock);
    std::vector<double> alone, beside;
    for (int32_t batch = 0; batch < kBatches; ++batch) {
        WarmUp(four);
        alone.push_back(PerTrack(four, mixOthers));
        std::vector<std::unique_ptr<HostedGroup>> others;
        for (int32_t group = 1; group <= 25; ++group) {
            others.push_back(std::make_unique<HostedGroup>(40, group, kHostBlock, 1, false));
            others.back()->Play();
        }
        WarmUp(four);
        beside.push_back(PerTrack(four, mixOthers));
    }
    bench::Report("syncor_4_tracks_beside_1000_instances", Median(beside) / Median(alone), 1.1);
}

}  // namespace
