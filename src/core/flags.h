#pragma once

#include <initializer_list>
#include <type_traits>

/// A set of the enumerators of `Enum`, whose values are bit masks:
///
///     enum class Access : uint8_t { Read = 1, Write = 2 };
///     R_FLAG_OPERATORS(Access)
///
///     RFlags<Access> access = Access::Read | Access::Write;
///     if (access.Has(Access::Write)) ...
template <typename Enum>
class RFlags {
public:
    using Bits = std::make_unsigned_t<std::underlying_type_t<Enum>>;

    constexpr RFlags() = default;
    constexpr RFlags(Enum flag) : Value(static_cast<Bits>(flag)) {}
    constexpr RFlags(std::initializer_list<Enum> flags) {
        for (Enum flag : flags) Set(flag);
    }

    static constexpr RFlags FromBits(Bits bits) { return RFlags(static_cast<Enum>(bits)); }
    constexpr Bits ToBits() const { return Value; }

    /// True when every one of `flags` is set.
    constexpr bool Has(RFlags flags) const { return (Value & flags.Value) == flags.Value; }
    constexpr bool HasAny(RFlags flags) const { return (Value & flags.Value) != 0; }
    constexpr bool IsEmpty() const { return Value == 0; }
    constexpr explicit operator bool() const { return Value != 0; }

    constexpr RFlags& Set(RFlags flags, bool on = true) { return *this = on ? *this | flags : Without(flags); }
    constexpr RFlags& Clear(RFlags flags) { return Set(flags, false); }
    constexpr RFlags& Toggle(RFlags flags) { return *this = *this ^ flags; }
    [[nodiscard]] constexpr RFlags Without(RFlags flags) const { return FromBits(Value & ~flags.Value); }

    constexpr RFlags& operator|=(RFlags flags) { return *this = *this | flags; }
    constexpr RFlags& operator&=(RFlags flags) { return *this = *this & flags; }
    friend constexpr RFlags operator|(RFlags a, RFlags b) { return FromBits(a.Value | b.Value); }
    friend constexpr RFlags operator&(RFlags a, RFlags b) { return FromBits(a.Value & b.Value); }
    friend constexpr RFlags operator^(RFlags a, RFlags b) { return FromBits(a.Value ^ b.Value); }
    friend constexpr bool operator==(RFlags a, RFlags b) { return a.Value == b.Value; }

private:
    Bits Value = 0;
};

/// Lets `A | B` make a set of two enumerators. Inside a class, write `friend R_FLAG_OPERATORS(Enum)`.
// NOLINTBEGIN(bugprone-macro-parentheses): `Enum` is a type.
#define R_FLAG_OPERATORS(Enum)                         \
    constexpr RFlags<Enum> operator|(Enum a, Enum b) { \
        return RFlags<Enum>(a) | RFlags<Enum>(b);      \
    }
// NOLINTEND(bugprone-macro-parentheses)
