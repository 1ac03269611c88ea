#pragma once

#include <cstdint>
#include <span>

class RString;
class RXmlItem;

/// An item and a direction, so that one routine can both save and load the same keys.
///
/// The element i of an array is the attribute `prefix` + (`firstIndex` + i). A sub-item of that name with an
/// attribute "value" is read too, and comes first.
struct RXmlExchange {
    /// True when the values are written into the item, false when they are read from it.
    bool Storing;
    RXmlItem& Item;

    /// Stores only the elements that differ from `fallback` in being zero or not, but those with their whole value.
    /// A loaded number outside the byte's range is taken as the nearest byte value, for the caller to clamp further.
    void ExchangeBoolArray(std::span<int8_t> values, const RString& prefix, int32_t firstIndex = 0,
                           int8_t fallback = 0) const;
    /// Stores every element with six decimals; a missing one loads as 0.
    void ExchangeFloatArray(std::span<float> values, const RString& prefix, int32_t firstIndex = 0) const;
};
