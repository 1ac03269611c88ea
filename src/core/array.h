#pragma once

#include "core/sort.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

/// Throws the `RException` "Index out of range.".
[[noreturn]] void RThrowIndexOutOfRange();

/// An array of values. A bad index throws "Index out of range." and changes nothing.
///
/// The capacity is the count rounded up to a power of two, so adding and also removing may move the elements and
/// allocate. It converts to `std::span` and works with range-for and the standard algorithms.
template <typename T>
class RArray {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    RArray() = default;
    RArray(std::initializer_list<T> items) : RArray() { CopyFrom(items.begin(), static_cast<int32_t>(items.size())); }
    RArray(const RArray& other) : RArray() { CopyFrom(other.Items, other.Count); }
    RArray(RArray&& other) noexcept { Swap(other); }
    RArray& operator=(const RArray& other) { return *this = RArray(other); }
    RArray& operator=(RArray&& other) noexcept {
        RArray(std::move(other)).Swap(*this);
        return *this;
    }
    ~RArray() {
        std::destroy_n(Items, Count);
        if (Items) std::allocator<T>().deallocate(Items, Capacity);
    }

    int32_t GetCount() const { return Count; }
    int32_t GetCapacity() const { return Capacity; }
    bool IsEmpty() const { return Count == 0; }
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < Count; }

    T& operator[](int32_t index) { return Items[Checked(index)]; }
    const T& operator[](int32_t index) const { return Items[Checked(index)]; }
    T& GetLast() { return (*this)[Count - 1]; }
    const T& GetLast() const { return (*this)[Count - 1]; }
    T* GetData() { return Items; }
    const T* GetData() const { return Items; }
    T* begin() { return Items; }
    T* end() { return Items + Count; }
    const T* begin() const { return Items; }
    const T* end() const { return Items + Count; }

    T& Add(T item) {
        if (Count == Capacity) Reallocate(CapacityFor(Count + 1));
        std::construct_at(end(), std::move(item));
        return Items[Count++];
    }
    /// Clamps `index` to 0 … count and returns the index used.
    int32_t InsertAt(int32_t index, T item) {
        index = std::clamp(index, 0, Count);
        Add(std::move(item));
        Move(Count - 1, index);
        return index;
    }
    /// Inserts before the first element that is not smaller, and returns the index.
    template <typename Compare = RCompare>
    int32_t InsertSorted(T item, Compare compare = {}) {
        const T* place = std::find_if(begin(), end(), [&](const T& other) { return compare(other, item) >= 0; });
        return InsertAt(static_cast<int32_t>(place - Items), std::move(item));
    }
    /// Moves all elements of `source` to the end of this array, and leaves `source` empty.
    void MoveAppend(RArray& source) {
        RArray taken = std::move(source);
        if (IsEmpty()) return Swap(taken);
        for (T& item : taken) Add(std::move(item));
    }

    /// Removes an element and hands it to the caller.
    T TakeAt(int32_t index) {
        T item = std::move((*this)[index]);
        std::move(Items + index + 1, end(), Items + index);
        Truncate(Count - 1);
        return item;
    }
    void RemoveAt(int32_t index) { TakeAt(index); }
    /// Removes the first element equal to `item`; false when there is none.
    bool Remove(const T& item) {
        const int32_t index = IndexOf(item);
        if (index >= 0) RemoveAt(index);
        return index >= 0;
    }
    /// Also frees the storage.
    void Clear() { RArray().Swap(*this); }

    /// Takes the element at `from` out and puts it at `to`. Both are clamped to the array.
    void Move(int32_t from, int32_t to) {
        if (IsEmpty()) return;
        T* source = Items + std::clamp(from, 0, Count - 1);
        T* target = Items + std::clamp(to, 0, Count - 1);
        T item = std::move(*source);
        if (source < target) {
            std::move(source + 1, target + 1, source);
        } else {
            std::move_backward(target, source, source + 1);
        }
        *target = std::move(item);
    }
    /// `compare(a, b)` gives a number, not a bool: see `RQuickSort`.
    template <typename Compare = RCompare>
    void Sort(Compare compare = {}) {
        RQuickSort(Items, Count, compare);
    }

    /// The index of the first element equal to `item`, or -1.
    int32_t IndexOf(const T& item) const {
        const T* found = std::find(begin(), end(), item);
        return found == end() ? -1 : static_cast<int32_t>(found - Items);
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    /// In a sorted array, the index of an element for which `compare(element, key)` is 0, or -1.
    template <typename Key = T, typename Compare = RCompare>
    int32_t FindSorted(const Key& key, Compare compare = {}) const {
        return RHalvingSearch(0, Count - 1, [&](int32_t index) { return compare(Items[index], key); });
    }

    friend bool operator==(const RArray& a, const RArray& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static int32_t CapacityFor(int32_t count) {
        return count == 0 ? 0 : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
    }

    int32_t Checked(int32_t index) const {
        if (!IsValidIndex(index)) RThrowIndexOutOfRange();
        return index;
    }

    void CopyFrom(const T* items, int32_t count) {
        Reallocate(CapacityFor(count));
        std::uninitialized_copy_n(items, count, Items);
        Count = count;
    }

    void Truncate(int32_t count) {
        std::destroy(Items + count, end());
        Count = count;
        if (CapacityFor(count) != Capacity) Reallocate(CapacityFor(count));
    }

    void Reallocate(int32_t capacity) {
        RArray moved;
        if (capacity != 0) moved.Items = std::allocator<T>().allocate(capacity);
        moved.Capacity = capacity;
        std::uninitialized_move_n(Items, Count, moved.Items);
        moved.Count = Count;
        Swap(moved);
    }

    void Swap(RArray& other) {
        std::swap(Items, other.Items);
        std::swap(Count, other.Count);
        std::swap(Capacity, other.Capacity);
    }

    T* Items = nullptr;
    int32_t Count = 0;
    int32_t Capacity = 0;
};
