#pragma once

#include "core/array.h"

#include <memory>

/// A list that owns its items, whose addresses never change. It hands them out as plain pointers:
/// `for (Item* item : list)`. A list that owns nothing is an `RArray<T*>`.
///
/// An item has left the list by the time it is destroyed, so its destructor may use the list.
template <typename T>
class RList {
public:
    RList() = default;
    RList(RList&&) noexcept = default;
    RList& operator=(RList&& other) noexcept {
        RList taken = std::move(other);
        std::swap(Items, taken.Items);
        return *this;
    }
    ~RList() { DeleteAll(); }

    /// A list of copies of the items.
    RList Clone() const {
        RList copy;
        for (const T* item : Items) copy.Emplace(*item);
        return copy;
    }

    int32_t GetCount() const { return Items.GetCount(); }
    bool IsEmpty() const { return Items.IsEmpty(); }
    bool IsValidIndex(int32_t index) const { return Items.IsValidIndex(index); }
    /// Throws "Index out of range.", as do `TakeAt` and `RemoveAt`.
    T* operator[](int32_t index) const { return Items[index]; }
    T* GetLast() const { return Items.GetLast(); }
    T* const* begin() const { return Items.begin(); }
    T* const* end() const { return Items.end(); }

    /// Returns the item.
    template <typename Item = T>
    Item* Add(std::unique_ptr<Item> item) {
        Items.Add(item.get());
        return item.release();
    }
    template <typename Item = T, typename... Arguments>
    Item* Emplace(Arguments&&... arguments) {
        return Add(std::make_unique<Item>(std::forward<Arguments>(arguments)...));
    }
    /// Clamps `index` to 0 … count and returns the index used.
    int32_t InsertAt(int32_t index, std::unique_ptr<T> item) {
        index = Items.InsertAt(index, item.get());
        static_cast<void>(item.release());  // the list owns it now
        return index;
    }
    /// Inserts before the first item that is not smaller, and returns the index.
    template <typename Compare = RCompare>
    int32_t InsertSorted(std::unique_ptr<T> item, Compare compare = {}) {
        const int32_t index = Items.InsertSorted(item.get(), ByItem(compare));
        static_cast<void>(item.release());  // the list owns it now
        return index;
    }
    /// Moves all items of `other` to the end of this list.
    /// Part of the documented interface of `RList`; the product does not call it.
    void AppendAll(RList& other) { Items.MoveAppend(other.Items); }

    /// Removes an item and hands it to the caller.
    [[nodiscard]] std::unique_ptr<T> TakeAt(int32_t index) { return std::unique_ptr<T>(Items.TakeAt(index)); }
    /// Null when `item` is not in the list.
    [[nodiscard]] std::unique_ptr<T> Take(const T* item) {
        const int32_t index = IndexOf(item);
        return index < 0 ? nullptr : TakeAt(index);
    }
    void RemoveAt(int32_t index) { TakeAt(index).reset(); }
    bool Remove(const T* item) { return Take(item) != nullptr; }
    /// Destroys the items, first to last.
    void DeleteAll() {
        const RArray<T*> items = std::move(Items);
        for (T* item : items) std::default_delete<T>()(item);
    }

    /// Takes the item at `from` out and puts it at `to`. Both are clamped to the list.
    void Move(int32_t from, int32_t to) { Items.Move(from, to); }
    /// `compare(const T&, const T&)` gives a number, not a bool: see `RQuickSort`.
    template <typename Compare = RCompare>
    void Sort(Compare compare = {}) {
        Items.Sort(ByItem(compare));
    }

    /// -1 when `item` is not in the list.
    int32_t IndexOf(const T* item) const { return Items.IndexOf(const_cast<T*>(item)); }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }
    /// In a sorted list, the index of an item for which `compare(item, key)` is 0, or -1.
    template <typename Key, typename Compare = RCompare>
    int32_t FindSorted(const Key& key, Compare compare = {}) const {
        return RHalvingSearch(0, GetCount() - 1, [&](int32_t index) { return compare(*Items[index], key); });
    }

private:
    template <typename Compare>
    static auto ByItem(Compare& compare) {
        return [&compare](const T* a, const T* b) { return compare(*a, *b); };
    }

    RArray<T*> Items;
};
