/*
 * Reads numeric and on/off attributes of XML items; both other readers go through the integer
 * reader, so saturation happens in one place.
 */
#include "gui_core/xml_attributes.h"

#include <algorithm>
#include <limits>

bool ReadIntegerAttribute(const RXmlItem& item, const RString& name, int32_t& value) {
    const RString* text = item.FindAttribute(name);
    if (!text) return false;
    const int64_t number = text->ToInteger();
    value = static_cast<int32_t>(
        std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return true;
}

int32_t GetIntegerAttribute(const RXmlItem& item, const RString& name, int32_t fallback) {
    // The by-value parameter doubles as the result, since the reader leaves it untouched when the
    // attribute is missing.
    ReadIntegerAttribute(item, name, fallback);
    return fallback;
}

bool ReadSwitchAttribute(const RXmlItem& item, const RString& name, bool& value) {
    int32_t number = 0;
    if (!ReadIntegerAttribute(item, name, number)) return false;
    value = (number & 1) != 0;
    return true;
}
