/*
 * Shows a strip of tabs, keeps one of them selected and makes its page visible. `AttachValue`
 * takes a new index or a bound variable, limits it to the tabs, lets `InvalidateOnChange` switch
 * the pages and scroll, and then repaints and notifies if asked. Drawing, hit testing and
 * scrolling take their positions from `GetTabRect`, which depends on the fit-all mode and on
 * `ScrollOffset`. Handlers may destroy the control, so several methods hold a weak pointer to it
 * and test that before they go on.
 */
#include "gui_controls/controls/tab_set.h"

#include <algorithm>

#include "core/entry_guard.h"
#include "core/translation.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/button_variants.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/layout_side.h"
#include "gui_core/style.h"
#include "gui_core/xml_attributes.h"
#include "io/xml_item.h"

namespace {

constexpr uint8_t kEnableIconOffAlpha = 60;
/// Tabs of another control type than a tab set's are drawn as plain fills of the shape colour.
constexpr int32_t kPlainBackgroundAlpha = 30;

RColor WithScaledAlpha(RColor color, int32_t factor) {
    // Adding 1 lets an opaque colour take exactly the factor: 256 * 30 / 256 is 30. An alpha of
    // 127 gives 15.
    return color.WithAlpha(static_cast<uint8_t>((color.Alpha + 1) * factor / 256));
}

}  // namespace

RTabSet::RTabSet(RControl* parent, const RString& id, bool fitAll) : RControl(parent, id) {
    SetControlType(RControlType::TabSet);
    Placement.Ratio.Y = 0;
    SetFlag(RControlFlag::Pressable);
    InitSizeFromStyle();
    auto makeButton = [this](const char* buttonId, RStdIcon icon, void (RTabSet::*clicked)()) -> RRepeaterButton* {
        auto& button = Add<RRepeaterButton>(buttonId, RContentData::CreateFromIcon(icon));
        // A bare arrow, as on a switcher; a full button would take the room of a tab.
        button.SetControlType(RControlType::NoBackground);
        button.ComputeMinimalSize();
        button.OnClick.Connect(this, [this, clicked] { (this->*clicked)(); });
        button.SetFlag(RControlFlag::UseParentHelp);
        button.ClearFlag(RControlFlag::TabStop);
        return &button;
    };
    ScrollLeftButton = makeButton("Down", RStdIcon::Left, &RTabSet::ScrollLeft);
    AddLayout<RLayoutLeft>().AddControlDefault(*ScrollLeftButton);
    ScrollRightButton = makeButton("Up", RStdIcon::Right, &RTabSet::ScrollRight);
    AddLayout<RLayoutRight>().AddControlDefault(*ScrollRightButton);
    SetFitAllButtons(fitAll);
}

RTabSet::~RTabSet() {
    // The handler holds a plain pointer to this tab set, so it is removed before the menu goes;
    // nothing the menu raises on its way out can then reach an object under destruction.
    if (ContextMenu) ContextMenu->OnClose.RemoveHandlersOf(this);
    ContextMenu.reset();
}

RTabSet::Metrics RTabSet::GetMetrics() const {
    const RStyle& style = GetStyle();
    return {style.GetMetric(RStyleMetric::TabSetLeftSize), style.GetMetric(RStyleMetric::TabSetRightSize),
            style.GetMetric(RStyleMetric::TabSetOverlapSize)};
}

// Tabs and the selection

RTabSet::Item& RTabSet::AddItem(RShared<RContentData> content, RControl* page, int32_t width) {
    const auto lock = LockExclusive();
    auto item = std::make_unique<Item>();
    item->Page = page;
    item->Content = std::move(content);
    // A width of 0 asks for the caption's own width, and stays 0 without content. It excludes the
    // side margins, which `GetTabRect` adds.
    if (width == 0 && item->Content) width = item->Content->ComputeSize(*CreateMeasuringDrawer()).Width;
    item->Width = width;
    // Items are held by pointer, so the reference returned below stays valid when the vector
    // grows.
    Items.push_back(std::move(item));
    // Without a native window only the first tab updates the pages at once; for later ones this
    // waits until `UpdateClientArea` or a change of the selection.
    if (GetCount() == 1 || HasNativeWindow()) InvalidateOnChange();
    return *Items.back();
}

void RTabSet::AttachValue(RValueStorage<int32_t> storage, bool notify) {
    const auto lock = LockExclusive();
    bool changed = false;
    if (storage.IsBound()) {
        // Another variable is a change even when it holds the same number.
        changed = storage.GetBound() != Selected.GetBound();
        // The own index is saved only on the way from unbound to bound. Going from one bound
        // variable to another keeps the number saved before.
        if (!Selected.IsBound()) OwnSelected = Selected.Get();
        Selected = storage;
    } else if (storage.IsChanged()) {
        changed = Selected.Set(storage.Get());
    } else if (Selected.IsBound()) {
        changed = true;
        Selected = RValueStorage<int32_t>(OwnSelected);
    }
    if (!changed) return;

    // With three tabs an index of 7 becomes 2. The inner maximum keeps the upper bound at 0 when
    // there are no tabs, because `std::clamp` must not get an upper bound below the lower one.
    Selected.SetUnmarked(std::clamp(Selected.Get(), 0, std::max(GetCount() - 1, 0)));
    const RWeakPtr self(this);
    InvalidateOnChange();
    if (!self) return;
    GetTopWindow().Repaint();
    if (notify) PostNotify();
}

void RTabSet::SetFitAllButtons(bool on) {
    const auto lock = LockExclusive();
    // The exchange stores the mode before the tests, so it is kept even when there is no window to
    // update yet.
    if (std::exchange(FitAll, on) == on || !HasNativeWindow()) return;
    InvalidateOnChange();
    Invalidate();
}

void RTabSet::InvalidateOnChange() {
    // Showing a page or scrolling may lead back here, for instance through `UpdateClientArea`; the
    // nested call then returns at once.
    if (ActualiseDepth > 0) return;
    ++ActualiseDepth;
    const RWeakPtr self(this);
    RGuardEntry("RTabSet::Actualise", [this] {
        const auto lock = LockExclusive();
        if (Items.empty()) return;
        const int32_t selected = GetSelected();
        // The other pages are hidden before the selected one is shown, so the old and the new page
        // do not appear together. A page that several tabs share still ends up visible.
        for (int32_t i = 0; i < GetCount(); ++i) {
            if (RControl* page = Items[i]->Page.Get(); page && i != selected) page->SetVisible(false);
        }
        if (IsValidIndex(selected)) {
            if (RControl* page = Items[selected]->Page.Get()) page->SetVisible(true);
        }
        ScrollToTab(selected);
        UpdateScrollButtons();
    });
    // The depth is lowered only if the control still exists, since changing the pages may have
    // destroyed it.
    if (self) --ActualiseDepth;
}

// Geometry

RRect RTabSet::GetTabRect(int32_t index) const {
    const auto lock = LockShared();
    const RRect area = GetClientRect();
    if (Items.empty()) return area;
    const Metrics metrics = GetMetrics();
    const int32_t step = metrics.Left + metrics.Right - metrics.Overlap;
    if (FitAll) {
        const int32_t count = GetCount();
        // All captions get equal shares of what margins and overlaps leave. With margins of 10, an
        // overlap of 4 and three tabs from 0 to 300, `step` is 16 and 248 pixels remain: the tabs
        // run from 0 to 102, 98 to 201 and 197 to 300. Multiplying before dividing spreads the
        // remainder, so the last tab ends exactly at the right edge.
        const int32_t available = area.Right - area.Left - (count - 1) * step - metrics.Left - metrics.Right;
        return {area.Left + index * step + available * index / count, area.Top,
                area.Left + index * step + metrics.Left + metrics.Right + available * (index + 1) / count, area.Bottom};
    }
    // With the same margins and captions of 50, tab 0 runs from 0 to 69 and tab 1 starts at 66,
    // both less the scroll offset. An index equal to the count gives the place behind the last
    // tab, with no caption width.
    int32_t left = area.Left - ScrollOffset;
    for (int32_t i = 0; i < index && i < GetCount(); ++i) left += Items[i]->Width + step;
    const int32_t width = IsValidIndex(index) ? Items[index]->Width : 0;
    return {left, area.Top, left + metrics.Left + width + metrics.Right - 1, area.Bottom};
}

int32_t RTabSet::TabAtPoint(RPoint point) const {
    const auto lock = LockShared();
    // Where neighbours overlap, the lower index wins: in the example of tabs from 0 to 69 and from
    // 66, the point 68 belongs to tab 0.
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (GetTabRect(i).Contains(point)) return i;
    }
    return -1;
}

void RTabSet::ScrollToTab(int32_t index) {
    const auto lock = LockExclusive();
    if (FitAll) return;
    if (GetCount() < 2) {
        ScrollOffset = 0;
        return;
    }
    const RRect area = GetClientRect();
    // Before the first layout there is nothing to scroll into.
    if (area.IsEmpty()) return;
    const int32_t before = ScrollOffset;
    // No gap after the last tab.
    if (const RRect last = GetTabRect(GetCount() - 1); last.Right < area.Right) ScrollOffset -= area.Right - last.Right;
    // Taken after the gap has been closed, because the rectangle depends on `ScrollOffset`.
    const RRect tab = GetTabRect(index);
    if (tab.Left < area.Left || tab.Right > area.Right) {
        const bool fits = area.Right - area.Left > tab.Right - tab.Left;
        // A tab cut off on the right is moved in until its right edge meets the area's: one from
        // 150 to 230 in an area from 0 to 200 adds 30 to the offset. A tab cut off on the left, or
        // too wide for the area, is aligned at its left edge so that its beginning shows.
        ScrollOffset += fits && tab.Left >= area.Left ? tab.Right - area.Right : tab.Left - area.Left;
    }
    // Closing the gap takes off too much when all tabs together are narrower than the area; the
    // offset then ends at 0.
    ScrollOffset = std::max(ScrollOffset, 0);
    if (ScrollOffset == before) return;
    Invalidate();
    UpdateScrollButtons();
}

void RTabSet::UpdateScrollButtons() {
    const auto lock = LockExclusive();
    const bool shown = !FitAll && !Items.empty();
    ScrollLeftButton->SetVisible(shown);
    ScrollRightButton->SetVisible(shown);
    if (!shown) return;
    const RRect area = GetClientRect();
    const Metrics metrics = GetMetrics();
    // The point lies a margin inside the edge, past a tab of which only the right margin still
    // shows. Both buttons are disabled where no tab is found, as -1 fails either test.
    ScrollLeftButton->SetEnabled(TabAtPoint({area.Left + metrics.Right, area.Top}) >= 1);
    const int32_t atRight = TabAtPoint({area.Right - metrics.Left, area.Top});
    ScrollRightButton->SetEnabled(atRight >= 0 && atRight < GetCount() - 1);
}

void RTabSet::ScrollLeft() {
    const auto lock = LockExclusive();
    if (ScrollOffset <= 0) return;
    const RRect area = GetClientRect();
    // Goes to the tab before the one at the left edge. If no tab lies there, the maximum turns -2
    // into 0.
    ScrollToTab(std::max(TabAtPoint({area.Left, area.Top}) - 1, 0));
}

void RTabSet::ScrollRight() {
    const auto lock = LockExclusive();
    const RRect area = GetClientRect();
    // Without tabs the index becomes -1, which is never used, as `ScrollToTab` returns early for
    // fewer than two tabs.
    ScrollToTab(std::min(TabAtPoint({area.Right, area.Bottom}) + 1, GetCount() - 1));
}

RSize RTabSet::ComputeContentSize() {
    const auto lock = LockShared();
    if (Items.empty()) return {};
    const std::unique_ptr<RDrawer> drawer = CreateMeasuringDrawer();
    int32_t widest = 0;
    int32_t tallest = 0;
    for (const auto& item : Items) {
        if (!item->Content) continue;
        RSize size = item->Content->ComputeSize(*drawer);
        // A caption that can wrap may take the height of the tallest so far, and be narrower for it.
        if (size.Height < tallest && item->Content->CanWrap()) {
            size.Width = std::min(size.Width, item->Content->ComputeWidthForHeight(*drawer, tallest));
        }
        widest = std::max(widest, size.Width);
        tallest = std::max(tallest, size.Height);
    }
    const Metrics metrics = GetMetrics();
    const int32_t tab = metrics.Left + widest + metrics.Right;
    // In fit-all mode every tab must be able to hold the widest caption: 50 with margins of 10 and
    // an overlap of 4 makes 3 * 70 - 2 * 4 = 202 for three tabs. Otherwise room for one tab is
    // enough, since the rest can be scrolled to.
    return {FitAll ? tab * GetCount() - (GetCount() - 1) * metrics.Overlap : tab, tallest};
}

void RTabSet::UpdateClientArea() {
    RControl::UpdateClientArea();
    InvalidateOnChange();
    // Called again because `InvalidateOnChange` returns without touching the buttons when there
    // are no tabs or when it is already running.
    UpdateScrollButtons();
}

// Drawing

void RTabSet::DrawContent(RDrawer& drawer) {
    const auto lock = LockShared();
    if (Items.empty()) return;
    RDrawState state = GetDrawState();
    // Highlighting belongs to a single tab here; `DrawTab` sets it again for the hot one.
    state.Clear(RDrawStateFlag::Highlighted);
    if (GetControlType() != RControlType::TabSet) {
        const RColor shape = drawer.GetColor(RStdColor::Shape);
        drawer.FillRectangle(drawer.GetClipRect(), WithScaledAlpha(shape, kPlainBackgroundAlpha), RColorOp::Alphablend);
    }
    const int32_t selected = GetSelected();
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (i != selected) DrawTab(drawer, i, state);
    }
    // Last, over the overlapping edges of its neighbours.
    if (IsValidIndex(selected)) DrawTab(drawer, selected, state);
}

void RTabSet::DrawTab(RDrawer& drawer, int32_t index, RDrawState state) {
    const RRect rect = GetTabRect(index);
    const RRect area = GetClientRect();
    // The clip ends at the client area, so a tab that is partly scrolled out does not run over
    // what lies beside it. `strip` keeps the full width, and the tab's shape is cut rather than
    // squeezed.
    const RClipRectSaver clip(drawer,
                              {std::max(rect.Left, area.Left), 0, std::min(rect.Right, area.Right), GetHeight() - 1});
    if (drawer.GetClipRect().IsEmpty()) return;
    const bool selected = index == GetSelected();
    const RRect strip{rect.Left, 0, rect.Right, GetHeight() - 1};
    if (GetControlType() == RControlType::TabSet) {
        GetStyle().DrawTab(*this, drawer, strip, selected);
    } else if (selected) {
        drawer.FillRectangle(strip, drawer.GetColor(RStdColor::Shape), RColorOp::Alphablend);
    }
    if (index == HotTab) state.Set(RDrawStateFlag::Highlighted);
    const Metrics metrics = GetMetrics();
    DrawItem(drawer, index, {rect.Left + metrics.Left, rect.Top, rect.Right - metrics.Right, rect.Bottom}, state);
}

void RTabSet::DrawItem(RDrawer& drawer, int32_t index, const RRect& rect, RDrawState state) {
    Item& item = *Items[index];
    const RDrawState saved = drawer.GetState();
    drawer.SetState(state);
    if (item.Content) item.Content->Draw(drawer, rect);
    drawer.SetState(saved);
    if (!item.EnableFlag) return;
    const RBitmap* icon = drawer.GetStdIcon(RStdIcon::Enable);
    if (!icon) return;
    // The rectangle is kept for `PressTab`, so the icon is clickable where it was last drawn. It
    // takes at most the right half: an icon of 16 in a caption from 0 to 100 gets 84 to 100, in
    // one from 0 to 20 only 10 to 20.
    item.IconRect = {std::max((rect.Left + rect.Right) / 2, rect.Right - icon->GetWidth()), rect.Top, rect.Right,
                     rect.Bottom};
    drawer.AlignedBlt(item.IconRect, *icon, RRect::FromSize(icon->GetSize()), RBltPlacement::Right,
                      *item.EnableFlag ? kOpaque : kEnableIconOffAlpha, RColorOp::Alphablend);
}

// Input

void RTabSet::PressTab(RPoint point) {
    // Tabs that are scrolled out still have rectangles, beyond the client area; a press there must
    // not select them.
    if (!GetClientRect().Contains(point)) return;
    const int32_t index = TabAtPoint(point);
    if (!IsValidIndex(index)) return;
    Item& item = *Items[index];
    // A press on the icon switches the flag and leaves the selection as it is.
    if (item.EnableFlag && item.IconRect.Contains(point)) {
        *item.EnableFlag = !*item.EnableFlag;
        InvalidatePart(item.IconRect);
        OnItemEnable.Post({this, index});
    } else {
        Select(index, true);
    }
}

void RTabSet::SelectNeighbour(int32_t delta) {
    // The selection does not wrap round: from the first tab a step of -1 gives an invalid index
    // and nothing happens.
    const int32_t index = GetSelected() + delta;
    if (IsValidIndex(index)) Select(index, true);
}

bool RTabSet::ProcessEvent(const RSystemEvent& event) {
    const RWeakPtr self(this);
    switch (event.Kind) {
        case RSystemEvent::LeftButtonDown:
            PressTab(FromWindow(event.Position));
            // The press may have run a handler that destroyed the control, and no member may be
            // touched then. Otherwise it goes on as a move, so that the hot tab is brought up to
            // date.
            if (!self) return true;
            [[fallthrough]];
        case RSystemEvent::MouseMove: {
            const auto lock = LockExclusive();
            const int32_t hot = TabAtPoint(FromWindow(event.Position));
            if (std::exchange(HotTab, hot) != hot) Invalidate();
            return true;
        }
        // The press is consumed here, and the menu opens on release.
        case RSystemEvent::RightButtonDown: return true;
        case RSystemEvent::RightButtonUp:
            if (!FitAll) ShowContextMenu();
            return true;
        case RSystemEvent::KeyDown:
            if (event.Key == RKey::Left || event.Key == RKey::Right) {
                SelectNeighbour(event.Key == RKey::Left ? -1 : 1);
                return true;
            }
            break;
        case RSystemEvent::KeyUp:
            // The release is consumed as well, so the base class does not see half of a key
            // stroke.
            if (event.Key == RKey::Left || event.Key == RKey::Right) return true;
            break;
        default: break;
    }
    return RControl::ProcessEvent(event);
}

bool RTabSet::HandleEvent(RControl* child, const RSystemEvent& event) {
    const RWeakPtr self(this);
    // The base class comes first; only a key that it leaves unhandled is offered to the selected
    // page's shortcuts. A release runs nothing and merely counts as handled when the page has a
    // shortcut for that key.
    if (RControl::HandleEvent(child, event) || !self) return true;
    const int32_t selected = GetSelected();
    RControl* page = IsValidIndex(selected) ? Items[selected]->Page.Get() : nullptr;
    if (!page) return false;
    if (event.Kind == RSystemEvent::KeyDown)
        return page->OnKeyboardShortcut.Post({this, event, RShortcutStage::Normal});
    return event.Kind == RSystemEvent::KeyUp && page->OnKeyboardShortcut.HasShortcut(event.Key, event.Modifiers);
}

RCursorChoice RTabSet::GetCursor(RPoint point) {
    if (TabAtPoint(point) >= 0) return RStdCursor::Link;
    return RControl::GetCursor(point);
}

void RTabSet::ShowContextMenu() {
    // An earlier menu is cut off before it is replaced, so that its closing cannot select a tab.
    if (ContextMenu) ContextMenu->OnClose.RemoveHandlersOf(this);
    ContextMenu = MakeWindow<RMenu>(nullptr, "RTabSetContextMenu");
    RMenu& menu = *ContextMenu;
    {
        const auto lock = LockShared();
        // Each entry carries the index of its tab, which `OnContextMenuClosed` takes back as the
        // menu's result.
        for (int32_t i = 0; i < GetCount(); ++i) menu.AddItem(std::make_unique<RMenuItem>(Items[i]->Content, i));
    }
    menu.OnClose.Connect(this, [this, &menu] { OnContextMenuClosed(menu.GetResult()); });
    menu.ShowModeless(this);
}

void RTabSet::OnContextMenuClosed(int64_t result) {
    if (result < 0) return;
    const RWeakPtr self(this);
    // Selected silently, because the notification follows below; with `true` a change would be
    // announced twice.
    Select(static_cast<int32_t>(result), false);
    // Also when that tab was selected already.
    if (self) PostNotify();
}

// Definition, help and state

void RTabSet::ReadDefinition(const RXmlItem& item) {
    RControl::ReadDefinition(item);
    // Only the number 1 turns the mode on, and any other turns it off; without the attribute the
    // mode stays.
    if (int32_t fitAll = 0; ReadIntegerAttribute(item, "fitallbuttons", fitAll)) SetFitAllButtons(fitAll == 1);
    const RXmlItem* items = item.FindSubItem("items");
    if (!items) return;
    for (const RXmlItem& element : items->SubItems()) {
        if (!element.GetName().EqualsNoCase("item")) continue;
        auto content = RShared<RContentData>::Create();
        content.MakeUnique().LoadXml(element);
        // Tabs from a definition start without a page. A missing "size" counts as 0, so the
        // caption is measured.
        AddItem(std::move(content), nullptr, GetIntegerAttribute(element, "size", 0));
    }
}

void RTabSet::BuildHelp(RXmlItem& item) {
    const auto lock = LockShared();
    if (const RString help = GetHelp(); !help.IsEmpty()) item.SetAttribute("info", help);
    item.SetAttribute("controlname", RTranslate("Tab-set"));
    item.SetAttribute("control", RTranslate("Tab-set is typically used whereever there is too much to edit, but not "
                                            "enough space to fit. It can be also used to switch between possible "
                                            "alternatives."));
    for (const char* line :
         {"<control>Left mouse button</control> selects a tab.",
          "<control>Right mouse button</control> shows a menu containing all of the tabs. This can be useful when "
          "there are too many of them and cannot fit in the control.",
          "<control>Left and right arrows</control> select neighboring tab.",
          "Click on one of the buttons on the border to scroll in the control and show currently invisible tabs."}) {
        item.AddSubItem("controlitem").SetText(RTranslate(line));
    }
}

bool RTabSet::SaveState(RXmlItem& item) {
    const auto lock = LockShared();
    RControl::SaveState(item);
    item.SetAttribute("selected", GetSelected());
    return true;
}

void RTabSet::LoadState(const RXmlItem& item) {
    const auto lock = LockExclusive();
    RControl::LoadState(item);
    const int32_t selected = GetIntegerAttribute(item, "selected", GetSelected());
    // The index is limited to the tabs present: 5 with three tabs selects the last, and without
    // tabs the result is 0. Tabs must therefore be added before the state is loaded. The owner is
    // not notified.
    Select(std::max(std::min(selected, GetCount() - 1), 0), false);
}
