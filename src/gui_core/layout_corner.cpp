#include "gui_core/layout_corner.h"

#include <algorithm>

#include "core/exception.h"
#include "gui_core/style.h"
#include "gui_core/windows.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

// Corner layout

RLayoutCorner::RLayoutCorner(RControl& owner) : RLayout(owner), Left(owner), Right(owner), Top(owner), Bottom(owner) {}

RLayoutCorner::~RLayoutCorner() {
    // The edges go first, in reverse order, and each lets go of its controls; the base then lets go of the corners.
    Corners = {};
}

void RLayoutCorner::ReadControlAttributes(RControl& control, const RXmlItem& item) {
    static const RString kTargets[] = {"corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"};
    const RString target = item.GetRequiredAttribute("target");
    const auto found = std::find_if(std::begin(kTargets), std::end(kTargets),
                                    [&](const RString& name) { return RString::CompareNoCase(name, target) == 0; });
    if (found == std::end(kTargets)) RThrow("Invalid target for corner layout.");
    const auto index = found - std::begin(kTargets);
    if (index < 4) return SetCorner(static_cast<RCorner>(index), control);
    RLayoutClient* edges[] = {&Left, &Top, &Right, &Bottom};
    RLayoutClient& edge = *edges[index - 4];
    edge.AddControlDefault(control);
    edge.ReadControlAttributes(control, item);
}

void RLayoutCorner::SetCorner(RCorner corner, RControl& control) {
    RControl*& slot = Corners[static_cast<size_t>(corner)];
    if (slot && slot != &control) RemoveControl(*slot);
    RLayout::AddControl(control);
    control.Placement.Alignment = RAlignment::Center;
    slot = &control;
}

void RLayoutCorner::RemoveControl(RControl& control) {
    RLayout::RemoveControl(control);
    for (RControl*& slot : Corners) {
        if (slot == &control) slot = nullptr;
    }
}

RLayoutCorner::EdgeSizes RLayoutCorner::ComputeEdgeSizes() {
    EdgeSizes edges;
    const auto measure = [](RLayout& edge) {
        RLayoutSizes sizes;
        edge.ComputeMinimalSizes(sizes);
        return sizes;
    };
    const RLayoutSizes left = measure(Left);
    const RLayoutSizes right = measure(Right);
    const RLayoutSizes top = measure(Top);
    const RLayoutSizes bottom = measure(Bottom);
    edges.Left = left.Docked.Width;
    edges.Tallest = std::max(left.Client.Height, right.Client.Height);
    edges.Right = right.Docked.Width;
    edges.Top = top.Docked.Height;
    edges.Widest = std::max(top.Client.Width, bottom.Client.Width);
    edges.Bottom = bottom.Docked.Height;

    const auto raise = [](const RControl* corner, int32_t& width, int32_t& height) {
        if (!corner) return;
        width = std::max(width, corner->GetMinimalSize().Width);
        height = std::max(height, corner->GetMinimalSize().Height);
    };
    raise(GetCorner(RCorner::TopLeft), edges.Left, edges.Top);
    raise(GetCorner(RCorner::TopRight), edges.Right, edges.Top);
    raise(GetCorner(RCorner::BottomLeft), edges.Left, edges.Bottom);
    raise(GetCorner(RCorner::BottomRight), edges.Right, edges.Bottom);
    return edges;
}

RRect RLayoutCorner::Arrange(const RRect& area) {
    // The corners always take the default style's spacing, whatever the window's style.
    const int32_t spacing = RWindows::Get().GetStyle().GetMetric(RStyleMetric::DefLayoutSpace) + LayoutSpace;
    EdgeSizes edges = ComputeEdgeSizes();
    const int32_t l = area.Left;
    const int32_t t = area.Top;
    const int32_t r = area.Right;
    const int32_t b = area.Bottom;
    RRect leftEdge{l, t + edges.Top, l + edges.Left - 1, b - edges.Bottom};
    RRect topEdge{l + edges.Left, t, r - edges.Right, t + edges.Top - 1};
    RRect rightEdge{r - edges.Right + 1, t + edges.Top, r, b - edges.Bottom};
    RRect bottomEdge{l + edges.Left, b - edges.Bottom + 1, r - edges.Right, b};

    if (RControl* corner = GetCorner(RCorner::TopLeft)) {
        corner->PlaceInCell({l, t, l + edges.Left - 1, t + edges.Top - 1});
        topEdge.Left += spacing;
        leftEdge.Top += spacing;
    }
    if (RControl* corner = GetCorner(RCorner::TopRight)) {
        corner->PlaceInCell({r - edges.Right + 1, t, r, t + edges.Top - 1});
        topEdge.Right -= spacing;
        rightEdge.Top += spacing;
    }
    if (RControl* corner = GetCorner(RCorner::BottomLeft)) {
        corner->PlaceInCell({l, b - edges.Bottom + 1, l + edges.Left - 1, b});
        bottomEdge.Left += spacing;
        leftEdge.Bottom -= spacing;
    }
    if (RControl* corner = GetCorner(RCorner::BottomRight)) {
        corner->PlaceInCell({r - edges.Right + 1, b - edges.Bottom + 1, r, b});
        bottomEdge.Right -= spacing;
        rightEdge.Bottom -= spacing;
    }
    Left.Arrange(leftEdge);
    Top.Arrange(topEdge);
    Right.Arrange(rightEdge);
    Bottom.Arrange(bottomEdge);

    for (int32_t* size : {&edges.Left, &edges.Right, &edges.Top, &edges.Bottom}) {
        if (*size > 0) *size += spacing;
    }
    return {l + edges.Left, t + edges.Top, r - edges.Right, b - edges.Bottom};
}

void RLayoutCorner::ComputeSizes(RLayoutSizes& sizes, SizeComputer /*computer*/) {
    const EdgeSizes edges = ComputeEdgeSizes();
    // As `Arrange` spaces them: a gap after each edge that is there, so that what the edges leave is as measured.
    const int32_t spacing = RWindows::Get().GetStyle().GetMetric(RStyleMetric::DefLayoutSpace) + LayoutSpace;
    const auto count = [this](RCorner a, RCorner b) {
        return int32_t{GetCorner(a) != nullptr} + (GetCorner(b) != nullptr);
    };
    const auto gap = [spacing](int32_t edge) { return edge > 0 ? spacing : 0; };
    const int32_t perColumn =
        std::max(count(RCorner::TopRight, RCorner::BottomRight), count(RCorner::TopLeft, RCorner::BottomLeft));
    const int32_t perRow =
        std::max(count(RCorner::BottomLeft, RCorner::BottomRight), count(RCorner::TopLeft, RCorner::TopRight));
    const int32_t width = edges.Left + edges.Right + gap(edges.Left) + gap(edges.Right) + perColumn * spacing;
    const int32_t height = edges.Top + edges.Bottom + gap(edges.Top) + gap(edges.Bottom) + perRow * spacing;
    sizes.Docked.Width += width;
    sizes.Docked.Height += height;
    sizes.Client.Width = std::max({sizes.Client.Width - width, 0, edges.Widest});
    sizes.Client.Height = std::max({sizes.Client.Height - height, 0, edges.Tallest});
    sizes.SpacingLeft = sizes.SpacingTop = sizes.SpacingRight = sizes.SpacingBottom = 0;
}

RExpandFlags RLayoutCorner::GetExpandFlags() const {
    return Left.GetExpandFlags() | Right.GetExpandFlags() | Top.GetExpandFlags() | Bottom.GetExpandFlags();
}

// Switch layout

RRect RLayoutSwitch::Arrange(const RRect& area) {
    const auto& controls = GetControls();
    const auto found = std::find_if(controls.begin(), controls.end(), [](const RControl* c) { return c->IsVisible(); });
    if (found == controls.end()) return area;
    RControl& shown = **found;
    const int32_t spacing = GetSpacing();
    RRect rest = area;
    RRect cell = area;
    // The rest starts w - 1 + s past the control, one pixel nearer than after a side strip.
    if (shown.Placement.Ratio.X == 0) {
        rest.Left = std::min(area.Right, area.Left + shown.GetWidth() - 1 + spacing);
        cell.Right = std::min(area.Right, area.Left + shown.GetWidth() - 1);
    }
    if (shown.Placement.Ratio.Y == 0) {
        rest.Top = std::min(area.Bottom, area.Top + shown.GetHeight() - 1 + spacing);
        cell.Bottom = std::min(area.Bottom, area.Top + shown.GetHeight() - 1);
    }
    if (shown.Placement.Ratio.X > 0 && shown.Placement.Ratio.Y > 0) rest = RRect{};
    shown.PlaceInCell(cell);
    return rest;
}

void RLayoutSwitch::ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) {
    int32_t height = 0;
    for (const RControl* control : GetControls()) height = std::max(height, computer(*control).Height);
    int32_t width = 0;
    for (RControl* control : GetControls()) {
        width =
            std::max(width, control->HasFlag(RControlFlag::Plastic) ? FitPlastic(*control, RDirection::Vertical, height)
                                                                    : computer(*control).Width);
    }
    sizes.Client.Width = std::max(sizes.Client.Width, width);
    sizes.Client.Height = std::max(sizes.Client.Height, height);
    sizes.SpacingLeft = sizes.SpacingTop = sizes.SpacingRight = sizes.SpacingBottom = 0;
}

RExpandFlags RLayoutSwitch::GetExpandFlags() const {
    RExpandFlags flags;
    for (const RControl* control : GetControls()) flags |= control->GetExpandFlags();
    return flags;
}

// Occupy-border layout

void RLayoutOccupyBorder::ReadDefinition(const RXmlItem& item) {
    RLayout::ReadDefinition(item);
    ReadIntegerAttribute(item, "x1", Border.Left);
    ReadIntegerAttribute(item, "y1", Border.Top);
    ReadIntegerAttribute(item, "x2", Border.Right);
    // The bottom border reads "y1" as well; definitions rely on the two being equal.
    Border.Bottom = GetIntegerAttribute(item, "y1", Border.Top);
}

void RLayoutOccupyBorder::AddControlDefault(RControl& /*control*/) {
    RThrowNotImplemented("add control to occupy-space layout");
}

RRect RLayoutOccupyBorder::Arrange(const RRect& area) {
    RRect rest = area;
    rest.Left += Border.Left;
    rest.Top += Border.Top;
    rest.Right = std::max(area.Right - Border.Right, rest.Left);
    rest.Bottom = std::max(area.Bottom - Border.Bottom, rest.Top);
    return rest;
}

void RLayoutOccupyBorder::ComputeSizes(RLayoutSizes& sizes, SizeComputer /*computer*/) {
    const int32_t spacing = GetSpacing();
    const int32_t vertical = Border.Top + spacing + Border.Bottom;
    sizes.Docked.Height += vertical;
    sizes.Client.Height = std::max(sizes.Client.Height - vertical, 0);
    sizes.Client.Width = std::max(sizes.Client.Width, Border.Left + Border.Right);
    const int32_t horizontal = Border.Left + Border.Right + spacing;
    sizes.Docked.Width += horizontal;
    sizes.Client.Width = std::max(sizes.Client.Width - horizontal, 0);
    sizes.Client.Height = std::max(sizes.Client.Height, Border.Top + Border.Bottom);
    sizes.SpacingLeft = sizes.SpacingTop = sizes.SpacingRight = sizes.SpacingBottom = 0;
}
