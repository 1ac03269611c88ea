#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"

// The benchmarks drive the effect as a host does: each track has buffers of one block, which the host fills before it
// calls the track, and every track of a block processes the same place of the host's timeline.

namespace syncor_bench {

constexpr double kRate = 48000;
/// What every track plays, each from a lag of its own: long enough for the longest run, so that it never repeats.
constexpr size_t kSourceLength = size_t{1} << 21;

inline const Signal& GetSource() {
    static const Signal source = Noise(kSourceLength, 1);
    return source;
}

/// The stereo tracks of one group, played block after block from host sample 0 on.
class HostedGroup {
public:
    /// Track j plays the source `lagStep` * (j modulo 32) samples late. With `delays`, the track also has a
    /// delay of its own, 100 + j samples, as if an analysis had given it one.
    HostedGroup(int32_t count, int32_t group, int32_t frames, int32_t lagStep = 1, bool delays = true)
        : Frames(frames) {
        const Signal none(1);
        for (int32_t j = 0; j < count; ++j) {
            Track& track = *Tracks.emplace_back(std::make_unique<Track>());
            track.Owner = std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{none, none}, group);
            track.Lag = lagStep * (j % 32);
            for (auto& channel : track.In) channel.assign(frames, 0.0f);
            for (auto& channel : track.Out) channel.assign(frames, 0.0f);
            if (delays) {
                track.Owner->ChangeSettings([&](RXmlItem& item) { item.SetAttribute("RequestedDelay", 100 + j); });
            }
        }
    }

    int32_t GetCount() const { return static_cast<int32_t>(Tracks.size()); }
    int32_t GetFrames() const { return Frames; }
    /// The duration of one block, in seconds.
    double GetBlockSeconds() const { return Frames / kRate; }
    SyncorAudioEffectPlugin& GetEffect(int32_t j) { return Tracks[j]->Owner->GetEffect(); }

    /// Writes the present block of track j's audio into its input buffers, as the host does before the call.
    void Fill(int32_t j) {
        Track& track = *Tracks[j];
        const Signal& source = GetSource();
        for (auto& channel : track.In) {
            for (int32_t i = 0; i < Frames; ++i) {
                const int64_t from = (At + i - track.Lag) & static_cast<int64_t>(kSourceLength - 1);
                channel[i] = source[static_cast<size_t>(from)];
            }
        }
    }

    /// Track j's call for the present block, on whichever thread the host uses for it.
    void Call(int32_t j) {
        Track& track = *Tracks[j];
        RKorvaneAudioEffectPlugin& plugin = track.Owner->GetPlugin();
        std::array<float*, 128> inputs{}, outputs{};
        for (size_t channel = 0; channel < track.In.size(); ++channel) {
            inputs[channel] = track.In[channel].data();
            outputs[channel] = track.Out[channel].data();
        }
        plugin.Playing = true;
        plugin.Tempo = SyncorTrack::kTempo;
        plugin.Position = static_cast<double>(At) / kRate * SyncorTrack::kTempo / 60.0;
        plugin.SamplePosition = static_cast<double>(At);
        plugin.ProcessAudio(inputs.data(), outputs.data(), Frames, true);
    }

    /// The host moves on to the next block.
    void Advance() { At += Frames; }

    /// Fills track j's buffers and calls it; returns the CPU time of the call alone, without the clock's own.
    double CallTimed(int32_t j) {
        Fill(j);
        const double start = bench::ThreadSeconds();
        Call(j);
        const double spent = bench::ThreadSeconds() - start;
        return std::max(spent - bench::ThreadClockCost(), 0.0);
    }

    /// One block of every track, in order.
    void Play() {
        for (int32_t j = 0; j < GetCount(); ++j) {
            Fill(j);
            Call(j);
        }
        Advance();
    }

    /// Plays one block of every track, in order, and returns the CPU time of the calls alone.
    double PlayTimed() {
        double spent = 0;
        for (int32_t j = 0; j < GetCount(); ++j) spent += CallTimed(j);
        Advance();
        return spent;
    }

private:
    struct Track {
        std::unique_ptr<SyncorTrack> Owner;
        int32_t Lag = 0;
        std::array<std::vector<float>, 2> In, Out;
    };
    std::vector<std::unique_ptr<Track>> Tracks;
    int32_t Frames;
    int64_t At = 0;
};

/// Stereo tracks of a plug-in that shares nothing between its instances: each runs a feedback delay of its own over
/// the host's block, twice, which costs about what a track of a group costs. Played as a group is, they show what
/// four host threads cost against one on this machine before the tracks share anything.
class UnsharedTracks {
public:
    UnsharedTracks(int32_t count, int32_t frames) : Frames(frames) {
        for (int32_t j = 0; j < count; ++j) {
            Track& track = *Tracks.emplace_back(std::make_unique<Track>());
            for (auto& channel : track.In) channel.assign(frames, 0.0f);
            for (auto& channel : track.Out) channel.assign(frames, 0.0f);
            for (auto& line : track.Lines) line.assign(kLineLength, 0.0f);
        }
    }

    int32_t GetCount() const { return static_cast<int32_t>(Tracks.size()); }

    /// As `HostedGroup::CallTimed`.
    double CallTimed(int32_t j) {
        Track& track = *Tracks[j];
        const Signal& source = GetSource();
        for (auto& channel : track.In) {
            for (int32_t i = 0; i < Frames; ++i) channel[i] = source[static_cast<size_t>(At + i) & (kSourceLength - 1)];
        }
        const double start = bench::ThreadSeconds();
        for (size_t channel = 0; channel < track.In.size(); ++channel) {
            float* line = track.Lines[channel].data();
            for (int32_t pass = 0; pass < 2; ++pass) {
                for (int32_t i = 0; i < Frames; ++i) {
                    const size_t write = (At + i) & (kLineLength - 1);
                    line[write] = track.In[channel][i] * 0.99f + line[(write - 100) & (kLineLength - 1)] * 0.01f;
                    track.Out[channel][i] = line[(write - 137 - static_cast<size_t>(j)) & (kLineLength - 1)];
                }
            }
        }
        const double spent = bench::ThreadSeconds() - start;
        bench::Keep(track.Out[0]);
        return std::max(spent - bench::ThreadClockCost(), 0.0);
    }

    void Advance() { At += Frames; }

private:
    static constexpr size_t kLineLength = 8192;
    struct Track {
        std::array<std::vector<float>, 2> In, Out, Lines;
    };
    std::vector<std::unique_ptr<Track>> Tracks;
    int32_t Frames;
    size_t At = 0;
};

/// Host threads that share the tracks of a group, as a host with several audio threads does: of `used` threads from
/// `first` on, the k-th plays tracks k, k + used, k + 2 * used ... of a block. As a host's audio threads wait for the
/// device, every thread waits for the start of each block, which the host's own thread gives once all of them have
/// finished the block before: one thread alone waits between its blocks as each of four does, so that the two set-ups
/// differ only in the threads that the tracks are spread over.
class HostThreads {
public:
    explicit HostThreads(int32_t count) : Spent(count), Start(count + 1), Begin(count + 1), Done(count + 1) {
        for (int32_t w = 0; w < count; ++w) Threads.emplace_back([this, w] { Run(w); });
    }

    ~HostThreads() {
        Quit = true;
        Start.arrive_and_wait();
        for (std::thread& thread : Threads) thread.join();
    }

    /// Plays `blocks` blocks of `tracks`, a `HostedGroup` or `UnsharedTracks`, on `used` threads from `first` on;
    /// returns the CPU time of the calls alone on each thread, 0 on those that played none.
    template <typename Tracks>
    std::vector<double> Play(Tracks& tracks, int32_t used, int32_t blocks, int32_t first = 0) {
        Count = tracks.GetCount();
        CallTimed = [&tracks](int32_t j) { return tracks.CallTimed(j); };
        Used = used;
        First = first;
        Blocks = blocks;
        Start.arrive_and_wait();
        for (int32_t block = 0; block < blocks; ++block) {
            Begin.arrive_and_wait();
            Done.arrive_and_wait();
            tracks.Advance();
        }
        Start.arrive_and_wait();
        std::vector<double> spent;
        for (const Counter& counter : Spent) spent.push_back(counter.Seconds);
        return spent;
    }

private:
    struct alignas(64) Counter {
        double Seconds = 0;
    };

    void Run(int32_t w) {
        for (;;) {
            Start.arrive_and_wait();
            if (Quit) return;
            Counter& counter = Spent[w];
            counter.Seconds = 0;
            const int32_t count = static_cast<int32_t>(Threads.size());
            const int32_t k = (w - First + count) % count;
            for (int32_t block = 0; block < Blocks; ++block) {
                Begin.arrive_and_wait();
                if (k < Used) {
                    for (int32_t j = k; j < Count; j += Used) counter.Seconds += CallTimed(j);
                }
                Done.arrive_and_wait();
            }
            Start.arrive_and_wait();
        }
    }

    std::vector<Counter> Spent;
    int32_t Count = 0;
    std::function<double(int32_t)> CallTimed;
    int32_t Used = 0;
    int32_t First = 0;
    int32_t Blocks = 0;
    bool Quit = false;
    /// The host's own thread meets the others at the start and at the end of a run, and at the start and the end of
    /// each block.
    std::barrier<> Start;
    std::barrier<> Begin;
    std::barrier<> Done;
    std::vector<std::thread> Threads;
};

/// How costly single calls of the tracks were, each as a share of the block's duration.
struct BlockCosts {
    /// Every call.
    std::vector<double> All;
    /// The first call of each group in each block: the one that closes the group's cycle.
    std::vector<double> Closing;
};

/// Plays one block of every track of `groups`, group after group, and adds the cost of each call to `costs`.
inline void PlayMeasured(const std::vector<HostedGroup*>& groups, BlockCosts& costs) {
    for (HostedGroup* group : groups) {
        for (int32_t j = 0; j < group->GetCount(); ++j) {
            const double share = group->CallTimed(j) / group->GetBlockSeconds();
            costs.All.push_back(share);
            if (j == 0) costs.Closing.push_back(share);
        }
    }
    for (HostedGroup* group : groups) group->Advance();
}

/// Blocks played before a measurement: the coherence frames of 4,096 samples have completed a few times.
inline int32_t GetWarmUpBlocks(int32_t frames) {
    return std::max(100, 4 * 4096 / frames);
}

/// Blocks measured: at 64 frames, as many as an analysis captures for.
constexpr int32_t kMeasuredBlocks = 2048;
/// The tracks of the analysis that runs beside a measured group, and the lag between each two of them.
constexpr int32_t kAnalysedTracks = 8;
constexpr int32_t kAnalysedLagStep = 3;

/// The worst of the blocks, each as a share of the block's duration.
struct WorstBlocks {
    double Largest = 0;
    double Percentile99 = 0;
    double Percentile999 = 0;
    /// The largest of the calls that closed a cycle.
    double LargestClosing = 0;
};

/// Plays a group of `tracks` tracks at `frames` frames, and measures each of their calls. With `analysing`, a group of
/// `kAnalysedTracks` tracks plays beside it and runs an analysis that starts with the measurement, which then lasts
/// until the analysis is done; its calls count too.
inline WorstBlocks MeasureWorstBlocks(int32_t tracks, int32_t frames, bool analysing) {
    HostedGroup measured(tracks, 0, frames);
    std::unique_ptr<HostedGroup> analysed;
    std::vector<HostedGroup*> groups{&measured};
    if (analysing) {
        analysed = std::make_unique<HostedGroup>(kAnalysedTracks, 1, frames, kAnalysedLagStep, false);
        groups.push_back(analysed.get());
    }
    BlockCosts costs;
    for (int32_t block = 0; block < GetWarmUpBlocks(frames); ++block) PlayMeasured(groups, costs);
    costs = {};
    costs.All.reserve(static_cast<size_t>(2 * kMeasuredBlocks * (tracks + kAnalysedTracks)));
    costs.Closing.reserve(static_cast<size_t>(4 * kMeasuredBlocks));

    using State = SyncorAudioEffectPlugin::AnalysisState;
    if (analysed) analysed->GetEffect(0).StartAnalysis();
    // The capture takes 2^17 samples at 48 kHz; the analysis follows within a few blocks.
    const int32_t captureBlocks = (1 << 17) / frames;
    int32_t doneAt = -1;
    const auto hang = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
    // With an analysis, a few blocks after it count too.
    const auto goesOn = [&](int32_t block) {
        return block < kMeasuredBlocks || (analysed && (doneAt < 0 || block <= doneAt + 16));
    };
    for (int32_t block = 0; goesOn(block); ++block) {
        PlayMeasured(groups, costs);
        if (analysed && doneAt < 0 && analysed->GetEffect(0).GetAnalysisState() != State::Capturing) doneAt = block;
        // The worker may take longer than the blocks that a fast machine plays meanwhile; only a hang ends the wait.
        if (analysed && doneAt < 0 && block > 4 * captureBlocks && std::chrono::steady_clock::now() > hang) {
            ADD_FAILURE() << "The analysis did not end";
            break;
        }
    }
    // The analysis measured every track: the latest one keeps its place, the others wait for it.
    for (int32_t j = 0; analysed && j < kAnalysedTracks; ++j) {
        EXPECT_EQ(analysed->GetEffect(j).GetAnalysisState(), State::Measured) << "track " << j;
        EXPECT_EQ(analysed->GetEffect(j).GetComputedDelay(), kAnalysedLagStep * (kAnalysedTracks - 1 - j));
    }

    WorstBlocks worst;
    worst.Percentile99 = bench::Percentile(costs.All, 0.99);
    worst.Percentile999 = bench::Percentile(costs.All, 0.999);
    worst.Largest = bench::Percentile(costs.All, 1);
    worst.LargestClosing = bench::Percentile(costs.Closing, 1);
    return worst;
}

/// How many times each group size and block length is measured. The costliest call is the smallest of the runs'
/// costliest calls: whatever the plug-in does in its costliest block it does in every run, and a call that the
/// machine's other work slowed down (an interrupt taken in it, caches evicted meanwhile) stands in one run, not in all;
/// at a load of 8, two runs in three had such a call, up to four times the others' costliest. The percentiles are the
/// median of the runs'.
constexpr int32_t kWorstBlockRuns = 5;

/// Each figure over several measurements: the costliest calls at their least, the percentiles at their median.
inline WorstBlocks Summarise(const std::vector<WorstBlocks>& runs) {
    const auto at = [&](double WorstBlocks::*figure, double share) {
        std::vector<double> values;
        for (const WorstBlocks& run : runs) values.push_back(run.*figure);
        return bench::Percentile(values, share);
    };
    const auto least = [&](double WorstBlocks::*figure) { return at(figure, 0); };
    const auto median = [&](double WorstBlocks::*figure) { return at(figure, 0.5); };
    return {least(&WorstBlocks::Largest), median(&WorstBlocks::Percentile99), median(&WorstBlocks::Percentile999),
            least(&WorstBlocks::LargestClosing)};
}

/// "syncor_..._64_tracks_512_frames" and the like.
inline std::string FigureName(const char* what, int32_t tracks, int32_t frames, const char* suffix = "") {
    return std::string("syncor_") + what + "_" + std::to_string(tracks) + "_tracks_" + std::to_string(frames) +
           "_frames" + suffix;
}

/// The group sizes and block lengths of the worst-block figures.
constexpr std::array<int32_t, 4> kGroupSizes = {8, 32, 64, 128};
constexpr std::array<int32_t, 2> kBlockLengths = {64, 512};

/// In a group of 64 at 64 frames, the block that closes a cycle and nearly every other block must leave three quarters
/// of the block's time to the host and its other tracks.
constexpr double kGroupOf64Share = 0.25;

/// The limits of the costliest call and of the 99th percentile: about three times the medians that they measure, so
/// that a change that makes the audio path slower fails here long before it loses a block. The costliest call of 128
/// tracks at 64 frames may take a tenth of the block, with an analysis beside it or not.
struct BlockLimits {
    double Largest = 0;
    double Percentile99 = 0;
};

/// The limits of one group size and block length: without an analysis, where the call that closes a cycle takes every
/// track's part in the coherence of the group, and while a group of 8 more tracks runs the first analysis of its
/// process.
struct WorstBlockLimits {
    int32_t Tracks = 0;
    int32_t Frames = 0;
    BlockLimits Steady;
    BlockLimits DuringAnalysis;
};

constexpr std::array<WorstBlockLimits, 8> kWorstBlockLimits = {{
    {8, 64, {0.075, 0.007}, {0.1, 0.0075}},
    {32, 64, {0.07, 0.0075}, {0.085, 0.008}},
    {64, 64, {0.1, 0.008}, {0.09, 0.0075}},
    {128, 64, {0.1, 0.009}, {0.1, 0.009}},
    {8, 512, {0.0125, 0.0032}, {0.0175, 0.002}},
    {32, 512, {0.017, 0.0014}, {0.013, 0.0017}},
    {64, 512, {0.016, 0.0014}, {0.021, 0.0013}},
    {128, 512, {0.021, 0.0013}, {0.018, 0.0014}},
}};

/// Reports the worst blocks of one group size and block length, with or without an analysis beside the group.
inline void ReportWorstBlocks(const WorstBlocks& worst, int32_t tracks, int32_t frames, bool duringAnalysis) {
    const char* suffix = duringAnalysis ? "_during_analysis" : "";
    const auto* row =
        std::find_if(kWorstBlockLimits.begin(), kWorstBlockLimits.end(),
                     [&](const WorstBlockLimits& limit) { return limit.Tracks == tracks && limit.Frames == frames; });
    if (row == kWorstBlockLimits.end()) {
        ADD_FAILURE() << "no limits for " << tracks << " tracks at " << frames << " frames";
        return;
    }
    const BlockLimits& limits = duringAnalysis ? row->DuringAnalysis : row->Steady;
    bench::Report(FigureName("largest_block", tracks, frames, suffix), worst.Largest, limits.Largest);
    bench::Report(FigureName("p99_block", tracks, frames, suffix), worst.Percentile99, limits.Percentile99);
    if (tracks == 64 && frames == 64) {
        bench::Report(FigureName("closing_block", tracks, frames, suffix), worst.LargestClosing, kGroupOf64Share);
        bench::Report(FigureName("p999_block", tracks, frames, suffix), worst.Percentile999, kGroupOf64Share);
    }
}

}  // namespace syncor_bench
