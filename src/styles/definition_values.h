#pragma once

#include <cstdint>

#include "io/xml_item.h"

// The values of a style definition: an absent attribute gives the fallback, a malformed number its valid start or 0.

inline int32_t ReadDefinitionInteger(const RXmlItem& item, const RString& name, int32_t fallback) {
    const RString* text = item.FindAttribute(name);
    return text ? static_cast<int32_t>(text->ToInteger()) : fallback;
}

inline double ReadDefinitionReal(const RXmlItem& item, const RString& name, double fallback) {
    const RString* text = item.FindAttribute(name);
    return text ? text->ToDouble() : fallback;
}
