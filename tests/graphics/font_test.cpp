/*
 * Checks how a font measures text, breaks it to a width, renders glyphs and reacts to sizes or
 * data that it cannot use. The fixture loads a monospaced font at size 12 before each of its
 * tests, so expected widths are written as multiples of one advance and need no figures from the
 * font file. The tests without the fixture start from a closed font instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/exception.h"
#include "graphics/alpha_mask.h"
#include "graphics/font.h"
#include "support/graphics/test_font.h"

namespace {

class FontTest : public testing::Test {
protected:
    void SetUp() override { LoadMonospacedTestFont(Font, 12); }

    int32_t Advance() const { return Font.GetAdvance(u'a'); }

    RFont Font;
};

TEST_F(FontTest, MeasuresAndBreaksLikeTheEditsExpect) {
    const int32_t a = Advance();
    ASSERT_GT(a, 0);
    // Starts at -1 so that the 0 expected for empty text must have been written by the call.
    int32_t width = -1;
    EXPECT_EQ(Font.GetTextWidth(u""_s), 0);
    EXPECT_EQ(Font.GetFittingLength(u""_s, 100, &width), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(Font.GetWordWrapLength(u""_s, 100, &width), 0);

    // The line feed ends both walks; word wrapping counts it.
    EXPECT_EQ(Font.GetFittingLength(u"ab\ncd"_s, 1000, &width), 2);
    EXPECT_EQ(width, 2 * a);
    EXPECT_EQ(Font.GetWordWrapLength(u"ab\ncd"_s, 1000, &width), 3);
    EXPECT_EQ(width, 2 * a);

    // Room for "ab c" only.
    EXPECT_EQ(Font.GetFittingLength(u"ab cd"_s, 4 * a, &width), 4);
    EXPECT_EQ(width, 4 * a);
    // The break falls after the space, which counts in the length of 3 but not in the width, still
    // that of "ab".
    EXPECT_EQ(Font.GetWordWrapLength(u"ab cd"_s, 4 * a, &width), 3);
    EXPECT_EQ(width, 2 * a);

    // One unit less than a single advance: no character fits, and neither walk forces one through.
    EXPECT_EQ(Font.GetFittingLength(u"abc"_s, a - 1, &width), 0);
    EXPECT_EQ(Font.GetWordWrapLength(u"abc"_s, a - 1, &width), 0);
    EXPECT_EQ(Font.GetWordWrapLength(u"a b c"_s, 1000, &width), 5);
    EXPECT_EQ(width, 5 * a);

    // The spacing follows the last character too: 4 * 2 = 8.
    Font.ExtraSpacing = 2;
    EXPECT_EQ(Font.GetTextWidth(u"abcd"_s), 4 * a + 8);
}

TEST_F(FontTest, GlyphsAreRenderedOnceAndBlanksHaveNoMask) {
    const RFontGlyph& blank = Font.GetGlyph(u' ');
    EXPECT_EQ(blank.Mask, nullptr);
    EXPECT_GT(blank.Advance.X, 0);

    const RFontGlyph& glyph = Font.GetGlyph(u'M');
    ASSERT_NE(glyph.Mask, nullptr);
    // The same address shows that the second lookup reuses the stored glyph.
    EXPECT_EQ(&Font.GetGlyph(u'M'), &glyph);
    ASSERT_TRUE(glyph.Mask->GetRunList());
    EXPECT_FALSE(glyph.Mask->GetRunList()->empty());
    // The mask lies inside the line.
    EXPECT_GE(glyph.Offset.Y, 0);
    EXPECT_LE(glyph.Offset.Y + glyph.Mask->GetHeight(), Font.GetLineHeight());
}

TEST_F(FontTest, RefusesSizesOfMixedSignsNonFiniteOrHuge) {
    const int32_t lineHeight = Font.GetLineHeight();
    for (const auto& [height, width] : {std::pair{-12.0, 12.0},
                                        {12.0, -3.0},
                                        {std::nan(""), 0.0},
                                        {std::numeric_limits<double>::infinity(), 0.0},
                                        {1e6, 0.0},
                                        {0.0, -1e9}}) {
        // A refused size must leave the previous one in force, so the metrics are compared after
        // each throw.
        EXPECT_THROW(Font.SetSize(height, width), RException) << height << " " << width;
        EXPECT_EQ(Font.GetLineHeight(), lineHeight);
        EXPECT_EQ(Font.GetHeight(), 12);
    }
    // Two negative values agree in sign and are accepted.
    Font.SetSize(-20, -20);
    EXPECT_GE(Font.GetLineHeight(), 20);
}

TEST(Font, ClosedFontsRefuseSizesAndGiveBlankGlyphs) {
    RFont font;
    EXPECT_THROW(font.SetSize(12), RException);
    EXPECT_EQ(font.GetAdvance(u'a'), 0);
    EXPECT_EQ(font.GetGlyph(u'a').Mask, nullptr);
    EXPECT_THROW(font.LoadFromMemory("no font at all", 14), RException);
    EXPECT_FALSE(font.IsOpen());
}

// Bitmap fonts render packed rows of one bit a pixel.
TEST(Font, ExpandsOneBitGlyphs) {
    RFont font;
    const std::vector<uint8_t>& bytes = GetTestFontFile("pixels.bdf");
    font.LoadFromMemory(bytes.data(), bytes.size());
    font.SetSize(-4, -4);
    const RFontGlyph& glyph = font.GetGlyph(u'A');
    ASSERT_NE(glyph.Mask, nullptr);
    // Ten columns need two bytes a row; pixels 7 and 8 of the second row lie on either side of the
    // byte boundary.
    ASSERT_EQ(glyph.Mask->GetSize(), (RSize{10, 2}));
    const char* rows[] = {"##.......#", ".......##."};
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(glyph.Mask->GetValue(x, y), rows[y][x] == '#' ? 255 : 0) << x;
    }
    EXPECT_EQ(glyph.Advance.X, 11);
}

}  // namespace
