/*
 * Draws a strip of scale. ComputeLayout picks and places the labels over the range 0 to 1,
 * LayoutStrip then moves the labels of an upright strip off the ticks, and DrawStrip paints a tick
 * and the content for each label. The labels are borrowed pointers, so a change to a label's
 * rectangle reaches the renderer's own mark.
 */
#include "gui_controls/controls/axis_renderer.h"

#include <algorithm>
#include <cmath>

#include "graphics/drawer.h"

void RAxisRenderer::LayoutStrip(RDrawer& drawer, const RRect& strip, RDirection orientation,
                                const RAxisStripSettings& settings, RAxisLayout& layout) {
    ComputeLayout(drawer, strip, orientation, layout, settings.MinimumGap, 0.0, 1.0);
    if (orientation == RDirection::Horizontal) return;
    // One pixel more than the tick, so the default length of 2 moves the label's edge by 3 and
    // leaves a gap. A negative length counts as 0.
    const int32_t clearance = std::max(settings.TickLength, 0) + 1;
    for (RGraphLabel* label : layout.Labels) {
        if (settings.OppositeEdge) {
            label->Rect.Left += clearance;
        } else {
            label->Rect.Right -= clearance;
        }
    }
}

void RAxisRenderer::DrawStrip(RDrawer& drawer, const RRect& strip, RDirection orientation,
                              const RAxisStripSettings& settings) {
    RAxisLayout layout;
    LayoutStrip(drawer, strip, orientation, settings, layout);
    const RColor shape = drawer.GetColor(RStdColor::Shape);
    // Half the shape colour's alpha: 255 gives 256 * 128 >> 8 = 128.
    const RColor tick = shape.WithAlpha(static_cast<uint8_t>(((shape.Alpha + 1) * 128) >> 8));
    const int32_t length = settings.TickLength;
    for (RGraphLabel* label : layout.Labels) {
        // Converting a double outside the range of int32_t is undefined, so far-off positions are
        // clamped first.
        const auto at = static_cast<int32_t>(std::clamp(label->Pixel, -1e9, 1e9));
        RShared<RContentData> content = label->Content;
        RRect line;
        // Both ends of a rectangle are included, hence the 1: a length of 2 from Top 10 covers
        // rows 10 and 11.
        if (orientation == RDirection::Horizontal) {
            line = settings.OppositeEdge ? RRect{at, strip.Top, at, strip.Top + length - 1}
                                         : RRect{at, strip.Bottom - length + 1, at, strip.Bottom};
        } else if (settings.OppositeEdge) {
            line = {strip.Left, at, strip.Left + length - 1, at};
        } else {
            line = {strip.Right - length + 1, at, strip.Right, at};
            // The labels stand against the ticks at the right edge.
            if (content) content.MakeUnique().Alignment = RAlignment::Right;
        }
        // The tick flag is the horizontal strip's: an upright scale always marks its labels.
        if (settings.DrawTicks || orientation != RDirection::Horizontal) {
            drawer.FillRectangle(line, tick, RColorOp::Alphablend);
        }
        if (content) content->Draw(drawer, label->Rect);
    }
}
