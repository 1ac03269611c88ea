#include "core/sort.h"

#include "core/string.h"

int32_t RCompare::operator()(const RString& a, const RString& b) const {
    return RString::CompareNoCase(a, b);
}

// Part of the documented interface of the sorted arrays; the product does not call it.
int32_t RFindInterval(std::span<const double> values, double x) {
    if (values.size() < 2) return -1;
    const RCompare compare;
    int32_t low = 0;
    auto high = static_cast<int32_t>(values.size()) - 1;
    if (compare(values[low], x) >= 0) return low;
    if (compare(values[high], x) <= 0) return high - 1;
    while (high - low > 1) {
        const int32_t probe = low + (high - low) / 2;
        const int32_t order = compare(values[probe], x);
        if (order == 0) return probe;
        (order < 0 ? low : high) = probe;
    }
    return low;
}
