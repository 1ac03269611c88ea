/*
 * Turns extension lists into filters and checks paths against them, ignoring case. The functions
 * over a whole filter list accept null, which admits any file and counts no patterns, whereas a
 * list without filters admits none.
 */
#include "io/file_filter.h"

#include "io/file.h"

RFileFilter RFileFilter::FromPatterns(const RString& description, const RString& patterns) {
    RFileFilter filter{.Description = description, .Patterns = patterns.Split(u';')};
    filter.Patterns.Sort();
    return filter;
}

// The lists are short, so a plain search beats keeping them sorted.
bool RFileFilter::Admits(const RString& path) const {
    // "Song.MP3" is looked up as "MP3" and so matches the pattern "mp3".
    return Patterns.IndexOfNoCase(RFile::GetExtension(path)) >= 0;
}

RString RFileFilter::GetFirstPattern() const {
    return Patterns.IsEmpty() ? RString() : Patterns[0];
}

bool RFiltersAdmit(const RFileFilterList* filters, const RString& path) {
    if (!filters) return true;
    for (const RFileFilter* filter : *filters) {
        if (filter->Admits(path)) return true;
    }
    return false;
}

int32_t RCountPatterns(const RFileFilterList* filters) {
    int32_t count = 0;
    if (filters) {
        for (const RFileFilter* filter : *filters) count += filter->Patterns.GetCount();
    }
    return count;
}

// "wav;mp3" given to `FromPatterns` yields "mp3" here, because the patterns were sorted.
RString RFirstPattern(const RFileFilterList* filters) {
    if (filters) {
        for (const RFileFilter* filter : *filters) {
            if (!filter->Patterns.IsEmpty()) return filter->Patterns[0];
        }
    }
    return {};
}
