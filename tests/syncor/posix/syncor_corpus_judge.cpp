// The judge of the delay analysis on the multi-microphone corpus. It prints, per scene kind and main track, how many
// tracks the analysis lined up exactly, how many wrongly, and which it left out and why, with whether each reason is
// true, beside the plain peak search and GCC-PHAT on the same passages; how the tracks add up before the analysis,
// after it and aligned to the geometry; how many of 10 presses of "Analyse" over the steady passage of each long set
// agree; and how the analysis fares against independent noise on every track.
//
// Usage: syncor_corpus_judge [FILTER] [--jobs N] [--start SECONDS] [--verbose]
//     FILTER: texts separated by commas; only the sets whose names hold one of them, and the noise rows only where
//     one of them is "noise". --start: where the captures start in each set (0.3 s). --verbose: every wrong delay,
//     every untrue reason and each run's sum.
//
// The plug-in's groups belong to the process: each set runs in a process of its own, N at a time (4).

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/posix/command.h"
#include "support/syncor/corpus_yardsticks.h"
#include "support/syncor/syncor_track.h"

namespace {

constexpr const char* kMethods[] = {"Syncor", "GCC-PHAT", "plain peak"};
constexpr const char* kKinds[] = {"drums", "choir", "single", "hardkit"};
constexpr const char* kAllRoles = "all";
/// Presses of "Analyse" over the steady passage of a long set.
constexpr int32_t kSteadyStarts = 10;
/// Room after a capture for the blocks that hand it over and apply the results.
constexpr int64_t kAfterCapture = 8 * 512;

// The noise case: three tracks of one source at 48 kHz with independent noise on each.
constexpr double kNoiseRate = 48000;
constexpr double kNoiseSeconds = 3.2;
constexpr int64_t kNoisePress = 4800;
constexpr SyntheticTrack kNoiseTracks[] = {{0, 1.0f}, {37, 1.0f}, {-120, 1.0f}};
constexpr double kNoiseLevels[] = {20, 10, 6, 3, 0, -3, -6, -10, -15};
constexpr const char* kMaterials[] = {"drums", "speech", "noise"};

// ---------------------------------------------------------------------------------------------------------------------
// The records that a worker prints, one a line, fields separated by tabs

std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + field;
    return line;
}

std::vector<std::string> Split(const std::string& line, char separator = '\t') {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, separator);) fields.push_back(field);
    return fields;
}

std::string Number(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr);
}

double ToNumber(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

/// Counts by key, added up over the records.
using Counts = std::map<std::vector<std::string>, int64_t>;

class Worker {
public:
    void Count(const std::vector<std::string>& key, int64_t count = 1) { Tally[key] += count; }
    void Line(const std::vector<std::string>& fields) { Lines.push_back(Join(fields)); }
    void Print() const {
        for (const auto& [key, count] : Tally) {
            std::vector<std::string> fields = {"count"};
            fields.insert(fields.end(), key.begin(), key.end());
            fields.push_back(std::to_string(count));
            std::printf("%s\n", Join(fields).c_str());
        }
        for (const std::string& line : Lines) std::printf("%s\n", line.c_str());
    }

private:
    Counts Tally;
    std::vector<std::string> Lines;
};

// ---------------------------------------------------------------------------------------------------------------------
// Judging one analysis

std::string Describe(const MultimicTruth& truth) {
    if (truth.Unrelated) return "unrelated";
    std::string text;
    for (const MultimicTruth::Choice& choice : truth.Choices) {
        text += (text.empty() ? "" : " or ") + Number(choice.Lag) + (choice.Polarity < 0 ? " inverted" : "");
    }
    return text + (truth.Ambiguous ? ", ambiguous" : "") +
           (truth.OwnSourceHardlyPlays ? ", own source hardly plays" : "");
}

/// Whether a wrong estimate lies where a source other than the truth's lies, at any of its points.
bool OnAnotherSource(const MultimicSet& set, const CorpusJudgement& judged, int32_t reference,
                     const CorpusEstimate& estimate) {
    const MultimicSet::Track& track = set.Tracks[judged.Track];
    const MultimicSet::Track& other = set.Tracks[reference];
    const auto points = [](const MultimicSet::Track& t, size_t s) {
        return t.Points[s].empty() ? std::vector<MultimicSet::Path>{*t.Paths[s]} : t.Points[s];
    };
    for (size_t s = 0; s < set.Sources.size(); ++s) {
        if (!track.Paths[s] || !other.Paths[s] || static_cast<int32_t>(s) == judged.Truth.Best().Source) continue;
        for (const MultimicSet::Path& p : points(track, s)) {
            for (const MultimicSet::Path& q : points(other, s)) {
                const int32_t polarity = (p.Amplitude < 0) == (q.Amplitude < 0) ? 1 : -1;
                if (std::abs(p.Arrival - q.Arrival - estimate.Lag) <= 1 && polarity == estimate.Polarity) return true;
            }
        }
    }
    return false;
}

void TallyJudgements(Worker& out, const MultimicSet& set, const std::string& role, const std::string& method,
                     const CorpusPassage& passage, const std::vector<CorpusEstimate>& estimates,
                     const std::vector<std::string>& reasonTexts, const CorpusCombCheck& combs = {}) {
    const auto count = [&](const std::string& name) { out.Count({set.Kind, role, method, name}); };
    for (const CorpusJudgement& judged : JudgeTracks(set, passage, estimates, combs)) {
        const CorpusEstimate& estimate = estimates[judged.Track];
        const std::string where = set.Name + " main " + role + ", " + method + ": " + set.Tracks[judged.Track].File +
                                  " against " + set.Tracks[passage.Reference].File;
        count("tracks");
        if (judged.Clear) count("clear");
        switch (judged.Verdict) {
            case CorpusVerdict::Exact: count("exact"); break;
            case CorpusVerdict::ExactAmbiguous: count("exact ambiguous"); break;
            case CorpusVerdict::Wrong:
                count("wrong");
                if (!judged.Truth.Unrelated && !judged.Truth.Ambiguous &&
                    OnAnotherSource(set, judged, passage.Reference, estimate)) {
                    count("wrong on another source");
                }
                out.Line({"note", where + ": lag " + Number(estimate.Lag) + (estimate.Polarity < 0 ? " inverted" : "") +
                                      ", truth " + Describe(judged.Truth)});
                break;
            case CorpusVerdict::LeftOut:
                count("left");
                count("left: " + GetReasonName(estimate.Reason));
                if (judged.ReasonTrue) break;
                count("untrue");
                count("untrue: " + GetReasonName(estimate.Reason));
                out.Line({"note", where + ": \"" + reasonTexts[judged.Track] + "\" is untrue, truth " +
                                      Describe(judged.Truth)});
                break;
        }
    }
}

void JudgeAnalysis(Worker& out, const MultimicSet& set, const std::string& role, const CorpusAnalysis& analysis,
                   CorpusYardsticks& yardsticks, CorpusSums& sums) {
    const CorpusPassage& passage = analysis.Passage;
    if (analysis.Main < 0) {
        out.Line({"note", set.Name + " main " + role + ": measured against " + set.Tracks[passage.Reference].File});
    }
    std::vector<std::string> texts;
    for (const CorpusTrackOutcome& track : analysis.Tracks) texts.push_back(track.ReasonText);
    const CorpusAlignment applied = GetAppliedAlignment(analysis);
    const CorpusCombCheck combs = [&](int32_t track, const MultimicTruth& truth) {
        return CombsTheSum(sums, applied, passage.Reference, track, truth);
    };
    TallyJudgements(out, set, role, kMethods[0], passage, analysis.GetEstimates(), texts, combs);
    const std::vector<std::string> none(set.Tracks.size());
    TallyJudgements(out, set, role, kMethods[1], passage,
                    yardsticks.Estimate(passage.Reference, passage.Window, CorpusYardsticks::Weighting::Phase), none);
    TallyJudgements(out, set, role, kMethods[2], passage,
                    yardsticks.Estimate(passage.Reference, passage.Window, CorpusYardsticks::Weighting::Plain), none);

    const CorpusSums::Figures before = sums.Measure(GetRecordedAlignment(set)), after = sums.Measure(applied),
                              truth = sums.Measure(GetTruthAlignment(set, passage));
    out.Line({"sums", set.Kind, role, set.Name, Number(before.Notch), Number(after.Notch), Number(truth.Notch),
              Number(before.Level), Number(after.Level), Number(truth.Level)});
}

// ---------------------------------------------------------------------------------------------------------------------
// The workers' jobs

void JudgeSet(Worker& out, const std::string& name, double start) {
    const MultimicSet set = MultimicSet::Load(name);
    const auto begin = static_cast<int64_t>(start * set.SampleRate);
    std::unique_ptr<CorpusYardsticks> yardsticks;
    std::unique_ptr<CorpusSums> sums;
    for (const MultimicMainTrack& choice : MainTrackChoices(set)) {
        const CorpusAnalysis analysis = AnalyseSet(set, choice.Track, begin);
        // Every press captures the same passage.
        if (!yardsticks) yardsticks = std::make_unique<CorpusYardsticks>(set, begin, analysis.Passage.End);
        if (!sums) sums = std::make_unique<CorpusSums>(set, begin, analysis.Passage.End);
        JudgeAnalysis(out, set, choice.Role, analysis, *yardsticks, *sums);
    }
}

void JudgeSteadiness(Worker& out, const std::string& name, size_t which) {
    const MultimicSet set = MultimicSet::Load(name);
    const std::vector<MultimicMainTrack> choices = MainTrackChoices(set);
    if (which >= choices.size() || set.SteadyEnd <= set.SteadyBegin) return;
    std::vector<CorpusAnalysis> runs = {AnalyseSet(set, choices[which].Track, set.SteadyBegin)};
    const int64_t capture = runs.front().Passage.End - runs.front().Passage.Begin;
    const int64_t last = set.SteadyEnd - capture - kAfterCapture;
    for (int32_t k = 1; k < kSteadyStarts; ++k) {
        runs.push_back(AnalyseSet(set, choices[which].Track,
                                  set.SteadyBegin + k * (last - set.SteadyBegin) / (kSteadyStarts - 1)));
    }
    out.Line(
        {"steady", set.Name, choices[which].Role, std::to_string(CountAgreeing(runs)), std::to_string(runs.size())});
    for (const CorpusAnalysis& run : runs) {
        std::string outcome;
        for (size_t i = 0; i < run.Tracks.size(); ++i) {
            const CorpusTrackOutcome& track = run.Tracks[i];
            outcome += " " + std::to_string(i + 1) + ":" +
                       (track.Measured ? std::to_string(track.Delay) + (track.Inverted ? " inverted" : "") : "left");
        }
        out.Line({"note", set.Name + " main " + choices[which].Role + ", pressed at " +
                              std::to_string(run.Passage.Begin) + ":" + outcome});
    }
}

Signal MakeMaterial(const std::string& material, size_t length) {
    if (material == "drums") return DrumsLike(length, kNoiseRate, 1);
    if (material == "speech") return SpeechLike(length, kNoiseRate, 1);
    return Noise(length, 1);
}

void JudgeNoise(Worker& out, const std::string& material) {
    const Signal source = MakeMaterial(material, static_cast<size_t>(kNoiseRate * kNoiseSeconds));
    for (const double level : kNoiseLevels) {
        std::vector<SyntheticTrack> tracks(std::begin(kNoiseTracks), std::end(kNoiseTracks));
        for (size_t j = 0; j < tracks.size(); ++j) {
            tracks[j].Snr = level;
            tracks[j].Seed = static_cast<uint32_t>(200 + j);
        }
        const MultimicSet set = MakeSyntheticSet("noise-" + material, kNoiseRate, {source}, tracks);
        const CorpusAnalysis analysis = AnalyseSet(set, -1, kNoisePress);
        const CorpusPassage& passage = analysis.Passage;
        CorpusYardsticks yardsticks(set, passage.Begin, passage.End);
        const std::vector<CorpusEstimate> estimates[] = {
            analysis.GetEstimates(),
            yardsticks.Estimate(passage.Reference, passage.Window, CorpusYardsticks::Weighting::Plain)};
        for (int32_t method = 0; method < 2; ++method) {
            int32_t exact = 0, wrong = 0;
            std::string reasons;
            for (const CorpusJudgement& judged : JudgeTracks(set, passage, estimates[method])) {
                exact += judged.Verdict == CorpusVerdict::Exact;
                wrong += judged.Verdict == CorpusVerdict::Wrong;
                if (judged.Verdict == CorpusVerdict::LeftOut) {
                    reasons += (reasons.empty() ? "" : ", ") + GetReasonName(estimates[method][judged.Track].Reason);
                }
            }
            out.Line({"noise", material, Number(level), kMethods[method == 0 ? 0 : 2], std::to_string(exact),
                      std::to_string(wrong), reasons});
        }
    }
}

int RunWorker(const std::vector<std::string>& job, double start) {
    Worker out;
    if (job.at(0) == "set") JudgeSet(out, job.at(1), start);
    if (job.at(0) == "steady") JudgeSteadiness(out, job.at(1), std::stoul(job.at(2)));
    if (job.at(0) == "noise") JudgeNoise(out, job.at(1));
    out.Print();
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------------
// The table

struct SumRow {
    int32_t Runs = 0, Deeper = 0;
    double Before = 0, After = 0, Truth = 0, WorstChange = -INFINITY;
    double LevelChange = 0, TruthLevelChange = 0, AgainstTruth = 0;
};

class Table {
public:
    void Add(const std::string& output) {
        std::stringstream stream(output);
        for (std::string line; std::getline(stream, line);) {
            const std::vector<std::string> f = Split(line);
            if (f.empty()) continue;
            if (f[0] == "count" && f.size() == 6) {
                const std::vector<std::string> key(f.begin() + 1, f.end() - 1);
                const int64_t count = std::stoll(f.back());
                Tally[key] += count;
                Tally[{key[0], kAllRoles, key[2], key[3]}] += count;
            } else if (f[0] == "sums" && f.size() == 10) {
                for (const std::string& role : {f[2], std::string(kAllRoles)}) AddSums(Sums[{f[1], role}], f);
                // Each run's notch, so that one deeper after than before can be named.
                Notes.push_back(f[3] + " main " + f[2] + ", sum: notch before " + f[4] + ", after " + f[5] +
                                ", truth " + f[6] + (ToNumber(f[5]) < ToNumber(f[4]) ? ", deeper after" : ""));
            } else if (f[0] == "steady" || f[0] == "noise") {
                Rows[f[0]].push_back(f);
            } else if (f[0] == "note") {
                Notes.push_back(f.at(1));
            }
        }
    }

    void Print(bool verbose) const {
        if (verbose) {
            std::vector<std::string> notes = Notes;
            std::sort(notes.begin(), notes.end());
            for (const std::string& note : notes) std::printf("%s\n", note.c_str());
        }
        PrintVerdicts();
        PrintSums();
        PrintSteadiness();
        PrintNoise();
    }

private:
    int64_t Get(const std::vector<std::string>& key) const {
        const auto found = Tally.find(key);
        return found == Tally.end() ? 0 : found->second;
    }

    static void AddSums(SumRow& row, const std::vector<std::string>& f) {
        const double before = ToNumber(f[4]), after = ToNumber(f[5]), truth = ToNumber(f[6]);
        const double level = ToNumber(f[7]), levelAfter = ToNumber(f[8]), levelTruth = ToNumber(f[9]);
        ++row.Runs;
        row.Deeper += after < before;
        row.Before += before;
        row.After += after;
        row.Truth += truth;
        row.WorstChange = std::max(row.WorstChange, before - after);
        row.LevelChange += levelAfter - level;
        row.TruthLevelChange += levelTruth - level;
        row.AgainstTruth += levelAfter - levelTruth;
    }

    std::vector<std::string> Roles(const std::string& kind) const {
        std::vector<std::string> roles;
        for (const char* role : {"overhead", "room", "close", "none", kAllRoles}) {
            if (Get({kind, role, kMethods[0], "tracks"}) > 0) roles.push_back(role);
        }
        return roles;
    }

    void PrintVerdicts() const {
        std::printf(
            "\nVerdicts: exact (of the tracks whose truth is clear), ambiguous ones right, wrong (on another "
            "source), left out (reasons untrue)\n");
        std::printf("%-8s %-9s %-10s %6s %6s %7s %6s %6s %14s %12s\n", "kind", "main", "method", "tracks", "clear",
                    "exact", "%", "ambig", "wrong", "left (untrue)");
        for (const char* kind : kKinds) {
            for (const std::string& role : Roles(kind)) {
                for (const char* method : kMethods) {
                    const auto get = [&](const std::string& name) { return Get({kind, role, method, name}); };
                    const int64_t clear = get("clear");
                    std::printf("%-8s %-9s %-10s %6lld %6lld %7lld %6.1f %6lld %8lld (%3lld)", kind, role.c_str(),
                                method, (long long)get("tracks"), (long long)clear, (long long)get("exact"),
                                clear > 0 ? 100.0 * get("exact") / clear : 0.0, (long long)get("exact ambiguous"),
                                (long long)get("wrong"), (long long)get("wrong on another source"));
                    if (method == kMethods[0]) {
                        std::printf(" %6lld (%3lld)", (long long)get("left"), (long long)get("untrue"));
                    }
                    std::printf("\n");
                }
                std::string reasons;
                for (const auto& [key, count] : Tally) {
                    if (key[0] != kind || key[1] != role || key[2] != kMethods[0] || !key[3].starts_with("left: ")) {
                        continue;
                    }
                    const std::string reason = key[3].substr(6);
                    reasons += "  " + reason + " " + std::to_string(count) + " (" +
                               std::to_string(Get({kind, role, kMethods[0], "untrue: " + reason})) + " untrue)";
                }
                if (!reasons.empty()) std::printf("%-8s %-9s left out:%s\n", kind, role.c_str(), reasons.c_str());
            }
        }
    }

    void PrintSums() const {
        std::printf(
            "\nThe sum, in dB against the tracks' own powers: its deepest comb notch from 40 Hz to 1 kHz before the "
            "analysis, after it and aligned to the truth (means); the runs whose notch is deeper after, and by how "
            "much at most; how much louder the sum is after the analysis and aligned to the truth than before, and "
            "after than aligned to the truth (means)\n");
        std::printf("%-8s %-9s %5s %8s %8s %8s %7s %6s %8s %8s %8s\n", "kind", "main", "runs", "before", "after",
                    "truth", "deeper", "by", "louder", "truth", "after-tr");
        for (const char* kind : kKinds) {
            for (const std::string& role : Roles(kind)) {
                const auto found = Sums.find({kind, role});
                if (found == Sums.end()) continue;
                const SumRow& row = found->second;
                const double n = std::max(row.Runs, 1);
                std::printf("%-8s %-9s %5d %8.2f %8.2f %8.2f %7d %6.2f %8.2f %8.2f %8.2f\n", kind, role.c_str(),
                            row.Runs, row.Before / n, row.After / n, row.Truth / n, row.Deeper,
                            std::max(row.WorstChange, 0.0), row.LevelChange / n, row.TruthLevelChange / n,
                            row.AgainstTruth / n);
            }
        }
    }

    void PrintSteadiness() const {
        const auto found = Rows.find("steady");
        if (found == Rows.end()) return;
        std::printf(
            "\nThe same answer wherever \"Analyse\" is pressed: of %d presses over the steady passage, how many "
            "agree\n",
            kSteadyStarts);
        std::map<std::string, std::pair<int32_t, int32_t>> sets;
        std::vector<std::vector<std::string>> rows = found->second;
        std::sort(rows.begin(), rows.end());
        for (const std::vector<std::string>& f : rows) {
            std::printf("%-22s %-9s %s of %s\n", f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str());
            auto& [steady, all] = sets[f[2]];
            steady += f[3] == f[4];
            ++all;
        }
        for (const auto& [role, counts] : sets) {
            std::printf("main %-9s all agree in %d of %d sets\n", role.c_str(), counts.first, counts.second);
        }
    }

    void PrintNoise() const {
        const auto found = Rows.find("noise");
        if (found == Rows.end()) return;
        std::printf(
            "\nNoise: three tracks of one source at 48 kHz, lags 0, 37 and -120, independent noise on each at "
            "the signal-to-noise ratio: exact and wrong of the two tracks besides the reference\n");
        std::printf("%-7s %6s %-10s %5s %5s  %s\n", "source", "dB", "method", "exact", "wrong", "left out");
        for (const char* material : kMaterials) {
            for (const std::vector<std::string>& f : found->second) {
                if (f[1] != material) continue;
                std::printf("%-7s %6.0f %-10s %5s %5s  %s\n", f[1].c_str(), ToNumber(f[2]), f[3].c_str(), f[4].c_str(),
                            f[5].c_str(), f.size() > 6 ? f[6].c_str() : "");
            }
        }
    }

    Counts Tally;
    std::map<std::pair<std::string, std::string>, SumRow> Sums;
    std::map<std::string, std::vector<std::vector<std::string>>> Rows;
    std::vector<std::string> Notes;
};

// ---------------------------------------------------------------------------------------------------------------------
// The jobs, each a process of its own

bool Matches(const std::string& name, const std::vector<std::string>& filter) {
    return filter.empty() ||
           std::any_of(filter.begin(), filter.end(), [&](auto& text) { return name.find(text) != std::string::npos; });
}

std::vector<std::vector<std::string>> MakeJobs(const std::vector<std::string>& filter) {
    std::vector<std::vector<std::string>> jobs;
    const std::vector<std::string> names = MultimicSet::Names();
    // The presses over the steady passages first: they take longest.
    for (const std::string& name : names) {
        if (!Matches(name, filter) || name.find("-long-") == std::string::npos) continue;
        for (int32_t which = 0; which < 4; ++which) jobs.push_back({"steady", name, std::to_string(which)});
    }
    for (const std::string& name : names) {
        if (Matches(name, filter)) jobs.push_back({"set", name});
    }
    if (filter.empty() || std::find(filter.begin(), filter.end(), "noise") != filter.end()) {
        for (const char* material : kMaterials) jobs.push_back({"noise", material});
    }
    return jobs;
}

int RunJobs(const std::vector<std::string>& filter, int32_t processes, const std::string& start, bool verbose) {
    const std::vector<std::vector<std::string>> jobs = MakeJobs(filter);
    std::atomic<size_t> next = 0;
    std::mutex lock;
    Table table;
    int status = 0;
    std::vector<std::thread> threads;
    for (int32_t p = 0; p < processes; ++p) {
        threads.emplace_back([&] {
            for (size_t j = next++; j < jobs.size(); j = next++) {
                std::vector<std::string> command = {"/proc/self/exe", "--start", start, "--worker"};
                command.insert(command.end(), jobs[j].begin(), jobs[j].end());
                const CommandResult result = RunCommand(command);
                const std::lock_guard<std::mutex> locked(lock);
                table.Add(result.Output);
                if (result.ExitCode != 0) {
                    std::fprintf(stderr, "The judge failed on %s.\n", Join(jobs[j]).c_str());
                    status = 1;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    table.Print(verbose);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc), filter, job;
        int32_t processes = 4;
        std::string start = "0.3";
        bool verbose = false;
        for (size_t i = 0; i < arguments.size(); ++i) {
            const std::string& argument = arguments[i];
            if (argument == "--jobs" && i + 1 < arguments.size()) {
                processes = std::max(1, std::stoi(arguments[++i]));
            } else if (argument == "--start" && i + 1 < arguments.size()) {
                start = arguments[++i];
            } else if (argument == "--verbose") {
                verbose = true;
            } else if (argument == "--worker") {
                job.assign(arguments.begin() + static_cast<ptrdiff_t>(i) + 1, arguments.end());
                break;
            } else {
                for (const std::string& text : Split(argument, ',')) filter.push_back(text);
            }
        }
        if (!job.empty()) return RunWorker(job, ToNumber(start));
        return RunJobs(filter, processes, start, verbose);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
