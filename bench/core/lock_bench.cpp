#include "bench/bench.h"
#include "core/rw_lock.h"

#include <gtest/gtest.h>

#include <shared_mutex>

namespace {

constexpr int kHolds = 1000;

// Nearly every control call takes its window's lock shared, on one thread at a time.
TEST(LockBench, UncontendedSharedHold) {
    RERWLock lock;
    std::shared_mutex yardstick;
    const auto ours = [&] {
        for (int i = 0; i < kHolds; ++i) {
            const RSynchronizationObject::Locker shared(lock, RLockMode::Shared);
            bench::Keep(lock);
        }
    };
    const auto standard = [&] {
        for (int i = 0; i < kHolds; ++i) {
            const std::shared_lock shared(yardstick);
            bench::Keep(yardstick);
        }
    };
    bench::Report("rw_lock_shared", bench::Ratio(ours, standard), 4);
}

}  // namespace
