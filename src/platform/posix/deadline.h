#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

/// The moment `milliseconds` from now, as the timed calls of pthreads take it.
inline timespec DeadlineAfter(int32_t milliseconds) {
    constexpr int64_t kSecond = 1'000'000'000;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nanoseconds = now.tv_nsec + int64_t{milliseconds} * 1'000'000;
    return {now.tv_sec + nanoseconds / kSecond, nanoseconds % kSecond};
}

}  // namespace platform
