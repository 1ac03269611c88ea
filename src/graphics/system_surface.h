#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/geometry.h"
#include "graphics/color.h"

enum class RShapeFill { Outline, Solid };

/// Pixels that the operating system can draw into and put on the screen: on Windows an `RSysBitmap`. The native build
/// has none, so there every bitmap lies on the heap and everything is drawn in software.
///
/// Drawing is cut to the clip rectangle, ignores the alpha of a colour and throws `RException` when the system fails.
class RSystemSurface {
public:
    static bool IsAvailable();
    /// Zeroed pixels with rows from the top down: 32-bit ones, or with a palette 8-bit ones whose rows are padded to
    /// four bytes. Null when the system refuses.
    static std::unique_ptr<RSystemSurface> Create(RSize size, std::span<const RColor> palette = {});

    virtual ~RSystemSurface() = default;

    virtual void* GetBits() = 0;
    virtual void SetPalette(std::span<const RColor> palette) = 0;
    virtual void SetClipRect(const RRect& clip) = 0;

    virtual void DrawRectangle(const RRect& rect, RColor color) = 0;
    /// `corner` is the width and the height of the ellipse at the corners.
    virtual void DrawRoundRectangle(const RRect& rect, int32_t corner, RColor color, RShapeFill fill) = 0;
    virtual void DrawEllipse(const RRect& rect, RColor color, RShapeFill fill) = 0;
    /// Always closes the figure.
    virtual void DrawPolygon(std::span<const RPoint> points, RColor color, RShapeFill fill) = 0;

    // `from` must lie inside `source`. The sources of the blends hold premultiplied pixels.

    virtual void StretchCopy(const RRect& to, RSystemSurface& source, const RRect& from) = 0;
    virtual void AlphaBlend(const RRect& to, RSystemSurface& source, const RRect& from, uint8_t opacity) = 0;
    virtual void AlphaBlendPattern(const RRect& to, RSystemSurface& source, const RRect& from, uint8_t opacity) = 0;
};
