#include <gtest/gtest.h>

#include <string>

#include "core/string.h"
#include "stml/container.h"
#include "stml/objects.h"
#include "stml/paragraph.h"
#include "stml/stml.h"
#include "stml/table.h"

// The parser's items, written as a short text: paragraphs as [runs], runs as text with a font mark, rows as
// {cells}, cells as (items), and other objects by name.

namespace {

std::string Describe(const RSTMLContainer& container);

std::string Describe(const RSTMLRun& run) {
    std::string text = run.Image ? "#img" : run.Text.ToUtf8();
    if (run.Format.Font) text += "/f" + std::to_string(int(*run.Format.Font));
    if (run.Format.Color) text += "/c" + std::to_string(int(*run.Format.Color));
    if (run.Format.Inverted) text += "/inv";
    return text;
}

std::string Describe(const RSTMLItem& item) {
    if (const auto* paragraph = dynamic_cast<const RSTMLParagraph*>(&item)) {
        std::string text = "[";
        for (const RSTMLRun& run : paragraph->Runs) {
            if (run.GetLength() == 0 && paragraph->Runs.size() > 1) continue;
            text += (text.size() > 1 ? "|" : "") + Describe(run);
        }
        return text + "]" + (paragraph->Alignment == RSTMLAlignment::Center ? "c" : "");
    }
    if (const auto* row = dynamic_cast<const RSTMLTableRow*>(&item)) {
        std::string text = "{";
        for (const RSTMLTableCell& cell : row->Cells) text += "(" + Describe(cell) + ")";
        return text + "}";
    }
    if (const auto* container = dynamic_cast<const RSTMLContainer*>(&item)) return Describe(*container);
    if (dynamic_cast<const RSTMLLine*>(&item)) return "line";
    if (dynamic_cast<const RSTMLRectangle*>(&item)) return "rect";
    if (dynamic_cast<const RSTMLImage*>(&item)) return "img";
    return "?";
}

std::string Describe(const RSTMLContainer& container) {
    std::string text;
    for (const auto& child : container.Children) text += Describe(*child);
    return text;
}

std::string Parse(const char16_t* markup) {
    RSTML document;
    document.SetText(RString(markup));
    return Describe(document.GetItems());
}

TEST(StmlParser, BuildsTheItemsOfTheMarkup) {
    const struct {
        const char16_t* Markup;
        const char* Items;
    } cases[] = {
        {u"Hello", "[Hello]"},
        // Leading blanks of a paragraph go; the tokenizer drops text that is nothing but white space.
        {u"   Hello <b>World</b>  ", "[Hello |World/f1]"},
        {u"<b>x</b> <i>y</i>", "[x/f1| |y/f2]"},
        {u"<p>A<p>B", "[A][B]"},
        {u"<center>A</center>B", "[A]c[B]c"},
        {u"<b><i>x</b>y", "[x/f2|y/f1]"},
        {u"</b></b>x", "[x]"},
        {u"<tr><td>A</td>B<td>C</td></tr>D", "{([A])([C])}[D]"},
        {u"<tr><tr><td>A", "{([A])}"},
        {u"<tr><td>A<tr><td>B</tr>C", "{([A]{([B])}[C])}"},
        {u"<li>x", "{(img)([x])}"},
        {u"a<hline>b", "[a]line[b]"},
        {u"a<rectangle>b", "[ab]rect"},
        {u"<cred>a</cred><ci>b</ci>", "[a/c5|b/inv]"},
        {u"</ci></ci><ci>b", "[b/inv]"},
        {u"<tagset name=x><b></tagset><x>bold</x>plain", "[bold/f1|plain]"},
        {u"a &lt;&amp;&gt; b", "[a <&> b]"},
    };
    for (const auto& [markup, items] : cases) EXPECT_EQ(Parse(markup), items) << RString(markup).ToUtf8();
}

// The tokenizer sorts attributes by name, so of those that name a picture "number" beats "id", "id" beats "icon" and
// "icon" beats "bitmap", whatever order they are written in. A bare "img" is picture number 0.
TEST(StmlParser, PictureAttributesCountInNameOrder) {
    using Source = decltype(RSTMLImage::Source);
    const auto sourceOf = [](const char16_t* markup) {
        RSTML document;
        document.SetText(RString(markup));
        const auto& paragraph = dynamic_cast<const RSTMLParagraph&>(*document.GetItems().Children.front());
        return paragraph.Runs.front().Image->Source;
    };
    EXPECT_EQ(sourceOf(u"<img>"), Source(0));
    EXPECT_EQ(sourceOf(u"<img number=7 icon=right>"), Source(7));
    EXPECT_EQ(sourceOf(u"<img icon=right number=7>"), Source(7));
    EXPECT_EQ(sourceOf(u"<img id=ABCD bitmap=question>"), Source(int32_t(0x44434241)));
    EXPECT_EQ(sourceOf(u"<img bitmap=question icon=right>"), Source(RStdIcon::Right));
    EXPECT_EQ(sourceOf(u"<img bitmap=question>"), Source(RStdBitmap::Question));
}

TEST(StmlParser, BrokenSyntaxThrowsAndKeepsWhatCameBefore) {
    RSTML document;
    EXPECT_ANY_THROW(document.SetText(u"kept<p x=>"_s));
    EXPECT_EQ(Describe(document.GetItems()), "[kept]");
}

}  // namespace
