#pragma once

#include <cstdint>

#include "core/string.h"
#include "io/xml_item.h"

// How definitions write numbers and switches: an optional "-" and decimal digits up to the first other character (no
// digits read as 0), and switches as 0 or 1, of which only the lowest bit counts.

/// Reads `name` into `value` when the item has it; returns whether it did. Values beyond 32 bits saturate.
bool ReadIntegerAttribute(const RXmlItem& item, const RString& name, int32_t& value);
/// The attribute's number, or `fallback` without it.
int32_t GetIntegerAttribute(const RXmlItem& item, const RString& name, int32_t fallback);
/// Reads `name` into `value` when the item has it; returns whether it did.
bool ReadSwitchAttribute(const RXmlItem& item, const RString& name, bool& value);
