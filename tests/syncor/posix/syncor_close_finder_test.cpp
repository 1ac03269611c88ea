#include <gtest/gtest.h>

#include <string>

#include "support/syncor/multimic_corpus.h"
#include "syncor/syncor_source_map.h"

namespace {

using Kind = MultimicSet::TrackKind;

/// The close microphones that the map finds in `set`'s passage from `begin`, one letter a track: `c` for a close or
/// spot microphone found, `-` for one not found, `X` for any other track found, `.` for any other left alone.
std::string FindClose(const MultimicSet& set, int32_t begin) {
    const int32_t half = set.SampleRate > 48000 ? 262144 : 131072;
    SyncorSourceMap map;
    map.Start(static_cast<int32_t>(set.Tracks.size()), half, set.SampleRate,
              static_cast<int32_t>(set.SampleRate * 0.02));
    for (const MultimicSet::Track& track : set.Tracks) map.AddTrack(track.Samples.data() + begin, 0);
    map.Map();
    std::string found;
    for (size_t t = 0; t < set.Tracks.size(); ++t) {
        const bool own = set.Tracks[t].Kind == Kind::Spot || set.Tracks[t].Kind == Kind::Close;
        const bool close = map.IsClose(static_cast<int32_t>(t));
        found += own ? (close ? 'c' : '-') : (close ? 'X' : '.');
    }
    return found;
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

// A quiet singer's spot microphone among louder voices is found to be no close microphone, its peaks standing out
// faintly, yet the tracks that hear its singer place it on its own peak against the pair, to a fraction of a sample.
TEST(SyncorCloseFinder, PlacesAQuietSpotMicrophoneByItsFaintPartners) {
    const MultimicSet set = MultimicSet::Load("choir-48k-6");
    const auto begin = static_cast<int32_t>(set.SampleRate * 0.3);
    SyncorSourceMap map;
    map.Start(static_cast<int32_t>(set.Tracks.size()), 131072, set.SampleRate,
              static_cast<int32_t>(set.SampleRate * 0.02));
    for (const MultimicSet::Track& track : set.Tracks) map.AddTrack(track.Samples.data() + begin, 0);
    map.Map();
    // The alto's spot microphone against the pair's left one, whose truth is -344.56 samples.
    ASSERT_FALSE(map.IsClose(3));
    const SyncorSourceMap::Placement placed = map.PlaceByFaintPartners(3, 0);
    EXPECT_EQ(placed.Kind, SyncorSourceMap::Verdict::Measured);
    EXPECT_EQ(placed.Lag, -345);
    EXPECT_FALSE(placed.Inverted);
}
