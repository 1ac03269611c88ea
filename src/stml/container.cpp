/*
 * Stacks items vertically, so heights add up while the widest child sets the width. The sums run
 * in 64 bits and are limited when they are handed on, which keeps many tall children from
 * overflowing.
 */
#include "stml/container.h"

#include <algorithm>

using stml::Limit;

// The children are held by unique pointers, so a copy clones each one through its virtual method,
// which keeps its real type.
RSTMLContainer::RSTMLContainer(const RSTMLContainer& other) : RSTMLItem(other) {
    Children.reserve(other.Children.size());
    for (const auto& child : other.Children) Children.push_back(child->Clone());
}

// Each child is offered what the ones before it have left. With 100 available and children that
// take 60 and 70, the second is offered 40, a third would be offered -30, and the result is cut to
// 100.
int32_t RSTMLContainer::Arrange(const RSTMLContext& context, RSize available) {
    int64_t height = 0;
    for (const auto& child : Children) {
        height += child->ComputeHeight(context, {available.Width, Limit(available.Height - height)});
    }
    return std::min(available.Height, Limit(height));
}

RSize RSTMLContainer::Measure(const RSTMLContext& context, int32_t width) const {
    int32_t widest = 0;
    int64_t height = 0;
    for (const auto& child : Children) {
        const RSize size = child->Measure(context, width);
        widest = std::max(widest, size.Width);
        height += size.Height;
    }
    return {widest, Limit(height)};
}

int32_t RSTMLContainer::GetMinimalWidth(const RSTMLContext& context) const {
    int32_t width = 0;
    for (const auto& child : Children) width = std::max(width, child->GetMinimalWidth(context));
    return width;
}

int32_t RSTMLContainer::GetSingleLineHeight(const RSTMLContext& context) const {
    int64_t height = 0;
    for (const auto& child : Children) height += child->GetSingleLineHeight(context);
    return Limit(height);
}

bool RSTMLContainer::IsMultiLine() const {
    return std::any_of(Children.begin(), Children.end(), [](const auto& child) { return child->IsMultiLine(); });
}

// The background comes first, as its result is the invert flag that the children are drawn with.
void RSTMLContainer::Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const {
    DrawChildren(context, rect, DrawBackground(context, rect, invert));
}

void RSTMLContainer::DrawChildren(const RSTMLDrawContext& context, const RRect& rect, bool invert) const {
    int64_t top = rect.Top;
    for (const auto& child : Children) {
        // Rectangles include their last row, hence the minus one: a child of height 20 at top 10
        // covers rows 10 to 29, and the next starts at 30.
        child->Draw(context, {rect.Left, Limit(top), rect.Right, Limit(top + child->GetHeight() - 1)}, invert);
        top += child->GetHeight();
    }
}
