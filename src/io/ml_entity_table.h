#pragma once

#include "core/string.h"

/// The six entities of the markup: "&amp;", "&lt;", "&gt;", "&apos;", "&quot;" and "&#10;".
class RMLEntityTable {
public:
    /// Makes any text fit to stand in markup, as text or as a quoted attribute value.
    static RString Encode(const RString& text);
    /// Entity names ignore case. Anything else that begins with "&" stays as it is written.
    static RString Decode(RString text);
};
