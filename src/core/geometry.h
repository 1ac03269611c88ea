#pragma once

#include <algorithm>
#include <cstdint>

class RString;

/// A point or a displacement in the plane. The text forms exist for `int32_t` and `double`.
template <typename T>
struct RVector2DT {
    T X{};
    T Y{};

    /// Reads "x,y" or "x;y". Never fails: what is missing is 0.
    static RVector2DT FromText(const RString& text);
    /// "x,y"
    RString ToText() const;

    constexpr RVector2DT operator-() const { return {-X, -Y}; }
    constexpr RVector2DT operator+(RVector2DT other) const { return {X + other.X, Y + other.Y}; }
    constexpr RVector2DT operator-(RVector2DT other) const { return {X - other.X, Y - other.Y}; }
    constexpr RVector2DT& operator+=(RVector2DT other) { return *this = *this + other; }
    constexpr RVector2DT& operator-=(RVector2DT other) { return *this = *this - other; }
    constexpr bool operator==(const RVector2DT&) const = default;
};

using RPoint = RVector2DT<int32_t>;
using RPointF = RVector2DT<double>;

struct RSize {
    int32_t Width = 0;
    int32_t Height = 0;

    constexpr bool IsEmpty() const { return Width < 1 || Height < 1; }
    constexpr RSize operator+(RSize other) const { return {Width + other.Width, Height + other.Height}; }
    constexpr RSize operator-(RSize other) const { return {Width - other.Width, Height - other.Height}; }
    /// The larger of the two in each direction.
    [[nodiscard]] constexpr RSize AtLeast(RSize other) const {
        return {std::max(Width, other.Width), std::max(Height, other.Height)};
    }
    constexpr bool operator==(const RSize&) const = default;
};

/// An inclusive rectangle: `Right` and `Bottom` are the last column and row that belong to it.
/// A new one is empty. Arithmetic saturates, so far-off edges stay far off instead of wrapping around.
struct RRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = -1;
    int32_t Bottom = -1;

    static constexpr RRect FromSize(RPoint topLeft, RSize size) {
        return {topLeft.X, topLeft.Y, Saturate(int64_t{topLeft.X} + size.Width - 1),
                Saturate(int64_t{topLeft.Y} + size.Height - 1)};
    }
    static constexpr RRect FromSize(RSize size) { return FromSize({}, size); }

    /// Zero or negative for an empty rectangle.
    constexpr int32_t GetWidth() const { return Saturate(int64_t{Right} - Left + 1); }
    constexpr int32_t GetHeight() const { return Saturate(int64_t{Bottom} - Top + 1); }
    constexpr RSize GetSize() const { return {GetWidth(), GetHeight()}; }
    constexpr RPoint GetTopLeft() const { return {Left, Top}; }
    constexpr RPoint GetBottomRight() const { return {Right, Bottom}; }
    constexpr bool IsEmpty() const { return Right < Left || Bottom < Top; }

    constexpr bool Contains(RPoint point) const {
        return point.X >= Left && point.X <= Right && point.Y >= Top && point.Y <= Bottom;
    }
    constexpr bool Contains(const RRect& other) const {
        return Contains(other.GetTopLeft()) && Contains(other.GetBottomRight());
    }
    constexpr bool Intersects(const RRect& other) const { return !Intersection(other).IsEmpty(); }

    /// The common part. Test it with `IsEmpty`: an empty result is not normalised.
    [[nodiscard]] constexpr RRect Intersection(const RRect& other) const {
        return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
                std::min(Bottom, other.Bottom)};
    }
    /// The smallest rectangle around both; an empty one does not count.
    [[nodiscard]] constexpr RRect Union(const RRect& other) const {
        if (IsEmpty()) return other;
        if (other.IsEmpty()) return *this;
        return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
                std::max(Bottom, other.Bottom)};
    }
    [[nodiscard]] constexpr RRect Moved(RPoint by) const {
        return {Saturate(int64_t{Left} + by.X), Saturate(int64_t{Top} + by.Y), Saturate(int64_t{Right} + by.X),
                Saturate(int64_t{Bottom} + by.Y)};
    }
    /// Grown by `dx` at the left and the right and by `dy` at the top and the bottom; negative amounts shrink it.
    [[nodiscard]] constexpr RRect Inflated(int32_t dx, int32_t dy) const {
        return {Saturate(int64_t{Left} - dx), Saturate(int64_t{Top} - dy), Saturate(int64_t{Right} + dx),
                Saturate(int64_t{Bottom} + dy)};
    }

    constexpr bool operator==(const RRect&) const = default;

    /// The coordinate nearest to `value`.
    static constexpr int32_t Saturate(int64_t value) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    }
};
