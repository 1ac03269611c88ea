#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/syncor/multimic_corpus.h"
#include "syncor/syncor_source_map.h"

namespace {

using Kind = MultimicSet::TrackKind;

/// Maps `set`'s passage from `begin` as the analysis does, searching `maxDelay` seconds either way, without the tracks
/// `leftOut`.
void MapPassage(SyncorSourceMap& map, const MultimicSet& set, int32_t begin, double maxDelay,
                const std::vector<size_t>& leftOut = {}) {
    const int32_t half = set.SampleRate > 48000 ? 262144 : 131072;
    const auto kept = [&](size_t t) { return std::find(leftOut.begin(), leftOut.end(), t) == leftOut.end(); };
    int32_t tracks = 0;
    for (size_t t = 0; t < set.Tracks.size(); ++t) tracks += kept(t);
    map.Start(tracks, half, set.SampleRate, static_cast<int32_t>(set.SampleRate * maxDelay));
    for (size_t t = 0; t < set.Tracks.size(); ++t) {
        if (kept(t)) map.AddTrack(set.Tracks[t].Samples.data() + begin, 0);
    }
    map.Map();
}

/// The close microphones that the map finds in `set`'s passage from `begin`, without the tracks `leftOut`, one letter
/// a track mapped: `c` for a close or spot microphone found, `-` for one not found, `X` for any other track found, `.`
/// for any other left alone.
std::string FindClose(const MultimicSet& set, int32_t begin, const std::vector<size_t>& leftOut = {}) {
    SyncorSourceMap map;
    MapPassage(map, set, begin, 0.02, leftOut);
    std::string found;
    int32_t mapped = 0;
    for (size_t t = 0; t < set.Tracks.size(); ++t) {
        if (std::find(leftOut.begin(), leftOut.end(), t) != leftOut.end()) continue;
        const bool own = set.Tracks[t].Kind == Kind::Spot || set.Tracks[t].Kind == Kind::Close;
        const bool close = map.IsClose(mapped++);
        found += own ? (close ? 'c' : '-') : (close ? 'X' : '.');
    }
    return found;
}

/// The peak of `track`'s microphone against `reference` in the passage of `name` from 0.3 s, searching 10 ms either
/// way, where the map finds each of the tracks `close` to be a close microphone.
SyncorSourceMap::Peak MapArrivalPeak(const char* name, int32_t track, int32_t reference,
                                     std::initializer_list<int32_t> close) {
    const MultimicSet set = MultimicSet::Load(name);
    SyncorSourceMap map;
    MapPassage(map, set, static_cast<int32_t>(set.SampleRate * 0.3), 0.01);
    for (const int32_t t : close) EXPECT_TRUE(map.IsClose(t)) << "track " << t;
    return map.GetPeak(track, reference);
}

/// A tom's microphone against the track `Reference` of the set `Set`, where its truth is `Truth`.
struct TomCase {
    const char* Set;
    int32_t Reference;
    double Truth;
};

/// How far `lag`, rounded to a whole sample as the analysis applies it, lies from `truth`.
double RoundedOff(double lag, double truth) {
    return std::fabs(static_cast<double>(std::lround(lag)) - truth);
}

}  // namespace

// A choir's spot microphone hears its singer first and loudest of all tracks, though its peaks against the other spot
// microphones, which hear their own singers as loud, stand out little; neither pair nor room microphone is one.
TEST(SyncorCloseFinder, FindsEverySpotMicrophoneOfAChoir) {
    struct Case {
        const char* Set;
        const char* Found;
    };
    const Case cases[] = {
        {"choir-96k-5", "..ccccc"},
        {"choir-96k-9", "..ccccc"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Set);
        const MultimicSet set = MultimicSet::Load(test.Set);
        EXPECT_EQ(FindClose(set, static_cast<int32_t>(set.SampleRate * 0.3)), test.Found);
    }
}

// An overhead above a kit whose rack tom's microphone is left out hears the loudest sound of its cells, in the cells
// where it stands loud against the second tom's microphone, at about the moment that microphone does: it hears the kit
// together with the drums' microphones, not its own instrument before every other track, and is no close microphone.
TEST(SyncorCloseFinder, TakesNoOverheadThatHearsTheKitWithADrumsMicrophone) {
    const MultimicSet set = MultimicSet::Load("drums-44k1-13");
    EXPECT_EQ(FindClose(set, static_cast<int32_t>(set.SampleRate * 0.3), {6}), "...ccc--");
}

// A rack tom's microphone that the hi-hat's, found close before it, hears at the same moment stands beside the hi-hat:
// it is the tom's close microphone all the same.
TEST(SyncorCloseFinder, FindsATomBesideTheHiHatsMicrophone) {
    const MultimicSet set = MultimicSet::Load("drums-44k1-2");
    EXPECT_EQ(FindClose(set, static_cast<int32_t>(set.SampleRate * 0.3), {1, 2}), ".-ccccc");
}

// A snare's microphone hears the bottom head, inverted, about 0.4 ms after the top one; in its correlations with the
// overheads that shows as a peak of the top's own sign just after it, 0.77 to 0.95 as high, so that no peak of the
// microphone stands out. Read over that other head, it is the snare's close microphone, lined up on the top head
// against the overhead; against the hi-hat's microphone beside it, its peak is left as it was.
TEST(SyncorCloseFinder, FindsTheSnaresMicrophoneThatHearsBothHeads) {
    const MultimicSet set = MultimicSet::Load("drums-48k-10");
    const auto begin = static_cast<int32_t>(set.SampleRate * 0.3);
    EXPECT_EQ(FindClose(set, begin), "...-ccccc");
    SyncorSourceMap map;
    MapPassage(map, set, begin, 0.02);
    constexpr int32_t kOverheadLeft = 0, kSnare = 4, kHiHat = 5;
    const SyncorSourceMap::Peak& overhead = map.GetPeak(kSnare, kOverheadLeft);
    ASSERT_TRUE(overhead.Valid);
    EXPECT_GT(overhead.Earlier, 0.9);
    EXPECT_FALSE(overhead.EarlierInverted);
    EXPECT_GE(overhead.Clearance, SyncorSourceMap::kClear);
    EXPECT_LT(map.GetPeak(kSnare, kHiHat).Clearance, SyncorSourceMap::kClear);
    std::vector<SyncorSourceMap::Placement> placements;
    map.Measure(kOverheadLeft, placements);
    // Its truth: -140.62 samples.
    EXPECT_EQ(placements[kSnare].Kind, SyncorSourceMap::Verdict::Measured);
    EXPECT_EQ(placements[kSnare].Lag, -141);
    EXPECT_FALSE(placements[kSnare].Inverted);
}

// A spot microphone found to be no close one, its peaks standing out faintly, is placed on its own peak against the
// pair by the tracks that hear its singer, to a fraction of a sample.
TEST(SyncorCloseFinder, PlacesAQuietSpotMicrophoneByItsFaintPartners) {
    struct Case {
        const char* Set;
        double Start, MaxDelay;
        int32_t Track, CloseBeside, Lag;
    };
    const Case cases[] = {
        // A quiet singer among louder voices: the alto's spot microphone against the pair's left one, truth -344.56.
        {"choir-48k-6", 0.3, 0.02, 3, -1, -345},
        // The baritone's spot microphone hears the tenor clearly, yet in the tenor's cells its leg to the pair lies on
        // another singer's voice, where that singer's spot microphone places it: it says nothing of the tenor, and the
        // other partners place the tenor on its own peak all the same. Truth -357.44.
        {"choir-44k1-9", 1.2, 0.01, 4, 5, -357},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Set);
        const MultimicSet set = MultimicSet::Load(c.Set);
        SyncorSourceMap map;
        MapPassage(map, set, static_cast<int32_t>(set.SampleRate * c.Start), c.MaxDelay);
        ASSERT_FALSE(map.IsClose(c.Track));
        if (c.CloseBeside >= 0) ASSERT_TRUE(map.IsClose(c.CloseBeside));
        const SyncorSourceMap::Placement placed = map.PlaceByFaintPartners(c.Track, 0);
        EXPECT_EQ(placed.Kind, SyncorSourceMap::Verdict::Measured);
        EXPECT_EQ(placed.Lag, c.Lag);
        EXPECT_FALSE(placed.Inverted);
    }
}

// A hall microphone that hears a spot microphone's singer far beyond "Maximum delay" hears it through the hall's
// reflections: its peak against the spot lies off the singer's direct sound, and its leg to the pair lies elsewhere
// too. It says nothing of where the spot lies, and the tracks within reach place the alto on its own peak.
TEST(SyncorCloseFinder, LetsNoHallMicrophoneBeyondTheSearchDenyASpotsPartners) {
    struct Case {
        const char* Set;
        int32_t Reference, Lag;
        // Whether its own peak stands clear, so that the partners confirm it as they confirm a pair's.
        bool Clear;
    };
    constexpr int32_t kAlto = 3, kHallRight = 8;
    // The alto's truths: -338.35 against the pair's left microphone, -357.29 against its right one; -736.50 at 96 kHz.
    const Case cases[] = {{"choir-long-44k1-101", 0, -338, false},
                          {"choir-long-44k1-101", 1, -357, false},
                          {"choir-long-96k-101", 0, -736, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Set << " against " << c.Reference);
        const MultimicSet set = MultimicSet::Load(c.Set);
        SyncorSourceMap map;
        MapPassage(map, set, static_cast<int32_t>(set.SampleRate * 0.3), 0.01);
        ASSERT_FALSE(map.IsClose(kAlto));
        const SyncorSourceMap::Peak& hall = map.GetPeak(kAlto, kHallRight);
        ASSERT_TRUE(hall.Valid);
        ASSERT_GE(hall.Clearance, SyncorSourceMap::kClear);
        ASSERT_GT(-hall.Lag, set.SampleRate * 0.01);
        const SyncorSourceMap::Placement placed = map.PlaceByFaintPartners(kAlto, c.Reference);
        EXPECT_EQ(placed.Kind, SyncorSourceMap::Verdict::Measured);
        EXPECT_EQ(placed.Lag, c.Lag);
        EXPECT_FALSE(placed.Inverted);
        ASSERT_EQ(map.IsNearerToOwnSound(kAlto, c.Reference), c.Clear);
        if (c.Clear) EXPECT_TRUE(map.IsConfirmedByPartners(kAlto, c.Reference, placed));
    }
}

// The alto's spot microphone, not found to be a close one, hears the tenor's singer just after the tenor's microphone
// does, as a drum's microphone beside the snare hears the snare: but the alto's singer sings, and the tenor's
// microphone hears her as late as the alto's microphone hears the tenor. It lines up on its own singer, though its
// peak stands out only faintly, rather than being told that its instrument hardly plays.
TEST(SyncorCloseFinder, LinesUpASpotBesideTheReferenceOnTheMirror) {
    const MultimicSet set = MultimicSet::Load("choir-long-44k1-101");
    SyncorSourceMap map;
    MapPassage(map, set, static_cast<int32_t>(set.SampleRate * 0.3), 0.01);
    constexpr int32_t kAlto = 3, kTenor = 4;
    ASSERT_FALSE(map.IsClose(kAlto));
    ASSERT_TRUE(map.IsClose(kTenor));
    const SyncorSourceMap::Peak& own = map.GetPeak(kAlto, kTenor);
    const SyncorSourceMap::Peak& heard = map.GetPeak(kTenor, kAlto);
    ASSERT_TRUE(own.Valid && heard.Valid);
    // The alto's own peak stands below the bar at which a peak stands out on its own; the tenor's stands out.
    ASSERT_LT(own.Clearance, SyncorSourceMap::kClear);
    ASSERT_GE(heard.Clearance, SyncorSourceMap::kClear);
    std::vector<SyncorSourceMap::Placement> placements;
    map.Measure(kTenor, placements);
    // Its truth: -46.13 samples.
    EXPECT_EQ(placements[kAlto].Kind, SyncorSourceMap::Verdict::Measured);
    EXPECT_EQ(placements[kAlto].Lag, -46);
    EXPECT_FALSE(placements[kAlto].Inverted);
}

// The tenor's spot microphone, not found to be a close one, hears its singer well before the pair's left microphone.
// The baritone's and the soprano's spots, its partners, each hear their own singer loudest against the pair, so that
// neither says where the tenor's lies: the pair's right microphone, which hears the tenor's sound as far behind the
// spot as the left one does, confirms it.
TEST(SyncorCloseFinder, ConfirmsASpotBeforeAPairThroughThePairsOtherMicrophone) {
    const MultimicSet set = MultimicSet::Load("choir-48k-7");
    SyncorSourceMap map;
    MapPassage(map, set, static_cast<int32_t>(set.SampleRate * 0.35), 0.01);
    constexpr int32_t kLeft = 0, kRight = 1, kTenor = 4;
    ASSERT_FALSE(map.IsClose(kTenor));
    ASSERT_TRUE(map.IsNearerToOwnSound(kTenor, kLeft));
    const SyncorSourceMap::Peak& own = map.GetPeak(kTenor, kLeft);
    const SyncorSourceMap::Peak& twin = map.GetPeak(kTenor, kRight);
    // The right microphone's peak stands too low to make it a partner.
    ASSERT_LT(twin.Clearance, SyncorSourceMap::kClear);
    ASSERT_LE(std::fabs(twin.Lag - own.Lag), 2.0);
    const SyncorSourceMap::Placement placed = {.Kind = SyncorSourceMap::Verdict::Measured,
                                               .Lag = static_cast<int32_t>(std::lround(own.Lag)),
                                               .Inverted = own.Inverted};
    // Its truth: -399.13 samples.
    EXPECT_EQ(placed.Lag, -399);
    EXPECT_TRUE(map.IsConfirmedByPartners(kTenor, kLeft, placed));
}

// A rack tom's microphone against an overhead at 96 kHz lies at its drum's first arrival there, not half-way to the
// top of the correlation that the reflections pull off it: a sample is shorter there than that pull. Truth -293.75.
TEST(SyncorArrival, PlacesATomAtItsFirstArrivalAtAHighRate) {
    const MultimicSet set = MultimicSet::Load("drums-96k-7");
    constexpr int32_t kOverheadLeft = 0, kRackTom2 = 7;
    SyncorSourceMap map;
    MapPassage(map, set, static_cast<int32_t>(set.SampleRate * 0.31), 0.02);
    ASSERT_TRUE(map.IsClose(kRackTom2));
    const SyncorSourceMap::Peak& tom = map.GetPeak(kRackTom2, kOverheadLeft);
    ASSERT_TRUE(tom.Valid);
    // The correlation's own top lies over half a sample off.
    EXPECT_GT(std::fabs(tom.Lag - tom.Shift + 293.747), 0.5);
    EXPECT_NEAR(tom.Lag, -293.747, 0.15);
}

// At 44.1 and 48 kHz a rack tom's microphone against a track back from the kit moves from its correlation's top three
// quarters of the way to its drum's first arrival where the two lie over a sample apart and the arrival stands single;
// half-way leaves the first two more than a sample off their truth. An arrival with a second peak beside it moves
// only half-way: the third's, 1.8 samples from its top, lies 1.5 samples off the truth itself.
TEST(SyncorArrival, MovesATomFurtherToAFarSingleArrivalAtALowRate) {
    constexpr int32_t kOverheadLeft = 0, kRoom = 2, kRackTom2 = 7;
    const TomCase cases[] = {
        {"hardkit-48k-6", kRoom, -390.72},
        {"drums-48k-112", kOverheadLeft, -151.96},
        {"hardkit-48k-108", kOverheadLeft, -122.71},
    };
    for (const TomCase& test : cases) {
        SCOPED_TRACE(test.Set);
        const SyncorSourceMap::Peak tom = MapArrivalPeak(test.Set, kRackTom2, test.Reference, {kRackTom2});
        ASSERT_TRUE(tom.Valid);
        // The correlation's own top and the arrival lie over a sample apart: the peak moved at least half of that.
        EXPECT_GT(std::fabs(tom.Shift), 0.5) << tom.Lag;
        EXPECT_LE(RoundedOff(tom.Lag, test.Truth), 1.0) << tom.Lag;
    }
}

// A first arrival stands out where no other peak near it reaches 0.7 of its height: this rack tom's arrival has a
// second peak above half its height, and its correlation's top alone lies over a sample short of the truth.
TEST(SyncorArrival, TakesAnArrivalBesideASecondPeakBelowSevenTenths) {
    constexpr int32_t kOverheadLeft = 0, kRackTom2 = 7;
    const SyncorSourceMap::Peak tom = MapArrivalPeak("hardkit-44k1-98", kRackTom2, kOverheadLeft, {kRackTom2});
    ASSERT_TRUE(tom.Valid);
    EXPECT_LE(RoundedOff(tom.Lag, -122.26), 1.0) << tom.Lag;
}

// At 44.1 and 48 kHz a rack tom's microphone against another drum's microphone moves half-way from its correlation's
// top to its drum's first arrival there too: what either microphone hears of the tom by the floor and the shells pulls
// the top off the direct sound, and each top here rounds to a sample over one off its truth.
TEST(SyncorArrival, MovesATomHalfWayToItsArrivalInAnotherDrumsMicrophone) {
    constexpr int32_t kSnare = 4, kRackTom2 = 7, kFloorTom = 8;
    const TomCase cases[] = {
        {"drums-44k1-91", kSnare, -63.29},
        {"drums-48k-112", kFloorTom, -56.84},
    };
    for (const TomCase& test : cases) {
        SCOPED_TRACE(test.Set);
        const SyncorSourceMap::Peak tom =
            MapArrivalPeak(test.Set, kRackTom2, test.Reference, {kRackTom2, test.Reference});
        ASSERT_TRUE(tom.Valid);
        EXPECT_GT(RoundedOff(tom.Lag - tom.Shift, test.Truth), 1.0) << tom.Lag;
        EXPECT_LE(RoundedOff(tom.Lag, test.Truth), 1.0) << tom.Lag;
    }
}

// Where the top lies within half a sample of the arrival in another drum's microphone it stays: the response heard
// from beside the drum jitters as much, and half-way this rack tom's top, 0.39 samples from its truth, would round a
// sample over one off it.
TEST(SyncorArrival, KeepsATomsTopNearItsArrivalInAnotherDrumsMicrophone) {
    constexpr int32_t kSnare = 4, kRackTom2 = 7;
    const SyncorSourceMap::Peak tom = MapArrivalPeak("hardkit-48k-238", kRackTom2, kSnare, {kRackTom2, kSnare});
    ASSERT_TRUE(tom.Valid);
    EXPECT_EQ(tom.Shift, 0.0);
    EXPECT_LE(RoundedOff(tom.Lag, -76.05), 1.0) << tom.Lag;
}

// In this hard kit the snare's microphone is not found to be a close one: the overheads and the snare's microphone
// line up on the snare all the same, whichever of them is the reference, where the snare's microphone hears it from
// beside the drum and the overheads from above the kit. The overheads, both above the kit, do not line up so.
TEST(SyncorNearerDrum, LinesUpADrumsMicrophoneThatWasNotFoundWithTheOverheads) {
    const MultimicSet set = MultimicSet::Load("hardkit-96k-9");
    const auto begin = static_cast<int32_t>(set.SampleRate * 0.3);
    SyncorSourceMap map;
    MapPassage(map, set, begin, 0.01);
    constexpr int32_t kLeft = 0, kRight = 1, kSnare = 4;
    ASSERT_FALSE(map.IsClose(kSnare));
    struct Case {
        int32_t Track, Reference;
        double Truth;
    };
    // The truths: the snare's arrival in each overhead after its own microphone.
    const Case cases[] = {{kLeft, kSnare, 267.741}, {kRight, kSnare, 287.977}, {kSnare, kLeft, -267.741}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.Track << " against " << test.Reference);
        const SyncorSourceMap::Placement placed = map.PlaceOnNearerDrum(test.Track, test.Reference);
        ASSERT_EQ(placed.Kind, SyncorSourceMap::Verdict::Measured);
        EXPECT_LE(std::fabs(placed.Lag - test.Truth), 1.0);
        EXPECT_FALSE(placed.Inverted);
    }
    EXPECT_NE(map.PlaceOnNearerDrum(kRight, kLeft).Kind, SyncorSourceMap::Verdict::Measured);
}

// With the hi-hat's microphone as the reference, the second overhead and the room microphone of this kit hear the
// hi-hat's sound clearly after it, but as a small part of what they hear: lined up on it, the snare and the kick that
// they hear louder, at other offsets, would comb. They are left out, as hearing several instruments. Against the
// snare's microphone, whose drum weighs most in them, both overheads line up on the snare.
TEST(SyncorSourceMapClaims, LeavesOutWhatHearsTheReferencesInstrumentLittle) {
    const MultimicSet set = MultimicSet::Load("drums-44k1-1");
    const auto begin = static_cast<int32_t>(set.SampleRate * 0.3);
    SyncorSourceMap map;
    MapPassage(map, set, begin, 0.01);
    constexpr int32_t kLeft = 0, kRight = 1, kRoom = 2, kSnare = 4, kHiHat = 5;
    ASSERT_TRUE(map.IsClose(kSnare) && map.IsClose(kHiHat));
    std::vector<SyncorSourceMap::Placement> placements;
    map.Measure(kHiHat, placements);
    for (const int32_t track : {kRight, kRoom}) {
        EXPECT_EQ(placements[static_cast<size_t>(track)].Kind, SyncorSourceMap::Verdict::SeveralSources) << track;
    }
    map.Measure(kSnare, placements);
    for (const int32_t track : {kLeft, kRight}) {
        const SyncorSourceMap::Placement& placed = placements[static_cast<size_t>(track)];
        ASSERT_EQ(placed.Kind, SyncorSourceMap::Verdict::Measured) << track;
        EXPECT_TRUE(Truth(set, track, kSnare, begin, begin + 131072).Accepts(placed.Lag, placed.Inverted ? -1 : 1))
            << track << ": " << placed.Lag;
    }
}

// A correction of the pair sums gathers the cells that a claim took where they are few, and adds the rows elsewhere:
// every pair's peak and every placement come out with the same bits as with every correction added row by row.
TEST(SyncorSourceMapGathered, GatheredCorrectionsMapAsTheRowsDo) {
    for (const char* name : {"choir-48k-6", "drums-44k1-13", "hardkit-96k-9"}) {
        SCOPED_TRACE(name);
        const MultimicSet set = MultimicSet::Load(name);
        const auto begin = static_cast<int32_t>(set.SampleRate * 0.3);
        SyncorSourceMap gathered, rows;
        rows.Gathers = false;
        MapPassage(gathered, set, begin, 0.01);
        MapPassage(rows, set, begin, 0.01);
        const auto count = static_cast<int32_t>(set.Tracks.size());
        std::vector<SyncorSourceMap::Placement> fromGathered, fromRows;
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(gathered.IsClose(i), rows.IsClose(i)) << i;
            for (int32_t j = 0; j < count; ++j) {
                if (j == i) continue;
                const SyncorSourceMap::Peak &a = gathered.GetPeak(i, j), &b = rows.GetPeak(i, j);
                EXPECT_TRUE(a.Valid == b.Valid && a.Lag == b.Lag && a.Inverted == b.Inverted && a.Height == b.Height &&
                            a.Clearance == b.Clearance && a.Width == b.Width)
                    << i << " against " << j;
            }
            gathered.Measure(i, fromGathered);
            rows.Measure(i, fromRows);
            for (int32_t j = 0; j < count; ++j) {
                const SyncorSourceMap::Placement &a = fromGathered[static_cast<size_t>(j)],
                                                 &b = fromRows[static_cast<size_t>(j)];
                EXPECT_TRUE(a.Kind == b.Kind && a.Lag == b.Lag && a.Inverted == b.Inverted && a.Height == b.Height &&
                            a.Clearance == b.Clearance)
                    << j << " against " << i;
            }
        }
    }
}
