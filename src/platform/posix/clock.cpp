/*
 * Takes calendar times from the real-time clock and ticks from the monotonic one, which setting
 * the system's time does not move. The two calendar functions differ only in how they split the
 * seconds.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

constexpr int32_t kNanosecondsPerMillisecond = 1'000'000;

CalendarTime Read(tm* (*split)(const time_t*, tm*)) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm time;
    split(&now.tv_sec, &time);
    const auto millisecond = static_cast<int32_t>(now.tv_nsec / kNanosecondsPerMillisecond);
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec, millisecond};
}

}  // namespace

CalendarTime LocalTime() {
    return Read(localtime_r);
}

CalendarTime UtcTime() {
    return Read(gmtime_r);
}

uint32_t TickCount() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The cast keeps the low 32 bits, which makes the counter wrap.
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / kNanosecondsPerMillisecond);
}

}  // namespace platform
