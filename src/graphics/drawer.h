#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/geometry.h"
#include "core/object.h"
#include "graphics/color.h"
#include "graphics/draw_state.h"
#include "graphics/text_flags.h"
#include "values/enumerations.h"

class RAlphaMask;
class RBitmap;
class RFont;
class RString;

/// Where `RDrawer::AlignedBlt` puts a picture: one horizontal and one vertical place, joined by `|`.
enum class RBltPlacement : uint8_t {
    Center = 0,
    Left = 1,
    Right = 2,
    FullWidth = 4,
    Top = 8,
    Bottom = 16,
    FullHeight = 32,
};

constexpr RBltPlacement operator|(RBltPlacement a, RBltPlacement b) {
    return RBltPlacement(uint8_t(a) | uint8_t(b));
}

constexpr RBltPlacement ToBltPlacement(RAlignment alignment) {
    return RBltPlacement(uint8_t(HorizontalPart(alignment)) | uint8_t(VerticalPart(alignment)) << 1);
}

/// The direction in which a gradient's colour changes.
enum class RGradientDirection { Horizontal = 1, Vertical = 2 };

/// The interface through which everything is drawn. By itself it is a sub-drawer: it moves every coordinate by an
/// offset and hands the call to its parent. Without a parent it draws nothing and gives neutral answers.
///
/// A drawer owns nothing and lives for one paint, on the GUI thread. All rectangles are inclusive.
class RDrawer : public RObject {
public:
    RDrawer() = default;
    /// A side of `size` that is 0 reaches to the parent's edge. The size does not clip.
    RDrawer(RDrawer& parent, RPoint offset, RSize size = {}) : Parent(&parent), Offset(offset), Size(size) {}

    virtual int32_t GetWidth() const;
    virtual int32_t GetHeight() const;

    // What the style says for the control being drawn. A drawer that has no style answers null, 0 or transparent,
    // is fully opaque and does not scale.

    virtual const RBitmap* GetStdIcon(RStdIcon icon) const;
    virtual const RBitmap* GetStdBitmap(RStdBitmap bitmap) const;
    /// No value asks for the control's own font.
    virtual const RFont* GetFont(std::optional<RStdFont> font) const;
    virtual RColor GetColor(RStdColor color) const;
    virtual int32_t GetMetric(RStyleMetric metric) const;
    /// The opacity of pictures in the current state.
    virtual uint8_t GetStateAlpha() const;
    virtual int32_t ScaleX(int32_t length) const;
    virtual int32_t ScaleY(int32_t length) const;
    virtual RDrawState GetState() const;
    virtual void SetState(RDrawState state);

    virtual RRect GetClipRect() const;
    virtual void SetClipRect(const RRect& clip);

    // Pictures. `to` is where they go and `from` the part of the source that is used.

    /// Repeats `from` like tiles, starting at the top left corner of `to`.
    virtual void PatBlt(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op);
    /// With `Copy` the pixels arrive unchanged, whatever the opacity.
    virtual void BitBlt(const RRect& to, const RBitmap& source, RPoint from, uint8_t opacity, RColorOp op);
    /// Paints `color` through a mask.
    virtual void AlphaMask(const RRect& to, const RAlphaMask& mask, RPoint from, RColor color, RColorOp op);
    virtual void StretchBlt(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op);
    /// Stretches across and repeats downward.
    virtual void StretchBltH(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op);
    /// Stretches downward and repeats across.
    virtual void StretchBltV(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op);
    /// Places a picture in `to`, shrinking it in proportion when it does not fit. Draws nothing when either rectangle
    /// is less than two pixels wide or high.
    virtual void AlignedBlt(const RRect& to, const RBitmap& source, const RRect& from, RBltPlacement placement,
                            uint8_t opacity, RColorOp op);

    /// `rect` wraps and places the text, but does not clip it. A sub-drawer always uses `Alphablend`.
    virtual void AlignedTextOut(const RFont& font, const RRect& rect, const RString& text, RTextFlags flags,
                                RColor color, RColorOp op);

    // Shapes. The pens of the whole-number and the floating-point lines are independent.

    virtual void MoveTo(RPoint point);
    virtual void LineTo(RPoint point, RColor color, RColorOp op);
    virtual void MoveToF(RPointF point);
    virtual void LineToF(RPointF point, RColor color, RColorOp op);
    virtual void Rectangle(const RRect& rect, RColor color, RColorOp op);
    virtual void FillRectangle(const RRect& rect, RColor color, RColorOp op);
    virtual void FillRectangleGradient(const RRect& rect, RColor from, RColor to, RGradientDirection direction,
                                       RColorOp op);
    virtual void RoundRectangle(const RRect& rect, int32_t radius, RColor color, RColorOp op);
    virtual void FillRoundRectangle(const RRect& rect, int32_t radius, RColor color, RColorOp op);
    virtual void Circle(RPoint center, int32_t radius, RColor color, RColorOp op);
    virtual void FillCircle(RPoint center, int32_t radius, RColor color, RColorOp op);
    virtual void PolyLine(std::span<const RPoint> points, RColor color, RColorOp op);
    virtual void FillPolygon(std::span<const RPoint> points, RColor color, RColorOp op);

    /// Opaque black outside the clip rectangle.
    virtual RColor GetPixel(RPoint point) const;
    /// Stores `color` as it is.
    virtual void SetPixel(RPoint point, RColor color);

    /// The opacity of the shadow under text; 0 gives none.
    uint8_t ShadowStrength = 0;

private:
    RDrawer* Parent = nullptr;
    RPoint Offset;
    RSize Size;
};

/// Gives a drawer its clip rectangle back at the end of a scope.
class RClipRectSaver {
public:
    explicit RClipRectSaver(RDrawer& drawer) : Drawer(drawer), Saved(drawer.GetClipRect()) {}
    /// Also narrows the clip rectangle to the part inside `limit`.
    RClipRectSaver(RDrawer& drawer, const RRect& limit) : RClipRectSaver(drawer) { Narrow(limit); }
    RClipRectSaver(const RClipRectSaver&) = delete;
    RClipRectSaver& operator=(const RClipRectSaver&) = delete;
    ~RClipRectSaver() { Drawer.SetClipRect(Saved); }

    const RRect& GetSaved() const { return Saved; }
    /// Clips to the part of the saved rectangle that lies inside `limit`.
    void Narrow(const RRect& limit) { Drawer.SetClipRect(Saved.Intersection(limit)); }

private:
    RDrawer& Drawer;
    RRect Saved;
};
