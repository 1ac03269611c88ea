/*
 * Gives a graph its neutral defaults and the colour and pixel arithmetic shared by all kinds. A
 * kind overrides only what it needs: by default it spans 0 to 1, draws nothing, consumes no event
 * and stores no state.
 */
#include "editors/graphs/graph.h"

#include <algorithm>
#include <cmath>

#include "graphics/drawer.h"
#include "gui_core/control.h"

RColor RGraph::GetColor(const RDrawer& drawer) const {
    const RColor base = OwnColor.Alpha != 0 ? OwnColor : drawer.GetColor(ColorIndex);
    const float alpha = std::clamp(static_cast<float>(base.Alpha) * Opacity, 0.0f, 255.0f);
    // Truncation could reach 0: alpha 1 at opacity 0.5 gives 0, raised to 1.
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

namespace {

/// Far outside any window, yet two of them still subtract within 32 bits.
constexpr double kPixelLimit = 1e9;

}  // namespace

int32_t RGraph::ToPixel(double value) {
    // Tested first because clamp passes NaN through, and converting it to an integer is undefined.
    if (std::isnan(value)) return static_cast<int32_t>(-kPixelLimit);
    return static_cast<int32_t>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

int32_t RGraph::RoundPixel(double value) {
    if (std::isnan(value)) return static_cast<int32_t>(-kPixelLimit);
    const double clamped = std::clamp(value, -kPixelLimit, kPixelLimit);
    const double floor = std::floor(clamped);
    // Halves go up for negative values too: -2.5 has floor -3 and remainder 0.5, giving -2.
    return static_cast<int32_t>(floor) + (clamped - floor >= 0.5 ? 1 : 0);
}
