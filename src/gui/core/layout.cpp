/*
 * Ties controls to the layout that places them and keeps three things in step: the layout's list,
 * the control's HoldingLayout and its ParentRelative flag. AddControl takes a control out of its
 * old layout first, so two layouts never hold it at once. Both size computations go through the
 * virtual ComputeSizes and differ in the size they ask of each control.
 */
#include "gui/core/layout.h"

#include <algorithm>

#include "core/exception.h"

RLayout::~RLayout() {
    for (RControl* control : std::exchange(Controls, {})) {
        control->HoldingLayout = nullptr;
        control->ClearFlag(RControlFlag::ParentRelative);
    }
}

void RLayout::AddControlDefault(RControl& control) {
    AddControl(control);
    control.Placement.Cell = {};
    if (DefaultBorder.X >= 0) control.Placement.Border.X = DefaultBorder.X;
    if (DefaultBorder.Y >= 0) control.Placement.Border.Y = DefaultBorder.Y;
}

void RLayout::AddControl(RControl& control) {
    // Adding a control again keeps its place in the order, though AddControlDefault still resets
    // its cell.
    if (control.HoldingLayout == this) return;
    if (control.HoldingLayout) control.HoldingLayout->RemoveControl(control);
    Controls.push_back(&control);
    control.HoldingLayout = this;
    control.SetFlag(RControlFlag::ParentRelative);
}

void RLayout::RemoveControl(RControl& control) {
    const auto found = std::find(Controls.begin(), Controls.end(), &control);
    if (found == Controls.end()) RThrow(RErrorCode::InvalidArgument, "The layout does not hold {0}.", control.GetId());
    Controls.erase(found);
    control.HoldingLayout = nullptr;
    control.ClearFlag(RControlFlag::ParentRelative);
}

void RLayout::ReadDefinition(const RXmlItem& /*item*/) {}

void RLayout::ComputeMinimalSizes(RLayoutSizes& sizes) {
    ComputeSizes(sizes, [](const RControl& control) { return control.GetMinimalSize(); });
}

void RLayout::ComputeCurrentSizes(RLayoutSizes& sizes) {
    ComputeSizes(sizes, [](const RControl& control) { return control.GetSize(); });
}
