#include "core/characters.h"

#include <algorithm>
#include <iterator>

namespace {

struct FoldRow {
    char16_t Letter;
    char16_t Base;
};

/// Sorted by letter.
constexpr FoldRow kFoldTable[] = {
#include "core/fold_table.inc"
};

}  // namespace

char16_t RFoldAccent(char16_t c) {
    if (c < kFoldTable[0].Letter) return c;
    const FoldRow* row = std::partition_point(std::begin(kFoldTable), std::end(kFoldTable),
                                              [c](const FoldRow& other) { return other.Letter < c; });
    return row != std::end(kFoldTable) && row->Letter == c ? row->Base : c;
}
