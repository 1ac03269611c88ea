#pragma once

#include "core/string.h"

#include <array>
#include <optional>

/// Replacement texts for characters below 256, for `RString::ReplaceCharacters`.
class RTextTable256 {
public:
    /// An empty replacement removes the character.
    void Set(uint8_t character, const RString& replacement) { Entries[character] = replacement; }

    /// Null when the character stays as it is.
    const RString* Find(char16_t character) const {
        return character < Entries.size() && Entries[character] ? &*Entries[character] : nullptr;
    }

private:
    std::array<std::optional<RString>, 256> Entries;
};
