#pragma once

#include <cstdint>
#include <functional>

#include "core/geometry.h"
#include "core/string.h"
#include "graphics/text_flags.h"

class RFont;
struct RFontGlyph;

/// Breaks a plain text into the lines of a rectangle. A line breaks at its last blank, or between two characters when
/// it has none; a character that is wider than the rectangle ends the text.
class RTextLineLayout {
public:
    /// A right or bottom edge that no text reaches.
    static constexpr int32_t kUnbounded = INT32_MAX - 2;

    /// `font` must outlive the layout.
    RTextLineLayout(const RFont& font, const RString& text, const RRect& rect, RTextFlags flags);

    // Of the whole text, even where it runs past the bottom of the rectangle.

    int32_t GetLineCount() const { return LineCount; }
    int32_t GetTotalHeight() const { return TotalHeight; }
    int32_t GetWidestLine() const { return WidestLine; }

    /// Receives a glyph and its pen, which stands at the top of the line.
    using GlyphVisitor = std::function<void(const RFontGlyph& glyph, RPoint pen)>;
    /// Visits the glyphs of the first line, and of every other whose top is not below the rectangle.
    void PlaceGlyphs(const GlyphVisitor& visit) const;

private:
    struct Line;

    Line MeasureLine(size_t start) const;
    int64_t GetFirstLineTop() const;
    void PlaceLine(const Line& line, int64_t top, const GlyphVisitor& visit) const;

    const RFont& Font;
    RString Text;
    RRect Rect;
    RTextFlags Flags;
    int32_t LineCount = 0;
    int32_t TotalHeight = 0;
    int32_t WidestLine = 0;
};

/// The size of a text that breaks only at its line feeds.
RSize RMeasureText(const RFont& font, const RString& text, RTextFlags flags = RTextFlags::Left);

/// The narrowest width that splits no word: that of the widest word, or of the whole of a single line.
int32_t RMeasureMinimalTextWidth(const RFont& font, const RString& text, RTextFlags flags);

/// About the narrowest width at which the wrapped text is no higher than `height`; the unwrapped width when there is
/// none.
int32_t RMeasureTextWidthForHeight(const RFont& font, const RString& text, int32_t height, RTextFlags flags);
