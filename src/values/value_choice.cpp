/*
 * Converts between item indices and positions, and keeps indices within the items. Reads clamp a
 * copy, while Validate writes the clamped index back.
 */
#include "values/value_choice.h"

#include <algorithm>
#include <cmath>

const RCharFilter::Interface* RValueChoice::GetCharFilter() const {
    return &RCharFilter::AllFilter;
}

void RValueChoice::Validate() {
    const int32_t index = ClampIndex(GetIndex());
    // StoreIndex may mark even an equal number as assigned, so an index in range is left alone.
    if (index != GetIndex()) StoreIndex(index);
}

bool RValueChoice::Step(int32_t steps) {
    // Added in 64 bits, as a large step count could overflow int32_t.
    return StoreIndex(ClampIndex(int64_t{GetIndex()} + steps));
}

double RValueChoice::GetNormalized() const {
    const int32_t count = GetItemCount();
    return count > 1 ? static_cast<double>(ClampIndex(GetIndex())) / (count - 1) : 0.0;
}

RString RValueChoice::GetItemText(int32_t index) const {
    return GetItemCount() > 0 ? GetItemName(ClampIndex(index)) : RString();
}

int32_t RValueChoice::ClampIndex(int64_t index) const {
    // Without items the upper bound would be -1, and std::clamp requires it not to lie below the
    // lower one.
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, std::max(GetItemCount(), 1) - 1));
}

int32_t RValueChoice::GetIndexAt(double position) const {
    // Rounds to the nearest item once the cast truncates: with 5 items, position 0.3 gives 1.2 +
    // 0.5 = 1.7, so index 1.
    const double index = (GetItemCount() - 1.0) * position + 0.5;
    // Casting a NaN or a number beyond int32_t is undefined. The result may still name no item,
    // which the callers handle by clamping.
    return std::isnan(index) ? 0 : static_cast<int32_t>(std::clamp<double>(index, INT32_MIN, INT32_MAX));
}

bool RValueChoice::Assign(int32_t index) {
    const bool differed = StoreIndex(index);
    Validate();
    return differed;
}
