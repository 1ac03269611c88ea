/*
 * Supplies a graph's neutral defaults: a unit range, no drawing, no handled events, no cursor
 * choice and no saved state, plus the blending of its colour with its opacity.
 */
#include "graphs/graph.h"

#include <algorithm>

#include "graphics/drawer.h"
#include "gui/core/control.h"

RColor RGraph::GetColor(const RDrawer& drawer) const {
    const RColor base = OwnColor.Alpha != 0 ? OwnColor : drawer.GetColor(ColorIndex);
    const float alpha = std::clamp(static_cast<float>(base.Alpha) * Opacity, 0.0f, 255.0f);
    // Alpha 200 at opacity 0.5 gives 100; a result of 0 is raised to 1, so the colour never
    // becomes fully transparent.
    return base.WithAlpha(std::max<uint8_t>(static_cast<uint8_t>(alpha), 1));
}

void RGraph::GetRange(double& minimumX, double& maximumX, double& minimumY, double& maximumY) const {
    minimumX = 0.0;
    maximumX = 1.0;
    minimumY = 0.0;
    maximumY = 1.0;
}

void RGraph::Draw(RGraphEditor&, RDrawer&) {}

bool RGraph::ProcessEvent(RGraphEditor&, const RSystemEvent&) {
    return false;
}

std::optional<RCursorChoice> RGraph::GetCursor(RGraphEditor&, RPoint) {
    return std::nullopt;
}

void RGraph::BuildHelp(RXmlItem&) {}

void RGraph::OnViewChanged(RGraphEditor&) {}

bool RGraph::SaveState(RXmlItem&) {
    return false;
}

void RGraph::LoadState(const RXmlItem&) {}
