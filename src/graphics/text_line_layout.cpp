/*
 * Breaks a text into lines, measures them and hands out glyph positions. The constructor walks all
 * lines only to count them and find the widest; `PlaceGlyphs` walks them again from the start, so
 * no list of lines is kept. Both rely on `MeasureLine`, where each line begins right after the
 * characters the one before consumed. The measuring functions at the end lay out trial texts in
 * rectangles of a chosen width.
 */
#include "graphics/text_line_layout.h"

#include <algorithm>
#include <string_view>

#include "graphics/font.h"
#include "graphics/text_line_break.h"

namespace {

bool IsGap(char16_t character) {
    return character == u' ' || character == u'\t';
}

/// Hands out the pixels that a justified line lacks: an equal share after each character, the rest at the gaps.
class Justifier {
public:
    Justifier() = default;
    /// `consumed` is the whole line, with the character at which it broke.
    Justifier(std::u16string_view consumed, int64_t lacking) {
        // For "a b c " lacking 13 pixels there are 5 joints, so `Spacing` is 2 and `Remainder` 3.
        // The two inner blanks then take 1 and 2 of the remainder.
        const auto joints = std::ssize(consumed) - 1;
        Spacing = joints > 0 ? lacking / joints : 0;
        Remainder = lacking - joints * Spacing;
        // The character at which the line broke is not shown and so is no gap. `consumed` must not
        // be empty.
        Gaps = std::count_if(consumed.begin(), consumed.end(), IsGap) - IsLineBreakCharacter(consumed.back());
    }

    int64_t TakeAfter(char16_t character) {
        if (!IsGap(character) || Gaps <= 0) return Spacing;
        // Dividing by the gaps still left gives the last gap all that remains, so no pixel is lost
        // to rounding.
        const int64_t share = Remainder / Gaps--;
        Remainder -= share;
        return Spacing + share;
    }

private:
    int64_t Spacing = 0;
    int64_t Remainder = 0;
    int64_t Gaps = 0;
};

RTextLineLayout LayOutInWidth(const RFont& font, const RString& text, int32_t width, RTextFlags flags) {
    return {font, text, RRect::FromSize({width, RTextLineLayout::kUnbounded}), flags};
}

}  // namespace

// One measured line. Its views point into the layout's `Text` and must not outlive it.
struct RTextLineLayout::Line {
    std::u16string_view Consumed;
    /// Less the character at which the line broke.
    std::u16string_view Shown;
    int32_t Width;
    bool EndsParagraph;
};

RTextLineLayout::RTextLineLayout(const RFont& font, const RString& text, const RRect& rect, RTextFlags flags)
    : Font(font), Text(text), Rect(rect), Flags(flags) {
    if (IsSingleLine(flags)) {
        LineCount = 1;
        WidestLine = MeasureLine(0).Width;
    } else {
        size_t start = 0;
        // An empty line means the end of the text or a character too wide for the rectangle; going
        // on would never advance. "a\n" makes one line, "a\n\nb" three.
        for (Line line = MeasureLine(0); !line.Consumed.empty(); line = MeasureLine(start += line.Consumed.size())) {
            ++LineCount;
            WidestLine = std::max(WidestLine, line.Width);
        }
    }
    // An empty text has no height, although as a single line it still counts as one.
    if (!text.IsEmpty()) TotalHeight = RRect::Saturate(int64_t{LineCount} * font.GetLineHeight());
}

RTextLineLayout::Line RTextLineLayout::MeasureLine(size_t start) const {
    const std::u16string_view rest = Text.View().substr(start);
    const RLineBreak found = FindLineBreak(Font, rest, IsSingleLine(Flags) ? INT32_MAX : Rect.GetWidth());
    RTextPrefix wrapped = found.GetWrapped(BreaksAfterSeparator(Flags));
    // A single line leaves out a blank or control character that ends the text, in its width too.
    const bool endsWithBreak = found.ReachedEnd && found.AtBreak.Length == found.Fitting.Length;
    if (IsSingleLine(Flags) && endsWithBreak) wrapped = found.AtBreak;
    const std::u16string_view consumed = rest.substr(0, wrapped.Length);

    // `EndsAtBreak` is false at the end of the text, so a single line looks at its last character
    // itself. A wrapped last line keeps a closing blank, both shown and in its width.
    const bool hidesLast =
        IsSingleLine(Flags) ? !consumed.empty() && IsLineBreakCharacter(consumed.back()) : found.EndsAtBreak();
    return {.Consumed = consumed,
            .Shown = consumed.substr(0, consumed.size() - hidesLast),
            .Width = wrapped.Width,
            .EndsParagraph = found.ReachedEnd || consumed.ends_with(u'\n')};
}

int64_t RTextLineLayout::GetFirstLineTop() const {
    // Never negative, so a text higher than the rectangle starts at its top and runs over only at
    // the bottom.
    const int64_t spare = std::max<int64_t>(int64_t{Rect.GetHeight()} - TotalHeight, 0);
    switch (VerticalPart(Flags)) {
        case RTextFlags::VCenter: return Rect.Top + spare / 2;
        case RTextFlags::Bottom: return Rect.Top + spare;
        default: return Rect.Top;
    }
}

void RTextLineLayout::PlaceLine(const Line& line, int64_t top, const GlyphVisitor& visit) const {
    const int64_t spare = int64_t{Rect.GetWidth()} - line.Width;
    int64_t x = Rect.Left;
    Justifier justifier;
    switch (HorizontalPart(Flags)) {
        // A single line may be wider than the rectangle, which makes `spare` negative. The shift
        // rounds down where a division would round toward zero: 5 moves the line by 3, and -4 by
        // -2 rather than -1.
        case RTextFlags::Center: x += (spare + 1) >> 1; break;
        case RTextFlags::Right: x += spare; break;
        case RTextFlags::Justify:
            if (!line.EndsParagraph) justifier = {line.Consumed, spare};
            break;
        default: break;
    }

    int64_t y = top;
    for (const char16_t character : line.Shown) {
        if (!TakesRoomInLine(character)) continue;
        const RFontGlyph& glyph = Font.GetGlyph(character);
        // Only the visited pen is saturated; the running position stays in 64 bits.
        visit(glyph, {RRect::Saturate(x), RRect::Saturate(y)});
        x += Font.GetAdvance(character) + justifier.TakeAfter(character);
        y += glyph.Advance.Y;
    }
}

void RTextLineLayout::PlaceGlyphs(const GlyphVisitor& visit) const {
    size_t start = 0;
    int64_t top = GetFirstLineTop();
    for (int32_t index = 0; index < LineCount; ++index) {
        const Line line = MeasureLine(start);
        PlaceLine(line, top, visit);
        start += line.Consumed.size();
        top += Font.GetLineHeight();
        if (top > Rect.Bottom) break;
    }
}

RSize RMeasureText(const RFont& font, const RString& text, RTextFlags flags) {
    const RTextLineLayout layout = LayOutInWidth(font, text, RTextLineLayout::kUnbounded, flags);
    return {layout.GetWidestLine(), layout.GetTotalHeight()};
}

int32_t RMeasureMinimalTextWidth(const RFont& font, const RString& text, RTextFlags flags) {
    if (IsSingleLine(flags)) return RMeasureText(font, text, flags).Width;

    int64_t widest = 0;
    int64_t word = 0;
    for (const char16_t character : text) {
        // A break character ends the word and adds no width. Separators are not considered, so a
        // whole path counts as one word.
        word = IsLineBreakCharacter(character) ? 0 : word + font.GetAdvance(character);
        widest = std::max(widest, word);
    }
    return RRect::Saturate(widest);
}

int32_t RMeasureTextWidthForHeight(const RFont& font, const RString& text, int32_t height, RTextFlags flags) {
    int32_t lower = RMeasureMinimalTextWidth(font, text, flags);
    int32_t upper = RMeasureText(font, text, flags).Width;
    // At a difference of one, `middle` would equal `lower` and a failed trial would change
    // nothing, so the search stops there.
    while (int64_t{upper} - lower > 1) {
        const int32_t middle = lower + (upper - lower) / 2;
        // Tries one pixel below `middle`, which is still no less than `lower`, so either outcome
        // narrows the range. From 40 and 100 it tries 69: if that fits with a widest line of 64,
        // `upper` drops straight to 64, otherwise `lower` becomes 70.
        const RTextLineLayout trial = LayOutInWidth(font, text, middle - 1, flags);
        if (trial.GetTotalHeight() <= height) {
            upper = trial.GetWidestLine();
        } else {
            lower = middle;
        }
    }
    return upper;
}
