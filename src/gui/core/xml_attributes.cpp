#include "gui/core/xml_attributes.h"

#include <cstdint>

bool ReadIntegerAttribute(const RXmlItem& item, const RString& name, int32_t& value) {
    const RString* text = item.FindAttribute(name);
    if (!text) return false;
    // A number too large for 32 bits keeps its low bits, as definitions have always been read.
    value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(text->ToInteger())));
    return true;
}

int32_t GetIntegerAttribute(const RXmlItem& item, const RString& name, int32_t fallback) {
    ReadIntegerAttribute(item, name, fallback);
    return fallback;
}

bool ReadSwitchAttribute(const RXmlItem& item, const RString& name, bool& value) {
    int32_t number = 0;
    if (!ReadIntegerAttribute(item, name, number)) return false;
    value = (number & 1) != 0;
    return true;
}
