// The judge of the delay analysis on the multi-microphone corpus. It prints, per scene kind and main track, how many
// tracks the analysis lined up exactly, how many wrongly, and which it left out and why, with whether each reason is
// true, beside the plain peak search and GCC-PHAT on the same passages; how the tracks add up before the analysis,
// after it and aligned to the geometry; how many of 10 presses of "Analyse" over the steady passage of each long set
// agree; how the analysis fares against independent noise on every track; and which of the goals that the product
// must reach on the corpus it reaches (corpus_table.h), which the corpus's tests assert.
//
// Usage: syncor_corpus_judge [FILTER] [--jobs N] [--start SECONDS] [--close-main ROLE] [--verbose]
//        syncor_corpus_judge --demo SET < OUTPUT
//     FILTER: texts separated by commas; only the sets whose names hold one of them, and the noise rows only where
//     one of them is "noise". --start: where the captures start in each set (0.3 s). --close-main: the close main
//     track is the microphone of ROLE, such as hihat, kick, kick-in, rack-tom-1, rack-tom-2, floor-tom or
//     snare-bottom, in the sets that have one, in place of the snare's or the middle singer's. --verbose: every
//     wrong delay and every untrue reason, and what falls short of each goal.
//     --demo: OUTPUT is what the test host printed after it played the tracks of SET, in their order, with the first
//     one the main track and "Analyse" clicked at a place that it names. The judge presses there too, and fails unless
//     every track came out in the host as here, and within a sample of its truth or left out for a true reason.
//
// The plug-in's groups belong to the process: each job runs in a process of its own, N at a time (4).

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/posix/command.h"
#include "support/syncor/corpus_jobs.h"
#include "support/syncor/corpus_judge.h"
#include "support/syncor/corpus_table.h"
#include "support/syncor/corpus_yardsticks.h"

namespace {

/// A track's outcome in the words of the test host.
std::string DescribeOutcome(const CorpusTrackOutcome& track) {
    const std::string samples = std::to_string(track.Delay) + " samples" + (track.Inverted ? ", inverted" : "");
    if (track.Measured) return "measured, delayed by " + samples;
    if (track.ReasonText.empty()) return "not measured, kept its delay of " + samples;
    return "not measured: " + track.ReasonText;
}

int JudgeDemo(const std::string& name, const std::string& output) {
    static const std::regex held(R"(^"Analyse" was clicked with the song held at sample (\d+)\r?$)"),
        line(R"(^Track (\d+) \(([^)]*)\): (.*?)\r?$)");
    const MultimicSet set = MultimicSet::Load(name);
    int64_t begin = -1;
    std::vector<std::string> shown(set.Tracks.size());
    std::istringstream stream(output);
    for (std::string text; std::getline(stream, text);) {
        std::smatch match;
        if (std::regex_match(text, match, held)) begin = std::stoll(match[1]);
        if (!std::regex_match(text, match, line)) continue;
        const size_t track = std::stoul(match[1]) - 1;
        if (track >= set.Tracks.size() || match[2] != set.Tracks[track].File) {
            throw std::runtime_error("The host played " + match[2].str() + " as track " + match[1].str() + " of " +
                                     name);
        }
        shown[track] = match[3];
    }
    if (begin < 0) throw std::runtime_error("The host's output names no place where \"Analyse\" was clicked");

    const CorpusAnalysis analysis = AnalyseSet(set, 0, begin);
    // Whether a track left out because it would comb the sum does so, weighed as the corpus's own jobs weigh it.
    CorpusSums sums(set, begin, analysis.Passage.End);
    const CorpusCombCheck combs = [&](int32_t track, const MultimicTruth& truth) {
        return CombsTheSum(sums, analysis, track, truth);
    };
    std::vector<std::string> notes(set.Tracks.size());
    // A wrong delay, or the shipped plug-in doing other than the native one, fails; an untrue reason is shown, as the
    // corpus's own tests count those.
    int32_t faults = 0, untrue = 0;
    for (const CorpusJudgement& judged : JudgeTracks(set, analysis.Passage, analysis.GetEstimates(), combs)) {
        // A track beyond "Maximum delay" is to say so.
        const bool told = !judged.Beyond || analysis.Tracks[judged.Track].Reason == SyncorReason::BeyondMaximumDelay;
        const bool wrong = judged.Verdict == CorpusVerdict::Wrong;
        const bool untold = judged.Verdict == CorpusVerdict::LeftOut && !(judged.ReasonTrue && told);
        faults += wrong;
        untrue += untold;
        notes[judged.Track] = "truth " + DescribeTruth(judged.Truth) +
                              (wrong                                      ? ": WRONG"
                               : judged.Verdict != CorpusVerdict::LeftOut ? ": exact"
                               : untold                                   ? ": left out, the reason untrue"
                                                                          : ": left out, the reason true");
    }
    std::printf("%s, main track %s, \"Analyse\" pressed at sample %lld (%.3f s)\n", name.c_str(),
                set.Tracks[0].File.c_str(), (long long)begin, begin / set.SampleRate);
    for (size_t i = 0; i < set.Tracks.size(); ++i) {
        const CorpusTrackOutcome& native = analysis.Tracks[i];
        const std::string judge = DescribeOutcome(native);
        // The same delay and polarity, or left out in both. Which reason a track left out gives may differ: the two
        // builds' floating point differ in the last bits, and a peak that stands just at a threshold falls either way.
        const bool same = shown[i] == judge || (!native.Measured && shown[i].starts_with("not measured"));
        faults += !same;
        std::printf("%-24s %s\n", set.Tracks[i].File.c_str(), judge.c_str());
        if (shown[i] != judge) {
            std::printf("%-24s IN THE HOST: %s\n", "", shown[i].empty() ? "nothing" : shown[i].c_str());
        }
        std::printf("%-24s %s\n", "", notes[i].empty() ? "the reference" : notes[i].c_str());
    }
    std::printf("%s\n", faults == 0 ? "The host and the judge line the tracks up alike, and no delay is wrong."
                                    : (std::to_string(faults) + (faults == 1 ? " fault." : " faults.")).c_str());
    if (untrue > 0) {
        std::printf("%d %s left out for an untrue reason.\n", untrue, untrue == 1 ? "track" : "tracks");
    }
    return faults == 0 ? 0 : 1;
}

int RunJobs(const std::vector<std::string>& filter, int32_t processes, const std::string& start,
            const std::string& closeRole, bool verbose) {
    const std::vector<CorpusJob> jobs = MakeCorpusJobs(filter);
    std::atomic<size_t> next = 0;
    std::mutex lock;
    // The records go to the table in the order of the jobs, not in the order in which they end: its means are sums,
    // whose last digit would otherwise move from one run to the next.
    std::vector<std::string> outputs(jobs.size());
    int status = 0;
    std::vector<std::thread> threads;
    for (int32_t p = 0; p < processes; ++p) {
        threads.emplace_back([&] {
            for (size_t j = next++; j < jobs.size(); j = next++) {
                std::vector<std::string> command = {"/proc/self/exe", "--start", start};
                if (!closeRole.empty()) command.insert(command.end(), {"--close-main", closeRole});
                command.push_back("--worker");
                command.insert(command.end(), jobs[j].begin(), jobs[j].end());
                CommandResult result = RunCommand(command);
                const std::lock_guard<std::mutex> locked(lock);
                outputs[j] = std::move(result.Output);
                if (result.ExitCode != 0) {
                    std::fprintf(stderr, "The judge failed on %s.\n", JoinRecord(jobs[j]).c_str());
                    status = 1;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    CorpusTable table;
    for (const std::string& output : outputs) table.Add(output);
    table.Print(verbose);
    table.PrintGoals(filter.empty(), verbose);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc), filter, job;
        int32_t processes = 4;
        std::string start = "0.3", closeRole;
        bool verbose = false;
        if (arguments.size() == 2 && arguments[0] == "--demo") {
            return JudgeDemo(arguments[1], std::string(std::istreambuf_iterator<char>(std::cin), {}));
        }
        for (size_t i = 0; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            if (argument == "--jobs" && i + 1 < arguments.size()) {
                processes = std::max(1, std::stoi(arguments[++i]));
            } else if (argument == "--start" && i + 1 < arguments.size()) {
                start = arguments[++i];
            } else if (argument == "--close-main" && i + 1 < arguments.size()) {
                closeRole = arguments[++i];
            } else if (argument == "--verbose") {
                verbose = true;
            } else if (argument == "--worker") {
                job.assign(arguments.begin() + static_cast<ptrdiff_t>(i) + 1, arguments.end());
                break;
            } else {
                for (const std::string& text : SplitRecord(argument, ',')) filter.push_back(text);
            }
        }
        if (!job.empty()) {
            std::fputs(RunCorpusJob(job, ReadRecordNumber(start), closeRole).c_str(), stdout);
            return 0;
        }
        return RunJobs(filter, processes, start, closeRole, verbose);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
