#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <set>

#include "support/syncor/corpus_judge.h"
#include "support/syncor/multimic_corpus.h"

namespace {

using Kind = MultimicSet::TrackKind;

constexpr double kSpeedOfSound = 343.0;

/// The lag, within `radius` samples either way, at which `track` best matches `reference` by plain correlation, and
/// the sign of that match. Positive lags: the track comes later.
std::pair<int32_t, int32_t> PlainPeak(const Signal& reference, const Signal& track, int32_t radius) {
    double best = 0;
    std::pair<int32_t, int32_t> found{0, 1};
    for (int32_t lag = -radius; lag <= radius; ++lag) {
        double sum = 0;
        for (size_t i = radius; i + radius < reference.size(); ++i) sum += double(reference[i]) * track[i + lag];
        if (std::abs(sum) > best) best = std::abs(sum), found = {lag, sum < 0 ? -1 : 1};
    }
    return found;
}

/// The earliest of the direct paths by which `track` hears `source`, from any of its points.
double Earliest(const MultimicSet::Track& track, int32_t source) {
    double earliest = track.Paths[source]->Arrival;
    for (const MultimicSet::Path& point : track.Points[source]) earliest = std::min(earliest, point.Arrival);
    return earliest;
}

/// A hard kit: every kind of drum track, and one track wired inverted. Its kick microphone is inside the shell.
class MultimicCorpus : public testing::Test {
protected:
    // Loaded by each test, so that a set that cannot be read fails the test rather than skipping it.
    void SetUp() override { Kit = std::make_unique<MultimicSet>(MultimicSet::Load("hardkit-48k-1")); }

    int32_t Track(const std::string& file) const {
        const int32_t track = Kit->FindTrack(file);
        EXPECT_GE(track, 0) << file;
        return track;
    }
    MultimicTruth Whole(int32_t track, int32_t reference) const {
        return Truth(*Kit, track, reference, 0, Kit->Frames);
    }

    std::unique_ptr<MultimicSet> Kit;
};

TEST_F(MultimicCorpus, IndexHoldsEverySceneAtEveryRate) {
    std::set<std::string> kinds;
    int32_t steady = 0;
    const std::vector<std::string> names = MultimicSet::Names();
    EXPECT_GE(names.size(), 48u);
    for (const char* kind : {"drums", "choir", "single", "hardkit"}) {
        for (const char* rate : {"44k1", "48k", "96k"}) {
            const std::string prefix = std::string(kind) + "-" + rate + "-";
            EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](auto& n) { return n.starts_with(prefix); }))
                << prefix;
        }
    }
    for (const std::string& name : names) steady += name.find("-long-") != std::string::npos;
    EXPECT_EQ(steady, 8);
    const MultimicSet choir = MultimicSet::Load("choir-long-48k-101");
    EXPECT_EQ(choir.SampleRate, 48000);
    EXPECT_GE(choir.SteadyEnd - choir.SteadyBegin, 8 * 48000);
}

// The direct paths are where the scene put the microphones: close ones 7 to 12 cm from their drum's nearest head
// (the kick's in front of its resonant head hears it once the air has crossed the shell, 35 to 45 cm deep), the
// overheads above the kit, the far room microphone more than "Maximum delay" (10 ms) behind the overheads. The kick
// radiates from both heads: the overheads above the drummer hear its batter head louder, the room microphone in
// front of the kit its resonant head.
TEST_F(MultimicCorpus, PathsFollowTheGeometry) {
    const double metres = kSpeedOfSound / Kit->SampleRate;
    const MultimicSet front = MultimicSet::Load("hardkit-48k-2");
    ASSERT_GE(Track("04-kick-in.wav"), 0);
    ASSERT_GE(front.FindTrack("04-kick.wav"), 0);
    for (const MultimicSet* set : {static_cast<const MultimicSet*>(Kit.get()), &front}) {
        const int32_t kick = 0;
        ASSERT_EQ(set->Sources[kick], "kick");
        for (const MultimicSet::Track& track : set->Tracks) {
            if (track.Kind == Kind::Close || track.Kind == Kind::BleedOnly || track.Kind == Kind::Bottom) {
                const bool beforeTheShell = track.File == "04-kick.wav";
                ASSERT_TRUE(track.Paths[track.Own]) << track.File;
                EXPECT_GE(Earliest(track, track.Own) * metres, beforeTheShell ? 0.42 : 0.07) << track.File;
                EXPECT_LE(Earliest(track, track.Own) * metres, beforeTheShell ? 0.575 : 0.125) << track.File;
                EXPECT_EQ(track.Paths[track.Own]->Amplitude < 0, (track.Wiring < 0) != (track.Kind == Kind::Bottom))
                    << track.File;
            }
            if (track.Kind == Kind::Overhead || track.Kind == Kind::Room) {
                ASSERT_EQ(track.Points[kick].size(), 2u) << track.File;
                const double batter = std::abs(track.Points[kick][0].Amplitude);
                const double resonant = std::abs(track.Points[kick][1].Amplitude);
                EXPECT_EQ(batter > resonant, track.Kind == Kind::Overhead) << set->Name << " " << track.File;
            }
        }
    }
    const int32_t overhead = Track("01-overhead-left.wav");
    for (const auto& path : Kit->Tracks[overhead].Paths) {
        if (path) {
            EXPECT_GE(path->Arrival * metres, 0.5);
        }
    }
    const MultimicTruth far = Whole(Track("11-far-room.wav"), overhead);
    EXPECT_FALSE(far.Unrelated);
    EXPECT_TRUE(far.IsBeyond(0.010 * Kit->SampleRate, 0.010 * Kit->SampleRate));
    EXPECT_FALSE(Whole(Track("03-room.wav"), overhead).IsBeyond(0.010 * Kit->SampleRate, 0.010 * Kit->SampleRate));
}

TEST_F(MultimicCorpus, TruthOfEachKindOfTrack) {
    const int32_t overhead = Track("01-overhead-left.wav");
    const int32_t snare = Track("05-snare.wav");
    const int32_t snareSource = Kit->Tracks[snare].Own;
    EXPECT_EQ(Kit->Sources[snareSource], "snare");

    // A close microphone rests on its own drum, lined up with the overhead's hearing of it.
    const MultimicTruth close = Whole(snare, overhead);
    ASSERT_EQ(close.Choices.size(), 1u);
    EXPECT_EQ(close.Best().Source, snareSource);
    EXPECT_DOUBLE_EQ(close.Best().Lag, Kit->Tracks[snare].Paths[snareSource]->Arrival -
                                           Kit->Tracks[overhead].Paths[snareSource]->Arrival);
    EXPECT_LT(close.Best().Lag, 0);
    EXPECT_EQ(close.Best().Polarity, Kit->Tracks[snare].Wiring);
    EXPECT_FALSE(close.Ambiguous || close.OwnSourceHardlyPlays || close.OwnSourceOutweighed || close.Unrelated);
    // Against the snare's microphone a tom's rests on the tom all the same, though the snare outweighs the tom in what
    // the two share.
    const int32_t tom = Track("07-rack-tom-1.wav");
    const MultimicTruth beside = Whole(tom, snare);
    EXPECT_EQ(beside.Best().Source, Kit->Tracks[tom].Own);
    EXPECT_FALSE(beside.Ambiguous);
    EXPECT_TRUE(beside.OwnSourceOutweighed);
    EXPECT_TRUE(close.Accepts(std::round(close.Best().Lag), close.Best().Polarity));
    EXPECT_FALSE(close.Accepts(std::round(close.Best().Lag) + 2, close.Best().Polarity));
    EXPECT_FALSE(close.Accepts(std::round(close.Best().Lag), -close.Best().Polarity));

    // The snare's bottom head is heard inverted against its top.
    const int32_t bottom = Track("10-snare-bottom.wav");
    const MultimicTruth under = Whole(bottom, snare);
    EXPECT_EQ(under.Best().Polarity, -Kit->Tracks[snare].Wiring * Kit->Tracks[bottom].Wiring);

    // The drum that never plays leaves its microphone bleed alone; the unrelated track shares nothing either way.
    const auto bleed = std::find_if(Kit->Tracks.begin(), Kit->Tracks.end(),
                                    [](const MultimicSet::Track& t) { return t.Kind == Kind::BleedOnly; });
    ASSERT_NE(bleed, Kit->Tracks.end());
    const MultimicTruth bled = Whole(int32_t(bleed - Kit->Tracks.begin()), overhead);
    EXPECT_TRUE(bled.OwnSourceHardlyPlays);
    // Its own drum is silent: beyond a search of no width, yet the microphone holds nothing that says how far.
    EXPECT_TRUE(bled.OwnSourceSilent);
    EXPECT_TRUE(bled.IsBeyond(0, 0));
    EXPECT_FALSE(bled.IsHeardBeyond(0, 0));
    EXPECT_FALSE(close.OwnSourceHardlyPlays || close.OwnSourceSilent);
    EXPECT_TRUE(close.IsHeardBeyond(0, 0));
    const int32_t unrelated = Track("12-unrelated.wav");
    EXPECT_TRUE(Whole(unrelated, overhead).Unrelated);
    EXPECT_TRUE(Whole(overhead, unrelated).Unrelated);
    EXPECT_TRUE(Whole(unrelated, overhead).Choices.empty());

    // An overhead against the other rests on the source that weighs most in both, and lists the others that come
    // near it.
    const MultimicTruth pair = Whole(Track("02-overhead-right.wav"), overhead);
    const std::vector<double> left = Kit->Weights(overhead, 0, Kit->Frames);
    const std::vector<double> right = Kit->Weights(Track("02-overhead-right.wav"), 0, Kit->Frames);
    for (size_t s = 0; s < left.size(); ++s) {
        EXPECT_LE(std::sqrt(left[s] * right[s]), std::sqrt(left[pair.Best().Source] * right[pair.Best().Source]));
    }
    EXPECT_EQ(pair.Ambiguous, std::any_of(pair.Choices.begin(), pair.Choices.end(),
                                          [&](auto& c) { return std::abs(c.Lag - pair.Best().Lag) > 1; }));
}

// A drum with two heads offers the difference of each head in the track against each in the reference, the heaviest
// by their direct amplitudes first: the stronger head's in each, as the paths give it.
TEST_F(MultimicCorpus, TruthOfADrumWithTwoHeads) {
    const MultimicSet front = MultimicSet::Load("hardkit-48k-2");
    // (set, track, reference, the heads (track's, reference's) that the truth rests on, and others that it accepts
    // or not)
    const struct {
        const MultimicSet& Set;
        const char* Track;
        const char* Reference;
        std::pair<int32_t, int32_t> First;
        std::vector<std::pair<int32_t, int32_t>> Accepted, Refused;
    } cases[] = {
        // The snare-bottom microphone against the snare's: each one's louder head, the bottom inverted against the
        // top; the same head in both puts the louder heads apart.
        {*Kit, "10-snare-bottom.wav", "05-snare.wav", {1, 0}, {}, {{0, 0}, {1, 1}}},
        // Against a kick microphone in front of the drum, which hears the snare's heads nearly alike: the bottom
        // head's arrival in both as well.
        {front, "10-snare-bottom.wav", "04-kick.wav", {1, 0}, {{1, 1}}, {}},
        // The kick inside the shell against the overhead, which hears the batter head and, half as loud and later,
        // the resonant head.
        {*Kit, "04-kick-in.wav", "01-overhead-left.wav", {0, 0}, {{0, 1}}, {{1, 1}}},
        // In front of the drum: its resonant head against the overhead's batter head, and against its resonant one.
        {front, "04-kick.wav", "01-overhead-left.wav", {1, 0}, {{1, 1}}, {}},
    };
    for (const auto& c : cases) {
        const int32_t track = c.Set.FindTrack(c.Track);
        const int32_t reference = c.Set.FindTrack(c.Reference);
        ASSERT_GE(track, 0) << c.Track;
        ASSERT_GE(reference, 0) << c.Reference;
        const MultimicSet::Track& t = c.Set.Tracks[track];
        const MultimicSet::Track& r = c.Set.Tracks[reference];
        const int32_t own = t.Own;
        const auto lag = [&](std::pair<int32_t, int32_t> heads) {
            return t.Points[own][heads.first].Arrival - r.Points[own][heads.second].Arrival;
        };
        const auto polarity = [&](std::pair<int32_t, int32_t> heads) {
            return (t.Points[own][heads.first].Amplitude < 0) == (r.Points[own][heads.second].Amplitude < 0) ? 1 : -1;
        };
        const MultimicTruth truth = Truth(c.Set, track, reference, 0, c.Set.Frames);
        const std::string what = c.Set.Name + " " + c.Track + " against " + c.Reference;
        ASSERT_FALSE(truth.Choices.empty()) << what;
        EXPECT_EQ(truth.Best().Source, own) << what;
        EXPECT_EQ(std::pair(truth.Best().TrackPoint, truth.Best().ReferencePoint), c.First) << what;
        EXPECT_DOUBLE_EQ(truth.Best().Lag, t.Paths[own]->Arrival - r.Paths[own]->Arrival) << what;
        EXPECT_DOUBLE_EQ(truth.Best().Lag, lag(c.First)) << what;
        EXPECT_EQ(truth.Best().Polarity, polarity(c.First)) << what;
        for (const auto& heads : c.Accepted) EXPECT_TRUE(truth.Accepts(lag(heads), polarity(heads))) << what;
        for (const auto& heads : c.Refused) EXPECT_FALSE(truth.Accepts(lag(heads), polarity(heads))) << what;
        EXPECT_EQ(truth.Ambiguous, !c.Accepted.empty()) << what;
    }
}

// What the files hold agrees with the truth: the snare's top and bottom microphones, each mostly snare, match best
// at the truth's lag and polarity, and each track's energy is what the truth adds up for it.
TEST_F(MultimicCorpus, FilesAgreeWithTheTruth) {
    const int32_t snare = Track("05-snare.wav");
    const int32_t bottom = Track("10-snare-bottom.wav");
    const MultimicTruth truth = Whole(bottom, snare);
    const auto [lag, polarity] = PlainPeak(Kit->Tracks[snare].Samples, Kit->Tracks[bottom].Samples, 40);
    EXPECT_NEAR(lag, truth.Best().Lag, 1);
    EXPECT_EQ(polarity, truth.Best().Polarity);

    for (const MultimicSet::Track& track : Kit->Tracks) {
        if (track.Kind == Kind::Unrelated) continue;
        double expected = 0, actual = 0;
        for (const auto& energy : track.Energy) expected += std::accumulate(energy.begin(), energy.end(), 0.0);
        expected += std::accumulate(track.Noise.begin(), track.Noise.end(), 0.0);
        for (float sample : track.Samples) actual += double(sample) * sample;
        EXPECT_NEAR(expected / actual, 1, 0.06) << track.File;
    }
    // A passage's weights cover the track: with the noise, they add up to one.
    const std::vector<double> weights = Kit->Weights(snare, 48000, 96000);
    EXPECT_LT(std::accumulate(weights.begin(), weights.end(), 0.0), 1);
    EXPECT_GT(std::accumulate(weights.begin(), weights.end(), 0.0), 0.999);
}

TEST_F(MultimicCorpus, MainTrackChoicesOfEachScene) {
    // (set, the close microphone asked for, the main tracks' files by role: overhead, room, close; "" where the set
    // has none)
    const struct {
        const char* Set;
        const char* Close;
        std::vector<std::string> Files;
    } cases[] = {
        {"drums-44k1-1", "", {"01-overhead-left.wav", "03-room.wav", "05-snare.wav"}},
        {"hardkit-96k-2", "", {"01-overhead-left.wav", "03-room.wav", "05-snare.wav"}},
        {"choir-48k-1", "", {"01-ab-left.wav", "", "05-spot-tenor.wav"}},
        {"single-44k1-2", "", {"", "02-far.wav", "01-close.wav"}},
        // Another close microphone as the main track, where the set has it; a name that is a part of another's
        // ("kick" of "kick-in"), or no microphone at an instrument of its own ("room"), chooses none.
        {"drums-44k1-1", "hihat", {"01-overhead-left.wav", "03-room.wav", "06-hihat.wav"}},
        {"drums-44k1-1", "floor-tom", {"01-overhead-left.wav", "03-room.wav", "09-floor-tom.wav"}},
        {"hardkit-96k-2", "snare-bottom", {"01-overhead-left.wav", "03-room.wav", "10-snare-bottom.wav"}},
        {"drums-44k1-1", "room", {"01-overhead-left.wav", "03-room.wav", ""}},
        {"drums-44k1-1", "tom", {"01-overhead-left.wav", "03-room.wav", ""}},
        {"choir-48k-1", "hihat", {"01-ab-left.wav", "", ""}},
    };
    for (const auto& c : cases) {
        const MultimicSet set = MultimicSet::Load(c.Set);
        const std::vector<MultimicMainTrack> choices = MainTrackChoices(set, c.Close);
        std::vector<std::string> files;
        for (const char* role : {"overhead", "room", "close"}) {
            const auto found = std::find_if(choices.begin(), choices.end(),
                                            [&](const MultimicMainTrack& m) { return std::string(m.Role) == role; });
            files.push_back(found == choices.end() ? "" : set.Tracks[found->Track].File);
        }
        EXPECT_EQ(files, c.Files) << c.Set << " " << c.Close;
        EXPECT_EQ(std::string(choices.back().Role), "none");
        EXPECT_EQ(choices.back().Track, -1);
    }
}

// Without a main track, the reference is chosen so that the fewest tracks are inverted, and the sum is the same. On a
// hard kit, whose snare-bottom microphone hears its drum inverted and whose one microphone is wired inverted, both line
// up inverted against an upright reference, and no other track that lines up would invert fewer as the reference.
// With the reference's microphone wired inverted in place of the other one, the same tracks line up as far apart and
// with the same signs to each other, against a reference that is not inverted: the sum is the same.
TEST_F(MultimicCorpus, WithoutAMainTrackTheFewestTracksAreInvertedAndTheSumIsTheSame) {
    const auto press = static_cast<int64_t>(0.3 * Kit->SampleRate);
    const CorpusAnalysis chosen = AnalyseSet(*Kit, -1, press);
    const std::vector<CorpusTrackOutcome>& result = chosen.Tracks;
    const int32_t bottom = Track("10-snare-bottom.wav");
    const auto wired = std::find_if(Kit->Tracks.begin(), Kit->Tracks.end(),
                                    [](const MultimicSet::Track& track) { return track.Wiring < 0; });
    ASSERT_NE(wired, Kit->Tracks.end());
    const auto reversed = static_cast<int32_t>(wired - Kit->Tracks.begin());
    for (const int32_t inverted : {bottom, reversed}) {
        EXPECT_TRUE(result[inverted].Measured && result[inverted].Inverted) << Kit->Tracks[inverted].File;
    }
    std::vector<int32_t> linedUp;
    for (int32_t i = 0; i < static_cast<int32_t>(result.size()); ++i) {
        if (result[i].Measured) linedUp.push_back(i);
    }
    ASSERT_GE(linedUp.size(), 4u);
    // As the reference, a track leaves upright those of its own sign and inverts the rest.
    const auto inverts = [&](int32_t reference) {
        return std::count_if(linedUp.begin(), linedUp.end(),
                             [&](int32_t i) { return result[i].Inverted != result[reference].Inverted; });
    };
    const int32_t reference = chosen.Passage.Reference;
    ASSERT_GE(reference, 0);
    EXPECT_FALSE(result[reference].Inverted);
    for (const int32_t other : linedUp) {
        EXPECT_LE(inverts(reference), inverts(other)) << Kit->Tracks[other].File;
    }
    EXPECT_LT(inverts(reference), inverts(bottom));

    MultimicSet rewired = *Kit;
    for (const int32_t turned : {reference, reversed}) {
        for (float& sample : rewired.Tracks[turned].Samples) sample = -sample;
    }
    const CorpusAnalysis analysis = AnalyseSet(rewired, -1, press);
    const std::vector<CorpusTrackOutcome>& tracks = analysis.Tracks;
    ASSERT_GE(analysis.Passage.Reference, 0);
    EXPECT_FALSE(tracks[analysis.Passage.Reference].Inverted);
    for (int32_t i = 0; i < static_cast<int32_t>(result.size()); ++i) {
        const std::string& file = Kit->Tracks[i].File;
        ASSERT_EQ(tracks[i].Measured, result[i].Measured) << file;
        if (!result[i].Measured) continue;
        EXPECT_NEAR(tracks[i].Delay - tracks[reference].Delay, result[i].Delay - result[reference].Delay, 1) << file;
        // Of the same sign to the reference's microphone as before, but for the two wired the other way.
        const bool turned = i == reference || i == reversed;
        EXPECT_EQ(tracks[i].Inverted != tracks[reference].Inverted, result[i].Inverted == turned) << file;
    }
}

}  // namespace
