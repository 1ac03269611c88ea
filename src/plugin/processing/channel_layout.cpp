/*
 * Works out which channels of a group the effect gets from the channel mode, the group's width and
 * the number of input groups. The counts are clamped first, since the selection is derived from
 * them.
 */
#include "plugin/processing/channel_layout.h"

#include <algorithm>

namespace {

// The lowest `count` bits: 2 gives binary 11.
RSurroundChannels FirstChannels(int32_t count) {
    return RSurroundChannels((1u << count) - 1);
}

/// The modes that turn a stereo input into something else.
bool ConvertsStereoPair(RChannelMode mode) {
    return IsMidSideMode(mode) || mode == RChannelMode::LeftRightNegative;
}

}  // namespace

RChannelLayout::RChannelLayout(RChannelMode mode, RSurroundChannels surround, int32_t width, int32_t inputGroups,
                               int32_t outputGroups)
    : Mode(mode),
      InputGroups(std::clamp(inputGroups, 0, kMaxChannelGroups)),
      OutputGroups(std::clamp(outputGroups, 0, kMaxChannelGroups)),
      Width(std::clamp(width, 1, kGroupStride)) {
    const RChannelModeInfo& info = GetChannelModeInfo(mode);
    OutputChannelsPerGroup = std::min(Width, info.ChannelLimit);
    InputChannelsPerGroup = InputGroups > 0 ? OutputChannelsPerGroup : 1;

    if (mode == RChannelMode::Surround) {
        Selected = surround & FirstChannels(Width);
    } else if (ConvertsStereoPair(mode) && InputChannelsPerGroup != 2) {
        // There is no stereo pair to convert, so the effect gets the whole group: with no inputs
        // and width 2, both channels.
        Selected = FirstChannels(Width);
    } else {
        Selected = FirstChannels(std::min(Width, info.EffectChannelLimit));
    }
    // A surround choice beyond the width selects nothing, but the effect is still prepared for one
    // channel.
    EffectChannels = std::max(static_cast<int32_t>(Selected.count()), 1);
}
