/*
 * Turns mouse and keyboard events into selection, checking and dragging of list items.
 * `ProcessEvent` hands an event to the handler for its kind, and handlers that pick an item end in
 * `SelectItemFromInput`, which applies Ctrl and Shift. A press sets `MouseDown`, a drag step in
 * `DragTo` sets `ItemsMoved`, and the release clears both and reports the end of the drag. True
 * means the event is consumed.
 */
#include <algorithm>

#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/lists/list_box_base.h"

namespace {

bool IsNavigationKey(RKey key) {
    // Relies on these keys being contiguous in `RKey`. A navigation key handled in
    // `ProcessKeyDown` has to lie in this range, or its release goes on to `RControl`.
    return key >= RKey::PageUp && key <= RKey::Down;
}

}  // namespace

bool RListBoxBase::ProcessEvent(const RSystemEvent& event) {
    if (GetCount() == 0) return RControl::ProcessEvent(event);
    const RPoint point = FromWindow(event.Position);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown: return ProcessPress(event, point);
        case RSystemEvent::LeftButtonUp: return ProcessRelease(event, point);
        case RSystemEvent::MouseMove: return ProcessMove(event, point);
        case RSystemEvent::MouseWheel: return ProcessWheel(event);
        case RSystemEvent::KeyDown: return ProcessKeyDown(event);
        case RSystemEvent::KeyUp: return ProcessKeyUp(event);
        default: return RControl::ProcessEvent(event);
    }
}

bool RListBoxBase::ProcessPress(const RSystemEvent& event, RPoint point) {
    ItemsMoved = false;
    if (!GetClientRect().Contains(point)) return true;
    const auto lock = LockExclusive();
    MouseDown = true;
    const int32_t index = HitTest(point);
    if (!IsValidIndex(index)) return true;
    const RListItemFlags flags = ReadItemFlags(index);
    // A click on a check box checks, and selects nothing; a mouse move never checks.
    if (event.Kind == RSystemEvent::LeftButtonDown && HasOption(RListBoxOption::ItemChecks) &&
        flags.Has(RListItemFlag::HasCheckBox) && GetCheckBoxRect(index).Contains(point)) {
        ToggleItemCheck(index, true);
        return true;
    }
    // Bars disabled items from the pointer only: keys go to `SelectItemFromInput` without this
    // test and can still reach them.
    if (HasOption(RListBoxOption::EnabledOnly) && !flags.Has(RListItemFlag::Enabled)) return true;
    SelectItemFromInput(event, index);
    return true;
}

bool RListBoxBase::ProcessRelease(const RSystemEvent& event, RPoint point) {
    MouseDown = false;
    // Done before the client test, so that a drag let go outside the list still ends. The exchange
    // gives one end event however many steps the drag had.
    if (std::exchange(ItemsMoved, false)) OnItemsMoveEnd.Post(this);
    if (!GetClientRect().Contains(point)) return RControl::ProcessEvent(event);
    const auto lock = LockExclusive();
    // The list itself ignores the release; a menu chooses its item here.
    if (const int32_t index = HitTest(point); IsValidIndex(index) && index == CurrentItem)
        SelectItemFromInput(event, index);
    return true;
}

bool RListBoxBase::ProcessMove(const RSystemEvent& event, RPoint point) {
    // Hovering counts as a press here: the item under the pointer becomes current with no button
    // down, and such a list does not drag.
    if (HasOption(RListBoxOption::SelectOnMove)) return ProcessPress(event, point);
    if (!MouseDown || !HasOption(RListBoxOption::ItemMovable)) return true;
    const auto lock = LockExclusive();
    // Above or below the client area the hit test reaches beyond the items shown, so a drag scrolls.
    if (const int32_t index = HitTest(point); IsValidIndex(index) && index != CurrentItem) DragTo(index);
    return true;
}

void RListBoxBase::DragTo(int32_t index) {
    const int32_t count = CountItems();
    if (!HasOption(RListBoxOption::MultiSelect)) {
        MoveItem(CurrentItem, index);
    } else if (const int32_t delta = index - CurrentItem; delta > 0) {
        // The selected items move as a block, keep their order and pile up at the end instead of leaving the list.
        int32_t limit = count - 1;
        // Goes from the end so that a move does not shift selected items still to be visited. With
        // five items, 2 and 3 selected and a drag from 2 to 4, item 3 goes to min(4, 5) = 4 and
        // lowers the limit to 3, then item 2 goes to min(3, 4) = 3.
        for (int32_t i = count - 1; i >= 0; --i) {
            if (!ReadItemFlags(i).Has(RListItemFlag::Selected)) continue;
            const int32_t target = std::clamp(std::min(limit, i + delta), 0, count - 1);
            MoveItem(i, target);
            limit = target - 1;
        }
    } else {
        int32_t limit = 0;
        // The mirror image, from the front: with 1 and 2 selected and a drag from 2 to 0, item 1
        // stops at max(0, -1) = 0 and item 2 at max(1, 0) = 1.
        for (int32_t i = 0; i < count; ++i) {
            if (!ReadItemFlags(i).Has(RListItemFlag::Selected)) continue;
            const int32_t target = std::clamp(std::max(limit, i + delta), 0, count - 1);
            MoveItem(i, target);
            limit = target + 1;
        }
    }
    // The next move event takes its delta from here, so a long drag advances in steps and posts
    // `OnItemsMove` for each.
    CurrentItem = AnchorItem = index;
    EnsureVisible(index);
    Invalidate();
    OnItemsMove.Post(this);
    ItemsMoved = true;
}

bool RListBoxBase::ProcessWheel(const RSystemEvent& event) {
    if (HasOption(RListBoxOption::SelectOnMove)) return true;
    const auto lock = LockShared();
    if (ScrollBar->IsShownWithArea()) {
        ScrollBar->ProcessEvent(event);
        return true;
    }
    const int32_t steps = RMouseWheel::Steps(event.WheelDelta);
    // Without a scroll bar the wheel moves the current item by rows: in three columns of fixed
    // rows one positive step takes item 7 to 4. From item 1 it gives -2, which
    // `SelectItemFromInput` ignores.
    SelectItemFromInput(event, CurrentItem - steps * (HasMeasuredRows() ? 1 : ColumnCount));
    return true;
}

int32_t RListBoxBase::GetSideNeighbour(bool right) const {
    if (!HasMeasuredRows()) return CurrentItem + (right ? 1 : -1);
    // Measured rows run down the columns: look for the item beside the current one.
    const RRect row = GetItemRect(CurrentItem);
    const RRect& client = GetClientRect();
    const int32_t middle = (row.Left + row.Right) / 2;
    if (right) {
        // No column follows to the right, so Right goes to the last item shown, as Left in the
        // first column goes to the first.
        if (row.Right > client.Right - ColumnWidth) return FirstVisible + ShownCount - 1;
        return HitTest({middle + ColumnWidth, row.Top});
    }
    if (row.Left < client.Left + ColumnWidth) return FirstVisible;
    return HitTest({middle - ColumnWidth, row.Top});
}

// Repeats the conditions of the Enter branch in `ProcessKeyDown` without acting, so that the key's
// release is consumed where its press was. Keep the two in step.
bool RListBoxBase::OwnsEnter() const {
    if (HasOption(RListBoxOption::MultiSelect)) return true;
    if (HasOption(RListBoxOption::ItemChecks) && ReadItemFlags(CurrentItem).Has(RListItemFlag::HasCheckBox))
        return true;
    return OnItemActivate.HasHandlers();
}

bool RListBoxBase::ProcessKeyDown(const RSystemEvent& event) {
    const int32_t rowStep = HasMeasuredRows() ? 1 : ColumnCount;
    if (event.Key == RKey{'A'} && event.Modifiers.Has(RModifier::Ctrl) && HasOption(RListBoxOption::MultiSelect)) {
        SelectAll(true, true);
        return true;
    }
    // Stays negative when the key leads nowhere, as Left and Right in a single column; the key is
    // then consumed without effect. A target past the end is dropped by `SelectItemFromInput`.
    int32_t target = -1;
    switch (event.Key) {
        case RKey::Enter: {
            const auto lock = LockExclusive();
            if (HasOption(RListBoxOption::MultiSelect)) {
                SetItemSelected(CurrentItem, !ReadItemFlags(CurrentItem).Has(RListItemFlag::Selected), true);
            } else if (HasOption(RListBoxOption::ItemChecks) &&
                       ReadItemFlags(CurrentItem).Has(RListItemFlag::HasCheckBox)) {
                ToggleItemCheck(CurrentItem, true);
            } else if (!OnItemActivate.Post(this)) {
                // Without a handler the window's default button may take Enter.
                return RControl::ProcessEvent(event);
            }
            return true;
        }
        // Page Up and Page Down near an end, like Up on the first item, leave the list and so change nothing.
        case RKey::PageUp: target = CurrentItem - ShownCount; break;
        case RKey::PageDown: target = CurrentItem + ShownCount; break;
        case RKey::End: target = GetCount() - 1; break;
        case RKey::Home: target = 0; break;
        case RKey::Up: target = CurrentItem - rowStep; break;
        case RKey::Down: target = CurrentItem + rowStep; break;
        case RKey::Left:
        case RKey::Right:
            if (ColumnCount > 1) target = GetSideNeighbour(event.Key == RKey::Right);
            break;
        default: return RControl::ProcessEvent(event);
    }
    if (target >= 0) SelectItemFromInput(event, target);
    return true;
}

bool RListBoxBase::ProcessKeyUp(const RSystemEvent& event) {
    if (event.Key == RKey::Enter) {
        const auto lock = LockShared();
        return OwnsEnter() || RControl::ProcessEvent(event);
    }
    return IsNavigationKey(event.Key) || RControl::ProcessEvent(event);
}

void RListBoxBase::SelectItemFromInput(const RSystemEvent& event, int32_t index) {
    if (event.Kind == RSystemEvent::LeftButtonUp) return;
    const auto lock = LockExclusive();
    if (!IsValidIndex(index)) return;
    if (!HasOption(RListBoxOption::MultiSelect)) {
        SetCurrentItem(index, true);
        return;
    }
    const bool ctrl = event.Modifiers.Has(RModifier::Ctrl);
    // A plain press on the current item keeps the whole selection, which lets a selected block be
    // dragged.
    if (index != CurrentItem && !ctrl) {
        for (int32_t i = 0; i < CountItems(); ++i) SetSelectedFlag(i, false);
        Invalidate();
    }
    // With the anchor at 2 and the current item at 5, Shift with item 3 clears the flags and then
    // selects 2 to 3; with Ctrl too, flags outside the range stay.
    if (event.Modifiers.Has(RModifier::Shift)) {
        // The range runs from the anchor, which stays; the list does not scroll.
        // Each row repaints itself: with Ctrl held nothing above repainted the whole list.
        for (int32_t i = std::min(AnchorItem, index); i <= std::max(AnchorItem, index); ++i)
            SetItemSelected(i, true, false);
        InvalidateItem(index);
        // Has to come before the assignment, while `CurrentItem` still names the row that loses
        // the mark.
        InvalidateItem(CurrentItem);
        CurrentItem = index;
    } else {
        if (ctrl) {
            SetSelectedFlag(index, !ReadItemFlags(index).Has(RListItemFlag::Selected));
        } else if (index != CurrentItem) {
            SetSelectedFlag(index, true);
        }
        InvalidateItem(index);
        SetCurrentItem(index, false);
    }
    OnSelectionChange.Post(this);
}
