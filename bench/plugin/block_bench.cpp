#include <gtest/gtest.h>

#include <cstring>

#include "bench/bench.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/effect/audio_effect_multi_plugin.h"
#include "support/plugin/test_plugin.h"

namespace {

/// Does nothing, so that only the framework's share of a block is measured.
class EmptyEffect : public RAudioEffectMultiPlugin<EmptyEffect> {
public:
    static int64_t Interface(void* object, uint64_t opcode, RPluginArgs* args) {
        return RPluginInterface<EmptyEffect>(object, opcode, args);
    }

    void Process(const RTimeInfo& /*time*/, const float* const* /*inputs*/, float* const* /*outputs*/,
                 int32_t /*frames*/) override {}
};

/// A stereo block of 512 frames through the plug-in, against copying that block.
TEST(PluginBench, EmptyEffectBlock) {
    constexpr int32_t kFrames = 512;
    RKorvaneAudioEffectPlugin plugin;
    plugin.Initialize("Empty", "Korvane", &EmptyEffect::Interface, {450, 0});
    plugin.SetSampleRate(44100.0);
    plugin.SetChannelCounts(2, 2);
    plugin.InitProcessing();
    TestChannels inputs(1, 2, kFrames), outputs(1, 2, kFrames);
    inputs.FillNoise(1);

    const auto block = [&] {
        plugin.ProcessAudio(inputs.GetTable(), outputs.GetTable(), kFrames, true);
        bench::Keep(outputs);
    };
    const auto copy = [&] {
        for (int32_t channel = 0; channel < 2; ++channel) {
            std::memcpy(outputs.Get(0, channel), inputs.Get(0, channel), kFrames * sizeof(float));
        }
        bench::Keep(outputs);
    };
    bench::Report("plugin_empty_block_512", bench::Ratio(block, copy), 20.0);
}

}  // namespace
