#include <gtest/gtest.h>

#include "support/syncor/track_ahead.h"

// The tracks of a group on host threads of their own, one of them blocks ahead, while the worker analyses. Run under
// both sanitizers.

namespace {

TEST(SyncorGroupThreads, ATrackThatTheHostRunsAheadSwitchesAtTheSamePlaceOfTheSongAsTheOthers) {
    TrackAhead host(3, true);
    host.PlayUntilMeasured();
    for (int32_t block = 0; block <= host.Lead; ++block) host.Play();
    host.ExpectOnePlaceOfSwitching();
}

}  // namespace
