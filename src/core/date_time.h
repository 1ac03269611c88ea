#pragma once

#include "core/string.h"

#include <cstdint>

struct RDate {
    int16_t Year = 1980;
    uint8_t Month = 1;
    uint8_t Day = 1;

    /// Days since 0001-01-01 of the proleptic Gregorian calendar.
    int32_t ToDayNumber() const;

    bool operator==(const RDate&) const = default;
};

struct RDateTime {
    uint8_t Hour = 0;
    uint8_t Minute = 0;
    uint8_t Second = 0;
    int32_t Microseconds = 0;
    RDate Date;

    /// The local time.
    static RDateTime Now();
    static RDateTime NowUTC();

    /// Whole seconds since 0001-01-01 00:00:00.
    int64_t ToSeconds() const;

    /// "09:05:00". The fraction is the number of microseconds, unpadded, behind a point.
    RString TimeText(bool withFraction = false) const;
    /// "2013-06-17"
    RString DateText() const;
    /// "2013-06-17 09:05:00"
    RString ToText() const;

    /// These three test no range, and fields that the text does not hold keep their values.
    void TimeFromText(const RString& text);
    void DateFromText(const RString& text);
    /// The inverse of `ToText`. Throws when no blank parts the date from the time.
    void Parse(const RString& text);

    /// The two largest units, as in "1 min, 30 sec".
    static RString FormatDuration(int64_t seconds);

    bool operator==(const RDateTime&) const = default;
};
