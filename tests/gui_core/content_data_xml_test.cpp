/*
 * Checks how content is read from XML attributes, how it is copied and cleared, and how a control
 * measures, replaces and draws it. The first tests need no window and work on RContentData alone,
 * while the others put an RControlContent into a test window. Drawing is checked by reading pixels
 * back from small bitmaps.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "graphics/bitmap.h"
#include "gui_core/control_content.h"
#include "gui_core/drawer_using_style.h"
#include "stml/stml.h"
#include "support/gui_core/gui_fixture.h"
#include "support/io/bytes.h"

namespace {

// A definition that does not parse is recorded as a failure, but the function goes on and returns
// what the item held. An exception from LoadXml passes through to the test.
RContentData Loaded(std::string_view definition) {
    RXmlItem item;
    EXPECT_TRUE(LoadXmlText(item, definition));
    RContentData content;
    content.LoadXml(item);
    return content;
}

TEST(ContentDataXml, ReadsTheContentAttributes) {
    // The escaped attribute holds the markup <b>bold</b>. When both attributes are given the
    // document wins and the plain text is not kept.
    const RContentData both = Loaded(R"(<c stml="&lt;b&gt;bold&lt;/b&gt;" text="plain"/>)");
    EXPECT_NE(both.GetSTML(), nullptr);
    EXPECT_FALSE(both.HasText());

    // Two picture attributes are given, and the icon is the one that ends up in Picture, which
    // holds a single source.
    const RContentData pictures = Loaded(R"(<c text="t" icon="help" bitmap="no" font="bold" alignment="right,top"/>)");
    EXPECT_EQ(pictures.GetText(), "t");
    ASSERT_TRUE(std::holds_alternative<RStdIcon>(pictures.Picture));
    EXPECT_EQ(pictures.Font, RStdFont::Bold);
    EXPECT_EQ(pictures.Alignment, RAlignment::Right | RAlignment::Top);
    EXPECT_EQ(Loaded(R"(<c bitmap="question"/>)").Picture, RContentData::PictureSource(RStdBitmap::Question));
    // The unit after the number is ignored, so "7px" reads as 7.
    EXPECT_EQ(Loaded(R"(<c spacebetweentextandbitmap="7px"/>)").Space, 7);

    RXmlItem bad;
    // The attributes are applied one after another and not undone on failure: the text is already
    // set when the bad alignment throws, and the spacing of 9 is never reached.
    ASSERT_TRUE(LoadXmlText(bad, R"(<c text="kept" alignment="upwards" spacebetweentextandbitmap="9"/>)"));
    RContentData content;
    EXPECT_THROW(content.LoadXml(bad), RException);
    EXPECT_EQ(content.GetText(), "kept");
    EXPECT_EQ(content.Space, 0);
}

TEST(ContentDataXml, ClearingAndDocumentsKeepWhatTheyShould) {
    RContentData content;
    content.Alignment = RAlignment::Center;
    content.SetText("x");
    content.TextFlags = kCaptionTextFlags;
    // Making a document replaces the text flags with VCenter and makes the document single-line,
    // while the alignment set earlier stays.
    content.CreateSTMLDocument("<b>one line</b>");
    ASSERT_NE(content.GetSTML(), nullptr);
    EXPECT_TRUE(content.GetSTML()->SingleLine);
    EXPECT_EQ(content.TextFlags, RTextFlags::VCenter);
    EXPECT_EQ(content.Alignment, RAlignment::Center);

    // A copy owns a document of its own.
    const RContentData copy = content;
    EXPECT_NE(copy.GetSTML(), content.GetSTML());
    // Clearing the original after the copy shows that the copy's document does not depend on it.
    content.Clear();
    EXPECT_EQ(content.GetSTML(), nullptr);
    EXPECT_NE(copy.GetSTML(), nullptr);
}

class ControlContentTest : public RGuiTest {};

TEST_F(ControlContentTest, MeasuresAndReplacesItsContent) {
    auto window = MakeWindow<RTestWindow>();
    auto& control = window->Add<RControlContent>("c", RContentData::CreateFromText("Word"));
    const RSize natural = control.ComputeContentSize();
    EXPECT_GT(natural.Width, 0);
    control.SetFlag(RControlFlag::Plastic);
    // The Plastic flag must not change the measured width.
    EXPECT_EQ(control.ComputeContentSize().Width, natural.Width);

    // A reference taken before a replacement stays valid and unchanged.
    const RShared<RContentData> held = control.GetShownContent();
    control.SetContent(RContentData::CreateFromText("Other"));
    EXPECT_EQ(held->GetText(), "Word");
    EXPECT_EQ(control.GetShownContent()->GetText(), "Other");

    RXmlItem item;
    // Reading a definition replaces both the id "c" given at creation and the content set just
    // before.
    ASSERT_TRUE(LoadXmlText(item, R"(<c id="named" text="From the definition"/>)"));
    control.ReadDefinition(item);
    EXPECT_EQ(control.GetId(), "named");
    EXPECT_EQ(control.GetShownContent()->GetText(), "From the definition");
}

TEST_F(ControlContentTest, DrawsTheHighlightInPlaceOfTheStylesLook) {
    auto window = MakeWindow<RTestWindow>();
    auto& control = window->Add<RControlContent>("c", RContentData::CreateFromText("Word"));
    // The control gets the size of the bitmaps, so the pixels (0, 0) and (7, 5) are its opposite
    // corners.
    control.StoreSize({8, 6});
    RBitmap plain({8, 6});
    RBitmap highlighted({8, 6});
    // The same control is drawn twice, first without and then with the highlight flag, so the flag
    // is the only setting that differs between the two bitmaps.
    for (RBitmap* target : {&plain, &highlighted}) {
        target->Fill(kWhite);
        RDrawerUsingStyle drawer(Style);
        drawer.SetTarget(target);
        control.SetFlag(RControlFlag::HighlightDrawing, target == &highlighted);
        control.Draw(drawer);
        if (target == &highlighted) {
            // The shape colour with red, green and blue inverted, over the whole control.
            const RColor inverted = drawer.GetColor(RStdColor::Shape).Inverted();
            for (const RPoint corner : {RPoint{0, 0}, RPoint{7, 5}}) {
                const RColor pixel = target->GetPixel(corner.X, corner.Y);
                EXPECT_NEAR(pixel.Red, inverted.Red, 2);
                EXPECT_NEAR(pixel.Green, inverted.Green, 2);
                EXPECT_NEAR(pixel.Blue, inverted.Blue, 2);
            }
        }
    }
    EXPECT_NE(plain.GetPixel(3, 3), highlighted.GetPixel(3, 3));
}

}  // namespace
