/*
 * Nine threads contend for one RERWLock: three read, two write, two upgrade from shared to
 * exclusive, and two acquire with short timeouts. Atomic counters and a pair of plain fields
 * reveal an overlap while it happens, and the final total reveals a lost write.
 */
#include "core/rw_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using enum RLockMode;

/// What the lock guards: plain data, so that the thread sanitizer sees any access that the lock lets overlap.
struct Guarded {
    // Value and Copy are equal whenever no write is under way, so a reader that sees them differ
    // has overlapped a writer.
    int64_t Value = 0;
    int64_t Copy = 0;
};

TEST(ReadWriteLockThreads, ReadersWritersAndUpgradersNeverOverlap) {
    RERWLock lock;
    Guarded data;
    std::atomic<int32_t> readers = 0;
    std::atomic<int32_t> writers = 0;
    constexpr int32_t kRounds = 300;

    const auto write = [&] {
        EXPECT_EQ(++writers, 1);
        EXPECT_EQ(readers.load(), 0);
        data.Copy = ++data.Value;
        --writers;
    };
    const auto read = [&] {
        ++readers;
        EXPECT_EQ(writers.load(), 0);
        EXPECT_EQ(data.Value, data.Copy);
        --readers;
    };

    std::vector<std::jthread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            for (int32_t round = 0; round < kRounds; ++round) {
                const RSynchronizationObject::Locker shared(lock, Shared);
                read();
                // The same thread takes shared access twice, which must not deadlock while writers
                // are waiting.
                const RSynchronizationObject::Locker again(lock, Shared);
                read();
            }
        });
    }
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            for (int32_t round = 0; round < kRounds; ++round) {
                const RSynchronizationObject::Locker exclusive(lock, Exclusive);
                write();
                // The holder of exclusive access may take shared access as well.
                const RSynchronizationObject::Locker nested(lock, Shared);
                EXPECT_EQ(data.Value, data.Copy);
            }
        });
    }
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            for (int32_t round = 0; round < kRounds; ++round) {
                const RSynchronizationObject::Locker shared(lock, Shared);
                read();
                // Upgrading: the other upgrader may hold shared access meanwhile, but no writer and no plain reader.
                const RSynchronizationObject::Locker exclusive(lock, Exclusive);
                EXPECT_EQ(writers.load(), 0);
                data.Copy = ++data.Value;
            }
        });
    }
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            for (int32_t round = 0; round < kRounds; ++round) {
                // Mode and timeout repeat every six rounds, so each of the six pairings is tried
                // 50 times in 300 rounds. Only a successful Acquire is paired with a Release, in
                // the same mode.
                if (lock.Acquire(round % 2 ? Shared : Exclusive, round % 3) == RWaitResult::Acquired) {
                    lock.Release(round % 2 ? Shared : Exclusive);
                }
            }
        });
    }
    // Destroying a jthread joins it, so the fields can be read without the lock from here on.
    threads.clear();

    // Two writers and two upgraders add one per round: 2 * 2 * 300 = 1200.
    EXPECT_EQ(data.Value, 2 * 2 * kRounds);
    EXPECT_EQ(data.Value, data.Copy);
}

}  // namespace
