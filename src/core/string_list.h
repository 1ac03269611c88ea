#pragma once

#include "core/array.h"
#include "core/string.h"

/// An array of texts. `Sort`, `InsertSorted` and `FindSorted` ignore case and accents; `IndexOf` is exact.
class RStringList : public RArray<RString> {
public:
    using RArray::RArray;

    /// The index of the first text that equals `text` apart from case and accents, or -1.
    int32_t IndexOfNoCase(const RString& text) const;

    RString Join(const RString& separator) const;

    /// Keeps only the letters and digits of each word, drops words that become empty, and joins a word of digits to the
    /// one before it: "Band", "2", "Gain!" become "Band 2", "Gain".
    void NormalizeWords();
};
