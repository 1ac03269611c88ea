/*
 * Lays out and paints the objects that are not text. `RSTMLObject::Draw` turns the natural size,
 * the wanted size and the alignment into a box inside the given rectangle, and each kind of object
 * paints itself in that box through `DrawObject`. The natural size from `GetSize` also serves for
 * measuring, so an object reports the same size whatever width it is offered. Rectangles are
 * inclusive, so `Right` and `Bottom` still belong to them.
 */
#include "stml/objects.h"

#include <algorithm>
#include <cmath>

#include "graphics/bitmap.h"
#include "graphics/drawer.h"
#include "graphics/shaded_fill.h"
#include "stml/attributes.h"
#include "stml/stml.h"

using stml::Limit;

namespace {

/// Where a `length` starts between `first` and `last`, for either kind of alignment.
template <typename Alignment>
int32_t Place(int64_t first, int64_t last, int64_t length, Alignment alignment) {
    // Relies on the order of the enumerators: those before `Center` mean the left or the top.
    // Something too long starts at `first` too, so that only its end is cut off.
    if (length > last - first || alignment < Alignment::Center) return Limit(first);
    // Between 0 and 9, a length of 4 starts at 2 when centred and at 6 when put at the end.
    return Limit(alignment == Alignment::Center ? (first + last - length) / 2 : last - length + 1);
}

/// The first four characters, the first of them in the lowest byte.
int32_t PackPictureId(const RString& id) {
    uint32_t number = 0;
    // Goes from the last character to the first, so that the first ends up lowest: "ABCD" gives
    // 0x44434241. The cast keeps a character from spilling into the bits of its neighbours.
    for (int32_t i = 3; i >= 0; --i) number = number << 8 | uint8_t(id[i]);
    return int32_t(number);
}

}  // namespace

void RSTMLObject::ReadAttributes(const RSTMLAttributes& attributes) {
    attributes.Read("width", WantedWidth);
    attributes.Read("height", WantedHeight);
    attributes.Read("align", Alignment);
    attributes.Read("valign", VerticalAlignment);
}

int32_t RSTMLObject::Arrange(const RSTMLContext& context, RSize) {
    const int32_t natural = GetSize(context).Height;
    // A percentage refers to the height of the final rectangle, which is known only in `Draw`.
    // Until then the natural height counts.
    return WantedHeight.IsPercent() ? natural : std::max(natural, WantedHeight.GetFixedHeight(context.Drawer));
}

void RSTMLObject::Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const {
    auto [width, height] = GetSize(context);
    if (WantedWidth.IsGiven()) width = std::max(width, WantedWidth.GetWidthWithin(context.Drawer, rect.GetWidth()));
    if (WantedHeight.IsGiven())
        height = std::max(height, WantedHeight.GetHeightWithin(context.Drawer, rect.GetHeight()));
    const RPoint corner{Place(rect.Left, rect.Right, width, Alignment),
                        Place(rect.Top, rect.Bottom, height, VerticalAlignment)};
    // What sticks out of `rect` is cut off, so `DrawObject` never gets a box that reaches beyond
    // it.
    const RRect box = RRect::FromSize(corner, {width, height}).Intersection(rect);
    if (!box.IsEmpty()) DrawObject(context, box, invert);
}

void RSTMLLine::ReadAttributes(const RSTMLAttributes& attributes) {
    RSTMLObject::ReadAttributes(attributes);
    attributes.Read("size", Thickness);
    attributes.Read("color", Color);
    attributes.Read("alpha", Alpha);
    attributes.Read("hspace", HorizontalSpace);
    attributes.Read("vspace", VerticalSpace);
}

RSize RSTMLLine::GetSize(const RSTMLContext&) const {
    // The one extra pixel of width leaves something to draw between the two margins. With the
    // default spaces of 6 and a thickness of 1 this is 13 by 13. The sums are made in 64 bits, as
    // the attributes may hold any number.
    return {Limit(2 * int64_t{HorizontalSpace} + 1), Limit(2 * int64_t{VerticalSpace} + Thickness)};
}

void RSTMLLine::DrawObject(const RSTMLDrawContext& context, const RRect& box, bool invert) const {
    const RColor color = context.Drawer.GetColor(Color).Faded(Alpha);
    if (color.Alpha == 0) return;
    // Worked out from the box and not from `VerticalSpace`, since a wanted height can make the box
    // taller than the natural size.
    const int64_t top = (int64_t{box.Top} + box.Bottom - Thickness) / 2;
    const RRect rule{Limit(int64_t{box.Left} + HorizontalSpace), Limit(top),
                     Limit(int64_t{box.Right} - HorizontalSpace), Limit(top + Thickness - 1)};
    context.Target.FillRectangle(rule, invert ? color.Inverted() : color, RColorOp::Alphablend);
}

void RSTMLRectangle::ReadAttributes(const RSTMLAttributes& attributes) {
    RSTMLObject::ReadAttributes(attributes);
    attributes.Read("color", Color);
    attributes.Read("bordercolor", BorderColor);
}

void RSTMLRectangle::DrawObject(const RSTMLDrawContext& context, const RRect& box, bool) const {
    const bool hasBorder = BorderColor.Alpha != 0;
    if (hasBorder) context.Target.Rectangle(box, BorderColor, RColorOp::Alphablend);
    if (Color.Alpha != 0)
        context.Target.FillRectangle(hasBorder ? box.Inflated(-1, -1) : box, Color, RColorOp::Alphablend);
}

void RSTMLIndicator::ReadAttributes(const RSTMLAttributes& attributes) {
    RSTMLObject::ReadAttributes(attributes);
    attributes.Read("color", Color);
    attributes.Read("bordercolor", BorderColor);
    attributes.Read("value", Value);
    attributes.Read("min", Minimum);
    attributes.Read("max", Maximum);
    attributes.Read("middle", Middle);
}

int32_t RSTMLIndicator::GetColumn(double value, const RRect& box) const {
    const double range = Maximum - Minimum;
    // Without a usable range there is nothing to divide by, and everything falls on the left edge.
    // The second test also catches a range that is not a number.
    if (range <= 0 || !std::isfinite(range)) return box.Left;
    // From 0 to 1 in a box from 10 to 110, a value of 0.25 lands on column 35.
    const double x = box.Left + (value - Minimum) * (double(box.Right) - box.Left) / range;
    // Limited before the cast, because converting a double that does not fit an `int32_t` is
    // undefined. A NaN fails the comparison and gives the left edge.
    return x > box.Left ? int32_t(std::min<double>(x, box.Right)) : box.Left;
}

void RSTMLIndicator::DrawObject(const RSTMLDrawContext& context, const RRect& box, bool) const {
    const int32_t middle = GetColumn(Middle, box);
    const int32_t value = GetColumn(Value, box);
    const RRect inside = box.Inflated(-1, -1);
    if (Color.Alpha != 0) {
        // The value may lie on either side of the middle, so the ends are put in order first.
        const RRect bar{std::min(middle, value), inside.Top, std::max(middle, value), inside.Bottom};
        FillShaded(context.Target, bar, Color, RColorOp::Alphablend);
    }
    if (BorderColor.Alpha != 0) {
        // Three columns wide around the middle, and one pixel shorter than the frame at the top
        // and the bottom. Drawn after the bar, so that it stays visible on it.
        const RRect marker = RRect{middle, inside.Top, middle, inside.Bottom}.Inflated(1, -1);
        context.Target.Rectangle(inside, BorderColor, RColorOp::Alphablend);
        context.Target.FillRectangle(marker, BorderColor, RColorOp::Alphablend);
    }
}

void RSTMLImage::ReadAttributes(const RSTMLAttributes& attributes) {
    RSTMLObject::ReadAttributes(attributes);
    // When several of these attributes are given, the last one read here wins: "number" goes
    // before "id", "id" before "icon", and "icon" before "bitmap".
    if (const RString* name = attributes.Find("bitmap")) Source = REnum<RStdBitmap>::FromName(*name);
    if (const RString* name = attributes.Find("icon")) Source = REnum<RStdIcon>::FromName(*name);
    if (const RString* id = attributes.Find("id")) Source = PackPictureId(*id);
    if (const RString* number = attributes.Find("number")) Source = static_cast<int32_t>(number->ToInteger());
}

const RBitmap* RSTMLImage::FindPicture(const RSTMLContext& context) const {
    if (const auto* icon = std::get_if<RStdIcon>(&Source)) return context.Drawer.GetStdIcon(*icon);
    if (const auto* bitmap = std::get_if<RStdBitmap>(&Source)) return context.Drawer.GetStdBitmap(*bitmap);
    // The two other alternatives are ruled out by now, so `std::get` cannot throw.
    return context.Document.FindImage(std::get<int32_t>(Source), context.Drawer);
}

RSize RSTMLImage::GetSize(const RSTMLContext& context) const {
    const RBitmap* picture = FindPicture(context);
    return picture ? picture->GetSize() : RSize{};
}

void RSTMLImage::DrawObject(const RSTMLDrawContext& context, const RRect& box, bool) const {
    // Tested again, since wanted sizes can give a box even to a picture that was not found.
    if (const RBitmap* picture = FindPicture(context)) {
        // The whole picture is scaled into the box, so one that is too large for its place is
        // squeezed and not cropped.
        context.Target.StretchBlt(box, *picture, picture->GetRect(), context.Drawer.GetStateAlpha(),
                                  RColorOp::Alphablend);
    }
}
