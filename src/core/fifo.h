#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

/// A first-in first-out list of values in one vector. Taking the oldest costs constant time on average, however long
/// the list, and the storage only grows, so that steady use allocates nothing. Any item may also leave out of turn.
/// Iterators run from the oldest to the newest; adding or removing items invalidates them.
template <typename T>
class RFifo {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    bool IsEmpty() const { return Head == Items.size(); }
    size_t GetCount() const { return Items.size() - Head; }

    /// The oldest item. The list must not be empty.
    T& GetFront() { return Items[Head]; }
    /// Counts from the oldest item.
    T& operator[](size_t index) { return Items[Head + index]; }
    const T& operator[](size_t index) const { return Items[Head + index]; }

    void Push(T item) { Items.push_back(std::move(item)); }

    /// Removes the oldest item, which is destroyed with the next compaction. The list must not be empty.
    void PopFront() {
        ++Head;
        // Moving the rest to the front once half the storage lies behind costs no more than the pops that led there.
        if (IsEmpty()) {
            Clear();
        } else if (Head * 2 >= Items.size()) {
            Items.erase(Items.begin(), Items.begin() + static_cast<std::ptrdiff_t>(Head));
            Head = 0;
        }
    }

    void Erase(iterator item) {
        if (item == begin()) return PopFront();
        Items.erase(item);
    }

    template <typename Predicate>
    void EraseIf(Predicate removes) {
        Items.erase(std::remove_if(begin(), end(), removes), Items.end());
        if (IsEmpty()) Clear();
    }

    void Clear() {
        Items.clear();
        Head = 0;
    }

    iterator begin() { return Items.begin() + static_cast<std::ptrdiff_t>(Head); }
    iterator end() { return Items.end(); }
    const_iterator begin() const { return Items.begin() + static_cast<std::ptrdiff_t>(Head); }
    const_iterator end() const { return Items.end(); }

private:
    std::vector<T> Items;
    /// Where the oldest item lies in `Items`. The ones before it are gone.
    size_t Head = 0;
};
