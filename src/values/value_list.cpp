/*
 * Reads its items through one function from index to text, so that both kinds of source share the
 * same constructor and lookup.
 */
#include "values/value_list.h"

RValueList::RValueList(RValueStorage<int32_t> storage, std::span<const char* const> items)
    : RValueList(storage, static_cast<int32_t>(items.size()),
                 [items](int32_t index) { return RString(items[index]); }) {}

// The list is captured by reference, so later changes to its texts show up, while the count stays
// fixed. An index past its end gives an empty text.
RValueList::RValueList(RValueStorage<int32_t> storage, const RStringList& items, int32_t count)
    : RValueList(storage, count,
                 [&items](int32_t index) { return items.IsValidIndex(index) ? items[index] : RString(); }) {}

RValueList::RValueList(RValueStorage<int32_t> storage, int32_t count, ItemSource itemAt)
    : Storage(storage), Count(count), ItemAt(std::move(itemAt)) {
    // ClampIndex asks for the item count, so Count must be initialized by now.
    Default = ClampIndex(Storage.Get());
    Storage.Set(Default);
}

bool RValueList::ParseText(const RString& text) {
    for (int32_t index = 0; index < Count; ++index) {
        // Where several items have the same text, the first wins.
        if (ItemAt(index).EqualsNoCase(text)) return Storage.Set(index);
    }
    return false;
}
