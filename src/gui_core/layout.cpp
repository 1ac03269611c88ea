#include "gui_core/layout.h"

#include <algorithm>

#include "core/array.h"
#include "core/exception.h"
#include "gui_core/layout_side.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

RLayout::~RLayout() {
    while (!Controls.empty()) RLayout::RemoveControl(*Controls.front());
}

void RLayout::AddControlDefault(RControl& control) {
    AddControl(control);
    control.Placement.Cell = {};
}

void RLayout::AddControl(RControl& control) {
    // A control lives in one layout at a time: left in two, it would dangle in one of them once it dies.
    if (control.HoldingLayout && control.HoldingLayout != this) control.HoldingLayout->RemoveControl(control);
    control.SetFlag(RControlFlag::ParentRelative);
    if (DefaultBorder.X >= 0) control.Placement.Border.X = DefaultBorder.X;
    if (DefaultBorder.Y >= 0) control.Placement.Border.Y = DefaultBorder.Y;
    control.HoldingLayout = this;
    if (std::find(Controls.begin(), Controls.end(), &control) == Controls.end()) Controls.push_back(&control);
}

void RLayout::RemoveControl(RControl& control) {
    const auto found = std::find(Controls.begin(), Controls.end(), &control);
    if (found == Controls.end()) RThrowIndexOutOfRange();
    Controls.erase(found);
    control.ClearFlag(RControlFlag::ParentRelative);
    if (control.HoldingLayout == this) control.HoldingLayout = nullptr;
}

void RLayout::MoveControlTo(RControl& control, size_t position) {
    const auto found = std::find(Controls.begin(), Controls.end(), &control);
    if (found == Controls.end()) RThrowIndexOutOfRange();
    Controls.erase(found);
    Controls.insert(Controls.begin() + static_cast<std::ptrdiff_t>(std::min(position, Controls.size())), &control);
}

void RLayout::ReadDefinition(const RXmlItem& item) {
    ReadIntegerAttribute(item, "layoutspace", LayoutSpace);
    ReadIntegerAttribute(item, "deflayoutborderx", DefaultBorder.X);
    ReadIntegerAttribute(item, "deflayoutbordery", DefaultBorder.Y);
}

RSize RLayout::MinimalSizeOf(const RControl& control) {
    const bool plastic = control.HasFlag(RControlFlag::Plastic);
    const RSize minimal = control.GetMinimalSize();
    const RSize size = control.GetSize();
    const RPoint border = control.Placement.Border;
    int32_t width = minimal.Width;
    if (control.Placement.Ratio.X == 0 && !plastic) width = std::max(width, size.Width);
    if (control.IsCollapsed()) return {width + 2 * border.X, 0};
    int32_t height = minimal.Height;
    if (control.Placement.Ratio.Y == 0 && !plastic) height = std::max(height, size.Height);
    return {width + 2 * border.X, height + 2 * border.Y};
}

RSize RLayout::CurrentSizeOf(const RControl& control) {
    const RSize size = control.HasFlag(RControlFlag::Plastic) ? control.GetMinimalSize() : control.GetSize();
    return {size.Width + 2 * control.Placement.Border.X, size.Height + 2 * control.Placement.Border.Y};
}

void RLayout::ComputeMinimalSizes(RLayoutSizes& sizes) {
    ComputeSizes(sizes, &MinimalSizeOf);
}

void RLayout::ComputeCurrentSizes(RLayoutSizes& sizes) {
    ComputeSizes(sizes, &CurrentSizeOf);
}

int32_t RLayout::GetSpacing() const {
    if (Controls.empty()) return 0;
    return Controls.front()->GetStyle().GetMetric(RStyleMetric::DefLayoutSpace) + LayoutSpace;
}

void RLayout::DockStrip(RLayoutSizes& sizes, RSide side, int32_t thickness, int32_t spacing, int32_t length) {
    const int32_t taken = thickness + spacing;
    if (side == RSide::Left || side == RSide::Right) {
        sizes.Docked.Width += taken;
        sizes.Client.Width -= taken;
        const int32_t rest = std::max(0, std::min(spacing, -sizes.Client.Width));
        (side == RSide::Left ? sizes.SpacingLeft : sizes.SpacingRight) = rest;
        sizes.SpacingTop = 0;
        sizes.SpacingBottom = 0;
        sizes.Client.Width = std::max(sizes.Client.Width, 0);
        sizes.Client.Height = std::max(sizes.Client.Height, length);
    } else {
        sizes.Docked.Height += taken;
        sizes.Client.Height -= taken;
        sizes.SpacingLeft = 0;
        sizes.SpacingRight = 0;
        const int32_t rest = std::max(0, std::min(spacing, -sizes.Client.Height));
        (side == RSide::Top ? sizes.SpacingTop : sizes.SpacingBottom) = rest;
        sizes.Client.Height = std::max(sizes.Client.Height, 0);
        sizes.Client.Width = std::max(sizes.Client.Width, length);
    }
}

RSize RLayout::GetSpareRoom(const RRect& area) {
    const auto& layouts = Owner.GetLayouts();
    auto layout = std::find_if(layouts.begin(), layouts.end(), [this](const auto& each) { return each.get() == this; });
    RLayoutSizes sizes;
    // A client layout takes all that reaches it, as the client-layout control does: what lies inside the strips takes
    // what they leave. A layout outside its owner's list, such as an edge of a corner, has no strips after it.
    if (Owner.HasFlag(RControlFlag::LayoutsReportMinimalSize)) {
        for (; layout != layouts.end() && !dynamic_cast<const RLayoutClient*>(layout->get()); ++layout) {
            (*layout)->ComputeMinimalSizes(sizes);
        }
    }
    // The spacing after the last strip on each side separates it from nothing.
    const RSize spacings{sizes.SpacingLeft + sizes.SpacingRight, sizes.SpacingTop + sizes.SpacingBottom};
    return area.GetSize() - (sizes.Docked - spacings + sizes.Client);
}

int32_t RLayout::FitPlastic(RControl& control, RDirection given, int32_t size) {
    const RStyle& style = control.GetStyle();
    const int32_t inner = control.ComputePlasticSize(given, style.SubtractFrameSize(control, given, size));
    return style.AddFrameSize(control, Across(given), inner);
}
