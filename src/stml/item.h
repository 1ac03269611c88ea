#pragma once

#include <cstdint>
#include <memory>

#include "core/object.h"
#include "stml/context.h"

class RSTMLAttributes;

/// The frame of a row or a cell, in pixels that the style does not scale.
struct RSTMLFrame {
    int16_t Padding = 0;
    int16_t Border = 0;
    uint8_t BorderAlpha = kOpaque;

    void ReadAttributes(const RSTMLAttributes& attributes);

    /// From an outer edge to the content.
    int32_t GetInset() const { return Padding + Border; }
    /// What the frame takes of a width or a height.
    int64_t GetBothInsets() const { return 2 * GetInset(); }
    RRect GetInside(const RRect& rect) const { return rect.Inflated(-GetInset(), -GetInset()); }
};

/// A block of a rich-text document. Measuring changes nothing; only `ComputeHeight` leaves a trace.
class RSTMLItem : public RObject {
public:
    /// Paints the text colour behind the item and inverts what stands on it.
    bool Invert = false;
    /// Tints the background with the text colour. Goes before `Fill`.
    uint8_t FillAlpha = 0;
    RColor Fill = kTransparent;

    virtual std::unique_ptr<RSTMLItem> Clone() const = 0;

    /// The height that the item takes of `available`. It is kept for `Draw`.
    int32_t ComputeHeight(const RSTMLContext& context, RSize available) { return Height = Arrange(context, available); }
    int32_t GetHeight() const { return Height; }

    /// The width of the widest line and the height, when `width` is offered.
    virtual RSize Measure(const RSTMLContext& context, int32_t width) const = 0;
    /// The narrowest width at which no word is split.
    virtual int32_t GetMinimalWidth(const RSTMLContext& context) const = 0;
    /// The height when no line wraps.
    virtual int32_t GetSingleLineHeight(const RSTMLContext& context) const = 0;
    /// Whether the item can wrap.
    virtual bool IsMultiLine() const = 0;

    /// Needs a `ComputeHeight` at the width of `rect` first. `invert` says that the item lies on an inverted ground.
    virtual void Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const = 0;

protected:
    /// Works out the result of `ComputeHeight`, and calls that for the items inside.
    virtual int32_t Arrange(const RSTMLContext& context, RSize available) = 0;

    void ReadFillAttributes(const RSTMLAttributes& attributes);
    /// Paints the border and the background, and returns whether the content is to be inverted.
    bool DrawBackground(const RSTMLDrawContext& context, RRect rect, bool invert, const RSTMLFrame& frame = {}) const;

private:
    int32_t Height = 0;
};

namespace stml {

/// The style's text colour, or its complement on an inverted ground.
RColor GetInkColor(const RSTMLContext& context, bool invert);

/// Dark for light and light for dark, with the same hue and alpha.
RColor InvertLightness(RColor color);

}  // namespace stml
