#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gui_core/layout.h"

/// Places controls in rows and columns, filling the cells row by row in the order the controls come. A control may
/// span columns ("hspan") and rows ("vspan"); nothing keeps the cells below a row span free, so leave them empty.
/// Columns follow their widest control and share the free width by layout ratio; with "verticalfill" the rows share
/// the free height too. The grid takes the top of what it is given, as tall as its rows.
class RLayoutGrid : public RLayout {
public:
    static constexpr int32_t kMaxColumns = 32;
    /// More rows than any window shows; a definition asking for more is damaged.
    static constexpr int32_t kMaxRows = 10000;

    /// Throws for columns outside 1 to `kMaxColumns` and rows outside 0 to `kMaxRows`.
    RLayoutGrid(RControl& owner, int32_t columns = 1, int32_t rows = 0);

    /// "columns", "rows", "verticalfill" and "columnspancount".
    void ReadDefinition(const RXmlItem& item) override;
    /// "hspan" and "vspan".
    void ReadControlAttributes(RControl& control, const RXmlItem& item) override;
    /// Puts the control at the insertion point, replacing the cell's control, and moves the point on.
    void AddControlDefault(RControl& control) override;
    /// Empties the control's cell; a row left empty goes.
    void RemoveControl(RControl& control) override;
    RRect Arrange(const RRect& area) override;
    RExpandFlags GetExpandFlags() const override;

    void AppendRow();
    /// Leaves `count` cells empty.
    void SkipCells(int32_t count);
    void SkipCell() { SkipCells(1); }
    /// Controls in removed rows stay in the layout, but are not placed.
    void SetRowCount(int32_t count);
    /// Controls in removed columns leave the layout.
    void SetColumnCount(int32_t count);
    int32_t GetRowCount() const { return static_cast<int32_t>(Rows.size()); }
    int32_t GetColumnCount() const { return Columns; }
    /// The control whose span starts in that cell, or null.
    RControl* GetCell(int32_t row, int32_t column) const;
    RPoint GetInsertionPoint() const { return {InsertColumn, InsertRow}; }

    /// Columns j, j + n, j + 2n ... form a group whose weights are all dropped when one of them has none.
    int32_t ColumnSpanCount = 0;
    bool VerticalFill = false;

protected:
    void ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) override;

private:
    struct Row {
        std::array<RControl*, kMaxColumns> Cells{};
        int32_t Height = 0;
        int32_t Weight = 0;
        bool PlasticOnly = true;
    };
    using ColumnTable = std::array<int32_t, kMaxColumns>;

    int32_t ColumnSpan(const RControl& control, int32_t column) const;
    int32_t RowSpan(const RControl& control, int32_t row) const;
    void MoveInsertionPointOn();
    /// Brings the insertion point back into the grid, appending a row if it lies past the last one.
    void NormalizeInsertionPoint();
    void DistributeSpan(int32_t column, int32_t span, int32_t need, ColumnTable& widths,
                        const ColumnTable& weights) const;
    void MergeColumnGroups(ColumnTable& widths, ColumnTable& weights) const;
    void FitPlasticOnlyRows(const ColumnTable& widths);

    // The steps of measuring: rows and columns as their controls would like them.
    void ComputeRowHeights(SizeComputer computer);
    /// Returns false when no row holds a visible control that a column must fit.
    bool ComputeColumnWidths(SizeComputer computer, ColumnTable& widths, ColumnTable& weights) const;
    void ComputeSpannedWidths(SizeComputer computer, ColumnTable& widths, const ColumnTable& weights) const;
    /// Widens the weighted columns until each has its share of their total width.
    void ScaleWeightedColumns(ColumnTable& widths, const ColumnTable& weights) const;

    // The steps of arranging: rows and columns as their controls are, then the spare space shared, then the cells.
    /// By the controls' current heights; with `stretchedByMinimal`, a control that stretches down its row counts by
    /// its minimal height, as the grid's measure counts it.
    void MeasureRows(bool stretchedByMinimal);
    /// Whether the heights that controls stretching down their rows keep beyond their minimal ones fit in the room
    /// that the owner has beyond its measure. Measures the rows, which must be measured again after it.
    bool HasRoomForKeptHeights(const RRect& area);
    int64_t GetTotalRowHeight() const;
    void ShareSpareHeight(int64_t available);
    /// An empty column takes a share of the spare width when a span starts in it or the column before it is filled.
    void MeasureColumns(ColumnTable& widths, ColumnTable& weights) const;
    void WidenSpannedColumns(ColumnTable& widths, const ColumnTable& weights) const;
    void ShareSpareWidth(int64_t available, ColumnTable& widths, const ColumnTable& weights) const;
    /// Returns the bottom of the last row, past its spacing.
    int32_t PlaceCells(const RRect& area, const ColumnTable& widths) const;

    int32_t Columns;
    int32_t InsertRow = 0;
    int32_t InsertColumn = 0;
    std::vector<Row> Rows;
};
