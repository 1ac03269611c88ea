#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/bench.h"
#include "bench/syncor/syncor_host.h"
#include "core/library.h"
#include "support/posix/command.h"
#include "support/syncor/multimic_corpus.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"
#include "syncor/syncor_correlator.h"

namespace {

using State = SyncorAudioEffectPlugin::AnalysisState;

/// After "Analyse": the captures are made where no thread waits for them, and start with the first block after, where
/// the benchmark pressed.
void AwaitCaptures() {
    EXPECT_TRUE(WaitUntil([] { return !SyncorAudioEffectPlugin::IsMakingCaptures(); })) << "no captures were made";
}

constexpr double kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr int32_t kTracks = 8;
/// The capture length at 48 kHz.
constexpr int32_t kLength = 262144;
constexpr int32_t kRounds = 9;

/// A seed of the shared random generator whose next draw among `count` tracks is `track`.
uint32_t SeedDrawing(uint32_t track, uint32_t count) {
    uint32_t seed = 0;
    while ((RLibrary::AdvanceSeed(seed) >> 16) % count != track) ++seed;
    return seed;
}

/// What one analysis cost, and the transforms that it made.
struct Analysis {
    double Seconds = 0;
    SyncorCorrelator::TransformCount Transforms;
};

/// The transforms made since `before`.
SyncorCorrelator::TransformCount TransformsSince(const SyncorCorrelator::TransformCount& before) {
    const SyncorCorrelator::TransformCount now = SyncorCorrelator::GetTransformCount();
    return {now.Forward - before.Forward, now.Inverse - before.Inverse};
}

/// One real signal of the capture length, or its spectrum, in FFTW's own aligned memory.
class FftwBuffer {
public:
    FftwBuffer() : Data(fftwf_alloc_real(kLength + 2)) {}
    ~FftwBuffer() { fftwf_free(Data); }
    FftwBuffer(const FftwBuffer&) = delete;
    FftwBuffer& operator=(const FftwBuffer&) = delete;
    float* GetSamples() const { return Data; }
    fftwf_complex* GetSpectrum() const { return reinterpret_cast<fftwf_complex*>(Data); }

private:
    float* Data;
};

/// FFTW's time for the transforms that an analysis made, each on data of its own as the analysis has them: every
/// forward transform of a capture of its own into a spectrum of its own, every inverse one of a spectrum of its own
/// into a correlation of its own, so that the transforms meet the memory that the analysis meets.
double FftwSeconds(const SyncorCorrelator::TransformCount& transforms) {
    const auto forwardCount = static_cast<size_t>(transforms.Forward);
    const auto inverseCount = static_cast<size_t>(transforms.Inverse);
    std::vector<std::unique_ptr<FftwBuffer>> captures, spectra, sources, correlations;
    for (size_t j = 0; j < forwardCount; ++j) {
        captures.push_back(std::make_unique<FftwBuffer>());
        spectra.push_back(std::make_unique<FftwBuffer>());
    }
    for (size_t j = 0; j < inverseCount; ++j) {
        sources.push_back(std::make_unique<FftwBuffer>());
        correlations.push_back(std::make_unique<FftwBuffer>());
    }
    const FftwBuffer planned, plannedSpectrum;
    // The inverse keeps its input, which each repetition transforms again.
    const fftwf_plan forward =
        fftwf_plan_dft_r2c_1d(kLength, planned.GetSamples(), plannedSpectrum.GetSpectrum(), FFTW_MEASURE);
    const fftwf_plan inverse = fftwf_plan_dft_c2r_1d(kLength, plannedSpectrum.GetSpectrum(), planned.GetSamples(),
                                                     FFTW_MEASURE | FFTW_PRESERVE_INPUT);
    for (size_t j = 0; j < forwardCount; ++j) {
        const Signal samples = Noise(kLength, static_cast<uint32_t>(j + 1));
        std::copy(samples.begin(), samples.end(), captures[j]->GetSamples());
    }
    for (size_t j = 0; j < inverseCount; ++j) {
        const Signal samples = Noise(kLength, static_cast<uint32_t>(j + 101));
        std::copy(samples.begin(), samples.end(), correlations[j]->GetSamples());
        fftwf_execute_dft_r2c(forward, correlations[j]->GetSamples(), sources[j]->GetSpectrum());
    }
    const double seconds = bench::Seconds([&] {
        for (size_t j = 0; j < forwardCount; ++j)
            fftwf_execute_dft_r2c(forward, captures[j]->GetSamples(), spectra[j]->GetSpectrum());
        for (size_t j = 0; j < inverseCount; ++j)
            fftwf_execute_dft_c2r(inverse, sources[j]->GetSpectrum(), correlations[j]->GetSamples());
    });
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    return seconds;
}

/// The transforms that the plain correlation of eight tracks makes, as the rows above count them: one forward transform
/// of each capture and one inverse transform of each track's correlation with the reference.
constexpr SyncorCorrelator::TransformCount kPlainTransforms{kTracks, kTracks - 1};

/// The analysis against FFTW's time for as many transforms as it made, for comparison only: an inverse that works out
/// a few lags counts as a whole one, which flatters the analysis. Prints the count, which the figure depends on.
double AgainstFftw(const std::string& name, const Analysis& analysis) {
    std::printf("%s: %lld forward and %lld inverse transforms, partial ones counted whole\n", name.c_str(),
                static_cast<long long>(analysis.Transforms.Forward),
                static_cast<long long>(analysis.Transforms.Inverse));
    return analysis.Seconds / FftwSeconds(analysis.Transforms);
}

/// The cheapest of `kRounds` analyses of `tracks`, in the CPU time of the whole process, while the blocks wait for it:
/// each round `prepare` runs, "Analyse" is pressed on the first track, and the blocks from `from` to `to` play until
/// its analysis ends; the two blocks that hand the captures over and apply the results count, less two ordinary blocks.
template <typename Prepare>
Analysis BestOfRounds(std::vector<std::unique_ptr<SyncorTrack>>& tracks, int64_t from, int64_t to, Prepare prepare) {
    double best = 1e9, ordinary = 1e9;
    SyncorCorrelator::TransformCount transforms;
    for (int32_t round = 0; round < kRounds; ++round) {
        prepare();
        const SyncorCorrelator::TransformCount before = SyncorCorrelator::GetTransformCount();
        tracks[0]->GetEffect().StartAnalysis();
        AwaitCaptures();
        double previous = 0;
        for (int64_t at = from; at + kBlock < to; at += kBlock) {
            const double start = bench::ProcessSeconds();
            for (auto& track : tracks) track->Process(at, kBlock);
            const double seconds = bench::ProcessSeconds() - start;
            if (tracks[0]->GetEffect().GetAnalysisState() != State::Capturing) {
                if (previous + seconds - ordinary < best) {
                    best = previous + seconds - ordinary;
                    transforms = TransformsSince(before);
                }
                break;
            }
            ordinary = std::min(ordinary, seconds);
            previous = seconds;
        }
    }
    return {best - ordinary, transforms};
}

/// The analysis of eight complete captures on the worker, in the CPU time of the whole process, while the blocks wait
/// for it: the two blocks that hand the captures over and apply the results, less two ordinary blocks of the eight
/// tracks. With `retry`, two tracks lie 700 samples apart, out of each other's reach, and the process's draw falls on
/// one of them: the reference must be a track that reaches both.
Analysis AnalyseOnce(bool retry) {
    const Signal source = Noise(kRate * 4, 1);
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (int32_t j = 0; j < kTracks; ++j) {
        // Within the 10 ms of the first track, but the last one 700 samples from the second.
        const int32_t lag = !retry ? 3 * j : j == 1 ? 400 : j == kTracks - 1 ? -300 : 3 * j;
        const Signal input = MakeTrack(source, lag, j % 2 ? 1.0f : -1.0f);
        tracks.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input}));
    }
    return BestOfRounds(tracks, 0, std::ssize(source), [&] {
        if (retry) RLibrary::RandomSeed = SeedDrawing(1, kTracks);
    });
}

/// The analysis against FFTW's time for the transforms of the plain correlation, the yardstick that every analysis row
/// is bound by, whatever else the analysis does; beside it, against the transforms that it made itself.
double AgainstPlain(const std::string& name, const Analysis& analysis) {
    const double own = AgainstFftw(name, analysis);
    std::printf("%s: %.1f ms; against its own transforms: %.2f\n", name.c_str(), analysis.Seconds * 1e3, own);
    return analysis.Seconds / FftwSeconds(kPlainTransforms);
}

TEST(SyncorBench, DelayAnalysisAgainstFftw) {
    // With the checks of the peaks and of a few pairs: copies of one noise, which the whole captures measure alone, two
    // of them out of each other's reach.
    const std::string retry = "syncor_delay_analysis_8_tracks";
    bench::Report(retry, AgainstPlain(retry, AnalyseOnce(true)), 3);
    const std::string first = "syncor_delay_analysis_8_tracks_first_reference";
    bench::Report(first, AgainstPlain(first, AnalyseOnce(false)), 3);
}

/// Eight tracks of one noise where the sum check weighs the most choices of tracks: six faint ones 293 to 308 samples
/// behind the main track, 3 apart, and a louder one beyond "Maximum delay", which stays where it is and with which
/// every choice of the six, lined up with the main track, combs the sum: all 63 choices are weighed, each with the
/// tracks waiting for a different one, and every track stays out. Without the search this group's analysis already
/// costs about twice the bound of the rows above; the bound here is on what the search adds to it.
TEST(SyncorBench, DelayAnalysisWhereEveryChoiceCombsTheSum) {
    const Signal source = Noise(kRate * 4, 1);
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (int32_t j = 0; j < kTracks; ++j) {
        const bool far = j == kTracks - 1;
        const Signal input = MakeTrack(source, j == 0 ? 0 : far ? 600 : 290 + 3 * j, j == 0 ? 1.0f : far ? 4.0f : 0.3f);
        tracks.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input}));
    }
    tracks[0]->GetEffect().ToggleMainTrack();
    const Analysis analysis = BestOfRounds(tracks, 0, std::ssize(source), [] {});
    for (int32_t j = 0; j + 1 < kTracks; ++j) {
        ASSERT_EQ(tracks[static_cast<size_t>(j)]->GetEffect().GetAnalysisReason(), SyncorAnalysisReason::CombsTheSum)
            << j;
    }
    const std::string name = "syncor_delay_analysis_8_tracks_every_choice_combs";
    bench::Report(name, AgainstPlain(name, analysis), 10);
}

/// Eight tracks of a set of the multi-microphone corpus, by file, with the main track among them (-1: none).
struct Recording {
    const char* Name;
    const char* Set;
    std::vector<const char*> Files;
    int32_t Main = -1;
    /// About three times the row's median against the plain correlation's transforms.
    double Limit = 0;
};

/// The analysis of `recording` as `AnalyseOnce` measures it: the same capture, blocks and worker, "Analyse" pressed
/// where the corpus's judge presses it, each round over the same passage again.
Analysis AnalyseRecording(const Recording& recording) {
    const MultimicSet set = MultimicSet::Load(recording.Set);
    std::vector<Signal> inputs;
    for (const char* file : recording.Files) {
        const int32_t track = set.FindTrack(file);
        if (track < 0) throw std::runtime_error(set.Name + " has no track " + file);
        inputs.push_back(set.Tracks[static_cast<size_t>(track)].Samples);
    }
    const int64_t press = std::llround(0.3 * kRate);
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (const Signal& input : inputs) {
        tracks.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input}));
    }
    if (recording.Main >= 0) tracks.at(recording.Main)->GetEffect().ToggleMainTrack();
    return BestOfRounds(tracks, press, set.Frames, [&] {
        for (int64_t at = press - 2 * kBlock; at < press; at += kBlock) {
            for (auto& track : tracks) track->Process(at, kBlock);
        }
        RLibrary::RandomSeed = 1;
    });
}

// Eight tracks of simulated recordings, where every microphone hears several instruments: the map claims the cells
// of one close microphone after another, each claim followed by a round of pair sums, where the copies of one noise
// above need no map at all. These cost several times what the noise does.
// SYNCOR_BENCH_RECORDING=NAME measures that recording alone, as for a profile.
TEST(SyncorBench, DelayAnalysisOfRecordings) {
    // The kit's first eight tracks, its floor tom left out.
    const std::vector<const char*> kit = {"01-overhead-left.wav", "02-overhead-right.wav", "03-room.wav",
                                          "04-kick-in.wav",       "05-snare.wav",          "06-hihat.wav",
                                          "07-rack-tom-1.wav",    "08-rack-tom-2.wav"};
    const std::vector<Recording> recordings = {
        {"drums_overhead", "drums-48k-1", kit, 0, 40},
        {"drums_no_main", "drums-48k-1", kit, -1, 40},
        {"choir",
         "choir-long-48k-101",
         {"01-ab-left.wav", "02-ab-right.wav", "03-spot-soprano.wav", "04-spot-alto.wav", "05-spot-tenor.wav",
          "06-spot-baritone.wav", "07-spot-bass.wav", "08-room-left.wav"},
         0,
         45},
        {"hard_kit",
         "hardkit-48k-1",
         {"01-overhead-left.wav", "03-room.wav", "04-kick-in.wav", "05-snare.wav", "07-rack-tom-1.wav",
          "10-snare-bottom.wav", "11-far-room.wav", "12-unrelated.wav"},
         0,
         35},
    };
    const char* only = std::getenv("SYNCOR_BENCH_RECORDING");
    for (const Recording& recording : recordings) {
        if (only && std::string(only) != recording.Name) continue;
        const std::string name = std::string("syncor_delay_analysis_8_tracks_") + recording.Name;
        const Analysis analysis = AnalyseRecording(recording);
        bench::Report(name, AgainstPlain(name, analysis), recording.Limit);
    }
}

// What must be the first of its process runs in a process of its own: this program again, running the same test with
// a task in the environment. It prints its figures, and the first process reports them.

constexpr const char* kTaskVariable = "SYNCOR_BENCH_TASK";
/// The processes whose median the cold analysis is.
constexpr int32_t kColdProcesses = 5;

/// The task of this process, or empty in the first one.
std::string GetTask() {
    const char* task = std::getenv(kTaskVariable);
    return task ? task : "";
}

void PrintFigure(const std::string& name, double value) {
    std::printf("figure %s %.9g\n", name.c_str(), value);
}

/// Runs the present test with `task` in a fresh process; returns the figures that it printed.
std::map<std::string, double> RunFresh(const std::string& task) {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const CommandResult result = RunCommand(
        {"/usr/bin/env", std::string(kTaskVariable) + "=" + task, std::filesystem::read_symlink("/proc/self/exe"),
         std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name()});
    EXPECT_EQ(result.ExitCode, 0) << "The process for \"" << task << "\" failed:\n" << result.Output;
    std::map<std::string, double> figures;
    std::istringstream lines(result.Output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, name;
        double value = 0;
        if (words >> word >> name >> value && word == "figure") figures[name] = value;
    }
    return figures;
}

/// The delay analysis of 8 tracks, counted as the CPU time of the whole process, wherever it runs: from the blocks
/// just before the captures complete until the tracks have their delays, less what the blocks cost anyway and what
/// this thread spends looking whether the worker is done. The slowest of `rounds` analyses, the first of the process
/// included, and the transforms that it made.
Analysis SlowestAnalysis(int32_t rounds) {
    using namespace syncor_bench;
    using State = SyncorAudioEffectPlugin::AnalysisState;
    HostedGroup group(kTracks, 0, kBlock, kAnalysedLagStep, false);
    for (int32_t block = 0; block < GetWarmUpBlocks(kBlock); ++block) group.Play();
    // What a block costs anyway: the mean of the blocks before the measurement, which hold one whole coherence frame.
    constexpr int32_t kBefore = 4096 / kBlock;
    constexpr int32_t kCaptureBlocks = kLength / 2 / kBlock;
    Analysis slowest;
    for (int32_t round = 0; round < rounds; ++round) {
        const SyncorCorrelator::TransformCount transforms = SyncorCorrelator::GetTransformCount();
        group.GetEffect(0).StartAnalysis();
        AwaitCaptures();
        for (int32_t block = 0; block < kCaptureBlocks - kBefore; ++block) group.Play();
        const double before = bench::ProcessSeconds();
        for (int32_t block = 0; block < kBefore; ++block) group.Play();
        const double start = bench::ProcessSeconds();
        const double ordinary = (start - before) / kBefore;
        int32_t blocks = 0;
        double waiting = 0;
        while (group.GetEffect(0).GetAnalysisState() == State::Capturing && blocks < 4 * kCaptureBlocks) {
            group.Play();
            ++blocks;
            // A host plays on while the worker analyses, at the cost that blocks have anyway: here they wait for it.
            // The wait wakes this thread every millisecond to look, which is the benchmark's cost, not the analysis'.
            const double waitStart = bench::ThreadSeconds();
            WaitUntil([&] { return !group.GetEffect(0).IsAnalysing(); });
            waiting += bench::ThreadSeconds() - waitStart;
        }
        const double seconds = bench::ProcessSeconds() - start - blocks * ordinary - waiting;
        if (seconds > slowest.Seconds) slowest = {seconds, TransformsSince(transforms)};
        // The delays take effect at a block of each track.
        group.Play();
        for (int32_t j = 0; j < kTracks; ++j) {
            EXPECT_EQ(group.GetEffect(j).GetComputedDelay(), kAnalysedLagStep * (kTracks - 1 - j)) << "track " << j;
        }
    }
    return slowest;
}

TEST(SyncorBench, FirstDelayAnalysisAgainstFftw) {
    if (GetTask() == "analysis") {
        const Analysis slowest = SlowestAnalysis(3);
        PrintFigure("seconds", slowest.Seconds);
        PrintFigure("forward", static_cast<double>(slowest.Transforms.Forward));
        return PrintFigure("inverse", static_cast<double>(slowest.Transforms.Inverse));
    }
    // The median of several processes: each measures its first analysis once only, against FFTW's time for the
    // transforms of the plain correlation, as the analyses above. Of three, one busy moment of the machine moved the
    // median by a fifth.
    const std::string name = "syncor_delay_analysis_8_tracks_cold";
    std::vector<double> ratios, own;
    for (int32_t process = 0; process < kColdProcesses; ++process) {
        const std::map<std::string, double> figures = RunFresh("analysis");
        if (!figures.contains("seconds") || !figures.contains("forward") || !figures.contains("inverse")) continue;
        const Analysis analysis{figures.at("seconds"),
                                {std::llround(figures.at("forward")), std::llround(figures.at("inverse"))}};
        own.push_back(AgainstFftw(name, analysis));
        ratios.push_back(analysis.Seconds / FftwSeconds(kPlainTransforms));
    }
    if (ratios.empty()) return;
    // Beside the row, for comparison only: the same analyses against the transforms that they made.
    std::printf("%s against its own transforms: %.2f\n", name.c_str(), bench::Percentile(own, 0.5));
    bench::Report(name, bench::Percentile(ratios, 0.5), 3);
}

TEST(SyncorBench, WorstBlockDuringAnalysis) {
    using namespace syncor_bench;
    // Each size in a process of its own: its analysis is the first of the process.
    if (const std::string task = GetTask(); !task.empty()) {
        int32_t tracks = 0, frames = 0;
        std::istringstream(task) >> tracks >> frames;
        const WorstBlocks worst = MeasureWorstBlocks(tracks, frames, true);
        PrintFigure("largest", worst.Largest);
        PrintFigure("p99", worst.Percentile99);
        PrintFigure("p999", worst.Percentile999);
        PrintFigure("closing", worst.LargestClosing);
        return;
    }
    for (const int32_t frames : kBlockLengths) {
        for (const int32_t tracks : kGroupSizes) {
            std::vector<WorstBlocks> runs;
            for (int32_t run = 0; run < kWorstBlockRuns; ++run) {
                const std::map<std::string, double> figures =
                    RunFresh(std::to_string(tracks) + " " + std::to_string(frames));
                if (figures.size() < 4) continue;
                runs.push_back({figures.at("largest"), figures.at("p99"), figures.at("p999"), figures.at("closing")});
            }
            if (runs.empty()) continue;
            ReportWorstBlocks(Summarise(runs), tracks, frames, true);
        }
    }
}

}  // namespace
