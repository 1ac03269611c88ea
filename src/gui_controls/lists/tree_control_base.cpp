/*
 * Holds what the tree control needs whatever its item type: settings, the scroll bar, the help
 * text and the geometry of rows. The derived template supplies the items and reacts to the scroll
 * bar through OnScrollBarChange. Row positions here rest on GetRowHeight and the client rectangle,
 * so drawing and hit tests that use these methods agree.
 */
#include "gui_controls/lists/tree_control_base.h"

#include <algorithm>

#include "core/translation.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_core/layout_side.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

namespace {

constexpr const char* kTreeHelp[] = {
    "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
    "checked/unchecked.",
    "<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> arrow keys, "
    "<control>page-up</control> and <control>page-down</control> move the selection.",
    "<control>Enter</control> opens/closes selected item.",
    "<control>Space</control> checks or unchecks selected item.",
    "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.",
};

}  // namespace

RTreeControlBase::RTreeControlBase(RControl* parent, const RString& id) : RControl(parent, id) {
    const RStyle& style = GetStyle();
    ItemHeight = style.GetMetric(RStyleMetric::DefaultTreeItemHeight);
    CheckBoxSize = style.GetMetric(RStyleMetric::TreeItemCheckBoxSize);
    SetControlType(RControlType::TreeControl);
    ScrollBar = &Add<RScrollBar>("VScrollBar", RDirection::Vertical, 0, 100, 0, 10, 1);
    // Its position follows the top row, which the state keeps by its path, as the list box's does by its current item.
    ScrollBar->ClearFlag(RControlFlag::EnableSaveState);
    ScrollBar->OnNotify.Connect(this, [this] { OnScrollBarChange(); });
    AddLayout<RLayoutRight>().AddControlDefault(*ScrollBar);
    InitSizeFromStyle();
}

RTreeControlBase::~RTreeControlBase() {
    // The scroll bar's handler calls into the derived tree, which is gone by now.
    DisconnectAllEvents();
}

void RTreeControlBase::SetShowRoot(bool show) {
    const auto lock = LockExclusive();
    ShowRoot = show;
    // Showing or hiding the root changes which rows exist, so a repaint alone would not do.
    InvalidateOnChange();
}

// Kept for the documented item check boxes of trees; the product sets them nowhere.
void RTreeControlBase::SetItemChecks(bool checks) {
    const auto lock = LockExclusive();
    ItemChecks = checks;
    // Row heights do not depend on the check boxes, so a repaint is enough.
    Invalidate();
}

void RTreeControlBase::SetItemHeight(int32_t height) {
    const auto lock = LockExclusive();
    ItemHeight = height;
    ItemHeightFromStyle = false;
    InvalidateOnChange();
}

// The style's metric is taken as it is, while a height that was set is scaled here on each call,
// so ItemHeight itself must stay unscaled.
int32_t RTreeControlBase::GetRowHeight() const {
    // A definition may say 0, and a small scale rounds a small height down to 0; every row computation divides by it.
    const RStyle& style = GetStyle();
    return std::max(
        1, ItemHeightFromStyle ? style.GetMetric(RStyleMetric::DefaultTreeItemHeight) : style.ScaleY(ItemHeight));
}

void RTreeControlBase::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    ReadSwitchAttribute(item, "showroot", ShowRoot);
    ReadSwitchAttribute(item, "itemchecks", ItemChecks);
    // Without the attribute the style goes on deciding the height.
    if (ReadIntegerAttribute(item, "itemheight", ItemHeight)) ItemHeightFromStyle = false;
    ReadIntegerAttribute(item, "minvisiblerows", MinVisibleRows);
}

RSize RTreeControlBase::ComputeContentSize() {
    // Multiplied in 64 bits, then capped: 100,000 rows of 30,000 pixels make 3,000,000,000, more
    // than an int32_t holds. A negative row count asks for no height.
    const int64_t height = static_cast<int64_t>(std::max(MinVisibleRows, 0)) * GetRowHeight();
    return {0, static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX))};
}

void RTreeControlBase::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::BuildHelp(item);
    item.SetAttribute("controlname", RTranslate("Tree-control"));
    for (const char* line : kTreeHelp) item.AddSubItem("controlitem").SetText(RTranslate(line));
}

// With an indent of 16, a left margin of 4 and a client left of 0, level 2 puts the content at 36,
// and GetExpanderLeft puts the expander at 20, one indent before it.
int32_t RTreeControlBase::GetContentLeft(int32_t level) const {
    return level * Indent + LeftMargin + GetClientRect().Left;
}

int32_t RTreeControlBase::GetLineX(int32_t level) const {
    return (level - 1) * Indent + LineOffset + LeftMargin + GetClientRect().Left;
}

int32_t RTreeControlBase::GetExpanderLeft(int32_t level) const {
    return (level - 1) * Indent + LeftMargin + GetClientRect().Left;
}

// Centres the box in its row; right and bottom are the last pixels inside. A box of 13 in a row of
// 20 whose offset is 40, with the client top at 0, spans 40 + 10 - 6 = 44 to 56.
RRect RTreeControlBase::GetCheckBoxRectAt(int32_t level, int32_t rowOffset) const {
    const int32_t left = GetContentLeft(level);
    const int32_t top = GetClientRect().Top + rowOffset + GetRowHeight() / 2 - CheckBoxSize / 2;
    return {left, top, left + CheckBoxSize - 1, top + CheckBoxSize - 1};
}

// The bottom is inclusive, so neighbouring rows do not overlap: at height 20 and client top 0, row
// 3 covers 60 to 79 and row 4 starts at 80.
RRect RTreeControlBase::GetRowRect(int32_t row) const {
    const RRect& client = GetClientRect();
    const int32_t top = client.Top + row * GetRowHeight();
    return {client.Left, top, client.Right, top + GetRowHeight() - 1};
}
