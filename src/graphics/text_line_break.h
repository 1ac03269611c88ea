#pragma once

#include <cstdint>
#include <string_view>

class RFont;

/// A line may break at a blank and at every control character.
constexpr bool IsLineBreakCharacter(char16_t character) {
    return character <= u' ';
}

/// Where asked, a word that is wider than its line breaks after the last of these that fits.
constexpr bool IsSeparatorInWord(char16_t character) {
    return character == u'\\' || character == u'/';
}

/// Of the control characters only the tab is drawn and measured in a line.
constexpr bool TakesRoomInLine(char16_t character) {
    return character >= u' ' || character == u'\t';
}

/// The first characters of a text.
struct RTextPrefix {
    int32_t Length = 0;
    int32_t Width = 0;
};

/// What the walk along the first line of a text has found.
struct RLineBreak {
    /// All characters before the first line feed, or before the first that does not fit.
    RTextPrefix Fitting;
    /// Up to the last break character met, which counts in the length but not in the width. Empty when there is none.
    RTextPrefix AtBreak;
    /// Up to the last separator in a word that fits, which is shown and counts in the width. Empty when there is none.
    RTextPrefix AfterSeparator;
    bool ReachedEnd = false;

    bool EndsAtBreak() const { return !ReachedEnd && AtBreak.Length > 0; }
    /// The line that word wrapping makes: a word that does not fit breaks wherever it must, or after a separator when
    /// `afterSeparator` and it has one.
    RTextPrefix GetWrapped(bool afterSeparator = false) const {
        if (EndsAtBreak()) return AtBreak;
        return afterSeparator && !ReachedEnd && AfterSeparator.Length > 0 ? AfterSeparator : Fitting;
    }
};

RLineBreak FindLineBreak(const RFont& font, std::u16string_view text, int32_t maxWidth);
