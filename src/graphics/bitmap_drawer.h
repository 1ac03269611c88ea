#pragma once

#include "graphics/drawer.h"

/// Draws into a bitmap, whose clip rectangle and pens it uses. Without a target it draws nothing, which serves for
/// measuring. No operation throws: a failure ends it, and the pixels written so far stay.
class RDrawerToRBitmap : public RDrawer {
public:
    RDrawerToRBitmap() = default;
    explicit RDrawerToRBitmap(RBitmap& target) : Target(&target) {}

    RBitmap* GetTarget() const { return Target; }
    void SetTarget(RBitmap* target) { Target = target; }

    /// Lets the system draw opaque shapes when the target has a system bitmap.
    bool UseSystemDrawing = false;

    /// Creates `bitmap` with direct access. On failure it is left empty.
    static void CreateBitmap(RBitmap& bitmap, RSize size);
    /// Readies `bitmap` to be blended from; false when it is empty or the system refuses.
    static bool PrepareBitmap(const RBitmap& bitmap);
    /// Call this after changing the pixels of a bitmap that has been drawn, or the system goes on showing the old ones.
    static void UpdateBitmap(const RBitmap& bitmap);

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    RRect GetClipRect() const override;
    void SetClipRect(const RRect& clip) override;

    void PatBlt(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) override;
    void BitBlt(const RRect& to, const RBitmap& source, RPoint from, uint8_t opacity, RColorOp op) override;
    void AlphaMask(const RRect& to, const RAlphaMask& mask, RPoint from, RColor color, RColorOp op) override;
    void StretchBlt(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) override;
    void StretchBltH(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) override;
    void StretchBltV(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) override;
    void AlignedTextOut(const RFont& font, const RRect& rect, const RString& text, RTextFlags flags, RColor color,
                        RColorOp op) override;

    void MoveTo(RPoint point) override;
    void LineTo(RPoint point, RColor color, RColorOp op) override;
    void MoveToF(RPointF point) override;
    void LineToF(RPointF point, RColor color, RColorOp op) override;
    void Rectangle(const RRect& rect, RColor color, RColorOp op) override;
    void FillRectangle(const RRect& rect, RColor color, RColorOp op) override;
    void FillRectangleGradient(const RRect& rect, RColor from, RColor to, RGradientDirection direction,
                               RColorOp op) override;
    void RoundRectangle(const RRect& rect, int32_t radius, RColor color, RColorOp op) override;
    void FillRoundRectangle(const RRect& rect, int32_t radius, RColor color, RColorOp op) override;
    void Circle(RPoint center, int32_t radius, RColor color, RColorOp op) override;
    void FillCircle(RPoint center, int32_t radius, RColor color, RColorOp op) override;
    void PolyLine(std::span<const RPoint> points, RColor color, RColorOp op) override;
    void FillPolygon(std::span<const RPoint> points, RColor color, RColorOp op) override;

    RColor GetPixel(RPoint point) const override;
    void SetPixel(RPoint point, RColor color) override;

private:
    RBitmap* Target = nullptr;
};
