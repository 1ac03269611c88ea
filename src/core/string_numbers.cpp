#include "core/characters.h"
#include "core/exception.h"
#include "core/formatter.h"
#include "core/string.h"
#include "core/translation.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace {

constexpr int32_t kFirstGeneralPrecision = 10;
constexpr int32_t kMaxPrecision = 99;

/// For a well-formed number that no double can hold: whether it is too large rather than too small.
bool IsTooLarge(std::string_view number) {
    const size_t exponentStart = std::min(number.find_first_of("eE"), number.size());
    const std::string_view digits = number.substr(0, exponentStart);
    const auto point = static_cast<double>(std::min(digits.find('.'), digits.size()));
    const auto firstDigit = static_cast<double>(digits.find_first_not_of("0."));

    double exponent = 0;
    for (char c : number.substr(exponentStart)) {
        if (RIsDigit(c)) exponent = exponent * 10 + (c - '0');
    }
    if (number.find('-') != std::string_view::npos) exponent = -exponent;
    return point - firstDigit + exponent > 0;
}

/// Reads an unsigned decimal number and returns its length, which is 0 when there is none.
size_t ReadMagnitude(std::string_view text, double& value) {
    // `from_chars` would also take a second sign, "inf" and "nan".
    if (text.empty() || !(RIsDigit(text[0]) || text[0] == '.')) return 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const auto length = static_cast<size_t>(end - text.data());
    if (error == std::errc::result_out_of_range) {
        value = IsTooLarge(text.substr(0, length)) ? std::numeric_limits<double>::infinity() : 0;
    }
    return length;
}

}  // namespace

RString RString::FormatInteger(uint64_t magnitude, bool negative, int32_t base, int32_t width, char16_t pad) {
    assert(base >= 2 && base <= 16);
    char digits[64];
    char* digitsEnd = std::to_chars(digits, std::end(digits), magnitude, base).ptr;
    const auto count = static_cast<int32_t>(digitsEnd - digits);
    width = std::max(width, count);

    RString result;
    char16_t* next = result.Extend(static_cast<size_t>(width) + (negative ? 1 : 0));
    if (negative) *next++ = u'-';
    std::transform(digits, digitsEnd, std::fill_n(next, width - count, pad), RToUpper);
    return result;
}

RString RString::Number(double value, int32_t precision) {
    precision = std::clamp(precision, 0, kMaxPrecision);
    const auto format = precision < kFirstGeneralPrecision ? std::chars_format::fixed : std::chars_format::general;
    char text[std::numeric_limits<double>::max_exponent10 + kMaxPrecision];
    return RString(std::string_view(text, std::to_chars(text, std::end(text), value, format, precision).ptr));
}

// Part of the documented interface of `RString`; the product does not call it.
RString RString::Printf(const char* pattern, ...) {
    char text[8192];
    va_list arguments;
    va_start(arguments, pattern);
    const int length = std::vsnprintf(text, sizeof(text), pattern, arguments);
    va_end(arguments);
    return length < 0 ? RString() : RString(text);
}

int64_t RString::ToInteger(int32_t base, int32_t* consumed) const {
    const bool negative = Text[0] == u'-';
    int32_t position = negative ? 1 : 0;
    uint64_t value = 0;
    for (;; ++position) {
        const int32_t digit = RDigitValue(Text[position]);
        if (digit < 0 || digit >= base) break;
        value = value * base + digit;
    }
    if (consumed) *consumed = position;
    return static_cast<int64_t>(negative ? 0 - value : value);
}

double RString::ToDouble(int32_t* consumed) const {
    const std::string text = ToAscii();
    size_t start = std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size());
    const bool negative = text[start] == '-';
    if (negative || text[start] == '+') ++start;

    double magnitude = 0;
    const size_t length = ReadMagnitude(std::string_view(text).substr(start), magnitude);
    if (consumed) *consumed = length == 0 ? 0 : static_cast<int32_t>(start + length);
    return negative && length != 0 ? -magnitude : magnitude;
}

int32_t RString::ToNumber(char16_t digit) {
    const int32_t value = RDigitValue(digit);
    if (value < 0) RThrow("Invalid character to be converted to a number.");
    return value;
}

RString RString::FromDuration(int64_t seconds) {
    constexpr int64_t kMinute = 60;
    constexpr int64_t kHour = 60 * kMinute;
    constexpr int64_t kDay = 24 * kHour;
    const int64_t days = seconds / kDay;
    const int64_t hours = seconds % kDay / kHour;
    const int64_t minutes = seconds % kHour / kMinute;
    if (seconds < kHour) return RFormat(RTranslate("{0} min, {1} sec"), minutes, seconds % kMinute);
    if (seconds < kDay) return RFormat(RTranslate("{0} hours, {1} min"), hours, minutes);
    return RFormat(RTranslate("{0} days, {1} hours"), days, hours);
}
