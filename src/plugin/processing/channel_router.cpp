/*
 * Sends each channel of a block either through the effect or past it with the same delay. After
 * `Prepare`, a block takes one of two ways: `Bypass` alone, or `Split`, then the effect on the
 * listed buffers, then `Join`. `Split` records in `Converted` whether it changed the inputs, and
 * `Join` relies on that, so the two must run in this order on the same block.
 */
#include "plugin/processing/channel_router.h"

#include <algorithm>

#include "dsp/filters/mid_side.h"
#include "dsp/vector/vector.h"

void RChannelRouter::Prepare(const RChannelLayout& layout, int32_t latency) {
    Layout = layout;
    BypassLatency = std::max(latency, 0);
    ForEachSlot(Layout.OutputGroups, Layout.Width, [&](int32_t slot) {
        PassThroughQueues[slot].Restart(BypassLatency);
        if (BypassLatency > 0) BypassQueues[slot].AdjustLength(BypassLatency);
    });
}

void RChannelRouter::Bypass(RBlockBuffers& block, int32_t frames) {
    ForEachSlot(Layout.OutputGroups, Layout.Width, [&](int32_t slot) {
        if (BypassLatency > 0) {
            BypassQueues[slot].DelayThrough(block.Outputs[slot], block.Inputs[slot], frames);
        } else {
            RVector::Copy(block.Outputs[slot], block.Inputs[slot], frames);
        }
    });
}

void RChannelRouter::Split(RBlockBuffers& block, int32_t frames, bool truePair) {
    Converted = truePair && Layout.InputChannelsPerGroup == 2;
    if (Converted) ConvertInputs(block, frames);

    const RSurroundChannels selected = GetSelected();
    for (int32_t group = 0; group < Layout.GetGroupCount(); ++group) {
        // Selected channels are packed from the start of the group: when only channel 1 is
        // selected, its buffers land in the group's first effect slot.
        int32_t effectSlot = group * kGroupStride;
        for (int32_t channel = 0; channel < Layout.Width; ++channel) {
            const int32_t slot = group * kGroupStride + channel;
            if (selected[channel]) {
                EffectInputs[effectSlot] = block.Inputs[slot];
                EffectOutputs[effectSlot++] = block.Outputs[slot];
            } else if (group < Layout.OutputGroups) {
                // Only output groups pass audio by; a group that has inputs alone has no queue set
                // up by `Prepare`.
                PassThroughQueues[slot].DelayThrough(block.Outputs[slot], block.Inputs[slot], frames);
            }
        }
    }
}

void RChannelRouter::Join(RBlockBuffers& block, int32_t frames) const {
    if (!Converted || !IsMidSideMode(Layout.Mode)) return;
    ForEachSlot(Layout.OutputGroups, 1, [&](int32_t slot) {
        // Slot + 1 is within the group, because `Converted` requires two channels per group and so
        // a `Width` of at least 2.
        float* first = block.Outputs[slot];
        float* second = block.Outputs[slot + 1];
        RConvertMSToLR(first, second, first, second, frames);
    });
}

void RChannelRouter::ConvertInputs(RBlockBuffers& block, int32_t frames) const {
    ForEachSlot(Layout.InputGroups, 1, [&](int32_t slot) {
        float* first = block.Inputs[slot];
        float* second = block.Inputs[slot + 1];
        if (IsMidSideMode(Layout.Mode)) {
            RConvertLRToMS(first, second, first, second, frames);
        } else if (Layout.Mode == RChannelMode::LeftRightNegative) {
            RVector::Scale(second, frames, -1.0f);
        }
    });
}

RSurroundChannels RChannelRouter::GetSelected() const {
    const bool takesSecond = Layout.Mode == RChannelMode::Right || Layout.Mode == RChannelMode::Stereo;
    // For these modes a mask of 01 becomes 10: the effect gets the second channel and the first
    // passes by. Without a converted pair the mask stays where it is.
    return Converted && takesSecond ? Layout.Selected << 1 : Layout.Selected;
}
