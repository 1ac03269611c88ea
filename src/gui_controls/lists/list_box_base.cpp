/*
 * Keeps the current item, the selection, the check states and the saved state of a list whose
 * items it reaches by index through virtual calls such as CountItems, ReadItemFlags and
 * WriteItemFlags. Setters take the exclusive tree lock, ignore bad indexes, write the changed
 * flags back, mark rows for repainting and post an event when asked to. InvalidateOnChange is
 * where changes come together: it brings the current item into range, derives the columns from the
 * client width and then updates the scroll range. Operations call each other while holding the
 * lock, so the lock has to let its holder take it again.
 */
#include "gui_controls/lists/list_box_base.h"

#include <algorithm>
#include <utility>

#include "core/translation.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_core/content_data.h"
#include "gui_core/layout_side.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

RListBoxBase::RListBoxBase(RControl* parent, const RString& id) : RControl(parent, id) {
    // ItemHeightFromStyle is still true here, so this value is what GetStoredItemHeight reports,
    // while GetItemHeight asks the style afresh on each call.
    ItemHeight = GetStyle().GetMetric(RStyleMetric::DefaultListBoxItemHeight);
    SetControlType(RControlType::ListBox);
    // A press selects a row; the list as a whole never looks pressed.
    ClearFlag(RControlFlag::ShowsPressed);
    ScrollBar = &AddLayout<RLayoutRight>().Add<RScrollBar>("VScrollBar", RDirection::Vertical, 0, 100, 0, 10, 1);
    // The list sets the bar's range from its items, so a saved range would only be stale.
    ScrollBar->ClearFlag(RControlFlag::EnableSaveState);
    ScrollBar->OnNotify.Connect(this, &RListBoxBase::OnScrollBarChange);
    InitSizeFromStyle();
}

RListBoxBase::~RListBoxBase() = default;

void RListBoxBase::SetComputeColumnCount(bool on) {
    const auto lock = LockExclusive();
    // Returning when nothing changes spares a shown list a full refresh.
    if (HasOption(RListBoxOption::ComputeColumnCount) == on) return;
    SetOption(RListBoxOption::ComputeColumnCount, on);
    if (IsShown()) InvalidateOnChange();
}

void RListBoxBase::SetItemHeight(int32_t height) {
    const auto lock = LockExclusive();
    // Both exchanges must run, so the first has its own statement. Leaving the style's height
    // counts as a change even when the number stays the same: a stored 20 was ignored in favour of
    // the style's metric before, and now goes through ScaleY unless AbsoluteItemHeight is set.
    const bool wasFromStyle = std::exchange(ItemHeightFromStyle, false);
    const bool changed = std::exchange(ItemHeight, height) != height || wasFromStyle;
    if (changed && IsShown()) InvalidateOnChange();
}

int32_t RListBoxBase::GetItemHeight() const {
    // Zero tells callers that there is no common row height. It is returned ahead of the final
    // clamp, which would turn it into 1.
    if (HasMeasuredRows()) return 0;
    const RStyle& style = GetStyle();
    int32_t height = 0;
    if (ItemHeightFromStyle) {
        // Scaling the style's height again would grow the rows by the square of its size factor.
        height = style.GetMetric(RStyleMetric::DefaultListBoxItemHeight);
    } else {
        height = HasOption(RListBoxOption::AbsoluteItemHeight) ? ItemHeight : style.ScaleY(ItemHeight);
    }
    return std::max(height, 1);
}

void RListBoxBase::SetColumnCount(int32_t count) {
    // The refresh divides the client width by this count, so it must not reach 0.
    ColumnCount = std::max(count, 1);
}

void RListBoxBase::SetColumnWidth(int32_t width) {
    // Kept at 1 or more for the same reason: with ComputeColumnCount the refresh divides by it.
    ColumnWidth = std::max(width, 1);
}

int32_t RListBoxBase::GetCount() const {
    const auto lock = LockShared();
    return CountItems();
}

bool RListBoxBase::IsValidIndex(int32_t index) const {
    const auto lock = LockShared();
    return index >= 0 && index < CountItems();
}

RListItemFlags RListBoxBase::GetItemFlags(int32_t index) const {
    const auto lock = LockShared();
    // An index outside the list yields default flags, which are not empty: Enabled and HasCheckBox
    // are set, with check state 0. Test the index first where that difference matters.
    return IsValidIndex(index) ? ReadItemFlags(index) : RListItemFlags();
}

RString RListBoxBase::GetItemId(int32_t index) const {
    const auto lock = LockShared();
    return IsValidIndex(index) ? ReadItemId(index) : RString();
}

int32_t RListBoxBase::FindItemById(const RString& text) const {
    if (text.IsEmpty()) return -1;
    const auto lock = LockShared();
    // Names that differ only in their accents may name different things, so the same text comes first.
    int32_t folded = -1;
    // A single pass serves both kinds of match. Looking for "abc" among "ABC", "Abc" and "abc"
    // notes index 0 as the fallback but returns 2; without the last item it returns 0.
    for (int32_t i = 0; i < CountItems(); ++i) {
        const RString id = ReadItemId(i);
        if (id == text) return i;
        if (folded < 0 && id.EqualsNoCase(text)) folded = i;
    }
    return folded;
}

int32_t RListBoxBase::GetFirstSelected() const {
    const auto lock = LockShared();
    for (int32_t i = 0; i < CountItems(); ++i) {
        if (ReadItemFlags(i).Has(RListItemFlag::Selected)) return i;
    }
    return -1;
}

// Changes the one bit and keeps the check state and other switches. It neither validates the
// index, repaints nor posts, so callers hold the exclusive lock, pass a valid index and do the
// rest themselves.
void RListBoxBase::SetSelectedFlag(int32_t index, bool selected) {
    RListItemFlags flags = ReadItemFlags(index);
    flags.Set(RListItemFlag::Selected, selected);
    WriteItemFlags(index, flags);
}

void RListBoxBase::SetCurrentItem(int32_t index, bool notify) {
    const auto lock = LockExclusive();
    // Choosing the item that is already current does nothing at all: it does not scroll the item
    // back into view and posts no event.
    if (!IsValidIndex(index) || index == CurrentItem) return;
    // Passes false so that the event is posted once, below, after the scrolling.
    SetCurrentItemInPlace(index, false);
    EnsureVisible(index);
    if (notify) OnSelectionChange.Post(this);
}

void RListBoxBase::SetCurrentItemInPlace(int32_t index, bool notify) {
    const auto lock = LockExclusive();
    if (!IsValidIndex(index) || index == CurrentItem) return;
    // With fixed rows, repainting the old and the new row is enough; with measured rows the whole
    // list is repainted. The old row has to be marked before CurrentItem is overwritten.
    if (HasMeasuredRows()) {
        Invalidate();
    } else {
        InvalidateItem(CurrentItem);
    }
    // The anchor follows the current item here. The Selected flags are left alone, so in a
    // multiple selection the current item need not be a selected one.
    CurrentItem = AnchorItem = index;
    InvalidateItem(index);
    if (notify) OnSelectionChange.Post(this);
}

void RListBoxBase::SetItemSelected(int32_t index, bool selected, bool notify) {
    const auto lock = LockExclusive();
    if (!HasOption(RListBoxOption::MultiSelect) || !IsValidIndex(index)) return;
    if (ReadItemFlags(index).Has(RListItemFlag::Selected) == selected) return;
    SetSelectedFlag(index, selected);
    InvalidateItem(index);
    if (notify) OnSelectionChange.Post(this);
}

void RListBoxBase::SelectAll(bool selected, bool notify) {
    const auto lock = LockExclusive();
    if (!HasOption(RListBoxOption::MultiSelect)) return;
    // Disabled items are included. The flags are written directly rather than through
    // SetItemSelected, so the whole list costs one event and one repaint; that event is posted
    // even if no flag changed.
    for (int32_t i = 0; i < CountItems(); ++i) SetSelectedFlag(i, selected);
    if (notify) OnSelectionChange.Post(this);
    Invalidate();
}

void RListBoxBase::SetItemCheck(int32_t index, int32_t state, bool notify) {
    const auto lock = LockExclusive();
    if (!IsValidIndex(index)) return;
    RListItemFlags flags = ReadItemFlags(index);
    // The state is masked before comparing, as SetCheck masks it when storing. A state of 5 is
    // stored as 1, so on an item already at 1 it is no change and posts nothing.
    if (flags.GetCheck() == (state & RListItemFlags::kCheckMask)) return;
    flags.SetCheck(state);
    WriteItemFlags(index, flags);
    InvalidateItem(index);
    if (notify) PostItemCheckChange(index);
}

void RListBoxBase::SetCheckOfSelected(int32_t state, bool notify) {
    const auto lock = LockExclusive();
    if (!HasOption(RListBoxOption::MultiSelect)) return;
    for (int32_t i = 0; i < CountItems(); ++i) {
        const RListItemFlags flags = ReadItemFlags(i);
        // Going through SetItemCheck posts a separate event for each item whose state really
        // changes.
        if (flags.Has(RListItemFlag::Selected) && flags.Has(RListItemFlag::Enabled)) SetItemCheck(i, state, notify);
    }
    Invalidate();
}

void RListBoxBase::ToggleItemCheck(int32_t index, bool notify) {
    const auto lock = LockExclusive();
    if (!IsValidIndex(index)) return;
    const RListItemFlags flags = ReadItemFlags(index);
    // The new state comes from the item at index alone and is then given to the whole selection.
    // If that item is at 2 and other selected items are at 0 and 1, all the enabled ones end at 0.
    const int32_t toggled = flags.GetCheck() == 0 ? 1 : 0;
    if (HasOption(RListBoxOption::MultiSelect) && flags.Has(RListItemFlag::Selected)) {
        SetCheckOfSelected(toggled, notify);
    } else if (flags.Has(RListItemFlag::Enabled)) {
        SetItemCheck(index, toggled, notify);
    }
}

void RListBoxBase::OnScrollBarChange() {
    const auto lock = LockExclusive();
    // The bar's position is used as the index of the first item to show.
    SetFirstVisible(ScrollBar->GetPosition());
}

void RListBoxBase::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    constexpr struct {
        const char* Name;
        RListBoxOption Option;
    } kSwitches[] = {{"multiselect", RListBoxOption::MultiSelect},
                     {"selectonmove", RListBoxOption::SelectOnMove},
                     {"itemchecks", RListBoxOption::ItemChecks},
                     {"itemmovable", RListBoxOption::ItemMovable}};
    for (const auto& entry : kSwitches) {
        if (bool on = false; ReadSwitchAttribute(item, entry.Name, on)) SetOption(entry.Option, on);
    }
    // Reading a height, even 0 for measured rows, ends the use of the style's height. Without the
    // attribute the flag stays as it was.
    if (ReadIntegerAttribute(item, "itemheight", ItemHeight)) ItemHeightFromStyle = false;
    if (int32_t count = 0; ReadIntegerAttribute(item, "columncount", count)) SetColumnCount(count);
    if (int32_t width = 0; ReadIntegerAttribute(item, "columnwidth", width)) SetColumnWidth(width);
    // Handled after the count and width, and apart from the table above, because this setter may
    // refresh at once and the refresh uses both values.
    if (bool on = false; ReadSwitchAttribute(item, "computecolumncount", on)) SetComputeColumnCount(on);
    ReadIntegerAttribute(item, "minvisiblerows", MinVisibleRows);
    // Here the value is an item index, unlike the id that SaveState writes under the same name. It
    // is ignored unless the list already holds that item.
    if (int32_t selected = 0; ReadIntegerAttribute(item, "selected", selected)) SetCurrentItem(selected, false);
}

void RListBoxBase::InvalidateOnChange() {
    const auto lock = LockExclusive();
    const int32_t count = CountItems();
    // ReadItemFlags needs a valid index, so a negative one is raised before the search for an
    // enabled item below.
    CurrentItem = std::max(CurrentItem, 0);
    if (HasOption(RListBoxOption::EnabledOnly)) {
        while (CurrentItem < count && !ReadItemFlags(CurrentItem).Has(RListItemFlag::Enabled)) ++CurrentItem;
    }
    // If no enabled item follows, the search stops at count and this steps back to the last item,
    // enabled or not. For an empty list min(0, -1) gives -1 and the result is 0, so CurrentItem
    // can equal count; code that reads the item must check for that.
    CurrentItem = std::max(std::min(CurrentItem, count - 1), 0);
    const int32_t width = GetClientRect().GetWidth();
    // One of the two values is the input and the other is derived. At a client width of 250, a
    // column width of 100 gives 2 columns, while a count of 2 gives a width of 125. A width too
    // small for one column still gives 1 through the setters.
    if (HasOption(RListBoxOption::ComputeColumnCount)) {
        SetColumnCount(width / ColumnWidth);
    } else {
        SetColumnWidth(width / ColumnCount);
    }
    // Must follow the column step, since the number of rows depends on how many items stand side
    // by side.
    UpdateScrollRange();
    // A refreshed multiple selection that has items is not left without a selected one: the
    // current item is taken, without an event. The comparison with count keeps an empty list out.
    if (HasOption(RListBoxOption::MultiSelect) && GetFirstSelected() < 0 && CurrentItem < count) {
        SetSelectedFlag(CurrentItem, true);
        InvalidateItem(CurrentItem);
    }
    Invalidate();
}

void RListBoxBase::UpdateClientArea() {
    const auto lock = LockExclusive();
    // The base class goes first, so that the refresh works with the updated client area.
    RControl::UpdateClientArea();
    InvalidateOnChange();
}

RSize RListBoxBase::ComputeContentSize() {
    const auto lock = LockShared();
    const int32_t checkBox = GetStyle().GetMetric(RStyleMetric::ListBoxItemCheckBoxSize);
    // The width leaves room for just a check box and its margins in each column: a box of 16 with
    // margins of 4 and 2 columns gives 48. With measured rows the height is 0, because
    // GetItemHeight returns 0.
    return {(checkBox + 2 * CheckBoxMargin) * ColumnCount, MinVisibleRows * GetItemHeight()};
}

bool RListBoxBase::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    // The result tells whether anything was written, by the base class or here.
    bool stored = RControl::SaveState(item);
    if (const RString current = GetItemId(CurrentItem); !current.IsEmpty()) {
        item.SetAttribute("selected", current);
        stored = true;
    }
    const bool checks = HasOption(RListBoxOption::ItemChecks);
    const bool selection = HasOption(RListBoxOption::MultiSelect);
    if (!checks && !selection) return stored;
    for (int32_t i = 0; i < CountItems(); ++i) {
        const RString id = ReadItemId(i);
        // LoadState finds items by id, so an entry without one could not be matched again.
        if (id.IsEmpty()) continue;
        const RListItemFlags flags = ReadItemFlags(i);
        const int32_t check = checks ? flags.GetCheck() : 0;
        const bool selected = selection && flags.Has(RListItemFlag::Selected);
        // Items in the default state can be left out because LoadState clears all checks and
        // selection before applying the entries.
        if (check == 0 && !selected) continue;
        RXmlItem& entry = item.AddSubItem("item");
        entry.SetAttribute("id", id);
        if (check != 0) entry.SetAttribute("check", check);
        if (selected) entry.SetAttribute("selected", 1);
        stored = true;
    }
    return stored;
}

void RListBoxBase::LoadState(const RXmlItem& item) {
    RControl::LoadState(item);
    const auto lock = LockExclusive();
    // Must come before the entries are applied: an item without an entry was saved as unchecked
    // and unselected.
    ClearChecksAndSelection();
    if (item.HasAttribute("selected")) {
        if (const int32_t index = FindItemById(item.GetAttribute("selected")); index >= 0) SetCurrentItem(index, true);
    }
    const bool checks = HasOption(RListBoxOption::ItemChecks);
    if (!checks && !HasOption(RListBoxOption::MultiSelect)) return;
    for (const RXmlItem& entry : item.SubItems()) {
        if (!entry.GetName().EqualsNoCase("item")) continue;
        const int32_t index = FindItemById(entry.GetAttribute("id"));
        // Entries whose item is no longer in the list are skipped.
        if (index < 0) continue;
        if (checks && ReadItemFlags(index).Has(RListItemFlag::HasCheckBox))
            SetItemCheck(index, GetIntegerAttribute(entry, "check", 0), true);
        // Needs no option test here, as SetItemSelected ignores the call without MultiSelect.
        SetItemSelected(index, GetIntegerAttribute(entry, "selected", 0) != 0, true);
    }
}

void RListBoxBase::ClearChecksAndSelection() {
    const auto lock = LockExclusive();
    for (int32_t i = 0; i < CountItems(); ++i) {
        RListItemFlags flags = ReadItemFlags(i);
        flags.SetCheck(0);
        flags.Set(RListItemFlag::Selected, false);
        WriteItemFlags(i, flags);
    }
}

void RListBoxBase::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::BuildHelp(item);
    const bool multiple = HasOption(RListBoxOption::MultiSelect);
    item.SetAttribute("controlname", RTranslate(multiple ? "Multi-selection listbox" : "Listbox"));
    const auto add = [&item](const char* line) { item.AddSubItem("controlitem").SetText(RTranslate(line)); };
    add("<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
        "checked/unchecked.");
    if (HasOption(RListBoxOption::ItemMovable))
        add("<control>Left mouse button drag</control> changes the order of items by moving selected item(s).");
    add("<control>Mouse-wheel</control> scrolls the view.");
    add("<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move the "
        "selection.");
    add("<control>Space</control> checks or unchecks selected item(s).");
    add("<control>Home</control> key selects the first item, <control>End</control> selects the last one.");
    // The remaining lines describe Ctrl and Shift clicks, which matter just for a multiple
    // selection, so general help lines belong above this return.
    if (!multiple) return;
    add("<control>Click with Ctrl</control> switches items selection state.");
    add("<control>Click with Shift</control> selects all items from the clicked one to the selected one.");
}
