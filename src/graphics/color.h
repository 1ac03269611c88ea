#pragma once

#include <algorithm>
#include <cstdint>

class RString;

/// Hue, saturation and value as bytes. The hues 0 to 255 are the whole colour circle.
struct RHsv {
    uint8_t Hue = 0;
    uint8_t Saturation = 0;
    uint8_t Value = 0;

    constexpr bool operator==(const RHsv&) const = default;
};

/// `value` weakened by `factor`; a factor of 255 keeps it, and so does a value of 255 keep the factor.
constexpr uint8_t ScaleByte(uint8_t value, uint8_t factor) {
    return static_cast<uint8_t>(((value + 1) * factor) >> 8);
}

/// Moves `from` toward `to`. It divides by 256, not 255, so even the weights 0 and 255 lose one level.
constexpr uint8_t MixBytes(uint8_t from, uint8_t to, uint8_t weight) {
    return static_cast<uint8_t>((to * weight + from * (255 - weight)) >> 8);
}

/// A colour with straight (not premultiplied) alpha, laid out as the pixels of a bitmap. A new one is transparent.
struct alignas(4) RColor {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Alpha = 0;

    static constexpr RColor FromRGB(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
        return {blue, green, red, alpha};
    }
    /// From the number 0xAARRGGBB.
    static constexpr RColor FromARGB(uint32_t argb) {
        return {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
    }
    static constexpr RColor FromHSV(RHsv hsv, uint8_t alpha = 255);
    /// Reads RRGGBB, or RRGGBBAA when the text has exactly eight characters. Never fails: it stops at the first
    /// character that is no hexadecimal digit.
    static RColor FromHexText(const RString& text);

    constexpr uint32_t ToARGB() const {
        return uint32_t{Alpha} << 24 | uint32_t{Red} << 16 | uint32_t{Green} << 8 | Blue;
    }
    constexpr RHsv ToHSV() const;
    /// RRGGBBAA in upper case.
    RString ToHexText() const;

    /// The largest of red, green and blue: the V of HSV.
    constexpr uint8_t GetValue() const { return std::max(Red, std::max(Green, Blue)); }

    [[nodiscard]] constexpr RColor WithAlpha(uint8_t alpha) const { return {Blue, Green, Red, alpha}; }
    /// The colour with its alpha weakened by `opacity`.
    [[nodiscard]] constexpr RColor Faded(uint8_t opacity) const { return WithAlpha(ScaleByte(Alpha, opacity)); }
    /// The opposite colour, with the same alpha.
    [[nodiscard]] constexpr RColor Inverted() const {
        return {uint8_t(255 - Blue), uint8_t(255 - Green), uint8_t(255 - Red), Alpha};
    }
    /// `MixBytes` on all four channels.
    [[nodiscard]] constexpr RColor MixedWith(RColor other, uint8_t weight) const {
        return {MixBytes(Blue, other.Blue, weight), MixBytes(Green, other.Green, weight),
                MixBytes(Red, other.Red, weight), MixBytes(Alpha, other.Alpha, weight)};
    }
    /// Moved toward the hue of `tint`, as far as the alpha of `tint` says. The own alpha stays.
    [[nodiscard]] constexpr RColor Colorized(RColor tint) const {
        const RHsv own = ToHSV();
        return MixedWith(FromHSV({tint.ToHSV().Hue, own.Saturation, own.Value}), tint.Alpha).WithAlpha(Alpha);
    }
    /// As `Colorized`, but toward the saturation of `tint` as well.
    [[nodiscard]] constexpr RColor ColorizedWithSaturation(RColor tint) const {
        const RHsv wanted = tint.ToHSV();
        return MixedWith(FromHSV({wanted.Hue, wanted.Saturation, GetValue()}), tint.Alpha).WithAlpha(Alpha);
    }

    constexpr bool operator==(const RColor&) const = default;
};

inline constexpr RColor kTransparent{};
inline constexpr RColor kBlack = RColor::FromRGB(0, 0, 0);
inline constexpr RColor kWhite = RColor::FromRGB(255, 255, 255);

/// The alpha, opacity or coverage that hides what lies below.
inline constexpr uint8_t kOpaque = 255;

constexpr RColor RColor::FromHSV(RHsv hsv, uint8_t alpha) {
    const auto [hue, saturation, value] = hsv;
    if (saturation == 0) return FromRGB(value, value, value, alpha);

    const int sector = hue * 6 / 256;
    const uint8_t position = hue * 6 % 256;
    const uint8_t lowest = ScaleByte(value, 255 - saturation);
    const uint8_t falling = ScaleByte(value, 255 - ScaleByte(saturation, position));
    const uint8_t rising = ScaleByte(value, 255 - ScaleByte(saturation, 255 - position));
    switch (sector) {
        case 0: return FromRGB(value, rising, lowest, alpha);
        case 1: return FromRGB(falling, value, lowest, alpha);
        case 2: return FromRGB(lowest, value, rising, alpha);
        case 3: return FromRGB(lowest, falling, value, alpha);
        case 4: return FromRGB(rising, lowest, value, alpha);
        default: return FromRGB(value, lowest, falling, alpha);
    }
}

constexpr RHsv RColor::ToHSV() const {
    const uint8_t value = GetValue();
    const int spread = value - std::min(Red, std::min(Green, Blue));
    if (spread == 0) return {0, 0, value};

    constexpr int kThird = 85;
    const auto turn = [spread](int difference) { return difference * 255 / (6 * spread); };
    const int hue = Red == value     ? turn(Green - Blue)
                    : Green == value ? turn(Blue - Red) + kThird
                                     : turn(Red - Green) + 2 * kThird;
    return {static_cast<uint8_t>(hue), static_cast<uint8_t>(spread * 255 / value), value};
}
