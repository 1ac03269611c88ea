#pragma once

#include <vector>

#include "stml/container.h"
#include "stml/size.h"

/// `<td>`
class RSTMLTableCell : public RSTMLContainer {
public:
    /// 0 percent stands for an equal share of the percents that the other cells leave.
    RSTMLSize Width{RSTMLSize::Units::Percent};
    /// Takes the unwrapped width of the content, whatever `Width` says, and wraps where the row is narrower than that.
    bool AutoSize = false;
    RSTMLFrame Frame{.Padding = 2};
    RVerticalObjectLayout VerticalAlignment = RVerticalObjectLayout::Top;

    void ReadAttributes(const RSTMLAttributes& attributes);

    /// Whether the cell takes a share of the room that the others leave.
    bool IsElastic() const { return !AutoSize && Width.IsPercent(); }
    /// The width of a cell that is not elastic.
    int32_t GetFixedWidth(const RSTMLContext& context) const;

    std::unique_ptr<RSTMLItem> Clone() const override { return std::make_unique<RSTMLTableCell>(*this); }
    RSize Measure(const RSTMLContext& context, int32_t width) const override;
    int32_t GetMinimalWidth(const RSTMLContext& context) const override;
    int32_t GetSingleLineHeight(const RSTMLContext& context) const override;
    void Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const override;

private:
    int32_t Arrange(const RSTMLContext& context, RSize available) override;
    int32_t GetNaturalWidth(const RSTMLContext& context) const;
    int32_t FindContentTop(const RRect& inside) const;
};

/// `<tr>`. Every row shares out its own width, so columns line up only when their cells give the same widths.
class RSTMLTableRow : public RSTMLItem {
public:
    std::vector<RSTMLTableCell> Cells;
    /// In drawing, the content may make the row taller.
    RSTMLSize WantedHeight;
    RSTMLFrame Frame;
    int16_t CellSpacing = 0;

    void ReadAttributes(const RSTMLAttributes& attributes);

    std::unique_ptr<RSTMLItem> Clone() const override { return std::make_unique<RSTMLTableRow>(*this); }
    RSize Measure(const RSTMLContext& context, int32_t width) const override;
    int32_t GetMinimalWidth(const RSTMLContext& context) const override;
    int32_t GetSingleLineHeight(const RSTMLContext& context) const override;
    bool IsMultiLine() const override;
    void Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const override;

private:
    struct Columns {
        struct Column {
            int32_t Width = 0;
            /// 0 for a cell that is not elastic.
            int32_t Percent = 0;
        };

        std::vector<Column> OfCell;
        /// The row's frame, the spaces and the cells that are not elastic.
        int64_t FixedWidth = 0;
    };

    int32_t Arrange(const RSTMLContext& context, RSize available) override;
    bool HasFixedHeight() const { return WantedHeight.IsGiven() && !WantedHeight.IsPercent(); }
    /// Leaves the elastic cells with their percents, but without widths.
    Columns ComputeFixedWidths(const RSTMLContext& context) const;
    Columns DistributeWidths(const RSTMLContext& context, int32_t rowWidth) const;
    /// Where the cells that are not elastic need more than `rowWidth`, the self-sizing ones give up the excess, in
    /// order, down to their minimal widths.
    void NarrowAutoSizedCells(const RSTMLContext& context, Columns& columns, int64_t rowWidth) const;
};
