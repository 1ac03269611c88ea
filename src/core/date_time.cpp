#include "core/date_time.h"

#include "core/exception.h"
#include "core/scan_result.h"
#include "platform/clock.h"

#include <algorithm>

namespace {

constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

constexpr RString kDatePattern = "{0:04}-{1:02}-{2:02}"_s;
constexpr RString kTimePattern = "{0:02}:{1:02}:{2:02}"_s;
constexpr RString kTimeWithFractionPattern = "{0:02}:{1:02}:{2:02}.{3}"_s;

bool IsLeapYear(int32_t year) {
    return year >= 1 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

RDateTime FromCalendar(const platform::CalendarTime& time) {
    return {static_cast<uint8_t>(time.Hour),
            static_cast<uint8_t>(time.Minute),
            static_cast<uint8_t>(time.Second),
            time.Millisecond * 1000,
            {static_cast<int16_t>(time.Year), static_cast<uint8_t>(time.Month), static_cast<uint8_t>(time.Day)}};
}

}  // namespace

int32_t RDate::ToDayNumber() const {
    constexpr int32_t kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int32_t month = std::clamp<int32_t>(Month, 1, 12);
    const int32_t years = Year - 1;
    const int32_t leapDays = years / 4 - years / 100 + years / 400 + (month > 2 && IsLeapYear(Year) ? 1 : 0);
    return 365 * years + leapDays + kDaysBeforeMonth[month - 1] + Day - 1;
}

RDateTime RDateTime::Now() {
    return FromCalendar(platform::LocalTime());
}

RDateTime RDateTime::NowUTC() {
    return FromCalendar(platform::UtcTime());
}

int64_t RDateTime::ToSeconds() const {
    return Date.ToDayNumber() * kDay + Hour * kHour + Minute * kMinute + Second;
}

RString RDateTime::TimeText(bool withFraction) const {
    return RFormat(withFraction ? kTimeWithFractionPattern : kTimePattern, Hour, Minute, Second, Microseconds);
}

RString RDateTime::DateText() const {
    return RFormat(kDatePattern, Date.Year, Date.Month, Date.Day);
}

RString RDateTime::ToText() const {
    return DateText() + u' ' + TimeText();
}

void RDateTime::TimeFromText(const RString& text) {
    RString::Scan(kTimeWithFractionPattern, text) >> Hour >> Minute >> Second >> Microseconds;
}

void RDateTime::DateFromText(const RString& text) {
    RString::Scan(kDatePattern, text) >> Date.Year >> Date.Month >> Date.Day;
}

void RDateTime::Parse(const RString& text) {
    const RString trimmed = text.Trimmed();
    const int32_t blank = trimmed.Find(u' ');
    if (blank < 0) RThrow("Invalid datetime format.");
    DateFromText(trimmed.Left(blank));
    TimeFromText(trimmed.Mid(blank + 1));
}

// Part of the documented interface of `RDateTime`; the product does not call it.
RString RDateTime::FormatDuration(int64_t seconds) {
    const int64_t days = seconds / kDay;
    const int64_t hours = seconds % kDay / kHour;
    const int64_t minutes = seconds % kHour / kMinute;
    if (days > 0) return RFormat(RTranslate("{0} days, {1} hours"), days, hours);
    if (hours > 0) return RFormat(RTranslate("{0} hours, {1} min"), hours, minutes);
    return RFormat(RTranslate("{0} min, {1} sec"), minutes, seconds % kMinute);
}
