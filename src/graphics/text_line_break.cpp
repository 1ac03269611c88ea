/*
 * Walks a text once, adding up advances until a line feed, the width or the end stops it, and
 * notes possible breaks on the way.
 */
#include "graphics/text_line_break.h"

#include "graphics/font.h"

RLineBreak FindLineBreak(const RFont& font, std::u16string_view text, int32_t maxWidth) {
    RLineBreak found;
    RTextPrefix& taken = found.Fitting;
    for (const char16_t character : text) {
        // Noted before the width is checked, so a blank that no longer fits can still end the
        // line.
        if (IsLineBreakCharacter(character)) found.AtBreak = {taken.Length + 1, taken.Width};
        if (character == u'\n') return found;
        if (TakesRoomInLine(character)) {
            const int64_t width = int64_t{taken.Width} + font.GetAdvance(character);
            if (width > maxWidth) return found;
            taken.Width = RRect::Saturate(width);
        }
        ++taken.Length;
        if (IsSeparatorInWord(character)) found.AfterSeparator = taken;
    }
    found.ReachedEnd = true;
    return found;
}
