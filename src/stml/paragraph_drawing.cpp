/*
 * Paints paragraphs. `Draw` paints the background, finds the top of the text and asks a
 * `LineBreaker` for one line after another, which a `LinePainter` then draws symbol by symbol.
 * Positions are kept in 64 bits and limited only when a rectangle is made of them. The painter
 * lives for one call of `Draw`, so the colour that it remembers never outlasts the paragraph's
 * runs.
 */
#include <algorithm>

#include "graphics/drawer.h"
#include "graphics/font.h"
#include "stml/line_breaker.h"
#include "stml/paragraph.h"

namespace stml {
namespace {

/// Spreads the slack of a justified line: an equal step after every position, and what is left over on the blanks.
class Justifier {
public:
    Justifier(const Line& line, int64_t slack)
        : Step(line.Consumed >= 2 ? slack / (line.Consumed - 1) : 0),
          Remainder(slack - (line.Consumed - 1) * Step),
          Blanks(line.Blanks) {}

    int64_t GetStep() const { return Step; }

    /// What the next blank adds to its width.
    int64_t TakeBlankShare() {
        if (Blanks <= 0) return 0;
        // Dividing by the blanks still to come hands out the remainder to the last pixel: 3 over
        // two blanks becomes 1 and then 2.
        const int64_t share = Remainder / Blanks--;
        Remainder -= share;
        return share;
    }

private:
    // Must be declared before `Remainder`, whose initializer reads it; members are initialized in
    // the order of their declaration.
    int64_t Step;
    int64_t Remainder;
    int32_t Blanks;
};

class LinePainter {
public:
    LinePainter(const RSTMLDrawContext& context, RColor boxColor, bool invert)
        : Context(context), BoxColor(boxColor), Invert(invert) {}

    /// Draws `line` from `x` and `y`, widened by `slack`.
    void Draw(const Line& line, int64_t x, int64_t y, int64_t slack) {
        Justifier justifier(line, slack);
        RunCursor cursor = line.Start;
        for (int32_t i = 0; i < line.Shown; ++i) {
            // Always has a value: the line breaker counted `Shown` from this same start.
            const Symbol symbol = *cursor.Next();
            if (symbol.IsControl()) continue;
            const int64_t advance = symbol.Size.Width + (symbol.IsBlank() ? justifier.TakeBlankShare() : 0);
            // The right edge is inclusive: an advance of 8 from 10 covers 10 to 17.
            const RRect cell{Limit(x), Limit(y), Limit(x + advance - 1), Limit(y + line.Height - 1)};
            if (symbol.Run->Format.Inverted) Context.Target.FillRectangle(cell, BoxColor, RColorOp::Alphablend);
            if (symbol.IsPicture()) {
                symbol.Run->Image->Draw(Context, cell, Invert);
            } else if (symbol.Font) {
                const RFontGlyph& glyph = symbol.Font->GetGlyph(symbol.Character);
                // Lowers smaller fonts onto the common baseline: with a line ascent of 20, a font
                // with an ascent of 12 starts 8 pixels further down.
                DrawGlyph(glyph, *symbol.Run, x, y + line.Ascent - symbol.Font->GetAscent());
                y += glyph.Advance.Y;
            }
            x += advance + justifier.GetStep();
        }
    }

private:
    void DrawGlyph(const RFontGlyph& glyph, const RSTMLRun& run, int64_t x, int64_t y) {
        if (!glyph.Mask) return;
        // Compared by address, which holds as long as the runs are not touched while the paragraph
        // is drawn.
        if (&run != ColoredRun) {
            ColoredRun = &run;
            Color = GetTextColor(run.Format);
        }
        const RRect area =
            RRect::FromSize({Limit(x + glyph.Offset.X), Limit(y + glyph.Offset.Y)}, glyph.Mask->GetSize());
        Context.Target.AlphaMask(area, *glyph.Mask, {}, Color, RColorOp::Alphablend);
    }

    RColor GetTextColor(const RSTMLFormat& format) const {
        const RColor color =
            (format.Color ? Context.Drawer.GetColor(*format.Color) : Context.Color).Faded(format.Alpha);
        // An inverted run on an inverted ground is back to its plain colour.
        return format.Inverted != Invert ? InvertLightness(color) : color;
    }

    const RSTMLDrawContext& Context;
    RColor BoxColor;
    bool Invert;
    /// The colour is worked out once for each run.
    const RSTMLRun* ColoredRun = nullptr;
    RColor Color;
};

int64_t GetIndent(RSTMLAlignment alignment, int64_t slack) {
    switch (alignment) {
        // The slack is negative when an unwrapped line is too wide; the line then sticks out on
        // both sides. The shift always rounds down, where a division would round towards zero: 5
        // gives 3, and -4 gives -2.
        case RSTMLAlignment::Center: return (slack + 1) >> 1;
        case RSTMLAlignment::Right: return slack;
        default: return 0;
    }
}

}  // namespace
}  // namespace stml

void RSTMLParagraph::Draw(const RSTMLDrawContext& context, const RRect& rect, bool invert) const {
    // `DrawBackground` paints as the painter is being set up, and so before any text.
    stml::LinePainter painter(context, stml::GetInkColor(context, invert), DrawBackground(context, rect, invert));
    int64_t top = int64_t{rect.Top} + GetTopOffset(context, rect.GetSize());
    for (stml::LineBreaker lines(context, *this, rect.GetWidth()); const auto line = lines.NextLine();) {
        const int64_t slack = rect.GetWidth() - line->Width;
        // The last line and those ended by a line feed keep their natural spacing.
        const bool justify = Alignment == RSTMLAlignment::Justify && !line->IsHardBreak;
        painter.Draw(*line, rect.Left + stml::GetIndent(Alignment, slack), top, justify ? slack : 0);
        top += line->Height;
        // A line that starts within the rectangle is still drawn, even if it reaches below it.
        if (top > rect.Bottom) break;
    }
}

int32_t RSTMLParagraph::GetTopOffset(const RSTMLContext& context, RSize room) const {
    if (VerticalAlignment == RVerticalObjectLayout::Top) return 0;
    // Never negative, so text that is too tall starts at the top. With 70 of 100 pixels used,
    // centred text starts at 15 and bottom text at 30.
    const int32_t spare = room.Height - std::min(room.Height, Measure(context, room.Width).Height);
    return VerticalAlignment == RVerticalObjectLayout::Center ? spare / 2 : spare;
}
