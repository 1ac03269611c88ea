#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>

#include "core/weak_ptr.h"
#include "gui_controls/lists/list_box.h"
#include "gui_controls/lists/menu_item.h"
#include "gui_core/control_flags.h"
#include "gui_core/style.h"

/// A list box in a popup window of its own: a context menu, a value menu, the menu that a menu bar drops down, the
/// combo edit's list. It opens at the mouse pointer, sliding left or up only as far as the monitor needs; rows that
/// would not fit the monitor's height go into further columns. Only a menu whose rows fit in no number of columns,
/// as long descriptions on a small screen at a large size factor, is as tall as the work area and scrolls: with the
/// wheel, the scroll bar, and the keys, which keep the current row in view.
///
///     auto menu = MakeWindow<RMenu>(nullptr, "EditMenu");
///     menu->AddItem(std::make_unique<RMenuItem>(RTranslate("Copy"), RStdIcon::ClipboardCopy, kCopy));
///     if (menu->ShowModal(this) == RModalValue::Ok) Run(menu->GetResult());
///
/// An item whose submenu is set opens it beside its row as soon as it becomes current; the submenu takes the keyboard
/// only with Right, and Left closes it again. Enter, Space and a left release choose; Escape, and the focus going to a
/// window outside the chain, cancel. Keys may rest on a disabled item or a separator, but neither can be chosen.
///
/// `Item` is a list item (see `RListBoxItemType`) that also provides `Choose`, which posts the item's own event and
/// returns its value, and is an `RWeakReferable`, since the chosen item may be deleted before anyone reads it. An item
/// type with submenus provides `GetSubmenu` too, a menu of this template or null.
template <typename Item>
class RMenuT : public RListBoxT<Item> {
    static_assert(std::derived_from<Item, RWeakReferable>);
    using Base = RListBoxT<Item>;

public:
    /// Pixels beside the submenu arrow, in the arrow's column at the right end of every row.
    static constexpr int32_t kArrowSpace = 12;
    /// What `GetResult` says while nothing is chosen. An item of this value looks like a cancel.
    static constexpr int64_t kNoResult = -1;

    /// `owner` lends the menu its style, and may be null.
    RMenuT(RControl* owner, const RString& id);
    ~RMenuT() override;

    using RControl::ShowModal;
    using RControl::ShowModeless;
    /// Opens at the mouse pointer and waits. `Ok` when an item was chosen, else `Cancel`. A non-null `owner` lends the
    /// menu its style.
    RModalValue ShowModal(RControl* owner) override;
    /// Opens at the mouse pointer and returns at once; `OnClose` tells of the end, and the result is read then.
    void ShowModeless(RControl* owner) override;
    /// Opens below an entry of `menuBar`, with the top-left corner at `screenPoint`, and reports its end to the bar.
    void DropDown(RPoint screenPoint, RControl& menuBar);

    /// The item chosen in this menu or one of its submenus; null while nothing was chosen, and once the item is
    /// deleted. Kept by the root menu.
    Item* GetChosenItem() const { return ChosenItem.Get(); }
    /// The chosen item's value, or `kNoResult`.
    int64_t GetResult() const { return Result; }

    /// Opens the current item's submenu, or chooses it when it is enabled. Ends the whole chain.
    void ChooseCurrentItem();
    /// Ends the whole chain without a choice.
    void Cancel();
    /// Opens the submenu of an enabled item, or closes the open one.
    void OpenItemSubmenu(int32_t index);
    /// Closes this menu and the chain below it.
    void CloseSubmenus();

    RMenuT* GetOpenSubmenu() const { return OpenSubmenuLink.Get(); }
    RMenuT* GetParentMenu() const { return ParentLink.Get(); }
    RMenuT& GetRootMenu();
    /// Whether the submenu arrow column is laid out: some item has a submenu.
    bool HasSubmenus() const { return SubmenusShown; }
    /// Whether the rows fit the work area in no number of columns, so that the menu scrolls.
    bool Scrolls() const { return this->GetScrollBar().IsVisible(); }

    RSize ComputeContentSize() override;
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;
    /// Only the window's own state; a menu restores no check or selection.
    bool SaveState(RXmlItem& item) override;
    void LoadState(const RXmlItem& item) override;

protected:
    /// Leaves the column of the submenu arrows at the right.
    RRect GetItemContentRect(const RDrawer& drawer, const RRect& row, int32_t index) const override;
    /// The submenu arrow in its column beside `rect`, then the caption.
    void DrawItemContent(RDrawer& drawer, const RContentData& content, const RRect& rect, RDrawState state,
                         int32_t index) override;
    /// A left release over the current item chooses it.
    void SelectItemFromInput(const RSystemEvent& event, int32_t index) override;

private:
    /// What the rows need at one width: the widest row with its extra columns, and the tallest.
    struct RowsMeasure {
        int32_t Width = 1;
        int32_t Height = 1;
    };

    /// Every row measured at `width`, with `least` as its start: the extra columns and one pixel, and the stored row
    /// height.
    RowsMeasure MeasureRows(RDrawer& drawer, int32_t width, const RowsMeasure& least) const;
    /// The widest of the rows' longest words and pictures.
    int32_t GetNarrowestRowWidth(RDrawer& drawer) const;
    /// The rows of the column count that needs the least height within `room`, which it sets; no column is narrower
    /// than `narrowest`.
    RowsMeasure ChooseScrolledRows(RDrawer& drawer, int32_t room, const RowsMeasure& least, int32_t narrowest,
                                   int32_t& columns) const;
    /// Lays the window out for its rows, shows the scroll bar where they need it, and keeps the current row in view.
    void RecalculateMenuLayout();
    /// Null for item types without submenus.
    static RMenuT* SubmenuOf(const Item& item);
    /// Resets the result and the links, lays the menu out and places it with its corner at `point`.
    void Prepare(RControl* owner, RPoint point);
    void OpenSubmenu(RMenuT* submenu, int32_t index);
    /// Closes the windows of the open chain below this menu and unlinks them.
    void CloseOpenChain();
    /// Ends the root: a modal menu leaves its loop, one from a menu bar tells the bar.
    void EndMenu(RModalValue result);
    /// Whether `window` is a menu of this chain, above or below this one.
    bool IsInChain(const RControl* window) const;
    void OnFocusLost(const RControl* receiver);
    bool ProcessMenuKey(const RSystemEvent& event);
    /// Left and Right that a menu dropped from a bar cannot use go to the bar.
    bool ForwardToMenuBar(const RSystemEvent& event);
    int32_t GetArrowColumnWidth(const RDrawer& drawer) const;

    RWeakPtr<Item> ChosenItem;
    int64_t Result = kNoResult;
    bool SubmenusShown = false;
    RWeakPtr<RMenuT> OpenSubmenuLink;
    RWeakPtr<RMenuT> ParentLink;
    RWeakPtr<RControl> MenuBar;
};

/// The menu of the framework's own items, with items read from a definition.
class RMenu : public RMenuT<RMenuItem> {
public:
    RMenu(RControl* owner, const RString& id) : RMenuT(owner, id) {}

    /// A disabled row holding a horizontal line, of value 0.
    void AddSeparator();

    /// After the list box's attributes, an "item" element for each row, with "text", "icon" and "id" (the value).
    /// The "item" elements inside one make the row's submenu.
    void ReadDefinition(const RXmlItem& item) override;
};

#include "gui_controls/lists/menu_impl.h"
