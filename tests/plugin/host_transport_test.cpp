/*
 * Feeds bar starts, loop ends and play flags to RHostTransport and checks what comes out. The play
 * follower carries its state from block to block, so its steps form one sequence whose order
 * matters.
 */
#include <gtest/gtest.h>

#include "plugin/host_transport.h"

namespace {

TEST(HostTransport, RoundsTheBarStartToTheDenominatorsGrid) {
    struct Case {
        double BarStart;
        int32_t Denominator;
        double Rounded;
    };
    // Whole numbers are the grid for denominators 2 and 4, halves for 8: 3.49 over 2 gives 3, 3.3
    // over 8 gives 3.5. A tie rounds up, as 7.5 over 4 does.
    const Case cases[] = {
        {7.5, 4, 8.0}, {7.3, 8, 7.5}, {3.49, 2, 3.0}, {3.3, 8, 3.5}, {3.49, 4, 3.0}, {3.5, 2, 4.0}, {5.1, 16, 5.0},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(RHostTransport::RoundBarStart(test.BarStart, test.Denominator), test.Rounded)
            << test.BarStart << " over " << test.Denominator;
    }
}

TEST(HostTransport, LoopsOnlyWhenTheEndLiesBeyondTheStart) {
    RMIDIState state;
    RHostTransport::SetLoop(state, 4.0, 4.0);
    EXPECT_EQ(state.LoopStart, -1.0);
    EXPECT_EQ(state.LoopEnd, -1.0);
    RHostTransport::SetLoop(state, 4.0, 8.0);
    EXPECT_EQ(state.LoopStart, 4.0);
    EXPECT_EQ(state.LoopEnd, 8.0);
}

TEST(HostTransport, AJumpKeepsThePlayingFlagForOneBlock) {
    RMIDIState state;
    RHostTransport::PlayFollower follower;
    struct Step {
        bool HostPlays;
        double Position;
        bool Playing;
    };
    // Position 40.0 is a jump from 10.5, so the stopped flag of the step before still holds there;
    // 40.5 lets the host's flag through.
    const Step steps[] = {{true, 1.0, true},   {true, 10.0, true}, {false, 10.5, false},
                          {true, 40.0, false}, {true, 40.5, true}, {true, 41.0, true}};
    for (const Step& step : steps) {
        follower.Follow(state, step.HostPlays, step.Position);
        EXPECT_EQ(state.Playing, step.Playing) << step.Position;
    }
}

}  // namespace
