/*
 * Measures and draws content made of text, a picture, both or a mask, and compares the results
 * with sums worked out from the font and the margins. The fixture supplies a white bitmap as the
 * target, a drawer bound to it, the style's normal font and a blue picture. Helpers build content
 * with known margins and spacing, so expected sizes can be written as plain additions. Where
 * something was drawn is found by looking for pixels that are no longer white, so a test that
 * draws again on the same target has to fill it first.
 */
#include "core/formatter.h"
#include "graphics/alpha_mask.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "graphics/text_line_layout.h"
#include "gui_core/content_data.h"
#include "gui_core/drawer_using_style.h"
#include "io/xml_item.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/gui_fixture.h"

namespace {

class ContentMeasure : public RGuiTest {
protected:
    // Font is a reference to the style's own font, so expected text sizes come from the same font
    // the normal text is measured with. The drawer keeps working on Target, which is declared
    // before it and so is destroyed after it.
    ContentMeasure() : Target({120, 80}), Drawer(Style), Font(*Style.GetFont(RStdFont::Normal, nullptr, {})) {
        Target.Fill(kWhite);
        Drawer.SetTarget(&Target);
        Picture.Create({32, 32});
        Picture.Fill(RColor::FromRGB(0, 0, 255));
    }

    // The margins of 2 and 3 apply on both sides, which is where the 4 in expected widths and the
    // 6 in expected heights come from.
    RShared<RContentData> Text(const RString& text, RTextFlags flags = RTextFlags::Left) {
        auto content = RContentData::CreateFromText(text, flags);
        content.MakeUnique().SetMargins(2, 3);
        return content;
    }

    // The content points at the fixture's Picture and does not own it, so it must not be used
    // after the fixture is gone.
    RShared<RContentData> TextAndPicture(const RString& text, RPicturePlacement placement) {
        auto content = Text(text);
        content.MakeUnique().Picture = &Picture;
        content.MakeUnique().PicturePlacement = placement;
        content.MakeUnique().Space = 20;
        return content;
    }

    RBitmap Target;
    RDrawerUsingStyle Drawer;
    const RFont& Font;
    RBitmap Picture;
};

TEST_F(ContentMeasure, TextsPicturesAndBothMeasureWithTheirMargins) {
    const RSize text = RMeasureText(Font, "ab cd");
    EXPECT_EQ(Text("ab cd")->ComputeSize(Drawer), (RSize{text.Width + 4, text.Height + 6}));
    // An empty text still takes the height of one line here, but its width is 0 without even the
    // margins.
    EXPECT_EQ(Text("")->ComputeSize(Drawer), (RSize{0, Font.GetLineHeight() + 6}));
    // One margin given alone leaves the other at 0, not at the style's.
    RXmlItem definition("c");
    definition.SetAttribute("borderx", 5);
    auto oneMargin = RContentData::CreateFromFormatter(RFormatter("{0} cd") << RString("ab"), RTextFlags::Left);
    oneMargin.MakeUnique().LoadXml(definition);
    EXPECT_EQ(oneMargin->GetText(), "ab cd");
    // The horizontal margin of 5 counts twice, giving 10, and the height is that of the text
    // alone.
    EXPECT_EQ(oneMargin->ComputeSize(Drawer), (RSize{text.Width + 10, text.Height}));

    const auto side = TextAndPicture("ab cd", RPicturePlacement::Left);
    // Side by side the widths add up, 32 + 20 + text + 4, and the taller picture sets the height
    // of 38. Stacked, the heights add up and the wider picture sets the width of 36.
    EXPECT_EQ(side->ComputeSize(Drawer), (RSize{32 + 20 + text.Width + 4, 32 + 6}));
    const auto stacked = TextAndPicture("ab", RPicturePlacement::Above);
    const RSize small = RMeasureText(Font, "ab");
    EXPECT_EQ(stacked->ComputeSize(Drawer), (RSize{32 + 4, 32 + 20 + small.Height + 6}));
    // Even at a width of 10, less than the picture's own 32, the height must not fall below
    // picture, spacing and margins, 58 in all.
    for (const int32_t width : {10, 40, 200}) {
        EXPECT_GE(stacked->ComputeHeightForWidth(Drawer, width), 32 + 20 + 6) << width;
    }
}

TEST_F(ContentMeasure, TextWrapsForAWidthAndNarrowsForAHeight) {
    const auto content = Text("ab cd");
    const int32_t word = Font.GetTextWidth("ab");
    int32_t used = 0;
    // The width has room for "ab", the margins and one spare pixel, so "cd" moves to a second
    // line. The used width reported back leaves out the spare pixel.
    const int32_t twoLines = content->ComputeHeightForWidth(Drawer, word + 4 + 1, &used);
    EXPECT_EQ(twoLines, 2 * Font.GetLineHeight() + 6);
    EXPECT_EQ(used, word + 4);
    EXPECT_EQ(content->ComputeHeightForWidth(Drawer, 1000), Font.GetLineHeight() + 6);
    // Narrower than the first character, the text gives no line at all.
    EXPECT_EQ(content->ComputeHeightForWidth(Drawer, 4 + 1), 6);
    // Going the other way, the height of two lines leads back to the width of one word.
    EXPECT_EQ(content->ComputeWidthForHeight(Drawer, twoLines), word + 4);
    EXPECT_EQ(content->ComputeMinimalWidth(Drawer), word + 4);
    EXPECT_TRUE(content->CanWrap());

    const auto single = Text("ab   ", RTextFlags::SingleLine);
    // On a single line the trailing spaces count towards the minimal width.
    EXPECT_EQ(single->ComputeMinimalWidth(Drawer), RMeasureText(Font, "ab   ", RTextFlags::SingleLine).Width + 4);
    EXPECT_FALSE(single->CanWrap());
}

TEST_F(ContentMeasure, TheMinimalHeightCountsEveryLineAndNothingForAnEmptyText) {
    const int32_t line = Font.GetLineHeight();
    EXPECT_EQ(Text("")->ComputeMinimalHeight(Drawer), 6);
    // A single-line text with a line feed still needs both lines.
    EXPECT_EQ(Text(u"ab\ncd", RTextFlags::SingleLine)->ComputeMinimalHeight(Drawer), 2 * line + 6);
    EXPECT_EQ(TextAndPicture("ab", RPicturePlacement::Left)->ComputeMinimalHeight(Drawer), std::max(32, line) + 6);
    EXPECT_EQ(TextAndPicture("ab", RPicturePlacement::Above)->ComputeMinimalHeight(Drawer), 32 + 20 + line + 6);
    // Without text both the line and the spacing of 20 drop out, leaving 32 + 6 = 38.
    EXPECT_EQ(TextAndPicture("", RPicturePlacement::Above)->ComputeMinimalHeight(Drawer), 32 + 6);
}

TEST_F(ContentMeasure, AnAlignedBlockIsPlacedAndAFillingOneIsNot) {
    auto content = TextAndPicture("", RPicturePlacement::Left);
    // The block is 36 by 38 with its margins, so it starts at (42, 21) and the picture itself at
    // (44, 24).
    content.MakeUnique().Alignment = RAlignment::Center;
    content->Draw(Drawer, Target.GetRect());
    // The picture with its margins is centred in 120 by 80.
    EXPECT_EQ(PaintedRect(Target, kWhite),
              (RRect::FromSize({(120 - 36 + 1) / 2 + 2, (80 - 38 + 1) / 2 + 3}, {32, 32})));

    Target.Fill(kWhite);
    // With LeftTop the block takes the whole area, and the picture is centred in the 116 by 74
    // that the margins leave: 2 + 85 / 2 = 44 and 3 + 43 / 2 = 24 in whole numbers.
    content.MakeUnique().Alignment = RAlignment::LeftTop;
    content->Draw(Drawer, Target.GetRect());
    EXPECT_EQ(PaintedRect(Target, kWhite).GetTopLeft(), (RPoint{2 + (116 - 32 + 1) / 2, 3 + (74 - 32 + 1) / 2}));
}

TEST_F(ContentMeasure, AnExplicitTextColourTakesTheTextOpacity) {
    auto content = Text("MMMM");
    content.MakeUnique().TextColor = RColor::FromRGB(255, 0, 0);
    // The transparent drawing comes first, while the target is still white, so that one painted
    // pixel would be noticed.
    content.MakeUnique().TextOpacity = 0;
    content->Draw(Drawer, Target.GetRect());
    EXPECT_TRUE(PaintedRect(Target, kWhite).IsEmpty());
    content.MakeUnique().TextOpacity = kOpaque;
    content->Draw(Drawer, Target.GetRect());
    const RRect painted = PaintedRect(Target, kWhite);
    ASSERT_FALSE(painted.IsEmpty());
    EXPECT_GE(painted.Left, 2);
    EXPECT_GE(painted.Top, 3);
}

TEST_F(ContentMeasure, AMaskIsDrawnInItsColourAndFadesWithThePictureOpacity) {
    RAlphaMask mask({8, 8});
    for (int32_t y = 0; y < 8; ++y) {
        // The left four columns cover fully and the right four not at all.
        for (int32_t x = 0; x < 8; ++x) mask.SetValue(x, y, x < 4 ? 255 : 0);
    }
    auto content = RContentData::CreateFromMask(mask, RStdColor::Text);
    content.MakeUnique().SetMargins(0, 0);
    // The mask is centred; blending divides by 256, so even a pixel of alpha 0 loses one level.
    const RPoint covered{(120 - 8) / 2, (80 - 8) / 2};
    // Six pixels to the right of the mask's corner at (56, 36) is column 6, in the uncovered half.
    const RPoint uncovered = covered + RPoint{6, 0};
    // Fills the target again before each drawing, so that one opacity's result does not blend into
    // the next, and returns the red level of the covered pixel.
    const auto draw = [&](uint8_t opacity) {
        Target.Fill(kWhite);
        content.MakeUnique().PictureOpacity = opacity;
        content->Draw(Drawer, Target.GetRect());
        EXPECT_GE(Target.GetPixel(uncovered.X, uncovered.Y).Red, 254) << int(opacity);
        return Target.GetPixel(covered.X, covered.Y).Red;
    };
    const uint8_t full = draw(kOpaque);
    const uint8_t half = draw(128);
    const uint8_t none = draw(0);
    EXPECT_LT(full, 10);
    // The gaps of 100 show that the middle opacity lies well between a full and an absent mask,
    // without tying the test to exact blending results.
    EXPECT_LT(full + 100, half);
    EXPECT_LT(half + 100, none);
}

}  // namespace
