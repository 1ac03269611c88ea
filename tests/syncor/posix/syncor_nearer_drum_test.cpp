#include <gtest/gtest.h>

#include <cmath>

#include "support/syncor/multimic_corpus.h"
#include "syncor/syncor_source_map.h"

namespace {

using Verdict = SyncorSourceMap::Verdict;

}  // namespace

// In this hard kit the snare's microphone is not found to be a close one: the overheads and the snare's microphone
// line up on the snare all the same, whichever of them is the reference, where the snare's microphone hears it from
// beside the drum and the overheads from above the kit. The overheads, both above the kit, do not line up so.
TEST(SyncorNearerDrum, LinesUpADrumsMicrophoneThatWasNotFoundWithTheOverheads) {
    const MultimicSet set = MultimicSet::Load("hardkit-96k-9");
    const auto begin = static_cast<int32_t>(set.SampleRate * 0.3);
    SyncorSourceMap map;
    map.Start(static_cast<int32_t>(set.Tracks.size()), 262144, set.SampleRate,
              static_cast<int32_t>(set.SampleRate * 0.01));
    for (const MultimicSet::Track& track : set.Tracks) map.AddTrack(track.Samples.data() + begin, 0);
    map.Map();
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
        ASSERT_EQ(placed.Kind, Verdict::Measured);
        EXPECT_LE(std::fabs(placed.Lag - test.Truth), 1.0);
        EXPECT_FALSE(placed.Inverted);
    }
    EXPECT_NE(map.PlaceOnNearerDrum(kRight, kLeft).Kind, Verdict::Measured);
}
