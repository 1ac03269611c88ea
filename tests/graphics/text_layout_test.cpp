#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/alpha_mask.h"
#include "graphics/bitmap_drawer.h"
#include "graphics/font.h"
#include "graphics/text_line_layout.h"
#include "support/graphics/pictures.h"
#include "support/graphics/test_font.h"

namespace {

class TextLayout : public testing::Test {
protected:
    TextLayout() {
        LoadMonospacedTestFont(Font, 12);
        A = Font.GetAdvance(u'a');
        H = Font.GetLineHeight();
    }

    /// The pens of the drawn glyphs that have pixels, by line.
    std::vector<std::vector<RPoint>> Pens(const RString& text, const RRect& rect, RTextFlags flags) const {
        std::vector<std::vector<RPoint>> lines;
        RTextLineLayout(Font, text, rect, flags).PlaceGlyphs([&](const RFontGlyph& glyph, RPoint pen) {
            if (!glyph.Mask) return;
            if (lines.empty() || lines.back().front().Y != pen.Y) lines.emplace_back();
            lines.back().push_back(pen);
        });
        return lines;
    }

    RFont Font;
    int32_t A = 0;
    int32_t H = 0;
};

TEST_F(TextLayout, BreaksAtBlanksAndAligns) {
    // Room for "aaa b" but not for "aaa bbb".
    const RRect rect{10, 20, 10 + 5 * A, 200};
    const auto left = Pens(u"aaa bbb"_s, rect, RTextFlags::Left);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].size(), 3u);
    EXPECT_EQ(left[1].front(), (RPoint{10, 20 + H}));

    const auto right = Pens(u"aaa bbb"_s, rect, RTextFlags::Right);
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0].back().X + A - 1, rect.Right);

    // A word wider than the line is split between characters.
    const auto split = Pens(u"aaaaaaaaaaaa"_s, rect, RTextFlags::Left);
    EXPECT_EQ(split.size(), 3u);
    // Where asked, a path or an address breaks after its last separator that fits, which stays at the end of the
    // line, and a blank comes first; otherwise it splits like any word.
    const struct {
        RString Text;
        std::vector<size_t> AfterSeparator;
        std::vector<size_t> Plain;
    } paths[] = {
        {u"a\\bbb\\cc"_s, {2, 4, 2}, {5, 3}},
        {u"aa/bbbbbbb"_s, {3, 5, 2}, {5, 5}},
        {u"a/b cc"_s, {3, 2}, {3, 2}},
    };
    for (const auto& path : paths) {
        for (const bool afterSeparator : {true, false}) {
            std::vector<size_t> lengths;
            const RTextFlags flags = afterSeparator ? RTextFlags::BreakAfterSeparator : RTextFlags::Left;
            for (const auto& line : Pens(path.Text, rect, flags)) lengths.push_back(line.size());
            EXPECT_EQ(lengths, afterSeparator ? path.AfterSeparator : path.Plain) << path.Text.ToUtf8();
        }
    }

    // Two line feeds give an empty line; a final one gives none.
    const RTextLineLayout feeds(Font, u"a\n\nb\n"_s, {0, 0, 500, 500}, RTextFlags::Left);
    EXPECT_EQ(feeds.GetLineCount(), 3);
    EXPECT_EQ(feeds.GetTotalHeight(), 3 * H);
    EXPECT_EQ(RMeasureText(Font, u"ab\nabc"_s), (RSize{3 * A, 2 * H}));
}

// A single line ends before a blank or control character that closes the text, so such a character moves neither a
// right-aligned line nor the measured width.
TEST_F(TextLayout, SingleLinesLeaveOutABlankThatEndsTheText) {
    const RTextFlags single = RTextFlags::SingleLine;
    EXPECT_EQ(RMeasureText(Font, u"ab "_s, single), (RSize{2 * A, H}));
    EXPECT_EQ(RMeasureText(Font, u"ab\t"_s, single).Width, 2 * A);
    EXPECT_EQ(RMeasureText(Font, u"a b\nc"_s, single).Width, 3 * A);
    const RRect rect{0, 0, 99, 99};
    const auto right = Pens(u"ab "_s, rect, single | RTextFlags::Right);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].back().X + A - 1, rect.Right);
    // Across several lines the final blank stays in the last line.
    EXPECT_EQ(RMeasureText(Font, u"ab "_s).Width, 3 * A);
}

TEST_F(TextLayout, TallTextCentredVerticallyStartsAtTheTop) {
    const RRect rect{0, 50, 100, 50 + H / 2};
    const auto lines = Pens(u"a\nb\nc"_s, rect, RTextFlags::VCenter);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0][0].Y, 50);
    // Lines whose top lies below the rectangle are left out, the one crossing its bottom is drawn.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(TextLayout, JustifiedLinesFillTheWidth) {
    const RRect rect{0, 0, 9 * A + 7, 500};
    const auto lines = Pens(u"aa bb cc dd ee"_s, rect, RTextFlags::Justify);
    ASSERT_GE(lines.size(), 2u);
    // The first line, "aa bb cc " with its breaking blank, has 9 characters and lacks W - 8 A pixels: each of the 8
    // joints gets (W - 8 A) / 8 of them, the rest goes to the two blanks that are drawn.
    const int32_t lacking = rect.GetWidth() - 8 * A;
    const int32_t spacing = lacking / 8;
    const int32_t remainder = lacking - 8 * spacing;
    EXPECT_EQ(lines[0].back().X, 7 * A + 7 * spacing + remainder);
    // The last line is left-aligned without extra room.
    EXPECT_EQ(lines.back()[1].X - lines.back()[0].X, A);
}

TEST_F(TextLayout, EmptyOrTransparentTextDrawsNothing) {
    RBitmap target = FilledBitmap({100, 40}, kWhite);
    RDrawerToRBitmap drawer(target);
    drawer.AlignedTextOut(Font, target.GetRect(), u""_s, RTextFlags::Left, kBlack, RColorOp::Alphablend);
    drawer.AlignedTextOut(Font, target.GetRect(), u"abc"_s, RTextFlags::Left, kBlack.WithAlpha(0),
                          RColorOp::Alphablend);
    EXPECT_EQ(PaintedRect(target, kWhite), RRect{});
    drawer.AlignedTextOut(Font, target.GetRect(), u"abc"_s, RTextFlags::Center | RTextFlags::VCenter, kBlack,
                          RColorOp::Alphablend);
    const RRect painted = PaintedRect(target, kWhite);
    EXPECT_FALSE(painted.IsEmpty());
    EXPECT_NEAR(painted.Left + painted.Right, 100, 4);
}

TEST_F(TextLayout, NarrowestWidthForAHeight) {
    const RString text = u"aa bb cc dd"_s;
    EXPECT_EQ(RMeasureMinimalTextWidth(Font, text, RTextFlags::Left), 2 * A);
    // Two lines: "aa bb" and "cc dd".
    EXPECT_EQ(RMeasureTextWidthForHeight(Font, text, 2 * H, RTextFlags::Left), 5 * A);
    EXPECT_EQ(RMeasureTextWidthForHeight(Font, text, H, RTextFlags::Left), 11 * A);
}

}  // namespace
