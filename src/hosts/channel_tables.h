#pragma once

#include <array>
#include <cstdint>

#include "plugin/channel_mode.h"

/// The channel pointers of one direction as the plug-in takes them: channel c of group g in slot g × 8 + c.
using RChannelTable = std::array<float*, kChannelSlots>;

/// Lays `groups` groups of `width` consecutive host channels out as buses; the slots of a bus beyond `width` repeat
/// its last channel. A group whose first channel is missing, or a missing array, gives a bus of nulls. At most 16
/// groups are laid out. The host's array is only read.
void FillChannelTable(RChannelTable& table, float* const* host, int32_t groups, int32_t width);
