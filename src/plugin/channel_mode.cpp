/*
 * Looks up the texts and channel limits of a channel mode in a constant table.
 */
#include "plugin/channel_mode.h"

const RChannelModeInfo& GetChannelModeInfo(RChannelMode mode) {
    // The mode's numeric value is the row index, so the rows must keep the order of the
    // enumeration.
    static constexpr std::array<RChannelModeInfo, kChannelModeCount> kModes{{
        {"Left + Right", "L+R", "Default setting for stereo (or mono) processing.", 2, 2},
        {"Left", "L", "Processes the left channel only.", 1, 2},
        {"Right", "R", "Processes the right channel only.", 1, 2},
        {"Mid", "M", "Processes mono content.", 1, 2},
        {"Side", "S", "Processes stereo content.", 1, 2},
        {"Mid + Side", "M+S", "Processes mono & stereo contents separately.", 2, 2},
        {"Left + Right (neg)", "L+R-", "Processes both channels, but inverts the right one.", 2, 2},
        {"Surround", "7.1", "Surround processing of up to 8 channels.", 8, 8},
    }};
    // `at` throws for a value outside 0 to 7 instead of reading past the table.
    return kModes.at(static_cast<size_t>(mode));
}
