#pragma once

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

class RString;

/// The natural order of container elements, as a negative number, 0 or a positive one. Texts ignore case and accents;
/// doubles closer than 1e-50 are equal.
struct RCompare {
    int32_t operator()(const RString& a, const RString& b) const;
    int32_t operator()(double a, double b) const {
        constexpr double kTolerance = 1e-50;
        return (a - b > kTolerance) - (a - b < -kTolerance);
    }
    template <typename T>
    int32_t operator()(const T& a, const T& b) const {
        return (b < a) - (a < b);
    }
};

/// Searches the indexes `low` to `high`, both included, always probing the lower middle. `compareAt(index)` says how
/// that element compares to the one sought. Returns the index of an equal element, or -1.
template <typename CompareAt>
int32_t RHalvingSearch(int32_t low, int32_t high, CompareAt compareAt) {
    while (low <= high) {
        const int32_t probe = low + (high - low) / 2;
        const auto order = compareAt(probe);
        if (order == 0) return probe;
        if (order > 0) {
            high = probe - 1;
        } else {
            low = probe + 1;
        }
    }
    return -1;
}

/// For sorted `values`, the index i with values[i] <= x < values[i + 1]. An x outside gets the nearest interval; fewer
/// than two values give -1.
int32_t RFindInterval(std::span<const double> values, double x);

namespace sort_detail {

template <typename T, typename Compare>
class Sorter {
public:
    Sorter(T* items, Compare& order) : Items(items), Order(order) {}

    void Sort(int32_t low, int32_t high) {
        constexpr int32_t kSmallestPartitioned = 8;
        while (high - low + 1 >= kSmallestPartitioned) {
            const auto [lowerEnd, upperStart] = Partition(low, high);
            // Recursing into the smaller part bounds the stack, whatever the input.
            if (lowerEnd - low < high - upperStart) {
                Sort(low, lowerEnd);
                low = upperStart;
            } else {
                Sort(upperStart, high);
                high = lowerEnd;
            }
        }
        SortBySelection(low, high);
    }

private:
    bool IsAfter(int32_t a, int32_t b) { return Order(Items[a], Items[b]) > 0; }
    bool IsEqual(int32_t a, int32_t b) { return Order(Items[a], Items[b]) == 0; }
    void Swap(int32_t a, int32_t b) {
        if (a != b) std::swap(Items[a], Items[b]);
    }

    void SortBySelection(int32_t low, int32_t high) {
        for (; high > low; --high) {
            int32_t greatest = low;
            for (int32_t i = low + 1; i <= high; ++i) {
                if (IsAfter(i, greatest)) greatest = i;
            }
            Swap(greatest, high);
        }
    }

    int32_t OrderThree(int32_t low, int32_t high) {
        const int32_t middle = low + (high - low) / 2;
        if (IsAfter(low, high)) Swap(low, high);
        if (IsAfter(low, middle)) Swap(low, middle);
        if (IsAfter(middle, high)) Swap(middle, high);
        return middle;
    }

    /// Returns the last index of the lower part and the first of the upper one.
    std::pair<int32_t, int32_t> Partition(int32_t low, int32_t high) {
        int32_t pivot = OrderThree(low, high);
        int32_t left = low;
        int32_t right = high;
        for (;;) {
            do ++left;
            while (left <= high && (left == pivot || !IsAfter(left, pivot)));
            do --right;
            while (right > pivot && IsAfter(right, pivot));
            if (right < left) break;
            Swap(left, right);
            if (pivot == right) pivot = left;
        }
        while (right > low && (right == pivot || IsEqual(right, pivot))) --right;
        return {right, left};
    }

    T* Items;
    Compare& Order;
};

}  // namespace sort_detail

/// The framework's sort: a median-of-three quicksort that finishes small ranges by selection. It is not stable, but
/// equal elements end in the same order on every system. `compare(a, b) > 0` means that a goes behind b.
template <typename T, typename Compare = RCompare>
void RQuickSort(T* items, int32_t count, Compare compare = {}) {
    static_assert(!std::is_same_v<decltype(compare(*items, *items)), bool>, "The comparison must be three-way.");
    sort_detail::Sorter<T, Compare>(items, compare).Sort(0, count - 1);
}
