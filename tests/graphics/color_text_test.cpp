/*
 * Checks the conversion between colours and hexadecimal text, which is written as red, green, blue
 * and alpha. Reading takes eight digits in that order, or fewer with an opaque alpha, and turns
 * malformed text into a colour instead of reporting an error.
 */
#include <gtest/gtest.h>

#include "core/string.h"
#include "graphics/color.h"
#include "support/graphics/pictures.h"

namespace {

TEST(ColorText, WritesEightUpperCaseDigits) {
    EXPECT_EQ(RColor::FromRGB(255, 128, 0).ToHexText(), u"FF8000FF"_s);
    EXPECT_EQ(kBlack.ToHexText(), u"000000FF"_s);
}

TEST(ColorText, ReadsSixOrEightDigitsAndNeverFails) {
    // Short text is filled with zeros on the left, so "abc" is read as 000ABC, or 0, 10, 188.
    // Reading stops at the first character that is no digit: "12G4" gives 0x12 = 18. A minus sign
    // negates, so "-1" sets all bits.
    const struct {
        const char16_t* Text;
        RColor Expected;
    } cases[] = {
        {u"FF8000", RColor::FromRGB(255, 128, 0)},
        {u"FF800080", RColor::FromRGB(255, 128, 0, 128)},
        {u"", kBlack},
        {u"abc", RColor::FromRGB(0, 10, 188)},
        {u"12G4", RColor::FromRGB(0, 0, 18)},
        {u"-1", RColor::FromRGB(255, 255, 255)},
        {u"-0000001", RColor::FromRGB(255, 255, 255, 255)},
        {u"FFFFFFFFF", kWhite},
        // A leading "#" is no digit.
        {u"#FF8000", kBlack},
        // Digits beyond sixteen push the oldest out.
        {u"123456789ABCDEF0112233", RColor::FromRGB(0x11, 0x22, 0x33)},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(RColor::FromHexText(RString(text)), expected) << RString(text).ToUtf8();
}

}  // namespace
