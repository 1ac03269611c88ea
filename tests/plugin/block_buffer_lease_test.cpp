/*
 * Checks how block processing borrows its buffers: a lease takes one of a limited number of shared
 * sets and falls back to the plug-in's own when all are held. Comparing addresses tells which set
 * a lease got. The last test shows that neither the choice of set nor audio left behind in it
 * changes the output.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "plugin/processing/block_buffers.h"
#include "support/plugin/test_plugin.h"

namespace {

using Leases = std::vector<std::unique_ptr<RBlockBufferLease>>;

/// Every shared set, held as calls on other threads would hold them.
Leases HoldEverySharedSet(RBlockBuffers& own) {
    Leases held;
    for (int32_t set = 0; set < RBlockBufferLease::kSharedSets; ++set) {
        held.push_back(std::make_unique<RBlockBufferLease>(own));
        // The first star reaches the lease, the second its buffers. Getting own here would mean
        // that some shared set was already held.
        EXPECT_NE(&**held.back(), &own) << "set " << set;
    }
    return held;
}

TEST(BlockBufferLeaseTest, AThreadKeepsItsSetAndAnotherThreadTakesAnother) {
    RBlockBuffers own;
    const RBlockBuffers* first = nullptr;
    {
        const RBlockBufferLease lease(own);
        first = &*lease;
        // A call on another thread meanwhile.
        const RBlockBuffers* beside = nullptr;
        // The temporary lease ends within the thread, so only the address of its set is used
        // afterwards.
        std::thread([&] { beside = &*RBlockBufferLease(own); }).join();
        EXPECT_NE(beside, first);
        EXPECT_NE(beside, &own);
    }
    const RBlockBufferLease again(own);
    EXPECT_EQ(&*again, first);
}

TEST(BlockBufferLeaseTest, ACallThatFindsEverySetHeldUsesThePluginsOwnUntilOneIsFree) {
    RBlockBuffers own;
    Leases held = HoldEverySharedSet(own);
    {
        const RBlockBufferLease lease(own);
        EXPECT_EQ(&*lease, &own);
    }
    // The address is noted before pop_back ends the lease. This is then the one free set, so the
    // next lease has to get it.
    const RBlockBuffers* freed = &**held.back();
    held.pop_back();
    const RBlockBufferLease lease(own);
    EXPECT_EQ(&*lease, freed);
}

TEST(BlockBufferLeaseTest, APluginProcessesAlikeInASharedSetAndInItsOwn) {
    auto plugin = MakeTestPlugin();
    plugin->SetParameter(TestEffect::kGain, 0.25);
    plugin->RequestSnap();
    plugin->InitProcessing();
    const int32_t width = plugin->ChannelsPerGroup;
    constexpr int32_t kFrames = 300;
    TestChannels inputs(1, width, kFrames);
    inputs.FillNoise(5);
    const auto play = [&] {
        TestChannels outputs(1, width, kFrames, 7.0f);
        plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), kFrames, true);
        std::vector<float> played;
        for (int32_t channel = 0; channel < width; ++channel) {
            played.insert(played.end(), outputs.Get(0, channel), outputs.Get(0, channel) + kFrames);
        }
        return played;
    };
    const std::vector<float> shared = play();
    // Another plug-in's block leaves its own audio in the shared set.
    auto other = MakeTestPlugin();
    // Twice the frames, so that the leftover audio covers the whole length of the next run.
    TestChannels otherInputs(1, width, 2 * kFrames), otherOutputs(1, width, 2 * kFrames);
    otherInputs.FillNoise(9);
    other->ProcessAudio(otherInputs.GetTable(), otherOutputs.GetTable(), 2 * kFrames, true);
    EXPECT_EQ(play(), shared);

    RBlockBuffers unused;
    const Leases held = HoldEverySharedSet(unused);
    EXPECT_EQ(play(), shared);
    // Parameter 0.25 is a gain of 0.5, as the gain runs from 0 to 2.
    EXPECT_NEAR(shared[10], 0.5f * inputs.Get(0, 0)[10], 1e-5f);
}

}  // namespace
