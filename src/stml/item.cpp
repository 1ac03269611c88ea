/*
 * Gives the items of a document their backgrounds and the colour changes behind inversion. An item
 * paints its ground with `DrawBackground` first and draws its content with the inversion that this
 * returns, so the flag passes from item to item inwards.
 */
#include "stml/item.h"

#include "graphics/drawer.h"
#include "graphics/shaded_fill.h"
#include "stml/attributes.h"

void RSTMLFrame::ReadAttributes(const RSTMLAttributes& attributes) {
    attributes.Read("padding", Padding);
    attributes.Read("border", Border);
    attributes.ReadHexadecimal("borderalpha", BorderAlpha);
}

void RSTMLItem::ReadFillAttributes(const RSTMLAttributes& attributes) {
    attributes.Read("invert", Invert);
    attributes.ReadHexadecimal("fillalpha", FillAlpha);
    attributes.Read("fill", Fill);
}

bool RSTMLItem::DrawBackground(const RSTMLDrawContext& context, RRect rect, bool invert,
                               const RSTMLFrame& frame) const {
    const RColor ink = stml::GetInkColor(context, invert);
    const auto shade = [&](RColor color) { FillShaded(context.Target, rect, color, RColorOp::Alphablend); };
    // Inverting twice cancels out: on an inverted ground the ink is already the complement, and
    // the content is drawn plainly again. No border is drawn here.
    if (Invert) {
        shade(ink);
        return !invert;
    }

    // Each turn draws a frame one pixel thick and shrinks `rect`. `shade` holds `rect` by
    // reference, so the fill stays inside the border.
    for (int32_t i = 0; i < frame.Border && !rect.IsEmpty(); ++i) {
        context.Target.Rectangle(rect, ink.Faded(frame.BorderAlpha), RColorOp::Alphablend);
        rect = rect.Inflated(-1, -1);
    }
    if (FillAlpha != 0) {
        shade(ink.Faded(FillAlpha));
    } else if (Fill.Alpha != 0) {
        shade(invert ? stml::InvertLightness(Fill) : Fill);
        return false;
    }
    return invert;
}

RColor stml::GetInkColor(const RSTMLContext& context, bool invert) {
    const RColor color = context.Drawer.GetColor(RStdColor::Text);
    return invert ? color.Inverted() : color;
}

RColor stml::InvertLightness(RColor color) {
    RHsv hsv = color.ToHSV();
    hsv.Value = 255 - hsv.Value;
    return RColor::FromHSV(hsv, color.Alpha);
}
