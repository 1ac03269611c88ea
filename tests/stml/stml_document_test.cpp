#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"
#include "stml/stml.h"
#include "support/fixtures.h"
#include "support/graphics/pictures.h"
#include "support/graphics/styled_drawer.h"

namespace {

RString ReadDocument(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadFixture("stml/" + name);
    return RString::FromUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

/// Draws a document at `width`, as high as it needs, onto white, and saves the picture for a person to look at.
RBitmap Render(const RString& markup, int32_t width, const std::string& picture) {
    RSTML document;
    try {
        document.SetText(markup);
    } catch (const RException& error) {
        ADD_FAILURE() << error.Message.ToUtf8();
    }
    RBitmap scratch({1, 1});
    RStyledTestDrawer measuring(scratch);
    int32_t widest = 0;
    const int32_t height = document.ComputeHeightForWidth(measuring, width - 8, &widest, {});
    RBitmap bitmap = FilledBitmap({width, height + 8}, kWhite);
    RStyledTestDrawer drawer(bitmap);
    document.Draw(drawer, {4, 4, width - 5, height + 3}, {});
    SavePicture(bitmap, picture);
    return bitmap;
}

TEST(StmlDocument, DrawsTheHelpPage) {
    const RBitmap page = Render(ReadDocument("help.stml"), 420, "help_page");
    EXPECT_GT(page.GetHeight(), 200);
    // Justified text reaches both margins; a glyph may stand out of them by its side bearing.
    const RRect painted = PaintedRect(page, kWhite);
    EXPECT_GE(painted.Left, 2);
    EXPECT_LE(painted.Right, 420 - 3);
    EXPECT_GT(painted.Right, 380);
}

// Four cells of a quarter each: the values stand at the same places whatever the width.
TEST(StmlDocument, DrawsTheLogRowInFourEqualCells) {
    const RBitmap row = Render(ReadDocument("log_row.stml"), 480, "log_row");
    EXPECT_LT(row.GetHeight(), 60);
    for (int32_t cell = 0; cell < 4; ++cell) {
        RBitmap part({120, row.GetHeight()});
        for (int32_t y = 0; y < row.GetHeight(); ++y) {
            for (int32_t x = 0; x < 120; ++x) part.GetRow(y)[x] = row.GetPixel(cell * 120 + x, y);
        }
        EXPECT_FALSE(PaintedRect(part, kWhite).IsEmpty()) << "cell " << cell;
    }
}

TEST(StmlDocument, HostileMarkupEndsAndDraws) {
    EXPECT_NO_THROW(Render(ReadDocument("hostile.stml"), 200, "hostile"));
    // A word wider than the line is split, and the text after it stays.
    const RBitmap narrow = Render(u"<p>Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbb</p><p>last</p>"_s, 60, "split_word");
    EXPECT_GT(narrow.GetHeight(), 60);
    RBitmap scratch({1, 1});
    RStyledTestDrawer drawer(scratch);
    const auto heightOf = [&](const RString& markup) {
        RSTML document;
        document.SetText(markup);
        return document.ComputeHeightForWidth(drawer, 60, nullptr, {});
    };
    const RString word = u"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
    const int32_t alone = heightOf(word), lineHeight = heightOf(u"bbb"_s);
    EXPECT_GE(heightOf(word + u" bbb bbb bbb bbb bbb bbb bbb bbb"_s), alone + 3 * lineHeight);
}

/// Counts the fonts that a layout asks for: one for each piece of text that it measures.
class RCountingDrawer : public RStyledTestDrawer {
public:
    using RStyledTestDrawer::RStyledTestDrawer;

    const RFont* GetFont(std::optional<RStdFont> font) const override {
        ++Asked;
        return RStyledTestDrawer::GetFont(font);
    }

    mutable int64_t Asked = 0;
};

// Laying out eight times the text measures about eight times as much: the work, not the time, which a busy machine
// stretches.
TEST(StmlDocument, LayoutWorkGrowsLinearly) {
    RBitmap scratch({1, 1});
    RCountingDrawer drawer(scratch);
    const auto workFor = [&](int32_t paragraphs) {
        RString markup;
        for (int32_t i = 0; i < paragraphs; ++i) markup.Append(u"<p>Some words that wrap <b>in</b> a column.</p>"_s);
        RSTML document;
        document.SetText(markup);
        int32_t widest = 0;
        document.ComputeHeightForWidth(drawer, 150, &widest, {});
        drawer.Asked = 0;
        for (int repeat = 0; repeat < 3; ++repeat) document.ComputeHeightForWidth(drawer, 150, &widest, {});
        return drawer.Asked;
    };
    const int64_t small = workFor(200), large = workFor(1600);
    ASSERT_GT(small, 0);
    EXPECT_LE(large, small * 8 * 5 / 4) << small << " " << large;
}

}  // namespace

namespace {

/// The painted part of a document drawn 300 pixels wide.
RRect PaintedArea(const RString& markup, const std::string& picture) {
    return PaintedRect(Render(markup, 300, picture), kWhite);
}

TEST(StmlDocument, SurplusClosingTagsAreIgnored) {
    // The inversion depth never goes below 0, so the next "ci" still inverts: its background is black.
    const RBitmap inverted = Render(u"</ci></ci><ci>inverted</ci>"_s, 200, "surplus_ci");
    int32_t black = 0;
    for (const RColor color : inverted.GetColors()) black += color.Red < 50 ? 1 : 0;
    const RBitmap plain = Render(u"inverted"_s, 200, "plain");
    int32_t plainBlack = 0;
    for (const RColor color : plain.GetColors()) plainBlack += color.Red < 50 ? 1 : 0;
    EXPECT_GT(black, 2 * plainBlack);
}

TEST(StmlDocument, DeepRowsAndSelfExpandingTagSetsEnd) {
    RString deep;
    for (int i = 0; i < 70; ++i) deep.Append(u"<tr><td>"_s);
    deep.Append(u"deep"_s);
    // Rows beyond the deepest allowed one are ignored: their cells line up in the deepest row, the text in the last.
    EXPECT_FALSE(PaintedRect(Render(deep, 800, "deep_rows"), kWhite).IsEmpty());
    for (int i = 0; i < 5000; ++i) deep.Append(u"<tr><li>"_s);
    EXPECT_NO_THROW(Render(deep, 300, "deeper_rows"));

    EXPECT_NO_THROW(PaintedArea(u"<tagset name=x><x><x></tagset><x>text"_s, "self_tagset"));
    EXPECT_NO_THROW(PaintedArea(u"<tagset name=y><z></tagset><tagset name=z><y><y></tagset><y>text"_s, "cycle"));
}

TEST(StmlDocument, DegenerateObjectsDrawInsideTheirBox) {
    for (const RString& markup :
         {u"<indicator min=3 max=3 value=2>"_s, u"<indicator min=0 max=1 value=1e308>"_s, u"<img number=-1>"_s,
          u"<img>"_s, u"<tr><td width=100%>a</td><td width=100%>b</td></tr>"_s}) {
        const RRect painted = PaintedArea(markup, "object");
        EXPECT_TRUE(painted.IsEmpty() || RRect({0, 0, 299, 1000}).Contains(painted)) << markup.ToUtf8();
    }
}

}  // namespace

namespace {

TEST(StmlDocument, PercentCellsMeasureInWideArithmetic) {
    RSTML document;
    document.SetText(ReadDocument("log_row.stml"));
    RBitmap scratch({1, 1});
    RStyledTestDrawer drawer(scratch);
    int32_t widest = -1;
    const int32_t height = document.ComputeHeightForWidth(drawer, INT32_MAX, &widest, {});
    EXPECT_GT(height, 0);
    EXPECT_LT(height, 100);
    EXPECT_GT(widest, 0);
    const int32_t minimal = document.GetMinimalWidth(drawer, {});
    EXPECT_GT(minimal, 0);
    EXPECT_LT(minimal, 2000);
    const int32_t forHeight = document.ComputeWidthForHeight(drawer, height, {});
    EXPECT_GE(forHeight, minimal - 1);
    EXPECT_LE(forHeight, widest);
}

TEST(StmlDocument, DefaultRuleIsThirteenPixelsTall) {
    RSTML document;
    document.SetText(u"<hline/>"_s);
    RBitmap scratch({1, 1});
    RStyledTestDrawer drawer(scratch);
    int32_t widest = 0;
    EXPECT_EQ(document.ComputeHeightForWidth(drawer, 200, &widest, {}), 13);
}

}  // namespace

namespace {

/// The columns of row `y` that are not white, as text like "0-49 54-103".
std::string PaintedColumns(const RBitmap& bitmap, int32_t y) {
    std::string text;
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
        if (bitmap.GetPixel(x, y) == kWhite || (x > 0 && bitmap.GetPixel(x - 1, y) != kWhite)) continue;
        int32_t last = x;
        while (last + 1 < bitmap.GetWidth() && bitmap.GetPixel(last + 1, y) != kWhite) ++last;
        text += (text.empty() ? "" : " ") + std::to_string(x) + (last > x ? "-" + std::to_string(last) : "");
    }
    return text;
}

/// Draws `markup` into the whole of a white bitmap of `size`.
RBitmap DrawInto(const RString& markup, RSize size) {
    RSTML document;
    document.SetText(markup);
    RBitmap bitmap = FilledBitmap(size, kWhite);
    RStyledTestDrawer drawer(bitmap);
    document.Draw(drawer, bitmap.GetRect(), {});
    return bitmap;
}

// Cells stand side by side with the cell spaces between them; an indicator's bar runs from the middle to the value,
// which is held to the range; a rule without alpha is not drawn.
TEST(StmlDocument, PlacesCellsBarsAndRules) {
    const RBitmap row = DrawInto(
        u"<tr cellspaces=4><td width=50% padding=0><rectangle width=100% height=6></td>"
        u"<td width=50% padding=0><rectangle width=100% height=6></td></tr>"_s,
        {104, 10});
    EXPECT_EQ(PaintedColumns(row, 2), "0-49 54-103");

    const RBitmap bar =
        DrawInto(u"<indicator width=100 height=10 min=0 max=10 value=-5 middle=5 bordercolor=00000000>"_s, {100, 10});
    EXPECT_EQ(PaintedColumns(bar, 5), "0-49");

    const RBitmap rule = DrawInto(u"<hline alpha=0>"_s, {100, 13});
    EXPECT_TRUE(PaintedRect(rule, kWhite).IsEmpty());
    // The rule stands at (top + bottom - size) / 2, a little above the middle of its band.
    EXPECT_EQ(PaintedColumns(DrawInto(u"<hline>"_s, {100, 13}), 5), "6-93");
}

// The caller's colour is that of text which names none, unless it is transparent; text that names one keeps it.
TEST(StmlDocument, DrawsPlainTextInTheCallersColour) {
    const auto reddest = [](const RString& markup, RColor color) {
        RSTML document;
        document.SetText(markup);
        RBitmap bitmap = FilledBitmap({80, 20}, kWhite);
        RStyledTestDrawer drawer(bitmap);
        document.Draw(drawer, bitmap.GetRect(), {}, color);
        int32_t redness = INT32_MIN;
        for (const RColor pixel : bitmap.GetColors()) redness = std::max(redness, pixel.Red - int32_t{pixel.Green});
        return redness;
    };
    const RColor red = RColor::FromRGB(255, 0, 0);
    EXPECT_GT(reddest(u"Hello"_s, red), 100);
    EXPECT_LT(reddest(u"Hello"_s, red.WithAlpha(0)), 20);
    EXPECT_LT(reddest(u"<cd>Hello</cd>"_s, red), 20);
}

}  // namespace

namespace {

// A self-sizing cell keeps its unwrapped width where the row has room for it and wraps where it has not, down to its
// widest word; the row's narrowest width counts that word, not the whole text.
TEST(StmlDocument, SelfSizingCellWrapsWhereTheRowIsNarrower) {
    RSTML document;
    document.SetText(
        u"<tr padding=0 cellspaces=0><td width=20 padding=3></td>"
        u"<td autosize=1><p>alpha beta gamma delta epsilon zeta</td></tr>"_s);
    RBitmap scratch({1, 1});
    RStyledTestDrawer drawer(scratch);
    int32_t natural = 0;
    const int32_t oneLine = document.ComputeHeightForWidth(drawer, INT32_MAX, &natural, {});
    const int32_t minimal = document.GetMinimalWidth(drawer, {});
    ASSERT_LT(minimal, natural / 2);

    struct Case {
        int32_t width;
        bool wraps;
    };
    for (const Case& c : {Case{natural + 50, false}, Case{natural, false}, Case{natural * 3 / 4, true},
                          Case{(natural + minimal) / 2, true}, Case{minimal, true}}) {
        int32_t used = 0;
        const int32_t height = document.ComputeHeightForWidth(drawer, c.width, &used, {});
        EXPECT_EQ(height > oneLine, c.wraps) << c.width;
        EXPECT_LE(used, std::max(c.width, minimal)) << c.width;
        EXPECT_EQ(used == natural, !c.wraps) << c.width;
    }
}

}  // namespace
