#pragma once

#include <vector>

#include "core/string.h"

/// An attribute of an XML element or of a markup tag.
struct RAttribute {
    RString Name;
    RString Value;
};

/// Sorted by name, ignoring case and accents.
using RAttributeList = std::vector<RAttribute>;
