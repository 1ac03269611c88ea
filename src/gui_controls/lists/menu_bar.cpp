/*
 * Lays out and draws a row of entries, and switches between their drop-down menus. Measuring
 * stores a size in each entry, and geometry, drawing and hit testing all work from those sizes, so
 * they are right only after a measure. The mouse and key events that move the highlight lead to
 * SetHotItem, which closes the old entry's menu, records the new index and passes on to
 * OpenItemMenu. HotItem and Open together decide what is shown: a menu drops only while Open is
 * true. A dropped menu reports its end with a SubmenuEnded event, which OnMenuEnded turns into a
 * posted command or a plain close.
 */
#include "gui_controls/lists/menu_bar.h"

#include <algorithm>

#include "gui_controls/lists/menu.h"
#include "gui_core/style.h"
#include "io/xml_item.h"

// Entries

RMenuBarItem::RMenuBarItem(RShared<RContentData> content, RWindowPtr<RMenu> menu, bool enabled)
    : Content(std::move(content)), OwnedMenu(std::move(menu)), Menu(OwnedMenu.get()), Enabled(enabled) {}

// OwnedMenu stays empty here, so OwnsMenu() is false although GetMenu() returns the menu. The
// bar's destructor tells borrowed menus by this.
RMenuBarItem::RMenuBarItem(RShared<RContentData> content, RMenu* menu, bool enabled)
    : Content(std::move(content)), Menu(menu), Enabled(enabled) {}

// Defined here because the header only forward-declares RMenu, and deleting the owned menu needs
// the complete type.
RMenuBarItem::~RMenuBarItem() = default;

ROnMenuParams::ROnMenuParams(RMenuBar* bar, RMenu* menu, RMenuItem* item)
    : ROnNotifyParams(bar), Bar(bar), Menu(menu), Item(item) {}

ROnMenuParams::ROnMenuParams(RMenuBar* bar, RMenuBarItem& entry) : ROnNotifyParams(bar), Bar(bar), Entry(&entry) {}

// The bar

RMenuBar::RMenuBar(RControl* parent, const RString& id) : RControl(parent, id) {
    SetControlType(RControlType::MenuBar);
    Placement.Ratio.Y = 0;
    SetFlag(RControlFlag::Pressable);
    // The pointer slides from entry to entry while a dropped menu has the focus.
    SetFlag(RControlFlag::MouseWhenInactive);
    InitSizeFromStyle();
}

RMenuBar::~RMenuBar() {
    // Owned menus go with their entries; borrowed ones only close.
    for (const auto& item : Items) {
        // CloseSubmenus closes the menu itself too, after the chain of submenus below it.
        // GetMenu() is null if a borrowed menu has already been deleted.
        if (RMenu* menu = item->GetMenu(); menu && !item->OwnsMenu()) menu->CloseSubmenus();
    }
}

RMenuBar::Item& RMenuBar::AddItem(std::unique_ptr<Item> item) {
    const auto lock = LockExclusive();
    Items.push_back(std::move(item));
    InvalidateOnChange();
    // The reference stays valid when later additions reallocate the vector, since each entry lives
    // behind its own unique_ptr.
    return *Items.back();
}

RMenuBar::Metrics RMenuBar::GetMetrics() const {
    const RStyle& style = GetStyle();
    return {style.GetMetric(RStyleMetric::MenuBarLeftSize), style.GetMetric(RStyleMetric::MenuBarRightSize),
            style.GetMetric(RStyleMetric::MenuBarOverlapSize)};
}

// Geometry

void RMenuBar::MeasureItems(int32_t height) {
    const auto lock = LockExclusive();
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    for (const auto& item : Items) {
        if (!item->Content) {
            item->Size = {};
            continue;
        }
        RContentData& content = item->Content.MakeUnique();
        content.Alignment = RAlignment::Center;
        const RSize natural = content.ComputeSize(*drawer);
        item->Size = natural;
        // Only a caption that is lower than the bar and can wrap is stretched, and its width never
        // falls below the natural one. With a natural size of 80 x 20 and a height of 40, a
        // computed width of 50 still gives 80 x 40.
        if (natural.Height < height && content.CanWrap()) {
            item->Size = {std::max(content.ComputeWidthForHeight(*drawer, height), natural.Width), height};
        }
    }
}

RSize RMenuBar::ComputeContentSize() {
    const auto lock = LockExclusive();
    if (Items.empty()) return {};
    MeasureItems(GetClientRect().GetHeight());
    const Metrics metrics = GetMetrics();
    // Starts negative because n entries share n - 1 overlaps. Widths 40 and 60 with margins of 5
    // and an overlap of 1 give -1 + 50 + 70 = 119. An empty bar has to return earlier, as a count
    // of 0 would turn the term positive.
    RSize size{-metrics.Overlap * (GetCount() - 1), 0};
    for (const auto& item : Items) {
        size.Width += item->Size.Width + metrics.Left + metrics.Right;
        size.Height = std::max(size.Height, item->Size.Height);
    }
    return size;
}

void RMenuBar::UpdateClientArea() {
    // Must come first, since the measure below uses the height of the client area that this call
    // updates.
    RControl::UpdateClientArea();
    MeasureItems(GetClientRect().GetHeight());
}

RRect RMenuBar::GetItemRect(int32_t index) const {
    const auto lock = LockShared();
    const RRect client = GetClientRect();
    if (Items.empty()) return client;
    const Metrics metrics = GetMetrics();
    int32_t left = client.Left;
    for (int32_t i = 0; i < index && i < GetCount(); ++i) {
        // With widths 40 and 60, margins of 5, an overlap of 1 and the client area at 0, the
        // entries span 0 to 49 and 49 to 118. Right is the last pixel inside, hence the - 1 below.
        left += Items[i]->Size.Width + metrics.Right - metrics.Overlap + metrics.Left;
    }
    const int32_t width = IsValidIndex(index) ? Items[index]->Size.Width : 0;
    return {left, client.Top, left + width + metrics.Right + metrics.Left - 1, client.Bottom};
}

RRect RMenuBar::GetItemContentRect(const RRect& rect) const {
    const Metrics metrics = GetMetrics();
    return {rect.Left + metrics.Left, rect.Top, rect.Right - metrics.Right, rect.Bottom};
}

int32_t RMenuBar::ItemAtPoint(RPoint point) const {
    const auto lock = LockShared();
    for (int32_t i = 0; i < GetCount(); ++i) {
        // Where two neighbours overlap, the left one wins, even if the right one is hot and drawn
        // on top.
        if (GetItemRect(i).Contains(point)) return i;
    }
    return -1;
}

// Drawing

void RMenuBar::DrawContent(RDrawer& drawer) {
    const auto lock = LockShared();
    const RDrawState state = GetDrawState();
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (i != HotItem) DrawItem(drawer, i, state);
    }
    // Last, so that it lies over the overlapping edges of its neighbours.
    if (IsValidIndex(HotItem)) DrawItem(drawer, HotItem, state);
}

void RMenuBar::DrawItem(RDrawer& drawer, int32_t index, RDrawState state) {
    const RRect rect = GetItemRect(index);
    const RRect client = GetClientRect();
    // Clipped to the client area sideways only: the style paints an entry over the bar's full
    // height, while the caption keeps to the client area.
    const RRect strip{std::max(rect.Left, client.Left), 0, std::min(rect.Right, client.Right), GetHeight() - 1};
    const RClipRectSaver clip(drawer, strip);
    if (drawer.GetClipRect().IsEmpty()) return;
    const Item& item = *Items[index];
    GetStyle().DrawMenuBarItem(*this, drawer, {rect.Left, 0, rect.Right, GetHeight() - 1}, index == HotItem,
                               item.Enabled);
    // The state was passed by value, so the next entries are not affected.
    if (!item.Enabled) state.Clear(RDrawStateFlag::Enabled);
    DrawItemContent(drawer, item, GetItemContentRect(rect), state);
}

void RMenuBar::DrawItemContent(RDrawer& drawer, const Item& item, const RRect& rect, RDrawState state) {
    if (!item.Content) return;
    const RDrawState saved = drawer.GetState();
    drawer.SetState(state);
    item.Content->Draw(drawer, rect);
    drawer.SetState(saved);
}

// The hot entry and the menus

void RMenuBar::SetHotItem(int32_t index) {
    const auto lock = LockExclusive();
    const RWeakPtr self(this);
    // Setting the same entry again while the bar is open leaves its menu alone, so moving the
    // pointer within an entry does not make it flicker. With Open already false, the same call
    // closes the menu and keeps the highlight.
    if (IsValidIndex(HotItem) && !(index == HotItem && Open)) {
        const Item& old = *Items[HotItem];
        if (RMenu* menu = old.GetMenu(); menu && old.Enabled) {
            menu->CloseSubmenus();
            // Closing the menu may end in the deletion of the bar, so no member may be touched
            // before this check.
            if (!self) return;
            ClearFlag(RControlFlag::KeepsCursor);
        }
    }
    if (index != HotItem) {
        HotItem = index;
        Invalidate();
        PostNotify();
    }
    // Runs even when the index is unchanged: a click on an entry that is already highlighted only
    // changes Open, and its menu drops here.
    OpenItemMenu(index);
}

void RMenuBar::OpenItemMenu(int32_t index) {
    const auto lock = LockExclusive();
    if (!Open || !IsValidIndex(index)) return;
    const Item& item = *Items[index];
    RMenu* menu = item.GetMenu();
    // A menu that is down already stays where it is.
    if (!item.Enabled || !menu || menu->IsNativeVisible()) return;
    const RPoint corner =
        GetTopWindow().GetPosition() + GetWindowPosition() + RPoint{GetItemRect(index).Left, GetHeight()};
    const RWeakPtr self(this);
    // This also makes the bar the menu's MenuBar, so that the menu sends SubmenuEnded here when it
    // ends.
    menu->DropDown(corner, *this);
    if (!self) return;
    // The menu has the focus now, and the bar's window would show the arrow of an inactive window as the pointer
    // slides over the entries.
    SetFlag(RControlFlag::KeepsCursor);
}

void RMenuBar::HotItemFromPoint(RPoint point) {
    const auto lock = LockExclusive();
    const RRect client = GetClientRect();
    // Only the pointer's x counts, so a point above or below the client area still finds its
    // entry.
    SetHotItem(ItemAtPoint({FromWindow(point).X, (client.Top + client.Bottom) / 2}));
}

void RMenuBar::PressItem(int32_t index) {
    // The index must be valid; the caller checks it.
    Item& item = *Items[index];
    // A disabled command does nothing, but still ends the open mode.
    if (item.Enabled) {
        item.OnNotify.Post({&item});
        OnMenu.Post({this, item});
    }
    Open = false;
    SetHotItem(-1);
}

void RMenuBar::MoveHotItem(int32_t delta) {
    const auto lock = LockShared();
    // The ends do not wrap around. From no hot entry (-1) either direction leads to entry 0. The
    // inner max keeps the upper bound at 0 for an empty bar, as std::clamp requires bounds in
    // order.
    SetHotItem(std::clamp(HotItem + delta, 0, std::max(GetCount() - 1, 0)));
}

void RMenuBar::OnMenuEnded(const RSystemEvent& event) {
    const RWeakPtr self(this);
    // Has to precede SetHotItem(HotItem) below, which would otherwise take the entry as still open
    // and leave the menu down.
    Open = false;
    ClearFlag(RControlFlag::KeepsCursor);
    if (event.Result == RModalValue::Cancel) {
        SetHotItem(HotItem);  // Closes the menu and keeps the entry highlighted.
    } else {
        // The sender is the root of the menu chain, which holds the chosen item even when it was
        // picked in a deeper submenu.
        auto* menu = dynamic_cast<RMenu*>(event.Other);
        OnMenu.Post({this, menu, menu ? menu->GetChosenItem() : nullptr});
        SetHotItem(-1);
    }
    if (self) SetFocusToWindow();
}

// Input

bool RMenuBar::ProcessEvent(const RSystemEvent& event) {
    const RWeakPtr self(this);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown: {
            // A second click on the open entry turns this off, and SetHotItem then closes the
            // menu. PressItem resets it for a command entry.
            Open = !Open;
            const RRect client = GetClientRect();
            const int32_t index = ItemAtPoint({FromWindow(event.Position).X, (client.Top + client.Bottom) / 2});
            if (IsValidIndex(index) && !Items[index]->GetMenu()) {
                PressItem(index);
            } else {
                HotItemFromPoint(event.Position);
            }
            return true;
        }
        case RSystemEvent::MouseMove: HotItemFromPoint(event.Position); return true;
        case RSystemEvent::MouseLeave:
            // The highlight stays for keyboard use while the bar is active, and while the bar is
            // open, so that the pointer can move down into the menu.
            if (!IsActiveControl() && !Open) SetHotItem(-1);
            break;
        case RSystemEvent::KeyDown:
            switch (event.Key) {
                case RKey::Enter:
                    Open = true;
                    OpenItemMenu(HotItem);
                    return true;
                // A dropped menu forwards Left and Right when it has no parent menu or submenu to
                // move to, so these cases also switch between open menus.
                case RKey::Left: MoveHotItem(-1); return true;
                case RKey::Right: MoveHotItem(1); return true;
                default: break;
            }
            if (HotItem < 0) SetHotItem(0);
            break;
        case RSystemEvent::KeyUp:
            // The releases of the keys handled above are consumed as well, so the base class does
            // not see half a keystroke.
            if (event.Key == RKey::Enter || event.Key == RKey::Left || event.Key == RKey::Right) return true;
            if (HotItem < 0) SetHotItem(0);
            break;
        case RSystemEvent::GotFocus:
            if (HotItem < 0) SetHotItem(0);
            break;
        case RSystemEvent::LostFocus: SetHotItem(-1); break;
        case RSystemEvent::Hidden:
            // A dropped menu does not outlive the bar's window on the screen.
            Open = false;
            SetHotItem(-1);
            break;
        case RSystemEvent::SubmenuEnded: OnMenuEnded(event); return true;
        default: break;
    }
    // The cases that break out may have closed a menu and lost the bar with it; the base class is
    // called only if it still exists.
    return self && RControl::ProcessEvent(event);
}

RCursorChoice RMenuBar::GetCursor(RPoint point) {
    const auto lock = LockShared();
    const int32_t index = ItemAtPoint(point);
    if (IsValidIndex(index) && Items[index]->Enabled) return RStdCursor::Link;
    return RControl::GetCursor(point);
}

// Definition

void RMenuBar::ReadDefinition(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::ReadDefinition(item);
    for (const RXmlItem& element : item.SubItems()) {
        if (!element.GetName().EqualsNoCase("item")) continue;
        auto content = RShared<RContentData>::Create();
        content.MakeUnique().LoadXml(element);
        RWindowPtr<RMenu> menu;
        // Without a nested "item" the menu stays null, and the entry becomes a command that posts
        // OnMenu when clicked.
        if (element.HasSubItem("item")) {
            menu = MakeWindow<RMenu>(nullptr, RString());
            menu->ReadDefinition(element);
        }
        // Entries are appended to those already in the bar. AddItem takes the exclusive lock that
        // this method already holds, so the lock has to allow nesting.
        AddItem(std::make_unique<Item>(std::move(content), std::move(menu)));
    }
}
