#pragma once

// The bodies of `RMenuT`; "gui_controls/lists/menu.h" includes this file.

#include <concepts>
#include <memory>
#include <utility>

#include "graphics/bitmap.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_core/layout.h"

// Building

template <typename Item>
RMenuT<Item>::RMenuT(RControl* owner, const RString& id) : Base(nullptr, id) {
    this->SetOption(RListBoxOption::SelectOnMove);
    this->SetOption(RListBoxOption::EnabledOnly);
    this->Create(owner, {});
    this->OnSelectionChange.Connect(this, [this] {
        const auto lock = this->LockShared();
        OpenItemSubmenu(this->GetCurrentIndex());
    });
    this->GetScrollBar().SetVisible(false);
    for (const RControlFlag flag :
         {RControlFlag::ResizableX, RControlFlag::ResizableY, RControlFlag::AutoDetectMinimalSize,
          RControlFlag::MoveToScreenCenter, RControlFlag::AutoSaveState}) {
        this->ClearFlag(flag);
    }
    this->ResizeBorder = 0;
    // The window is exactly as large as its rows, whatever size it had before.
    this->SetFlag(RControlFlag::ExactSize);
    this->SetFlag(RControlFlag::CloseOnFocusLoss);
    this->SetFlag(RControlFlag::Popup);
    this->SetCaptionButtons(RCaptionOption::Close);
    this->SetCaptionType(RCaptionType::None);
    this->InitSizeFromStyle();
    this->SetControlType(RControlType::Menu);
}

template <typename Item>
RMenuT<Item>::~RMenuT() {
    CloseOpenChain();
}

// Showing

template <typename Item>
void RMenuT<Item>::Prepare(RControl* owner, RPoint point) {
    const auto lock = this->LockExclusive();
    if (owner) this->InheritStyle(*owner);
    RecalculateMenuLayout();
    this->MoveOnScreen(point);
    Result = kNoResult;
    ChosenItem = nullptr;
    CloseOpenChain();
    ParentLink = nullptr;
    MenuBar = nullptr;
}

template <typename Item>
RModalValue RMenuT<Item>::ShowModal(RControl* owner) {
    Prepare(owner, RControl::GetScreenMousePosition());
    const RWeakPtr self(this);
    const RModalValue ended = RControl::ShowModal(owner);
    if (!self) return ended;
    return Result != kNoResult ? RModalValue::Ok : RModalValue::Cancel;
}

template <typename Item>
void RMenuT<Item>::ShowModeless(RControl* owner) {
    Prepare(owner, RControl::GetScreenMousePosition());
    RControl::ShowModeless(owner);
}

template <typename Item>
void RMenuT<Item>::DropDown(RPoint screenPoint, RControl& menuBar) {
    Prepare(&menuBar, screenPoint);
    MenuBar = &menuBar;
    const RWeakPtr self(this);
    this->Show();
    if (self) this->SetFocusToWindow();
    if (self) this->UpdateNow();
}

// Choosing and ending

template <typename Item>
RMenuT<Item>* RMenuT<Item>::SubmenuOf(const Item& item) {
    // An item type may carry submenus of another menu type, as one derived from `RMenuItem` does; this menu opens none.
    if constexpr (requires {
                      { item.GetSubmenu() } -> std::convertible_to<RMenuT*>;
                  }) {
        return item.GetSubmenu();
    } else {
        return nullptr;
    }
}

template <typename Item>
RMenuT<Item>& RMenuT<Item>::GetRootMenu() {
    RMenuT* root = this;
    while (RMenuT* parent = root->ParentLink.Get()) root = parent;
    return *root;
}

template <typename Item>
void RMenuT<Item>::ChooseCurrentItem() {
    const auto lock = this->LockShared();
    const int32_t index = this->GetCurrentIndex();
    if (!this->IsValidIndex(index)) return;
    Item& item = *this->GetItem(index);
    if (SubmenuOf(item)) return OpenItemSubmenu(index);
    if (!item.GetFlags().Has(RListItemFlag::Enabled)) return;  // Separators too.
    RMenuT& root = GetRootMenu();
    root.ChosenItem = &item;
    root.Result = item.Choose();
    root.EndMenu(RModalValue::Ok);
}

template <typename Item>
void RMenuT<Item>::Cancel() {
    Result = kNoResult;
    GetRootMenu().EndMenu(RModalValue::Cancel);
}

template <typename Item>
void RMenuT<Item>::EndMenu(RModalValue result) {
    const RWeakPtr self(this);
    CloseOpenChain();
    if (!self) return;
    if (RControl* bar = MenuBar.Get()) {
        // The bar closes the menu itself, and tells its owner.
        bar->DispatchEvent({.Kind = RSystemEvent::SubmenuEnded, .Other = this, .Result = result});
        return;
    }
    this->EndModal(result);
}

// Submenus

template <typename Item>
void RMenuT<Item>::OpenItemSubmenu(int32_t index) {
    const auto lock = this->LockShared();
    if (!this->IsValidIndex(index)) return;
    const Item& item = *this->GetItem(index);
    OpenSubmenu(item.GetFlags().Has(RListItemFlag::Enabled) ? SubmenuOf(item) : nullptr, index);
}

template <typename Item>
void RMenuT<Item>::OpenSubmenu(RMenuT* submenu, int32_t index) {
    const auto lock = this->LockShared();
    if (submenu == OpenSubmenuLink.Get()) return;
    CloseOpenChain();
    // A menu that turns up again in its own chain would make the chain a ring.
    if (!submenu || IsInChain(submenu)) return;
    OpenSubmenuLink = submenu;
    {
        const auto submenuLock = submenu->LockExclusive();
        submenu->InheritStyle(*this);
        submenu->RecalculateMenuLayout();
        submenu->MoveOnScreen(this->GetPosition() + RPoint{this->GetWidth(), this->GetItemRect(index).Top});
        submenu->ChosenItem = nullptr;
        submenu->CloseOpenChain();
        submenu->ParentLink = this;
        submenu->MenuBar = nullptr;
    }
    const RWeakPtr self(this);
    submenu->Show();
    // The menu that opened it keeps the keyboard until Right.
    if (self) this->SetFocusToWindow();
}

template <typename Item>
void RMenuT<Item>::CloseOpenChain() {
    RWeakPtr<RMenuT> link = std::exchange(OpenSubmenuLink, nullptr);
    while (RMenuT* menu = link.Get()) {
        link = std::exchange(menu->OpenSubmenuLink, nullptr);
        menu->ParentLink = nullptr;
        menu->CloseWindow();
    }
}

template <typename Item>
void RMenuT<Item>::CloseSubmenus() {
    const RWeakPtr self(this);
    CloseOpenChain();
    if (self) this->CloseWindow();
}

template <typename Item>
bool RMenuT<Item>::IsInChain(const RControl* window) const {
    if (!window) return false;
    for (const RMenuT* menu = this; menu; menu = menu->OpenSubmenuLink.Get()) {
        if (menu == window) return true;
    }
    for (const RMenuT* menu = ParentLink.Get(); menu; menu = menu->ParentLink.Get()) {
        if (menu == window) return true;
    }
    return false;
}

// Input

template <typename Item>
void RMenuT<Item>::OnFocusLost(const RControl* receiver) {
    const auto lock = this->LockShared();
    if (IsInChain(receiver)) return;
    // A click on the menu bar is the bar's to handle; but a menu that it dropped down must not stay open over another
    // window, nor over another program.
    const RControl* bar = GetRootMenu().MenuBar.Get();
    if (bar && receiver == &bar->GetTopWindow()) return;
    Cancel();
}

template <typename Item>
bool RMenuT<Item>::ForwardToMenuBar(const RSystemEvent& event) {
    RControl* bar = MenuBar.Get();
    return bar && this->TranslateEvent(*bar, event);
}

template <typename Item>
bool RMenuT<Item>::ProcessMenuKey(const RSystemEvent& event) {
    switch (event.Key) {
        case RKey::Enter:
        case RKey::Space: ChooseCurrentItem(); return true;
        case RKey::Escape: Cancel(); return true;
        case RKey::Left:
            if (RMenuT* parent = ParentLink.Get()) {
                const RWeakPtr self(this);
                parent->SetFocusToWindow();
                if (!self) return true;
                parent->OpenSubmenuLink = nullptr;
                ParentLink = nullptr;
                CloseSubmenus();
            } else {
                ForwardToMenuBar(event);
            }
            return true;
        case RKey::Right: {
            const auto lock = this->LockShared();
            const int32_t index = this->GetCurrentIndex();
            if (this->IsValidIndex(index) && SubmenuOf(*this->GetItem(index))) {
                OpenItemSubmenu(index);
                if (RMenuT* open = GetOpenSubmenu()) open->SetFocusToWindow();
            } else {
                ForwardToMenuBar(event);
            }
            return true;
        }
        default: return false;
    }
}

template <typename Item>
bool RMenuT<Item>::ProcessEvent(const RSystemEvent& event) {
    switch (event.Kind) {
        case RSystemEvent::KeyDown:
            if (ProcessMenuKey(event)) return true;
            break;
        case RSystemEvent::KeyUp:
            switch (event.Key) {
                case RKey::Enter:
                case RKey::Escape:
                case RKey::Space:
                case RKey::Left:
                case RKey::Right: return true;
                default: break;
            }
            break;
        case RSystemEvent::Focus:
            if (!event.Gained && this->GetWindowState().GetModalResult() == RModalValue::None &&
                this->HasFlag(RControlFlag::CloseOnFocusLoss)) {
                OnFocusLost(event.Other);
                return true;
            }
            break;
        case RSystemEvent::Hidden:
            // However the menu closes, its submenus close with it.
            if (this->IsTopWindow()) CloseOpenChain();
            break;
        case RSystemEvent::MouseWheel:
            // Only a menu that the work area cannot hold scrolls; the list box's wheel would move the current row.
            if (Scrolls()) this->GetScrollBar().ProcessEvent(event);
            return true;
        default: break;
    }
    return Base::ProcessEvent(event);
}

template <typename Item>
void RMenuT<Item>::SelectItemFromInput(const RSystemEvent& event, int32_t index) {
    const auto lock = this->LockShared();
    const RWeakPtr self(this);
    // A row that the pointer reaches is under it already, if only in part: scrolling it into view would move another
    // row under the pointer, and the release that follows would choose that one or nothing. The keys still scroll.
    if (event.Kind == RSystemEvent::MouseMove || event.Kind == RSystemEvent::LeftButtonDown) {
        this->SetCurrentItemInPlace(index, true);
        return;
    }
    Base::SelectItemFromInput(event, index);
    if (self && event.Kind == RSystemEvent::LeftButtonUp) ChooseCurrentItem();
}

template <typename Item>
RCursorChoice RMenuT<Item>::GetCursor(RPoint point) {
    const auto lock = this->LockShared();
    const int32_t index = this->HitTest(point);
    const bool onItem = this->IsValidIndex(index) && this->GetItemRect(index).Contains(point);
    return onItem ? RStdCursor::Link : RStdCursor::No;
}

// Size and rows

template <typename Item>
int32_t RMenuT<Item>::GetArrowColumnWidth(const RDrawer& drawer) const {
    const RBitmap* arrow = drawer.GetStdIcon(RStdIcon::Right);
    return (arrow ? arrow->GetWidth() : 0) + kArrowSpace;
}

template <typename Item>
typename RMenuT<Item>::RowsMeasure RMenuT<Item>::MeasureRows(RDrawer& drawer, int32_t width,
                                                             const RowsMeasure& least) const {
    RowsMeasure rows{least.Width, 1};
    for (int32_t i = 0; i < this->GetCount(); ++i) {
        const RShared<RContentData> content = this->GetItem(i)->GetContent();
        if (!content) continue;
        int32_t used = 0;
        const int32_t height = content->ComputeHeightForWidth(drawer, std::max(1, width), &used);
        rows.Width = std::max(rows.Width, used + least.Width - 1);
        rows.Height = std::max(rows.Height, height);
    }
    rows.Height = std::max(least.Height, rows.Height + 2);
    return rows;
}

template <typename Item>
int32_t RMenuT<Item>::GetNarrowestRowWidth(RDrawer& drawer) const {
    int32_t narrowest = 1;
    for (int32_t i = 0; i < this->GetCount(); ++i) {
        if (const RShared<RContentData> content = this->GetItem(i)->GetContent())
            narrowest = std::max(narrowest, content->ComputeMinimalWidth(drawer));
    }
    return narrowest;
}

template <typename Item>
void RMenuT<Item>::RecalculateMenuLayout() {
    // The scroll bar's strip is measured before the rows, which decide whether it is shown: a change needs a second
    // measure.
    const bool scrolled = this->GetScrollBar().IsVisible();
    this->RecalculateLayout();
    if (this->GetScrollBar().IsVisible() != scrolled) this->RecalculateLayout();
    if (Scrolls()) this->EnsureVisible(this->GetCurrentIndex());
}

template <typename Item>
RSize RMenuT<Item>::ComputeContentSize() {
    const auto lock = this->LockShared();
    const int32_t checkColumn =
        this->GetStyle().GetMetric(RStyleMetric::ListBoxItemCheckBoxSize) + 2 * this->GetCheckBoxMargin();
    const int32_t storedHeight = std::max(1, this->GetItemHeight());
    const RSize start{checkColumn * this->GetColumnCount(), this->GetMinVisibleRows() * storedHeight};

    // The room that the work area leaves inside the menu's frame.
    const RRect area = this->GetWorkArea();
    const RStyle& style = this->GetStyle();
    const int32_t areaWidth = std::max(1, style.SubtractFrameSize(*this, RDirection::Horizontal, area.GetWidth()));
    const int32_t areaHeight = std::max(1, style.SubtractFrameSize(*this, RDirection::Vertical, area.GetHeight()));
    const std::unique_ptr<RDrawer> drawer = this->CreateMeasuringDrawer();
    const int32_t count = this->GetCount();
    SubmenusShown = false;
    for (int32_t i = 0; i < count; ++i) SubmenusShown = SubmenusShown || SubmenuOf(*this->GetItem(i));
    int32_t extra = SubmenusShown ? GetArrowColumnWidth(*drawer) : 0;
    if (this->HasOption(RListBoxOption::ItemChecks)) extra += checkColumn;

    // Every row is measured at one width; the rows are as tall as the tallest and the columns as wide as the widest.
    const RowsMeasure least{extra + 1, storedHeight};
    const auto columnsNeeded = [&](const RowsMeasure& rows) {
        const int32_t rowsPerColumn = std::max(1, areaHeight / rows.Height);
        return (count + rowsPerColumn - 1) / rowsPerColumn;
    };
    RowsMeasure rows = MeasureRows(*drawer, areaWidth - 4 - extra, least);
    int32_t needed = columnsNeeded(rows);
    // Where the screen is too narrow for the columns that the rows need, the rows are measured again at the width
    // that each of those columns would get, so that long descriptions wrap, until the rows fit or get no narrower.
    // A row measured narrower than its longest word would lose the words after it.
    const int32_t narrowest = GetNarrowestRowWidth(*drawer);
    const auto fits = [&] { return needed * (rows.Width + 4) <= areaWidth; };
    while (needed > 1 && !fits()) {
        const int32_t before = rows.Width;
        const int32_t width = areaWidth / needed - 4 - extra;
        if (width < narrowest || width + extra >= before) break;
        rows = MeasureRows(*drawer, width, least);
        needed = columnsNeeded(rows);
        if (rows.Width >= before) break;
    }
    int32_t columns = 1;
    RSize content;
    const bool scrolls = !fits() || (count + needed - 1) / std::max(needed, 1) * rows.Height > areaHeight;
    if (scrolls) {
        // Rows that grow taller faster than they get narrower never fit: the menu takes the work area's height, and
        // the layout that needs the least of it, and scrolls.
        this->GetScrollBar().SetVisible(true);
        RLayoutSizes strip;
        for (const auto& layout : this->GetLayouts()) layout->ComputeMinimalSizes(strip);
        const int32_t room = std::max(1, areaWidth - strip.Docked.Width);
        rows = ChooseScrolledRows(*drawer, room, least, narrowest, columns);
        // The strip's spacing lies beside the rows, though a measure of the menu gives it back.
        content = {columns * (rows.Width + 4) + strip.SpacingRight, areaHeight};
    } else {
        this->GetScrollBar().SetVisible(false);
        columns = std::max(1, std::min(std::max(needed, this->GetColumnCount()), areaWidth / (rows.Width + 4)));
        content = {columns * (rows.Width + 4), (count + columns - 1) / columns * rows.Height};
        content = content.AtLeast(start);
    }
    // From now on the rows keep this height in pixels, never less.
    this->SetOption(RListBoxOption::AbsoluteItemHeight);
    this->SetItemHeight(rows.Height);
    // A turn of the wheel moves by a row.
    this->GetScrollBar().SetStep(columns);
    if (columns != this->GetColumnCount()) {
        const auto exclusive = this->LockExclusive();
        this->SetColumnCount(columns);
    }
    return content;
}

template <typename Item>
typename RMenuT<Item>::RowsMeasure RMenuT<Item>::ChooseScrolledRows(RDrawer& drawer, int32_t room,
                                                                    const RowsMeasure& least, int32_t narrowest,
                                                                    int32_t& columns) const {
    const int32_t count = this->GetCount();
    const int32_t extra = least.Width - 1;
    RowsMeasure best = MeasureRows(drawer, room - 4 - extra, least);
    int64_t bestHeight = int64_t{count} * best.Height;
    columns = 1;
    for (int32_t tried = 2; tried <= count; ++tried) {
        const int32_t width = room / tried - 4 - extra;
        if (width < narrowest) break;
        const RowsMeasure rows = MeasureRows(drawer, width, least);
        const int64_t height = int64_t{(count + tried - 1) / tried} * rows.Height;
        if (height < bestHeight) {
            best = rows;
            bestHeight = height;
            columns = tried;
        }
    }
    return best;
}

template <typename Item>
RRect RMenuT<Item>::GetItemContentRect(const RDrawer& drawer, const RRect& row, int32_t index) const {
    RRect rect = Base::GetItemContentRect(drawer, row, index);
    // The arrows of submenus stand in a column of their own at the right.
    if (SubmenusShown) rect.Right -= GetArrowColumnWidth(drawer);
    return rect;
}

template <typename Item>
void RMenuT<Item>::DrawItemContent(RDrawer& drawer, const RContentData& content, const RRect& rect, RDrawState state,
                                   int32_t index) {
    const Item* item = this->IsValidIndex(index) ? this->GetItem(index) : nullptr;
    // The disabled look would fade a separator's line away.
    if constexpr (requires { item->IsSeparator(); }) {
        if (item && item->IsSeparator()) state.Set(RDrawStateFlag::Enabled);
    }
    if (SubmenusShown) {
        const int32_t column = GetArrowColumnWidth(drawer);
        const int32_t right = rect.Right + column + Base::kItemContentInset;
        const RBitmap* arrow = drawer.GetStdIcon(RStdIcon::Right);
        if (item && SubmenuOf(*item) && arrow) {
            drawer.AlignedBlt({right - column + 1, rect.Top, right, rect.Bottom}, *arrow,
                              RRect::FromSize(arrow->GetSize()), RBltPlacement::Center, kOpaque, RColorOp::Alphablend);
        }
    }
    Base::DrawItemContent(drawer, content, rect, state, index);
}

// State

template <typename Item>
bool RMenuT<Item>::SaveState(RXmlItem& item) {
    const auto lock = this->LockShared();
    return RControl::SaveState(item);  // NOLINT(bugprone-parent-virtual-call): not the list's checks and selection
}

template <typename Item>
void RMenuT<Item>::LoadState(const RXmlItem& item) {
    RControl::LoadState(item);  // NOLINT(bugprone-parent-virtual-call): not the list's checks and selection
    this->ClearChecksAndSelection();
}
