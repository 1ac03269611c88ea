#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "stml/paragraph.h"

class RFont;

namespace stml {

/// One position of a paragraph: a character or a picture.
struct Symbol {
    const RSTMLRun* Run;
    /// Null for a picture, and when the drawer has no fonts.
    const RFont* Font;
    char16_t Character;
    /// The room it takes in a line. Control characters other than the tab have no width.
    RSize Size;

    bool IsPicture() const { return Run->Image.has_value(); }
    /// Whether a line may break here.
    bool IsSeparator() const { return !IsPicture() && Character <= u' '; }
    bool IsBlank() const { return !IsPicture() && (Character == u' ' || Character == u'\t'); }
    bool IsLineFeed() const { return !IsPicture() && Character == u'\n'; }
    bool IsControl() const { return IsSeparator() && !IsBlank(); }
};

/// Walks over the positions of a paragraph. A copy marks a place to come back to.
class RunCursor {
public:
    RunCursor(const RSTMLContext& context, const RSTMLParagraph& paragraph)
        : Context(&context), Run(paragraph.Runs.begin()), End(paragraph.Runs.end()) {}

    /// No value at the end of the paragraph.
    std::optional<Symbol> Next();

private:
    const RSTMLContext* Context;
    std::vector<RSTMLRun>::const_iterator Run;
    std::vector<RSTMLRun>::const_iterator End;
    int32_t Position = 0;
    const RFont* Font = nullptr;
};

struct Line {
    RunCursor Start;
    /// The positions that are drawn, and the blanks among them.
    int32_t Shown = 0;
    int32_t Blanks = 0;
    /// The same with the separator at which the line was broken.
    int32_t Consumed = 0;
    int64_t Width = 0;
    int32_t Height = 0;
    /// From the top to the baseline that all its fonts share.
    int32_t Ascent = 0;
    /// Ends at a line feed or with the paragraph, rather than for want of room.
    bool IsHardBreak = false;

    /// Makes the line tall enough for `symbol`.
    void Fit(const Symbol& symbol);
    void Append(const Symbol& symbol);
};

/// Breaks a paragraph into lines, for measuring and drawing alike. Lines break at blanks and control characters; a word
/// that is wider than a whole line is split.
class LineBreaker {
public:
    LineBreaker(const RSTMLContext& context, const RSTMLParagraph& paragraph, int32_t width)
        : Cursor(context, paragraph), Width(width), IsSingleLine(paragraph.SingleLine) {}

    /// No value at the end of the paragraph, which also comes when a line has no room for its first position.
    std::optional<Line> NextLine();

private:
    Line TakeWrappedLine();
    Line TakeUnwrappedLine();

    RunCursor Cursor;
    int32_t Width;
    bool IsSingleLine;
    bool IsDone = false;
};

}  // namespace stml
