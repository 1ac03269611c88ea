/*
 * Gathers text records of judged analyses and turns them into printed tables and a list of goals
 * reached or missed. Add splits each line and files it in one of three stores: counts summed under
 * a key, notes with a topic and a key, and whole rows under the record's name. The printing and
 * checking methods only read these stores, so they speak for the records added up to then. A check
 * returns one text per shortfall, and an empty list means that the goal is reached. The field
 * enums below fix which position of a row holds which figure, for the filing and the reading
 * alike.
 */
#include "support/syncor/corpus_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>

#include "support/syncor/corpus_jobs.h"

namespace {

// The extra role under which Add sums a kind's counts over its main tracks. Roles returns it last,
// and the tables of sums use it as a key too, so no real main track may bear this name.
constexpr const char* kAllRoles = "all";
// Counted over the sets whose name lacks "-long-"; the least of the long sets is counted apart,
// from the "steady" records.
constexpr int32_t kLeastSets = 40;
constexpr int32_t kLeastLongSets = 8;
/// The main tracks of a set of every kind but "single", which has no overhead or pair.
constexpr int32_t kRoles = 4;
// A share of the clear tracks, so 30 of 50 just reaches it. The tolerance below is in dB and holds
// in both directions.
constexpr double kLeastExact = 0.6;
constexpr double kDrumSumTolerance = 1;
/// A notch deeper by no more than this is no deeper: the analysis weighs the sum on its captures, which lack the
/// samples before them that a delay brings in, and its measure of the notch moved by up to 0.042 dB against the sum of
/// the tracks as they play.
constexpr double kNotchPrecision = 0.05;
/// How far down the analysis must be exact against independent noise, by material: where the plain peak is.
constexpr std::pair<const char*, double> kNoiseFloors[] = {{"drums", -6}, {"speech", -6}, {"noise", -10}};

// The order in which PrintGoals lists the goals. A goal missing here is neither printed nor handed
// out by GetGoals, even where Check knows it.
constexpr CorpusTable::Goal kGoals[] = {
    CorpusTable::Goal::Coverage,
    CorpusTable::Goal::NoWrongDelay,
    CorpusTable::Goal::ExactOnMost,
    CorpusTable::Goal::MoreThanTextbook,
    CorpusTable::Goal::TrueReasons,
    CorpusTable::Goal::SumNeverDeeper,
    CorpusTable::Goal::DrumSumNearTruth,
    CorpusTable::Goal::SameAnswer,
    CorpusTable::Goal::NoWrongDelayAtAnyPress,
    CorpusTable::Goal::Noise,
};

// The fields of a "sums" record.
enum SumField {
    // Position 0 holds the record's name, so the fields start at 1. The order is that of the
    // record's text: a field moved here must move in what writes the record as well.
    kSumKind = 1,
    kSumRole,
    kSumSet,
    kNotchBefore,
    kNotchAfter,
    kNotchTruth,
    kLevelBefore,
    kLevelAfter,
    kLevelTruth,
    /// "whole" where every track was lined up and right, "part" where some were left out or wrong.
    kSumMeasured,
    // One past the last field, so also the exact size, 11, that Add demands of a "sums" record.
    kSumFields
};
// Of a "bound" record: its figures, then for each part that tracks play in the kit its name, how many of them may
// not be lined up and what lining them up adds, how many that may be the analysis left out, what that costs, and what
// lining them up adds to the sum as the analysis left it.
enum BoundField { kBoundKind = 1, kBoundRole, kBoundSet, kBound, kBoundAfter, kBoundTruth, kBoundOnto, kBoundParts };
// The name and the five figures of one part. With kBoundParts at 8, a record of two parts has 8 +
// 2 * 6 = 20 fields, and one without parts has 8.
constexpr size_t kBoundPartFields = 6;
// Of a "steady" record.
enum SteadyField {
    // The last two fields, wrong and untrue, may be absent: readers compare the row's size with
    // kSteadyFields before they touch them.
    kSteadySet = 1,
    kSteadyRole,
    kSteadyAgreeing,
    kSteadyPresses,
    kSteadyWrong,
    kSteadyUntrue,
    kSteadyFields
};
// And of a "noise" record.
enum NoiseField {
    // The reasons come last and may be absent, so readers check that the row is longer than
    // kNoiseReasons first.
    kNoiseMaterial = 1,
    kNoiseLevel,
    kNoiseMethod,
    kNoiseExact,
    kNoiseWrong,
    kNoiseTracks,
    kNoiseReasons
};

// Running totals over the runs of one row of the table, not means: whoever reads them divides by
// Runs. WorstChange is the exception, a maximum that starts at minus infinity so that the first
// run sets it even where its notch became shallower.
struct SumRow {
    int32_t Runs = 0, Deeper = 0;
    double Before = 0, After = 0, Truth = 0, WorstChange = -INFINITY;
    double LevelChange = 0, TruthLevelChange = 0, AgainstTruth = 0;

    // Takes a "sums" record of full length, which CorpusTable::Add has made sure of before it
    // files one.
    void Add(const std::vector<std::string>& f) {
        const double before = ReadRecordNumber(f[kNotchBefore]), after = ReadRecordNumber(f[kNotchAfter]);
        const double level = ReadRecordNumber(f[kLevelBefore]), levelAfter = ReadRecordNumber(f[kLevelAfter]);
        const double levelTruth = ReadRecordNumber(f[kLevelTruth]);
        ++Runs;
        // Counts strictly, without kNotchPrecision, so the table may show a run as deeper that
        // CheckSums lets pass.
        Deeper += after < before;
        Before += before;
        After += after;
        Truth += ReadRecordNumber(f[kNotchTruth]);
        // Notches are in dB and a lower figure is a deeper notch: from -6 before to -8 after gives
        // 2, from -8 to -6 gives -2.
        WorstChange = std::max(WorstChange, before - after);
        LevelChange += levelAfter - level;
        TruthLevelChange += levelTruth - level;
        AgainstTruth += levelAfter - levelTruth;
    }
};

/// The records of one kind, in order; none where there are none.
template <typename Records>
std::optional<std::vector<std::vector<std::string>>> GetSortedRows(const Records& records, const std::string& kind) {
    // Sorts a copy, so the filed records keep the order in which they came. The order is that of
    // the texts field by field, which puts "steady" rows by set and then by main track.
    const auto found = records.find(kind);
    if (found == records.end()) return std::nullopt;
    std::vector<std::vector<std::string>> rows = found->second;
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rounds to the given decimals: 58.04 with one decimal becomes "58.0". A text longer than the
// buffer would be cut short, not overrun it.
std::string Figure(double value, int32_t decimals = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

// May be called again and again: counts add up, while notes and rows are appended. A line that is
// empty, has an unknown name or fails its size check is passed over without a word.
void CorpusTable::Add(const std::string& records) {
    std::stringstream stream(records);
    for (std::string line; std::getline(stream, line);) {
        const std::vector<std::string> f = SplitRecord(line);
        if (f.empty()) continue;
        // The fields are the name, then kind, role, method and what is counted, then the number.
        // The four in the middle form the key.
        if (f[0] == "count" && f.size() == 6) {
            const std::vector<std::string> key(f.begin() + 1, f.end() - 1);
            const int64_t count = std::stoll(f.back());
            Tally[key] += count;
            // Keeps the total over the main tracks beside each one's own count, so that the goals
            // can ask for a kind as a whole. It relies on records that name a single main track:
            // one that came under "all" would be added to the total twice.
            Tally[{key[0], kAllRoles, key[2], key[3]}] += count;
        } else if (f[0] == "note" && f.size() == 4) {
            Notes.push_back({f[1], f[2], f[3]});
        } else if ((f[0] == "sums" && f.size() == kSumFields) || f[0] == "steady" || f[0] == "noise" ||
                   (f[0] == "bound" && f.size() >= kBoundParts && (f.size() - kBoundParts) % kBoundPartFields == 0)) {
            // Rows are filed whole, name included, so the enum positions hold for them as they
            // stand.
            Rows[f[0]].push_back(f);
        }
    }
}

// The notes and the sum's bound are the two parts that only a verbose run prints.
void CorpusTable::Print(bool verbose) const {
    if (verbose) {
        std::vector<std::string> notes;
        for (const std::vector<std::string>& note : Notes) notes.push_back(note[2]);
        // Sorted by their text, so that the output does not depend on the order in which the
        // records arrived.
        std::sort(notes.begin(), notes.end());
        for (const std::string& note : notes) std::printf("%s\n", note.c_str());
    }
    PrintVerdicts();
    PrintSums();
    if (verbose) PrintSumBound();
    PrintSteadiness();
    PrintNoise();
}

// The view stays valid for the whole run, since the array behind it has static storage.
std::span<const CorpusTable::Goal> CorpusTable::GetGoals() {
    return kGoals;
}

// The figures in these texts (60 %, 1 dB, -6 and -10 dB) are written out by hand, so they must be
// changed together with kLeastExact, kDrumSumTolerance and kNoiseFloors.
const char* CorpusTable::GetGoalName(Goal goal) {
    switch (goal) {
        case Goal::Coverage: return "the whole corpus, every main track";
        case Goal::NoWrongDelay: return "no wrong delay";
        case Goal::ExactOnMost: return "exact on at least 60 % of the clear tracks in every scene kind";
        case Goal::MoreThanTextbook: return "exact on more tracks than GCC-PHAT and the plain peak in every scene kind";
        case Goal::TrueReasons: return "every reason true, a track beyond \"Maximum delay\" told its distance";
        case Goal::SumNeverDeeper: return "the sum's deepest notch never deeper after the analysis";
        case Goal::DrumSumNearTruth: return "the drum sets' notch within 1 dB of the truth's alignment on average";
        case Goal::SameAnswer: return "the same answer wherever \"Analyse\" is pressed";
        case Goal::NoWrongDelayAtAnyPress: return "no wrong delay wherever \"Analyse\" is pressed";
        case Goal::Noise: return "exact against noise where the plain peak is and to -6 dB (noise -10), never wrong";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, which
    // lets a compiler warn when a new goal lacks its case.
    return "";
}

// Gives one text for each shortfall, and none where the goal is reached. PrintGoals prints the
// number of texts, so how a check splits its findings into texts decides the figure shown.
std::vector<std::string> CorpusTable::Check(Goal goal) const {
    switch (goal) {
        case Goal::Coverage: return CheckCoverage();
        // Index 0 of kCorpusMethods is the analysis. Wrong delays of the textbook methods at the
        // other indices are no shortfall.
        case Goal::NoWrongDelay: return GetNotes(CorpusNote::kWrong, kCorpusMethods[0]);
        case Goal::ExactOnMost: return CheckExactOnMost();
        case Goal::MoreThanTextbook: return CheckMoreThanTextbook();
        case Goal::TrueReasons: {
            // Two topics count towards this goal: reasons that are untrue, and tracks beyond the
            // maximum that were not told so. Each group is sorted by itself, and the second
            // follows the first.
            std::vector<std::string> lines = GetNotes(CorpusNote::kUntrue, kCorpusMethods[0]);
            const std::vector<std::string> beyond = GetNotes(CorpusNote::kBeyondUnsaid, kCorpusMethods[0]);
            lines.insert(lines.end(), beyond.begin(), beyond.end());
            return lines;
        }
        case Goal::SumNeverDeeper: return CheckSums();
        case Goal::DrumSumNearTruth: return CheckDrumSums();
        case Goal::SameAnswer: return CheckSameAnswer();
        case Goal::NoWrongDelayAtAnyPress: return CheckWrongAtPresses();
        case Goal::Noise: return CheckNoise();
    }
    return {};
}

// With `whole` false, as for a run over part of the corpus, the goals that rest on totals, shares
// or averages are skipped, since a few sets can neither reach nor miss them in a meaningful way.
void CorpusTable::PrintGoals(bool whole, bool verbose) const {
    std::printf("\nWhat the analysis must reach on the corpus\n");
    for (const Goal goal : kGoals) {
        const bool partial = goal == Goal::Coverage || goal == Goal::ExactOnMost || goal == Goal::MoreThanTextbook ||
                             goal == Goal::DrumSumNearTruth;
        if (!whole && partial) continue;
        // The checks of these goals report missing rows as a shortfall, so without this test a run
        // that made no such presses would print them as not reached. The noise goal below is
        // skipped for the same reason.
        if ((goal == Goal::SameAnswer || goal == Goal::NoWrongDelayAtAnyPress) && !Rows.contains("steady")) continue;
        if (goal == Goal::Noise && !Rows.contains("noise")) continue;
        const std::vector<std::string> shortfalls = Check(goal);
        // The joined string is a temporary that lives until the end of the whole printf statement,
        // so its c_str() is still valid when it is printed.
        std::printf("%-82s %s\n", GetGoalName(goal),
                    shortfalls.empty() ? "reached" : ("NOT reached: " + std::to_string(shortfalls.size())).c_str());
        for (size_t i = 0; verbose && i < shortfalls.size(); ++i) std::printf("    %s\n", shortfalls[i].c_str());
    }
}

// Looks up without inserting, as a const method must, and takes a key that was never counted as 0.
// A misspelt key therefore reads as 0 too, not as an error.
int64_t CorpusTable::Get(const std::vector<std::string>& key) const {
    const auto found = Tally.find(key);
    return found == Tally.end() ? 0 : found->second;
}

// The main tracks that the analysis has counted tracks for in this kind, in the fixed order of the
// tables. As "all" holds their sum, it is there as soon as one of them is: overhead and close
// alone give overhead, close, all. A kind without counts gives an empty list.
std::vector<std::string> CorpusTable::Roles(const std::string& kind) const {
    std::vector<std::string> roles;
    for (const char* role : {"overhead", "room", "close", "none", kAllRoles}) {
        if (Get({kind, role, kCorpusMethods[0], "tracks"}) > 0) roles.push_back(role);
    }
    return roles;
}

// Both topic and key must match exactly. For verdict notes the key is the method; for notes on
// single presses it is the set and the main track with a space between.
std::vector<std::string> CorpusTable::GetNotes(const std::string& topic, const std::string& key) const {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& note : Notes) {
        if (note[0] == topic && note[1] == key) lines.push_back(note[2]);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// ---------------------------------------------------------------------------------------------------------------------
// The goals

std::vector<std::string> CorpusTable::CheckCoverage() const {
    std::vector<std::string> lines;
    // Of each set, its kind and the main tracks that it was analysed with.
    std::map<std::string, std::pair<std::string, std::set<std::string>>> sets;
    const auto sums = Rows.find("sums");
    // Where there are no such rows the conditional yields an empty list, so the loop runs zero
    // times and the set counts below report the lack. The list is a copy that the range-for keeps
    // alive; the loops over "steady" and "noise" work alike.
    for (const auto& f : sums == Rows.end() ? decltype(sums->second){} : sums->second) {
        auto& [kind, roles] = sets[f[kSumSet]];
        kind = f[kSumKind];
        roles.insert(f[kSumRole]);
    }
    // Only sets with a "sums" record are counted, and a set analysed with several main tracks
    // counts once, since the map is keyed by its name.
    int32_t shortSets = 0;
    for (const auto& [name, set] : sets) {
        shortSets += name.find("-long-") == std::string::npos;
        // A set may lack an overhead or pair, or a room mic, but none lacks a close one.
        if (set.second.size() < kRoles - 1) {
            lines.push_back(name + ": analysed with " + std::to_string(set.second.size()) + " main tracks");
        }
    }
    if (shortSets < kLeastSets) {
        lines.push_back(std::to_string(shortSets) + " sets besides the long ones, fewer than " +
                        std::to_string(kLeastSets));
    }
    for (const char* kind : kCorpusKinds) {
        // Each kind of main track, and "all"; the single instrument has no overhead or pair.
        const size_t roles = Roles(kind).size(), wanted = (std::string_view(kind) == "single" ? kRoles - 1 : kRoles);
        // The list of roles includes "all", hence the one more. Drums with all four main tracks
        // give 5 and pass; with three they give 4, and the text says 3 of the 4. An empty list is
        // printed as 0, because taking 1 from an unsigned 0 would wrap round.
        if (roles < wanted + 1) {
            lines.push_back(std::string(kind) + ": analysed with " + std::to_string(roles > 0 ? roles - 1 : 0) +
                            " of the " + std::to_string(wanted) + " kinds of main track");
        }
    }
    std::map<std::string, int32_t> pressed;
    const auto steady = Rows.find("steady");
    for (const auto& f : steady == Rows.end() ? decltype(steady->second){} : steady->second) {
        // Counts, for each set, the records with enough presses, which relies on one record per
        // set and main track. The set is complete when the count is exactly kRoles, and a record
        // with too few presses leaves it short.
        if (ReadRecordNumber(f[4]) >= kSteadyStarts) ++pressed[f[1]];
    }
    const auto longSets = std::count_if(pressed.begin(), pressed.end(), [](auto& p) { return p.second == kRoles; });
    if (longSets < kLeastLongSets) {
        lines.push_back(std::to_string(longSets) + " long sets pressed " + std::to_string(kSteadyStarts) +
                        " times with every main track, fewer than " + std::to_string(kLeastLongSets));
    }
    std::set<std::string> materials;
    const auto noise = Rows.find("noise");
    for (const auto& f : noise == Rows.end() ? decltype(noise->second){} : noise->second) {
        // One row is enough for a material to count as covered; which levels and methods it has is
        // not looked at here.
        materials.insert(f[kNoiseMaterial]);
    }
    for (const char* material : kCorpusMaterials) {
        if (!materials.contains(material)) lines.push_back(std::string("no noise rows of ") + material);
    }
    return lines;
}

std::vector<std::string> CorpusTable::CheckExactOnMost() const {
    std::vector<std::string> lines;
    for (const char* kind : kCorpusKinds) {
        const int64_t clear = Get({kind, kAllRoles, kCorpusMethods[0], "clear"});
        const int64_t exact = Get({kind, kAllRoles, kCorpusMethods[0], "exact clear"});
        // A kind without clear tracks is a shortfall, since nothing was shown for it. Of 50 clear
        // tracks 30 pass, while 29 give a line with 58.0 %.
        if (clear > 0 && exact >= kLeastExact * clear) continue;
        lines.push_back(std::string(kind) + ": exact on " + std::to_string(exact) + " of " + std::to_string(clear) +
                        " clear tracks (" + Figure(clear > 0 ? 100.0 * exact / clear : 0, 1) + " %)");
    }
    return lines;
}

std::vector<std::string> CorpusTable::CheckMoreThanTextbook() const {
    std::vector<std::string> lines;
    for (const char* kind : kCorpusKinds) {
        // Asks for exact results on clear tracks only; ambiguous tracks that came out right are
        // counted under another name and do not help a method here.
        const auto exact = [&](const char* method) { return Get({kind, kAllRoles, method, "exact clear"}); };
        const int64_t clear = Get({kind, kAllRoles, kCorpusMethods[0], "clear"});
        // Where the analysis is exact on every clear track, no method can be exact on more: that reaches the goal.
        if (clear > 0 && exact(kCorpusMethods[0]) == clear) continue;
        // The analysis must beat each textbook method outright: 40 against 40 is a shortfall. A
        // kind can give two lines, one per method.
        for (const char* method : {kCorpusMethods[1], kCorpusMethods[2]}) {
            if (exact(kCorpusMethods[0]) > exact(method)) continue;
            lines.push_back(std::string(kind) + ": exact on " + std::to_string(exact(kCorpusMethods[0])) + " of " +
                            std::to_string(clear) + " clear tracks, " + method + " on " +
                            std::to_string(exact(method)));
        }
    }
    return lines;
}

std::vector<std::string> CorpusTable::CheckSums() const {
    std::vector<std::string> lines;
    const auto sums = Rows.find("sums");
    // Without rows no sum got deeper, so the goal counts as reached; that the rows are missing
    // shows in CheckCoverage.
    if (sums == Rows.end()) return lines;
    for (const std::vector<std::string>& f : sums->second) {
        // From -4.00 dB to -4.04 the change lies within kNotchPrecision and passes; to -4.10 it is
        // reported as 0.10 dB deeper, unless the row says "whole".
        const double before = ReadRecordNumber(f[kNotchBefore]), after = ReadRecordNumber(f[kNotchAfter]);
        // The rule guards a group of which only part is measured, or measured right. Where every track lines up on
        // its truth the sum is the recording's own: a far microphone's room may deepen one band's notch even so.
        if (after >= before - kNotchPrecision || f[kSumMeasured] == "whole") continue;
        lines.push_back(f[kSumSet] + " main " + f[kSumRole] + ": the deepest notch " + Figure(before) + " dB before, " +
                        Figure(after) + " dB after (" + Figure(before - after) + " dB deeper), " +
                        Figure(ReadRecordNumber(f[kNotchTruth])) + " dB aligned to the truth");
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> CorpusTable::CheckDrumSums() const {
    SumRow drums;
    const auto sums = Rows.find("sums");
    for (const auto& f : sums == Rows.end() ? decltype(sums->second){} : sums->second) {
        if (f[kSumKind] == "drums") drums.Add(f);
    }
    // Keeps the means below from a division by zero, and makes a corpus without drums a shortfall.
    if (drums.Runs == 0) return {"no drum set"};
    const double after = drums.After / drums.Runs, truth = drums.Truth / drums.Runs;
    // The distance counts both ways, so a mean notch more than 1 dB shallower than the truth's
    // misses the goal as well. With the truth at -6.5 dB, -7.2 passes and -8.0 does not.
    if (std::fabs(after - truth) <= kDrumSumTolerance) return {};
    return {"over " + std::to_string(drums.Runs) + " drum runs the deepest notch is " + Figure(after) +
            " dB after the analysis, " + Figure(truth) + " dB aligned to the truth, " +
            Figure(drums.Before / drums.Runs) + " dB before"};
}

std::vector<std::string> CorpusTable::CheckSameAnswer() const {
    const std::optional<std::vector<std::vector<std::string>>> rows = GetSortedRows(Rows, "steady");
    if (!rows) return {"no presses over a steady passage"};
    std::vector<std::string> lines;
    for (const std::vector<std::string>& f : *rows) {
        // Compares the two counts as texts, which works as long as both are written in the same
        // form, such as "6" and "8".
        if (f[kSteadyAgreeing] == f[kSteadyPresses]) continue;
        std::string line = f[kSteadySet] + " main " + f[kSteadyRole] + ": " + f[kSteadyAgreeing] + " of " +
                           f[kSteadyPresses] + " presses agree";
        // The key must be put together just as in the notes on presses, or no press is found. The
        // presses are joined to their set's text with line breaks, so that a set remains one
        // shortfall however many presses it lists.
        for (const std::string& press : GetNotes(CorpusNote::kPress, f[kSteadySet] + " " + f[kSteadyRole]))
            line += "\n        " + press;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> CorpusTable::CheckWrongAtPresses() const {
    const std::optional<std::vector<std::vector<std::string>>> rows = GetSortedRows(Rows, "steady");
    if (!rows) return {"no presses over a steady passage"};
    std::vector<std::string> lines;
    // A line for every wrong delay, so that one fewer shows.
    for (const std::vector<std::string>& f : *rows) {
        // A row too short to hold the wrong delays counts as having none.
        const int64_t wrong = f.size() >= kSteadyFields ? std::stoll(f[kSteadyWrong]) : 0;
        for (int64_t i = 0; i < wrong; ++i) {
            lines.push_back(f[kSteadySet] + " main " + f[kSteadyRole] + ": wrong delay " + std::to_string(i + 1) +
                            " of " + std::to_string(wrong) + " over " + f[kSteadyPresses] + " presses");
        }
    }
    return lines;
}

// Judges the analysis level by level against the plain peak on the same material. Each level gives
// at most one text, and a wrong delay takes precedence over a result that is merely not exact.
std::vector<std::string> CorpusTable::CheckNoise() const {
    std::vector<std::string> lines;
    const auto noise = Rows.find("noise");
    if (noise == Rows.end()) return {"no noise rows"};
    // Of each material and level, the analysis' row and the plain peak's.
    std::map<std::pair<std::string, double>, std::pair<std::vector<std::string>, std::vector<std::string>>> levels;
    for (const std::vector<std::string>& f : noise->second) {
        auto& [analysis, plain] = levels[{f[kNoiseMaterial], ReadRecordNumber(f[kNoiseLevel])}];
        (f[kNoiseMethod] == kCorpusMethods[0] ? analysis : plain) = f;
    }
    for (const auto& [at, rows] : levels) {
        const std::string& material = at.first;
        const auto& [analysis, plain] = rows;
        // A level with only one of the two rows cannot be compared and is passed over, even for
        // wrong delays.
        if (analysis.empty() || plain.empty()) continue;
        const auto exactOnAll = [](const std::vector<std::string>& f) { return f[kNoiseExact] == f[kNoiseTracks]; };
        const auto floor = std::find_if(std::begin(kNoiseFloors), std::end(kNoiseFloors),
                                        [&](auto& entry) { return material == entry.first; });
        // Levels are signal-to-noise ratios in dB, so higher is easier. For drums with a floor of
        // -6, the levels 0 and -6 must be exact, while at -10 only the comparison with the plain
        // peak counts. A material without a floor is never above it, which also keeps `floor` from
        // being read at the end of the array.
        const bool above = floor != std::end(kNoiseFloors) && at.second >= floor->second;
        const std::string where = at.first + " at " + Figure(at.second, 0) + " dB: ";
        const std::string found = "exact on " + analysis[kNoiseExact] + " of " + analysis[kNoiseTracks] +
                                  ", wrong on " + analysis[kNoiseWrong] +
                                  (analysis.size() > kNoiseReasons ? ", left out: " + analysis[kNoiseReasons] : "");
        // The analysis is to be exact wherever the plain peak is, and down to its material's floor where the plain
        // peak is not; never wrong.
        if (analysis[kNoiseWrong] != "0") {
            lines.push_back(where + "wrong; " + found);
        } else if (!exactOnAll(analysis) && exactOnAll(plain)) {
            lines.push_back(where + "not exact where the plain peak is; " + found);
        } else if (!exactOnAll(analysis) && above) {
            lines.push_back(where + "not exact down to " + Figure(floor->second, 0) + " dB; " + found);
        }
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------------------------------
// The tables

template <typename TableRow, typename PrintRow>
void CorpusTable::ForEachRow(const std::map<std::pair<std::string, std::string>, TableRow>& rows,
                             PrintRow print) const {
    // Walks the kinds and roles in the tables' order, not the map's, and calls `print` for those
    // that have a row. The roles come from the verdict counts, so a row whose role has no counted
    // tracks is not printed.
    for (const char* kind : kCorpusKinds) {
        for (const std::string& role : Roles(kind)) {
            const auto row = rows.find({kind, role});
            if (row != rows.end()) print(kind, role, row->second);
        }
    }
}

void CorpusTable::PrintVerdicts() const {
    std::printf(
        "\nVerdicts: exact (of the tracks whose truth is clear), ambiguous ones right, wrong (on another "
        "source), left out (reasons untrue)\n");
    std::printf("%-8s %-9s %-10s %6s %6s %7s %6s %6s %14s %12s\n", "kind", "main", "method", "tracks", "clear", "exact",
                "%", "ambig", "wrong", "left (untrue)");
    for (const char* kind : kCorpusKinds) {
        for (const std::string& role : Roles(kind)) {
            for (const char* method : kCorpusMethods) {
                // A figure that was never counted prints as 0, so a method without records still
                // gets its line.
                const auto get = [&](const std::string& name) { return Get({kind, role, method, name}); };
                const int64_t clear = get("clear");
                std::printf("%-8s %-9s %-10s %6lld %6lld %7lld %6.1f %6lld %8lld (%3lld)", kind, role.c_str(), method,
                            (long long)get("tracks"), (long long)clear, (long long)get("exact clear"),
                            clear > 0 ? 100.0 * get("exact clear") / clear : 0.0, (long long)get("exact ambiguous"),
                            (long long)get("wrong"), (long long)get("wrong on another source"));
                // Only the line of the analysis has the columns for tracks left out and untrue
                // reasons.
                if (method == kCorpusMethods[0]) {
                    std::printf(" %6lld (%3lld)", (long long)get("left"), (long long)get("untrue"));
                }
                std::printf("\n");
            }
            std::string reasons;
            // The names of the reasons are not known here, so they are found by walking every
            // count and picking the keys of this kind, role and method that start with "left: ".
            for (const auto& [key, count] : Tally) {
                if (key[0] != kind || key[1] != role || key[2] != kCorpusMethods[0] || !key[3].starts_with("left: ")) {
                    continue;
                }
                // Cuts off the six characters of "left: ". What remains is also the key's ending
                // after "untrue: ", which finds how many of these were untrue.
                const std::string reason = key[3].substr(6);
                reasons += "  " + reason + " " + std::to_string(count) + " (" +
                           std::to_string(Get({kind, role, kCorpusMethods[0], "untrue: " + reason})) + " untrue)";
            }
            if (const int64_t beyond = Get({kind, role, kCorpusMethods[0], "beyond"})) {
                reasons += "; beyond \"Maximum delay\" " + std::to_string(beyond) + " (" +
                           std::to_string(Get({kind, role, kCorpusMethods[0], "beyond told"})) + " told so)";
            }
            if (!reasons.empty()) std::printf("%-8s %-9s left out:%s\n", kind, role.c_str(), reasons.c_str());
        }
    }
}

void CorpusTable::PrintSums() const {
    std::printf(
        "\nThe sum, in dB against the tracks' own powers: its deepest comb notch from 40 Hz to 1 kHz before the "
        "analysis, after it and aligned to the truth (means); the runs whose notch is deeper after, and by how "
        "much at most; how much louder the sum is after the analysis and aligned to the truth than before, and "
        "after than aligned to the truth (means)\n");
    std::printf("%-8s %-9s %5s %8s %8s %8s %7s %6s %8s %8s %8s\n", "kind", "main", "runs", "before", "after", "truth",
                "deeper", "by", "louder", "truth", "after-tr");
    const auto found = Rows.find("sums");
    if (found == Rows.end()) return;
    std::map<std::pair<std::string, std::string>, SumRow> sums;
    for (const std::vector<std::string>& f : found->second) {
        // Each record goes into two rows, its own main track's and that of "all", so the latter is
        // a mean over runs and not a mean of the rows' means.
        for (const std::string& role : {f[kSumRole], std::string(kAllRoles)}) sums[{f[kSumKind], role}].Add(f);
    }
    ForEachRow(sums, [](const char* kind, const std::string& role, const SumRow& r) {
        // A double, so that the divisions below keep their fractions.
        const double n = std::max(r.Runs, 1);
        // Where no run got deeper the largest change is negative, and the column shows 0 instead.
        std::printf("%-8s %-9s %5d %8.2f %8.2f %8.2f %7d %6.2f %8.2f %8.2f %8.2f\n", kind, role.c_str(), r.Runs,
                    r.Before / n, r.After / n, r.Truth / n, r.Deeper, std::max(r.WorstChange, 0.0), r.LevelChange / n,
                    r.TruthLevelChange / n, r.AgainstTruth / n);
    });
}

void CorpusTable::PrintSumBound() const {
    const auto found = Rows.find("bound");
    if (found == Rows.end()) return;
    std::printf(
        "\nThe sum's bound: the deepest notch (means) with every track that may be lined up without a wrong delay "
        "lined up on its truth, the rest as recorded; by part of the kit, how many tracks may not be lined up and what "
        "lining them up too adds, how many that may be the analysis left out, what leaving them out costs, and what "
        "lining them up on their truth would add to the sum as the analysis left it; and that sum with every track "
        "that "
        "may be lined up but was left out lined up on its truth\n");
    // Cannot and Left are numbers of tracks and are printed as totals; the other three are sums in
    // dB that are divided by the runs when printed.
    struct Part {
        int32_t Cannot = 0, Left = 0;
        double Adds = 0, Costs = 0, Onto = 0;
    };
    struct Row {
        int32_t Runs = 0;
        double Bound = 0, After = 0, Truth = 0, Onto = 0;
        std::map<std::string, Part> Parts;
    };
    std::map<std::pair<std::string, std::string>, Row> rows;
    for (const std::vector<std::string>& f : found->second) {
        for (const std::string& role : {f[kBoundRole], std::string(kAllRoles)}) {
            Row& row = rows[{f[kBoundKind], role}];
            ++row.Runs;
            row.Bound += ReadRecordNumber(f[kBound]);
            row.After += ReadRecordNumber(f[kBoundAfter]);
            row.Truth += ReadRecordNumber(f[kBoundTruth]);
            row.Onto += ReadRecordNumber(f[kBoundOnto]);
            // Steps from part to part. Add has filed only records whose remainder is a multiple of
            // six, so no part is cut off at the end.
            for (size_t k = kBoundParts; k + kBoundPartFields <= f.size(); k += kBoundPartFields) {
                // Keyed by the part's name, so a part is added up over runs whose records list
                // different parts or another order.
                Part& part = row.Parts[f[k]];
                part.Cannot += std::stoi(f[k + 1]);
                part.Adds += ReadRecordNumber(f[k + 2]);
                part.Left += std::stoi(f[k + 3]);
                part.Costs += ReadRecordNumber(f[k + 4]);
                part.Onto += ReadRecordNumber(f[k + 5]);
            }
        }
    }
    ForEachRow(rows, [](const char* kind, const std::string& role, const Row& r) {
        const double n = std::max(r.Runs, 1);
        std::printf("%-8s %-9s %4d runs: after %6.2f, bound %6.2f, truth %6.2f, the left-out lined up after %6.2f\n",
                    kind, role.c_str(), r.Runs, r.After / n, r.Bound / n, r.Truth / n, r.Onto / n);
        // The divisor is the number of runs of the row, not of the runs in which the part occurs:
        // a part that adds 1 dB in 2 of 10 runs shows 0.20.
        for (const auto& [name, part] : r.Parts) {
            std::printf("    %-13s may not %4d, adding %6.2f; left out %4d, costing %6.2f, lined up after %6.2f\n",
                        name.c_str(), part.Cannot, part.Adds / n, part.Left, part.Costs / n, part.Onto / n);
        }
    });
}

void CorpusTable::PrintSteadiness() const {
    const auto found = Rows.find("steady");
    if (found == Rows.end()) return;
    std::printf(
        "\nThe same answer wherever \"Analyse\" is pressed: of %d presses over the steady passage, how many agree\n",
        kSteadyStarts);
    // For each main track, the sets whose presses all agree and the sets in total.
    std::map<std::string, std::pair<int32_t, int32_t>> sets;
    std::vector<std::vector<std::string>> rows = found->second;
    std::sort(rows.begin(), rows.end());
    // Over every press, not only the one that the verdicts judge.
    int64_t wrong = 0, untrue = 0;
    for (const std::vector<std::string>& f : rows) {
        // Short rows still count towards the agreement, but print no verdict figures and add
        // nothing to the totals of wrong and untrue.
        const bool judged = f.size() >= kSteadyFields;
        std::printf("%-22s %-9s %s of %s", f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str());
        if (judged) std::printf(", %s wrong, %s untrue", f[kSteadyWrong].c_str(), f[kSteadyUntrue].c_str());
        std::printf("\n");
        wrong += judged ? std::stoll(f[kSteadyWrong]) : 0;
        untrue += judged ? std::stoll(f[kSteadyUntrue]) : 0;
        // A main track seen for the first time starts with both counts at zero, and every row adds
        // one to the second.
        auto& [steady, all] = sets[f[2]];
        steady += f[3] == f[4];
        ++all;
    }
    for (const auto& [role, counts] : sets) {
        std::printf("main %-9s all agree in %d of %d sets\n", role.c_str(), counts.first, counts.second);
    }
    std::printf("over all presses: %lld wrong delays, %lld untrue reasons\n", static_cast<long long>(wrong),
                static_cast<long long>(untrue));
}

void CorpusTable::PrintNoise() const {
    const auto found = Rows.find("noise");
    if (found == Rows.end()) return;
    std::printf(
        "\nNoise: three tracks of one source at 48 kHz, lags 0, 37 and -120, independent noise on each at "
        "the signal-to-noise ratio: exact and wrong of the two tracks besides the reference\n");
    std::printf("%-7s %6s %-10s %5s %5s  %s\n", "source", "dB", "method", "exact", "wrong", "left out");
    // Groups the rows by material in the corpus's order and keeps the order of arrival within
    // each. Rows of a material that is not in that list are not printed.
    for (const char* material : kCorpusMaterials) {
        for (const std::vector<std::string>& f : found->second) {
            if (f[kNoiseMaterial] != material) continue;
            std::printf("%-7s %6.0f %-10s %5s %5s  %s\n", f[kNoiseMaterial].c_str(), ReadRecordNumber(f[kNoiseLevel]),
                        f[kNoiseMethod].c_str(), f[kNoiseExact].c_str(), f[kNoiseWrong].c_str(),
                        f.size() > kNoiseReasons ? f[kNoiseReasons].c_str() : "");
        }
    }
}
