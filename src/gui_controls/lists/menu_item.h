#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/event.h"
#include "core/owned.h"
#include "core/shared.h"
#include "core/string.h"
#include "core/weak_ptr.h"
#include "gui_controls/lists/list_box_base.h"
#include "gui_core/content_data.h"
#include "gui_core/window.h"

class RBitmap;
class RControl;
template <typename Item>
class RMenuT;

/// One row of a menu: a caption, the value that the menu returns when the row is chosen, and maybe a submenu that
/// opens beside it. The menu owns its items; whoever keeps one beyond the menu's call keeps an `RWeakPtr`.
///
///     menu.AddItem(std::make_unique<RMenuItem>(RTranslate("Copy"), RStdIcon::ClipboardCopy, kCopy));
class RMenuItem : public RObject, public RWeakReferable {
public:
    using Menu = RMenuT<RMenuItem>;

    /// Enabled, with a check box that shows only in menus with item checks.
    RMenuItem(RShared<RContentData> content, int64_t value);
    /// An icon cell and a text. Without an icon the cell stays empty but keeps its width, so texts line up.
    RMenuItem(const RString& text, std::optional<RStdIcon> icon, int64_t value);
    /// An icon cell, a bold title and a line of description below it.
    RMenuItem(const RString& title, const RString& description, std::optional<RStdIcon> icon, int64_t value);
    /// A picture of the caller's (a drive icon, say) left of the text. The picture must outlive the item.
    RMenuItem(const RString& text, const RBitmap& image, int64_t value);
    /// A disabled row of value 0 that holds a horizontal line.
    static std::unique_ptr<RMenuItem> CreateSeparator();
    ~RMenuItem() override;
    RMenuItem(const RMenuItem&) = delete;
    RMenuItem& operator=(const RMenuItem&) = delete;

    /// Posted with the item as sender when the item is chosen.
    REvent<ROnNotifyParams> OnChosen;

    /// Enabled and with a check box, at first.
    RListItemFlags GetFlags() const { return Flags; }
    void SetFlags(RListItemFlags flags) { Flags = flags; }
    bool IsEnabled() const { return Flags.Has(RListItemFlag::Enabled); }
    void SetEnabled(bool enabled) { Flags.Set(RListItemFlag::Enabled, enabled); }
    /// Drawn in the enabled look, though it cannot be chosen.
    bool IsSeparator() const { return Separator; }
    int64_t GetValue() const { return Value; }
    void SetValue(int64_t value) { Value = value; }

    /// A new reference to the caption.
    RShared<RContentData> GetContent() const { return Content; }
    /// The caption's text, by which the item is found; empty for rich text.
    RString GetText() const { return Content ? Content->GetText() : RString(); }
    /// The caption's height as `control`'s style draws it, wrapped to `width` when that is above 0.
    int32_t MeasureContent(const RControl& control, int32_t width) const;

    Menu* GetSubmenu() const { return Submenu.Get(); }
    /// The item deletes this submenu with itself.
    void SetSubmenu(RWindowPtr<Menu> submenu);
    /// A borrowed submenu; the item forgets it if it goes first.
    void SetSubmenu(Menu* submenu);
    bool OwnsSubmenu() const { return static_cast<bool>(OwnedSubmenu); }

    /// Posts `OnChosen` and returns the value.
    int64_t Choose();

    /// Whatever the builder hangs on the item.
    ROwnedSlot Attachment;

private:
    RListItemFlags Flags;
    RShared<RContentData> Content;
    int64_t Value = 0;
    RWindowPtr<Menu> OwnedSubmenu;
    RWeakPtr<Menu> Submenu;
    bool Separator = false;
};
