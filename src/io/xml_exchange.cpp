#include "io/xml_exchange.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "io/xml_item.h"

namespace {

RString KeyOf(const RString& prefix, int32_t firstIndex, size_t index) {
    return prefix + RString::Number(firstIndex + static_cast<int64_t>(index));
}

std::optional<RString> FindText(const RXmlItem& item, const RString& key) {
    if (const RXmlItem* child = item.FindSubItem(key)) return child->GetRequiredAttribute("value"_s);
    if (const RString* text = item.FindAttribute(key)) return *text;
    return std::nullopt;
}

}  // namespace

void RXmlExchange::ExchangeBoolArray(std::span<int8_t> values, const RString& prefix, int32_t firstIndex,
                                     int8_t fallback) const {
    for (size_t i = 0; i < values.size(); ++i) {
        const RString key = KeyOf(prefix, firstIndex, i);
        if (!Storing) {
            const std::optional<RString> text = FindText(Item, key);
            // Read wide and saturated, so that a stored 200 stays large rather than wrapping to -56.
            values[i] =
                text ? static_cast<int8_t>(std::clamp<int64_t>(text->ToInteger(), INT8_MIN, INT8_MAX)) : fallback;
        } else if ((values[i] != 0) != (fallback != 0)) {
            Item.SetAttribute(key, values[i]);
        } else {
            Item.RemoveAttribute(key);
        }
    }
}

void RXmlExchange::ExchangeFloatArray(std::span<float> values, const RString& prefix, int32_t firstIndex) const {
    constexpr int32_t kDecimals = 6;
    for (size_t i = 0; i < values.size(); ++i) {
        const RString key = KeyOf(prefix, firstIndex, i);
        if (Storing) {
            Item.SetAttribute(key, RString::Number(values[i], kDecimals));
        } else {
            values[i] = static_cast<float>(FindText(Item, key).value_or(RString()).ToDouble());
        }
    }
}
