#pragma once

#include "core/list.h"
#include "core/string_list.h"

/// One type of file, as the file dialogs offer it.
struct RFileFilter {
    RString Description;
    /// Extensions without the ".", sorted ignoring case and accents. Without any, the filter admits no file.
    RStringList Patterns;

    /// From a ";"-separated list such as "wav;mp3;flac". Two separators in a row give an empty pattern.
    static RFileFilter FromPatterns(const RString& description, const RString& patterns);

    /// Ignores case and accents.
    bool Admits(const RString& path) const;
    /// Empty when there is none.
    RString GetFirstPattern() const;
};

using RFileFilterList = RList<RFileFilter>;

/// Null admits every file.
bool RFiltersAdmit(const RFileFilterList* filters, const RString& path);
/// The patterns of all the filters together; 0 for null.
int32_t RCountPatterns(const RFileFilterList* filters);
/// The first pattern of the first filter that has any; empty for null.
RString RFirstPattern(const RFileFilterList* filters);
