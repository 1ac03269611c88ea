#pragma once

#include <cstdint>

#include "core/event.h"
#include "core/shared.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"

class RScrollBar;

/// What every tree control has, whatever its item type: the options, the measures of a row, the vertical scroll bar,
/// the row counts of the last recount, and the two events that carry no item. See `RTreeControlT`.
///
/// Coordinates are the control's own. A row's height is the scaled `ItemHeight`, and never less than a pixel; until a
/// definition or a caller sets a height, it is the style's own row height, which the style has scaled already.
class RTreeControlBase : public RControl {
public:
    RTreeControlBase(RControl* parent, const RString& id);
    ~RTreeControlBase() override;

    /// The current item changed. Posted.
    REvent<ROnNotifyParams> OnSelectionChange;
    /// The top row changed. Posted.
    REvent<ROnNotifyParams> OnScroll;

    /// "showroot": the root is a row of its own; without it the root's children are the top rows.
    bool ShowsRoot() const { return ShowRoot; }
    void SetShowRoot(bool show);
    /// "itemchecks": items that have a check box show it.
    bool HasItemChecks() const { return ItemChecks; }
    void SetItemChecks(bool checks);
    /// "itemheight", before scaling; the style's row height until one is set.
    int32_t GetItemHeight() const { return ItemHeight; }
    void SetItemHeight(int32_t height);
    /// The scaled item height, at least 1.
    int32_t GetRowHeight() const;
    RScrollBar& GetScrollBar() const { return *ScrollBar; }

    // Pixels, unscaled.
    bool ShowLines = true;       ///< Connecting lines and expander boxes.
    int32_t LeftMargin = 2;      ///< Before the first indent column.
    int32_t Indent = 14;         ///< One depth level.
    int32_t LineOffset = 5;      ///< Of a level's vertical line inside its column.
    int32_t ConnectorGap = 4;    ///< Between the end of the horizontal connector and the item's content.
    int32_t ExpanderSize = 9;    ///< Side of the expander box.
    int32_t CheckBoxSize;        ///< The style's "treeitemcheckboxsize".
    int32_t CheckBoxMargin = 4;  ///< Between the check box and the content.
    int32_t MinVisibleRows = 2;  ///< "minvisiblerows": rows that the content size holds.

    /// Reads "showroot", "itemchecks", "itemheight" and "minvisiblerows" after the common attributes.
    void ReadDefinition(const RXmlItem& item) override;
    /// Width 0; `MinVisibleRows` rows high.
    RSize ComputeContentSize() override;
    RExpandFlags GetExpandFlags() const override { return RExpand::Both; }
    void BuildHelp(RXmlItem& item) override;
    bool HasOwnHelp() const override { return true; }

    /// Whole rows that the client area holds, as of the last recount.
    int32_t GetVisibleRows() const { return VisibleRows; }

    /// What a row shows and the part of the row that it is drawn into, in the control's coordinates.
    struct ShownRow {
        RShared<RContentData> Content;
        RRect Place;
    };
    /// Row `row` below the top row, as drawn; a null content and an empty place where no item is. For checks of what
    /// a row can hold.
    virtual ShownRow GetShownRow(int32_t row) = 0;

protected:
    /// The level of an item of this depth: the top rows have level 1.
    int32_t GetLevel(int32_t depth) const { return ShowRoot ? depth + 1 : depth; }
    /// Where the content of an item of this level starts, before any check box.
    int32_t GetContentLeft(int32_t level) const;
    /// The x of the vertical line of an item of this level.
    int32_t GetLineX(int32_t level) const;
    /// The first x of the expander column of an item of this level; the column is `Indent` + 1 pixels wide.
    int32_t GetExpanderLeft(int32_t level) const;
    /// The check box of an item of this level in a row whose top is `rowOffset` below the client top.
    RRect GetCheckBoxRectAt(int32_t level, int32_t rowOffset) const;
    /// The client area's row `row`, counted from the top row.
    RRect GetRowRect(int32_t row) const;
    int32_t GetClientHeight() const { return GetClientRect().GetHeight(); }

    /// The scroll bar moved: the item at its position becomes the top row.
    virtual void OnScrollBarChange() = 0;

    int32_t VisibleRows = 1;
    int32_t TotalRows = 1;
    int32_t FirstVisibleRow = 0;
    int32_t FilledRows = 0;  ///< From the top row to the last item, at most `VisibleRows`.

private:
    RScrollBar* ScrollBar;
    int32_t ItemHeight;
    /// The rows take the style's row height, which is in pixels already: scaling it again would grow them by the
    /// square of the size factor.
    bool ItemHeightFromStyle = true;
    bool ShowRoot = true;
    bool ItemChecks = false;
};
