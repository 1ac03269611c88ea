#pragma once

#include "core/list.h"
#include "core/string_list.h"

/// One type of file, as the file dialogs offer it.
struct RFileFilter {
    RString Description;
    /// Extensions without the ".". Without any, the filter admits no file.
    RStringList Patterns;

    /// Ignores case and accents.
    bool Admits(const RString& path) const;
};

using RFileFilterList = RList<RFileFilter>;

/// Null admits every file.
bool RFiltersAdmit(const RFileFilterList* filters, const RString& path);
