#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "core/list.h"
#include "core/owned.h"
#include "core/shared.h"
#include "core/string.h"
#include "gui_core/content_data.h"

/// The links, flags and children of an item of a tree control; a tree's item type derives from it as
/// `class Folder : public RTreeItemBase<Folder>`. An item owns its children and deletes them with itself.
///
/// Children may be made lazily. An item type that does so declares `static constexpr bool kLoadsLazily = true`, and:
/// - `bool MayHaveChildren() const`, asked while its children are not loaded (for the expander);
/// - `void LoadChildren()`, which appends them, called once before they are first read;
/// closing such an item deletes its children, which are loaded again when it opens. Other item types keep their
/// children while closed.
template <typename Derived>
class RTreeItemBase {
public:
    static constexpr bool kLoadsLazily = false;

    RTreeItemBase() = default;
    RTreeItemBase(const RTreeItemBase&) = delete;
    RTreeItemBase& operator=(const RTreeItemBase&) = delete;
    ~RTreeItemBase() = default;

    Derived* GetParent() const { return Parent; }
    Derived* GetNextSibling() const { return Next; }
    Derived* GetPreviousSibling() const { return Previous; }
    /// 0 for the root.
    int32_t GetDepth() const { return Depth; }

    /// The children as they are now: none while a lazy item has not loaded them. See `EnsureLoaded`.
    const RList<Derived>& GetChildren() const { return Children; }
    Derived* GetFirstChild() const { return Children.IsEmpty() ? nullptr : Children[0]; }
    Derived* GetLastChild() const { return Children.IsEmpty() ? nullptr : Children.GetLast(); }
    /// Whether there is nothing to open, without loading anything.
    bool IsEmpty() const {
        if constexpr (Derived::kLoadsLazily) {
            if (!Loaded) return !Self().MayHaveChildren();
        }
        return Children.IsEmpty();
    }
    bool AreChildrenLoaded() const { return Loaded; }
    /// Loads a lazy item's children the first time they are asked for.
    void EnsureLoaded() {
        if constexpr (Derived::kLoadsLazily) {
            if (Loaded) return;
            Loaded = true;
            static_cast<Derived&>(*this).LoadChildren();
        }
    }

    /// Appends `child` as the last child, and returns it.
    Derived& AppendChild(std::unique_ptr<Derived> child) {
        Derived& added = *Children.Add(std::move(child));
        added.Parent = &Self();
        added.Depth = Depth + 1;
        added.Previous = Children.GetCount() > 1 ? Children[Children.GetCount() - 2] : nullptr;
        added.Next = nullptr;
        if (added.Previous) added.Previous->Next = &added;
        return added;
    }
    /// Takes a child out, unlinked; null when it is none of this item's.
    std::unique_ptr<Derived> TakeChild(const Derived& child) {
        std::unique_ptr<Derived> taken = Children.Take(&child);
        if (!taken) return nullptr;
        if (taken->Previous) taken->Previous->Next = taken->Next;
        if (taken->Next) taken->Next->Previous = taken->Previous;
        taken->Parent = taken->Previous = taken->Next = nullptr;
        taken->Depth = 0;
        return taken;
    }
    void DeleteChildren() { Children.DeleteAll(); }

    /// Whether `item` is this item or lies below it. Compares addresses only, so `item` may be stale.
    bool Contains(const Derived* item) const {
        if (!item) return false;
        for (const Derived* walk = &Self(); walk; walk = NextInside(*walk)) {
            if (walk == item) return true;
        }
        return false;
    }
    /// The pre-order walk over this subtree, loaded children only: the next item after `item`, or null.
    const Derived* NextInside(const Derived& item) const {
        if (const Derived* child = item.GetFirstChild()) return child;
        for (const Derived* walk = &item; walk && walk != &Self(); walk = walk->Parent) {
            if (walk->Next) return walk->Next;
        }
        return nullptr;
    }

    /// 0 unchecked, 1 checked; 2 and 3 are further states that the style draws as they are.
    uint8_t CheckState = 0;
    bool Enabled = true;
    bool Open = true;
    bool HasCheckBox = true;

protected:
    /// Lazy item types start with their children not loaded.
    explicit RTreeItemBase(bool loaded) : Loaded(loaded) {}

    /// For `RTreeControlT`, which closes and resets lazy items.
    void UnloadChildren() {
        DeleteChildren();
        Loaded = !Derived::kLoadsLazily;
    }

private:
    template <typename>
    friend class RTreeControlT;

    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    Derived& Self() { return static_cast<Derived&>(*this); }

    Derived* Parent = nullptr;
    Derived* Next = nullptr;
    Derived* Previous = nullptr;
    int32_t Depth = 0;
    bool Loaded = true;
    RList<Derived> Children;
};

/// The item of `RTreeControl`: a content to show and an object that its owner hangs on it.
class RTreeControlItem : public RTreeItemBase<RTreeControlItem> {
public:
    /// An empty text, aligned left and centred vertically on one line.
    RTreeControlItem();
    explicit RTreeControlItem(RShared<RContentData> content) : Content(std::move(content)) {}
    /// What `RTreeControl::RemoveAllItems` starts from.
    static std::unique_ptr<RTreeControlItem> CreateEmptyRoot() { return std::make_unique<RTreeControlItem>(); }

    /// The content's text: what saved states and lookups match.
    RString GetItemText() const { return Content ? Content->GetText() : RString(); }
    RShared<RContentData> GetItemContent() const { return Content; }

    RShared<RContentData> Content;
    /// Deleted with the item when it is owned.
    ROwnedSlot Object;
};
