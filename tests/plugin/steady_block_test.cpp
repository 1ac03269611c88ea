/*
 * Runs a plugin in four channel modes, first uncounted and then with allocations counted, and
 * expects the counted part to allocate nothing. The settings come before InitProcessing, and the
 * first blocks, one of them bypassed, come before the counting scope, so that memory set up on
 * first use is not counted.
 */
#include <gtest/gtest.h>

#include "support/counting_allocator.h"
#include "support/plugin/test_plugin.h"

using CountingAllocator::Allocations;
using CountingAllocator::CountedScope;

namespace {

TEST(SteadyBlockTest, AllocatesNothing) {
    for (const RChannelMode mode :
         {RChannelMode::LeftRight, RChannelMode::Stereo, RChannelMode::Left, RChannelMode::Surround}) {
        auto plugin = MakeTestPlugin(mode == RChannelMode::Surround);
        plugin->ChannelModeSetting = mode;
        plugin->SurroundChannelsEnable[1] = false;
        // Channels that pass by the effect, and the bypass, go through delays.
        GetTestEffect(*plugin).Latency = 64;
        plugin->MIDIControl.ControllersEnabled = true;
        RMIDIController& controller = plugin->MIDIControl.Controllers[0];
        controller.Enabled.Switch.Value = true;
        controller.Controller = 1;
        controller.ParameterIndex = TestEffect::kGain;
        plugin->InitProcessing();
        const int32_t width = plugin->ChannelsPerGroup;
        TestChannels inputs(1, width, 512), outputs(1, width, 512);
        inputs.FillNoise(1);
        for (int32_t block = 0; block < 4; ++block) {
            plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 512, true);
            plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 512, false);
        }
        plugin->BypassFlag = true;
        plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 512, true);

        const CountedScope counting;
        for (int32_t block = 0; block < 16; ++block) {
            // A control change for controller 1, the one mapped to the gain above. The value grows
            // to 15 * 8 = 120, which stays within MIDI's 0 to 127.
            const uint8_t message[] = {0xB0, 1, static_cast<uint8_t>(block * 8)};
            plugin->ProcessMIDIEvent(0, message);
            plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 512 - block, block % 2 == 0);
            plugin->ProcessAudio(inputs.GetTable(), inputs.GetTable(), 300, true);
            // Takes effect in the next round: set after block 3, it makes block 4 run bypassed, so
            // switching both ways is counted too.
            plugin->BypassFlag = block % 4 == 3;
        }
        EXPECT_EQ(Allocations, 0) << "channel mode " << static_cast<int32_t>(mode);
    }
}

}  // namespace
