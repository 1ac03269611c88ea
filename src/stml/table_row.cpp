/*
 * Shares the width of a table row among its cells and places them side by side. Cells with a fixed
 * or natural width are served first, and the elastic ones divide the rest by their percents.
 * Measuring works the other way round and finds the row width at which every elastic cell gets
 * what it needs. The columns are not stored: arranging and drawing each compute them from the
 * row's width.
 */
#include <algorithm>

#include "stml/attributes.h"
#include "stml/table.h"

using stml::Limit;

namespace {

/// The room of which `percent` percent are at least `width`.
int64_t RoomNeeded(int64_t width, int32_t percent) {
    // Rounds up: for a width of 50 at 30 percent, 5029 / 30 gives 167, while 166 would yield only
    // 49.8. The percent must not be 0.
    return (width * 100 + percent - 1) / percent;
}

}  // namespace

void RSTMLTableRow::ReadAttributes(const RSTMLAttributes& attributes) {
    attributes.Read("height", WantedHeight);
    attributes.Read("cellspaces", CellSpacing);
    Frame.ReadAttributes(attributes);
}

RSTMLTableRow::Columns RSTMLTableRow::ComputeFixedWidths(const RSTMLContext& context) const {
    // Three cells have two spaces between them; the lower bound keeps a row without cells from
    // counting minus one.
    Columns columns{.FixedWidth = Frame.GetBothInsets() + CellSpacing * std::max<int64_t>(std::ssize(Cells) - 1, 0)};
    int64_t freePercent = 100;
    int64_t unspecified = 0;
    for (const RSTMLTableCell& cell : Cells) {
        auto& column = columns.OfCell.emplace_back();
        if (cell.IsElastic()) {
            column.Percent = cell.Width.Value;
            freePercent -= column.Percent;
            if (column.Percent == 0) ++unspecified;
        } else {
            column.Width = cell.GetFixedWidth(context);
            columns.FixedWidth += column.Width;
        }
    }
    for (size_t i = 0; i < Cells.size(); ++i) {
        if (!Cells[i].IsElastic() || Cells[i].Width.IsGiven()) continue;
        // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): the loop above counted every cell that gets here.
        columns.OfCell[i].Percent = Limit(freePercent / unspecified--);
        // Taking each share off before the next division spreads the remainder: 50 percent left
        // for three cells become 16, 17 and 17.
        freePercent -= columns.OfCell[i].Percent;
    }
    return columns;
}

void RSTMLTableRow::NarrowAutoSizedCells(const RSTMLContext& context, Columns& columns, int64_t rowWidth) const {
    for (size_t i = 0; i < Cells.size() && columns.FixedWidth > rowWidth; ++i) {
        const RSTMLTableCell& cell = Cells[i];
        if (!cell.AutoSize) continue;
        // The narrowest the cell gets keeps its insets twice, as its natural width does.
        const int64_t narrowest = int64_t{cell.GetMinimalWidth(context)} + cell.Frame.GetBothInsets();
        // If the excess is 30 and the first cell can give up 20, the next one is asked for 10. The
        // bound of 0 keeps a cell from growing where its minimal width, which counts a given
        // `Width`, exceeds its natural one.
        const int64_t given =
            std::max<int64_t>(0, std::min(columns.FixedWidth - rowWidth, columns.OfCell[i].Width - narrowest));
        columns.OfCell[i].Width = Limit(columns.OfCell[i].Width - given);
        columns.FixedWidth -= given;
    }
}

RSTMLTableRow::Columns RSTMLTableRow::DistributeWidths(const RSTMLContext& context, int32_t rowWidth) const {
    Columns columns = ComputeFixedWidths(context);
    NarrowAutoSizedCells(context, columns, rowWidth);
    for (auto& column : columns.OfCell) {
        if (column.Percent != 0) column.Width = stml::PercentOf(rowWidth - columns.FixedWidth, column.Percent);
    }
    return columns;
}

int32_t RSTMLTableRow::Arrange(const RSTMLContext& context, RSize available) {
    const Columns columns = DistributeWidths(context, available.Width);
    const int32_t cellHeight = Limit(available.Height - Frame.GetBothInsets());
    int32_t tallest = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
        // Besides finding the tallest cell, this gives each cell the height from which its `Draw`
        // aligns the content.
        tallest = std::max(tallest, Cells[i].ComputeHeight(context, {columns.OfCell[i].Width, cellHeight}));
    }
    const int32_t natural = Limit(tallest + Frame.GetBothInsets());
    if (!WantedHeight.IsGiven()) return natural;
    return std::max(natural, WantedHeight.GetHeightWithin(context.Drawer, available.Height));
}

RSize RSTMLTableRow::Measure(const RSTMLContext& context, int32_t width) const {
    // With a fixed height the cells are not measured at all, and the reported width is the minimal
    // one whatever `width` is.
    if (HasFixedHeight()) return {GetMinimalWidth(context), WantedHeight.GetFixedHeight(context.Drawer)};

    const Columns columns = DistributeWidths(context, width);
    int32_t tallest = 0;
    int64_t elasticRoom = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
        const auto& column = columns.OfCell[i];
        const RSize size = Cells[i].Measure(context, column.Width);
        tallest = std::max(tallest, size.Height);
        // The most demanding cell decides: 60 pixels at 50 percent need a room of 120, but 30
        // pixels at 10 percent need 300.
        if (column.Percent > 0) elasticRoom = std::max(elasticRoom, RoomNeeded(size.Width, column.Percent));
    }
    return {Limit(columns.FixedWidth + elasticRoom), Limit(tallest + Frame.GetBothInsets())};
}

int32_t RSTMLTableRow::GetMinimalWidth(const RSTMLContext& context) const {
    Columns columns = ComputeFixedWidths(context);
    // No row fits into a width of 0, so every self-sizing cell is brought down to its narrowest.
    NarrowAutoSizedCells(context, columns, 0);
    int64_t elasticRoom = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
        const int32_t percent = columns.OfCell[i].Percent;
        if (percent > 0) elasticRoom = std::max(elasticRoom, RoomNeeded(Cells[i].GetMinimalWidth(context), percent));
    }
    return Limit(columns.FixedWidth + elasticRoom);
}

int32_t RSTMLTableRow::GetSingleLineHeight(const RSTMLContext& context) const {
    if (HasFixedHeight()) return WantedHeight.GetFixedHeight(context.Drawer);
    int32_t tallest = 0;
    for (const RSTMLTableCell& cell : Cells) tallest = std::max(tallest, cell.GetSingleLineHeight(context));
    return Limit(tallest + Frame.GetBothInsets());
}

bool RSTMLTableRow::IsMultiLine() const {
    return std::any_of(Cells.begin(), Cells.end(), [](const RSTMLTableCell& cell) { return cell.IsMultiLine(); });
}

void RSTMLTableRow::Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const {
    const bool invertCells = DrawBackground(context, rect, invert, Frame);
    // Gives the columns of `Arrange` only if `rect` is as wide as the row was then; otherwise the
    // cells' heights belong to other widths.
    const Columns columns = DistributeWidths(context, rect.GetWidth());
    const RRect inside = Frame.GetInside(rect);
    int64_t left = inside.Left;
    for (size_t i = 0; i < Cells.size(); ++i) {
        const int64_t width = columns.OfCell[i].Width;
        // The right edge is inclusive, hence the 1 that is taken off.
        Cells[i].Draw(context, {Limit(left), inside.Top, Limit(left + width - 1), inside.Bottom}, invertCells);
        left += width + CellSpacing;
    }
}
