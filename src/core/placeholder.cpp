/*
 * Reads the inside of one placeholder from left to right, the number first and then flags in free
 * order up to the closing brace, with one helper that moves the caller's pointer past each number.
 */
#include "core/placeholder.h"

#include "core/characters.h"
#include "core/exception.h"

namespace {

/// An optional "-" and digits, `maxLength` characters at most.
int32_t ReadNumber(const char16_t*& pattern, int32_t maxLength) {
    // The sign counts towards `maxLength`: with 2, "-12" gives -1 and leaves the "2". Three
    // characters stay within an `int16_t`, two within an `int8_t`.
    const char16_t* start = pattern;
    const bool negative = *pattern == u'-';
    if (negative) ++pattern;
    int32_t value = 0;
    while (pattern - start < maxLength && RIsDigit(*pattern)) value = value * 10 + (*pattern++ - u'0');
    return negative ? -value : value;
}

}  // namespace

RPlaceholder RPlaceholder::Read(const char16_t*& pattern) {
    RPlaceholder result;
    result.Number = static_cast<int16_t>(ReadNumber(pattern, 3));
    for (;;) {
        switch (const char16_t flag = *pattern++) {
            case u'\0': RThrow("Formatting string ends in an argument specification.");
            case u'}': return result;
            case u' ':
            // "{12 -8x}" gives number 12, pad " ", width -8 and hexadecimal.
            case u'0':
                result.Pad = flag;
                result.Width = static_cast<int8_t>(ReadNumber(pattern, 2));
                break;
            case u'.': result.Precision = static_cast<int8_t>(ReadNumber(pattern, 2)); break;
            case u'+': result.Sign = true; break;
            case u'x': result.Hexadecimal = true; break;
        }
    }
}
