#pragma once

#include <array>
#include <cstdint>

#include "dsp/filters/array_queue.h"
#include "plugin/processing/block_buffers.h"

/// Applies the channel mode and the bypass to a block. Whatever does not go through the effect is delayed by the
/// effect's latency, so that all channels stay in step. Takes no lock.
class RChannelRouter {
public:
    /// Restarts the pass-through delays with silence. The bypass delays keep the audio that they hold.
    void Prepare(const RChannelLayout& layout, int32_t latency);

    const RChannelLayout& GetLayout() const { return Layout; }

    void Bypass(RBlockBuffers& block, int32_t frames);

    /// Converts the inputs, writes the outputs of the channels that pass by the effect and lists the others, as the
    /// effect is to see them, in `EffectInputs` and `EffectOutputs`. The stereo modes act only on a `truePair`.
    void Split(RBlockBuffers& block, int32_t frames, bool truePair);

    /// Turns the outputs back into left and right once the effect has written its share.
    void Join(RBlockBuffers& block, int32_t frames) const;

    RChannelTable EffectInputs{};
    RChannelTable EffectOutputs{};

private:
    void ConvertInputs(RBlockBuffers& block, int32_t frames) const;
    RSurroundChannels GetSelected() const;

    RChannelLayout Layout;
    /// Whether the mode acts on the present block's left and right.
    bool Converted = false;
    int32_t BypassLatency = 0;
    std::array<RArrayQueue<float>, kChannelSlots> BypassQueues;
    std::array<RArrayQueue<float>, kChannelSlots> PassThroughQueues;
};
