#pragma once

#include <cstdint>

namespace platform {

struct CalendarTime {
    int32_t Year = 0;
    int32_t Month = 0;  ///< 1 to 12
    int32_t Day = 0;    ///< 1 to 31
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;
    int32_t Millisecond = 0;
};

CalendarTime LocalTime();
CalendarTime UtcTime();

/// A millisecond counter that wraps around after 49 days: subtract two readings, never compare them.
uint32_t TickCount();

}  // namespace platform
