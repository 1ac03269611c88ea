#include "core/read_mostly_lock.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace {

/// What the lock guards: plain data, so that the thread sanitizer sees any access that the lock lets overlap. Each
/// reader writes only its own share, as a track's block does; the exclusive side reads and writes all of it.
struct Guarded {
    int64_t Value = 0;
    std::array<int64_t, 4> Seen{};
    int64_t Total = 0;
};

TEST(ReadMostlyLockThreads, ReadersAndTheExclusiveSideNeverOverlap) {
    RReadMostlyLock lock;
    Guarded data;
    constexpr int32_t kRounds = 2000;
    std::array<int64_t, 4> read{};

    std::vector<std::jthread> threads;
    for (size_t r = 0; r < data.Seen.size(); ++r) {
        threads.emplace_back([&, r] {
            for (int32_t round = 0; round < kRounds; ++round) {
                const auto wait = round % 2 ? RReadMostlyLock::Wait::Once : RReadMostlyLock::Wait::Never;
                if (const RReadMostlyLock::Reader reader(lock, wait); reader) {
                    data.Seen[r] = data.Value;
                    ++read[r];
                    continue;
                }
                // As a block that needs the lock itself.
                const RSynchronizer::Locker locker(lock);
                data.Seen[r] = data.Value;
                ++read[r];
            }
        });
    }
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            for (int32_t round = 0; round < kRounds / 4; ++round) {
                const RSynchronizer::Locker locker(lock);
                const RSynchronizer::Locker nested(lock);
                ++data.Value;
                for (const int64_t seen : data.Seen) EXPECT_LE(seen, data.Value);
                ++data.Total;
            }
        });
    }
    threads.clear();

    EXPECT_EQ(data.Value, 2 * (kRounds / 4));
    EXPECT_EQ(data.Total, data.Value);
    for (const int64_t count : read) EXPECT_EQ(count, kRounds);
}

}  // namespace
