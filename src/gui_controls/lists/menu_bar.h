#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/owned.h"
#include "core/shared.h"
#include "core/weak_ptr.h"
#include "gui_core/content_data.h"
#include "gui_core/control.h"
#include "gui_core/window.h"

class RMenu;
class RMenuBar;
class RMenuItem;

/// One entry of a menu bar: a caption that drops down a menu, or a command of its own.
class RMenuBarItem : public RObject, public RWeakReferable {
public:
    /// Deletes `menu` with itself; without a menu the entry is a command.
    RMenuBarItem(RShared<RContentData> content, RWindowPtr<RMenu> menu = nullptr, bool enabled = true);
    /// Borrows `menu`, and forgets it if the menu goes first.
    RMenuBarItem(RShared<RContentData> content, RMenu* menu, bool enabled = true);
    ~RMenuBarItem() override;

    /// Posted with the entry as sender when an entry without a menu is clicked.
    REvent<ROnNotifyParams> OnNotify;
    /// Whatever the builder hangs on the entry.
    ROwnedSlot Attachment;

    RShared<RContentData> GetContent() const { return Content; }
    RMenu* GetMenu() const { return Menu.Get(); }
    bool OwnsMenu() const { return static_cast<bool>(OwnedMenu); }
    /// Only enabled entries open their menus, post their events and show the link cursor.
    bool IsEnabled() const { return Enabled; }
    void SetEnabled(bool enabled) { Enabled = enabled; }
    /// The caption as last measured.
    RSize GetSize() const { return Size; }

private:
    friend class RMenuBar;

    RShared<RContentData> Content;
    RWindowPtr<RMenu> OwnedMenu;
    RWeakPtr<RMenu> Menu;
    bool Enabled = true;
    RSize Size;
};

/// A command chosen from a menu bar: an item of one of its menus, or an entry of the bar itself. The record waits in
/// the queue until its handlers run, so it names the menu and the item weakly: one that was deleted meanwhile, by an
/// earlier handler say, reads as null.
struct ROnMenuParams : ROnNotifyParams {
    /// `item` was chosen in `menu`.
    ROnMenuParams(RMenuBar* bar, RMenu* menu, RMenuItem* item);
    /// The command entry `entry` was clicked.
    ROnMenuParams(RMenuBar* bar, RMenuBarItem& entry);

    RMenuBar* Bar;
    /// Null for an entry without a menu.
    RWeakPtr<RMenu> Menu;
    /// The chosen item of `Menu`.
    RWeakPtr<RMenuItem> Item;
    /// The command entry; null when the command came from a menu.
    RWeakPtr<RMenuBarItem> Entry;
};

/// A row of entries, each of which drops down a menu or is a command of its own. One entry at a time is hot
/// (highlighted); while the bar is open, the hot entry's menu is dropped down, so the pointer and the Left and Right
/// keys slide from menu to menu. A click on the open entry closes its menu again.
///
///     auto& bar = window.Add<RMenuBar>("MainMenu");
///     bar.AddItem(std::make_unique<RMenuBar::Item>(RContentData::CreateFromText("File"), std::move(fileMenu)));
///     bar.OnMenu.Connect(this, &Editor::RunCommand);
class RMenuBar : public RControl {
public:
    using Item = RMenuBarItem;

    explicit RMenuBar(RControl* parent, const RString& id = {});
    ~RMenuBar() override;

    /// Posted when a command was chosen, from a menu or from the bar.
    REvent<ROnMenuParams> OnMenu;

    Item& AddItem(std::unique_ptr<Item> item);
    int32_t GetCount() const { return static_cast<int32_t>(Items.size()); }
    Item& GetItem(int32_t index) const { return *Items.at(static_cast<size_t>(index)); }

    /// -1 for none.
    int32_t GetHotItem() const { return HotItem; }
    bool IsOpen() const { return Open; }
    /// Highlights an entry, closing the menu of the one before; while the bar is open, drops the new one's menu down.
    void SetHotItem(int32_t index);
    /// Drops down the menu of an enabled entry, while the bar is open.
    void OpenItemMenu(int32_t index);

    /// The entry's rectangle in the bar; neighbours overlap by the style's overlap.
    RRect GetItemRect(int32_t index) const;
    /// The caption's part of an entry's rectangle.
    RRect GetItemContentRect(const RRect& rect) const;
    /// The first entry whose rectangle holds the point, or -1.
    int32_t ItemAtPoint(RPoint point) const;
    /// Measures every caption; a caption that can wrap takes the height `height` and the width it needs for that.
    void MeasureItems(int32_t height);

    /// The entries, from "item" sub-items with content attributes; an "item" inside one makes the entry's menu.
    void ReadDefinition(const RXmlItem& item) override;
    RSize ComputeContentSize() override;
    void UpdateClientArea() override;
    void DrawContent(RDrawer& drawer) override;
    bool ProcessEvent(const RSystemEvent& event) override;
    RCursorChoice GetCursor(RPoint point) override;

protected:
    /// Draws one caption.
    virtual void DrawItemContent(RDrawer& drawer, const Item& item, const RRect& rect, RDrawState state);

private:
    struct Metrics {
        int32_t Left;
        int32_t Right;
        int32_t Overlap;
    };

    Metrics GetMetrics() const;
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < GetCount(); }
    /// The entry at the pointer's x, in the middle of the client area.
    void HotItemFromPoint(RPoint point);
    void PressItem(int32_t index);
    void MoveHotItem(int32_t delta);
    void OnMenuEnded(const RSystemEvent& event);
    void DrawItem(RDrawer& drawer, int32_t index, RDrawState state);

    std::vector<std::unique_ptr<Item>> Items;
    int32_t HotItem = -1;
    bool Open = false;
};
