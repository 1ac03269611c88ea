#pragma once

#include "core/string.h"
#include "io/xml_item.h"

/// A fractional number from a window state file, or `current` where the key is missing. The current value passes
/// through its six-decimal text, as a default does in these files. A number that is not finite, as "1e999" reads,
/// counts as missing: it would reach pixel and scroll bar arithmetic.
double GetStateNumber(const RXmlItem& item, const RString& name, double current);
