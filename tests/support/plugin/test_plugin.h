#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/adapter/korvane_plugin.h"
#include "support/plugin/test_effect.h"

/// A plug-in around a `TestEffect`, initialised and ready to process at 44.1 kHz. With `surround` it has eight channels
/// in a group, as though the user had chosen surround in the settings.
std::unique_ptr<RKorvaneAudioEffectPlugin> MakeTestPlugin(bool surround = false);

TestEffect& GetTestEffect(RAudioEffectPluginToAudioPluginAdapter& plugin);

/// The buffers of one direction of a block, in the plug-in's table layout.
class TestChannels {
public:
    TestChannels(int32_t groups, int32_t channels, int32_t frames, float fill = 0.0f);

    float* const* GetTable() const { return Table.data(); }
    float* Get(int32_t group, int32_t channel) { return Table[group * kGroupStride + channel]; }
    /// Makes every slot point to `other`'s buffers.
    void ShareWith(const TestChannels& other) { Table = other.Table; }
    void Fill(float value);
    /// A different signal in every channel.
    void FillNoise(uint32_t seed);

    const int32_t Groups;
    const int32_t Channels;
    const int32_t Frames;

private:
    std::vector<std::vector<float>> Storage;
    std::vector<float*> Table;
};
