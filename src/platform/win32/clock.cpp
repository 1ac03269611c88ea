/*
 * Reads the local and UTC calendar clocks through one helper, and a millisecond counter.
 */
#include "platform/clock.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

namespace platform {
namespace {

CalendarTime Read(void(WINAPI* clock)(SYSTEMTIME*)) {
    SYSTEMTIME time;
    clock(&time);
    return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
}

}  // namespace

CalendarTime LocalTime() {
    return Read(GetLocalTime);
}

CalendarTime UtcTime() {
    return Read(GetSystemTime);
}

uint32_t TickCount() {
    // Wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction still measures shorter spans
    // correctly.
    return timeGetTime();
}

}  // namespace platform
