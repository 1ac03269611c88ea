/*
 * Turns a host's flat channel array into buses of fixed stride, leaving null whatever is not laid
 * out.
 */
#include "hosts/channel_tables.h"

#include <algorithm>

void FillChannelTable(RChannelTable& table, float* const* host, int32_t groups, int32_t width) {
    table.fill(nullptr);
    width = std::clamp(width, 1, kGroupStride);
    groups = std::clamp(groups, 0, kMaxChannelGroups);
    if (!host) return;
    for (int32_t group = 0; group < groups; ++group) {
        float* const* channels = host + group * width;
        if (!channels[0]) continue;
        float** bus = table.data() + group * kGroupStride;
        std::copy(channels, channels + width, bus);
        // With a width of 2, slots 2 to 7 of the bus repeat channel 1.
        std::fill(bus + width, bus + kGroupStride, channels[width - 1]);
    }
}
