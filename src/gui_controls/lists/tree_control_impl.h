/*
 * Presents the open part of an item tree as a flat list of rows and builds navigation, drawing,
 * input and saved state on that order. Next and Previous define the order; rows are found by
 * stepping through it from the first item or the top row. CurrentItem and FirstVisible point into
 * items that Root owns, so code that destroys items has to move or clear them and drop posted
 * records naming those items. Structural changes end in InvalidateOnChange, which recounts the
 * rows, refills the view and sets the scroll bar before repainting. The walking and counting
 * helpers take no lock and rely on their caller's.
 */
#pragma once

// The members of `RTreeControlT`; "gui_controls/lists/tree_control.h" is the header to include and to read.

#include <algorithm>
#include <vector>

#include "core/scope_exit.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

// Items

template <typename Item>
void RTreeControlT<Item>::SetRoot(ROwnedPtr<Item> root) {
    const auto lock = LockExclusive();
    // Setting the root that is already there must not lose the current item and the top row.
    if (root.Get() == Root.Get()) return;
    // Whatever happens to the old items, nothing may point into them any more.
    CurrentItem = FirstVisible = nullptr;
    // This has to come before the assignment, which destroys the old items: the filter asks the
    // old root which records lie inside it.
    if (Root) DropPostedRecords(*Root, true);
    Root = std::move(root);
    if (IsShown()) InvalidateOnChange();
}

template <typename Item>
void RTreeControlT<Item>::RemoveAllItems() {
    const auto lock = LockExclusive();
    // Decided at compile time: an item type that offers CreateEmptyRoot gets a fresh empty root,
    // other types are left with no root at all.
    if constexpr (requires { Item::CreateEmptyRoot(); }) {
        SetRoot(Item::CreateEmptyRoot());
    } else {
        SetRoot(nullptr);
    }
}

template <typename Item>
void RTreeControlT<Item>::RemoveItem(Item& item, bool notify) {
    const auto lock = LockExclusive();
    if (&item == Root.Get()) {
        FirstVisible = nullptr;
        SetCurrentItem(nullptr, notify);
        DropPostedRecords(item, true);
        Root = nullptr;
    } else {
        // Climbs to the topmost ancestor to prove that the item belongs to this tree. An item
        // without a parent that is not Root, or one under a foreign root, is left alone.
        const Item* top = &item;
        while (top->GetParent()) top = top->GetParent();
        if (&item == top || top != Root.Get()) return;  // Not in this tree.
        // The selection moves to the row above the removed subtree, or to none if there is no such
        // row. This happens while the subtree still exists, because SetCurrentItem looks up the
        // rows of both items to repaint them.
        if (item.Contains(CurrentItem)) SetCurrentItem(Previous(item), notify);
        if (item.Contains(FirstVisible)) FirstVisible = nullptr;
        DropPostedRecords(item, true);
        // TakeChild hands the ownership over and the reset destroys the item with its subtree, so
        // the caller's reference is dead afterwards.
        item.GetParent()->TakeChild(item).reset();
    }
    InvalidateOnChange();
}

// The display order

template <typename Item>
Item* RTreeControlT<Item>::First() {
    if (!Root) return nullptr;
    if (ShowsRoot()) return Root.Get();
    // A hidden root is never opened by a click, so its children are loaded here on demand.
    Root->EnsureLoaded();
    return Root->GetFirstChild();
}

// One row down: the first child of an open item, otherwise the next sibling of the item or of its
// nearest ancestor that has one. If A is open with children A1 and A2 and is followed by B, the
// rows run A, A1, A2, B. Null means that the item was the last row. Loads the children of an open
// item if needed.
template <typename Item>
Item* RTreeControlT<Item>::Next(Item& item) {
    if (item.Open) {
        item.EnsureLoaded();
        if (Item* child = item.GetFirstChild()) return child;
    }
    for (Item* walk = &item; walk; walk = walk->GetParent()) {
        if (Item* next = walk->GetNextSibling()) return next;
    }
    return nullptr;
}

// One row up, the reverse of Next. A first child leads to its parent, or to null under a hidden
// root. Otherwise the walk goes to the previous sibling and down through the last children of open
// items: from B, with an open A holding A1 and A2 before it, the result is A2 and not A.
template <typename Item>
Item* RTreeControlT<Item>::Previous(Item& item) {
    Item* previous = item.GetPreviousSibling();
    if (!previous) return IsHiddenRoot(item.GetParent()) ? nullptr : item.GetParent();
    while (previous->Open && !previous->IsEmpty()) {
        previous->EnsureLoaded();
        Item* last = previous->GetLastChild();
        if (!last) break;
        previous = last;
    }
    return previous;
}

// A null FirstVisible stands for the start of the view and is resolved only here, so code that
// loses the top row can simply clear it.
template <typename Item>
Item* RTreeControlT<Item>::Top() {
    if (!FirstVisible) FirstVisible = First();
    return FirstVisible;
}

// Counts from the first item, so the cost grows with the row number. The result is -1 for null,
// for an item of another tree and for one hidden inside a closed item.
template <typename Item>
int32_t RTreeControlT<Item>::RowOf(const Item* item) {
    int32_t row = 0;
    for (Item* walk = First(); walk; walk = Next(*walk), ++row) {
        if (walk == item) return row;
    }
    return -1;
}

// Zero steps give the item itself; running off either end gives null instead of stopping at the
// last row.
template <typename Item>
Item* RTreeControlT<Item>::Advance(Item* item, int32_t steps, bool forward) {
    for (; item && steps > 0; --steps) item = forward ? Next(*item) : Previous(*item);
    return item;
}

template <typename Item>
Item* RTreeControlT<Item>::AtRow(int32_t row) {
    return row < 0 ? nullptr : Advance(First(), row, true);
}

template <typename Item>
Item* RTreeControlT<Item>::GetFirstItem() {
    const auto lock = LockShared();
    return First();
}

template <typename Item>
Item* RTreeControlT<Item>::GetNextItem(Item& item) {
    const auto lock = LockShared();
    return Next(item);
}

template <typename Item>
Item* RTreeControlT<Item>::GetPreviousItem(Item& item) {
    const auto lock = LockShared();
    return Previous(item);
}

template <typename Item>
Item* RTreeControlT<Item>::GetLastItem() {
    const auto lock = LockShared();
    // Starting at the top row spares the walk over the rows above it.
    Item* last = Top();
    for (Item* walk = last; walk; walk = Next(*walk)) last = walk;
    return last;
}

template <typename Item>
Item* RTreeControlT<Item>::GetFirstVisible() {
    const auto lock = LockShared();
    return Top();
}

// Part of the documented interface of the tree control; the product does not call it.
template <typename Item>
int32_t RTreeControlT<Item>::GetItemRow(const Item* item) {
    const auto lock = LockShared();
    return RowOf(item);
}

// Part of the documented interface of the tree control; the product does not call it.
template <typename Item>
Item* RTreeControlT<Item>::GetItemAtRow(int32_t row) {
    const auto lock = LockShared();
    return AtRow(row);
}

template <typename Item>
int32_t RTreeControlT<Item>::GetVisibleRow(const Item* item) {
    const auto lock = LockShared();
    int32_t row = 0;
    // The bound is inclusive because a partly visible row may follow the whole ones: a height of
    // 50 with rows of 20 gives VisibleRows 2, yet row 2 still shows its upper half and has to be
    // found for repainting.
    for (Item* walk = Top(); walk && row <= VisibleRows; walk = Next(*walk), ++row) {
        if (walk == item) return row;
    }
    return -1;
}

// Geometry

template <typename Item>
Item* RTreeControlT<Item>::GetItemAtY(int32_t y) {
    const auto lock = LockShared();
    const int32_t offset = y - GetClientRect().Top;
    // Without this test a point just above the client area would hit the top row, since integer
    // division rounds -5 / 20 to 0.
    if (offset < 0) return nullptr;
    // With rows of 16, a point 35 pixels below the client top gives 35 / 16 = 2, the second row
    // below the top one. Below the last item the result is null.
    return Advance(Top(), offset / GetRowHeight(), true);
}

template <typename Item>
int32_t RTreeControlT<Item>::GetItemRect(const Item& item, RRect& rect) {
    const auto lock = LockShared();
    const int32_t row = GetVisibleRow(&item);
    // The rectangle is written only for a row in view; on -1 the caller's value stays as it was.
    if (row >= 0) rect = GetRowRect(row);
    return row;
}

template <typename Item>
Item* RTreeControlT<Item>::HitTestExpander(RPoint point) {
    const auto lock = LockShared();
    Item* item = GetItemAtY(point.Y);
    if (!item || item->IsEmpty()) return nullptr;
    // Only x is compared with the expander's column, since y has already chosen the row. The whole
    // height of the row therefore reacts, not just the drawn box.
    const int32_t left = GetExpanderLeft(GetLevel(*item));
    return point.X >= left && point.X <= left + Indent ? item : nullptr;
}

template <typename Item>
Item* RTreeControlT<Item>::HitTestCheckBox(RPoint point) {
    const auto lock = LockShared();
    if (!HasItemChecks()) return nullptr;
    Item* item = GetItemAtY(point.Y);
    if (!item || !item->HasCheckBox) return nullptr;
    const int32_t left = GetContentLeft(GetLevel(*item));
    return point.X >= left && point.X <= left + CheckBoxSize ? item : nullptr;
}

template <typename Item>
RRect RTreeControlT<Item>::GetCheckBoxRect(const Item& item, int32_t rowOffset) const {
    return GetCheckBoxRectAt(GetLevel(item), rowOffset);
}

// Changes

template <typename Item>
void RTreeControlT<Item>::SetCurrentItem(Item* item, bool notify) {
    const auto lock = LockExclusive();
    // Null is allowed and leaves no current item until a recount picks the first one. Choosing the
    // same item again neither repaints nor posts.
    if (item == CurrentItem) return;
    if (CurrentItem) RepaintItem(*CurrentItem);
    if (item) RepaintItem(*item);
    CurrentItem = item;
    if (notify) OnSelectionChange.Post({this});
}

template <typename Item>
void RTreeControlT<Item>::SetFirstVisible(Item* item) {
    const auto lock = LockExclusive();
    // The hidden root has no row, so it can't be the top one.
    if (GetClientHeight() < 1 || !item || item == Top() || IsHiddenRoot(item)) return;
    FirstVisible = item;
    // The item needs a row of its own: if an ancestor stayed closed, CountRows would not meet the
    // item and would send the view back to the start.
    for (Item* ancestor = item->GetParent(); ancestor; ancestor = ancestor->GetParent()) ancestor->Open = true;
    Invalidate();
    // The recount may move the top row up again to fill the view, so FirstVisible need not be the
    // given item afterwards.
    InvalidateOnChange();
    OnScroll.Post({this});
}

// Scrolls no further than needed. With the top at row 5, 4 visible rows and the item at row 10,
// the distance is 5, so the top moves down by 5 + 1 - 4 = 2 to row 7 and the item becomes the last
// whole row. An item inside a closed parent has row -1, which makes the distance negative;
// SetFirstVisible then opens its ancestors and puts it at the top.
template <typename Item>
void RTreeControlT<Item>::EnsureVisible(Item* item) {
    if (!item) return;
    const auto lock = LockExclusive();
    // Opening or closing items above the top row moves it in display order: count afresh.
    const int32_t top = std::max(RowOf(Top()), 0);
    const int32_t distance = RowOf(item) - top;
    if (distance < 0) {
        SetFirstVisible(item);
    } else if (distance >= VisibleRows) {
        SetFirstVisible(Advance(Top(), distance + 1 - VisibleRows, true));
    }
}

template <typename Item>
void RTreeControlT<Item>::ToggleOpen(Item& item) {
    const auto lock = LockExclusive();
    if (item.IsEmpty()) return;
    if (item.Open) {
        CloseItem(item);
    } else {
        item.Open = true;
        item.EnsureLoaded();
        if (Item* last = item.GetLastChild()) {
            // The order matters: the first call brings in as many children as possible, the second
            // wins if they don't all fit, so the opened item itself stays in view.
            EnsureVisible(last);
            EnsureVisible(&item);
        }
    }
    InvalidateOnChange();
    OnItemOpenChange.Post({this, &item});
}

// Moves the current item and the top row out of the children before hiding them, and destroys the
// children of lazily loading types. It neither recounts nor repaints; ToggleOpen does that after
// it.
template <typename Item>
void RTreeControlT<Item>::CloseItem(Item& item) {
    if (CurrentItem != &item && item.Contains(CurrentItem)) {
        // Whoever shows what belongs to the current item must hear that it is another one now.
        CurrentItem = &item;
        OnSelectionChange.Post({this});
    }
    if (FirstVisible != &item && item.Contains(FirstVisible)) {
        // Deleted children take the top row with them; kept ones are hidden, and the view goes back to the start.
        FirstVisible = Item::kLoadsLazily && !IsHiddenRoot(&item) ? &item : nullptr;
    }
    item.Open = false;
    if constexpr (Item::kLoadsLazily) {
        // Posted records hold item pointers, so those of the children are cancelled before the
        // children go. The item itself survives and keeps its records.
        DropPostedRecords(item, false);
        item.UnloadChildren();
    }
}

// Open stays as it is: an open item gets its children anew when the next walk reaches it, because
// Next loads them. Rows are not recounted here.
template <typename Item>
void RTreeControlT<Item>::ReloadChildren(Item& item) requires Item::kLoadsLazily {
    const auto lock = LockExclusive();
    // Nothing may point into the children once they are gone.
    if (CurrentItem != &item && item.Contains(CurrentItem)) {
        CurrentItem = &item;
        OnSelectionChange.Post({this});
    }
    if (FirstVisible != &item && item.Contains(FirstVisible)) FirstVisible = IsHiddenRoot(&item) ? nullptr : &item;
    DropPostedRecords(item, false);
    item.UnloadChildren();
}

// Opening here does not load the children, and neither direction recounts or posts
// OnItemOpenChange, which suits restoring many items in a row.
template <typename Item>
void RTreeControlT<Item>::SetItemOpen(Item& item, bool open) {
    if (!open) return CloseItem(item);
    item.Open = true;
}

template <typename Item>
void RTreeControlT<Item>::ToggleCheck(Item& item) {
    const auto lock = LockExclusive();
    if (!item.Enabled) return;
    // Any state other than 0 is cleared, so 1, 2 and 3 all become 0.
    item.CheckState = item.CheckState == 0 ? 1 : 0;
    RepaintItem(item);
    OnItemCheckChange.Post({this, &item});
}

template <typename Item>
void RTreeControlT<Item>::Page(bool forward) {
    const auto lock = LockExclusive();
    if (!Root || !CurrentItem) return;
    RepaintItem(*CurrentItem);
    for (int32_t step = 0; step < VisibleRows; ++step) {
        Item* next = forward ? Next(*CurrentItem) : Previous(*CurrentItem);
        if (!next) break;
        // Assigned directly and not through SetCurrentItem, so that a page of steps posts one
        // event and repaints two rows. At either end the walk stops on the last item reached.
        CurrentItem = next;
    }
    RepaintItem(*CurrentItem);
    EnsureVisible(CurrentItem);
    OnSelectionChange.Post({this});
}

template <typename Item>
void RTreeControlT<Item>::PageUp() {
    Page(false);
}

template <typename Item>
void RTreeControlT<Item>::PageDown() {
    Page(true);
}

template <typename Item>
void RTreeControlT<Item>::RepaintItem(const Item& item) {
    const auto lock = LockExclusive();
    RRect rect;
    // A row out of view has no rectangle and needs no repaint.
    if (GetItemRect(item, rect) >= 0) InvalidatePart(rect);
}

// Cancels check and open events still waiting for delivery whose item lies in the subtree, so that
// no handler receives a pointer to a destroyed item. The flag tells whether the subtree's own top
// item goes as well.
template <typename Item>
void RTreeControlT<Item>::DropPostedRecords(const Item& subtree, bool withItself) {
    const auto inside = [&](const ItemParams& params) {
        return (withItself || params.Item != &subtree) && subtree.Contains(params.Item);
    };
    for (REvent<ItemParams>* event : {&OnItemCheckChange, &OnItemOpenChange}) {
        if (event->HasPosted()) event->CancelPostedIf(inside);
    }
}

template <typename Item>
void RTreeControlT<Item>::OnScrollBarChange() {
    const auto lock = LockExclusive();
    // The scroll position is a row number, because UpdateScrollInfo sets the range in rows from 0
    // to TotalRows - 1.
    if (Item* item = AtRow(GetScrollBar().GetPosition())) SetFirstVisible(item);
}

// Counting and the scroll bar

template <typename Item>
void RTreeControlT<Item>::UpdateClientArea() {
    const auto lock = LockExclusive();
    RControl::UpdateClientArea();
    UpdateScrollInfo();
}

template <typename Item>
void RTreeControlT<Item>::InvalidateOnChange() {
    const auto lock = LockExclusive();
    UpdateScrollInfo();
    Invalidate();
}

template <typename Item>
void RTreeControlT<Item>::UpdateScrollInfo() {
    const int32_t height = GetClientHeight();
    if (height < 1) return;
    // A tree with items gets a current one as soon as it has a height. OnSelectionChange is not
    // posted for this choice.
    const bool picked = !CurrentItem && (CurrentItem = First()) != nullptr;
    // Filling the view moves the top row, which makes FirstVisibleRow and FilledRows stale, so the
    // count is repeated until nothing moves.
    do {
        VisibleRows = height / GetRowHeight();
        if (VisibleRows == 0) return;
        TotalRows = CountRows();
    } while (FillViewUpwards());
    // This can lead back here through SetFirstVisible. CurrentItem is set by then, so the nested
    // call does not count as a fresh pick.
    if (picked || !IsLaidOut()) EnsureVisible(CurrentItem);
    GetScrollBar().SetRange(0, TotalRows - 1, FirstVisibleRow, VisibleRows, false);
}

// Walks every shown row to find the total, the row number of the top item and how many rows are
// filled from there on. With 10 rows, the top at row 8 and 4 visible rows, FirstVisibleRow is 8
// and FilledRows is 2.
template <typename Item>
int32_t RTreeControlT<Item>::CountRows() {
    const Item* top = Top();
    int32_t count = 0;
    bool met = false;
    FirstVisibleRow = FilledRows = 0;
    for (Item* walk = First(); walk; walk = Next(*walk), ++count) {
        if (walk == top) {
            met = true;
            FirstVisibleRow = count;
        }
        if (met && FilledRows < VisibleRows) ++FilledRows;
    }
    if (!met && top) {
        // The top row lies inside a closed item: the view starts again at the first item.
        FirstVisible = nullptr;
        FilledRows = std::min(count, VisibleRows);
    }
    return count;
}

// Prevents blank space below the last item while rows above could fill it. With the top at row 8
// of 10 and 2 of 4 rows filled, it steps 2 rows up to row 6. Returns true only if the top row
// moved; reaching the first item ends the process even if the view is still not full.
template <typename Item>
bool RTreeControlT<Item>::FillViewUpwards() {
    if (!FirstVisible || FilledRows >= VisibleRows) return false;
    Item* top = FirstVisible;
    for (int32_t missing = VisibleRows - FilledRows; missing > 0; --missing) {
        Item* previous = Previous(*top);
        if (!previous) break;
        top = previous;
    }
    if (top == FirstVisible) return false;
    FirstVisible = top;
    return true;
}

// Drawing

template <typename Item>
void RTreeControlT<Item>::DrawContent(RDrawer& drawer) {
    const auto lock = LockShared();
    if (!Root) return;
    const RRect& client = GetClientRect();
    const RClipRectSaver saver(drawer);
    const RRect area = saver.GetSaved().Intersection(client);
    if (area.IsEmpty()) return;
    const int32_t rowHeight = GetRowHeight();
    // Both are row numbers below the top row, and last is inclusive. With rows of 20 and an area
    // from 30 to 60 below the client top, they are 1 and 3; the test for an empty part drops a row
    // that has nothing to draw.
    const int32_t first = (area.Top - client.Top) / rowHeight, last = (area.Bottom - client.Top) / rowHeight;
    int32_t row = 0;
    for (Item* item = Top(); item && row <= last; item = Next(*item), ++row) {
        if (row < first) continue;
        const RRect rect = GetRowRect(row);
        const RRect part = rect.Intersection(area);
        if (part.IsEmpty()) continue;
        // The clip takes the full row while drawing gets one that is 2 pixels narrower on each
        // side. Clipping row by row keeps tall content out of the neighbouring rows.
        drawer.SetClipRect(part);
        DrawItem(drawer, rect.Inflated(-2, 0), client, *item);
    }
}

template <typename Item>
void RTreeControlT<Item>::DrawItem(RDrawer& drawer, const RRect& row, const RRect& client, Item& item) {
    RDrawState state = GetDrawState();
    if (!item.Enabled) state.Clear(RDrawStateFlag::Enabled);
    const RDrawState saved = drawer.GetState();
    const RScopeExit restore([&] { drawer.SetState(saved); });
    drawer.SetState(state);

    RStyle& style = GetStyle();
    const bool current = &item == CurrentItem;
    // A disabled current item is still passed as Current but not as Selected. The background comes
    // first, since lines, content and check box are drawn over it.
    style.DrawItemBackground(*this, drawer, row,
                             {.Enabled = item.Enabled, .Selected = current && item.Enabled, .Current = current});
    if (ShowLines) DrawLines(drawer, row, item);
    if (const RShared<RContentData> content = item.GetItemContent())
        content->Draw(drawer, GetContentPlace(row, client, item));
    // States 2 and 3 go to the style as they are.
    if (HasItemChecks() && item.HasCheckBox) {
        const RRect check = GetCheckBoxRectAt(GetLevel(item), row.Top - client.Top);
        style.DrawCheckIcon(*this, drawer, static_cast<RCheckBoxState>(item.CheckState & 3), check);
    }
}

template <typename Item>
RRect RTreeControlT<Item>::GetContentPlace(const RRect& row, const RRect& client, const Item& item) const {
    const int32_t level = GetLevel(item);
    int32_t left = GetContentLeft(level);
    // Only items that show a check box give up room for it, so siblings without one start further
    // left.
    if (HasItemChecks() && item.HasCheckBox)
        left = GetCheckBoxRectAt(level, row.Top - client.Top).Right + CheckBoxMargin;
    return {left, row.Top, row.Right, row.Bottom};
}

template <typename Item>
RTreeControlBase::ShownRow RTreeControlT<Item>::GetShownRow(int32_t row) {
    const auto lock = LockShared();
    Item* item = row >= 0 ? Advance(Top(), row, true) : nullptr;
    if (!item) return {};
    // The same inset as in DrawContent, so that the reported place matches the drawn one.
    const RRect rect = GetRowRect(row).Inflated(-2, 0);
    return {item->GetItemContent(), GetContentPlace(rect, GetClientRect(), *item)};
}

template <typename Item>
void RTreeControlT<Item>::DrawLines(RDrawer& drawer, const RRect& row, const Item& item) {
    RStyle& style = GetStyle();
    const int32_t level = GetLevel(item);
    int32_t x = GetLineX(level);
    const int32_t middle = (row.Top + row.Bottom) / 2;
    // The last sibling's line ends at the middle of the row and forms a corner with the connector;
    // otherwise it runs on to the row below.
    style.DrawTreeLine(*this, drawer, {x, row.Top}, {x, item.GetNextSibling() ? row.Bottom : middle});
    style.DrawTreeLine(*this, drawer, {x, middle}, {GetContentLeft(level) - ConnectorGap, middle});
    if (!item.IsEmpty()) {
        // Halving an odd size rounds down and centres the box: at x = 20 and size 9 it spans 16 to
        // 25, with 4 pixels on either side of pixel 20.
        const int32_t left = x - ExpanderSize / 2, top = middle - ExpanderSize / 2;
        style.DrawTreeExpander(*this, drawer, {left, top, left + ExpanderSize, top + ExpanderSize}, {x, middle},
                               item.Open);
    }
    // Each step goes one column left. An ancestor's line crosses this row only if a sibling of
    // that ancestor follows further down. A hidden root has no column, so the loop ends there.
    for (const Item* ancestor = item.GetParent(); ancestor && !IsHiddenRoot(ancestor);
         ancestor = ancestor->GetParent()) {
        x -= Indent;
        if (ancestor->GetNextSibling()) style.DrawTreeLine(*this, drawer, {x, row.Top}, {x, row.Bottom});
    }
}

// Input

template <typename Item>
bool RTreeControlT<Item>::ProcessEvent(const RSystemEvent& event) {
    const auto lock = LockShared();
    if (!Root) return RControl::ProcessEvent(event);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
        case RSystemEvent::LeftDoubleClick:
            if (ProcessClick(event)) return true;
            break;
        case RSystemEvent::MouseWheel: return ProcessWheel(event);
        case RSystemEvent::KeyDown:
            if (ProcessKey(event.Key)) return true;
            break;
        case RSystemEvent::KeyUp:
            // The release of a key that the tree acts on is consumed too, so the base class does
            // not see half a keystroke.
            switch (event.Key) {
                case RKey::Enter:
                case RKey::Space:
                case RKey::PageUp:
                case RKey::PageDown:
                case RKey::End:
                case RKey::Home:
                case RKey::Up:
                case RKey::Down: return true;
                default: break;
            }
            break;
        default: break;
    }
    return RControl::ProcessEvent(event);
}

template <typename Item>
bool RTreeControlT<Item>::ProcessClick(const RSystemEvent& event) {
    const RPoint point = FromWindow(event.Position);
    if (!GetClientRect().Contains(point)) return false;
    // The narrow targets come before the row, which covers the full width. A click on a check box
    // or an expander therefore does not select that row.
    if (Item* item = HitTestCheckBox(point)) {
        ToggleCheck(*item);
    } else if (Item* expander = HitTestExpander(point)) {
        ToggleOpen(*expander);
    } else if (Item* row = GetItemAtY(point.Y)) {
        SetCurrentItem(row, true);
        if (event.Kind == RSystemEvent::LeftDoubleClick) ToggleOpen(*row);
    }
    return true;
}

template <typename Item>
bool RTreeControlT<Item>::ProcessWheel(const RSystemEvent& event) {
    // With a scroll bar the wheel scrolls the view; without one it moves the current item. Only
    // the sign of the steps counts there, so a turn of -3 goes one row down.
    if (GetScrollBar().IsShownWithArea()) {
        GetScrollBar().ProcessEvent(event);
        return true;
    }
    const int32_t steps = RMouseWheel::Steps(event.WheelDelta);
    if (steps == 0 || !CurrentItem) return true;
    if (Item* item = steps < 0 ? GetNextItem(*CurrentItem) : GetPreviousItem(*CurrentItem)) {
        SetCurrentItem(item, true);
        EnsureVisible(item);
    }
    return true;
}

template <typename Item>
bool RTreeControlT<Item>::ProcessKey(RKey key) {
    switch (key) {
        case RKey::Space:
            if (HasItemChecks() && CurrentItem && CurrentItem->HasCheckBox) {
                ToggleCheck(*CurrentItem);
                return true;
            }
            // Space on an item without a check box to toggle acts like Enter and opens or closes
            // it.
            [[fallthrough]];
        case RKey::Enter:
            if (CurrentItem) ToggleOpen(*CurrentItem);
            return true;
        case RKey::PageUp: PageUp(); return true;
        case RKey::PageDown: PageDown(); return true;
        case RKey::End:
        case RKey::Home: {
            Item* item = key == RKey::End ? GetLastItem() : GetFirstItem();
            SetCurrentItem(item, true);
            // For End this asks for the last item as the top row; the recount then pulls the view
            // up until it is full.
            SetFirstVisible(item);
            return true;
        }
        case RKey::Up:
        case RKey::Down: {
            if (!CurrentItem) return true;
            if (Item* item = key == RKey::Down ? GetNextItem(*CurrentItem) : GetPreviousItem(*CurrentItem)) {
                SetCurrentItem(item, true);
                EnsureVisible(item);
            }
            return true;
        }
        default: return false;
    }
}

template <typename Item>
RCursorChoice RTreeControlT<Item>::GetCursor(RPoint point) {
    {
        const auto lock = LockShared();
        if (Root && (HitTestCheckBox(point) || HitTestExpander(point))) return RStdCursor::Link;
    }
    return RControl::GetCursor(point);
}

// State

template <typename Item>
bool RTreeControlT<Item>::SaveState(RXmlItem& element) {
    const auto lock = LockShared();
    element.Clear();
    const bool saved = RControl::SaveState(element);
    // Both paths are written before the results are combined, since chaining the calls with ||
    // would skip the second once the first succeeds.
    const bool selected = SaveItemPath(CurrentItem, element, "selected");
    const bool top = SaveItemPath(Top(), element, "firstvisible");
    if (Root) {
        // A hidden root cannot be closed by the user, and must not come back closed.
        if (!ShowsRoot()) Root->Open = true;
        SaveItemState(*Root, element);
    }
    return saved || selected || top;
}

template <typename Item>
bool RTreeControlT<Item>::SaveItemPath(const Item* item, RXmlItem& element, const RString& tag) {
    if (!item) return false;
    std::vector<RString> texts;
    // Collected from the item upwards and written in reverse, so B inside A is stored as A, then
    // B. The root is left out: its path is empty, and FindItemByPath reads an empty path as the
    // root.
    for (const Item* walk = item; walk && walk != Root.Get(); walk = walk->GetParent()) {
        RString text = walk->GetItemText();
        if (!text.IsEmpty()) texts.push_back(std::move(text));
    }
    RXmlItem& path = element.AddSubItem(tag);
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) path.AddSubItem("item").SetAttribute("id", *text);
    return !texts.empty();
}

template <typename Item>
bool RTreeControlT<Item>::SaveItemCheck(const Item& item, RXmlItem& element) const {
    // State 0 needs no attribute, because LoadItemState reads a missing one as 0.
    if (!HasItemChecks() || item.CheckState == 0) return false;
    element.SetAttribute("check", 1);
    return true;
}

template <typename Item>
bool RTreeControlT<Item>::SaveItemState(Item& item, RXmlItem& element) {
    bool wrote = SaveItemCheck(item, element);
    if (item.Open) {
        element.SetAttribute("open", 1);
        wrote = true;
    } else if (!HasItemChecks()) {
        // Without check boxes a closed item's subtree is not saved. With them the walk continues,
        // as a closed item may hide checked ones.
        return wrote;
    }
    for (Item* child : item.GetChildren()) {
        const RString text = child->GetItemText();
        if (text.IsEmpty()) continue;
        RXmlItem& sub = element.AddSubItem("item");
        // A child whose own children were never read has nothing below it to save.
        if (child->AreChildrenLoaded() ? SaveItemState(*child, sub) : SaveItemCheck(*child, sub)) {
            sub.SetAttribute("id", text);
            wrote = true;
        } else {
            sub.Delete();
        }
    }
    return wrote;
}

template <typename Item>
void RTreeControlT<Item>::LoadState(const RXmlItem& element) {
    const auto lock = LockExclusive();
    RControl::LoadState(element);
    if (!Root) return;
    // Cleared before the reset, which closes items and, for lazy types, destroys children that
    // these may point into.
    CurrentItem = FirstVisible = nullptr;
    ResetItemStates(*Root);
    LoadItemState(*Root, element);
    // With no saved path the lookup returns the root, so a shown root becomes current. A hidden
    // one is refused, and the next recount picks the first item.
    if (Item* item = FindItemByPath(element, "selected"); item && !IsHiddenRoot(item)) SetCurrentItem(item, true);
    if (Item* item = FindItemByPath(element, "firstvisible"); !IsHiddenRoot(item)) FirstVisible = item;
}

template <typename Item>
void RTreeControlT<Item>::ResetItemStates(Item& item) {
    const auto lock = LockExclusive();
    item.CheckState = 0;
    CloseItem(item);
    if constexpr (Item::kLoadsLazily) {
        // CloseItem has unloaded the old children, so loading again gives fresh ones and no
        // recursion is needed. Other types keep their items, and each has to be reset.
        item.EnsureLoaded();
    } else {
        for (Item* child : item.GetChildren()) ResetItemStates(*child);
    }
}

template <typename Item>
void RTreeControlT<Item>::LoadItemState(Item& item, const RXmlItem& element) {
    if (HasItemChecks()) item.CheckState = static_cast<uint8_t>(GetIntegerAttribute(element, "check", 0) & 3);
    // This must precede the children: closing a lazy item unloads them, which would throw away
    // states restored earlier.
    SetItemOpen(item, GetIntegerAttribute(element, "open", 0) != 0);
    for (const RXmlItem& sub : element.SubItems()) {
        if (!sub.GetName().EqualsNoCase("item")) continue;
        const int32_t index = FindChildIndex(item, sub.GetAttribute("id"));
        // A saved item that no longer exists is skipped with everything below it.
        if (index >= 0) LoadItemState(*item.GetChildren()[index], sub);
    }
}

// Follows the saved names down from the root and returns the deepest item found: for A, B, C with
// C gone, the result is B. Lazy levels are loaded on the way. Null is returned only for an empty
// tree.
template <typename Item>
Item* RTreeControlT<Item>::FindItemByPath(const RXmlItem& element, const RString& tag) {
    const auto lock = LockExclusive();
    Item* node = Root.Get();
    if (!node) return nullptr;
    const RXmlItem* path = element.FindSubItem(tag);
    if (!path) return node;
    for (const RXmlItem& step : path->SubItems()) {
        if (!step.GetName().EqualsNoCase("item")) continue;
        const int32_t index = FindChildIndex(*node, step.GetAttribute("id"));
        if (index < 0) break;
        node = node->GetChildren()[index];
    }
    return node;
}

template <typename Item>
int32_t RTreeControlT<Item>::FindChildIndex(Item& item, const RString& text) {
    if (text.IsEmpty()) return -1;
    item.EnsureLoaded();
    const RList<Item>& children = item.GetChildren();
    // Names that differ only in their accents may name different things, so the same text comes first.
    int32_t folded = -1;
    for (int32_t i = 0; i < children.GetCount(); ++i) {
        const RString childText = children[i]->GetItemText();
        if (childText == text) return i;
        // Only the first match that ignores case is kept, while the search for an exact one goes
        // on. With children "ABC" and "abc", the text "abc" gives 1 and "Abc" gives 0.
        if (folded < 0 && childText.EqualsNoCase(text)) folded = i;
    }
    return folded;
}
