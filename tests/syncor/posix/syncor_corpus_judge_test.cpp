#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "dsp/vector/fft.h"
#include "support/syncor/corpus_yardsticks.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"

// The judge of the delay analysis on a set of known lags, written where the corpus lies as the simulator writes one.

namespace {

constexpr size_t kLength = static_cast<size_t>(3.2 * kRate);
constexpr int64_t kPress = 4800;
/// Two tracks of the first source behind the main track, one of them inverted, and one of another source.
const std::vector<SyntheticTrack> kTracks = {{0}, {23, -1.0f}, {-40}, {.Lag = 0, .Source = 1}};

std::string Text(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void WriteWav(const std::string& path, const Signal& samples, double rate) {
    std::ofstream file(path, std::ios::binary);
    const auto put = [&](uint32_t value, int32_t bytes) {
        for (int32_t b = 0; b < bytes; ++b) file.put(static_cast<char>(value >> (8 * b)));
    };
    const auto bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
    const auto hertz = static_cast<uint32_t>(rate);
    file << "RIFF";
    put(36 + bytes, 4);
    file << "WAVEfmt ";
    // 32-bit float, mono.
    for (const auto& [value, size] :
         {std::pair<uint32_t, int32_t>{16, 4}, {3, 2}, {1, 2}, {hertz, 4}, {hertz * 4, 4}, {4, 2}, {32, 2}}) {
        put(value, size);
    }
    file << "data";
    put(bytes, 4);
    file.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

/// A set written into the corpus's folder under a name of this process's, with its truth, and removed again. The
/// truth of track `track` may lie `shift` samples off what its file holds.
class WrittenSet {
public:
    explicit WrittenSet(const MultimicSet& set, int32_t track = -1, double shift = 0)
        : Name("judge-" + std::to_string(getpid()) + "-" + set.Name), Folder(std::string(SYNCOR_CORPUS) + "/" + Name) {
        std::filesystem::create_directories(Folder);
        std::ofstream truth(Folder + "/truth.txt");
        truth << "set " << Name << "\nkind " << set.Kind << "\nrate " << Text(set.SampleRate) << "\nframes "
              << set.Frames << "\nseed 0\nwindow " << set.Window << "\n";
        for (size_t s = 0; s < set.Sources.size(); ++s) truth << "source " << s << " " << set.Sources[s] << "\n";
        for (size_t t = 0; t < set.Tracks.size(); ++t) {
            const MultimicSet::Track& written = set.Tracks[t];
            WriteWav(Folder + "/" + written.File, written.Samples, set.SampleRate);
            truth << "track " << t << " " << written.File << " far -1 1 1\n";
            for (size_t s = 0; s < set.Sources.size(); ++s) {
                if (!written.Paths[s]) continue;
                const double off = static_cast<int32_t>(t) == track ? shift : 0;
                truth << "path " << t << " " << s << " " << Text(written.Paths[s]->Arrival + off) << " "
                      << Text(written.Paths[s]->Amplitude) << "\nenergy " << t << " " << s;
                for (const double energy : written.Energy[s]) truth << " " << Text(energy);
                truth << "\n";
            }
            truth << "noise " << t;
            for (const double energy : written.Noise) truth << " " << Text(energy);
            truth << "\n";
        }
    }
    ~WrittenSet() { std::filesystem::remove_all(Folder); }

    const std::string Name;

private:
    const std::string Folder;
};

/// `signal` as a microphone a few metres away hears it: the direct sound, a reflection from the floor nearly as loud
/// 2.1 ms after it and three from the walls, and a diffuse tail as loud as the direct sound that falls by 60 dB in
/// 0.4 s.
Signal FarAway(const Signal& signal, double rate) {
    const auto tail = static_cast<size_t>(0.4 * rate), first = static_cast<size_t>(0.002 * rate);
    Signal response(tail);
    const Signal diffuse = Noise(tail, 5);
    double energy = 0;
    for (size_t n = first; n < tail; ++n) {
        response[n] = static_cast<float>(diffuse[n] * std::pow(10.0, -3.0 * static_cast<double>(n) / tail));
        energy += double(response[n]) * response[n];
    }
    for (float& sample : response) sample = static_cast<float>(sample / std::sqrt(energy));
    response[0] = 1;
    for (const auto& [seconds, gain] : {std::pair{0.0021, 0.85}, {0.0047, -0.6}, {0.0063, 0.5}, {0.0089, 0.43}}) {
        response[static_cast<size_t>(std::lround(seconds * rate))] += static_cast<float>(gain);
    }
    return Convolved(signal, std::move(response));
}

MultimicSet MakeSet(const std::string& name) {
    return MakeSyntheticSet(name, kRate, {Noise(kLength, 1), Noise(kLength, 2)}, kTracks);
}

std::vector<CorpusVerdict> Verdicts(const std::vector<CorpusJudgement>& judged) {
    std::vector<CorpusVerdict> verdicts;
    for (const CorpusJudgement& track : judged) verdicts.push_back(track.Verdict);
    return verdicts;
}

using enum CorpusVerdict;

/// "Analyse" pressed `seconds` into `set`.
int64_t PressAt(const MultimicSet& set, double seconds = 0.3) {
    return static_cast<int64_t>(seconds * set.SampleRate);
}

/// The judgement of track `track` among `judged`.
const CorpusJudgement& FindJudged(const std::vector<CorpusJudgement>& judged, int32_t track) {
    const auto found = std::find_if(judged.begin(), judged.end(), [&](const auto& j) { return j.Track == track; });
    if (found == judged.end()) throw std::runtime_error("track " + std::to_string(track) + " was not judged");
    return *found;
}

/// A track of a corpus set and what the analysis must make of it against the main track `Main` (none where null),
/// "Analyse" pressed at sample `Press` (0.3 s into the set where unset): `Verdict`, and where it is left out, a true
/// reason, `Reason` where one is given.
struct TrackCase {
    const char* Set;
    const char* Main;
    const char* Track;
    CorpusVerdict Verdict;
    std::optional<SyncorReason> Reason{};
    std::optional<int64_t> Press{};
};

/// Analyses the case's set: no track may come out wrong, and the case's track must come out as it says. Returns the
/// track's judgement.
CorpusJudgement ExpectNoneWrongAndTrack(const TrackCase& c) {
    const MultimicSet set = MultimicSet::Load(c.Set);
    const int64_t press = c.Press.value_or(PressAt(set));
    SCOPED_TRACE(std::string(c.Set) + " against " + (c.Main ? c.Main : "none") + " at " + std::to_string(press));
    const CorpusAnalysis analysis = AnalyseSet(set, c.Main ? set.FindTrack(c.Main) : -1, press);
    const int32_t track = set.FindTrack(c.Track);
    const std::vector<CorpusJudgement> judged = JudgeTracks(set, analysis.Passage, analysis.GetEstimates());
    for (const CorpusJudgement& j : judged) {
        EXPECT_NE(j.Verdict, Wrong) << set.Tracks[j.Track].File;
    }
    const CorpusJudgement& found = FindJudged(judged, track);
    EXPECT_EQ(found.Verdict, c.Verdict) << c.Track;
    if (found.Verdict == LeftOut) {
        EXPECT_TRUE(found.ReasonTrue) << c.Track;
    }
    if (c.Reason) {
        EXPECT_EQ(analysis.Tracks[track].Reason, *c.Reason) << c.Track;
    }
    return found;
}

TEST(SyncorCorpusJudge, KnownLagsAreExactAndAnUnrelatedTrackIsLeftOutForATrueReason) {
    const WrittenSet written(MakeSet("exact"));
    const MultimicSet set = MultimicSet::Load(written.Name);
    const CorpusAnalysis analysis = AnalyseSet(set, 0, kPress);
    const CorpusPassage& passage = analysis.Passage;
    EXPECT_EQ(passage.Reference, 0);
    EXPECT_EQ(passage.Begin, kPress);
    EXPECT_GE(passage.End - passage.Begin, kRate);
    EXPECT_EQ(passage.Window, 480);

    const std::vector<CorpusJudgement> judged = JudgeTracks(set, passage, analysis.GetEstimates());
    EXPECT_EQ(Verdicts(judged), (std::vector{Exact, Exact, LeftOut}));
    EXPECT_TRUE(judged[0].Clear && judged[1].Clear);
    EXPECT_TRUE(judged[2].Truth.Unrelated);
    EXPECT_EQ(analysis.Tracks[3].Reason, SyncorReason::NoCommonSignal);
    EXPECT_TRUE(judged[2].ReasonTrue);

    // Both yardsticks find the lags on the same passage, and line the unrelated track up somewhere.
    CorpusYardsticks yardsticks(set, passage.Begin, passage.End);
    for (const auto weighting : {CorpusYardsticks::Weighting::Plain, CorpusYardsticks::Weighting::Phase}) {
        const auto estimates = yardsticks.Estimate(passage.Reference, passage.Window, weighting);
        EXPECT_EQ(Verdicts(JudgeTracks(set, passage, estimates)), (std::vector{Exact, Exact, Wrong}));
        EXPECT_EQ(estimates[1].Polarity, -1);
    }

    // What was applied is the truth's alignment, which adds the three related tracks up in phase, where before they
    // combed each other.
    const CorpusAlignment applied = GetAppliedAlignment(analysis), truth = GetTruthAlignment(set, passage);
    EXPECT_EQ(applied.Delays, (std::vector{23, 0, 63, 0}));
    EXPECT_EQ(applied.Delays, truth.Delays);
    EXPECT_EQ(applied.Inverted, truth.Inverted);
    CorpusSums sums(set, passage.Begin, passage.End);
    const CorpusSums::Figures before = sums.Measure(GetRecordedAlignment(set)), after = sums.Measure(applied);
    // Three of four equal tracks in phase: 10 log10 (9 + 1) / 4.
    EXPECT_NEAR(after.Level, 3.98, 0.1);
    EXPECT_NEAR(before.Level, 0, 0.3);
    EXPECT_GT(after.Notch, before.Notch + 3);
}

TEST(SyncorCorpusJudge, TheYardsticksSearchWhereTheAnalysisSearches) {
    // With "Maximum delay" at 480 samples the analysis finds a track from 479 samples ahead of the reference to 481
    // behind it, and the yardsticks search the same lags: a track 480 samples ahead lies beyond them.
    const MultimicSet set = MakeSyntheticSet("window", kRate, {Noise(kLength, 3)}, {{0}, {481}, {-479}, {-480}});
    CorpusYardsticks yardsticks(set, kPress, kPress + static_cast<int64_t>(2 * kRate));
    for (const auto weighting : {CorpusYardsticks::Weighting::Plain, CorpusYardsticks::Weighting::Phase}) {
        const std::vector<CorpusEstimate> estimates = yardsticks.Estimate(0, 480, weighting);
        EXPECT_EQ(estimates[1].Lag, 481);
        EXPECT_EQ(estimates[2].Lag, -479);
        EXPECT_NE(estimates[3].Lag, -480);
    }
}

TEST(SyncorCorpusJudge, ADelayOffTheTruthIsWrong) {
    // The truth puts the third track 5 samples from where its file holds it.
    const WrittenSet written(MakeSet("wrong"), 2, 5);
    const MultimicSet set = MultimicSet::Load(written.Name);
    const CorpusAnalysis analysis = AnalyseSet(set, 0, kPress);
    EXPECT_EQ(Verdicts(JudgeTracks(set, analysis.Passage, analysis.GetEstimates())),
              (std::vector{Exact, Wrong, LeftOut}));

    // Presses that apply another delay, or leave a track out, do not agree with it.
    CorpusAnalysis moved = analysis, left = analysis;
    moved.Tracks[1].Delay += 1;
    left.Tracks[2].Measured = false;
    EXPECT_EQ(CountAgreeing({analysis, moved, analysis, left}), 2);
    EXPECT_EQ(CountAgreeing({moved, left, analysis}), 1);
}

TEST(SyncorCorpusJudge, TheMicrophoneOfADrumThatHardlyPlaysSaysSo) {
    // The tom hardly plays, and its microphone hears the snare about a millisecond after the snare's own: lined up on
    // it, as an overhead is, it lay 80 to 180 samples off its tom. In the second kit its microphone hears several
    // drums there, none of them clearly, and says that instead: either reason is true of it.
    for (const SyncorReason reason : {SyncorReason::OwnSourceQuiet, SyncorReason::SeveralSources}) {
        const char* name = reason == SyncorReason::OwnSourceQuiet ? "hardkit-48k-4" : "drums-96k-4";
        EXPECT_TRUE(ExpectNoneWrongAndTrack({name, "05-snare.wav", "07-rack-tom-1.wav", LeftOut, reason})
                        .Truth.OwnSourceHardlyPlays);
    }
}

TEST(SyncorCorpusJudge, ACloseMicrophoneThatPartnersPlaceAfterTheSnaresStaysOut) {
    // Pressed a little later, the tom's microphone, whose drum hardly plays, stood barely clear against the snare's,
    // and the tracks that hear it placed it 56 samples after the snare's, on the snare's own sound: no close
    // microphone hears its own drum after another does.
    ExpectNoneWrongAndTrack({"drums-48k-8", "05-snare.wav", "07-rack-tom-1.wav", LeftOut, {}, 16800});
}

TEST(SyncorCorpusJudge, AKickDrumsMicrophoneLinesUpBehindTheSnaresBottomOneOnItsOwnDrum) {
    // No close microphone lines up much further behind the reference than its own drum lies from it, but a kick
    // drum's, inside the shell, hears the drum 0.39 ms after the snare's bottom microphone hears the batter head: it
    // lines up there, on its truth.
    ExpectNoneWrongAndTrack({"hardkit-48k-12", "10-snare-bottom.wav", "04-kick.wav", Exact});
}

TEST(SyncorCorpusJudge, AKickDrumBesideTheSnaresMicrophoneLinesUpByItsLobeAndItsBody) {
    // Against the snare's microphone, which hears the kick drum within a few samples of the kick's own, the kick's
    // broad lobe is too broad for the whole captures and its attack shows little above 500 Hz; its lobe and the cells
    // above 250 Hz agree on the sample, whether or not the kick's microphone was found to be a close one. A floor tom
    // whose peak and bands agree as well, 2 ms from the snare's microphone, lies a few samples early and stays out.
    for (const TrackCase& c : {TrackCase{"drums-48k-7", "05-snare.wav", "04-kick.wav", Exact},
                               TrackCase{"drums-44k1-13", "05-snare.wav", "04-kick.wav", Exact},
                               TrackCase{"hardkit-48k-8", "05-snare.wav", "04-kick.wav", Exact},
                               TrackCase{"drums-44k1-5", "05-snare.wav", "09-floor-tom.wav", LeftOut}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, ARackTomAgainstATrackBackFromTheKitLinesUpOnItsFirstArrival) {
    // The room and the overhead hear the tom's floor and shell reflections close behind its direct sound, and the top
    // of their correlation with the tom's microphone lay 1.02 and 1.35 samples off its truth: the tom's first arrival
    // there places it within a sample.
    for (const TrackCase& c : {TrackCase{"drums-44k1-10", "03-room.wav", "08-rack-tom-2.wav", Exact},
                               TrackCase{"drums-96k-14", "01-overhead-left.wav", "08-rack-tom-2.wav", Exact}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, ARackTomWhoseTopAndFirstArrivalLieNearLinesUpBetweenThem) {
    // Against the overhead, the top of the tom's correlation lay 0.85 samples before its truth and its first arrival
    // 0.42, on either side of a half-way: the top alone rounded to 1.30 samples off, the point between the two to 0.30.
    ExpectNoneWrongAndTrack({"drums-48k-146", "01-overhead-left.wav", "08-rack-tom-2.wav", Exact});
}

TEST(SyncorCorpusJudge, TracksThatWouldCombTheSumWithOneThatStaysAreLeftOutAndSaySo) {
    // The second track lies 300 samples behind the main track, and the third, twice as loud, 600: further than
    // "Maximum delay", so it stays where it is. Lined up alone, the first two would add up in phase against it and
    // cut the sum's comb notches about 7 dB deeper than they were.
    const MultimicSet set = MakeSyntheticSet("combing", kRate, {Noise(kLength, 1)}, {{0}, {300}, {600, 2.0f}});
    const CorpusAnalysis analysis = AnalyseSet(set, 0, kPress);
    const CorpusPassage& passage = analysis.Passage;
    EXPECT_EQ(analysis.Tracks[2].Reason, SyncorReason::BeyondMaximumDelay);
    for (const int32_t track : {0, 1}) {
        EXPECT_FALSE(analysis.Tracks[track].Measured);
        EXPECT_EQ(analysis.Tracks[track].Reason, SyncorReason::CombsTheSum);
    }
    EXPECT_NE(analysis.Report.find("Track 2: lining it up would comb the sum with the tracks that could "
                                   "not be measured"),
              std::string::npos)
        << analysis.Report;

    // Nothing moved, and the reason is true: the second track on its truth deepens the sum's notch.
    const CorpusAlignment applied = GetAppliedAlignment(analysis);
    EXPECT_EQ(applied.Delays, (std::vector{0, 0, 0}));
    CorpusSums sums(set, passage.Begin, passage.End);
    const CorpusCombCheck combs = [&](int32_t track, const MultimicTruth& truth) {
        return CombsTheSum(sums, analysis, track, truth);
    };
    const std::vector<CorpusJudgement> judged = JudgeTracks(set, passage, analysis.GetEstimates(), combs);
    ASSERT_EQ(judged.size(), 2u);
    EXPECT_EQ(judged[0].Track, 1);
    EXPECT_TRUE(judged[0].ReasonTrue);
    // Without the sum to weigh it, the judge finds no track that combs it.
    EXPECT_FALSE(JudgeTracks(set, passage, analysis.GetEstimates())[0].ReasonTrue);
}

TEST(SyncorCorpusJudge, TheSumKeepsTheLargestChoiceOfTracksThatDoesNotCombIt) {
    // The last track, louder than the others together, lies beyond "Maximum delay" and stays where it is. Lined up
    // all five, the others comb the sum against it; taking out first the track without which the notch is least deep
    // leaves two lined up, whereas the main track with the third and fourth add up without deepening it.
    const MultimicSet set = MakeSyntheticSet("choosing", kRate, {Noise(kLength, 1)},
                                             {{0}, {-140, 1.7f}, {30, 1.6f}, {200, 1.7f}, {-200, 1.6f}, {570, 6.5f}});
    const CorpusAnalysis analysis = AnalyseSet(set, 0, kPress);
    const CorpusPassage& passage = analysis.Passage;
    EXPECT_EQ(analysis.Tracks[5].Reason, SyncorReason::BeyondMaximumDelay);
    CorpusSums sums(set, passage.Begin, passage.End);
    const CorpusCombCheck combs = [&](int32_t track, const MultimicTruth& truth) {
        return CombsTheSum(sums, analysis, track, truth);
    };
    const std::vector<CorpusJudgement> judged = JudgeTracks(set, passage, analysis.GetEstimates(), combs);
    for (const int32_t track : {2, 3}) EXPECT_EQ(FindJudged(judged, track).Verdict, Exact) << track;
    for (const int32_t track : {1, 4}) {
        EXPECT_EQ(analysis.Tracks[track].Reason, SyncorReason::CombsTheSum) << track;
        EXPECT_TRUE(FindJudged(judged, track).ReasonTrue) << track;
    }
    EXPECT_GE(sums.Measure(GetAppliedAlignment(analysis)).Notch, sums.Measure(GetRecordedAlignment(set)).Notch - 0.05);
}

TEST(SyncorCorpusJudge, ATrackLinedUpBehindEveryOtherMakesTheOthersWaitForItAsThePlugInDoes) {
    // The second track lags the reference by 300 samples; the third hears the reference's source where the reference
    // does, louder, and stays where it was. Lining the second up delays the reference by 300 samples, as no delay goes
    // below 0, and so the reference combs with the third: the sum's notch deepens. Moving the second 300 samples
    // earlier instead would line all three up and hide that.
    const MultimicSet set = MakeSyntheticSet("waiting", kRate, {Noise(kLength, 3)}, {{0}, {300}, {0, 1.5f}});
    CorpusAnalysis analysis;
    analysis.Passage = {kPress, kPress + static_cast<int64_t>(kLength / 2), 0, 480, 0};
    analysis.Tracks.resize(3);
    CorpusSums sums(set, analysis.Passage.Begin, analysis.Passage.End);
    const MultimicTruth truth = Truth(set, 1, 0, analysis.Passage.Begin, analysis.Passage.End);
    EXPECT_TRUE(CombsTheSum(sums, analysis, 1, truth));
}

TEST(SyncorCorpusJudge, ATrackLeftOutForTheSumComesBackWhereItNoLongerCombsIt) {
    // Most close microphones of this hard kit comb the sum with the tracks left out. The snare's bottom microphone
    // goes before the last of them does; without them it lines up with the snare, inverted, and the sum keeps its
    // notch, against the snare's microphone as the main track.
    const MultimicSet set = MultimicSet::Load("hardkit-48k-3");
    const int32_t snare = set.FindTrack("05-snare.wav"), bottom = set.FindTrack("10-snare-bottom.wav");
    const auto begin = PressAt(set);
    const CorpusAnalysis analysis = AnalyseSet(set, snare, begin);
    ASSERT_EQ(analysis.Passage.Reference, snare);
    EXPECT_TRUE(analysis.Tracks[bottom].Measured);
    EXPECT_TRUE(analysis.Tracks[bottom].Inverted);
    const std::vector<CorpusJudgement> judged = JudgeTracks(set, analysis.Passage, analysis.GetEstimates());
    const CorpusVerdict verdict = FindJudged(judged, bottom).Verdict;
    EXPECT_NE(verdict, Wrong);
    EXPECT_NE(verdict, LeftOut);
    CorpusSums sums(set, begin, analysis.Passage.End);
    EXPECT_GE(sums.Measure(GetAppliedAlignment(analysis)).Notch, sums.Measure(GetRecordedAlignment(set)).Notch - 0.05);
}

TEST(SyncorCorpusJudge, AFarRoomMicrophoneSaysHowFarItLiesAndAnUnrelatedKitThatItSharesNothing) {
    // The far room microphone lies 16 to 23 ms behind the kit's: a room's drums at about the distance, none of them
    // clearly first. The unrelated kit's frames show a far peak 15 ms away that stands out nearly as well, but the
    // whole captures put theirs elsewhere, and they hardly correlate with any track of the kit.
    for (const char* main : {"01-overhead-left.wav", "05-snare.wav"}) {
        ExpectNoneWrongAndTrack({"hardkit-48k-1", main, "11-far-room.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
        ExpectNoneWrongAndTrack({"hardkit-48k-1", main, "12-unrelated.wav", LeftOut, SyncorReason::NoCommonSignal});
    }
}

TEST(SyncorCorpusJudge, TracksThatTheWholeGroupPlacesPastTheSearchFromTheRoomSayHowFarTheyLie) {
    // Against the room microphone, each correlation of these tracks holds every instrument at its own offset, and
    // none stands out: they were told that they hear several. Solved as every other track through its own filter,
    // the room places a kick drum's inside microphone 14 to 18 samples past the search of 960, on its drum, and a
    // bass's spot microphone, whose singer hardly sings, 10.6 ms past it, on its singer.
    constexpr auto kBeyond = SyncorReason::BeyondMaximumDelay;
    for (const TrackCase& c : {TrackCase{"drums-96k-5", "03-room.wav", "04-kick-in.wav", LeftOut, kBeyond},
                               TrackCase{"hardkit-96k-2", "03-room.wav", "04-kick-in.wav", LeftOut, kBeyond},
                               TrackCase{"choir-44k1-8", "08-room-left.wav", "07-spot-bass.wav", LeftOut, kBeyond}}) {
        ExpectNoneWrongAndTrack(c);
    }
    // A snare's bottom microphone that the room places 2 samples past the search lies on one way of its drum's
    // sound: the others reach the room inside the search. It is not told that it lies beyond.
    const CorpusJudgement bottom =
        ExpectNoneWrongAndTrack({"hardkit-48k-9", "03-room.wav", "10-snare-bottom.wav", LeftOut});
    EXPECT_FALSE(bottom.Beyond);
}

TEST(SyncorCorpusJudge, ACloseMicrophoneLeftOutAgainstAnOverheadLinesUpWhereTheWholeKitExplainsIt) {
    // Against the right overhead, a rack tom's microphone shares every drum with it at its own offset, and no peak of
    // its own stands clear. Solved as every other track through its own filter, the overhead places it clearly on its
    // drum, on its truth.
    ExpectNoneWrongAndTrack({"drums-48k-3", nullptr, "08-rack-tom-2.wav", Exact});
}

TEST(SyncorCorpusJudge, ACloseMicrophoneASampleOffItsDrumMovesOntoItWhereTheWholeKitPlacesIt) {
    // Pressed 0.31 s in, the correlations line the floor tom's microphone up a sample early against the left overhead
    // (399 samples, its truth 400.1). Solved as every other track through its own filter, the overhead places it on
    // its own drum, and it moves there.
    ExpectNoneWrongAndTrack({"drums-96k-14", nullptr, "09-floor-tom.wav", Exact, {}, 29760});
}

TEST(SyncorCorpusJudge, ANearMissLinesUpWhereTheWholeGroupPlacesItClearlyOnTheSameSample) {
    // Against the left overhead or the pair, each peak stands a little short of clear (1.2 to 1.4 times above the
    // rest): a kick drum's inside microphone, on either of its drum's heads, and a soprano's spot microphone, on her
    // own voice, where the reference solved as every other track through its own filter places them on the same
    // sample, more than 45 times above the rest. A rack tom's microphone whose drum hardly plays stands as near on the
    // snare's bleed, and the system places it there too, but only 35 times above the rest: it stays out.
    for (const TrackCase& c :
         {TrackCase{"drums-96k-1", "01-overhead-left.wav", "04-kick-in.wav", ExactAmbiguous},
          TrackCase{"drums-96k-10", "01-overhead-left.wav", "04-kick-in.wav", ExactAmbiguous},
          TrackCase{"choir-long-96k-101", "01-ab-left.wav", "03-spot-soprano.wav", Exact, {}, 420835},
          TrackCase{"hardkit-96k-10", "01-overhead-left.wav", "07-rack-tom-1.wav", LeftOut}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AKickDrumsMicrophoneIsNotPlacedByTheWholeKit) {
    // The overhead hears the kick's two heads a few samples apart: solved as every other track through its own filter,
    // it places the kick on one head at one press and on neither clearly at the next. Left out at both.
    for (const int64_t press : {686506, 752924}) {
        ExpectNoneWrongAndTrack({"drums-long-96k-101", nullptr, "04-kick.wav", LeftOut, {}, press});
    }
}

TEST(SyncorCorpusJudge, AHallMicrophoneBehindThePairSaysHowFarItLiesWhereItsEstimatesAgree) {
    // The hall microphone lies about 600 samples behind the pair, every singer from about as far: no single peak
    // clears the rest, but its peaks and arrivals against the pair and through the spot microphones agree.
    ExpectNoneWrongAndTrack(
        {"choir-44k1-1", "01-ab-left.wav", "09-room-right.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
}

TEST(SyncorCorpusJudge, AHallMicrophoneBehindThePairSaysHowFarItLiesWhereTwoSpotsConfirmedAgree) {
    // The hall microphone lies 1192 to 1286 samples behind the pair, past the search of 960, at each singer's own
    // distance. Nothing of its own against the pair stands out, but through the soprano's and the tenor's spot
    // microphones its far peak and arrival meet on one sample, standing 1.4 and 1.6 times above the rest, and the two
    // sums, 1192 and 1286, agree within a tenth: with or without the pair as the main track, it is told so.
    for (const char* main : {"01-ab-left.wav", static_cast<const char*>(nullptr)}) {
        ExpectNoneWrongAndTrack({"choir-96k-8", main, "08-room-left.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, AHallMicrophoneBehindThePairSaysHowFarItLiesThroughSpotsThatLineUpThoughNotFoundClose) {
    // The hall microphone lies 548 to 642 samples behind the pair, past the search of 480. Four spot microphones line
    // up, two of them found close: through the alto's its far peak and arrival meet at 1010, a sum of 643, through
    // the bass's they part. Through the soprano's and the baritone's, which line up without being found close, they
    // meet as well, at sums of 630 and 596: three sums within a tenth of one another, where one alone tells nothing.
    for (const char* main : {"01-ab-left.wav", static_cast<const char*>(nullptr)}) {
        ExpectNoneWrongAndTrack({"choir-48k-69", main, "09-room-right.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, ASpotMicrophoneNotFoundCloseIsNotLinedUpOnItsNeighboursSinger) {
    // Against the tenor's spot microphone, the bass's stands out only on the tenor's sound, 148 samples late: the
    // mirror of its own singer, whom the tenor's microphone hears 149 samples after it. It and the baritone's, neither
    // found close, each hear their own singer 61 samples before the other: it is a spot microphone, which never
    // trails the reference on its own singer, and it is left out where it would be lined up 297 samples off.
    ExpectNoneWrongAndTrack({"choir-48k-64", "05-spot-tenor.wav", "07-spot-bass.wav", LeftOut});
}

TEST(SyncorCorpusJudge, SpotMicrophonesFarFromTheHallMicrophoneSayHowFarTheyLie) {
    // The hall microphone as the main track lines up with nothing: the soprano's and the baritone's spot microphones
    // lie about 920 and 990 samples before it, past twice "Maximum delay", on their own singers' arrivals.
    for (const char* spot : {"03-spot-soprano.wav", "06-spot-baritone.wav"}) {
        ExpectNoneWrongAndTrack({"choir-44k1-6", "08-room-left.wav", spot, LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, AFarTrackSaysHowFarItLiesWhereItsOwnEstimatesSayItClearly) {
    // A hall's reflections smear a far track's correlations: here no estimate gathers enough others, but the frames'
    // far peak and one more estimate against the reference fall on the truth's sample: the tenor's spot microphone
    // about 894 samples before the hall microphone, and the hall microphone about 927 behind the tenor's. The bass's
    // spot microphone, about 1073 samples before the hall microphone, is placed by the whole captures' far peak, which
    // stands clearer than the frames' estimates.
    constexpr auto kBeyond = SyncorReason::BeyondMaximumDelay;
    for (const TrackCase& c : {TrackCase{"choir-44k1-5", "08-room-left.wav", "05-spot-tenor.wav", LeftOut, kBeyond},
                               TrackCase{"choir-44k1-8", "05-spot-tenor.wav", "08-room-left.wav", LeftOut, kBeyond},
                               TrackCase{"choir-44k1-2", "08-room-left.wav", "07-spot-bass.wav", LeftOut, kBeyond}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AHallMicrophoneFarFromASpotReferenceIsToldItsDistanceThroughTheOtherSpotsAsTheirOwn) {
    // Against the tenor's spot microphone, both hall microphones lie about 1094 samples behind it. Each hears every
    // singer from about as far, and each other spot microphone stands as near its singer as the tenor's: their far
    // peaks against those lie 1004 to 1085 samples away, and the two are told 1054 and 1050. Those spot microphones
    // lie 66 to 164 samples before the tenor's, which hears their singers late; counted with that lead, the hall
    // microphones would be told 19 and 20 ms, a fifth short.
    for (const char* hall : {"08-room-left.wav", "09-room-right.wav"}) {
        ExpectNoneWrongAndTrack({"choir-44k1-7", "05-spot-tenor.wav", hall, LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, AHallMicrophoneFarFromASpotReferenceIsToldItsOwnFarPeakWhereAnotherSpotConfirmsIt) {
    // Pressed here, the hall microphone's far peak against the tenor's spot microphone stands clear beyond the search,
    // and nothing else tells it. Against another singer's spot microphone, which stands as near its singer as the
    // tenor's, its far peak and arrival meet within a tenth of that distance: the two agree, and it is told so.
    ExpectNoneWrongAndTrack({"choir-long-96k-101", "05-spot-tenor.wav", "08-room-left.wav", LeftOut,
                             SyncorReason::BeyondMaximumDelay, 885760});
}

TEST(SyncorCorpusJudge, ASpotMicrophoneNotFoundCloseLiesAsFarAsTheWholeCapturesPeakAgainstTheHall) {
    // Against the hall microphone, the tenor's spot microphone was not found close: its frames' estimates agree 10 %
    // short of its distance, on the nearer voices that it hears too. It lines up with the alto's microphone within
    // 2 ms, as spot microphones stand, so the whole captures' far peak, where it hears its own voice, is its distance.
    ExpectNoneWrongAndTrack(
        {"choir-48k-7", "08-room-left.wav", "05-spot-tenor.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
}

TEST(SyncorCorpusJudge, ASpotMicrophoneWhoseOwnEstimatesStrayLiesAsFarAsTheOtherSpots) {
    // Against the hall microphone, the baritone's spot microphone here, and the tenor's in the other set, gather no
    // estimates of their own that agree: the hall's reflections and the other voices scatter them. Three or four
    // other spot microphones are told that they lie 1019 to 1105 samples before the hall's, each singer about as far
    // from it: each of these is told the middle one's distance, within 3 % of its own, 1099 and 1094 samples.
    for (const auto& [name, spot] :
         {std::pair{"choir-44k1-2", "06-spot-baritone.wav"}, std::pair{"choir-44k1-7", "05-spot-tenor.wav"}}) {
        ExpectNoneWrongAndTrack({name, "08-room-left.wav", spot, LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, ASpotMicrophoneNotFoundCloseLiesAsFarAsTheOtherSpots) {
    // The alto's spot microphone, whose peaks stand out too little to find it a close one, hears its singer before
    // every track that hears it: against the hall microphone it lies as far as the spot microphones told so, about
    // 959 and 978 samples before it.
    for (const char* name : {"choir-48k-9", "choir-long-44k1-101"}) {
        ExpectNoneWrongAndTrack(
            {name, "08-room-left.wav", "04-spot-alto.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, ASpotMicrophoneToldAReflectionsDistanceIsToldTheOtherSpotsOne) {
    // The baritone's own far estimates against the hall microphone agree on a reflection about 2400 samples away,
    // while the other spot microphones are told 1919 to 2071, within a tenth of each other: the baritone is told the
    // middle one's distance, 3 % short of its truth, about 2052.
    ExpectNoneWrongAndTrack(
        {"choir-long-96k-101", "08-room-left.wav", "06-spot-baritone.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
}

TEST(SyncorCorpusJudge, ASpotMicrophoneToldWellFurtherThanTheOtherSpotsLiesOnAReflection) {
    // Pressed at these starts, the bass's and the baritone's own estimates against the hall microphone agree on the
    // hall's reflections, 15 to 17 % further than the middle one of the other spot microphones told so; each also
    // stands too far for the other's distance to count. A reflection arrives after the direct sound: each is told the
    // middle one of the others, within a tenth of its truth.
    const MultimicSet long96 = MultimicSet::Load("choir-long-96k-101");
    const MultimicSet long48 = MultimicSet::Load("choir-long-48k-101");
    constexpr auto kBeyond = SyncorReason::BeyondMaximumDelay;
    for (const TrackCase& c : {TrackCase{"choir-long-96k-101", "08-room-left.wav", "06-spot-baritone.wav", LeftOut,
                                         kBeyond, PressAt(long96, 0.305)},
                               TrackCase{"choir-long-96k-101", "08-room-left.wav", "07-spot-bass.wav", LeftOut, kBeyond,
                                         PressAt(long96, 0.35)},
                               TrackCase{"choir-long-48k-101", "08-room-left.wav", "07-spot-bass.wav", LeftOut, kBeyond,
                                         PressAt(long48, 0.31)}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, ASpotMicrophoneLiesAsFarAsTheOtherSpotsThoughOneOfThemWasNotFoundClose) {
    // Against the hall microphone, two close spot microphones and the alto's, which was not found close but hears its
    // singer first, are told that they lie 1866 to 2017 samples before it: the baritone's, whose own estimates stray,
    // lies as far as their middle one, within 2 % of its 2012.
    ExpectNoneWrongAndTrack(
        {"choir-96k-8", "08-room-left.wav", "06-spot-baritone.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
}

TEST(SyncorCorpusJudge, ThePairsOtherMicrophoneLiesWhereItHearsTheSingersToldSo) {
    // The A-B pair's right microphone hears every singer from about one distance, none clearly first, and its own
    // estimates against the hall microphone scatter. The spot microphones told that they lie beyond each hear it
    // clearly within the search: their distances less its lead on each lie within a fifth of each other, and the
    // middle one, near where its correlation's energy arrives, is about where it hears its loudest singers, 575 to
    // 1265 samples before the hall's.
    for (const char* name : {"choir-44k1-8", "choir-48k-9", "choir-96k-8"}) {
        ExpectNoneWrongAndTrack(
            {name, "08-room-left.wav", "02-ab-right.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, ThePairsOtherMicrophoneLiesAsFarAsTheMiddleSingerWhereItHearsTheLoudestNearIt) {
    // Against the hall microphone, the A-B pair's right microphone hears the singers told to lie beyond 612 to 708
    // samples before it. Its correlation's energy arrives nearest the farthest of them, 5 % from the middle one's 672:
    // the distance told lies within a tenth of where it hears its loudest singer.
    ExpectNoneWrongAndTrack(
        {"choir-48k-8", "08-room-left.wav", "02-ab-right.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
}

TEST(SyncorCorpusJudge, ThePairsOtherMicrophoneLiesAsFarAsTheOneBesideItWasTold) {
    // Against the hall microphone, the A-B pair's right microphone hears every singer at about one distance, and too
    // little of any stands out: it is left out of the group's solve, as the left one beside it stands in for both.
    // The left one was told that it lies 635 samples before the hall's; the two hear each other within a sample, so
    // the right one lies as far, within a tenth of its truth of 554 to 653.
    ExpectNoneWrongAndTrack(
        {"choir-44k1-6", "08-room-left.wav", "02-ab-right.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
}

TEST(SyncorCorpusJudge, ARoomMicrophoneJustPastTheSearchFromTheSnaresSaysHowFarItLies) {
    // The room microphone lies about 975 samples behind the snare's with a window of 960: its correlation with the
    // snare rises to the window's edge, and the frames' far peak, their energy's arrival and the whole captures' far
    // peak lie on one sample just past it. In the other kit, pressed at 0.31 s, the room lies about 991 samples behind
    // the snare's, and the whole captures peak 13 samples further, inverted: on the snare's bottom head.
    const MultimicSet other = MultimicSet::Load("drums-96k-2");
    for (const TrackCase& c :
         {TrackCase{"hardkit-96k-2", "05-snare.wav", "03-room.wav", LeftOut, SyncorReason::BeyondMaximumDelay},
          TrackCase{"drums-96k-2", "05-snare.wav", "03-room.wav", LeftOut, SyncorReason::BeyondMaximumDelay,
                    PressAt(other, 0.31)}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, ASnaresMicrophonesJustPastTheSearchFromTheRoomsSayHowFarTheyLie) {
    // Against the room microphone, the snare's bottom microphone lies about 446 samples before it with a window of
    // 441: the other drums' bleed within the window keeps each of its estimates from clearing the rest, but the
    // frames' far peak, their energy's arrival and the whole captures' far peak lie on one sample just past the edge,
    // on the snare's arrival, and stand out together. In the other kit the snare's microphone lies about 481 samples
    // before the room's with a window of 480, and the whole captures peak 6 samples further, on the other head.
    for (const auto& [name, track] :
         {std::pair{"hardkit-44k1-3", "10-snare-bottom.wav"}, std::pair{"hardkit-48k-4", "05-snare.wav"}}) {
        ExpectNoneWrongAndTrack({name, "03-room.wav", track, LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, AHallMicrophoneFarFromTheTenorsSaysHowFarItLiesWhereNothingOfItArrivesNearer) {
    // The hall microphone lies about 915 and 927 samples behind the tenor's spot microphone, twice "Maximum delay":
    // the frames' far peak stands on the tenor's arrival, and neither their energy nor the whole captures' peak
    // arrives nearer, where the hall's reflections smear them further.
    for (const char* name : {"choir-44k1-8", "choir-44k1-9"}) {
        ExpectNoneWrongAndTrack(
            {name, "05-spot-tenor.wav", "09-room-right.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, AFarSpotMicrophoneNotFoundCloseSaysHowFarItLiesWhereItsSoundArrives) {
    // The bass's spot microphone, not found close, lies about 871 and 1959 samples before the hall microphone, twice
    // "Maximum delay": its frames' far peak lies on a reflection, but their energy arrives on the bass's own arrival,
    // and the whole captures' far peak lies within a sample of it.
    for (const char* name : {"choir-44k1-4", "choir-96k-8"}) {
        ExpectNoneWrongAndTrack(
            {name, "08-room-left.wav", "07-spot-bass.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
    }
}

TEST(SyncorCorpusJudge, AHallMicrophoneSaysHowFarItLiesThroughTheSingerNearestTheTenor) {
    // The hall microphone lies 818 to 916 samples behind the tenor's spot microphone, by which singer counts. Through
    // the soprano's microphone it would lie 655 samples behind, where the tenor's microphone hears the soprano from
    // afar; through the baritone's, 62 samples behind the tenor's, about 848.
    ExpectNoneWrongAndTrack(
        {"choir-44k1-9", "05-spot-tenor.wav", "08-room-left.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
}

TEST(SyncorCorpusJudge, AMainTrackThatLinesUpWithNobodySaysWhatTheOthersSayOfIt) {
    // One source, the second track 900 or 700 samples behind the main track, beyond "Maximum delay"; the third of
    // another source shares nothing with either. The main track lies as far from the others.
    struct Case {
        const char* Name;
        std::vector<SyntheticTrack> Tracks;
    };
    for (const Case& c : {Case{"far-pair", {{0}, {900}}}, Case{"far-and-unrelated", {{0}, {700}, {.Source = 1}}}}) {
        SCOPED_TRACE(c.Name);
        const MultimicSet set = MakeSyntheticSet(c.Name, kRate, {Noise(kLength, 1), Noise(kLength, 2)}, c.Tracks);
        const CorpusAnalysis analysis = AnalyseSet(set, 0, kPress);
        ASSERT_EQ(analysis.Passage.Reference, 0);
        EXPECT_EQ(analysis.Tracks[1].Reason, SyncorReason::BeyondMaximumDelay);
        const CorpusTrackOutcome& main = analysis.Tracks[0];
        EXPECT_EQ(main.Reason, SyncorReason::BeyondMaximumDelay);
        EXPECT_NEAR(-main.ReasonLag, c.Tracks[1].Lag, 0.1 * c.Tracks[1].Lag);
        EXPECT_NE(analysis.Report.find("Track 1 (this one): lies about "), std::string::npos) << analysis.Report;
        EXPECT_NE(analysis.Report.find(" ms from the other tracks, further than \"Maximum delay\": raise \"Maximum "
                                       "delay\" above that."),
                  std::string::npos)
            << analysis.Report;
        const std::vector<CorpusEstimate> estimates = analysis.GetEstimates();
        const std::vector<CorpusJudgement> judged = JudgeTracks(set, analysis.Passage, estimates);
        EXPECT_EQ(JudgeReference(set, analysis.Passage, estimates, judged), std::optional(true));
        // Of one source, it hears no several sources, and it shares the source with the second track; a distance
        // far off the truth is untrue too.
        for (const CorpusEstimate& untrue :
             {CorpusEstimate{.Reason = SyncorReason::SeveralSources},
              CorpusEstimate{.Reason = SyncorReason::NoCommonSignal},
              CorpusEstimate{.Reason = SyncorReason::BeyondMaximumDelay, .ReasonLag = -2 * c.Tracks[1].Lag}}) {
            std::vector<CorpusEstimate> told = estimates;
            told[0] = untrue;
            EXPECT_EQ(JudgeReference(set, analysis.Passage, told, judged), std::optional(false));
        }
    }
}

TEST(SyncorCorpusJudge, MicrophonesInAHallThatShareTheChoirWithoutAClearPeakDoNotSayTheyShareNothing) {
    // Against the room pair, 13 to 22 ms behind the others in a hall of 0.9 s, no track lines up; all of them share
    // the choir with it, the A-B pair with several voices at several offsets.
    const MultimicSet set = MultimicSet::Load("choir-44k1-3");
    const CorpusAnalysis analysis = AnalyseSet(set, set.FindTrack("08-room-left.wav"), PressAt(set));
    const std::vector<CorpusJudgement> all = JudgeTracks(set, analysis.Passage, analysis.GetEstimates());
    // The room microphone itself, the main track, shares the choir with them as they share it with it.
    EXPECT_EQ(analysis.Tracks[analysis.Passage.Reference].Reason, SyncorReason::SeveralSources);
    EXPECT_EQ(JudgeReference(set, analysis.Passage, analysis.GetEstimates(), all), std::optional(true));
    EXPECT_NE(analysis.Report.find("Track " + std::to_string(analysis.Passage.Reference + 1) +
                                   ": it hears several instruments at different distances and none stands out: "
                                   "choose another main track."),
              std::string::npos)
        << analysis.Report;
    for (const CorpusJudgement& judged : all) {
        SCOPED_TRACE(set.Tracks[judged.Track].File);
        EXPECT_NE(analysis.Tracks[judged.Track].Reason, SyncorReason::NoCommonSignal);
        // The pair's microphone lines up with the spot microphones, which lie beyond: so does it, by as much less.
        if (set.Tracks[judged.Track].File == "01-ab-left.wav") {
            EXPECT_EQ(analysis.Tracks[judged.Track].Reason, SyncorReason::BeyondMaximumDelay);
            EXPECT_TRUE(judged.ReasonTrue);
        }
    }
}

TEST(SyncorCorpusJudge, AFarMicrophoneOfOneInstrumentLinesUpWithItsCloseOneWhicheverIsTheMainTrack) {
    // A voice 8.75 ms from the far microphone, which hears it inverted, through the reflections and the tail of a
    // room. Where the far microphone stands loud against the close one, it holds mostly the room, whose peak stands out
    // little; the close one's cells place the pair either way, as they do with the far one as the main track.
    MultimicSet set = MakeSyntheticSet("close-and-far", kRate, {SpeechLike(kLength, kRate, 3)}, {{0}, {420, -0.3f}});
    set.Tracks[1].Samples = WithNoise(FarAway(set.Tracks[1].Samples, kRate), 40, 9);
    for (const int32_t main : {0, 1, -1}) {
        SCOPED_TRACE(main);
        const CorpusAnalysis analysis = AnalyseSet(set, main, kPress);
        const std::vector<CorpusEstimate> estimates = analysis.GetEstimates();
        EXPECT_EQ(Verdicts(JudgeTracks(set, analysis.Passage, estimates)), (std::vector{Exact}));
        EXPECT_TRUE(analysis.Report.empty()) << analysis.Report;
    }
}

TEST(SyncorCorpusJudge, SpotMicrophonesThatWereNotFoundCloseLineUpOnTheirOwnSinger) {
    // A spot microphone's own singer is the loudest in it, heard well before the A-B pair and, against another spot
    // microphone, about as much sooner as that one hears its own singer: it lines up on its singer, to the sample.
    for (const TrackCase& c : {TrackCase{"choir-96k-5", "01-ab-left.wav", "07-spot-bass.wav", Exact},
                               TrackCase{"choir-96k-9", "01-ab-left.wav", "03-spot-soprano.wav", Exact},
                               TrackCase{"choir-44k1-4", "05-spot-tenor.wav", "07-spot-bass.wav", Exact}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, FloorTomsWhoseLobeAndAttackAgreeLineUpAgainstTheSnare) {
    // A floor tom's microphone against the snare's: the top of its broad lobe lies about half-way between two samples,
    // where the whole captures, which mix every drum, find nothing within reach. The peaks of its attack, in the bands
    // above 500 Hz and 1 kHz, stand well above the rest within a fifth of a sample of that top: the three place it.
    for (const char* name : {"drums-96k-5", "drums-48k-3"}) {
        ExpectNoneWrongAndTrack({name, "05-snare.wav", "09-floor-tom.wav", Exact});
    }
}

TEST(SyncorCorpusJudge, AFloorTomsMicrophoneLinesUpWithTheRoomWhereTheAttacksOfItsOwnHitsAgree) {
    // Against the room microphone, a floor tom's peak in the frames stands barely above the rest, on a broad lobe or
    // 339 samples off, but two of its hits' attacks place it within half a sample of its drum. Just past the search,
    // three hits agree on how far it lies. A floor tom whose drum hardly plays finds nothing so and stays out.
    for (const TrackCase& c :
         {TrackCase{"drums-48k-11", "03-room.wav", "09-floor-tom.wav", Exact},
          TrackCase{"drums-44k1-2", "03-room.wav", "09-floor-tom.wav", Exact},
          TrackCase{"hardkit-48k-13", "03-room.wav", "09-floor-tom.wav", LeftOut, SyncorReason::BeyondMaximumDelay},
          TrackCase{"drums-44k1-12", "03-room.wav", "09-floor-tom.wav", LeftOut, SyncorReason::SeveralSources}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, NoDrumLinesUpOnTheSnaresTwoHeadsAsAnotherMicrophoneHearsThem) {
    // The snare's microphone stands out only once its peaks are read over the bottom head. A kick's and a tom's
    // microphone whose drums hardly play hear the snare with both heads too, 75 to 85 samples after the snare's
    // microphone does, and so read would be taken for close microphones and lined up on it. Against that snare as the
    // main track, a rack tom's lobe 84 samples wide places it 1.4 samples off at some presses: its attack does not.
    for (const TrackCase& c :
         {TrackCase{"drums-96k-97", nullptr, "04-kick-in.wav", LeftOut, SyncorReason::SeveralSources},
          TrackCase{"drums-96k-97", "01-overhead-left.wav", "04-kick-in.wav", LeftOut, SyncorReason::SeveralSources},
          TrackCase{"drums-48k-135", nullptr, "08-rack-tom-2.wav", LeftOut, SyncorReason::SeveralSources},
          TrackCase{"drums-48k-135", "03-room.wav", "08-rack-tom-2.wav", LeftOut, SyncorReason::SeveralSources},
          TrackCase{"drums-48k-10", "05-snare.wav", "01-overhead-left.wav", Exact},
          TrackCase{"drums-48k-10", "05-snare.wav", "08-rack-tom-2.wav", LeftOut, SyncorReason::Imprecise, 14640},
          TrackCase{"drums-48k-10", "05-snare.wav", "08-rack-tom-2.wav", LeftOut, SyncorReason::Imprecise, 16800}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, ARoomLinesUpOnTheSnaresTwoHeadsOnlyWhereTheOverheadsPlaceItToo) {
    // Against the snare as the main track, found close only over its bottom head, the room's lobe holds both heads,
    // each heard at two offsets, and its top lies 4.5 samples before the top head's. The whole captures find no peak
    // there, and the room's own peaks against both overheads, which line up on the snare, put it on the top head: it
    // is left out, the rest of the kit lined up.
    for (const TrackCase& c :
         {TrackCase{"drums-44k1-155", "05-snare.wav", "03-room.wav", LeftOut, SyncorReason::Inconsistent},
          TrackCase{"drums-44k1-155", "05-snare.wav", "01-overhead-left.wav", Exact},
          TrackCase{"drums-44k1-155", "05-snare.wav", "02-overhead-right.wav", Exact},
          TrackCase{"drums-44k1-155", "05-snare.wav", "07-rack-tom-1.wav", Exact}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AFarMicrophoneNearTheEdgeOfTheSearchLinesUpOnTheDirectSound) {
    // A voice 9.6 ms from the far microphone, 0.4 ms within "Maximum delay", which hears it inverted and then from the
    // floor nearly as loud, beyond the search; either track under noise of its own 20 dB down. The reflections stand
    // beside the direct sound in every correlation of the two, too high for either track to stand out as a close
    // microphone; on the side where the far track would hear the voice sooner, nothing comes near the direct sound.
    MultimicSet set = MakeSyntheticSet("edge-of-search", kRate, {SpeechLike(kLength, kRate, 5)}, {{0}, {460, -0.3f}});
    set.Tracks[0].Samples = WithNoise(set.Tracks[0].Samples, 20, 12);
    set.Tracks[1].Samples = WithNoise(FarAway(set.Tracks[1].Samples, kRate), 20, 11);
    for (const int32_t main : {0, 1, -1}) {
        SCOPED_TRACE(main);
        const CorpusAnalysis analysis = AnalyseSet(set, main, kPress);
        EXPECT_EQ(Verdicts(JudgeTracks(set, analysis.Passage, analysis.GetEstimates())), (std::vector{Exact}));
        EXPECT_TRUE(analysis.Report.empty()) << analysis.Report;
    }
}

TEST(SyncorCorpusJudge, ASnaresMicrophoneBarelyClearOfTheRestLinesUpAndAKickDrumsStaysOut) {
    // Against the room, a snare's microphone stands about as high above the rest as a placement asks: at these presses
    // just short of it, and the whole captures find the peak too. A kick drum's microphone stands as barely clear where
    // the whole captures confirm it too, 22 samples off its own drum, on a broad lobe.
    for (const TrackCase& c :
         {TrackCase{"drums-long-44k1-101", "03-room.wav", "05-snare.wav", ExactAmbiguous, {}, 132300},
          TrackCase{"drums-long-44k1-101", "03-room.wav", "05-snare.wav", ExactAmbiguous, {}, 306788},
          TrackCase{"drums-48k-2", "03-room.wav", "04-kick.wav", LeftOut}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, ASpotMicrophoneBarelyClearOfTheRestLinesUpWhereTheWholeCapturesFindItRoughly) {
    // Against the pair, the alto's spot microphone, found close, stands just short of clear on its own singer at this
    // press; the whole captures find a peak there that the held chord blurs by two samples, and cannot place it to the
    // sample. It lines up on its truth, as at the presses where it stands clear.
    ExpectNoneWrongAndTrack({"choir-long-44k1-101", "01-ab-left.wav", "04-spot-alto.wav", Exact, {}, 248625});
}

TEST(SyncorCorpusJudge, ASpotMicrophoneBarelyClearOfTheRestLinesUpWhereTheWholeCapturesHearOtherVoices) {
    // Against the pair, the tenor's spot microphone, found close, stands just short of clear on its own singer at this
    // press, 1.38 times above the rest, at the sample where it stands clear at the other presses; the whole captures of
    // the pair's microphone peak beyond reach of it, on the voices that the pair hears louder. It lines up on its
    // truth, and with no main track as well.
    for (const char* main : {"01-ab-left.wav", static_cast<const char*>(nullptr)}) {
        ExpectNoneWrongAndTrack({"choir-long-96k-135", main, "05-spot-tenor.wav", Exact, {}, 487253});
    }
}

TEST(SyncorCorpusJudge, ASpotMicrophoneNotFoundCloseLinesUpAtEveryPressOfAHeldChord) {
    // Over a held chord, the alto's spot microphone, not found close at these presses, hears its singer before every
    // other track and stands on its own peak against the pair at one sample, 1.32 to 1.40 times above the rest: short
    // of clear at the first and the last, just clear at the second, where the partners do not confirm it. It lines up
    // on its truth at each, as at the presses where it was found close. The bass's spot microphone of another set,
    // whose own peak against the pair stands about as high at its first press but 36 samples off its singer, stays out.
    for (const TrackCase& c :
         {TrackCase{"choir-long-44k1-101", "01-ab-left.wav", "04-spot-alto.wav", Exact, {}, 190462},
          TrackCase{"choir-long-44k1-101", "01-ab-left.wav", "04-spot-alto.wav", Exact, {}, 277706},
          TrackCase{"choir-long-44k1-101", "01-ab-left.wav", "04-spot-alto.wav", Exact, {}, 335869},
          TrackCase{"choir-long-48k-101", "01-ab-left.wav", "07-spot-bass.wav", LeftOut, {}, 144000}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AKickDrumsBroadLobeLinesUpOnlyWhereItsAttackSoundsInTheHighestBand) {
    // A kick drum's microphone whose broad lobe the whole captures do not confirm: where its attack sounds above 2 kHz
    // at its peak, just clear of the rest, it lines up on its truth against the snare's bottom microphone; where it
    // sounds nowhere near, it is left out with no main track, truly, as its truth is ambiguous.
    for (const TrackCase& c : {TrackCase{"hardkit-44k1-8", "10-snare-bottom.wav", "04-kick.wav", Exact},
                               TrackCase{"drums-44k1-7", nullptr, "04-kick.wav", LeftOut}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AKickDrumsInsideMicrophoneOnASharpPeakAgainstTheRoomStaysOut) {
    // Against the room, the microphone inside a kick drum stands clear on a lobe of 2 or 3 samples, off both of the
    // kick's arrivals there; its power lies mostly below the toms' notes. A tom's microphone as sharp lines up.
    for (const TrackCase& c : {TrackCase{"hardkit-44k1-9", "03-room.wav", "04-kick-in.wav", LeftOut},
                               TrackCase{"hardkit-44k1-9", "03-room.wav", "08-rack-tom-2.wav", Exact},
                               TrackCase{"hardkit-48k-1", "03-room.wav", "04-kick-in.wav", LeftOut, {}, 14640}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AKickDrumsMicrophoneWellPastTheSearchFromTheRoomSaysHowFarItLies) {
    // Against the room, the kick's inside microphone lies about 457 samples before it with a window of 441: the
    // frames' far peak, their energy's arrival and the whole captures' far peak lie together 468 samples away, well
    // past the edge. Another kit's kick lies within reach at 431, its three just past the edge at 452: it stays out
    // for several sources. In a third, a rack tom whose drum hardly plays has its three on the kick's distance beside
    // the kick's own: neither is told a distance.
    constexpr auto kBeyond = SyncorReason::BeyondMaximumDelay, kSeveral = SyncorReason::SeveralSources;
    for (const TrackCase& c : {TrackCase{"hardkit-44k1-3", "03-room.wav", "04-kick-in.wav", LeftOut, kBeyond},
                               TrackCase{"hardkit-44k1-2", "03-room.wav", "04-kick-in.wav", LeftOut, kSeveral},
                               TrackCase{"hardkit-48k-4", "03-room.wav", "07-rack-tom-1.wav", LeftOut, kSeveral}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AKickDrumsMicrophoneJustPastTheSearchFromTheRoomSaysHowFarItLiesByItsAttacks) {
    // Against the room, the kick's inside microphone lies about 488 samples before it with a window of 480, wired
    // inverted: two of its hits' attacks top within a sample of 485, inverted, where the frames' far peak, their
    // energy's arrival and the whole captures' far peak lie together 20 samples further, too faint to tell it alone.
    // Another kit's kick lies within reach at 958 with a window of 960, its three just past the edge at 978: its
    // hits top at 950, within reach, and it stays out for several sources. A third kit's kick lies within reach at 424
    // with a window of 441, its three together just past the edge, standing out as a snare's do there: it holds less
    // below 60 Hz than most kicks, but more than any snare, and stays out for several sources too. A fourth kit's kick
    // lies 974 samples before the room by its nearer head with a window of 960, its three together at 1033: none of
    // its three hits' attacks stands 1.4 above the rest, but all three top within two samples of 975.
    constexpr auto kBeyond = SyncorReason::BeyondMaximumDelay, kSeveral = SyncorReason::SeveralSources;
    for (const TrackCase& c : {TrackCase{"hardkit-48k-97", "03-room.wav", "04-kick-in.wav", LeftOut, kBeyond},
                               TrackCase{"drums-96k-91", "03-room.wav", "04-kick-in.wav", LeftOut, kBeyond},
                               TrackCase{"hardkit-96k-14", "03-room.wav", "04-kick-in.wav", LeftOut, kSeveral},
                               TrackCase{"hardkit-44k1-121", "03-room.wav", "04-kick-in.wav", LeftOut, kSeveral}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AKickDrumsMicrophoneWhoseHitsPileJustPastTheSearchSaysHowFarItLies) {
    // Against the room, the kick's inside microphone lies about 441 samples before it by its nearer head and 447 by
    // its heavier one, with a window of 441: three of its six hits' attacks top within a sample of 442, the other
    // three within reach on the drums struck beside it, and the frames' far peak, their energy's arrival and the whole
    // captures' far peak lie together at 465. Another kit's kick lies within reach at 431, all its hits' attacks
    // topping at 428: it stays out for several sources.
    constexpr auto kBeyond = SyncorReason::BeyondMaximumDelay, kSeveral = SyncorReason::SeveralSources;
    for (const TrackCase& c : {TrackCase{"hardkit-44k1-5", "03-room.wav", "04-kick-in.wav", LeftOut, kBeyond},
                               TrackCase{"hardkit-44k1-2", "03-room.wav", "04-kick-in.wav", LeftOut, kSeveral}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AFloorTomsMicrophoneJustPastTheSearchFromTheRoomSaysHowFarItLiesByItsHits) {
    // Against the room, the floor tom's microphone lies about 969 samples before it with a window of 960: the frames'
    // far peak and their energy's arrival lie on that sample, where the whole captures peak on a reflection of the
    // drum's note 380 samples further, and three of its hits' attacks top within a sample of the frames' two.
    ExpectNoneWrongAndTrack(
        {"drums-96k-14", "03-room.wav", "09-floor-tom.wav", LeftOut, SyncorReason::BeyondMaximumDelay});
}

TEST(SyncorCorpusJudge, AKickDrumsMicrophoneStaysOutWhereItsOwnHitsClickElsewhere) {
    // Against an overhead, a kick drum's microphone lines up on its drum's body; pressed 5 ms later, its lobe's top
    // lies a sample and a half off the batter head, where the clicks of its own hits lie a sample from it: it stays
    // out.
    for (const TrackCase& c : {TrackCase{"drums-96k-3", "01-overhead-left.wav", "04-kick.wav", ExactAmbiguous},
                               TrackCase{"drums-96k-3", "01-overhead-left.wav", "04-kick.wav", LeftOut,
                                         SyncorReason::SeveralSources, 29280}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AKickDrumsMicrophoneWithLittleBelowSixtyHertzIsAskedForItsClickToo) {
    // A kick drum that plays little in the passage leaves its microphone under a tenth of its power below 60 Hz, and
    // next to nothing where a tom's note sounds: against an overhead its lobe's top lies a sample and a half off the
    // batter head, its own hits' clicks elsewhere, and it stays out. A floor tom's microphone with nearly as much
    // below 60 Hz, and more there, lines up.
    for (const TrackCase& c : {TrackCase{"drums-44k1-13", "01-overhead-left.wav", "04-kick.wav", LeftOut,
                                         SyncorReason::SeveralSources, 13671},
                               TrackCase{"drums-48k-9", "01-overhead-left.wav", "09-floor-tom.wav", Exact}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AnOverheadLinesUpOnTheOtherThroughTheDrumThatBothHearMost) {
    // With no main track the later overhead is drawn as the reference. Neither is a close microphone, and each hears
    // every drum at another offset; the snare, which both hear loudest against its own microphone and which weighs
    // most in both, places the earlier one through the snare's microphone, 16 samples ahead, where the whole captures
    // find it too.
    ExpectNoneWrongAndTrack({"drums-48k-3", nullptr, "01-overhead-left.wav", Exact});
}

TEST(SyncorCorpusJudge, ATrackThatAnEarlierSumCheckLeftOutIsWeighedAgainBesideTheTracksLinedUpSince) {
    // Against the snare's microphone, an earlier sum check leaves out the hi-hat's, beside other tracks than are lined
    // up in the end. Weighed again beside those, it combs the sum no more: it lines up on its truth, inverted, where
    // it would otherwise have kept a reason no longer true of it, and the sum comes out no deeper than before.
    const MultimicSet set = MultimicSet::Load("drums-44k1-6");
    const CorpusAnalysis analysis = AnalyseSet(set, set.FindTrack("05-snare.wav"), PressAt(set));
    const std::vector<CorpusJudgement> judged = JudgeTracks(set, analysis.Passage, analysis.GetEstimates());
    for (const CorpusJudgement& j : judged) {
        EXPECT_NE(j.Verdict, Wrong) << set.Tracks[j.Track].File;
    }
    EXPECT_EQ(FindJudged(judged, set.FindTrack("06-hihat.wav")).Verdict, Exact);
    CorpusSums sums(set, analysis.Passage.Begin, analysis.Passage.End);
    EXPECT_GE(sums.Measure(GetAppliedAlignment(analysis)).Notch, sums.Measure(GetRecordedAlignment(set)).Notch - 0.05);
}

TEST(SyncorCorpusJudge, AnOverheadThatWouldLagEveryTrackSaysItCombsTheSumWhereItWould) {
    // Against the other overhead as the main track, the later one lines up through the snare that both hear most, but
    // would lag every track measured: it is held back, and as lining it up on the snare or on any other drum that
    // both hear would deepen the sum's notch, it says so, truly. With no main track the draw falls on the same
    // overhead.
    for (const auto& [name, main] : {std::pair{"drums-96k-2", "01-overhead-left.wav"},
                                     {"drums-96k-2", nullptr},
                                     {"hardkit-96k-8", "01-overhead-left.wav"}}) {
        const MultimicSet set = MultimicSet::Load(name);
        SCOPED_TRACE(std::string(name) + " against " + (main ? main : "none"));
        const CorpusAnalysis analysis = AnalyseSet(set, main ? set.FindTrack(main) : -1, PressAt(set));
        const int32_t track = set.FindTrack("02-overhead-right.wav");
        EXPECT_FALSE(analysis.Tracks[track].Measured);
        EXPECT_EQ(analysis.Tracks[track].Reason, SyncorReason::CombsTheSum);
        CorpusSums sums(set, analysis.Passage.Begin, analysis.Passage.End);
        const CorpusCombCheck combs = [&](int32_t i, const MultimicTruth& truth) {
            return CombsTheSum(sums, analysis, i, truth);
        };
        const std::vector<CorpusJudgement> judged = JudgeTracks(set, analysis.Passage, analysis.GetEstimates(), combs);
        for (const CorpusJudgement& j : judged) {
            EXPECT_NE(j.Verdict, Wrong) << set.Tracks[j.Track].File;
        }
        EXPECT_TRUE(FindJudged(judged, track).ReasonTrue);
    }
}

TEST(SyncorCorpusJudge, AnOverheadLinesUpOnTheSnareThatItHearsFromAboveTheKit) {
    // Against the snare's microphone, an overhead hears the snare from above the kit, its peak there and its attack's
    // standing out too little to place it alone: the attack and the whole captures place it. A floor tom's microphone
    // whose drum hardly plays hears the snare inverted, later than an overhead would, and stays out.
    for (const TrackCase& c : {TrackCase{"drums-48k-6", "05-snare.wav", "01-overhead-left.wav", Exact},
                               TrackCase{"drums-48k-12", "05-snare.wav", "01-overhead-left.wav", Exact},
                               TrackCase{"drums-44k1-6", "05-snare.wav", "09-floor-tom.wav", LeftOut}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

/// `samples` moved `shift` samples sooner, between the samples by a windowed sinc of 32 samples either way.
Signal MoveSooner(const Signal& samples, double shift) {
    constexpr int32_t taps = 32;
    const auto count = static_cast<int32_t>(samples.size());
    Signal moved(samples.size(), 0.0f);
    for (int32_t n = 0; n < count; ++n) {
        double sum = 0;
        for (int32_t k = -taps; k <= taps; ++k) {
            const int32_t m = n + k;
            if (m < 0 || m >= count) continue;
            const double x = n + shift - m;
            const double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
            const double window = 0.5 + 0.5 * std::cos(M_PI * x / (taps + 1));
            sum += samples[static_cast<size_t>(m)] * sinc * window;
        }
        moved[static_cast<size_t>(n)] = static_cast<float>(sum);
    }
    return moved;
}

TEST(SyncorCorpusJudge, ATrackOnTheSearchsLastLagLinesUpOnlyWhereTheWholeCapturesPeakThere) {
    // Against the room, the snare's microphone lies 0.34 samples within the search's last lag, where the whole
    // captures peak too: it lines up there, as it does moved 0.7 samples sooner, 0.14 samples within the window's edge.
    // Moved a whole sample sooner, beyond it, it stays out. A floor tom's microphone moved 4 samples sooner lies 0.48
    // samples within the edge and lines up; moved 5, its truth lies 0.52 samples past it, and its frames still top on
    // the last lag, where the whole captures rise on past it: lined up there, it would take a delay that "Maximum
    // delay" rules out. It stays out.
    const struct {
        const char* Set;
        const char* Track;
        double Sooner;
        CorpusVerdict Verdict;
    } cases[] = {{"drums-96k-13", "05-snare.wav", 0.0, ExactAmbiguous},
                 {"drums-96k-13", "05-snare.wav", 0.7, ExactAmbiguous},
                 {"drums-96k-13", "05-snare.wav", 1.0, LeftOut},
                 {"drums-96k-1", "09-floor-tom.wav", 4.0, Exact},
                 {"drums-96k-1", "09-floor-tom.wav", 5.0, LeftOut}};
    for (const auto& c : cases) {
        MultimicSet set = MultimicSet::Load(c.Set);
        const int32_t track = set.FindTrack(c.Track);
        MultimicSet::Track& moved = set.Tracks[static_cast<size_t>(track)];
        moved.Samples = MoveSooner(moved.Samples, c.Sooner);
        for (std::optional<MultimicSet::Path>& path : moved.Paths) {
            if (path) path->Arrival -= c.Sooner;
        }
        for (std::vector<MultimicSet::Path>& points : moved.Points) {
            for (MultimicSet::Path& point : points) point.Arrival -= c.Sooner;
        }
        SCOPED_TRACE(std::string(c.Set) + " " + c.Track + " " + std::to_string(c.Sooner));
        const CorpusAnalysis analysis = AnalyseSet(set, set.FindTrack("03-room.wav"), PressAt(set));
        const std::vector<CorpusJudgement> judged = JudgeTracks(set, analysis.Passage, analysis.GetEstimates());
        for (const CorpusJudgement& j : judged) {
            EXPECT_NE(j.Verdict, Wrong) << set.Tracks[static_cast<size_t>(j.Track)].File;
        }
        EXPECT_EQ(FindJudged(judged, track).Verdict, c.Verdict);
    }
}

TEST(SyncorCorpusJudge, ADrumsSecondMicrophoneLinesUpOnTheDrumItsFirstOneClaimed) {
    // A snare's top and bottom microphones hear one drum, a fraction of a sample apart: where only one of them was
    // found to be a close microphone, the other lines up against an overhead where the first one's placement and
    // their offset put it. A floor tom's microphone whose drum never plays stands beside no such microphone and stays
    // out.
    for (const TrackCase& c : {TrackCase{"hardkit-48k-3", "01-overhead-left.wav", "05-snare.wav", Exact},
                               TrackCase{"hardkit-44k1-8", "01-overhead-left.wav", "10-snare-bottom.wav", Exact},
                               TrackCase{"hardkit-48k-3", "01-overhead-left.wav", "09-floor-tom.wav", LeftOut}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AnOverheadLinesUpThroughItsPartnersFainterLegOnTheSnare) {
    // Against the snare's microphone, an overhead hears the snare clearly from above the kit, but too faintly to line
    // up alone, and its partner's leg stands below the bar that lines it up through a partner: both together place it.
    ExpectNoneWrongAndTrack({"hardkit-48k-10", "05-snare.wav", "01-overhead-left.wav", Exact});
}

TEST(SyncorCorpusJudge, ATomsMicrophoneAtNinetySixKilohertzThatItsPartnersPlaceOnlyRoughlyStaysOut) {
    // Against the room, a rack tom's microphone at 96 kHz stands too little above the rest to line up alone, and the
    // tracks that hear its drum clearly place it only more than a sample from its own peak: it stays where it was,
    // told, truly, that it hears several instruments, at each of three presses. Placed there, it would be held back
    // only by the sum, and told untruly that it combs it.
    for (const double seconds : {0.7, 0.9, 1.3}) {
        ExpectNoneWrongAndTrack({"hardkit-96k-12", "03-room.wav", "08-rack-tom-2.wav", LeftOut,
                                 SyncorReason::SeveralSources, static_cast<int64_t>(seconds * 96000)});
    }
}

TEST(SyncorCorpusJudge, ATrackThatCarriesSamplesThatAreNoNumberLinesUpAsWithout) {
    // A plug-in before this one may pass a sample that is no number, or an infinite one: the analysis measures it as
    // silence, so that it spreads through no transform. The snare's microphone and the reference, an overhead, each
    // with such a sample in the passage, line up as they do without it, and so does every other track.
    const MultimicSet clean = MultimicSet::Load("drums-48k-3");
    const int32_t main = clean.FindTrack("01-overhead-left.wav");
    const CorpusAnalysis expected = AnalyseSet(clean, main, PressAt(clean));
    for (const auto& [track, bad] : {std::pair{"05-snare.wav", NAN}, {"01-overhead-left.wav", INFINITY}}) {
        SCOPED_TRACE(track);
        MultimicSet set = clean;
        set.Tracks[static_cast<size_t>(set.FindTrack(track))].Samples[static_cast<size_t>(0.4 * set.SampleRate)] = bad;
        const CorpusAnalysis analysis = AnalyseSet(set, main, PressAt(set));
        ASSERT_EQ(analysis.Tracks.size(), expected.Tracks.size());
        for (size_t t = 0; t < analysis.Tracks.size(); ++t) {
            const CorpusTrackOutcome &got = analysis.Tracks[t], &want = expected.Tracks[t];
            EXPECT_EQ(got.Measured, want.Measured) << t;
            EXPECT_EQ(got.Reason, want.Reason) << t;
            EXPECT_EQ(got.Delay, want.Delay) << t;
            EXPECT_EQ(got.Inverted, want.Inverted) << t;
        }
    }
}

}  // namespace

TEST(SyncorCorpusJudge, WithoutAMainTrackAFloorTomsMicrophoneBesideTheKitIsNoReference) {
    // A floor tom's microphone whose drum never plays, or plays little, measured the most tracks: every close
    // microphone lined up against it, the snare's on its reflection from the floor, 2 to 74 samples late. An overhead
    // that measures nearly as much, and hears every drum from above, is the reference instead, and the snare's
    // microphone lines up on its truth.
    for (const TrackCase& c : {TrackCase{"hardkit-48k-97", nullptr, "05-snare.wav", Exact},
                               TrackCase{"drums-44k1-122", nullptr, "05-snare.wav", Exact}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AgainstTheSnaresMicrophoneNoTrackLinesUpOnAnotherArrival) {
    // Kits made after the corpus, the snare's microphone the main track. The kick drum's microphone, placed on its
    // truth by the tracks that hear the kick and left out by a check after, was chained along the ways to another
    // arrival of its broad lobe, 6 samples off: it stays out. The hi-hat's microphone, whose cells the snare's hardly
    // hears, lined up by its faint partners 4.4 ms before the snare's, 174 samples off: it stays out. The left
    // overhead lined up by its faint partners 3.4 ms before the snare's microphone, whose sound reaches it only 2.0 ms
    // after, 262 samples off: it lines up on the snare instead.
    for (const TrackCase& c : {TrackCase{"drums-48k-88", "05-snare.wav", "04-kick.wav", LeftOut},
                               TrackCase{"hardkit-48k-129", "05-snare.wav", "06-hihat.wav", LeftOut},
                               TrackCase{"drums-48k-129", "05-snare.wav", "01-overhead-left.wav", Exact}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AgainstTheSnaresMicrophoneARackTomHeardByAReflectionStaysOut) {
    // Kits made after the corpus, the snare's microphone the main track. A rack tom's microphone, whose drum the
    // snare's hears only by a reflection from the floor, lined up on an earlier peak of its own cells 1.7 and 2.0 ms
    // sooner than it hears the snare, 102 and 256 samples off its truth, the first inverted: two microphones beside
    // drums that are no low ones hear each other's drum about equally late, and it stays out.
    for (const TrackCase& c : {TrackCase{"drums-48k-159", "05-snare.wav", "07-rack-tom-1.wav", LeftOut},
                               TrackCase{"drums-96k-128", "05-snare.wav", "07-rack-tom-1.wav", LeftOut}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, ATomsMicrophoneJustBehindTheSnaresStaysOutAsItsDrumHardlyPlays) {
    // Two kits made after the corpus, the snare's microphone the main track, whose first rack tom hardly plays in the
    // passage: its microphone lined up on the snare's sound 0.31 and 0.28 ms behind the snare's, 47 and 97 samples off
    // its truth, once found to be a close microphone and once not. A second microphone of the snare hears it within
    // 0.15 ms, one above the kit 2 ms or more after: between the two stands another drum's, whose own drum is silent.
    for (const TrackCase& c :
         {TrackCase{"drums-48k-212", "05-snare.wav", "07-rack-tom-1.wav", LeftOut, SyncorReason::OwnSourceQuiet},
          TrackCase{"drums-96k-200", "05-snare.wav", "07-rack-tom-1.wav", LeftOut, SyncorReason::OwnSourceQuiet}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AgainstTheSnaresMicrophoneAnOverheadIsNoCloseMicrophoneOfASoundItHearsFirst) {
    // A kit made after the corpus, the snare's microphone the main track. The right overhead's own cells peaked 1.79 ms
    // before the snare's microphone, as a kick drum's inner microphone's do, where it hears the snare 3.02 ms after
    // it: the nearest microphone of a sound hears the reference's drum at most twice its own distance from the sound
    // later than the reference hears that sound. Lined up so, it lay 461 samples off its truth; it lines up on the
    // snare instead.
    ExpectNoneWrongAndTrack({"drums-96k-188", "05-snare.wav", "02-overhead-right.wav", Exact});
}

TEST(SyncorCorpusJudge, AFarTrackIsToldTheWholeCapturesDistanceWhereTheFramesRestOnAReflection) {
    // Against a hall's microphone, the frames' far peak and the arrival of their energy lay together on a reflection
    // 17 % and 2.4 times further than the track truly lies, where the whole captures' far peak, elsewhere, stood
    // 1.48 and 1.27 times as high above the rest: the alto's spot microphone, told 26 ms for 22.9, and the pair's left
    // microphone, told 31 ms for 12.9.
    for (const TrackCase& c :
         {TrackCase{"choir-44k1-92", "08-room-left.wav", "04-spot-alto.wav", LeftOut, SyncorReason::BeyondMaximumDelay},
          TrackCase{"choir-48k-82", "08-room-left.wav", "01-ab-left.wav", LeftOut, SyncorReason::BeyondMaximumDelay}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, AnotherPerformancesTrackSharesNoSoundAtEveryMainTrack) {
    // The unrelated track, another kit's microphone in another room, met the snare's microphone at a far offset by
    // chance and was told that it lies 33 ms away; against an overhead or the room, that it hears several sources.
    // It shares no waveform with any track of the kit, whatever their beats share, and is told so.
    const MultimicSet set = MultimicSet::Load("hardkit-44k1-98");
    const int32_t unrelated = set.FindTrack("12-unrelated.wav");
    for (const char* main :
         {"05-snare.wav", "01-overhead-left.wav", "03-room.wav", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(main ? main : "none");
        const CorpusAnalysis analysis = AnalyseSet(set, main ? set.FindTrack(main) : -1, PressAt(set));
        const CorpusJudgement found =
            FindJudged(JudgeTracks(set, analysis.Passage, analysis.GetEstimates()), unrelated);
        EXPECT_EQ(found.Verdict, LeftOut);
        EXPECT_TRUE(found.ReasonTrue);
        EXPECT_EQ(analysis.Tracks[static_cast<size_t>(unrelated)].Reason, SyncorReason::NoCommonSignal);
    }
}

TEST(SyncorCorpusJudge, ARoomLinesUpOnTheSnareWhereTheCloseMicrophonesExplainIt) {
    // Against the snare's microphone, the room's correlation holds every drum at its own offset and none stands out:
    // it was left out as hearing several sources. Taken as the close microphones through their own filters, the room
    // shows the snare's filter sharply 9.3 to 9.9 ms behind, where the other drums' filters place it too, and it lines
    // up there, on the snare's sound.
    for (const TrackCase& c : {TrackCase{"drums-48k-10", "05-snare.wav", "03-room.wav", ExactAmbiguous},
                               TrackCase{"hardkit-48k-5", "05-snare.wav", "03-room.wav", ExactAmbiguous}}) {
        ExpectNoneWrongAndTrack(c);
    }
}

TEST(SyncorCorpusJudge, APairsSecondMicrophoneLinesUpWhereBothPeaksAndTheSystemAgree) {
    // Against the first overhead, as the main track or drawn without one, the second hears every drum about equally
    // far behind it, and no drum's offset stands out: it was told that it hears several sources, untruly where its
    // truth is clear. Its peak against the first, the first's against it and the first solved as every other track
    // through its own filter place it on one sample, and it lines up there.
    for (const TrackCase& c : {TrackCase{"hardkit-96k-6", "01-overhead-left.wav", "02-overhead-right.wav", Exact},
                               TrackCase{"hardkit-96k-6", nullptr, "02-overhead-right.wav", Exact},
                               TrackCase{"drums-96k-5", nullptr, "02-overhead-right.wav", ExactAmbiguous}}) {
        ExpectNoneWrongAndTrack(c);
    }
}
