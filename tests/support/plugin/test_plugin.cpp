/*
 * Makes plug-ins that are ready to process, and the channel buffers to feed them. `Storage` owns
 * the samples of a `TestChannels`, while `Table` holds only pointers to them in the layout that
 * the plug-in reads.
 */
#include "support/plugin/test_plugin.h"

#include <random>

std::unique_ptr<RKorvaneAudioEffectPlugin> MakeTestPlugin(bool surround) {
    auto plugin = std::make_unique<RKorvaneAudioEffectPlugin>();
    plugin->Initialize("Test Effect", "Korvane", &TestEffect::Interface, {450, 0});
    if (surround) {
        plugin->ChannelsPerGroup = kGroupStride;
        plugin->InputChannelNames.Clear();
        plugin->OutputChannelNames.Clear();
        for (int32_t channel = 0; channel < kGroupStride; ++channel) {
            plugin->InputChannelNames.Add("In " + RString::Number(channel));
            plugin->OutputChannelNames.Add("Out " + RString::Number(channel));
        }
    }
    plugin->SetSampleRate(44100.0);
    // Reads `ChannelsPerGroup`, so the surround branch has to come before it.
    plugin->SetChannelCounts(plugin->ChannelsPerGroup, plugin->ChannelsPerGroup);
    plugin->InitProcessing();
    return plugin;
}

TestEffect& GetTestEffect(RAudioEffectPluginToAudioPluginAdapter& plugin) {
    // The cast is unchecked: it holds only for a plug-in initialised with `TestEffect::Interface`,
    // as `MakeTestPlugin` does.
    return static_cast<TestEffect&>(plugin.GetEffect());
}

TestChannels::TestChannels(int32_t groups, int32_t channels, int32_t frames, float fill)
    : Groups(groups), Channels(channels), Frames(frames), Table(kChannelSlots, nullptr) {
    Storage.reserve(static_cast<size_t>(groups * channels));
    for (int32_t group = 0; group < groups; ++group) {
        for (int32_t channel = 0; channel < channels; ++channel) {
            // Channel 1 of group 1 lands in slot `kGroupStride + 1`; slots without a channel stay
            // null.
            Table[group * kGroupStride + channel] = Storage.emplace_back(frames, fill).data();
        }
    }
}

void TestChannels::Fill(float value) {
    // Writes to the buffers that this object owns. After `ShareWith` the table points elsewhere,
    // so `Get` does not show the change.
    for (std::vector<float>& channel : Storage) std::fill(channel.begin(), channel.end(), value);
}

void TestChannels::FillNoise(uint32_t seed) {
    // One generator runs on through all channels, so they differ, yet the same seed repeats the
    // same signal.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (std::vector<float>& channel : Storage) {
        for (float& value : channel) value = sample(random);
    }
}
