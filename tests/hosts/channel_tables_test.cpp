/*
 * Checks how FillChannelTable spreads a host's channel pointers over a table with eight entries to
 * a bus. Before each case the table is filled with a pointer that no case expects, so an entry
 * left unwritten shows as a mismatch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hosts/channel_tables.h"

namespace {

float* Channel(int32_t index) {
    static float samples[16];
    return &samples[index];
}

TEST(ChannelTables, FillEachBusWithItsGroupAndRepeatItsLastChannel) {
    struct Case {
        std::vector<float*> Host;
        int32_t Groups, Width;
        /// The first two buses.
        std::vector<float*> Expected;
    };
    float* a = Channel(0);
    float* b = Channel(1);
    float* c = Channel(2);
    float* d = Channel(3);
    const Case cases[] = {
        {{a, b, c, d}, 2, 2, {a, b, b, b, b, b, b, b, c, d, d, d, d, d, d, d}},
        {{a, b}, 2, 1, {a, a, a, a, a, a, a, a, b, b, b, b, b, b, b, b}},
        {{nullptr, b, c, d},
         2,
         2,
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, c, d, d, d, d, d, d, d}},
        {{a, b},
         1,
         2,
         {a, b, b, b, b, b, b, b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Case& test : cases) {
        RChannelTable table;
        table.fill(Channel(9));
        // The host's array is exactly as long as its channels.
        const std::vector<float*> host = test.Host;
        // In the first case bus 0 takes a and b and repeats b up to its eighth entry; bus 1 starts
        // at host index 1 * 2, which is c.
        FillChannelTable(table, host.data(), test.Groups, test.Width);
        EXPECT_EQ(std::vector<float*>(table.begin(), table.begin() + 16), test.Expected);
        EXPECT_EQ(table.back(), nullptr);
    }
    // A null host array must give null entries, though two groups are asked for.
    RChannelTable table;
    FillChannelTable(table, nullptr, 2, 2);
    EXPECT_EQ(table[0], nullptr);
}

}  // namespace
