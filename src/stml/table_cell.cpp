/*
 * Lays out and draws one cell by wrapping the frame's insets around the container it derives from.
 * Measuring and arranging take the insets off the offered room and add them to the result; drawing
 * moves the content down to suit the vertical alignment.
 */
#include <algorithm>

#include "stml/attributes.h"
#include "stml/table.h"

using stml::Limit;

void RSTMLTableCell::ReadAttributes(const RSTMLAttributes& attributes) {
    attributes.Read("width", Width);
    attributes.Read("valign", VerticalAlignment);
    attributes.Read("autosize", AutoSize);
    Frame.ReadAttributes(attributes);
    ReadFillAttributes(attributes);
}

// With content 50 wide and insets of 4 together, a self-sizing cell has a natural width of 54 and
// a fixed width of 58.
int32_t RSTMLTableCell::GetFixedWidth(const RSTMLContext& context) const {
    // The natural width holds the insets already, so a cell that sizes itself has them twice.
    return Limit((AutoSize ? GetNaturalWidth(context) : Width.GetFixedWidth(context.Drawer)) + Frame.GetBothInsets());
}

int32_t RSTMLTableCell::GetNaturalWidth(const RSTMLContext& context) const {
    // Kept in the context under the cell's address, so repeated measuring with one context does
    // not lay out the unwrapped content again.
    if (const auto known = context.NaturalWidths.find(this); known != context.NaturalWidths.end()) return known->second;
    return context.NaturalWidths[this] = Measure(context, stml::kUnlimited).Width;
}

int32_t RSTMLTableCell::Arrange(const RSTMLContext& context, RSize available) {
    const int64_t insets = Frame.GetBothInsets();
    const RSize inside{Limit(available.Width - insets), Limit(available.Height - insets)};
    return Limit(RSTMLContainer::Arrange(context, inside) + insets);
}

RSize RSTMLTableCell::Measure(const RSTMLContext& context, int32_t width) const {
    const int64_t insets = Frame.GetBothInsets();
    const RSize content = RSTMLContainer::Measure(context, Limit(width - insets));
    return {Limit(content.Width + insets), Limit(content.Height + insets)};
}

int32_t RSTMLTableCell::GetMinimalWidth(const RSTMLContext& context) const {
    const int32_t fixed = Width.IsPercent() ? 0 : Width.GetFixedWidth(context.Drawer);
    return Limit(std::max(fixed, RSTMLContainer::GetMinimalWidth(context)) + Frame.GetBothInsets());
}

int32_t RSTMLTableCell::GetSingleLineHeight(const RSTMLContext& context) const {
    return Limit(RSTMLContainer::GetSingleLineHeight(context) + Frame.GetBothInsets());
}

void RSTMLTableCell::Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const {
    const bool invertContent = DrawBackground(context, rect, invert, Frame);
    RRect inside = Frame.GetInside(rect);
    // Content taller than the cell starts at the top edge, whatever the alignment.
    inside.Top = std::max(inside.Top, FindContentTop(inside));
    DrawChildren(context, inside, invertContent);
}

int32_t RSTMLTableCell::FindContentTop(const RRect& inside) const {
    // The height includes the insets. Content 10 tall in rows 10 to 29 has a last row of 9, so it
    // starts at 15 when centred and at 20 at the bottom.
    const int64_t lastRow = GetHeight() - Frame.GetBothInsets() - 1;
    switch (VerticalAlignment) {
        case RVerticalObjectLayout::Center: return Limit((int64_t{inside.Top} + inside.Bottom) / 2 - lastRow / 2);
        case RVerticalObjectLayout::Bottom: return Limit(inside.Bottom - lastRow);
        default: return inside.Top;
    }
}
