#include <algorithm>
#include <string_view>

#include "graphics/font.h"
#include "graphics/text_line_break.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/scroll_bar.h"

// Widths are those that the drawer's text output gives: of the control characters only the tab takes room.

namespace {

int32_t WidthOf(const RFont& font, std::u16string_view text) {
    int64_t width = 0;
    for (const char16_t character : text) {
        if (TakesRoomInLine(character)) width += font.GetAdvance(character);
    }
    return RRect::Saturate(width);
}

/// How many characters of `text` fit into `maxWidth` entirely, up to the first line feed.
int32_t FittingLength(const RFont& font, std::u16string_view text, int32_t maxWidth) {
    int64_t taken = 0;
    int32_t length = 0;
    for (const char16_t character : text) {
        if (character == u'\n') break;
        if (TakesRoomInLine(character)) {
            taken += font.GetAdvance(character);
            if (taken > maxWidth) break;
        }
        ++length;
    }
    return length;
}

/// Where one line of text starts when it is centred in `width`, as the drawer's text output places it: a line ends at
/// its first line feed, and a blank or control character that ends it takes no room.
int32_t CenteringOffset(const RFont& font, std::u16string_view text, int32_t width) {
    text = text.substr(0, text.find(u'\n'));
    if (!text.empty() && IsLineBreakCharacter(text.back())) text.remove_suffix(1);
    return static_cast<int32_t>((int64_t{width} - WidthOf(font, text) + 1) >> 1);
}

std::u16string_view Piece(const RString& text, int32_t start, int32_t count = RString::kAll) {
    return text.View().substr(static_cast<size_t>(std::clamp(start, 0, text.GetLength())),
                              static_cast<size_t>(std::max(count, 0)));
}

}  // namespace

// Lines

void REdit::UpdateClientArea() {
    RControl::UpdateClientArea();
    RecomputeLines();
}

void REdit::RecomputeLines() {
    const auto lock = LockExclusive();
    Lines = {};
    if (!IsMultiLine()) return UpdateScrollBars();
    const RRect area = GetTextArea(GetClientRect());
    const int32_t width = area.GetWidth();
    if (width <= 0) return;
    const RFont& font = GetTextFont();
    if (HasOption(Option::WrapLines)) {
        SplitWrapped(font, width);
    } else {
        SplitWithoutWrap(font);
    }
    if (Lines.empty()) Lines.push_back({0, 0});
    FirstLine = std::max(std::min(FirstLine, static_cast<int32_t>(Lines.size()) - 1), 0);
    VisibleLines = font.GetLineHeight() > 0 ? area.GetHeight() / font.GetLineHeight() : 0;
    UpdateScrollBars();
}

void REdit::SplitWithoutWrap(const RFont& font) {
    LongestLine = 0;
    const std::u16string_view text = Text.View();
    size_t start = 0;
    while (start < text.size()) {
        const size_t feed = std::min(text.find(u'\n', start), text.size());
        const std::u16string_view line = text.substr(start, feed - start);
        Lines.push_back({static_cast<int32_t>(start), static_cast<int32_t>(line.size())});
        LongestLine = std::max(LongestLine, WidthOf(font, line));
        start = feed + 1;
    }
    if (text.ends_with(u'\n')) Lines.push_back({Text.GetLength(), 0});
}

void REdit::SplitWrapped(const RFont& font, int32_t width) {
    const std::u16string_view text = Text.View();
    int32_t position = 0;
    int32_t remaining = Text.GetLength();
    while (remaining > 0) {
        // A character wider than the field still gets a line of its own.
        const int32_t taken = std::max(FindLineBreak(font, text.substr(position), width - 1).GetWrapped().Length, 1);
        const int32_t start = position;
        position += taken;
        remaining -= taken;
        const char16_t last = text[position - 1];
        if (remaining == 0 && last == u'\n') {
            Lines.push_back({start, taken - 1});
            Lines.push_back({position, 0});
        } else if (remaining == 0) {
            Lines.push_back({start, taken});
        } else {
            // Only the blank or control character at which the line broke is left out; a long word keeps all.
            Lines.push_back({start, taken - (IsLineBreakCharacter(last) ? 1 : 0)});
        }
    }
}

int32_t REdit::GetCursorLine() const {
    const auto lock = LockShared();
    const auto count = static_cast<int32_t>(Lines.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t offset = Cursor - Lines[i].Start;
        if (offset >= 0 && (i == count - 1 || offset <= Lines[i].Length)) return i;
    }
    return count - 1;
}

int32_t REdit::PositionInLine(int32_t line) const {
    const RFont& font = GetTextFont();
    const Line& current = Lines[static_cast<size_t>(GetCursorLine())];
    const Line& target = Lines[static_cast<size_t>(line)];
    const int32_t x = WidthOf(font, Piece(Text, current.Start, Cursor - current.Start));
    return target.Start + FittingLength(font, Piece(Text, target.Start, target.Length), x);
}

// Scrolling

void REdit::UpdateScrollBars() {
    const auto lock = LockExclusive();
    if (!IsMultiLine()) {
        VerticalBar->SetVisible(false);
        HorizontalBar->SetVisible(false);
        return;
    }
    const bool wrapped = HasOption(Option::WrapLines);
    HorizontalBar->SetVisible(!wrapped);
    const RRect area = GetTextArea(GetClientRect());
    if (wrapped) {
        ScrollX = 0;
    } else {
        HorizontalBar->SetRange(0, LongestLine, ScrollX, area.Right - area.Left, false);
        ScrollX = HorizontalBar->GetPosition();
    }
    VerticalBar->SetVisible(true);
    VerticalBar->SetRange(0, std::max(static_cast<int32_t>(Lines.size()) - 1, 0), FirstLine, VisibleLines, false);
    FirstLine = VerticalBar->GetPosition();
}

void REdit::OnScrollBarChange() {
    const auto lock = LockExclusive();
    FirstLine = VerticalBar->GetPosition();
    ScrollX = HorizontalBar->GetPosition();
    Invalidate();
}

void REdit::SetScrollX(int32_t scroll) {
    const auto lock = LockExclusive();
    scroll = std::max(scroll, 0);
    if (scroll == ScrollX) return;
    ScrollX = scroll;
    UpdateScrollBars();
}

void REdit::EnsureCaretVisible() {
    const auto lock = LockExclusive();
    if (!IsMultiLine()) return;
    const int32_t line = GetCursorLine();
    if (line < 0) return;
    const int32_t visible = std::max(VisibleLines, 1);
    if (line < FirstLine || line >= FirstLine + visible) {
        FirstLine = line < FirstLine ? line : line - visible + 1;
        UpdateScrollBars();
        Invalidate();
    }
    if (HasOption(Option::WrapLines)) return;
    const Line& current = Lines[static_cast<size_t>(line)];
    const int32_t x = WidthOf(GetTextFont(), Piece(Text, current.Start, Cursor - current.Start));
    const int32_t width = GetTextArea(GetClientRect()).GetWidth();
    if (x < ScrollX) {
        SetScrollX(x);
    } else if (x >= ScrollX + width) {
        SetScrollX(x - width + 1);
    }
}

int32_t REdit::PositionFromPoint(RPoint point) const {
    const auto lock = LockShared();
    if (HasOption(Option::CenterText)) return Cursor;
    const RString text = GetDisplayText();
    const RFont& font = GetTextFont();
    const RRect area = GetTextArea(GetClientRect());
    if (IsMultiLine()) {
        if (Lines.empty()) return 0;
        const int32_t height = std::max(font.GetLineHeight(), 1);
        const int64_t row = (int64_t{FirstLine} * height - area.Top + point.Y) / height;
        const Line& line = Lines[static_cast<size_t>(std::clamp<int64_t>(row, 0, std::ssize(Lines) - 1))];
        const int32_t x = std::max(point.X + ScrollX - area.Left, 0);
        return line.Start + FittingLength(font, Piece(text, line.Start, line.Length), x);
    }
    if (point.X < area.Left) {
        // Left of the field: as many characters before the first shown one as fit into the distance.
        int64_t distance = int64_t{point.X} - area.Left;
        int32_t index = ScrollX - 1;
        while (index >= 1) {
            distance += WidthOf(font, Piece(text, index, 1));
            if (distance >= 0) break;
            --index;
        }
        return index;
    }
    return ScrollX + FittingLength(font, Piece(text, ScrollX), point.X - area.Left);
}

// Drawing

void REdit::DrawContent(RDrawer& drawer) {
    const RString text = GetDisplayText();
    if (text.IsEmpty()) ResetSelection();
    const RFont* font = drawer.GetFont(std::nullopt);
    if (!font) return;
    const RRect area = GetTextArea(GetClientRect());
    const RClipRectSaver clip(drawer, area);
    if (text.IsEmpty() && !IsActiveControl()) {
        const RFont* italic = drawer.GetFont(RStdFont::Italic);
        if (HintText.IsEmpty() || !italic) return;
        RTextFlags flags = RTextFlags::VCenter | RTextFlags::SingleLine;
        if (HasOption(Option::CenterText)) flags = flags | RTextFlags::Center;
        drawer.AlignedTextOut(*italic, area, HintText, flags, GetColor(RStdColor::Text), RColorOp::Alphablend);
        return;
    }
    if (IsMultiLine()) {
        DrawMultiLine(drawer, *font, text, area);
    } else {
        DrawSingleLine(drawer, *font, text, area);
    }
}

void REdit::DrawSingleLine(RDrawer& drawer, const RFont& font, const RString& text, const RRect& area) {
    if (Cursor < ScrollX) {
        SetScrollX(Cursor);
    } else {
        // Scrolls by whole characters until the caret fits.
        int64_t width = WidthOf(font, Piece(text, ScrollX, Cursor - ScrollX));
        while (width > area.Right - area.Left && ScrollX < text.GetLength()) {
            if (TakesRoomInLine(text[ScrollX])) width -= font.GetAdvance(text[ScrollX]);
            SetScrollX(ScrollX + 1);
        }
    }
    const std::u16string_view visible = Piece(text, ScrollX);
    const RColor color = GetColor(RStdColor::Text);
    RTextFlags flags = RTextFlags::VCenter | RTextFlags::SingleLine;
    int32_t left = area.Left;
    if (HasOption(Option::CenterText)) {
        flags = flags | RTextFlags::Center;
        left += CenteringOffset(font, visible, area.GetWidth());
    }
    drawer.AlignedTextOut(font, area, RString(visible), flags, color, RColorOp::Alphablend);
    if (const std::optional<Range> selection = GetSelection()) {
        const auto a = static_cast<size_t>(std::max(selection->Start - ScrollX, 0));
        const auto b = static_cast<size_t>(std::max(selection->End - ScrollX, 0));
        if (a < b) {
            const int32_t x0 = left + WidthOf(font, visible.substr(0, a));
            const int32_t w = WidthOf(font, visible.substr(a, b - a));
            drawer.FillRectangle({x0, area.Top, x0 + w - 1, area.Bottom}, color, RColorOp::Invert);
        }
    }
    if (!CaretShown) return;
    const int32_t x = left + WidthOf(font, visible.substr(0, static_cast<size_t>(std::max(Cursor - ScrollX, 0))));
    drawer.MoveTo({x, area.Top});
    drawer.LineTo({x, area.Bottom}, color, RColorOp::Invert);
}

void REdit::DrawMultiLine(RDrawer& drawer, const RFont& font, const RString& text, const RRect& area) {
    const int32_t left = area.Left - ScrollX;
    const int32_t height = font.GetLineHeight();
    const RColor color = GetColor(RStdColor::Text);
    const bool centered = HasOption(Option::CenterText);
    const RTextFlags flags = centered ? RTextFlags::SingleLine | RTextFlags::Center : RTextFlags::SingleLine;
    const std::optional<Range> selection = GetSelection();
    const int32_t cursorLine = GetCursorLine();
    int32_t top = area.Top;
    // Lines below the field would only be clipped away.
    for (auto i = static_cast<size_t>(FirstLine); i < Lines.size() && top <= area.Bottom; ++i, top += height) {
        const Line& line = Lines[i];
        const std::u16string_view shown = Piece(text, line.Start, line.Length);
        const RRect rect{left, top, area.Right, area.Bottom};
        drawer.AlignedTextOut(font, rect, RString(shown), flags, color, RColorOp::Alphablend);
        const int32_t x = left + (centered ? CenteringOffset(font, shown, rect.GetWidth()) : 0);
        if (selection) {
            const auto a = static_cast<size_t>(std::max(selection->Start - line.Start, 0));
            const auto b = static_cast<size_t>(std::clamp(selection->End - line.Start, 0, line.Length));
            if (a < b) {
                const int32_t x0 = x + WidthOf(font, shown.substr(0, a));
                const int32_t w = WidthOf(font, shown.substr(a, b - a));
                drawer.FillRectangle({x0, top, x0 + w - 1, top + height - 1}, color, RColorOp::Invert);
            }
        }
        if (CaretShown && static_cast<int32_t>(i) == cursorLine) {
            const auto offset = static_cast<size_t>(std::clamp(Cursor - line.Start, 0, line.Length));
            const int32_t caret = x + WidthOf(font, shown.substr(0, offset));
            drawer.MoveTo({caret, top});
            drawer.LineTo({caret, top + height - 1}, color, RColorOp::Invert);
        }
    }
}

// The caret

void REdit::StartCaret() {
    const auto lock = LockExclusive();
    CaretShown = true;
    Invalidate();
    StartTimer(kCaretBlink);
}

void REdit::StopCaret() {
    const auto lock = LockExclusive();
    CaretShown = false;
    Invalidate();
    if (IsTimerRunning()) StopTimer();
}

void REdit::OnIdle() {
    {
        const auto lock = LockExclusive();
        CaretShown = !CaretShown;
        InvalidatePart(GetClientRect());
    }
    UpdateNow();
}
