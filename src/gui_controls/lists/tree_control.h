#pragma once

#include <concepts>
#include <cstdint>

#include "core/event.h"
#include "core/owned.h"
#include "gui_controls/lists/tree_control_base.h"
#include "gui_controls/lists/tree_item.h"

/// What a tree control asks of its item type: the links of `RTreeItemBase`, a text that saved states and lookups
/// match, and a content to draw.
template <typename Item>
concept RTreeItemType = std::derived_from<Item, RTreeItemBase<Item>> && requires(const Item& item) {
    { item.GetItemText() } -> std::convertible_to<RString>;
    { item.GetItemContent() } -> std::convertible_to<RShared<RContentData>>;
};

/// A hierarchy of items shown one item a row, in pre-order over the open items: indented by depth, joined by lines,
/// with an expander before every item that has children, optional check boxes, one current item and a vertical scroll
/// bar. Its state (open and checked items, the current item, the top row) is saved by the items' texts.
///
///     auto& tree = panel.Add<RTreeControl>("Groups");
///     tree.RemoveAllItems();
///     tree.GetRoot()->AppendChild(std::make_unique<RTreeControlItem>(RContentData::CreateFromText("Filter")));
///     tree.InvalidateOnChange();
///     tree.OnSelectionChange.Connect(this, &Editor::ShowGroup);
///
/// An owner that adds or changes items calls `InvalidateOnChange`, and deletes items only through `RemoveItem`,
/// `SetRoot` or `RemoveAllItems`, which forget every pointer into what goes and drop its queued item events.
///
/// GUI thread only. Queries take the window's tree lock shared, changes exclusive; events are posted, so their
/// handlers run after the change that posted them.
template <typename Item>
class RTreeControlT : public RTreeControlBase {
    static_assert(RTreeItemType<Item>);

public:
    using ItemParams = ROnItemParams<Item*>;

    RTreeControlT(RControl* parent, const RString& id = {}) : RTreeControlBase(parent, id) {}

    /// The user toggled the item's check state. Posted; dropped when the item is deleted first.
    REvent<ItemParams> OnItemCheckChange;
    /// `ToggleOpen` opened or closed the item. Posted; dropped when the item is deleted first.
    REvent<ItemParams> OnItemOpenChange;

    // Items

    Item* GetRoot() const { return Root.Get(); }
    /// Deletes the old root when the tree owned it. The current and top items are cleared; a shown window relayouts.
    void SetRoot(ROwnedPtr<Item> root);
    /// A fresh empty root for item types that can make one (`Item::CreateEmptyRoot()`), else none.
    void RemoveAllItems();
    /// Deletes the item with its subtree. A current item inside it gives way to the row above, with `OnSelectionChange`
    /// when `notify` is set. An item of another tree changes nothing.
    void RemoveItem(Item& item, bool notify);
    Item* GetCurrentItem() const { return CurrentItem; }

    // The display order

    /// The root when it is shown, else its first child; null without a root.
    Item* GetFirstItem();
    /// Loads the children of an open lazy item.
    Item* GetNextItem(Item& item);
    /// Never the hidden root.
    Item* GetPreviousItem(Item& item);
    Item* GetLastItem();
    /// The item in the top row; remembers the first item when none was set.
    Item* GetFirstVisible();
    /// The index in display order; -1 when the item is not shown.
    int32_t GetItemRow(const Item* item);
    /// Null past the end.
    Item* GetItemAtRow(int32_t row);
    /// Rows below the top row, looked for over the whole and the partly shown rows; -1 elsewhere.
    int32_t GetVisibleRow(const Item* item);

    // Geometry

    Item* GetItemAtY(int32_t y);
    /// Fills `rect` and returns the visible row; -1, leaving `rect` alone, when the item is not on screen.
    int32_t GetItemRect(const Item& item, RRect& rect);
    /// The item whose expander column holds the point, when it has children.
    Item* HitTestExpander(RPoint point);
    /// With item checks on: the item whose check box holds the point; the box counts a pixel wider at the right.
    Item* HitTestCheckBox(RPoint point);
    /// The box that `DrawItem` draws, in a row whose top is `rowOffset` below the client top.
    RRect GetCheckBoxRect(const Item& item, int32_t rowOffset) const;

    // Changes

    /// Repaints the old and the new current row; does not scroll. Null clears it.
    void SetCurrentItem(Item* item, bool notify);
    /// Opens the item's ancestors. Not the hidden root, nor in a client area without height.
    void SetFirstVisible(Item* item);
    /// Scrolls the least that shows the item.
    void EnsureVisible(Item* item);
    /// Closing moves a current item inside to this one, with `OnSelectionChange`.
    void ToggleOpen(Item& item);
    /// A lazy item drops its children, which it reads again when they are next needed; it stays open. A current or
    /// top item among them moves to the item first, the current one with `OnSelectionChange`.
    void ReloadChildren(Item& item) requires Item::kLoadsLazily;
    /// Enabled items only: 0 becomes 1, any other state 0.
    void ToggleCheck(Item& item);
    /// Moves the current item by a page; posts `OnSelectionChange` even where it cannot move.
    void PageUp();
    void PageDown();
    void RepaintItem(const Item& item);

    // State

    /// The item's check state and open flag, and those of every item below it, become 0. A lazy item is closed and
    /// reads its children again.
    void ResetItemStates(Item& item);
    /// The path of the item, by texts, into a new sub-item `tag` of `element`. Whether it wrote a step.
    bool SaveItemPath(const Item* item, RXmlItem& element, const RString& tag);
    /// The item that the path in the sub-item `tag` reaches: the deepest that still exists; the root for none.
    Item* FindItemByPath(const RXmlItem& element, const RString& tag);
    /// The first child whose text is `text`, or else the first that equals it ignoring case and accents; -1 for none or
    /// an empty text.
    int32_t FindChildIndex(Item& item, const RString& text);
    /// Writes "check" when item checks are on and the item is checked (states 2 and 3 as "1").
    bool SaveItemCheck(const Item& item, RXmlItem& element) const;

    // The control

    void UpdateClientArea() override;
    /// Recounts the rows, updates the scroll bar and repaints; a tree without a current item takes the first.
    void InvalidateOnChange() override;
    void DrawContent(RDrawer& drawer) override;
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
    bool SaveState(RXmlItem& element) override;
    void LoadState(const RXmlItem& element) override;
    ShownRow GetShownRow(int32_t row) override;

    /// Draws one row: `row` is its rectangle narrowed by 2 pixels at either side.
    virtual void DrawItem(RDrawer& drawer, const RRect& row, const RRect& client, Item& item);
    /// Returns whether anything was written.
    virtual bool SaveItemState(Item& item, RXmlItem& element);
    virtual void LoadItemState(Item& item, const RXmlItem& element);

protected:
    void OnScrollBarChange() override;

private:
    bool IsHiddenRoot(const Item* item) const { return item && item == Root.Get() && !ShowsRoot(); }
    int32_t GetLevel(const Item& item) const { return RTreeControlBase::GetLevel(item.GetDepth()); }

    // The walks, for callers that hold the lock.
    Item* First();
    Item* Next(Item& item);
    Item* Previous(Item& item);
    Item* Top();
    int32_t RowOf(const Item* item);
    Item* AtRow(int32_t row);
    Item* Advance(Item* item, int32_t steps, bool forward);

    void UpdateScrollInfo();
    int32_t CountRows();
    bool FillViewUpwards();
    void Page(bool forward);
    /// Closes the item. A current or top item inside moves out first; a lazy item's children go.
    void CloseItem(Item& item);
    void SetItemOpen(Item& item, bool open);
    /// Forgets the queued item events of the subtree; of its items below it only, unless `withItself`.
    void DropPostedRecords(const Item& subtree, bool withItself);
    void DrawLines(RDrawer& drawer, const RRect& row, const Item& item);
    /// Where `DrawItem` draws the item's content in `row`, right of its lines and check box.
    RRect GetContentPlace(const RRect& row, const RRect& client, const Item& item) const;
    bool ProcessClick(const RSystemEvent& event);
    bool ProcessWheel(const RSystemEvent& event);
    bool ProcessKey(RKey key);

    ROwnedPtr<Item> Root;
    Item* CurrentItem = nullptr;
    /// Null stands for the first item.
    Item* FirstVisible = nullptr;
};

/// The tree of window definitions: the tag "treecontrol", whose first "item" element is the root and holds the items.
class RTreeControl : public RTreeControlT<RTreeControlItem> {
public:
    using RTreeControlT::RTreeControlT;

    /// The tree's attributes, then a fresh root filled from the first "item" element. The last item marked
    /// "selected" becomes current, without an event.
    void ReadDefinition(const RXmlItem& item) override;
    /// Fills `target` from its element ("check", "hascheckbox", "enabled", "open" and the content's attributes) and
    /// appends its children. Returns the last item of the subtree marked "selected", or null.
    static RTreeControlItem* ReadItem(RTreeControlItem& target, const RXmlItem& element);
};

#include "gui_controls/lists/tree_control_impl.h"

extern template class RTreeControlT<RTreeControlItem>;
