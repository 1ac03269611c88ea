#include "core/characters.h"
#include "core/string.h"
#include "core/string_list.h"

#include <algorithm>

namespace {

constexpr char16_t kFirstNonAscii = 0x80;

char16_t FoldCaseAndAccent(char16_t c) {
    return RToLower(c < kFirstNonAscii ? c : RFoldAccent(c));
}

template <char16_t Fold(char16_t), typename Char>
int32_t CompareFolded(const char16_t* a, const Char* b, int32_t count) {
    for (; count > 0; --count, ++a, ++b) {
        if (*a != *b) {
            if (const int32_t difference = Fold(*a) - Fold(*b)) return difference;
        }
        if (*a == 0) break;
    }
    return 0;
}

int32_t ToIndex(size_t position) {
    return position == std::u16string_view::npos ? -1 : static_cast<int32_t>(position);
}

/// Replaces the `length` characters at each index that `find(start)` gives.
template <typename Find>
int32_t ReplaceEach(RString& text, int32_t length, const RString& replacement, Find find) {
    RString result;
    int32_t count = 0;
    int32_t start = 0;
    for (int32_t found = find(start); found >= 0; found = find(start)) {
        result.Append(text.View().substr(start, found - start)).Append(replacement);
        start = found + length;
        ++count;
    }
    if (count > 0) text = result.Append(text.View().substr(start));
    return count;
}

/// Cuts out the `length` characters at each index that `find(start)` gives. `text` is a copy because the original
/// may be an element of `list`.
template <typename Find>
void SplitAtEach(RString text, int32_t start, int32_t length, RStringList& list, Find find) {
    while (start < text.GetLength()) {
        const int32_t found = find(text, start);
        const int32_t end = found < 0 ? text.GetLength() : found;
        list.Add(text.Mid(start, end - start));
        start = end + length;
    }
}

}  // namespace

int32_t RString::CompareNoCase(const RString& a, const RString& b, int32_t count) {
    return CompareFolded<FoldCaseAndAccent>(a.Text, b.Text, count);
}

int32_t RString::CompareNoCaseAt(const RString& a, int32_t positionA, const RString& b, int32_t positionB,
                                 int32_t count) {
    return CompareFolded<FoldCaseAndAccent>(a.Text + std::clamp(positionA, 0, a.Length),
                                            b.Text + std::clamp(positionB, 0, b.Length), count);
}

int32_t RString::CompareNoAccents(const RString& a, const RString& b, int32_t count) {
    return CompareFolded<RFoldAccent>(a.Text, b.Text, count);
}

bool RString::EqualsNoCase(const char* other) const {
    if (!other) return IsEmpty();
    return CompareFolded<FoldCaseAndAccent>(Text, reinterpret_cast<const unsigned char*>(other), kAll) == 0;
}

bool RString::EndsWithNoCase(const RString& text) const {
    return text.Length <= Length && CompareNoCaseAt(*this, Length - text.Length, text, 0) == 0;
}

uint32_t RString::HashNoCase() const {
    const bool isLong = Length >= 16;
    const int32_t end = isLong ? std::min(Length / 4, 8) : Length;
    uint32_t hash = 0;
    for (int32_t i = 0; i < end; i += isLong ? 4 : 1) {
        hash ^= static_cast<uint32_t>(static_cast<int8_t>(RToLower(Text[i]))) << i;
    }
    return hash;
}

int32_t RString::Find(char16_t character, int32_t start) const {
    return ToIndex(View().find(character, std::max(start, 0)));
}

int32_t RString::Find(const RString& text, int32_t start) const {
    return text.IsEmpty() ? -1 : ToIndex(View().find(text.View(), std::max(start, 0)));
}

int32_t RString::FindNoCase(const RString& text, int32_t start) const {
    if (text.IsEmpty() || start > Length) return -1;
    const char16_t* found = std::search(begin() + std::max(start, 0), end(), text.begin(), text.end(),
                                        [](char16_t a, char16_t b) { return RToLower(a) == RToLower(b); });
    return found == end() ? -1 : static_cast<int32_t>(found - begin());
}

int32_t RString::ReverseFind(char16_t character, int32_t start) const {
    return start < 0 ? -1 : ToIndex(View().rfind(character, start));
}

int32_t RString::ReplaceChar(char16_t character, const RString& replacement) {
    return ReplaceEach(*this, 1, replacement, [&](int32_t start) { return Find(character, start); });
}

int32_t RString::ReplaceAll(const RString& text, const RString& replacement) {
    return ReplaceEach(*this, text.Length, replacement, [&](int32_t start) { return FindNoCase(text, start); });
}

void RString::Split(char16_t separator, RStringList& list) const {
    const int32_t first = ToIndex(View().find_first_not_of(separator));
    if (first < 0) return;
    SplitAtEach(*this, first, 1, list, [=](const RString& text, int32_t start) { return text.Find(separator, start); });
}

void RString::Split(const RString& separator, RStringList& list) const {
    SplitAtEach(*this, 0, separator.Length, list,
                [=](const RString& text, int32_t start) { return text.FindNoCase(separator, start); });
}

RStringList RString::Split(char16_t separator) const {
    RStringList list;
    Split(separator, list);
    return list;
}

RStringList RString::Split(const RString& separator) const {
    RStringList list;
    Split(separator, list);
    return list;
}
