/*
 * Cuts a paragraph into lines without storing them. `RunCursor` turns the runs into one stream of
 * symbols, and `LineBreaker` reads ahead on a copy of its cursor, going back to the last separator
 * when a line overflows. A `Line` keeps only its start and its counts, so whoever draws it walks
 * the same symbols again.
 */
#include "stml/line_breaker.h"

#include <algorithm>
#include <utility>

#include "graphics/drawer.h"
#include "graphics/font.h"

namespace stml {

std::optional<Symbol> RunCursor::Next() {
    // A loop, since several empty runs may follow one another.
    for (; Run != End && Position == Run->GetLength(); ++Run) Position = 0;
    if (Run == End) return std::nullopt;

    const int32_t position = Position++;
    if (Run->Image) return Symbol{&*Run, nullptr, 0, Run->Image->GetSize(*Context)};

    // Looked up once for each run; copies of the cursor take it along.
    if (position == 0) Font = Context->Drawer.GetFont(Run->Format.Font.value_or(Context->Font));
    Symbol symbol{&*Run, Font, Run->Text[position]};
    if (Font) symbol.Size = {symbol.IsControl() ? 0 : Font->GetAdvance(symbol.Character), Font->GetLineHeight()};
    return symbol;
}

void Line::Fit(const Symbol& symbol) {
    Height = std::max(Height, symbol.Size.Height);
    if (symbol.Font) Ascent = std::max(Ascent, symbol.Font->GetAscent());
}

void Line::Append(const Symbol& symbol) {
    Fit(symbol);
    Width += symbol.Size.Width;
    Blanks += symbol.IsBlank();
    Consumed = ++Shown;
}

std::optional<Line> LineBreaker::NextLine() {
    // Gives exactly one line, even for a paragraph without text.
    if (IsSingleLine) return std::exchange(IsDone, true) ? std::nullopt : std::optional(TakeUnwrappedLine());
    const Line line = TakeWrappedLine();
    return line.Consumed == 0 ? std::nullopt : std::optional(line);
}

Line LineBreaker::TakeWrappedLine() {
    struct Break {
        Line Before;
        RunCursor After;
    };
    std::optional<Break> lastBreak;
    Line line{Cursor};
    for (RunCursor ahead = Cursor; const std::optional<Symbol> symbol = ahead.Next(); Cursor = ahead) {
        // A character lends the line its font even when the line then ends at it.
        if (!symbol->IsPicture()) line.Fit(*symbol);
        if (symbol->IsSeparator()) {
            // Copied before the separator is appended, so it is consumed but not shown. With
            // ten-pixel characters and a width of 50, "hello world" overflows at its blank:
            // `Shown` is 5, `Consumed` is 6, and the next line starts at "w".
            lastBreak = {line, ahead};
            ++lastBreak->Before.Consumed;
            lastBreak->Before.IsHardBreak = symbol->IsLineFeed();
        }
        const bool overflows = !symbol->IsControl() && line.Width + symbol->Size.Width > Width;
        if (overflows || symbol->IsLineFeed()) {
            // No separator so far: the word is split here, and `Cursor` still stands before the
            // symbol that did not fit.
            if (!lastBreak) return line;
            Cursor = lastBreak->After;
            return lastBreak->Before;
        }
        line.Append(*symbol);
    }
    line.IsHardBreak = true;
    return line;
}

Line LineBreaker::TakeUnwrappedLine() {
    Line line{.Start = Cursor, .IsHardBreak = true};
    bool endsInSeparator = false;
    while (const std::optional<Symbol> symbol = Cursor.Next()) {
        if (symbol->IsLineFeed()) {
            line.Fit(*symbol);
            return line;
        }
        line.Append(*symbol);
        endsInSeparator = symbol->IsSeparator();
    }
    // A trailing blank keeps its width, but is not drawn.
    if (endsInSeparator) line.Consumed = --line.Shown;
    return line;
}

}  // namespace stml
