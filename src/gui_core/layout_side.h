#pragma once

#include <cstdint>

#include "gui_core/layout.h"

/// Stacks controls in a column or a row. The controls share the free length by their layout ratio; those with ratio 0
/// keep their own length. Each control may ask for extra room after it ("space").
class RLayoutSideBase : public RLayout {
public:
    RLayoutSideBase(RControl& owner, int32_t side) : RLayout(owner), Side(side) {}

    void ReadControlAttributes(RControl& control, const RXmlItem& item) override;

protected:
    /// What the visible controls of a column or a row add up to.
    struct Totals {
        int32_t Weight = 0;  ///< Of the controls that share the free length.
        int32_t Fixed = 0;   ///< Taken by the others, with the spacing after each.
        int32_t PlasticWeighted = 0;
        int32_t PlasticFixed = 0;
        int32_t Count = 0;
    };

    /// Plastic controls get their height for the column's width.
    Totals MeasureColumn(int32_t width, SizeComputer computer);
    /// Plastic controls get their width for the row's height.
    Totals MeasureRow(int32_t height, SizeComputer computer);
    /// The length at which every weighted control gets at least its own.
    int32_t ColumnNeededHeight(int32_t fixed, int32_t weight, SizeComputer computer) const;
    int32_t RowNeededWidth(int32_t fixed, int32_t weight, SizeComputer computer) const;
    void ArrangeColumn(const RRect& column, int32_t fixed, int32_t weight);
    void ArrangeRow(const RRect& row, int32_t fixed, int32_t weight);
    /// The largest width or height of the visible controls.
    int32_t GetThickness(SizeComputer computer, RDirection across) const;

    int32_t Side;
};

/// Docks a strip along one side and returns the rest: 0 left, 1 top, 2 right, 3 bottom.
class RLayoutSide : public RLayoutSideBase {
public:
    using RLayoutSideBase::RLayoutSideBase;

    RRect Arrange(const RRect& area) override;
    void ComputeMinimalSizes(RLayoutSizes& sizes) override;
    RExpandFlags GetExpandFlags() const override;

protected:
    void ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) override;

private:
    /// As thick as the controls are now, where the owner has room for it beyond its measure, which counts a control
    /// that stretches across the strip by its minimal size; never thinner than that measure.
    int32_t ChooseThickness(const RRect& area, RDirection across);
};

class RLayoutLeft : public RLayoutSide {
public:
    explicit RLayoutLeft(RControl& owner) : RLayoutSide(owner, 0) {}
};

class RLayoutTop : public RLayoutSide {
public:
    explicit RLayoutTop(RControl& owner) : RLayoutSide(owner, 1) {}
};

class RLayoutRight : public RLayoutSide {
public:
    explicit RLayoutRight(RControl& owner) : RLayoutSide(owner, 2) {}
};

class RLayoutBottom : public RLayoutSide {
public:
    explicit RLayoutBottom(RControl& owner) : RLayoutSide(owner, 3) {}
};

/// Takes all it is given and stacks its controls across it: direction 0 in a row, any other in a column. Leaves
/// nothing to the layouts after it.
class RLayoutClient : public RLayoutSideBase {
public:
    using RLayoutSideBase::RLayoutSideBase;

    RRect Arrange(const RRect& area) override;
    RExpandFlags GetExpandFlags() const override;

protected:
    void ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) override;
};

class RLayoutHorizontal : public RLayoutClient {
public:
    explicit RLayoutHorizontal(RControl& owner) : RLayoutClient(owner, 0) {}
};

class RLayoutVertical : public RLayoutClient {
public:
    explicit RLayoutVertical(RControl& owner) : RLayoutClient(owner, 1) {}
};
