/*
 * Lays controls out in a table filled through an insertion point that adding, skipping and
 * removing share. Measuring and arranging both take row heights first, then column widths, then
 * spans, passing widths and weights along in tables on the stack. Rows lead because a Plastic
 * control has one dimension fitted to the other: a column needs the row's height, except for a row
 * without other controls, whose height is fitted to the columns instead. Heights and `PlasticOnly`
 * live in the rows and are overwritten by the next pass, so the order of the steps matters.
 */
#include "gui_core/layout_grid.h"

#include <algorithm>
#include <limits>

#include "core/array.h"
#include "core/exception.h"
#include "gui_core/xml_attributes.h"

namespace {

// The upper bound is the length of `Row::Cells` and of the column tables, so a larger count would
// index past them.
void CheckColumnCount(int32_t count) {
    if (count < 1 || count > RLayoutGrid::kMaxColumns) RThrow("A grid cannot have {0} columns.", count);
}

void CheckRowCount(int32_t count) {
    if (count < 0) RThrowIndexOutOfRange();
    if (count > RLayoutGrid::kMaxRows) RThrow("A grid cannot have {0} rows.", count);
}

// Both bounds lie within 16 bits, so the cast keeps the value. Zero and negative spans pass: the
// code that reads them treats anything below 2 as a single cell.
int16_t CheckSpan(int32_t span) {
    if (span < std::numeric_limits<int16_t>::min() || span > RLayoutGrid::kMaxRows)
        RThrow("A grid cell cannot span {0} cells.", span);
    return static_cast<int16_t>(span);
}

// A control spanning two or more rows has no say in row heights; it gets whatever its rows add up
// to when it is placed.
bool IsSingleRow(const RControl& control) {
    return control.Placement.Cell.VSpan < 2;
}

}  // namespace

RLayoutGrid::RLayoutGrid(RControl& owner, int32_t columns, int32_t rows) : RLayout(owner), Columns(columns) {
    CheckColumnCount(columns);
    CheckRowCount(rows);
    Rows.resize(static_cast<size_t>(rows));
}

void RLayoutGrid::ReadDefinition(const RXmlItem& item) {
    RLayout::ReadDefinition(item);
    int32_t number = 0;
    if (ReadIntegerAttribute(item, "columns", number)) SetColumnCount(number);
    if (ReadIntegerAttribute(item, "rows", number)) SetRowCount(number);
    if (ReadIntegerAttribute(item, "verticalfill", number)) VerticalFill = (number & 0xFF) != 0;
    ReadIntegerAttribute(item, "columnspancount", ColumnSpanCount);
}

// Has to follow `AddControlDefault` for the same control: that call resets the cell placement,
// which would undo the spans, and moves the insertion point past the control's first cell, which
// the skipping counts on.
void RLayoutGrid::ReadControlAttributes(RControl& control, const RXmlItem& item) {
    int32_t span = 0;
    if (ReadIntegerAttribute(item, "hspan", span)) {
        control.Placement.Cell.HSpan = CheckSpan(span);
        // The first cell is already behind the insertion point, so a span of 3 added in column 0
        // skips columns 1 and 2. A span running past the row's end skips cells of the next row
        // too.
        if (span > 1) SkipCells(span - 1);
    }
    if (ReadIntegerAttribute(item, "vspan", span)) control.Placement.Cell.VSpan = CheckSpan(span);
}

RControl* RLayoutGrid::GetCell(int32_t row, int32_t column) const {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= Columns) return nullptr;
    return Rows[static_cast<size_t>(row)].Cells[static_cast<size_t>(column)];
}

void RLayoutGrid::AppendRow() {
    CheckRowCount(GetRowCount() + 1);
    Rows.emplace_back();
    InsertRow = GetRowCount() - 1;
    InsertColumn = 0;
}

// May leave the point one row past the last. No row is appended for it until
// `NormalizeInsertionPoint` runs, so filling the last cell does not leave an empty row behind.
void RLayoutGrid::MoveInsertionPointOn() {
    if (++InsertColumn >= Columns) {
        ++InsertRow;
        InsertColumn = 0;
    }
}

void RLayoutGrid::SkipCells(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Done before each step, not once after the loop, so that skipping past the end appends
        // the rows it crosses.
        NormalizeInsertionPoint();
        MoveInsertionPointOn();
    }
}

void RLayoutGrid::NormalizeInsertionPoint() {
    if (InsertColumn >= Columns) {
        InsertColumn = 0;
        ++InsertRow;
    }
    InsertColumn = std::max(InsertColumn, 0);
    // The upper bound is the row count, not the last row, so a point past the end still asks for a
    // new row. However far past it lies, one row is appended, and `AppendRow` puts the point at
    // column 0.
    InsertRow = std::clamp(InsertRow, 0, GetRowCount());
    if (InsertRow == GetRowCount()) AppendRow();
}

void RLayoutGrid::SetRowCount(int32_t count) {
    // A negative count removes every row before the removal runs out of rows.
    if (count < 0) Rows.clear();
    CheckRowCount(count);
    Rows.resize(static_cast<size_t>(count));
}

void RLayoutGrid::SetColumnCount(int32_t count) {
    CheckColumnCount(count);
    if (count < Columns) {
        // Collected first because `RemoveControl` may erase a row, which would invalidate the
        // loops over `Rows`.
        std::vector<RControl*> leaving;
        for (const Row& row : Rows) {
            for (int32_t c = count; c < Columns; ++c) {
                if (RControl* control = row.Cells[static_cast<size_t>(c)]) leaving.push_back(control);
            }
        }
        // `Columns` must still have its old value here: `RemoveControl` searches that many cells
        // and would miss the controls in the columns being dropped.
        for (RControl* control : leaving) RemoveControl(*control);
    }
    Columns = count;
}

void RLayoutGrid::AddControlDefault(RControl& control) {
    NormalizeInsertionPoint();
    if (RControl* present = Rows[static_cast<size_t>(InsertRow)].Cells[static_cast<size_t>(InsertColumn)]) {
        // The removal may erase the row and shift the insertion point, so the target position is
        // kept and put back.
        const int32_t row = InsertRow;
        const int32_t column = InsertColumn;
        const size_t rowsBefore = Rows.size();
        RemoveControl(*present);
        // The replaced control was the last of its row, which went with it: the new one takes a fresh row in its
        // place, so that no other row's control is replaced.
        if (Rows.size() < rowsBefore) Rows.insert(Rows.begin() + static_cast<ptrdiff_t>(row), Row{});
        InsertRow = row;
        InsertColumn = column;
    }
    Rows[static_cast<size_t>(InsertRow)].Cells[static_cast<size_t>(InsertColumn)] = &control;
    RLayout::AddControl(control);
    control.Placement.Cell = {};
    control.Placement.Cell.HSpan = 1;
    control.Placement.Cell.VSpan = 1;
    MoveInsertionPointOn();
}

// Looks for the control itself and clears the first cell that holds it. A control whose row was
// cut off by `SetRowCount` is in no cell: it leaves the layout and the rows stay as they are.
void RLayoutGrid::RemoveControl(RControl& control) {
    RLayout::RemoveControl(control);
    for (size_t r = 0; r < Rows.size(); ++r) {
        auto& cells = Rows[r].Cells;
        const auto end = cells.begin() + Columns;
        const auto found = std::find(cells.begin(), end, &control);
        if (found == end) continue;
        *found = nullptr;
        if (std::all_of(cells.begin(), end, [](const RControl* cell) { return cell == nullptr; })) {
            Rows.erase(Rows.begin() + static_cast<ptrdiff_t>(r));
            // Can reach -1, as when the one control of a two-column grid is removed while the
            // point is still in row 0; `NormalizeInsertionPoint` raises it to 0 again.
            --InsertRow;
        }
        return;
    }
}

// Cuts the span off at the right edge, so that callers can index the column tables with it: a span
// of 5 starting in column 2 of 4 covers 2. A stored span of 0 or less comes back unchanged.
int32_t RLayoutGrid::ColumnSpan(const RControl& control, int32_t column) const {
    return std::min<int32_t>(control.Placement.Cell.HSpan, Columns - column);
}

int32_t RLayoutGrid::RowSpan(const RControl& control, int32_t row) const {
    return std::min<int32_t>(control.Placement.Cell.VSpan, GetRowCount() - row);
}

RExpandFlags RLayoutGrid::GetExpandFlags() const {
    RExpandFlags flags;
    for (const Row& row : Rows) {
        for (int32_t c = 0; c < Columns; ++c) {
            const RControl* control = row.Cells[static_cast<size_t>(c)];
            if (!control || !control->IsVisible()) continue;
            const bool wantsX = RatioX(*control) > 0;
            // Without the vertical fill the rows take no spare height, so a control's wish to grow
            // downwards must not be passed on.
            const bool wantsY = VerticalFill && RatioY(*control) > 0;
            if (!wantsX && !wantsY) continue;
            const RExpandFlags own = control->GetExpandFlags();
            if (wantsX && own.Has(RExpand::Horizontal)) flags |= RExpand::Horizontal;
            if (wantsY && own.Has(RExpand::Vertical)) flags |= RExpand::Vertical;
        }
    }
    return flags;
}

// Widens the columns under a span towards `need`. If one of them has a weight, the weighted ones
// take the growth in proportion; otherwise it is split evenly. Widths 40, 10 and 10 with weights
// 0, 1 and 3 and a need of 120: the fixed 40 leaves 80, shared as 20 and 60.
void RLayoutGrid::DistributeSpan(int32_t column, int32_t span, int32_t need, ColumnTable& widths,
                                 const ColumnTable& weights) const {
    int32_t sum = 0;
    for (int32_t k = column; k < column + span; ++k) {
        sum += widths[static_cast<size_t>(k)];
        if (weights[static_cast<size_t>(k)] == 0) continue;
        if (sum >= need) return;
        int64_t totalWeight = 0;
        for (int32_t j = column; j < column + span; ++j) {
            totalWeight += weights[static_cast<size_t>(j)];
            if (weights[static_cast<size_t>(j)] == 0) need -= widths[static_cast<size_t>(j)];
        }
        if (totalWeight <= 0) return;
        for (int32_t j = column; j < column + span; ++j) {
            const int32_t weight = weights[static_cast<size_t>(j)];
            if (weight == 0) continue;
            int32_t& width = widths[static_cast<size_t>(j)];
            // Taking the larger value keeps columns from being narrowed, also when the fixed
            // columns exceed `need` and have made it negative.
            width = std::max(width, static_cast<int32_t>(int64_t{weight} * need / totalWeight));
        }
        return;
    }
    if (sum >= need) return;
    // The division's remainder goes to the first column: three columns of 10 with a need of 50
    // lack 20, so the last two get 6 and the first 8, which makes 50 exactly.
    const int32_t extra = (need - sum) / span;
    for (int32_t k = column + 1; k < column + span; ++k) widths[static_cast<size_t>(k)] += extra;
    widths[static_cast<size_t>(column)] += (need - sum) - (span - 1) * extra;
}

// With `ColumnSpanCount` 2 and 4 columns, columns 0 and 2 form one group. If their widths are 50
// and 30 and their weights 0 and 100, column 2 loses its weight and becomes 50 wide. Columns that
// had no weight keep their own width.
void RLayoutGrid::MergeColumnGroups(ColumnTable& widths, ColumnTable& weights) const {
    const int32_t period = ColumnSpanCount;
    if (period <= 0 || period >= Columns) return;
    for (int32_t first = 0; first < period; ++first) {
        int32_t most = std::numeric_limits<int32_t>::min();
        int32_t least = std::numeric_limits<int32_t>::max();
        int32_t widest = 0;
        for (int32_t c = first; c < Columns; c += period) {
            most = std::max(most, weights[static_cast<size_t>(c)]);
            least = std::min(least, weights[static_cast<size_t>(c)]);
            widest = std::max(widest, widths[static_cast<size_t>(c)]);
        }
        if (most <= 0 || least > 0) continue;
        for (int32_t c = first; c < Columns; c += period) {
            if (weights[static_cast<size_t>(c)] <= 0) continue;
            weights[static_cast<size_t>(c)] = 0;
            widths[static_cast<size_t>(c)] = widest;
        }
    }
}

// These rows were left out of the column widths, so their height follows from the widths and
// replaces what was measured or shared before. A row without visible single-row controls counts as
// one of them and comes out 0 high.
void RLayoutGrid::FitPlasticOnlyRows(const ColumnTable& widths) {
    for (Row& row : Rows) {
        if (!row.PlasticOnly) continue;
        int32_t height = 0;
        for (int32_t c = 0; c < Columns; ++c) {
            RControl* control = row.Cells[static_cast<size_t>(c)];
            if (!control || !control->IsVisible() || !IsSingleRow(*control) || !control->HasFlag(RControlFlag::Plastic))
                continue;
            height = std::max(height, FitPlastic(*control, RDirection::Horizontal, widths[static_cast<size_t>(c)]));
        }
        row.Height = height;
    }
}

void RLayoutGrid::ComputeSizes(RLayoutSizes& sizes, SizeComputer computer) {
    ComputeRowHeights(computer);
    ColumnTable widths{};
    ColumnTable weights{};
    // Nothing is docked for a grid with no visible control outside the `PlasticOnly` rows, as
    // there is no width to fit those rows to.
    if (!ComputeColumnWidths(computer, widths, weights)) return;
    ComputeSpannedWidths(computer, widths, weights);
    ScaleWeightedColumns(widths, weights);
    FitPlasticOnlyRows(widths);
    MergeColumnGroups(widths, weights);

    const int32_t spacing = GetSpacing();
    int64_t totalWidth = int64_t{Columns - 1} * spacing;
    for (int32_t c = 0; c < Columns; ++c) totalWidth += widths[static_cast<size_t>(c)];
    DockStrip(sizes, RSide::Top, RRect::Saturate(GetTotalRowHeight()), spacing, RRect::Saturate(totalWidth));
}

// Runs first because `ComputeColumnWidths` fits Plastic controls to `Row::Height` and skips rows
// by `PlasticOnly`. In a mixed row, Plastic controls add their height like the others.
void RLayoutGrid::ComputeRowHeights(SizeComputer computer) {
    for (Row& row : Rows) {
        row.PlasticOnly = true;
        row.Height = 0;
        for (int32_t c = 0; c < Columns; ++c) {
            const RControl* control = row.Cells[static_cast<size_t>(c)];
            if (!control || !control->IsVisible() || !IsSingleRow(*control)) continue;
            if (!control->HasFlag(RControlFlag::Plastic)) row.PlasticOnly = false;
            row.Height = std::max(row.Height, computer(*control).Height);
        }
    }
}

bool RLayoutGrid::ComputeColumnWidths(SizeComputer computer, ColumnTable& widths, ColumnTable& weights) const {
    bool counted = false;
    for (int32_t c = 0; c < Columns; ++c) {
        for (const Row& row : Rows) {
            RControl* control = row.Cells[static_cast<size_t>(c)];
            if (row.PlasticOnly || !control || !control->IsVisible()) continue;
            counted = true;
            if (ColumnSpan(*control, c) >= 2) continue;
            int32_t& width = widths[static_cast<size_t>(c)];
            if (control->HasFlag(RControlFlag::Plastic)) {
                width = std::max(width, FitPlastic(*control, RDirection::Vertical, row.Height));
            } else {
                width = std::max(width, computer(*control).Width);
                weights[static_cast<size_t>(c)] = std::max(weights[static_cast<size_t>(c)], RatioX(*control));
            }
        }
    }
    return counted;
}

void RLayoutGrid::ComputeSpannedWidths(SizeComputer computer, ColumnTable& widths, const ColumnTable& weights) const {
    for (int32_t c = 0; c < Columns; ++c) {
        for (const Row& row : Rows) {
            const RControl* control = row.Cells[static_cast<size_t>(c)];
            if (row.PlasticOnly || !control || !control->IsVisible()) continue;
            const int32_t span = ColumnSpan(*control, c);
            if (span > 1) DistributeSpan(c, span, computer(*control).Width, widths, weights);
        }
    }
}

// Widths 50 and 90 with weights 1 and 3: the first asks for a total of 50 * 4 / 1 = 200, the
// second for 90 * 4 / 3 = 120. The larger total wins, and the columns become 50 and 150.
void RLayoutGrid::ScaleWeightedColumns(ColumnTable& widths, const ColumnTable& weights) const {
    int64_t totalWeight = 0;
    for (int32_t c = 0; c < Columns; ++c) totalWeight += weights[static_cast<size_t>(c)];
    int64_t most = 0;
    for (int32_t c = 0; c < Columns; ++c) {
        const int32_t weight = weights[static_cast<size_t>(c)];
        if (weight > 0) most = std::max(most, int64_t{widths[static_cast<size_t>(c)]} * totalWeight / weight);
    }
    for (int32_t c = 0; c < Columns; ++c) {
        const int32_t weight = weights[static_cast<size_t>(c)];
        if (weight > 0) widths[static_cast<size_t>(c)] = static_cast<int32_t>(weight * most / totalWeight);
    }
}

RRect RLayoutGrid::Arrange(const RRect& area) {
    // The owner is measured by minimal sizes, which leave out the height that a control stretching down its row keeps
    // from a default or an earlier layout: where such heights would take the rows, or the layouts after the grid,
    // past the room that the measure gave them, they do not count.
    MeasureRows(!HasRoomForKeptHeights(area));
    // Goes before the columns, as a Plastic control's width is fitted to the height its row ends
    // up with.
    if (VerticalFill) ShareSpareHeight(area.GetHeight());
    ColumnTable widths{};
    ColumnTable weights{};
    MeasureColumns(widths, weights);
    WidenSpannedColumns(widths, weights);
    MergeColumnGroups(widths, weights);
    ShareSpareWidth(area.GetWidth(), widths, weights);
    FitPlasticOnlyRows(widths);
    const int32_t bottom = PlaceCells(area, widths);
    return {area.Left, bottom, area.Right, area.Bottom};
}

void RLayoutGrid::MeasureRows(bool stretchedByMinimal) {
    for (Row& row : Rows) {
        row.PlasticOnly = true;
        row.Height = 0;
        row.Weight = 0;
        for (int32_t c = 0; c < Columns; ++c) {
            const RControl* control = row.Cells[static_cast<size_t>(c)];
            if (!control || !control->IsVisible() || !IsSingleRow(*control)) continue;
            if (!control->HasFlag(RControlFlag::Plastic)) row.PlasticOnly = false;
            const bool byMinimal = stretchedByMinimal && control->Placement.Ratio.Y != 0;
            const int32_t height =
                byMinimal ? MinimalSizeOf(*control).Height : control->GetHeight() + 2 * control->Placement.Border.Y;
            row.Height = std::max(row.Height, height);
            row.Weight = std::max(row.Weight, RatioY(*control));
        }
    }
}

bool RLayoutGrid::HasRoomForKeptHeights(const RRect& area) {
    if (area.GetHeight() <= 0) return true;
    MeasureRows(true);
    const int64_t minimal = GetTotalRowHeight();
    MeasureRows(false);
    const int64_t kept = GetTotalRowHeight() - minimal;
    return kept <= 0 || kept <= GetSpareRoom(area).Height;
}

// Starting at minus one spacing gives one gap fewer than there are rows: heights 20, 0 and 30 with
// a spacing of 5 make 55. Rows of height 0 take no gap, as in `PlaceCells`, and without rows the
// negative start is raised to 0.
int64_t RLayoutGrid::GetTotalRowHeight() const {
    int64_t total = -GetSpacing();
    for (const Row& row : Rows) {
        if (row.Height > 0) total += row.Height + GetSpacing();
    }
    return std::max<int64_t>(total, 0);
}

void RLayoutGrid::ShareSpareHeight(int64_t available) {
    int64_t totalWeight = 0;
    int32_t counted = 0;
    for (const Row& row : Rows) {
        if (row.Weight == 0 && row.Height > 0) {
            available -= row.Height;
            ++counted;
        } else if (row.Weight != 0) {
            totalWeight += row.Weight;
            ++counted;
        }
    }
    available -= int64_t{counted - 1} * GetSpacing();
    for (Row& row : Rows) {
        if (row.Weight == 0 || totalWeight <= 0) continue;
        // Dividing what is left by the weight that is left spends the height to the last pixel:
        // 100 over three equal weights gives 33, 33 and 34. With too little height the result can
        // be 0 or less, and `PlaceCells` passes over such a row.
        row.Height = static_cast<int32_t>(row.Weight * available / totalWeight);
        available -= row.Height;
        totalWeight -= row.Weight;
    }
}

void RLayoutGrid::MeasureColumns(ColumnTable& widths, ColumnTable& weights) const {
    for (int32_t c = 0; c < Columns; ++c) {
        int32_t width = 0;
        int32_t weight = 0;
        bool spanStart = false;
        for (const Row& row : Rows) {
            RControl* control = row.Cells[static_cast<size_t>(c)];
            if (row.PlasticOnly || !control) continue;
            if (ColumnSpan(*control, c) > 1) {
                spanStart = true;
            } else if (control->HasFlag(RControlFlag::Plastic)) {
                width = std::max(width, FitPlastic(*control, RDirection::Vertical, row.Height));
            } else if (RatioX(*control) != 0) {
                weight = std::max(weight, RatioX(*control));
            } else {
                width = std::max(width, control->GetWidth() + 2 * control->Placement.Border.X);
            }
        }
        if (width == 0 && weight == 0) {
            const bool afterFilled = c > 0 && widths[static_cast<size_t>(c - 1)] > 0;
            // After a column 80 wide, an empty one gets the weight 100 and can take spare width. A
            // second empty one behind it gets 0, because the column before it has a weight but no
            // width yet.
            weights[static_cast<size_t>(c)] = spanStart || afterFilled ? 100 : 0;
        } else {
            widths[static_cast<size_t>(c)] = width;
            weights[static_cast<size_t>(c)] = weight;
        }
    }
}

void RLayoutGrid::WidenSpannedColumns(ColumnTable& widths, const ColumnTable& weights) const {
    for (int32_t c = 0; c < Columns; ++c) {
        for (const Row& row : Rows) {
            RControl* control = row.Cells[static_cast<size_t>(c)];
            if (!control || RatioX(*control) != 0) continue;
            const int32_t span = ColumnSpan(*control, c);
            if (span <= 1) continue;
            const int32_t need = control->HasFlag(RControlFlag::Plastic)
                                     ? FitPlastic(*control, RDirection::Vertical, row.Height)
                                     : control->GetWidth() + 2 * control->Placement.Border.X;
            DistributeSpan(c, span, need, widths, weights);
        }
    }
}

// Weighted columns are served from left to right, none below the width it already has: with 100
// free, equal weights and widths 70 and 0, the first keeps 70 and the second gets the remaining
// 30, not 50.
void RLayoutGrid::ShareSpareWidth(int64_t available, ColumnTable& widths, const ColumnTable& weights) const {
    int64_t free = available - int64_t{Columns - 1} * GetSpacing();
    int64_t totalWeight = 0;
    for (int32_t c = 0; c < Columns; ++c) {
        if (weights[static_cast<size_t>(c)] == 0) free -= widths[static_cast<size_t>(c)];
        totalWeight += weights[static_cast<size_t>(c)];
    }
    for (int32_t c = 0; c < Columns; ++c) {
        const int32_t weight = weights[static_cast<size_t>(c)];
        if (weight <= 0 || totalWeight <= 0) continue;
        const int32_t width =
            std::max(static_cast<int32_t>(weight * free / totalWeight), widths[static_cast<size_t>(c)]);
        free -= width;
        totalWeight -= weight;
        widths[static_cast<size_t>(c)] = width;
    }
}

int32_t RLayoutGrid::PlaceCells(const RRect& area, const ColumnTable& widths) const {
    const int32_t spacing = GetSpacing();
    int32_t y = area.Top;
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        const Row& row = Rows[static_cast<size_t>(r)];
        // Such a row takes no spacing, and the controls starting in it are not placed.
        if (row.Height <= 0) continue;
        int32_t x = area.Left;
        for (int32_t c = 0; c < Columns; ++c) {
            if (RControl* control = row.Cells[static_cast<size_t>(c)]) {
                const int32_t columnSpan = std::max(ColumnSpan(*control, c), 1);
                const int32_t rowSpan = std::max(RowSpan(*control, r), 1);
                // Edges are inclusive, hence the -1. The gaps inside a span belong to the control:
                // from x 0, two columns of 50 and 30 with a spacing of 4 end at 83, which is 84
                // pixels.
                int32_t right = x + (columnSpan - 1) * spacing - 1;
                for (int32_t k = c; k < c + columnSpan; ++k) right += widths[static_cast<size_t>(k)];
                int32_t bottom = y + (rowSpan - 1) * spacing - 1;
                for (int32_t k = r; k < r + rowSpan; ++k) bottom += Rows[static_cast<size_t>(k)].Height;
                control->PlaceInCell({x, y, right, bottom});
            }
            x += widths[static_cast<size_t>(c)] + spacing;
        }
        y += row.Height + spacing;
    }
    return y;
}
