#include "support/syncor/corpus_jobs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <sstream>

#include "support/syncor/corpus_yardsticks.h"
#include "support/syncor/syncor_track.h"

namespace {

/// Room after a capture for the blocks that hand it over and apply the results.
constexpr int64_t kAfterCapture = 8 * 512;

// The noise case: three tracks of one source at 48 kHz with independent noise on each.
constexpr double kNoiseRate = 48000;
constexpr double kNoiseSeconds = 3.2;
constexpr int64_t kNoisePress = 4800;
constexpr SyntheticTrack kNoiseTracks[] = {{0, 1.0f}, {37, 1.0f}, {-120, 1.0f}};
constexpr double kNoiseLevels[] = {20, 10, 6, 3, 0, -3, -6, -10, -15};

/// The records of one job: its counts added up by key, then its other records in their order.
class Records {
public:
    void Count(const std::vector<std::string>& key, int64_t count = 1) { Tally[key] += count; }
    void Line(const std::vector<std::string>& fields) { Lines.push_back(JoinRecord(fields)); }
    void Note(const char* topic, const std::string& key, const std::string& text) { Line({"note", topic, key, text}); }
    std::string GetText() const {
        std::string text;
        for (const auto& [key, count] : Tally) {
            std::vector<std::string> fields = {"count"};
            fields.insert(fields.end(), key.begin(), key.end());
            fields.push_back(std::to_string(count));
            text += JoinRecord(fields) + "\n";
        }
        for (const std::string& line : Lines) text += line + "\n";
        return text;
    }

private:
    std::map<std::vector<std::string>, int64_t> Tally;
    std::vector<std::string> Lines;
};

// ---------------------------------------------------------------------------------------------------------------------
// Judging one analysis

}  // namespace

std::string DescribeTruth(const MultimicTruth& truth) {
    if (truth.Unrelated) return "unrelated";
    std::string text;
    for (const MultimicTruth::Choice& choice : truth.Choices) {
        text += (text.empty() ? "" : " or ") + RecordNumber(choice.Lag) + (choice.Polarity < 0 ? " inverted" : "");
    }
    return text + (truth.Ambiguous ? ", ambiguous" : "") +
           (truth.OwnSourceHardlyPlays ? ", own source hardly plays" : "");
}

namespace {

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

void TallyJudgements(Records& out, const MultimicSet& set, const std::string& role, const std::string& method,
                     const CorpusPassage& passage, const std::vector<CorpusEstimate>& estimates,
                     const std::vector<std::string>& reasonTexts, const CorpusCombCheck& combs = {}) {
    const auto count = [&](const std::string& name) { out.Count({set.Kind, role, method, name}); };
    const bool analysis = method == kCorpusMethods[0];
    const std::vector<CorpusJudgement> all = JudgeTracks(set, passage, estimates, combs);
    // The reference left out is judged too, though it counts among no tracks: it has no truth of its own.
    if (analysis && JudgeReference(set, passage, estimates, all) == false) {
        count("untrue");
        count("untrue: " + GetReasonName(estimates[passage.Reference].Reason));
        out.Note(CorpusNote::kUntrue, method,
                 set.Name + " main " + role + ", " + method + ": " + set.Tracks[passage.Reference].File +
                     ", the reference: \"" + reasonTexts[passage.Reference] + "\" is untrue");
    }
    for (const CorpusJudgement& judged : all) {
        const CorpusEstimate& estimate = estimates[judged.Track];
        const std::string where = set.Name + " main " + role + ", " + method + ": " + set.Tracks[judged.Track].File +
                                  " against " + set.Tracks[passage.Reference].File;
        count("tracks");
        if (judged.Clear) count("clear");
        if (judged.Clear && judged.Verdict == CorpusVerdict::Exact) count("exact clear");
        if (analysis && judged.Beyond) {
            // Such a track is to say how far it lies. Measured, it is wrong below; told an untrue reason, that is
            // untrue below; told a reason that is true of it but not that one, it is noted here.
            count("beyond");
            const bool told = estimate.Reason == SyncorReason::BeyondMaximumDelay;
            if (judged.Verdict == CorpusVerdict::LeftOut && told && judged.ReasonTrue) count("beyond told");
            if (judged.Verdict == CorpusVerdict::LeftOut && !told && judged.ReasonTrue) {
                out.Note(CorpusNote::kBeyondUnsaid, method,
                         where + ": beyond \"Maximum delay\" but told \"" + reasonTexts[judged.Track] + "\", truth " +
                             DescribeTruth(judged.Truth));
            }
        }
        switch (judged.Verdict) {
            case CorpusVerdict::Exact: count("exact"); break;
            case CorpusVerdict::ExactAmbiguous: count("exact ambiguous"); break;
            case CorpusVerdict::Wrong:
                count("wrong");
                if (!judged.Truth.Unrelated && !judged.Truth.Ambiguous &&
                    OnAnotherSource(set, judged, passage.Reference, estimate)) {
                    count("wrong on another source");
                }
                out.Note(CorpusNote::kWrong, method,
                         where + ": lag " + RecordNumber(estimate.Lag) + (estimate.Polarity < 0 ? " inverted" : "") +
                             ", truth " + DescribeTruth(judged.Truth));
                break;
            case CorpusVerdict::LeftOut:
                count("left");
                count("left: " + GetReasonName(estimate.Reason));
                if (judged.ReasonTrue) break;
                count("untrue");
                count("untrue: " + GetReasonName(estimate.Reason));
                out.Note(
                    CorpusNote::kUntrue, method,
                    where + ": \"" + reasonTexts[judged.Track] + "\" is untrue, truth " + DescribeTruth(judged.Truth));
                break;
        }
    }
}

/// Each track's delay, or why it was left out; how the judge finds it (= exact, ~ ambiguous and right, ! wrong, with
/// the truth, or an untrue reason); and the reference that the analysis measured against. Adds the wrong delays and
/// the untrue reasons to `wrong` and `untrue`.
std::string DescribeOutcome(const MultimicSet& set, const CorpusAnalysis& run, const CorpusCombCheck& combs,
                            int32_t& wrong, int32_t& untrue) {
    std::vector<std::string> marks(run.Tracks.size(), "");
    const std::vector<CorpusEstimate> estimates = run.GetEstimates();
    const std::vector<CorpusJudgement> all = JudgeTracks(set, run.Passage, estimates, combs);
    if (JudgeReference(set, run.Passage, estimates, all) == false) {
        ++untrue;
        marks[run.Passage.Reference] = "!";
    }
    for (const CorpusJudgement& judged : all) {
        const bool untold = judged.Verdict == CorpusVerdict::LeftOut && !judged.ReasonTrue;
        wrong += judged.Verdict == CorpusVerdict::Wrong;
        untrue += untold;
        marks[judged.Track] = judged.Verdict == CorpusVerdict::Exact            ? "="
                              : judged.Verdict == CorpusVerdict::ExactAmbiguous ? "~"
                              : judged.Verdict == CorpusVerdict::Wrong ? "! (truth " + DescribeTruth(judged.Truth) + ")"
                              : untold                                 ? "!"
                                                                       : "";
    }
    std::string outcome = "against " + std::to_string(run.Passage.Reference + 1) + ":";
    for (size_t i = 0; i < run.Tracks.size(); ++i) {
        const CorpusTrackOutcome& track = run.Tracks[i];
        outcome += " " + std::to_string(i + 1) + ":" +
                   (track.Measured ? std::to_string(track.Delay) + (track.Inverted ? " inverted" : "")
                                   : "left (" + GetReasonName(track.Reason) + ")") +
                   marks[i];
    }
    return outcome;
}

/// The part that a drum track plays in the kit, by its file's name.
std::string GetDrumRole(const MultimicSet::Track& track) {
    for (const char* role : {"snare-bottom", "tom", "overhead", "room", "kick", "snare", "hihat"}) {
        if (track.File.find(role) != std::string::npos) return role;
    }
    return "other";
}

/// How near to the truth's alignment the sum of a set could come: every track that may be lined up without a wrong
/// delay (related to the reference, within "Maximum delay", its own source playing) lined up on its truth's first
/// choice, the others as recorded; and, by the part that the tracks play in the kit, what lining up those of them that
/// may not be would add to that, what leaving out those that may be but that the analysis left out costs it, and what
/// lining those up on their truth would add to the sum as the analysis left it; and the sum as the analysis left it
/// with every such track lined up on its truth. A "bound" record.
std::vector<std::string> GetSumBound(const MultimicSet& set, const std::string& role, const CorpusAnalysis& analysis,
                                     CorpusSums& sums) {
    const CorpusPassage& passage = analysis.Passage;
    const int32_t reference = passage.Reference;
    const size_t n = set.Tracks.size();
    std::vector<MultimicTruth> truths(n);
    std::vector<bool> may(n, false), related(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<int32_t>(i) == reference) continue;
        truths[i] = Truth(set, static_cast<int32_t>(i), reference, passage.Begin, passage.End);
        if (truths[i].Unrelated) continue;
        related[i] = true;
        may[i] = !truths[i].IsBeyond(passage.Window - 1, passage.Window + 1) && !truths[i].OwnSourceHardlyPlays;
    }
    // As the analysis plays the tracks that it lines up: the one that lags most without a delay, the others waiting
    // for it, and the rest as recorded.
    const auto notch = [&](auto&& chosen) {
        CorpusAlignment alignment = GetRecordedAlignment(set);
        int32_t latest = 0;
        for (size_t i = 0; i < n; ++i) {
            if (chosen(i)) latest = std::max(latest, static_cast<int32_t>(std::lround(truths[i].Best().Lag)));
        }
        alignment.Delays[reference] = latest;
        for (size_t i = 0; i < n; ++i) {
            if (!chosen(i)) continue;
            alignment.Delays[i] = latest - static_cast<int32_t>(std::lround(truths[i].Best().Lag));
            alignment.Inverted[i] = truths[i].Best().Polarity < 0;
        }
        return sums.Measure(alignment).Notch;
    };
    const double bound = notch([&](size_t i) { return may[i]; });
    // As the analysis left them, with the chosen tracks lined up on their truth's first choice too: the reference and
    // the tracks that it lined up keep their lags against each other, and wait together for a chosen one that lags
    // them all.
    const CorpusAlignment applied = GetAppliedAlignment(analysis);
    const double after = sums.Measure(applied).Notch;
    const auto onto = [&](auto&& chosen) {
        std::vector<int32_t> lags(n, 0);
        std::vector<bool> lined(n, false), inverted(n, false);
        int32_t latest = INT32_MIN;
        for (size_t i = 0; i < n; ++i) {
            if (chosen(i)) {
                lags[i] = static_cast<int32_t>(std::lround(truths[i].Best().Lag));
                inverted[i] = truths[i].Best().Polarity < 0;
            } else if (analysis.Tracks[i].Measured || static_cast<int32_t>(i) == reference) {
                lags[i] = applied.Delays[reference] - applied.Delays[i];
                inverted[i] = applied.Inverted[i] != applied.Inverted[reference];
            } else {
                continue;
            }
            lined[i] = true;
            latest = std::max(latest, lags[i]);
        }
        CorpusAlignment alignment = GetRecordedAlignment(set);
        for (size_t i = 0; i < n; ++i) {
            if (!lined[i]) continue;
            alignment.Delays[i] = latest - lags[i];
            alignment.Inverted[i] = inverted[i];
        }
        return sums.Measure(alignment).Notch;
    };
    std::vector<std::string> fields = {
        "bound",
        set.Kind,
        role,
        set.Name,
        RecordNumber(bound),
        RecordNumber(after),
        RecordNumber(sums.Measure(GetTruthAlignment(set, passage)).Notch),
        RecordNumber(onto([&](size_t i) { return may[i] && !analysis.Tracks[i].Measured; }))};
    std::vector<std::string> parts;
    for (const MultimicSet::Track& track : set.Tracks) {
        if (std::find(parts.begin(), parts.end(), GetDrumRole(track)) == parts.end())
            parts.push_back(GetDrumRole(track));
    }
    for (const std::string& part : parts) {
        const auto of = [&](size_t i) { return GetDrumRole(set.Tracks[i]) == part; };
        const auto cannot = [&](size_t i) { return related[i] && !may[i] && of(i); };
        const auto left = [&](size_t i) { return may[i] && of(i) && !analysis.Tracks[i].Measured; };
        int32_t cannots = 0, lefts = 0;
        for (size_t i = 0; i < n; ++i) {
            cannots += cannot(i);
            lefts += left(i);
        }
        fields.insert(
            fields.end(),
            {part, std::to_string(cannots), RecordNumber(notch([&](size_t i) { return may[i] || cannot(i); }) - bound),
             std::to_string(lefts), RecordNumber(bound - notch([&](size_t i) { return may[i] && !left(i); })),
             RecordNumber(onto(left) - after)});
    }
    return fields;
}

void JudgeAnalysis(Records& out, const MultimicSet& set, const std::string& role, const CorpusAnalysis& analysis,
                   CorpusYardsticks& yardsticks, CorpusSums& sums) {
    const CorpusPassage& passage = analysis.Passage;
    if (analysis.Main < 0) {
        out.Note(CorpusNote::kReference, set.Name,
                 set.Name + " main " + role + ": measured against " + set.Tracks[passage.Reference].File);
    }
    const CorpusAlignment applied = GetAppliedAlignment(analysis);
    const CorpusCombCheck combs = [&](int32_t track, const MultimicTruth& truth) {
        return CombsTheSum(sums, analysis, track, truth);
    };
    int32_t wrong = 0, untrue = 0;
    out.Note(CorpusNote::kOutcome, set.Name,
             set.Name + " main " + role + ", outcome " + DescribeOutcome(set, analysis, combs, wrong, untrue));
    std::vector<std::string> texts;
    for (const CorpusTrackOutcome& track : analysis.Tracks) texts.push_back(track.ReasonText);
    TallyJudgements(out, set, role, kCorpusMethods[0], passage, analysis.GetEstimates(), texts, combs);
    const std::vector<std::string> none(set.Tracks.size());
    TallyJudgements(out, set, role, kCorpusMethods[1], passage,
                    yardsticks.Estimate(passage.Reference, passage.Window, CorpusYardsticks::Weighting::Phase), none);
    TallyJudgements(out, set, role, kCorpusMethods[2], passage,
                    yardsticks.Estimate(passage.Reference, passage.Window, CorpusYardsticks::Weighting::Plain), none);

    const CorpusSums::Figures before = sums.Measure(GetRecordedAlignment(set)), after = sums.Measure(applied),
                              truth = sums.Measure(GetTruthAlignment(set, passage));
    // Every track lined up and right: the whole group measured, so what the sum combs is the recording's own.
    const std::vector<CorpusJudgement> judged = JudgeTracks(set, passage, analysis.GetEstimates(), combs);
    const bool whole = std::all_of(judged.begin(), judged.end(), [](const CorpusJudgement& j) {
        return j.Verdict == CorpusVerdict::Exact || j.Verdict == CorpusVerdict::ExactAmbiguous;
    });
    out.Line({"sums", set.Kind, role, set.Name, RecordNumber(before.Notch), RecordNumber(after.Notch),
              RecordNumber(truth.Notch), RecordNumber(before.Level), RecordNumber(after.Level),
              RecordNumber(truth.Level), whole ? "whole" : "part"});
    if (set.Kind == "drums" || set.Kind == "hardkit") out.Line(GetSumBound(set, role, analysis, sums));
}

// ---------------------------------------------------------------------------------------------------------------------
// The jobs

void JudgeSet(Records& out, const std::string& name, double start, const std::string& closeRole) {
    const MultimicSet set = MultimicSet::Load(name);
    const auto begin = static_cast<int64_t>(start * set.SampleRate);
    std::unique_ptr<CorpusYardsticks> yardsticks;
    std::unique_ptr<CorpusSums> sums;
    for (const MultimicMainTrack& choice : MainTrackChoices(set, closeRole)) {
        const CorpusAnalysis analysis = AnalyseSet(set, choice.Track, begin);
        // Every press captures the same passage.
        if (!yardsticks) yardsticks = std::make_unique<CorpusYardsticks>(set, begin, analysis.Passage.End);
        if (!sums) sums = std::make_unique<CorpusSums>(set, begin, analysis.Passage.End);
        JudgeAnalysis(out, set, choice.Role, analysis, *yardsticks, *sums);
    }
}

void JudgeSteadiness(Records& out, const std::string& name, size_t which, const std::string& closeRole) {
    const MultimicSet set = MultimicSet::Load(name);
    const std::vector<MultimicMainTrack> choices = MainTrackChoices(set, closeRole);
    if (which >= choices.size() || set.SteadyEnd <= set.SteadyBegin) return;
    const std::string role = choices[which].Role;
    std::vector<CorpusAnalysis> runs = {AnalyseSet(set, choices[which].Track, set.SteadyBegin)};
    const int64_t capture = runs.front().Passage.End - runs.front().Passage.Begin;
    const int64_t last = set.SteadyEnd - capture - kAfterCapture;
    for (int32_t k = 1; k < kSteadyStarts; ++k) {
        runs.push_back(AnalyseSet(set, choices[which].Track,
                                  set.SteadyBegin + k * (last - set.SteadyBegin) / (kSteadyStarts - 1)));
    }
    // The verdicts count only one press of a set; a wrong delay or an untrue reason at any press counts here.
    int32_t wrong = 0, untrue = 0;
    std::vector<std::string> lines;
    for (const CorpusAnalysis& run : runs) {
        // Whether a track left out for the sum would comb it depends on the passage that the press captured.
        CorpusSums sums(set, run.Passage.Begin, run.Passage.End);
        const CorpusCombCheck combs = [&](int32_t track, const MultimicTruth& truth) {
            return CombsTheSum(sums, run, track, truth);
        };
        lines.push_back(set.Name + " main " + role + ", pressed at " + std::to_string(run.Passage.Begin) + ", " +
                        DescribeOutcome(set, run, combs, wrong, untrue));
    }
    out.Line({"steady", set.Name, role, std::to_string(CountAgreeing(runs)), std::to_string(runs.size()),
              std::to_string(wrong), std::to_string(untrue)});
    for (const std::string& line : lines) out.Note(CorpusNote::kPress, set.Name + " " + role, line);
}

Signal MakeMaterial(const std::string& material, size_t length) {
    if (material == "drums") return DrumsLike(length, kNoiseRate, 1);
    if (material == "speech") return SpeechLike(length, kNoiseRate, 1);
    return Noise(length, 1);
}

void JudgeNoise(Records& out, const std::string& material) {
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
            const std::vector<CorpusJudgement> judged = JudgeTracks(set, passage, estimates[method]);
            for (const CorpusJudgement& track : judged) {
                exact += track.Verdict == CorpusVerdict::Exact;
                wrong += track.Verdict == CorpusVerdict::Wrong;
                if (track.Verdict == CorpusVerdict::LeftOut) {
                    reasons += (reasons.empty() ? "" : ", ") + GetReasonName(estimates[method][track.Track].Reason);
                }
            }
            out.Line({"noise", material, RecordNumber(level), kCorpusMethods[method == 0 ? 0 : 2],
                      std::to_string(exact), std::to_string(wrong), std::to_string(judged.size()), reasons});
        }
    }
}

bool Matches(const std::string& name, const std::vector<std::string>& filter) {
    return filter.empty() ||
           std::any_of(filter.begin(), filter.end(), [&](auto& text) { return name.find(text) != std::string::npos; });
}

}  // namespace

std::vector<CorpusJob> MakeCorpusJobs(const std::vector<std::string>& filter) {
    std::vector<CorpusJob> jobs;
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
        for (const char* material : kCorpusMaterials) jobs.push_back({"noise", material});
    }
    return jobs;
}

std::string GetCorpusJobName(const CorpusJob& job) {
    std::string name = JoinRecord(job);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

std::string RunCorpusJob(const CorpusJob& job, double start, const std::string& closeRole) {
    Records out;
    if (job.at(0) == "set") JudgeSet(out, job.at(1), start, closeRole);
    if (job.at(0) == "steady") JudgeSteadiness(out, job.at(1), std::stoul(job.at(2)), closeRole);
    if (job.at(0) == "noise") JudgeNoise(out, job.at(1));
    return out.GetText();
}

std::string JoinRecord(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + field;
    return line;
}

std::vector<std::string> SplitRecord(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, separator);) fields.push_back(field);
    return fields;
}

std::string RecordNumber(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr);
}

double ReadRecordNumber(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}
