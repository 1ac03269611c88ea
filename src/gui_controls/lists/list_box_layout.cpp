#include <algorithm>

#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/lists/list_box_base.h"
#include "gui_core/content_data.h"
#include "gui_core/style.h"

// Measured rows fill the columns one after the other, top to bottom. A column takes items while the next one starts
// inside the client area; in every column but the last, an item that would end below the client's bottom starts the
// next column instead, while the last column shows it cut off and ends the filling. Layout, row rectangles and hit
// tests all follow this one walk, so what is drawn is what is hit.

/// Walks the measured rows from a first item, one placed item at a time. Positions are relative to the client's
/// top-left corner.
struct RListBoxBase::MeasuredWalk {
    MeasuredWalk(const RListBoxBase& list, int32_t first)
        : List(list), Count(list.CountItems()), Height(list.GetClientHeight()), Index(first) {}

    /// Places the next item; false when the filling is over. Then `Index` is the first item not placed.
    bool Next() {
        while (Index < Count && Column < List.ColumnCount && !Cut) {
            if (Top >= Height && Placed) {
                // The column is full to the bottom: nothing else starts in it.
                if (!StartNextColumn()) return false;
                continue;
            }
            Row = List.GetRowHeight(Index);
            const bool last = Column == List.ColumnCount - 1;
            if (!last && Top + Row > Height) {
                if (!StartNextColumn()) return false;
                continue;
            }
            Current = Index++;
            Placed = true;
            RowTop = Top;
            Top += Row;
            Cut = Top > Height;
            return true;
        }
        return false;
    }

    /// The row of the item just placed, in the control's coordinates.
    RRect GetRect() const {
        const RRect& client = List.GetClientRect();
        return RRect::FromSize({client.Left + Column * List.ColumnWidth, client.Top + RowTop}, {List.ColumnWidth, Row});
    }

    bool StartNextColumn() {
        ++Column;
        Top = 0;
        Placed = false;
        return Column < List.ColumnCount;
    }

    const RListBoxBase& List;
    const int32_t Count;
    const int32_t Height;
    int32_t Index;
    int32_t Column = 0;
    int32_t Top = 0;
    bool Placed = false;  ///< The column holds an item.
    // The item just placed.
    int32_t Current = -1;
    int32_t RowTop = 0;
    int32_t Row = 0;
    bool Cut = false;  ///< It ends below the client's bottom.
};

int32_t RListBoxBase::GetClientHeight() const {
    return std::max(GetClientRect().GetHeight(), 0);
}

int32_t RListBoxBase::GetRowHeight(int32_t index) const {
    const auto lock = LockShared();
    if (!IsValidIndex(index)) return 1;
    int32_t width = GetClientRect().GetWidth();
    if (HasOption(RListBoxOption::ItemChecks) && ReadItemFlags(index).Has(RListItemFlag::HasCheckBox))
        width -= GetStyle().GetMetric(RStyleMetric::ListBoxItemCheckBoxSize) + 2 * CheckBoxMargin;
    return std::max(MeasureItem(index, width), 1);
}

int32_t RListBoxBase::MeasureItem(int32_t index, int32_t width) const {
    const RShared<RContentData> content = GetItemContent(index);
    return content ? MeasureContent(*this, *content, width) : 0;
}

int32_t RListBoxBase::MeasureContent(const RControl& control, const RContentData& content, int32_t width) {
    const std::unique_ptr<RDrawer> drawer = control.CreateMeasuringDrawer();
    return width > 0 ? content.ComputeHeightForWidth(*drawer, width) : content.ComputeSize(*drawer).Height;
}

RListBoxBase::MeasuredFill RListBoxBase::FillMeasured(int32_t first) const {
    MeasuredWalk walk(*this, first);
    MeasuredFill fill;
    while (walk.Next()) {
        ++fill.Shown;
        if (!walk.Cut) ++fill.Visible;
    }
    fill.End = walk.Index;
    return fill;
}

void RListBoxBase::UpdateScrollRange() {
    const auto lock = LockExclusive();
    const int32_t count = CountItems();
    if (count == 0) {
        ShownCount = VisibleCount = 0;
        FirstVisible = 0;
        ScrollBar->SetRange(0, 0, 0, 1, false);
        return;
    }
    if (HasMeasuredRows()) {
        UpdateMeasuredScrollRange(count);
    } else {
        UpdateFixedScrollRange(count);
    }
    FirstVisible = ScrollBar->GetPosition();
}

void RListBoxBase::UpdateFixedScrollRange(int32_t count) {
    const int32_t height = GetClientHeight();
    const int32_t row = GetItemHeight();
    VisibleRows = height / row;
    VisibleCount = VisibleRows * ColumnCount;
    ShownCount = VisibleCount + (height % row != 0 ? ColumnCount : 0);
    // With several columns the range is the count rounded up to whole rows.
    const int32_t maximum = ColumnCount > 1 ? (ColumnCount + count - 1) / ColumnCount * ColumnCount : count - 1;
    ScrollBar->SetRange(0, maximum, FirstVisible, VisibleCount, false);
}

void RListBoxBase::UpdateMeasuredScrollRange(int32_t count) {
    // Removed items may have left the first visible one behind the end.
    FirstVisible = std::clamp(FirstVisible, 0, count - 1);
    MeasuredFill fill = FillMeasured(FirstVisible);
    if (fill.End >= count && ColumnCount == 1) {
        // The end of the list stays at the bottom: the items above join while they fit.
        int32_t bottom = 0;
        for (MeasuredWalk walk(*this, FirstVisible); walk.Next();) bottom = walk.Top;
        for (int32_t j = std::min(FirstVisible, count) - 1; j >= 0; --j) {
            bottom += GetRowHeight(j);
            if (bottom > GetClientHeight()) break;
            FirstVisible = j;
            ++fill.Shown;
            ++fill.Visible;
        }
    } else if (fill.End >= count) {
        for (int32_t start = FirstVisible - 1; start >= 0; --start) {
            const MeasuredFill earlier = FillMeasured(start);
            if (earlier.End < count || earlier.Shown != earlier.Visible) break;
            FirstVisible = start;
            fill = earlier;
        }
    }
    VisibleCount = std::max(fill.Visible, 1);
    ShownCount = std::max(fill.Shown, VisibleCount);
    ScrollBar->SetRange(0, count - 1, FirstVisible, VisibleCount, false);
}

void RListBoxBase::SetFirstVisible(int32_t index) {
    const auto lock = LockExclusive();
    const int32_t count = CountItems();
    if (count == 0) return;
    if (ColumnCount == 1 || HasMeasuredRows()) {
        if (index + VisibleCount > count) index = count - VisibleCount;
    } else {
        index = index / ColumnCount * ColumnCount;
        if (VisibleCount + index > ColumnCount + count)
            index = (ColumnCount - VisibleCount + count) / ColumnCount * ColumnCount;
    }
    index = std::clamp(index, 0, count - 1);
    if (index == FirstVisible) return;
    FirstVisible = index;
    Invalidate();
    UpdateScrollRange();
    OnScroll.Post(this);
}

void RListBoxBase::EnsureVisible(int32_t index) {
    const auto lock = LockExclusive();
    const int32_t count = CountItems();
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    if (VisibleCount == 0) {
        SetFirstVisible(index);
    } else if (index < FirstVisible) {
        SetFirstVisible(index);
        Invalidate();
    } else if (index >= FirstVisible + VisibleCount) {
        SetFirstVisible(index - VisibleCount + 1);
        // Measured rows change the page as they scroll: step on until the item is shown whole.
        const int32_t step = HasMeasuredRows() ? 1 : ColumnCount;
        while (index >= FirstVisible + VisibleCount && VisibleCount >= 1) {
            const int32_t before = FirstVisible;
            SetFirstVisible(FirstVisible + step);
            if (FirstVisible == before) break;
        }
        Invalidate();
    }
}

RRect RListBoxBase::GetItemRect(int32_t index) const {
    const auto lock = LockShared();
    if (!IsValidIndex(index) || index < FirstVisible || index >= FirstVisible + ShownCount) return {};
    if (HasMeasuredRows()) return GetMeasuredItemRect(index);
    if (VisibleRows == 0) return {};
    const RRect& client = GetClientRect();
    const int32_t place = index - FirstVisible;
    const int32_t row = GetItemHeight();
    const RPoint topLeft{client.Left + ColumnWidth * (place % ColumnCount), client.Top + place / ColumnCount * row};
    return RRect::FromSize(topLeft, {ColumnWidth, row});
}

RRect RListBoxBase::GetMeasuredItemRect(int32_t index) const {
    for (MeasuredWalk walk(*this, FirstVisible); walk.Next();) {
        if (walk.Current == index) return walk.GetRect();
    }
    return {};
}

RRect RListBoxBase::GetCheckBoxRect(int32_t index) const {
    const auto lock = LockShared();
    return GetCheckBoxRectIn(GetItemRect(index));
}

RRect RListBoxBase::GetCheckBoxRectIn(const RRect& row) const {
    if (row.IsEmpty()) return {};
    // Centred in the row, which is as high as the row height of either layout.
    const int32_t side = GetStyle().GetMetric(RStyleMetric::ListBoxItemCheckBoxSize);
    return RRect::FromSize({row.Left + CheckBoxMargin, row.Top + row.GetHeight() / 2 - side / 2}, {side, side});
}

int32_t RListBoxBase::HitTest(RPoint point) const {
    const auto lock = LockShared();
    const int32_t count = CountItems();
    if (count == 0) return -1;
    const RRect& client = GetClientRect();
    const int32_t column = std::clamp((point.X - client.Left) / ColumnWidth, 0, ColumnCount - 1);
    const int32_t dy = point.Y - client.Top;
    const int32_t index =
        HasMeasuredRows() ? HitTestMeasured(column, dy) : FirstVisible + dy / GetItemHeight() * ColumnCount + column;
    return std::clamp(index, 0, count - 1);
}

int32_t RListBoxBase::HitTestMeasured(int32_t column, int32_t dy) const {
    const int32_t bottom = GetClientHeight() - 1;
    if (dy < 0) return FirstVisible + dy / GetRowHeight(FirstVisible);
    if (dy > bottom) return FirstVisible + ShownCount + (dy - bottom) / GetRowHeight(FirstVisible);
    MeasuredWalk walk(*this, FirstVisible);
    while (walk.Next()) {
        if (walk.Column > column) return walk.Current;
        if (walk.Column == column && dy < walk.RowTop + walk.Row) return walk.Current;
    }
    // Below the point's column's last item: the item that the next column would start with.
    return walk.Index;
}

void RListBoxBase::InvalidateItem(int32_t index) {
    const auto lock = LockShared();
    if (IsValidIndex(index)) InvalidatePart(GetItemRect(index));
}

void RListBoxBase::DrawContent(RDrawer& drawer) {
    const auto lock = LockShared();
    const int32_t count = CountItems();
    if (count == 0) return;
    const RClipRectSaver clip(drawer);
    const RRect& client = GetClientRect();
    const auto draw = [&](const RRect& row, int32_t index) {
        const RRect visible = row.Intersection(client).Intersection(clip.GetSaved());
        if (visible.IsEmpty()) return;
        drawer.SetClipRect(visible);
        DrawItem(drawer, row, index);
    };
    if (HasMeasuredRows()) {
        // One walk places every row; asking for each rectangle would measure the rows before it again.
        for (MeasuredWalk walk(*this, FirstVisible); walk.Next();) {
            draw(walk.GetRect(), walk.Current);
        }
        return;
    }
    const int32_t end = std::min(FirstVisible + ShownCount, count);
    for (int32_t i = FirstVisible; i < end; ++i) {
        const RRect row = GetItemRect(i);
        if (row.Top > client.Bottom) break;
        draw(row, i);
    }
}

void RListBoxBase::DrawItem(RDrawer& drawer, const RRect& rect, int32_t index) {
    RListItemFlags flags = ReadItemFlags(index);
    const bool current = index == CurrentItem;
    if (current && !HasOption(RListBoxOption::MultiSelect)) flags.Set(RListItemFlag::Selected);
    RDrawState state = GetDrawState();
    const bool enabled = flags.Has(RListItemFlag::Enabled);
    if (!enabled) state.Clear(RDrawStateFlag::Enabled);
    const RDrawState saved = drawer.GetState();
    drawer.SetState(state);
    RStyle& style = GetStyle();
    style.DrawItemBackground(*this, drawer, rect, {enabled, flags.Has(RListItemFlag::Selected), current});
    if (HasOption(RListBoxOption::ItemChecks) && flags.Has(RListItemFlag::HasCheckBox)) {
        constexpr RCheckBoxState kLooks[] = {RCheckBoxState::Off, RCheckBoxState::On, RCheckBoxState::Grayed,
                                             RCheckBoxState::On};
        style.DrawCheckIcon(*this, drawer, kLooks[flags.GetCheck()], GetCheckBoxRectIn(rect));
    }
    if (const RShared<RContentData> content = GetItemContent(index))
        DrawItemContent(drawer, *content, GetItemContentRect(drawer, rect, index), state, index);
    drawer.SetState(saved);
}

RRect RListBoxBase::GetItemContentRect(const RDrawer& /*drawer*/, const RRect& row, int32_t index) const {
    RRect rect = row;
    if (HasOption(RListBoxOption::ItemChecks) && ReadItemFlags(index).Has(RListItemFlag::HasCheckBox)) {
        rect.Left = GetCheckBoxRectIn(row).Right + CheckBoxMargin;
    }
    return rect.Inflated(-kItemContentInset, 0);
}

RListBoxBase::ShownItem RListBoxBase::GetShownItem(int32_t index) const {
    const auto lock = LockShared();
    if (!IsValidIndex(index)) return {};
    const RRect row = GetItemRect(index);
    if (row.IsEmpty()) return {};
    return {GetItemContent(index), GetItemContentRect(*CreateMeasuringDrawer(), row, index)};
}

void RListBoxBase::DrawItemContent(RDrawer& drawer, const RContentData& content, const RRect& rect, RDrawState state,
                                   int32_t /*index*/) {
    const RDrawState saved = drawer.GetState();
    drawer.SetState(state);
    content.Draw(drawer, rect);
    drawer.SetState(saved);
}

RCursorChoice RListBoxBase::GetCursor(RPoint point) {
    const auto lock = LockShared();
    const int32_t index = HitTest(point);
    if (index >= 0 && HasOption(RListBoxOption::ItemChecks)) {
        const RListItemFlags flags = ReadItemFlags(index);
        if (flags.Has(RListItemFlag::HasCheckBox) && GetCheckBoxRect(index).Contains(point))
            return flags.Has(RListItemFlag::Enabled) ? RStdCursor::Link : RStdCursor::No;
    }
    return RControl::GetCursor(point);
}
