#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/plugin/test_plugin.h"

namespace {

/// Only the thread that counts is counted: other threads of the framework may allocate as they please.
thread_local bool Counting = false;
std::atomic<int64_t> Allocations = 0;

class CountedScope {
public:
    CountedScope() {
        Allocations = 0;
        Counting = true;
    }
    ~CountedScope() { Counting = false; }
};

}  // namespace

void* operator new(size_t size) {
    if (Counting) ++Allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void* operator new[](size_t size) {
    return operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (Counting) ++Allocations;
    return std::malloc(size ? size : 1);
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, size_t) noexcept {
    std::free(memory);
}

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
            const uint8_t message[] = {0xB0, 1, static_cast<uint8_t>(block * 8)};
            plugin->ProcessMIDIEvent(0, message);
            plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 512 - block, block % 2 == 0);
            plugin->ProcessAudio(inputs.GetTable(), inputs.GetTable(), 300, true);
            plugin->BypassFlag = block % 4 == 3;
        }
        EXPECT_EQ(Allocations, 0) << "channel mode " << static_cast<int32_t>(mode);
    }
}

}  // namespace
