/*
 * Sets up a passive control in the small font and, on each drawing, hands its client rectangle and
 * the owner's settings to the borrowed renderer.
 */
#include "gui_controls/controls/static_axis.h"

RStaticAxis::RStaticAxis(RControl* parent, const RString& id, RAxisRenderer* renderer)
    : RControl(parent, id), Renderer(renderer) {
    ClearFlag(RControlFlag::TabStop);
    SetFlag(RControlFlag::Passive);
    SetControlType(RControlType::Static);
    MinimalClientSize = {12, 12};
    SetFont(RStdFont::Small);
    InitSizeFromStyle();
    StoreMinimalSize({});
}

void RStaticAxis::DrawContent(RDrawer& drawer) {
    if (!Renderer) return;
    const RRect strip = GetClientRect();
    // A strip as wide as it is tall counts as vertical.
    const RDirection orientation = strip.GetWidth() > strip.GetHeight() ? RDirection::Horizontal : RDirection::Vertical;
    Renderer->DrawStrip(drawer, strip, orientation, Settings);
}
