/*
 * Draws a bar meter as a row of separate segments and, on request, places a clickable text button
 * beside it. A paint first lays a faint background over the whole scale, then copies the source
 * values of the enabled ranges, then lets those ranges draw themselves in list order, so later
 * ones cover earlier ones. Each range picks its colour through Resolve and comes back to
 * DrawRange, which turns values into segment indices and paints them. DrawRange clips to Minimum
 * and Maximum, so callers may pass values beyond the scale.
 */
#include "editors/graphs/bar_meter.h"

#include <algorithm>
#include <cmath>

#include "graphics/drawer.h"
#include "gui_controls/controls/button.h"
#include "gui_core/layout_side.h"

namespace {

constexpr RColorOp kBlend = RColorOp::Alphablend;

/// Halves go up.
int32_t RoundHalfUp(double value) {
    return static_cast<int32_t>(std::floor(value + 0.5));
}

/// The second colour of a segment: brighter for a dark colour, darker for a bright one.
RColor ShadeOf(RColor color) {
    // The largest channel is moved by 64 and the others are scaled with it, which keeps the hue:
    // channels 200, 100, 50 give v = 200, shade = 136 and the channels 136, 68, 34. The result
    // stays between 64 and 191, so it fits a byte.
    const int32_t v = std::max({color.Blue, color.Green, color.Red});
    const int32_t shade = v < 128 ? v + 64 : v - 64;
    // Black has no hue to scale and would divide by zero, so it gets the grey 64, 64, 64.
    if (v == 0) return {uint8_t(shade), uint8_t(shade), uint8_t(shade), color.Alpha};
    return {uint8_t(color.Blue * shade / v), uint8_t(color.Green * shade / v), uint8_t(color.Red * shade / v),
            color.Alpha};
}

}  // namespace

RBarMeter::RBarMeter(RControl* parent, const RString& id, bool withText, bool textAtRight, RStdFont font,
                     int32_t textWidth, int32_t textHeight)
    : RControl(parent, id) {
    SetControlType(RControlType::NoBackground);
    ClearFlag(RControlFlag::TabStop);
    // Without text no button or layout is made, and GetTextButton returns null.
    if (!withText) return;
    TextButton = &Add<RButton>("text", RContentData::CreateFromText({}, kCaptionTextFlags));
    TextButton->SetControlType(RControlType::NoBackground);
    TextButton->Placement.Ratio = {0, 0};
    if (textAtRight) {
        TextButton->MinimalClientSize.Width = textWidth;
        AddLayout<RLayoutRight>().AddControl(*TextButton);
    } else {
        TextButton->MinimalClientSize.Height = textHeight;
        AddLayout<RLayoutBottom>().AddControl(*TextButton);
    }
    TextButton->SetFont(font);
    TextButton->OnClick.Connect(this, [this] { OnTextClick.Post({this}); });
}

RExpandFlags RBarMeter::GetExpandFlags() const {
    return RExpand::Both;
}

RColor RBarMeter::Resolve(const RDrawer& drawer, RColor own, RStdColor index) {
    return own.Alpha != 0 ? own : drawer.GetColor(index);
}

void RBarMeter::DrawContent(RDrawer& drawer) {
    const RColor shape = drawer.GetColor(RStdColor::Shape);
    // Keeps about an eighth of the style colour's opacity: alpha 255 becomes (256 * 32) >> 8 = 32.
    DrawRange(drawer, Minimum, Maximum, shape.WithAlpha(static_cast<uint8_t>(((shape.Alpha + 1) * 32) >> 8)));
    // All sources are read before anything is drawn, so the ranges of one paint show values taken
    // close together.
    for (Range* range : Ranges) {
        if (range->Enabled) range->Update();
    }
    for (Range* range : Ranges) {
        if (range->Enabled) range->Draw(*this, drawer);
    }
}

void RBarMeter::RangeColor::Draw(RBarMeter& meter, RDrawer& drawer) {
    meter.DrawRange(drawer, From, To, Resolve(drawer, OwnColor, ColorIndex));
}

void RBarMeter::Range2Colors::Draw(RBarMeter& meter, RDrawer& drawer) {
    meter.DrawRange(drawer, From, std::min(To, Threshold), Resolve(drawer, OwnColor1, ColorIndex1));
    if (To > Threshold) meter.DrawRange(drawer, std::max(From, Threshold), To, Resolve(drawer, OwnColor2, ColorIndex2));
}

void RBarMeter::DrawRange(RDrawer& drawer, double from, double to, RColor color) {
    // Also false for a value that is no number.
    if (!(from <= to)) return;
    double p = (from - Minimum) / (Maximum - Minimum);
    // The negated comparisons here and below also reject the NaN that 0 / 0 gives when Maximum
    // equals Minimum.
    if (!(p - 1e-20 <= 1.0)) return;
    double q = (to - Minimum) / (Maximum - Minimum);
    // A range that ends at Minimum paints nothing, instead of the single segment that equal
    // indices would give.
    if (!(q > 1e-50)) return;
    p = std::clamp(p, 0.0, 1.0);
    q = std::clamp(q, 0.0, 1.0);
    const RRect client = GetClientRect();
    const bool horizontal = client.Bottom - client.Top < client.Right - client.Left;
    const int32_t pitch = std::max(SegmentPitch, 1);
    // A width of 100 and a pitch of 4 give 25 steps; 0.2 to 0.5 of the scale then becomes the
    // indices 5 to 13, as 12.5 rounds up. Both loops below include the last index.
    const int32_t count = (horizontal ? client.Right - client.Left : client.Bottom - client.Top) / pitch;
    const int32_t first = RoundHalfUp(count * p);
    const int32_t last = RoundHalfUp(count * q);
    const RColor shade = pitch == 2 ? color : ShadeOf(color);
    if (horizontal) {
        for (int32_t x = client.Left + pitch * first; x <= client.Left + pitch * last; x += pitch) {
            if (pitch == 2) {
                drawer.FillRectangle({x, client.Top, x, client.Bottom}, color, kBlend);
            } else {
                drawer.FillRectangleGradient({x, client.Top, x + pitch - 2, client.Bottom}, color, shade,
                                             RGradientDirection::Horizontal, kBlend);
            }
        }
        return;
    }
    // Rows count downwards while values grow upwards, so index i sits at Bottom - pitch * i and
    // the loop runs from the last index to the first.
    for (int32_t y = client.Bottom - pitch * last; y <= client.Bottom - pitch * first; y += pitch) {
        if (pitch == 2) {
            drawer.FillRectangle({client.Left, y, client.Right, y}, color, kBlend);
        } else if (pitch == 4) {
            drawer.FillRectangle({client.Left, y - 2, client.Right, y - 2}, shade, kBlend);
            drawer.FillRectangle({client.Left, y - 1, client.Right, y - 1}, color, kBlend);
            drawer.FillRectangle({client.Left, y, client.Right, y}, shade, kBlend);
        } else {
            // The rectangle's edges are both painted: pitch 5 covers the rows y - 3 to y and
            // leaves one row free.
            drawer.FillRectangleGradient({client.Left, y - pitch + 2, client.Right, y}, color, shade,
                                         RGradientDirection::Vertical, kBlend);
        }
    }
}
