#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "graphics/color.h"

/// Whether a wrapper closes its handle.
enum class RHandleOwnership { Borrowed, Owned };

/// Throws "GDI operation error." unless `succeeded`.
void CheckGDI(bool succeeded);

/// The COLORREF of a colour, which has no alpha.
constexpr uint32_t ToColorRef(RColor color) {
    return color.Red | color.Green << 8 | color.Blue << 16;
}

/// The edges of a rectangle as the system wants them: right and bottom lie one past it.
constexpr RRect ToExclusive(const RRect& rect) {
    return {rect.Left, rect.Top, RRect::Saturate(int64_t{rect.Right} + 1), RRect::Saturate(int64_t{rect.Bottom} + 1)};
}

/// A pen, brush, region or bitmap of GDI. Every constructor that makes one throws `RException` when it gets none.
class RGDIObject {
public:
    /// `handle` is an HGDIOBJ, or null.
    RGDIObject(void* handle, RHandleOwnership ownership) : Handle(handle), Ownership(ownership) {}
    RGDIObject(RGDIObject&& other) noexcept : Handle(other.Handle), Ownership(other.Ownership) { other.Disown(); }
    RGDIObject& operator=(RGDIObject&&) = delete;
    ~RGDIObject();

    void* GetHandle() const { return Handle; }
    /// For a handle that the system has taken over, such as the region of a window.
    void Disown() { Ownership = RHandleOwnership::Borrowed; }

private:
    void* Handle;
    RHandleOwnership Ownership;
};

class RWin32Pen : public RGDIObject {
public:
    static constexpr int kSolid = 0;

    /// `style` is one of the system's PS_ values.
    RWin32Pen(int32_t width, RColor color, int style = kSolid);
};

class RWin32Brush : public RGDIObject {
public:
    /// The hollow brush, which fills nothing.
    RWin32Brush();
    explicit RWin32Brush(RColor color);
};

class RWin32Region : public RGDIObject {
public:
    /// An empty rectangle gives an empty region.
    explicit RWin32Region(const RRect& rect);

    void Exclude(const RRect& rect);
};
