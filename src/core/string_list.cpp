#include "core/string_list.h"

#include "core/char_filter.h"

namespace {

RString KeepLettersAndDigits(const RString& word) {
    RString kept;
    for (char16_t c : word) {
        if (RCharFilter::AlphaStrictFilter.IsAllowed(c)) kept += c;
    }
    return kept;
}

}  // namespace

int32_t RStringList::IndexOfNoCase(const RString& text) const {
    const RString* found = std::find_if(begin(), end(), [&](const RString& item) { return item.EqualsNoCase(text); });
    return found == end() ? -1 : static_cast<int32_t>(found - begin());
}

RString RStringList::Join(const RString& separator) const {
    RString result;
    for (const RString& item : *this) {
        if (&item != begin()) result += separator;
        result += item;
    }
    return result;
}

void RStringList::NormalizeWords() {
    RStringList words;
    for (const RString& item : *this) {
        const RString word = KeepLettersAndDigits(item);
        if (word.IsEmpty()) continue;
        if (!words.IsEmpty() && std::all_of(word.begin(), word.end(), RIsDigit)) {
            words.GetLast().Append(u' ').Append(word);
        } else {
            words.Add(word);
        }
    }
    *this = std::move(words);
}
