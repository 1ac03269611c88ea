#pragma once

#include <cstddef>
#include <string_view>

/// How many characters at the start of `text` pass `test`. Made for long runs: whole blocks are tested without a
/// branch, so that the compiler can use vector instructions.
template <typename Char, typename Test>
size_t RCountLeading(std::basic_string_view<Char> text, Test test) {
    constexpr size_t kBlockSize = 32;
    size_t count = 0;
    for (; count + kBlockSize <= text.size(); count += kBlockSize) {
        Char failures = 0;
        for (size_t i = 0; i < kBlockSize; ++i) failures |= !test(text[count + i]);
        if (failures) break;
    }
    while (count < text.size() && test(text[count])) ++count;
    return count;
}
