#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "values/enumerations.h"

/// Channel `c` of channel group `g` sits in slot `g * kGroupStride + c` of a channel table.
constexpr int32_t kGroupStride = 8;
constexpr int32_t kMaxChannelGroups = 16;
constexpr int32_t kChannelSlots = kGroupStride * kMaxChannelGroups;

using RChannelTable = std::array<float*, kChannelSlots>;

/// Which channels of a group the surround mode hands to the effect.
using RSurroundChannels = std::bitset<kGroupStride>;

constexpr int32_t kChannelModeCount = 8;

/// How a channel mode is shown and how wide it is. Settings store the enumeration's own names instead.
struct RChannelModeInfo {
    const char* Name;
    const char* ShortName;
    const char* Description;
    /// The most channels of a group that the effect gets.
    int32_t EffectChannelLimit;
    /// The most channels of a group that the mode deals with.
    int32_t ChannelLimit;
};

const RChannelModeInfo& GetChannelModeInfo(RChannelMode mode);

constexpr bool IsMidSideMode(RChannelMode mode) {
    return mode == RChannelMode::Mono || mode == RChannelMode::Stereo || mode == RChannelMode::MonoStereo;
}
