#pragma once

#include <cstdint>

#include "plugin/channel_mode.h"

/// The channel counts that hold from one initialisation of processing to the next.
struct RChannelLayout {
    RChannelLayout() = default;
    /// `width` is the number of channels that the host uses in a group.
    RChannelLayout(RChannelMode mode, RSurroundChannels surround, int32_t width, int32_t inputGroups,
                   int32_t outputGroups);

    int32_t GetGroupCount() const { return InputGroups > OutputGroups ? InputGroups : OutputGroups; }

    RChannelMode Mode = RChannelMode::LeftRight;
    int32_t InputGroups = 0;
    int32_t OutputGroups = 0;
    /// The channels of a group. Those that the effect does not get are passed through.
    int32_t Width = 0;
    /// The leading channels of a group that the channel mode deals with.
    int32_t InputChannelsPerGroup = 0;
    int32_t OutputChannelsPerGroup = 0;
    /// The channels of a group that the effect is prepared for; at least 1.
    int32_t EffectChannels = 0;
    /// The channels of a group that the effect gets unless the mode swaps left and right. May be none.
    RSurroundChannels Selected;
};

/// Calls `visit` with the slot of each of the first `channels` channels of each of the first `groups` groups.
template <typename Visitor>
void ForEachSlot(int32_t groups, int32_t channels, Visitor&& visit) {
    for (int32_t group = 0; group < groups; ++group) {
        for (int32_t channel = 0; channel < channels; ++channel) visit(group * kGroupStride + channel);
    }
}
