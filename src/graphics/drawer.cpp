/*
 * Moves the coordinates of a drawing call by the drawer's offset and passes the call to the
 * parent, so that in a chain of drawers each adds its own offset. Questions about style and state
 * go up the same chain unchanged, and the clip rectangle is converted in both directions. The
 * tiling, band and placement methods are worked out here in the drawer's own coordinates and end
 * in its virtual `BitBlt` and `StretchBlt`, where the offset is added once. A drawer that really
 * paints has to override the forwarding methods, since without a parent they do nothing or return
 * a neutral value.
 */
#include "graphics/drawer.h"

#include <algorithm>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/tiling.h"

namespace {

// The sum is formed in 64 bits and then limited to the range of a coordinate, so a point near the
// end of the range stays there instead of wrapping to the other side.
RPoint Moved(RPoint point, RPoint by) {
    return {RRect::Saturate(int64_t{point.X} + by.X), RRect::Saturate(int64_t{point.Y} + by.Y)};
}

RPointF Moved(RPointF point, RPoint by) {
    return {point.X + by.X, point.Y + by.Y};
}

// The result is a temporary that lives until the end of the parent's call. An override of
// `PolyLine` or `FillPolygon` that wants the points for longer has to copy them.
std::vector<RPoint> Moved(std::span<const RPoint> points, RPoint by) {
    std::vector<RPoint> moved(points.size());
    std::transform(points.begin(), points.end(), moved.begin(), [by](RPoint point) { return Moved(point, by); });
    return moved;
}

// `Center` is 0 and can't be tested this way; a picture is centred when neither flag of an axis is
// set.
bool Has(RBltPlacement placement, RBltPlacement flag) {
    return (uint8_t(placement) & uint8_t(flag)) != 0;
}

/// From the first pixel of a rectangle to its last, so one less than its size.
struct Extent {
    // 64 bits, because `ShrinkToFit` multiplies two extents and the product of two 32-bit sizes
    // would not fit in 32.
    int64_t X;
    int64_t Y;

    bool operator==(const Extent&) const = default;
};

Extent ExtentOf(const RRect& rect) {
    return {int64_t{rect.GetWidth()} - 1, int64_t{rect.GetHeight()} - 1};
}

// Compares the proportions by cross-multiplying, and the side that is tighter decides the scale. A
// picture of 100 by 50 pixels in a room of 50 by 50 has the extents 99, 49 and 49, 49: 4851 is not
// below 2401, so the width rules and the result is 49, 49 * 49 / 99 = 24, or 50 by 25 pixels. The
// picture's extents must not be 0, as both serve as divisors.
Extent ShrinkToFit(Extent picture, Extent room) {
    if (picture.X <= room.X && picture.Y <= room.Y) return picture;
    if (room.Y * picture.X < room.X * picture.Y) return {room.Y * picture.X / picture.Y, room.Y};
    return {room.X, room.X * picture.Y / picture.X};
}

/// How much of the spare room lies before a picture.
int64_t RoomBefore(int64_t spare, bool atStart, bool atEnd) {
    // The start wins when both flags are set. An odd remainder goes behind the picture: of 5 spare
    // pixels, 2 lie before it.
    return atStart ? 0 : atEnd ? spare : spare / 2;
}

}  // namespace

int32_t RDrawer::GetWidth() const {
    // A width of 0 is worked out at each call, so it follows the parent's width. It is negative
    // when the offset lies beyond the parent's right edge.
    return Size.Width != 0 || !Parent ? Size.Width : Parent->GetWidth() - Offset.X;
}

int32_t RDrawer::GetHeight() const {
    return Size.Height != 0 || !Parent ? Size.Height : Parent->GetHeight() - Offset.Y;
}

const RBitmap* RDrawer::GetStdIcon(RStdIcon icon) const {
    return Parent ? Parent->GetStdIcon(icon) : nullptr;
}

const RBitmap* RDrawer::GetStdBitmap(RStdBitmap bitmap) const {
    return Parent ? Parent->GetStdBitmap(bitmap) : nullptr;
}

const RFont* RDrawer::GetFont(std::optional<RStdFont> font) const {
    return Parent ? Parent->GetFont(font) : nullptr;
}

RColor RDrawer::GetColor(RStdColor color) const {
    return Parent ? Parent->GetColor(color) : kTransparent;
}

int32_t RDrawer::GetMetric(RStyleMetric metric) const {
    return Parent ? Parent->GetMetric(metric) : 0;
}

uint8_t RDrawer::GetStateAlpha() const {
    return Parent ? Parent->GetStateAlpha() : kOpaque;
}

int32_t RDrawer::ScaleX(int32_t length) const {
    // A length is not a position, so no offset is added; the radii below are passed on unchanged
    // for the same reason.
    return Parent ? Parent->ScaleX(length) : length;
}

int32_t RDrawer::ScaleY(int32_t length) const {
    return Parent ? Parent->ScaleY(length) : length;
}

RDrawState RDrawer::GetState() const {
    return Parent ? Parent->GetState() : RDrawState{};
}

void RDrawer::SetState(RDrawState state) {
    // Nothing is stored here. The state belongs to a drawer further up, so the change is also seen
    // by other sub-drawers of that parent.
    if (Parent) Parent->SetState(state);
}

RRect RDrawer::GetClipRect() const {
    // The inverse of `SetClipRect`: with an offset of 10, 20 the parent's left edge 30 reads as 20
    // here, and setting 20 gives the parent 30 again.
    return Parent ? Parent->GetClipRect().Moved(-Offset) : RRect{};
}

void RDrawer::SetClipRect(const RRect& clip) {
    if (Parent) Parent->SetClipRect(clip.Moved(Offset));
}

void RDrawer::PatBlt(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) {
    if (source.IsEmpty()) return;
    // The tiles and the clip rectangle are both in this drawer's coordinates, as `BitBlt` adds the
    // offset. Moving `to` here as well would shift the picture twice.
    ForEachTile(to, from.GetSize(), GetClipRect(),
                [&](const RRect& tile) { BitBlt(tile, source, from.GetTopLeft(), opacity, op); });
}

void RDrawer::BitBlt(const RRect& to, const RBitmap& source, RPoint from, uint8_t opacity, RColorOp op) {
    if (Parent) Parent->BitBlt(to.Moved(Offset), source, from, opacity, op);
}

void RDrawer::AlphaMask(const RRect& to, const RAlphaMask& mask, RPoint from, RColor color, RColorOp op) {
    if (Parent) Parent->AlphaMask(to.Moved(Offset), mask, from, color, op);
}

void RDrawer::StretchBlt(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) {
    if (Parent) Parent->StretchBlt(to.Moved(Offset), source, from, opacity, op);
}

void RDrawer::StretchBltH(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) {
    if (source.IsEmpty()) return;
    ForEachHorizontalBand(to, from, GetClipRect(),
                          [&](const RRect& band, const RRect& part) { StretchBlt(band, source, part, opacity, op); });
}

void RDrawer::StretchBltV(const RRect& to, const RBitmap& source, const RRect& from, uint8_t opacity, RColorOp op) {
    if (source.IsEmpty()) return;
    ForEachVerticalBand(to, from, GetClipRect(),
                        [&](const RRect& band, const RRect& part) { StretchBlt(band, source, part, opacity, op); });
}

void RDrawer::AlignedBlt(const RRect& to, const RBitmap& source, const RRect& from, RBltPlacement placement,
                         uint8_t opacity, RColorOp op) {
    using enum RBltPlacement;
    const Extent picture = ExtentOf(from);
    const Extent room = ExtentOf(to);
    // Besides skipping tiny rectangles, this keeps the divisions in `ShrinkToFit` away from 0.
    if (std::min({picture.X, picture.Y, room.X, room.Y}) < 1) return;

    Extent placed = ShrinkToFit(picture, room);
    // A full side replaces the shrunk one after the fitting, so the proportions are given up on
    // that axis alone.
    if (Has(placement, FullWidth)) placed.X = room.X;
    if (Has(placement, FullHeight)) placed.Y = room.Y;
    const int64_t x = to.Left + RoomBefore(room.X - placed.X, Has(placement, Left), Has(placement, Right));
    const int64_t y = to.Top + RoomBefore(room.Y - placed.Y, Has(placement, Top), Has(placement, Bottom));
    // Adding an extent to the first pixel gives the last pixel, which is what an inclusive
    // rectangle needs; adding a size would make it one pixel too large.
    const RRect rect{int32_t(x), int32_t(y), int32_t(x + placed.X), int32_t(y + placed.Y)};

    // An unchanged size needs no scaling, so the pixels are copied one to one.
    if (placed == picture) {
        BitBlt(rect, source, from.GetTopLeft(), opacity, op);
    } else {
        StretchBlt(rect, source, from, opacity, op);
    }
}

void RDrawer::AlignedTextOut(const RFont& font, const RRect& rect, const RString& text, RTextFlags flags, RColor color,
                             RColorOp) {
    if (Parent) Parent->AlignedTextOut(font, rect.Moved(Offset), text, flags, color, RColorOp::Alphablend);
}

void RDrawer::MoveTo(RPoint point) {
    if (Parent) Parent->MoveTo(Moved(point, Offset));
}

void RDrawer::LineTo(RPoint point, RColor color, RColorOp op) {
    if (Parent) Parent->LineTo(Moved(point, Offset), color, op);
}

void RDrawer::MoveToF(RPointF point) {
    if (Parent) Parent->MoveToF(Moved(point, Offset));
}

void RDrawer::LineToF(RPointF point, RColor color, RColorOp op) {
    if (Parent) Parent->LineToF(Moved(point, Offset), color, op);
}

void RDrawer::Rectangle(const RRect& rect, RColor color, RColorOp op) {
    if (Parent) Parent->Rectangle(rect.Moved(Offset), color, op);
}

void RDrawer::FillRectangle(const RRect& rect, RColor color, RColorOp op) {
    if (Parent) Parent->FillRectangle(rect.Moved(Offset), color, op);
}

void RDrawer::FillRectangleGradient(const RRect& rect, RColor from, RColor to, RGradientDirection direction,
                                    RColorOp op) {
    if (Parent) Parent->FillRectangleGradient(rect.Moved(Offset), from, to, direction, op);
}

void RDrawer::RoundRectangle(const RRect& rect, int32_t radius, RColor color, RColorOp op) {
    if (Parent) Parent->RoundRectangle(rect.Moved(Offset), radius, color, op);
}

void RDrawer::FillRoundRectangle(const RRect& rect, int32_t radius, RColor color, RColorOp op) {
    if (Parent) Parent->FillRoundRectangle(rect.Moved(Offset), radius, color, op);
}

void RDrawer::Circle(RPoint center, int32_t radius, RColor color, RColorOp op) {
    if (Parent) Parent->Circle(Moved(center, Offset), radius, color, op);
}

void RDrawer::FillCircle(RPoint center, int32_t radius, RColor color, RColorOp op) {
    if (Parent) Parent->FillCircle(Moved(center, Offset), radius, color, op);
}

void RDrawer::PolyLine(std::span<const RPoint> points, RColor color, RColorOp op) {
    if (Parent) Parent->PolyLine(Moved(points, Offset), color, op);
}

void RDrawer::FillPolygon(std::span<const RPoint> points, RColor color, RColorOp op) {
    if (Parent) Parent->FillPolygon(Moved(points, Offset), color, op);
}

RColor RDrawer::GetPixel(RPoint point) const {
    return Parent ? Parent->GetPixel(Moved(point, Offset)) : kBlack;
}

void RDrawer::SetPixel(RPoint point, RColor color) {
    if (Parent) Parent->SetPixel(Moved(point, Offset), color);
}
