#pragma once

#include <cstdint>
#include <vector>

#include "core/weak_ptr.h"
#include "gui_core/panel.h"

/// A panel cut into a grid of columns and rows, one pane to a cell, with a bar between neighbouring columns and rows
/// that the user drags. Column widths and row heights keep their proportions when the splitter changes size, never go
/// below what the panes need, and are kept in the window state.
///
///     auto& splitter = window.Add<RSplitter>("Split");
///     splitter.SetPanes(2, 1);
///     splitter.SetPane(0, 0, &splitter.Add<RTreeControl>(...));
///
/// The panes are the splitter's children (or another control's); a cell only points at one.
class RSplitter : public RPanel {
public:
    /// With `panel` the splitter looks like a panel; otherwise it draws no background.
    explicit RSplitter(RControl* parent, const RString& id = {}, bool panel = false);

    /// Keeps the cells and sizes that stay; new columns and rows start with the weight 100.
    void SetPanes(int32_t columns, int32_t rows);
    /// The cell must lie inside the grid. The control's layout ratios become the weights of its column and row, and
    /// its minimal size the cell's. Nothing is laid out until the window's next layout.
    void SetPane(int32_t column, int32_t row, RControl* control);
    RControl* GetPane(int32_t column, int32_t row) const;

    int32_t GetColumnCount() const { return static_cast<int32_t>(Columns.size()); }
    int32_t GetRowCount() const { return static_cast<int32_t>(Rows.size()); }
    /// A weight until the first layout, pixels after it.
    double GetColumnSize(int32_t column) const { return Columns.at(static_cast<size_t>(column)).Size; }
    double GetRowSize(int32_t row) const { return Rows.at(static_cast<size_t>(row)).Size; }
    /// The separator being dragged, or -1.
    int32_t GetActiveColumnSeparator() const { return ActiveColumn; }
    int32_t GetActiveRowSeparator() const { return ActiveRow; }

    /// "background", "columns" and "rows"; the children fill the cells row by row.
    void ReadDefinition(const RXmlItem& item) override;
    RSize ComputeContentSize() override;
    RExpandFlags GetExpandFlags() const override;
    void UpdateClientArea() override;
    void DrawContent(RDrawer& drawer) override;
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
    /// "row{0}" for rows but "columns{0}" for columns.
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

private:
    /// One column or row.
    struct Track {
        double Size = 100.0;
        int32_t Minimum = 1;
    };
    struct Cell {
        RSize MinimalSize;
        RWeakPtr<RControl> Control;
    };
    struct Hit {
        int32_t Column = -1;
        int32_t Row = -1;
    };

    Cell& At(int32_t column, int32_t row) { return Grid[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
    const Cell& At(int32_t column, int32_t row) const {
        return Grid[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }
    void UpdateMinimums();
    /// Scales the sizes to `available` pixels, then raises those below their minimum where the others can give.
    static void DistributeSizes(int32_t available, std::vector<Track>& tracks);
    /// Puts the leading edge of separator `index` as near to `position` as both neighbours' minimums allow.
    static void MoveSeparator(int32_t position, int32_t index, int32_t bar, std::vector<Track>& tracks);
    /// In the splitter's coordinates. With `startDrag` it remembers where the pointer grabbed the separators.
    Hit HitTestSeparator(RPoint point, bool startDrag);
    int32_t GetBar(RDirection between) const;
    void EndDrag();

    std::vector<std::vector<Cell>> Grid;  ///< By row, then column.
    std::vector<Track> Rows;
    std::vector<Track> Columns;
    int32_t ActiveColumn = -1;
    int32_t ActiveRow = -1;
    RPoint DragOffset;
};
