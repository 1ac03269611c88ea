/*
 * Converts colours to and from hexadecimal text, where alpha comes last.
 */
#include "graphics/color.h"

#include "core/formatter.h"

RColor RColor::FromHexText(const RString& text) {
    constexpr int32_t kLengthWithAlpha = 8;
    const auto number = static_cast<uint32_t>(text.ToInteger(16));
    // "11223344" gives the colour 0x112233 from the upper bytes and the alpha 0x44 from the
    // lowest.
    if (text.GetLength() == kLengthWithAlpha) return FromARGB(number >> 8).WithAlpha(static_cast<uint8_t>(number));
    return FromARGB(number).WithAlpha(kOpaque);
}

RString RColor::ToHexText() const {
    return RFormat("{0x;02}{1x;02}{2x;02}{3x;02}"_s, Red, Green, Blue, Alpha);
}
