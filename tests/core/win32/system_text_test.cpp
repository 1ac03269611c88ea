/*
 * Checks that numbers are formatted and parsed with a decimal point under a comma locale, and
 * which text the last system error gives.
 */
#include "core/exception.h"
#include "support/core/printers.h"

#include <windows.h>

#include <clocale>

namespace {

TEST(SystemText, NumbersIgnoreADecimalCommaLocale) {
    ASSERT_TRUE(std::setlocale(LC_ALL, "German"));
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(RFormat("{0.2} {1.12} {2}", 1234.5, 0.25, 1234567), "1234.50 0.25 1234567");
    EXPECT_EQ(RString("1.5").ToDouble(), 1.5);
    EXPECT_EQ(RString("1,5").ToDouble(), 1);
    // The locale belongs to the whole process, so it must not stay German.
    std::setlocale(LC_ALL, "C");
}

TEST(SystemText, LastError) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(RGetLastErrorText().EndsWith("\r\n"));
    SetLastError(0x2FFFFFFF);
    EXPECT_EQ(RGetLastErrorText(), "No error description available.");
}

}  // namespace
