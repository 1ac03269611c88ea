#pragma once

#include <concepts>
#include <memory>

#include "core/list.h"
#include "core/owned.h"
#include "gui_controls/lists/list_box_base.h"
#include "gui_core/content_data.h"

/// What a list box needs of its items:
///
///     RListItemFlags GetFlags() const;        // the flag byte
///     void SetFlags(RListItemFlags flags);
///     RString GetText() const;                // the id, by which the state is saved and items are found
///     RShared<RContentData> GetContent() const;
///
/// An item may also measure itself for measured rows, with `int32_t MeasureContent(const RControl& list, int32_t
/// width) const`; without that its content is measured.
template <typename Item>
concept RListBoxItemType = requires(Item& item, const Item& constItem, RListItemFlags flags) {
    { constItem.GetFlags() } -> std::convertible_to<RListItemFlags>;
    item.SetFlags(flags);
    { constItem.GetText() } -> std::convertible_to<RString>;
    { constItem.GetContent() } -> std::convertible_to<RShared<RContentData>>;
};

/// The list box over one item type; see `RListBoxBase` for what every list box does.
///
///     auto& list = panel.Add<RListBox>("Presets");
///     list.AddItem(RListBoxItem::Create("Bass"_s));
///     list.OnSelectionChange.Connect(this, &PresetWindow::ShowPreset);
///
/// The list box owns its items (unless `OwnsItems` is cleared) and keeps their addresses. An owner that changes an
/// item's flags or content directly calls `InvalidateOnChange` after.
template <RListBoxItemType Item>
class RListBoxT : public RListBoxBase {
public:
    RListBoxT(RControl* parent, const RString& id = {}) : RListBoxBase(parent, id) {}
    ~RListBoxT() override {
        if (!HasOption(RListBoxOption::OwnsItems)) {
            while (!Items.IsEmpty()) (void)Items.TakeAt(Items.GetCount() - 1).release();
        }
    }

    /// The item and its check state, when a check changed through an operation asked to notify. A record of an item
    /// that is removed before it runs is dropped.
    REvent<ROnItemParams<Item*>> OnItemCheckChange;

    const RList<Item>& GetItems() const { return Items; }
    /// Throws for an index outside the list.
    Item* GetItem(int32_t index) const {
        const auto lock = LockShared();
        return Items[index];
    }
    /// Null when the list is empty.
    Item* GetCurrentItem() const {
        const auto lock = LockShared();
        return Items.IsValidIndex(GetCurrentIndex()) ? Items[GetCurrentIndex()] : nullptr;
    }

    Item& AddItem(std::unique_ptr<Item> item) {
        const auto lock = LockExclusive();
        Item& added = *Items.Add(std::move(item));
        InvalidateOnChange();
        return added;
    }
    /// An item that is not in the list changes nothing.
    void RemoveItem(const Item* item) {
        const auto lock = LockExclusive();
        std::unique_ptr<Item> taken = Items.Take(item);
        if (!taken) return;
        ForgetItem(taken.get());
        if (!HasOption(RListBoxOption::OwnsItems)) (void)taken.release();
        InvalidateOnChange();
    }
    void RemoveAllItems() { ReplaceAllItems({}); }
    /// Puts `items` in place of all items at once. The current index, the selection's anchor and the top row stay
    /// where the new items allow, as though the old items had been edited into the new ones.
    void ReplaceAllItems(RList<Item> items) {
        const auto lock = LockExclusive();
        for (const Item* item : Items) ForgetItem(item);
        if (!HasOption(RListBoxOption::OwnsItems)) {
            while (!Items.IsEmpty()) (void)Items.TakeAt(Items.GetCount() - 1).release();
        }
        Items = std::move(items);
        InvalidateOnChange();
    }

protected:
    /// For an owner that fills or reorders the items itself, under the exclusive lock, and then calls
    /// `InvalidateOnChange`. Items that it deletes go through `ForgetItem` first.
    RList<Item>& GetItemList() { return Items; }
    /// Drops the queued events of an item that is about to go.
    void ForgetItem(const Item* item) {
        OnItemCheckChange.CancelPostedIf([item](const ROnItemParams<Item*>& params) { return params.Item == item; });
    }

    int32_t CountItems() const override { return Items.GetCount(); }
    RListItemFlags ReadItemFlags(int32_t index) const override { return Items[index]->GetFlags(); }
    void WriteItemFlags(int32_t index, RListItemFlags flags) override { Items[index]->SetFlags(flags); }
    RString ReadItemId(int32_t index) const override { return Items[index]->GetText(); }
    RShared<RContentData> GetItemContent(int32_t index) const override { return Items[index]->GetContent(); }
    int32_t MeasureItem(int32_t index, int32_t width) const override {
        const Item& item = *Items[index];
        if constexpr (requires { item.MeasureContent(*this, width); }) {
            return item.MeasureContent(*this, width);
        } else {
            return RListBoxBase::MeasureItem(index, width);
        }
    }
    void MoveItem(int32_t from, int32_t to) override { Items.Move(from, to); }
    void PostItemCheckChange(int32_t index) override { OnItemCheckChange.Post({this, Items[index]}); }

private:
    RList<Item> Items;
};

/// What most list items hold: the flag byte and a content, whose text is the item's id. An item type derives from it
/// and adds what its owner keeps with the row.
struct RListItemContent {
    RListItemContent() = default;
    explicit RListItemContent(RShared<RContentData> content) : Content(std::move(content)) {}

    RListItemFlags GetFlags() const { return Flags; }
    void SetFlags(RListItemFlags flags) { Flags = flags; }
    /// The content's text; empty without a content.
    RString GetText() const { return Content ? Content->GetText() : RString(); }
    RShared<RContentData> GetContent() const { return Content; }

    RListItemFlags Flags;
    RShared<RContentData> Content;
};

/// The item of `RListBox`: its content, and a slot for the owner's object.
struct RListBoxItem : RListItemContent {
    using RListItemContent::RListItemContent;
    /// An item showing a single line of text.
    static std::unique_ptr<RListBoxItem> Create(const RString& text);

    /// Deleted with the item when owned.
    ROwnedSlot Data;
};

/// The list box of window definitions (tag "listbox"), which can list its items in the definition.
class RListBox : public RListBoxT<RListBoxItem> {
public:
    using RListBoxT::RListBoxT;

    /// The list-box attributes, then one item for each "item" sub-item, then "selected" once more.
    void ReadDefinition(const RXmlItem& item) override;
    /// Fills an item from the content attributes and "check", "hascheckbox", "enabled" and "selected".
    static void ReadItem(RListBoxItem& item, const RXmlItem& element);
};
