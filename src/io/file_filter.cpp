#include "io/file_filter.h"

#include "io/file.h"

// The lists are short, so a plain search beats keeping them sorted.
bool RFileFilter::Admits(const RString& path) const {
    return Patterns.IndexOfNoCase(RFile::GetExtension(path)) >= 0;
}

bool RFiltersAdmit(const RFileFilterList* filters, const RString& path) {
    if (!filters) return true;
    for (const RFileFilter* filter : *filters) {
        if (filter->Admits(path)) return true;
    }
    return false;
}
