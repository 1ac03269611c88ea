/*
 * Tests the textured style from its definition to its pixels: reading and refusing packages,
 * applying settings, choosing a style from a folder, drawing elements and handing geometry to
 * controls. A definition goes through steps here: LoadResources reads the package,
 * RBaseStyle::Load or direct edits change its attributes, and SetOwner builds fonts, images and
 * metrics from them, so a later edit needs another SetOwner. Tests without windows keep a style on
 * the stack with a null owner. The others give the style to RWindows::Start and must destroy their
 * windows before RWindows::Stop. The sheets at the end draw many kinds and states, for checks and
 * for the eye.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "core/exception.h"
#include "graphics/bitmap_drawer.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/static.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "gui_core/drawer_using_style.h"
#include "gui_core/style_reads.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "io/xml_item.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/graphics/pictures.h"
#include "support/gui_controls/controls/entry_recorder.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/test_controls.h"
#include "support/io/scratch.h"
#include "values/enum_names.h"
#include "values/value_number.h"

namespace {

const std::string kSilver = "styles/Silver (standard sliders).rrf";
const std::string kDark = "styles/Default.rrf";

// This only reads the definition. A caller that needs fonts, images or metrics goes on with
// SetOwner or RWindows::Start.
void LoadFixture(RBaseStyle& style, const std::string& name) {
    const std::vector<uint8_t> bytes = ReadFixture(name);
    RMemoryStream stream(bytes);
    style.LoadResources(stream);
}

/// Loads the fixture and scales it by `factor` both ways, as the user's settings do.
void LoadScaledFixture(RBaseStyle& style, const std::string& name, double factor) {
    LoadFixture(style, name);
    RXmlItem settings("s"_s);
    settings.SetAttribute("ResizeX"_s, factor);
    settings.SetAttribute("ResizeY"_s, factor);
    // The qualified name switches off virtual dispatch. RTexturedStyle's own Load would look for a
    // style file in the style folder, while this one puts the settings into the definition that is
    // already there.
    style.RBaseStyle::Load(settings);
}

/// A style that keeps its definitions in a folder of the test's.
class FolderStyle : public RTexturedStyle {
public:
    // With StyleFolder set, GetStyleFolder answers with it and does not look at the user's or the
    // common data folder.
    explicit FolderStyle(const RString& folder) { StyleFolder = folder; }
};

TEST(BuiltInStyle, HoldsEveryResourceThatTheGuiAsksFor) {
    // This style gets no LoadResources call, so SetOwner takes the definition from the global
    // resources, which therefore have to be there first.
    RModule::EnsureGlobalResources();
    RTexturedStyle style;
    style.SetOwner(nullptr);
    // The loop runs over the enumeration's own count, so an icon added later without a picture
    // fails here. The loops after it have fixed counts.
    for (int32_t i = 0; i < REnum<RStdIcon>::GetCount(); ++i)
        EXPECT_EQ(style.GetIcon(static_cast<RStdIcon>(i), nullptr, {})->GetWidth(), 16) << i;
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(style.GetStdBitmap(static_cast<RStdBitmap>(i), nullptr, {})->GetWidth(), 32);
    for (int32_t i = 0; i < 14; ++i)
        EXPECT_EQ(style.GetCursor(static_cast<RStdCursor>(i), nullptr, {})->Image->GetWidth(), 32);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_GT(style.GetFont(static_cast<RStdFont>(i), nullptr, {})->GetTextWidth("Ag"_s), 0);
    EXPECT_EQ(style.GetMetric(RStyleMetric::AlphaEnabled), 255);
    EXPECT_EQ(style.GetMetric(RStyleMetric::CheckBoxIconSize), 14);
    EXPECT_EQ(style.GetDefaultSize(RControlType::Knob), (RSize{110, 42}));
    EXPECT_GT(style.GetCaptionHeight(RControlType::Window, RCaptionType::Large, false), 20);
    // The caption buttons fit the editor's caption.
    const RTexturedStyle::CaptionDefinition& large = style.Window.Large;
    // The inner height of the strip is the image's height less both borders. A caption button that
    // needs more would stick out of the strip.
    EXPECT_GE(large.CaptionImageHeight - large.ContentTopBorder - large.ContentBottomBorder,
              style.GetMinimalKindSize(RControlType::CaptionButton).Height);
}

TEST(BuiltInStyle, ScalesSizesAndFontsAndRefusesAbsurdFactors) {
    struct Case {
        const char* x;
        double expected;
    };
    // The last three cases are refused values: a text that is no number, a negative factor and one
    // that is far too large. Each of them has to count as 1.
    for (const Case& c : {Case{"2", 2.0}, Case{"0.8", 0.8}, Case{"abc", 1.0}, Case{"-3", 1.0}, Case{"1e9", 1.0}}) {
        RTexturedStyle style;
        LoadFixture(style, kSilver);
        RXmlItem settings("s"_s);
        settings.SetAttribute("ResizeX"_s, RString::FromUtf8(c.x));
        settings.SetAttribute("ResizeY"_s, RString::FromUtf8(c.x));
        style.RBaseStyle::Load(settings);
        style.SetOwner(nullptr);
        EXPECT_DOUBLE_EQ(style.GetResizeX(), c.expected) << c.x;
        EXPECT_EQ(style.ScaleX(100), static_cast<int32_t>(100 * c.expected));
        // The cast cuts the fraction off: 16 * 0.8 is 12.8, so the icon is 12 wide; at factor 2 it
        // is 32.
        EXPECT_EQ(style.GetIcon(RStdIcon::Ok, nullptr, {})->GetWidth(),
                  c.expected == 1.0 ? 16 : static_cast<int32_t>(16 * c.expected));
    }
}

TEST(BuiltInStyle, SizeFallbacksCrossAndOnlySomeMetricsScale) {
    RTexturedStyle style;
    LoadFixture(style, kSilver);
    RXmlItem& root = style.GetResources();
    RXmlItem& defaults = root.GetRequiredSubItem("defaultcontrolsizes"_s);
    RXmlItem& minimals = root.GetRequiredSubItem("minimalcontrolsizes"_s);
    // The general sizes differ on purpose, 22 for the default height and 12 for the minimal one,
    // so that the result tells which of them a fallback took.
    defaults.SetAttribute("y"_s, "22"_s);
    minimals.SetAttribute("x"_s, "12"_s);
    minimals.SetAttribute("y"_s, "12"_s);
    // A static sized only by its minimal width: the rest falls back crosswise to the general sizes.
    defaults.RemoveAttribute("staticx"_s);
    defaults.RemoveAttribute("staticy"_s);
    minimals.SetAttribute("staticx"_s, "50"_s);
    minimals.RemoveAttribute("staticy"_s);
    root.SetAttribute("checkboxiconsize"_s, "200"_s);
    for (const char* metric : {"xspaceinrcontent", "yspaceinrcontent", "hsplittersize", "windowbordersizey"})
        root.SetAttribute(RString::FromUtf8(metric), "10"_s);
    RXmlItem settings("s"_s);
    settings.SetAttribute("ResizeX"_s, "1.5"_s);
    settings.SetAttribute("ResizeY"_s, "1.5"_s);
    style.RBaseStyle::Load(settings);
    style.SetOwner(nullptr);

    // The width is the static's own minimal 50. The height comes from the general default, 22, and
    // not from the general minimal 12. Neither is scaled here.
    EXPECT_EQ(style.GetMinimalKindSize(RControlType::Static), (RSize{50, 22}));
    // With no default of its own the static takes the same two values, this time scaled: 50 * 1.5
    // is 75 and 22 * 1.5 is 33.
    EXPECT_EQ(style.GetDefaultSize(RControlType::Static), (RSize{75, 33}));
    // General sizes do not reach these kinds: the window has no default size and Empty has no
    // minimal one, although general values are set above.
    EXPECT_EQ(style.GetDefaultSize(RControlType::Window), (RSize{}));
    EXPECT_EQ(style.GetMinimalKindSize(RControlType::Empty), (RSize{}));
    // The check box's icon widens both of its sizes, unscaled, and leaves their heights.
    EXPECT_EQ(style.GetMinimalKindSize(RControlType::CheckBox).Width, 200);
    EXPECT_GE(style.GetDefaultSize(RControlType::CheckBox).Width, 200);
    EXPECT_LT(style.GetDefaultSize(RControlType::CheckBox).Height, 200);
    // Four metrics read 10 from the definition. Two of them follow the factor and become 15, while
    // the vertical content space and the border height stay at 10.
    EXPECT_EQ(style.GetMetric(RStyleMetric::XSpaceInRContent), 15);
    EXPECT_EQ(style.GetMetric(RStyleMetric::YSpaceInRContent), 10);
    EXPECT_EQ(style.GetMetric(RStyleMetric::HSplitterSize), 15);
    EXPECT_EQ(style.GetMetric(RStyleMetric::WindowBorderSizeY), 10);
}

TEST(BuiltInStyle, SettingsGoIntoTheDefinitionAndComeBack) {
    // Without a definition there is nothing to put settings into and nothing to take them from, so
    // both directions have to throw.
    RTexturedStyle unloaded;
    RXmlItem none("s"_s);
    EXPECT_THROW(unloaded.RBaseStyle::Load(none), RException);
    EXPECT_THROW(unloaded.Save(none), RException);

    RTexturedStyle style;
    LoadFixture(style, kSilver);
    RXmlItem settings("s"_s);
    settings.SetAttribute("ResizeX"_s, "1.25"_s);
    settings.SetAttribute("maincolor2"_s, "FF0000FF"_s);
    style.RBaseStyle::Load(settings);
    const RXmlItem& root = style.GetResources();
    EXPECT_EQ(root.GetAttribute("ResizeX"_s), "1.25"_s);
    // ResizeY was not among the settings and comes back as "1". The first main colour was not
    // given either and keeps its value, unlike the second.
    EXPECT_EQ(root.GetAttribute("ResizeY"_s), "1"_s);
    EXPECT_EQ(root.GetAttribute("maincolor2"_s), "FF0000FF"_s);
    EXPECT_EQ(root.GetAttribute("maincolor1"_s), "407392FF"_s);
    style.SetOwner(nullptr);
    RXmlItem saved("s"_s);
    // The target already holds the attribute in another spelling and with an old value. Save has
    // to replace it: a second entry beside it would make eight attributes, not seven.
    saved.SetAttribute("resizex"_s, "7"_s);
    style.Save(saved);
    EXPECT_EQ(saved.GetAttribute("ResizeX"_s), "1.25"_s);
    EXPECT_EQ(saved.GetAttributes().size(), 7u);  // four colours, two factors and the name

    RBitmap missing;
    // A picture that cannot be found becomes a single clear pixel, not an empty bitmap and not an
    // exception.
    style.LoadImage(missing, "nosuchpicture"_s, false);
    EXPECT_EQ(missing.GetSize(), (RSize{1, 1}));
    EXPECT_EQ(missing.GetPixel(0, 0).Alpha, 0);
}

TEST(BuiltInStyle, AMainColourChangesTheLook) {
    RTexturedStyle style;
    LoadFixture(style, kSilver);
    style.SetOwner(nullptr);
    // Samples the middle pixel of the second picture of the tracker's selector. The picture is
    // fetched again at each call, because SetOwner builds the images anew.
    const auto accent = [&style] {
        const RBitmap& groove = style.Tracker.Selector.GetNormal().Images[1]->Bitmap;
        return groove.GetPixel(groove.GetWidth() / 2, groove.GetHeight() / 2);
    };
    const RColor before = accent();
    // Copied by value, since the second SetOwner fills this state again.
    const RColor outline =
        style.Button.Image.States[static_cast<size_t>(RTexturedStyle::StateIndex::Clicked)].RectangleColor;
    RXmlItem settings("s"_s);
    settings.SetAttribute("maincolor3"_s, "E0302AFF"_s);
    style.RBaseStyle::Load(settings);
    // Load has only changed the definition; this second call builds the pictures from the new
    // colour.
    style.SetOwner(nullptr);
    const RColor after = accent();
    EXPECT_NE(before, after);
    EXPECT_NE(outline,
              style.Button.Image.States[static_cast<size_t>(RTexturedStyle::StateIndex::Clicked)].RectangleColor);
    // The new colour E0302A is red 224, green 48 and blue 42, so red must now outweigh blue, where
    // it was the other way round before.
    EXPECT_GT(after.Red, after.Blue);
    EXPECT_LT(before.Red, before.Blue);
    RXmlItem saved("s"_s);
    style.Save(saved);
    EXPECT_EQ(saved.GetAttribute("maincolor3"_s), "E0302AFF"_s);
}

TEST(BuiltInStyle, ACutOrCorruptFileFailsClearlyAndTheOldStyleStillDrawsText) {
    const std::vector<uint8_t> good = ReadFixture(kSilver);
    std::vector<std::vector<uint8_t>> damaged;
    // The cuts run from a few bytes to the whole file less one, so even a single missing byte at
    // the end has to be noticed.
    for (size_t cut : {size_t{5}, size_t{40}, good.size() / 2, good.size() - 1})
        damaged.emplace_back(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
    // A scrambled definition, and a data block that claims more than the file holds.
    damaged.push_back(good);
    // Overwrites bytes 12 to 59 and leaves the first twelve as they were; the second case changes
    // just one byte, at index 10.
    std::fill(damaged.back().begin() + 12, damaged.back().begin() + 60, uint8_t{0x5A});
    damaged.push_back(good);
    damaged.back()[10] = 0x7F;
    for (const std::vector<uint8_t>& bad : damaged) {
        RTexturedStyle style;
        // Each round starts with a working style, because the point is what remains of it after
        // the failed load.
        LoadFixture(style, kDark);
        style.SetOwner(nullptr);
        RMemoryStream stream(bad);
        // The damage may show while the package is read or while the style is built from it, so
        // both calls stand in the same block.
        try {
            style.LoadResources(stream);
            style.SetOwner(nullptr);
            ADD_FAILURE() << "a damaged file of " << bad.size() << " bytes loaded";
        } catch (const RException& error) {
            EXPECT_FALSE(error.Message.IsEmpty());
        }
        // Runs after the failure and asks the style loaded before it: its font must still be there
        // and still measure text.
        EXPECT_GT(style.GetFont(RStdFont::Normal, nullptr, {})->GetTextWidth("Text"_s), 0);
    }
}

TEST(BuiltInStyle, FontsKeepTheirBytesWhenTheNextDefinitionFailsEarly) {
    RTexturedStyle style;
    LoadFixture(style, kDark);
    style.SetOwner(nullptr);
    // The reference is used again after the failed rebuild, so that failure has to leave the font
    // object in place.
    const RFont& font = *style.GetFont(RStdFont::Bold, nullptr, {});
    const int32_t width = font.GetTextWidth("Syncor"_s);
    {
        // A package that can be read but holds no more than an empty "resources" item, so the
        // build stops early. The block ends the stream's life before the font is used again.
        RMemoryStream package;
        RXmlItem root("style"_s);
        root.AddSubItem("resources"_s);
        // Saved and read back through the same stream, which is why the position is set back to 0
        // in between.
        root.SaveCompressedWithData(package, {});
        package.Seek(0);
        style.LoadResources(package);
    }
    EXPECT_THROW(style.SetOwner(nullptr), RException);  // no "iconcolor"
    // Without this the width could come from glyphs cached before the failure and would say
    // nothing about the font's bytes.
    style.GetFont(RStdFont::Bold, nullptr, {})->ClearGlyphCache();
    EXPECT_EQ(font.GetTextWidth("Syncor"_s), width);
}

TEST(BuiltInStyle, ARefusedFontSizeShrinksOnlyTheHeightAndGivesUpBelowAPixel) {
    struct Case {
        const char16_t* attribute;
        bool loads;
    };
    // The same number is tried in both attributes: as a height it is reduced until the font takes
    // it, as a width it has to be refused.
    for (const Case& c : {Case{u"height", true}, Case{u"width", false}}) {
        RTexturedStyle style;
        LoadFixture(style, kSilver);
        // Far beyond what a font accepts.
        style.GetResources()
            .GetRequiredSubItem("fonts"_s)
            .GetRequiredSubItem("normal"_s)
            .SetAttribute(RString::Borrow(c.attribute), "4000"_s);
        if (c.loads) {
            style.SetOwner(nullptr);
            const double height = style.GetFont(RStdFont::Normal, nullptr, {})->GetHeight();
            // The two bounds mean that a tenth was taken off about thirteen times: 4000 * 0.9^13
            // is about 1017, between 1130 after twelve steps and 915 after fourteen.
            EXPECT_LT(height, 4000 * std::pow(0.9, 12));
            EXPECT_GT(height, 4000 * std::pow(0.9, 14));
            continue;
        }
        // Only the height shrinks, so the width of 4000 remains at each attempt and the build has
        // to end with the message below.
        try {
            style.SetOwner(nullptr);
            ADD_FAILURE() << "a font took a width of 4000 pixels";
        } catch (const RException& error) {
            EXPECT_EQ(error.Message, "Unable to accept required font size."_s);
        }
    }
}

TEST(BuiltInStyle, ANumberBeyondWhatTheStyleCanComputeWithReadsAsIfAbsent) {
    // Each hostile number must read as the neutral text does: "" for an absent attribute, or a number.
    struct Case {
        // Names of the nested items that lead from the root to the one that is changed; an empty
        // path means the root itself.
        std::vector<const char*> path;
        const char* attribute;
        const char* hostile;
        const char* neutral;
        // Reads one number from the finished style. The two results are compared for equality, so
        // the hostile text must give the very value of the neutral one.
        std::function<double(RTexturedStyle&)> probe;
    };
    const auto fontHeight = [](RTexturedStyle& s) { return s.GetFont(RStdFont::Normal, nullptr, {})->GetHeight(); };
    const auto firstImage = [](const RTexturedStyle& s) -> const RTexturedStyle::ElementImage& {
        return *s.CheckBox.On.GetNormal().Images.front();
    };
    // Folds a whole picture into one number. The weights 1, 3 and 7 keep a change in one channel
    // from being hidden by an equal and opposite change in another.
    const auto pixels = [firstImage](const RTexturedStyle& s) {
        double sum = 0;
        for (const RColor& pixel : firstImage(s).Bitmap.GetColors())
            sum += pixel.Red + 3 * pixel.Green + 7 * pixel.Blue;
        return sum;
    };
    const std::vector<const char*> picture = {"checkbox", "on", "normal", "image"};
    // The numbers fail in different ways. 1e400 is beyond a double; 18446744073709551617 is 2^64 +
    // 1 and would wrap to 1 in 64 bits; 1073741824 is 2^30, whose double no longer fits 32 signed
    // bits; 2000000000 fits them until it is scaled by 2.
    const Case cases[] = {
        {{"fonts", "normal"}, "height", "1e400", "", fontHeight},
        {{"fonts", "normal"}, "height", "-1e400", "", fontHeight},
        {{"fonts", "normal"}, "width", "1e400", "", fontHeight},
        {{"fonts", "normal"}, "height", "1e300", "", fontHeight},
        {picture, "hcorner", "99999999999", "", [=](const auto& s) { return firstImage(s).MinW; }},
        {picture, "vcorner", "1073741824", "", [=](const auto& s) { return firstImage(s).MinH; }},
        {picture, "changecontrast", "1e30", "", pixels},
        {picture, "changebrightness", "-1e30", "", pixels},
        {picture, "changesaturation", "1e30", "", pixels},
        {picture, "multiplysaturation", "1e30", "", pixels},
        {{"window", "normalcaption"},
         "captionheight",
         "2000000000",
         "0",
         [](const auto& s) { return s.Window.Normal.CaptionHeight; }},
        {{"hscrollbar"},
         "arrowsize",
         "18446744073709551617",
         "0",
         [](const auto& s) { return s.HScrollBar.ArrowSize; }},
        {{"defaultcontrolsizes"},
         "buttonx",
         "2000000000",
         "",
         [](const auto& s) { return s.GetDefaultSize(RControlType::Button).Width; }},
        {{},
         "deflayoutspace",
         "-99999999999999999999",
         "",
         [](const auto& s) { return s.GetMetric(RStyleMetric::DefLayoutSpace); }},
        {{"knob"}, "selectorratio", "1e300", "", [](const auto& s) { return s.Knob.SelectorRatio; }},
    };
    // Builds a new style for each reading, so no case sees the edit of another. The factor of 2 is
    // part of the test, as some numbers go out of range only when they are scaled.
    const auto read = [](const Case& c, const char* text) {
        auto style = std::make_unique<RTexturedStyle>();
        LoadScaledFixture(*style, kSilver, 2.0);
        RXmlItem* item = &style->GetResources();
        for (const char* name : c.path) item = &item->GetRequiredSubItem(RString::FromUtf8(name));
        // An empty text means that the attribute is taken away, which is not the same as setting
        // it to an empty string.
        if (*text) {
            item->SetAttribute(RString::FromUtf8(c.attribute), RString::FromUtf8(text));
        } else {
            item->RemoveAttribute(RString::FromUtf8(c.attribute));
        }
        style->SetOwner(nullptr);
        return style;
    };
    for (const Case& c : cases) {
        const std::unique_ptr<RTexturedStyle> hostile = read(c, c.hostile);
        // The neutral style is a temporary that lives until this statement's comparison is done,
        // long enough for the probe to read from it.
        EXPECT_EQ(c.probe(*hostile), c.probe(*read(c, c.neutral))) << c.attribute << " = " << c.hostile;
    }
}

TEST(BuiltInStyle, TheGuiStopsCleanlyAfterADefinitionThatFailed) {
    auto owned = std::make_unique<RTexturedStyle>();
    // RWindows owns the style after the move; the reference lets the test break the definition
    // while the GUI runs.
    RTexturedStyle& style = *owned;
    LoadFixture(style, kDark);
    RWindows::Start(*RModule::EnsureGlobalResources(), std::move(owned), std::make_unique<ROffscreenWindowSystem>());
    RMemoryStream package;
    RXmlItem root("style"_s);
    // A bare root item without children: the package itself can be read, and the failure comes
    // only when the style is built from it.
    root.SaveCompressedWithData(package, {});
    package.Seek(0);
    style.LoadResources(package);
    // Passing the style's present owner builds it again in place. Tests with a running GUI apply
    // their edits in the same way.
    EXPECT_THROW(style.SetOwner(style.GetOwner()), RException);  // no "iconcolor"
    EXPECT_NO_THROW(RWindows::Stop());
    // Null shows that Stop went through to its end even though the style was left with a
    // definition that cannot be built.
    EXPECT_EQ(RWindows::Find(), nullptr);
}

TEST(BuiltInStyle, WithoutLarge4TheLarge3FontServesAtThreeTimesItsSize) {
    // The second round gives large3 no height at all. The expected 36 is three times 12, so 12 is
    // what an absent height counts as; with 20 the result is 60.
    for (const char16_t* height : {u"20", u""}) {
        RTexturedStyle style;
        LoadFixture(style, kSilver);
        RXmlItem& fonts = style.GetResources().GetRequiredSubItem("fonts"_s);
        fonts.RemoveSubItems("large4"_s);
        RXmlItem& large3 = fonts.GetRequiredSubItem("large3"_s);
        large3.RemoveAttribute("height"_s);
        // An empty text leaves the attribute out, as it was removed just before.
        if (*height) large3.SetAttribute("height"_s, RString::Borrow(height));
        style.SetOwner(nullptr);
        EXPECT_DOUBLE_EQ(style.GetFont(RStdFont::Large4, nullptr, {})->GetHeight(), *height ? 60.0 : 36.0);
    }
}

class StyleFolders : public ScratchTest {
protected:
    // Copies a fixture into the test's own folder. The file's name without its extension is the
    // name under which the style is asked for and which GetName answers.
    void Install(const RString& name, const std::string& fixture) {
        const std::vector<uint8_t> bytes = ReadFixture(fixture);
        // The length is passed along with the bytes, since the data is binary and may hold zeros
        // that would end a plain string.
        WriteFile(At(name + ".rrf"_s), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

TEST_F(StyleFolders, ChooseByNameAndFallBackToDefaultThenToTheFirst) {
    Install("Default"_s, kDark);
    Install("Silver (standard sliders)"_s, kSilver);
    struct Case {
        const char16_t* asked;
        const char16_t* loaded;
    };
    // An empty name and a name without a file both lead to Default; only a name that exists is
    // taken as it is.
    for (const Case& c : {Case{u"Silver (standard sliders)", u"Silver (standard sliders)"}, Case{u"", u"Default"},
                          Case{u"Missing", u"Default"}}) {
        FolderStyle style(Folder);
        RXmlItem settings("s"_s);
        settings.SetAttribute("Style"_s, RString::Borrow(c.asked));
        style.Load(settings);
        EXPECT_EQ(style.GetName(), RString::Borrow(c.loaded)) << RString::Borrow(c.asked).ToUtf8();
    }
    RStringList names;
    // The list gives bare names without the extension, and Default comes first.
    RTexturedStyle::ListStyles(Folder, names);
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names[0], "Default"_s);
}

TEST_F(StyleFolders, WithoutAnyDefinitionTheStyleSaysSo) {
    // Drops the global resources that SetOwner would otherwise take a definition from. Tests that
    // need them ask for them again.
    RModule::ReleaseGlobalResources();
    // A file of this name in the current folder is another source for a definition. With it the
    // expected exception would not come, so the test steps aside.
    if (RFile::Exists(RFileName::Combine(RFile::GetCurrentDirectory(), "rstyle.rrf"_s)))
        GTEST_SKIP() << "the current folder holds a definition";
    RTexturedStyle style;
    try {
        style.SetOwner(nullptr);
        ADD_FAILURE() << "a style without any definition loaded";
    } catch (const RException& error) {
        EXPECT_EQ(error.Message, "No style definition has been found."_s);
    }
    // The failed attempt must not leave a half-filled definition behind.
    EXPECT_FALSE(style.HasResources());
}

TEST_F(StyleFolders, TheUsersFolderHidesTheCommonOneOnceItExists) {
    const RString user = RFileName::Combine(RFile::GetSystemPath(RSystemPath::UserData), "RTexturedStyles"_s);
    const RString common = RFileName::Combine(RFile::GetSystemPath(RSystemPath::Data), "RTexturedStyles"_s);
    RTexturedStyle style;
    // The qualified call reaches the general version, whose folder is "RStyles". The textured
    // style's own version, asked further down, uses "RTexturedStyles".
    EXPECT_EQ(style.RStyle::GetStyleFolder(), RFileName::Combine(RFile::GetSystemPath(RSystemPath::Data), "RStyles"_s));
    // A folder that was set explicitly is the answer of both versions.
    EXPECT_EQ(FolderStyle(Folder).GetStyleFolder(), Folder);
    EXPECT_EQ(FolderStyle(Folder).RStyle::GetStyleFolder(), Folder);
    const RString installed = RFileName::Combine(common, "Default.rrf"_s);
    // The test creates these paths and deletes them at the end, so it is skipped where either
    // exists already and would be somebody's installed styles.
    if (RFile::Exists(user) || RFile::Exists(installed)) GTEST_SKIP() << "this machine has styles installed";
    EXPECT_EQ(style.GetStyleFolder(), common);
    RFile::CreatePath(common);
    const std::vector<uint8_t> bytes = ReadFixture(kDark);
    WriteFile(installed, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    style.Load(RXmlItem("s"_s));
    EXPECT_EQ(style.GetName(), "Default"_s);
    // From here on the user's folder is chosen because it exists; what it holds plays no part in
    // the choice.
    RFile::CreatePath(user);
    EXPECT_EQ(style.GetStyleFolder(), user);
    // Empty, it still hides the common folder.
    try {
        style.Load(RXmlItem("s"_s));
        ADD_FAILURE() << "a style loaded from an empty folder";
    } catch (const RException& error) {
        EXPECT_EQ(error.Message, "No styles are available. Please reinstall the software."_s);
    }
    // These paths lie outside the scratch folder, so they are removed by hand. Left behind, they
    // would make the next run skip this test.
    RFile::RemoveFolder(user);
    RFile::Delete(installed);
}

TEST_F(StyleFolders, ANameIsNeverAPathOutOfTheFolder) {
    // The style folder is a subfolder of the scratch folder, and Outside.rrf lies one level above
    // it. A name that climbed out would thus find a file that loads, and the check would notice
    // it.
    const RString styles = At("styles"_s);
    RFile::CreateFolder(styles);
    const std::vector<uint8_t> dark = ReadFixture(kDark);
    WriteFile(RFileName::Combine(styles, "Default.rrf"_s),
              std::string_view(reinterpret_cast<const char*>(dark.data()), dark.size()));
    Install("Outside"_s, kSilver);
    // Two spellings of a parent path and one with a drive letter. Each has to end like a name
    // without a file, with Default.
    for (const char16_t* asked : {u"../Outside", u"..\\Outside", u"C:Outside"}) {
        FolderStyle style(styles);
        RXmlItem settings("s"_s);
        settings.SetAttribute("Style"_s, RString::Borrow(asked));
        style.Load(settings);
        EXPECT_EQ(style.GetName(), "Default"_s) << RString::Borrow(asked).ToUtf8();
    }
}

TEST_F(StyleFolders, AFailedLoadKeepsTheNameOfTheStyleThatWorks) {
    Install("Default"_s, kDark);
    WriteFile(At("Broken.rrf"_s), "not a style");
    FolderStyle style(Folder);
    // A good load comes first, so that there is a working style and a name to keep.
    style.Load(RXmlItem("s"_s));
    RXmlItem broken("s"_s);
    broken.SetAttribute("Style"_s, "Broken"_s);
    EXPECT_THROW(style.Load(broken), RException);
    // The name changes only once a load has succeeded; otherwise it would no longer match the
    // definition that is in use.
    EXPECT_EQ(style.GetName(), "Default"_s);
}

TEST_F(StyleFolders, AnEmptyFolderHasNoStyles) {
    // Not even Default exists here, so the fallback by name has nothing to take and the load has
    // to end with the message.
    FolderStyle style(Folder);
    try {
        style.Load(RXmlItem("s"_s));
        ADD_FAILURE();
    } catch (const RException& error) {
        EXPECT_EQ(error.Message, "No styles are available. Please reinstall the software."_s);
    }
}

/// A nine-piece picture of nine flat colours draws each colour where it belongs, at any size.
TEST(ElementDrawing, NinePiecesOfFlatColoursLandWhereTheyBelong) {
    RTexturedStyle::ElementState state;
    auto image = std::make_unique<RTexturedStyle::ElementImage>();
    // The least size follows from the corners: 7 is 2 * 3 + 1 and 5 is 2 * 2 + 1, so at least one
    // pixel remains between opposite corners.
    image->HCorner = 3;
    image->VCorner = 2;
    image->MinW = 7;
    image->MinH = 5;
    image->Bitmap.Create({9, 6});
    // Red tells the column and green the row, with 40, 120 and 200 for the first, middle and last
    // band. A wrong piece is therefore off by at least 80, far above the tolerance used below.
    const auto colour = [](int32_t column, int32_t row) {
        return RColor::FromRGB(static_cast<uint8_t>(40 + 80 * column), static_cast<uint8_t>(40 + 80 * row), 99);
    };
    // Gives 0 in the first corner, 2 in the last and 1 between them. With a corner of 3 and a
    // length of 9, positions 0 to 2 give 0, 3 to 5 give 1 and 6 to 8 give 2.
    const auto band = [](int32_t at, int32_t corner, int32_t length) {
        return at < corner ? 0 : at >= length - corner ? 2 : 1;
    };
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 9; ++x)
            image->Bitmap.GetColors()[static_cast<size_t>(y * 9 + x)] = colour(band(x, 3, 9), band(y, 2, 6));
    state.Images.push_back(std::move(image));
    state.Defined = true;
    // Copy puts the picture's pixels in place of the target's, so the result can be compared with
    // the flat colours, alpha included.
    state.Op = RColorOp::Copy;
    // The picture's own size, the least size, one larger in both directions, and two that stretch
    // mostly in one direction.
    for (RSize size : {RSize{9, 6}, RSize{7, 5}, RSize{30, 17}, RSize{64, 9}, RSize{11, 40}}) {
        RBitmap target(size);
        RDrawerToRBitmap drawer(target);
        RRect rect = RRect::FromSize(size);
        RTexturedStyle::DrawState(state, drawer, rect, 255);
        for (int32_t y = 0; y < size.Height; ++y)
            for (int32_t x = 0; x < size.Width; ++x) {
                // Shrinking a piece rounds each channel down by up to 2.
                const RColor got = target.GetPixel(x, y),
                             wanted = colour(band(x, 3, size.Width), band(y, 2, size.Height));
                const int32_t off = std::max({std::abs(got.Red - wanted.Red), std::abs(got.Green - wanted.Green),
                                              std::abs(got.Blue - wanted.Blue), std::abs(got.Alpha - wanted.Alpha)});
                ASSERT_LE(off, 2) << size.Width << "x" << size.Height << " at " << x << "," << y;
            }
    }
    // One pixel less than the least size in each direction, on a new bitmap that must stay clear.
    RBitmap small({6, 4});
    RDrawerToRBitmap drawer(small);
    RRect rect = RRect::FromSize(small.GetSize());
    RTexturedStyle::DrawState(state, drawer, rect, 255);
    EXPECT_EQ(small.GetPixel(0, 0).Alpha, 0) << "below the least size no picture is drawn";
}

TEST(ElementDrawing, AFlatStateShadesTowardItsMiddle) {
    // The state has a colour but no pictures, so drawing falls to the shaded fill.
    RTexturedStyle::ElementState state;
    state.Defined = true;
    state.Op = RColorOp::Copy;
    state.Color = RColor::FromRGB(200, 100, 0);
    // An odd height gives the gradient a true middle row: row 10 has ten rows on either side.
    RBitmap target(RSize{4, 21});
    RDrawerToRBitmap drawer(target);
    RRect rect = target.GetRect();
    RTexturedStyle::DrawState(state, drawer, rect, 255);
    // The drawer's gradients round each channel down by up to one level.
    const auto near = [](RColor a, RColor b) {
        return std::max({std::abs(a.Red - b.Red), std::abs(a.Green - b.Green), std::abs(a.Blue - b.Blue),
                         std::abs(a.Alpha - b.Alpha)}) <= 1;
    };
    EXPECT_TRUE(near(target.GetPixel(1, 0), state.Color));
    // The middle has 92 % of the colour: 200 becomes 184 and 100 becomes 92, while both ends keep
    // the full colour.
    EXPECT_TRUE(near(target.GetPixel(1, 10), RColor::FromRGB(184, 92, 0)));
    EXPECT_TRUE(near(target.GetPixel(1, 20), state.Color));
}

TEST(ElementDrawing, StateChoiceFallsBackButKeepsTheAlphaOfTheFlags) {
    RTexturedStyle::Element element;
    element.States[0].Defined = true;
    element.States[2].Defined = true;  // hl
    // Seven different alphas, so the returned number tells which entry was read.
    element.StateAlphas = {10, 20, 30, 40, 50, 60, 70};
    uint8_t alpha = 0;
    const RDrawState clickedHl = RDrawStateFlag::Enabled | RDrawStateFlag::Clicked | RDrawStateFlag::Highlighted;
    // No state is defined for clicked and highlighted together, so the picture falls back to the
    // highlighted one. The alpha does not fall back with it: 60 is entry 5, the one that belongs
    // to the flags asked for.
    EXPECT_EQ(&element.ChooseState(clickedHl, alpha), &element.States[2]);
    EXPECT_EQ(alpha, 60);
    // Without the Enabled flag the control counts as disabled, whatever else is set: the normal
    // state serves as its picture, with 70, the last alpha.
    EXPECT_EQ(&element.ChooseState(RDrawStateFlag::Clicked, alpha), &element.States[0]);
    EXPECT_EQ(alpha, 70);
}

TEST(TreeDrawing, ADottedLineAlternatesFullAndHalfInkAndLeavesOutItsEnd) {
    const RColor ink = RColor::FromRGB(0, 0, 0, 255), half = ink.WithAlpha(128);
    // The ground has an alpha of 77, so the checks can see that the line changes the colour but
    // leaves the target's alpha alone.
    RBitmap target = FilledBitmap({8, 8}, RColor::FromRGB(255, 255, 255, 77));
    RTexturedStyle::DrawDottedLine(target, {0, 0}, {4, 0}, ink, half);
    EXPECT_EQ(target.GetPixel(0, 0), RColor::FromRGB(0, 0, 0, 77));
    // Half ink on white: 255 * 127 / 255 would be 127 exactly, and the blending's rounding gives
    // 126.
    EXPECT_EQ(target.GetPixel(1, 0), RColor::FromRGB(126, 126, 126, 77));
    EXPECT_EQ(target.GetPixel(2, 0).Red, 0);
    EXPECT_EQ(target.GetPixel(3, 0).Red, 126);
    EXPECT_EQ(target.GetPixel(4, 0).Red, 255);
    // A slanted line inks the two pixels beside it where it runs between them, and nothing outside the clip.
    target = FilledBitmap({8, 8}, RColor::FromRGB(255, 255, 255));
    target.SetClipRect({0, 0, 7, 3});
    // The line moves half a pixel to the right per row. In row 1 it passes at x 0.5, so pixels 0
    // and 1 are both inked and pixel 2 stays white.
    RTexturedStyle::DrawDottedLine(target, {0, 0}, {4, 8}, ink, ink);
    EXPECT_EQ(target.GetPixel(0, 0).Red, 0);
    EXPECT_EQ(target.GetPixel(0, 1).Red, 0);
    EXPECT_EQ(target.GetPixel(1, 1).Red, 0);
    EXPECT_EQ(target.GetPixel(2, 1).Red, 255);
    // The line runs down to row 8, but the clip's last row is 3, so no paint may lie below that.
    EXPECT_EQ(PaintedRect(target, RColor::FromRGB(255, 255, 255)).Bottom, 3);
    // Far ends cost nothing and draw only what lies inside.
    RTexturedStyle::DrawDottedLine(target, {-2000000000, 5}, {2000000000, 5}, ink, ink);
    // Row 2 lies within the clip and must be inked across its full width, while the line in row 5
    // must leave no trace. The distance of 4000000000 between the ends does not fit 32 signed
    // bits.
    RTexturedStyle::DrawDottedLine(target, {-2000000000, 2}, {2000000000, 2}, ink, ink);
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(target.GetPixel(x, 2).Red, 0) << x;
    EXPECT_EQ(target.GetPixel(3, 5).Red, 255);
}

/// A window in the silver style.
class StyledWindow : public testing::Test {
protected:
    StyledWindow() {
        auto style = std::make_unique<RTexturedStyle>();
        LoadFixture(*style, kSilver);
        // Borrowed, as RWindows::Start takes the style over in the next statement.
        Style = style.get();
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style),
                        std::make_unique<ROffscreenWindowSystem>());
        Window = MakeWindow<RTestWindow>("Bars"_s, RSize{300, 100});
    }
    ~StyledWindow() override {
        // The window has to go before RWindows::Stop, which also ends the style that Style points
        // to.
        Window.reset();
        RWindows::Stop();
    }

    // Makes a bare mouse event at row 5, which lies inside the bar of height 15 that the test
    // uses.
    static RSystemEvent Mouse(RSystemEvent::EventKind kind, int32_t x) {
        RSystemEvent event;
        event.Kind = kind;
        event.Position = {x, 5};
        return event;
    }

    RTexturedStyle* Style = nullptr;
    RWindowPtr<RTestWindow> Window;
};

/// The bar owns its geometry: the style only lends it the arrow and least thumb lengths of its images.
TEST_F(StyledWindow, TheScrollBarHooksHandTheBarItsArrowLength) {
    // The range is 50 to 149 and the position 80. The last two numbers are the steps seen below:
    // 10 for a press on the track and 1 for a press on the arrow.
    auto& bar = Window->Add<RScrollBar>("bar"_s, RDirection::Horizontal, 50, 149, 80, 10, 1);
    bar.SetPosition(RPoint{0, 0});
    bar.SetSize({100, 15});
    const int32_t arrow = Style->HScrollBar.ArrowSize;
    RBitmap target(bar.GetSize());
    RDrawerToRBitmap drawer(target);
    // Drawing makes the bar compute its thumb with the lengths that the style hands over.
    Style->DrawControl(bar, drawer);
    const int32_t first = bar.ThumbFirst;
    // Computed again by hand with the same two lengths. If the thumb does not move, drawing had
    // passed exactly these values.
    bar.ComputeThumb(arrow, Style->HScrollBar.LocatorHeight);
    EXPECT_EQ(bar.ThumbFirst, first);
    EXPECT_GT(first, arrow);

    // The pixel arrow - 1 is the last one of the arrow and steps from 80 to 79. The next pixel
    // belongs to the track before the thumb and steps by 10, from 79 to 69.
    Style->ProcessScrollBarEvent(bar, Mouse(RSystemEvent::LeftButtonDown, arrow - 1));
    EXPECT_EQ(bar.GetPosition(), 79);
    Style->ProcessScrollBarEvent(bar, Mouse(RSystemEvent::LeftButtonDown, arrow));
    EXPECT_EQ(bar.GetPosition(), 69);
    EXPECT_EQ(Style->GetScrollBarCursor(bar, {arrow - 1, 5}), RStdCursor::Link);
    EXPECT_EQ(Style->GetScrollBarCursor(bar, {bar.ThumbFirst + 1, 5}), RStdCursor::Move);
}

TEST_F(StyledWindow, ATrackerWithoutRoomForItsBordersAnswersZero) {
    // Edges are inclusive, so a right edge of -1 means a width of 0. No travel is left to divide
    // by, and the answer has to be a plain 0.
    auto& tracker = Window->Add<RTestControl>("t"_s, RRect{0, 0, -1, 19}, RControlType::Tracker);
    EXPECT_EQ(Style->PositionToFraction(tracker, 5), 0.0);
}

/// A dial or tracker that reads the value `Value`.
struct Valued : RTestControl, RStyledState {
    Valued(RControl* parent, RControlType type, RSize size)
        : RTestControl(parent, "v"_s, RRect::FromSize(size), type) {}
    // One value is reported, so the style reads GetNormalizedValue. A plain RTestControl reports
    // none, and the next test compares the two.
    int32_t GetValueCount() const override { return 1; }
    double GetNormalizedValue(int32_t) const override { return Value; }
    double Value = 0;
};

TEST_F(StyledWindow, DialsAndTrackersWithoutAValueDrawAtTheirStart) {
    for (RControlType type : {RControlType::Knob, RControlType::Rotator, RControlType::Tracker}) {
        const RSize size = Style->GetDefaultSize(type);
        // Draws one control straight through the style onto a black bitmap, so nothing else of the
        // window gets into the comparison.
        const auto picture = [&](RControl& control) {
            RBitmap target(size);
            target.Fill(kBlack);
            RDrawerToRBitmap drawer(target);
            Style->DrawControl(control, drawer);
            return target;
        };
        auto& without = Window->Add<RTestControl>("w"_s, RRect::FromSize(size), type);
        auto& with = Window->Add<Valued>(type, size);
        // Taken while Value is still 0, so this is the start of the range.
        const RBitmap atStart = picture(with);
        EXPECT_TRUE(SamePixels(picture(without), atStart)) << static_cast<int32_t>(type);
        with.Value = 0.7;
        // Proves that the picture does follow the value. Without this the equality above would
        // also hold for a style that ignores values.
        EXPECT_FALSE(SamePixels(picture(with), atStart)) << static_cast<int32_t>(type);
    }
}

/// A check box with a picture of its own takes that in place of the style's mark.
TEST_F(StyledWindow, ACheckBoxsOwnPictureReplacesTheMark) {
    struct Pictured : RTestControl, RStyledState {
        Pictured(RControl* parent, RSize size)
            : RTestControl(parent, "c"_s, RRect::FromSize(size), RControlType::CheckBox) {
            Picture.Fill(RColor::FromRGB(255, 0, 0));
        }
        // A null picture sends the style back to its own mark; Own switches between the two for
        // the same control.
        const RBitmap* GetStateImage(uint8_t, uint8_t& alpha) const override {
            alpha = 255;
            return Own ? &Picture : nullptr;
        }
        RBitmap Picture{RSize{40, 40}};
        bool Own = true;
    };
    const RSize size{60, 20};
    auto& box = Window->Add<Pictured>(size);
    const auto picture = [&] {
        RBitmap target(size);
        target.Fill(kBlack);
        RDrawerToRBitmap drawer(target);
        Style->DrawControl(box, drawer);
        return target;
    };
    // The icon box stands at the left end, so half its size is its middle column; row 10 is the
    // middle of the control's 20.
    const int32_t middle = Style->GetMetric(RStyleMetric::CheckBoxIconSize) / 2;
    // Shrunk to fit the icon box, the picture's red is resampled a little.
    const auto red = [&] {
        const RColor pixel = picture().GetPixel(middle, 10);
        return pixel.Red > 240 && pixel.Green == 0 && pixel.Blue == 0;
    };
    EXPECT_TRUE(red());
    box.Own = false;
    EXPECT_FALSE(red());
}

TEST(DialDefaults, ADefinitionWithoutDialsLoadsAndKeepsTheirStartingValues) {
    // Nothing is loaded yet, so the first checks see the members' own starting values.
    RTexturedStyle fresh;
    for (const RTexturedStyle::DialElement* dial : {&fresh.Rotator, &fresh.Knob}) {
        EXPECT_DOUBLE_EQ(dial->BaseAngle, 0.785398);
        EXPECT_DOUBLE_EQ(dial->SelectorRatio, 0.5);
    }
    // One sum covers five members that must start at zero, so that a definition that leaves them
    // out does not build on chance values.
    EXPECT_EQ(fresh.Window.Large.CenterText + fresh.TreeParentCrossOffset + fresh.ControlCheckAlpha +
                  fresh.Tracker.EnableValueButton + fresh.HScrollBar.ArrowSize,
              0);
    LoadFixture(fresh, kSilver);
    fresh.GetResources().RemoveSubItems("rotator"_s);
    fresh.GetResources().RemoveSubItems("knob"_s);
    // The items are gone from the definition, so the build must neither fail on them nor overwrite
    // the starting values.
    fresh.SetOwner(nullptr);
    EXPECT_DOUBLE_EQ(fresh.Knob.BaseAngle, 0.785398);
    EXPECT_DOUBLE_EQ(fresh.Rotator.SelectorRatio, 0.5);
    EXPECT_TRUE(fresh.Knob.Image.GetNormal().Images.empty());
}

// The knob's dial stays round at every size factor: drawn as its face's picture with the height's factor, it would
// otherwise come out as an oval of 42 by 84 pixels at 200 % (and 42 by 33 at 80 %, under the knob's texts). The room
// beside it grows with the width's factor, and the cover's plate and the texts begin beside the dial, not over it.
TEST_F(StyledWindow, TheKnobsDialStaysRoundAtEveryFactor) {
    for (double factor : {0.8, 1.0, 1.5, 2.0}) {
        RTexturedStyle style;
        LoadScaledFixture(style, kSilver, factor);
        style.SetOwner(nullptr);
        // The dial is a square of side h, which follows the height's factor. The width exchanges
        // the dial's share, 42 scaled across, for h. Both factors are equal here, so at 200 % h is
        // 84 and w is 220 - 84 + 84 = 220.
        const int32_t h = style.ScaleY(42), w = style.ScaleX(110) - style.ScaleX(42) + h;
        EXPECT_EQ(style.GetDefaultSize(RControlType::Knob), (RSize{w, h})) << factor;
        EXPECT_EQ(style.GetMinimalKindSize(RControlType::Knob), (RSize{w, h})) << factor;
        EXPECT_EQ(style.GetFrameSize(RControlType::Knob, RFramePart::Outer), (RSize{style.ScaleY(26), 0})) << factor;
        // The control lives in the fixture's window, but sizes, rectangles and drawing are asked
        // from the local style, which has the factor under test.
        auto& knob = Window->Add<Valued>(RControlType::Knob, RSize{w, h});
        knob.Value = 0.5;
        const RRect content = style.GetClientRect(knob).Content;
        // The content starts after the frame of 26 and the offset of 25, both scaled with the
        // height. At 100 % that is column 51, to the right of the dial's 42 columns and the gap of
        // 3.
        EXPECT_EQ(content.Left, style.ScaleY(26) + style.ScaleY(25)) << factor;
        EXPECT_GT(content.Left, h + 3) << factor;

        // Each part alone: the others without pictures.
        const RTexturedStyle::DialElement parts = [&] {
            // Copies of the three parts, because the draw function below replaces the ones in the
            // style again and again.
            RTexturedStyle::DialElement copy;
            copy.Image.Assign(style.Knob.Image);
            copy.Selector.Assign(style.Knob.Selector);
            copy.ValueButton.Assign(style.Knob.ValueButton);
            return copy;
        }();
        RTexturedStyle::Element none;
        // The normal state is defined, so the style finds one to choose, but it has no pictures.
        none.States[0].Defined = true;
        // Sets all three parts at each call, so no call depends on what an earlier one left in the
        // style.
        const auto draw = [&](bool face, bool cover, bool pointer) {
            style.Knob.Image.Assign(face ? parts.Image : none);
            style.Knob.ValueButton.Assign(cover ? parts.ValueButton : none);
            style.Knob.Selector.Assign(pointer ? parts.Selector : none);
            RBitmap picture(knob.GetSize());
            picture.Fill(kBlack);
            RDrawerToRBitmap drawer(picture);
            style.DrawControl(knob, drawer);
            return picture;
        };
        // Where a part visibly changes the picture of the face alone (a clear pixel may still round a channel).
        const RBitmap face = draw(true, false, false);
        const auto changed = [&](const RBitmap& with) {
            // Starts inside out, with the left edge beyond the right one, so the first changed
            // pixel sets all four edges. If nothing changes it stays that way and the checks below
            // fail.
            RRect where{w, h, -1, -1};
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    const RColor a = with.GetPixel(x, y), b = face.GetPixel(x, y);
                    if (std::max({std::abs(a.Red - b.Red), std::abs(a.Green - b.Green), std::abs(a.Blue - b.Blue)}) < 8)
                        continue;
                    where = {std::min(where.Left, x), std::min(where.Top, y), std::max(where.Right, x),
                             std::max(where.Bottom, y)};
                }
            }
            return where;
        };
        // The painted part is exactly a square of side h in the top left corner; an oval would
        // miss one of its edges.
        EXPECT_EQ(PaintedRect(face, kBlack), (RRect{0, 0, h - 1, h - 1})) << factor;
        const RRect cover = changed(draw(true, true, false));
        // The plate begins after a gap of 3 pixels, which does not grow with the factor, and runs
        // to the last column: 45 to 109 at 100 %.
        EXPECT_EQ(cover.Left, h + 3) << factor;
        EXPECT_EQ(cover.Right, w - 1) << factor;
        // The pointer stands above the middle of the dial at half the travel.
        const RRect pointer = changed(draw(true, false, true));
        // Halving cuts off fractions, so the middle of the pointer may be one pixel beside the
        // middle of the dial.
        EXPECT_LE(std::abs((pointer.Left + pointer.Right) / 2 - h / 2), 1) << factor << " " << pointer;
        EXPECT_LT(pointer.Bottom, h / 2) << factor << " " << pointer;
    }
}

// A press on the knob's dial turns it; one on its cover, where the caption and the value stand, acts on the texts:
// with text entry allowed it opens the entry when released. The columns are taken from the drawn knob at each factor.
TEST(KnobTextArea, BeginsWhereTheDialEndsAtEveryFactor) {
    for (double factor : {0.8, 1.0, 1.5, 2.0}) {
        auto owned = std::make_unique<RTexturedStyle>();
        LoadScaledFixture(*owned, kSilver, factor);
        auto owner = std::make_unique<ROffscreenWindowSystem>();
        ROffscreenWindowSystem& system = *owner;
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(owned), std::move(owner));
        {
            // Declared before the window, so the value outlives the knob that refers to it.
            RValueNumber<double> value(50.0, 0.0, 100.0);
            RWindowPtr<RTestWindow> window = MakeWindow<RTestWindow>("Knob"_s, RSize{400, 200});
            auto& knob = *new RKnob(window.get(), "k"_s, &value);
            knob.SetCaption(RContentData::CreateFromText("Delay"_s));
            knob.SetPosition({10, 10});
            window->Show();
            system.ProcessMessages();
            // The columns to press are read from this picture, not computed from the style's
            // numbers, so the test follows what a user sees.
            const RBitmap picture = system.Capture(*window);
            const RPoint origin = knob.GetWindowPosition();
            const int32_t h = knob.GetHeight(), middle = origin.Y + h / 2, upper = origin.Y + h / 4;
            // Taken one pixel to the left of the knob and in the row that is searched, as a sample
            // of the bare window.
            const RColor background = picture.GetPixel(origin.X - 1, upper);
            // The dial's last column, and the first column of the cover's plate beyond it, in a row where the dial is
            // narrower than its square.
            const int32_t dialEnd = origin.X + h - 1;
            const auto bare = [&](int32_t x) {
                const RColor c = picture.GetPixel(x, upper);
                return std::max({std::abs(c.Red - background.Red), std::abs(c.Green - background.Green),
                                 std::abs(c.Blue - background.Blue)}) < 3;
            };
            // Walks to the right from the first column after the dial until something other than
            // the background shows. Without a plate it stops at the knob's right end, which the
            // assertion then reports.
            int32_t plate = dialEnd + 1;
            while (plate < origin.X + knob.GetWidth() && bare(plate)) ++plate;
            ASSERT_LT(plate, origin.X + knob.GetWidth()) << factor;
            REntryRecorder entry;
            // The last column of the dial still starts a drag, and releasing it there must not
            // open an entry.
            system.Press(*window, {dialEnd, middle});
            EXPECT_TRUE(knob.IsDragging()) << factor << " at " << dialEnd - origin.X;
            system.Release(*window, {dialEnd, middle});
            EXPECT_EQ(entry.Opened, 0) << factor;
            // The first column of the plate must not turn the dial; the entry opens with the
            // release, so the count goes from 0 to 1 there.
            system.Press(*window, {plate, middle});
            EXPECT_FALSE(knob.IsDragging()) << factor << " at " << plate - origin.X;
            system.Release(*window, {plate, middle});
            EXPECT_EQ(entry.Opened, 1) << factor << " at " << plate - origin.X;
            // The entry is closed and its messages are processed while the window and the window
            // system are still running.
            if (entry.Last) entry.Last->CloseTree();
            system.ProcessMessages();
        }
        RWindows::Stop();
    }
}

// The content offset moves both edges of the client and content rectangles, but never past the control: a check box
// (no frame, an offset of 20) would otherwise lay out its menu button and its text 20 pixels beyond its right end.
TEST_F(StyledWindow, TheContentOffsetMovesBothEdgesWithinTheControl) {
    // The expected rectangles below are worked out with these two offsets, so the test stops if
    // the fixture has others.
    ASSERT_EQ(Style->Knob.Image.ContentOffsetX, 25);
    ASSERT_EQ(Style->RadioButton.Image.ContentOffsetX, 20);
    // The control is 120 by 42 with inclusive edges. For the knob the left edge is 26 + 25 = 51
    // and the right one 119 - 26 + 25 = 118, still inside. For the check box the right edge would
    // be 119 + 20 = 139 and is held at 119. The static has no offset.
    struct Case {
        RControlType Type;
        RRect Client;
    } cases[] = {{RControlType::Knob, {26 + 25, 0, 119 - 26 + 25, 41}},
                 {RControlType::CheckBox, {20, 0, 119, 41}},
                 {RControlType::Static, {0, 0, 119, 41}}};
    for (const Case& test : cases) {
        auto& control = Window->Add<RTestControl>("c"_s, RRect{0, 0, 119, 41}, test.Type);
        const RClientRects rects = Style->GetClientRect(control);
        EXPECT_EQ(rects.Content, test.Client) << static_cast<int32_t>(test.Type);
        EXPECT_EQ(rects.FrameInner, test.Client) << static_cast<int32_t>(test.Type);
    }
}

// A tracker's value field is as wide as its picture; only a tracker whose own texts would not fit gets a wider one
// (at the picture's width the editor's "0 samples" and "-80.0 dB" lose their ends), and the trackers beside it keep
// theirs.
TEST_F(StyledWindow, ATrackersValueFieldWidensOnlyForItsOwnTexts) {
    struct Texted : Valued {
        Texted(RControl* parent, int32_t text) : Valued(parent, RControlType::Tracker, {200, 22}), Text(text) {}
        // Tells the style how wide the tracker's own value texts get, which is what may widen its
        // field.
        int32_t GetValueTextWidth() const override { return Text; }
        int32_t Text;
    };
    auto& panel = Window->Add<RTestControl>("p"_s, RRect{0, 0, 299, 99}, RControlType::Panel);
    auto& narrow = *new Texted(&panel, 20);
    auto& wide = *new Texted(&panel, 100);
    const int32_t natural = Style->Tracker.ValueButton.GetNormal().GetNaturalSize().Width;
    // 28 is the narrow tracker's text width of 20 plus 8 of room beside it. It must fit the
    // picture, or the narrow tracker would widen too and the test would show nothing.
    ASSERT_GT(natural, 28);
    // The editor's texts, with the room beside them, do not fit the picture's width.
    const std::unique_ptr<RDrawer> measure = Window->CreateMeasuringDrawer();
    for (const char* text : {"0 samples", "-80.0 dB"}) {
        EXPECT_GT(RContentData::CreateFromText(RString(text))->ComputeSize(*measure).Width + 8, natural) << text;
    }
    EXPECT_EQ(Style->GetValueButtonRect(narrow), (RRect{200 - natural, 0, 199, 21}));
    // The field stands at the right end of the 200 columns and needs 100 + 8 = 108, so it starts
    // at 92 and ends at 199.
    EXPECT_EQ(Style->GetValueButtonRect(wide), (RRect{200 - 108, 0, 199, 21}));
    // The pixel just left of the narrow field is the end of the travel, so the wide tracker beside
    // it has not shortened this one's way.
    EXPECT_DOUBLE_EQ(Style->PositionToFraction(narrow, 200 - natural - 1), 1.0);
}

TEST_F(StyledWindow, ACollapsedTreeItemShowsAPlusAndAnExpandedOneAMinus) {
    auto& tree = Window->Add<RTestControl>("t"_s, RRect{0, 0, 40, 40}, RControlType::TreeControl);
    // Draws the expander alone on white, with a box of 13 by 13 whose middle is at (6, 6).
    const auto expander = [&](bool expanded) {
        RBitmap target = FilledBitmap({13, 13}, kWhite);
        RDrawerToRBitmap drawer(target);
        drawer.SetState(RDrawStateFlag::Enabled);
        Style->DrawTreeExpander(tree, drawer, {0, 0, 12, 12}, {6, 6}, expanded);
        return target;
    };
    const RBitmap plus = expander(false), minus = expander(true);
    // The bar runs from 3 to 8 across the middle; the plus adds the same downwards.
    EXPECT_EQ(plus.GetPixel(4, 6), minus.GetPixel(4, 6));
    // (4, 6) lies on the bar and (4, 8) two rows below it, on the bare ground of the box.
    EXPECT_NE(minus.GetPixel(4, 6), minus.GetPixel(4, 8));
    EXPECT_NE(plus.GetPixel(6, 4), minus.GetPixel(6, 4));
    // Where the plus has its upright, the minus must show the same ground as beside the bar.
    EXPECT_EQ(minus.GetPixel(6, 4), minus.GetPixel(4, 8));
    // The corner stays white, so the outline of the box leaves it out.
    EXPECT_EQ(plus.GetPixel(0, 0), kWhite);
}

TEST_F(StyledWindow, ACaptionGetsItsTextOnlyOnceItHasItsCaptionPanel) {
    auto& panel = Window->Add<RTestControl>("p"_s, RRect{0, 0, 159, 59}, RControlType::Panel);
    // Sets the text and updates the client areas, which is when the panel gets its caption panel,
    // and then draws it on black.
    const auto picture = [&](const RString& text) {
        panel.SetText(text, RCaptionType::Normal);
        panel.UpdateClientAreas();
        RBitmap target = FilledBitmap(panel.GetSize(), kBlack);
        RDrawerUsingStyle drawer(*Style, RDrawStateFlag::Enabled);
        drawer.SetTarget(&target);
        Style->DrawControl(panel, drawer);
        return target;
    };
    const RBitmap titled = picture("Title"_s), untitled = picture({});
    EXPECT_FALSE(SamePixels(titled, untitled));
    panel.SetText("Title"_s, RCaptionType::Normal);
    // Takes the style's data away from the control, and the caption panel with it. The text is
    // still set, yet the drawing must now equal the one without a title.
    Style->ReleaseControl(panel);
    RBitmap drawn = FilledBitmap(panel.GetSize(), kBlack);
    RDrawerUsingStyle drawer(*Style, RDrawStateFlag::Enabled);
    drawer.SetTarget(&drawn);
    Style->DrawControl(panel, drawer);
    EXPECT_TRUE(SamePixels(drawn, untitled));
}

TEST_F(StyledWindow, FramesAndCaptionsMeasureAsTheyDraw) {
    auto& panel = Window->Add<RTestControl>("p"_s, RRect{0, 0, 101, 72}, RControlType::Panel);
    panel.SetText("Panel"_s, RCaptionType::Normal);
    const RSize frame = Style->GetFrameSize(RControlType::Panel, RFramePart::Outer);
    const int32_t caption = Style->GetCaptionHeight(RControlType::Panel, RCaptionType::Normal, false);
    ASSERT_GT(caption, 0);
    // With a caption there is a frame at the left, the right and the bottom, and the caption
    // stands in place of the upper one. Hence two frame widths but a single frame height are
    // added.
    const RSize outer = Style->ComputeSizeWithFrame(panel, {100, 50}, RFramePart::Outer);
    EXPECT_EQ(outer, (RSize{100 + 2 * frame.Width, caption + frame.Height + 50}));
    const RClientRects rects = Style->GetClientRect(panel);
    EXPECT_EQ(rects.Content.Top, caption);
    EXPECT_EQ(rects.Content.Left, frame.Width);
    // The caption covers the rows from 0 to caption - 1, and the content starts in the row after
    // them.
    EXPECT_TRUE(Style->IsInCaption(panel, {5, caption - 1}));
    EXPECT_FALSE(Style->IsInCaption(panel, {5, caption}));
    EXPECT_EQ(Style->GetFrameOffsets(panel), (RSize{0, caption + frame.Height}));
    panel.SetText({}, RCaptionType::None);
    // Without a caption the upper frame is back, so two frame heights are added and no caption.
    EXPECT_EQ(Style->ComputeSizeWithFrame(panel, {100, 50}, RFramePart::Outer),
              (RSize{100 + 2 * frame.Width, 50 + 2 * frame.Height}));
}

TEST_F(StyledWindow, ColoursFollowTheStateAndTheInvertedContent) {
    auto& control = Window->Add<RTestControl>("c"_s, RRect{0, 0, 20, 20}, RControlType::Static);
    const RColor text = Style->GetColor(RStdColor::Text, nullptr, {});
    EXPECT_EQ(Style->GetColor(RStdColor::Text, &control, RDrawStateFlag::Enabled), text);
    // A disabled control takes 0.45 of the alpha: 255 * 0.45 is 114.75, cut off to 114.
    EXPECT_EQ(Style->GetColor(RStdColor::Text, &control, {}).Alpha, static_cast<uint8_t>(255 * 0.45f));
    control.SetFlag(RControlFlag::InvertedBackground);
    const RColor inverted = Style->GetColor(RStdColor::Text, &control, RDrawStateFlag::Enabled);
    // Inverting mirrors the brightness, which is the largest of the three channels: a text with a
    // largest channel of 30 would get one of 225.
    EXPECT_EQ(std::max({inverted.Red, inverted.Green, inverted.Blue}),
              255 - std::max({text.Red, text.Green, text.Blue}));
    // Red stays red on either ground.
    const RColor red = Style->GetColor(RStdColor::Red, &control, RDrawStateFlag::Enabled);
    // An inversion of the plain kind would change what the colour means, so it is enough here that
    // red still clearly outweighs blue.
    EXPECT_GT(red.Red, 2 * red.Blue);
}

TEST_F(StyledWindow, ColoursInvertTheirValueAndAccentsFollowTheTextsBrightness) {
    auto& control = Window->Add<RTestControl>("c"_s, RRect{0, 0, 20, 20}, RControlType::Static);
    struct Case {
        RStdColor color;
        const char16_t* value;
        // The text colour belongs to the case because an accent such as Red is darkened according
        // to the brightness of the text around it.
        const char16_t* text;
        bool inverted;
        RDrawState state;
        RColor expected;
    };
    const RDrawState on = RDrawStateFlag::Enabled;
    // Some numbers traced: half of alpha 255 is 127.5, cut to 127. 4080C0 has 192 as its largest
    // channel; inverted that becomes 63, and the others shrink with it, 64 to 21 and 128 to 42.
    // Red on a light ground goes to two thirds, 170, whether the text is dark or the control is
    // inverted. A focused alpha of 200 * 1.5 is 300 and stops at 255.
    const Case cases[] = {
        {RStdColor::Text, u"FFFFFFFF", u"FFFFFFFF", false, on, RColor::FromRGB(255, 255, 255)},
        {RStdColor::Text, u"FFFFFFFF", u"FFFFFFFF", false, {}, RColor::FromRGB(255, 255, 255, 127)},
        {RStdColor::Text, u"FFFFFFFF", u"FFFFFFFF", true, on, RColor::FromRGB(0, 0, 0)},
        {RStdColor::Shape, u"4080C0FF", u"FFFFFFFF", true, on, RColor::FromRGB(21, 42, 63)},
        {RStdColor::Red, u"FF0000FF", u"FFFFFFFF", false, on, RColor::FromRGB(255, 0, 0)},
        {RStdColor::Red, u"FF0000FF", u"000000FF", false, on, RColor::FromRGB(170, 0, 0)},
        {RStdColor::Red, u"FF0000FF", u"FFFFFFFF", true, on, RColor::FromRGB(170, 0, 0)},
        {RStdColor::Blue, u"2060FFFF", u"FFFFFFFF", false, on, RColor::FromRGB(32, 98, 255)},
        {RStdColor::Light, u"FFFFFFC8", u"FFFFFFFF", false, on | RDrawStateFlag::Focused,
         RColor::FromRGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        RXmlItem& colors = Style->GetResources().GetRequiredSubItem("colors"_s);
        colors.SetAttribute("text"_s, RString::Borrow(c.text));
        colors.SetAttribute(REnum<RStdColor>::GetName(c.color), RString::Borrow(c.value));
        colors.SetAttribute("disabledalpha"_s, "0.5"_s);
        colors.SetAttribute("focusedalpha"_s, "1.5"_s);
        // The edited definition takes effect only when the style is built again, here with its
        // present owner.
        Style->SetOwner(Style->GetOwner());
        control.SetFlag(RControlFlag::InvertedBackground, c.inverted);
        EXPECT_EQ(Style->GetColor(c.color, &control, c.state), c.expected)
            << REnum<RStdColor>::GetName(c.color).ToUtf8() << " " << RString::Borrow(c.value).ToUtf8();
        // Without a control the table's colour comes back as it is.
        EXPECT_EQ(Style->GetColor(c.color, nullptr, c.state), RColor::FromHexText(RString::Borrow(c.value)));
    }
}

TEST_F(StyledWindow, TheNearestKindThatDecidesInvertsTheContent) {
    auto& panel = Window->Add<RTestControl>("p"_s, RRect{0, 0, 99, 99}, RControlType::Panel);
    auto& label = panel.Add<RTestControl>("l"_s, RRect{0, 0, 20, 20}, RControlType::Static);
    // A reference into the definition, so the edits in the loop change what the next SetOwner
    // reads.
    RXmlItem& rendering = Style->GetResources().GetRequiredSubItem("contentrendering"_s);
    struct Case {
        const char16_t* panel;
        const char16_t* window;
        bool inverted;
    };
    // 1 and 0 decide and -1 passes the question on to the parent. The label is undecided in each
    // case, so the panel answers first and the window only if the panel does not. If neither does,
    // the content is not inverted.
    for (const Case& c :
         {Case{u"1", u"0", true}, Case{u"0", u"1", false}, Case{u"-1", u"1", true}, Case{u"-1", u"-1", false}}) {
        rendering.GetRequiredSubItem("static"_s).SetAttribute("invert"_s, "-1"_s);
        rendering.GetRequiredSubItem("panel"_s).SetAttribute("invert"_s, RString::Borrow(c.panel));
        rendering.GetRequiredSubItem("window"_s).SetAttribute("invert"_s, RString::Borrow(c.window));
        Style->SetOwner(Style->GetOwner());
        // The outcome is stored in the label as a flag, so it has to be worked out again after
        // each rebuild.
        Style->RBaseStyle::UpdateTransparency(label);
        EXPECT_EQ(label.HasFlag(RControlFlag::InvertedContent), c.inverted) << RString::Borrow(c.panel).ToUtf8();
    }
}

TEST_F(StyledWindow, TheWindowBorderFlagTakesTheFrameFromTheMetrics) {
    auto& control = Window->Add<RTestControl>("c"_s, RRect{0, 0, 49, 29}, RControlType::Static);
    Style->GetResources().SetAttribute("windowbordersizex"_s, "4"_s);
    Style->GetResources().SetAttribute("windowbordersizey"_s, "2"_s);
    Style->SetOwner(Style->GetOwner());
    control.SetFlag(RControlFlag::WindowBorder);
    const RClientRects rects = Style->GetClientRect(control);
    // The control is 50 by 30. With a border of 4 across and 2 down, the right edge is 49 - 4 = 45
    // and the lower one 29 - 2 = 27.
    EXPECT_EQ(rects.FrameInner, (RRect{4, 2, 45, 27}));
    EXPECT_EQ(rects.Content, (RRect{4, 2, 45, 27}));
    // Both sides count: 50 + 2 * 2 is 54 down, and 58 - 2 * 4 is 50 across.
    EXPECT_EQ(Style->AddFrameSize(control, RDirection::Vertical, 50), 54);
    EXPECT_EQ(Style->SubtractFrameSize(control, RDirection::Horizontal, 58), 50);
}

/// Draws every control kind in every state, for looking at.
class Sheet : public testing::Test {
protected:
    static RBitmap Draw(const std::string& fixture, double factor) {
        auto style = std::make_unique<RTexturedStyle>();
        LoadScaledFixture(*style, fixture, factor);
        RTexturedStyle& kept = *style;
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style),
                        std::make_unique<ROffscreenWindowSystem>());
        // The sample window lives inside DrawAll and is gone when it returns, so Stop may follow
        // at once.
        RBitmap sheet = DrawAll(kept);
        RWindows::Stop();
        return sheet;
    }

    /// Tabs, menu-bar items, list rows, check icons, tree expanders and splitters.
    static void DrawItems(RTexturedStyle& style, RControl& window, RBitmap& sheet, RPoint at, RSize size) {
        // The sample serves only as the control that the style is asked about. The items are drawn
        // by rectangle, so no real tabs, menus or trees are needed, and the sample is deleted at
        // the end.
        auto& host = window.Add<RStyledSample>(RControlType::ListBox, size);
        RBitmap cell(size);
        // The window's own fill colour, made opaque, so that parts with alpha blend with the
        // ground they would have in a window.
        cell.Fill(style.Window.Image.GetNormal().Color.WithAlpha(255));
        RDrawerUsingStyle drawer(style, RDrawStateFlag::Enabled);
        drawer.SetTarget(&cell);
        // Tabs, menu items and rows grow with the style's factors; the icons, expanders and gaps
        // below are given in plain pixels and keep their size.
        const int32_t w = style.ScaleX(60), h = style.ScaleY(22);
        style.DrawTab(host, drawer, RRect::FromSize({4, 4}, {w, h}), false);
        style.DrawTab(host, drawer, RRect::FromSize({4 + w, 4}, {w, h}), true);
        style.DrawMenuBarItem(host, drawer, RRect::FromSize({8 + 2 * w, 4}, {w, h}), false, true);
        style.DrawMenuBarItem(host, drawer, RRect::FromSize({8 + 3 * w, 4}, {w, h}), true, true);
        // Selected, current, and both at once: the three looks that a row's background can show
        // besides the plain one.
        const RItemLook looks[] = {{.Selected = true}, {.Current = true}, {.Selected = true, .Current = true}};
        for (int32_t i = 0; i < 3; ++i)
            style.DrawItemBackground(host, drawer, RRect::FromSize({4 + i * (2 * w + 4), 8 + h}, {2 * w, h}), looks[i]);
        for (int32_t i = 0; i < 3; ++i)
            style.DrawCheckIcon(host, drawer, static_cast<RCheckBoxState>(i),
                                RRect::FromSize({4 + 20 * i, 12 + 2 * h}, {12, 12}));
        style.DrawTreeExpander(host, drawer, RRect::FromSize({70, 12 + 2 * h}, {13, 13}), {76, 18 + 2 * h}, false);
        style.DrawTreeExpander(host, drawer, RRect::FromSize({90, 12 + 2 * h}, {13, 13}), {96, 18 + 2 * h}, true);
        style.DrawTreeLine(host, drawer, {112, 18 + 2 * h}, {160, 18 + 2 * h});
        style.DrawTreeLine(host, drawer, {112, 10 + 2 * h}, {160, 14 + 2 * h});
        style.DrawSplitterBar(host, drawer, RRect::FromSize({170, 10 + 2 * h}, {6, 20}), RDirection::Vertical, false);
        style.DrawSplitterBar(host, drawer, RRect::FromSize({180, 10 + 2 * h}, {6, 20}), RDirection::Vertical, true);
        RDrawerToRBitmap into(sheet);
        into.BitBlt(RRect::FromSize(at, size), cell, {0, 0}, 255, RColorOp::Copy);
        window.DeleteChild(host);
    }

    static RBitmap DrawAll(RTexturedStyle& style) {
        const RDrawState e = RDrawStateFlag::Enabled;
        // The order matters: the comparisons further down name the states by their index here,
        // from 0 for normal to 4 for disabled.
        const RDrawState states[] = {
            e, e | RDrawStateFlag::Highlighted, e | RDrawStateFlag::Focused, e | RDrawStateFlag::Clicked, {}};
        struct Row {
            RControlType type;
            RCaptionType caption = RCaptionType::None;
            RCheckBoxState check = RCheckBoxState::Off;
            bool radio = false;
        };
        const Row rows[] = {{RControlType::Button},
                            {RControlType::CaptionButton},
                            {RControlType::CheckBox},
                            {RControlType::CheckBox, RCaptionType::None, RCheckBoxState::On},
                            {RControlType::CheckBox, RCaptionType::None, RCheckBoxState::Grayed},
                            {RControlType::CheckBox, RCaptionType::None, RCheckBoxState::On, true},
                            {RControlType::CheckBox, RCaptionType::None, RCheckBoxState::Off, true},
                            {RControlType::Tracker},
                            {RControlType::ProgressBar},
                            {RControlType::Knob},
                            {RControlType::Rotator},
                            {RControlType::HScrollBar},
                            {RControlType::VScrollBar},
                            {RControlType::Edit},
                            {RControlType::Control},
                            {RControlType::Panel, RCaptionType::Normal},
                            {RControlType::Window, RCaptionType::Large},
                            {RControlType::TabSet},
                            {RControlType::MenuBar},
                            {RControlType::Menu}};
        const int32_t cellW = style.ScaleX(180), cellH = style.ScaleY(70);
        // Five columns, one for each state, and one row more than the table has, for the items
        // drawn at the end.
        RBitmap sheet({cellW * 5, cellH * static_cast<int32_t>(std::size(rows) + 1)});
        sheet.Fill(RColor::FromRGB(128, 128, 128));
        RWindowPtr<RTestWindow> window = MakeWindow<RTestWindow>("Sheet"_s, RSize{cellW, cellH});
        int32_t y = 0;
        std::vector<RBitmap> cells;
        for (const Row& row : rows) {
            for (size_t s = 0; s < std::size(states); ++s) {
                // At least 10 pixels each way, since a kind such as the window has no default size
                // and would leave nothing to draw.
                RSize size{std::max(style.GetDefaultSize(row.type).Width, 10),
                           std::max(style.GetDefaultSize(row.type).Height, 10)};
                if (row.type == RControlType::VScrollBar) size.Height = cellH - 8;
                // A sample with a caption fills its cell but for 4 pixels on each side, whatever
                // its default size.
                if (row.caption != RCaptionType::None) size = {cellW - 8, cellH - 8};
                auto& sample = window->Add<RStyledSample>(row.type, size);
                sample.State = states[s];
                sample.Check = row.check;
                sample.Radio = row.radio;
                if (row.caption != RCaptionType::None) sample.SetText("Caption"_s, row.caption);
                RBitmap cell(RSize{cellW, cellH});
                cell.Fill(style.Window.Image.GetNormal().Color.WithAlpha(255));
                RDrawerUsingStyle drawer(style, states[s]);
                drawer.SetTarget(&cell);
                // The sub-drawer starts 4 pixels into the cell, so the sample can draw in its own
                // coordinates from 0.
                RDrawer sub(drawer, {4, 4}, size);
                style.DrawControl(sample, sub);
                RDrawerToRBitmap into(sheet);
                into.BitBlt(RRect::FromSize({static_cast<int32_t>(s) * cellW, y}, cell.GetSize()), cell, {0, 0}, 255,
                            RColorOp::Copy);
                // Each sample is deleted once it is drawn, so the window holds one sample at a
                // time.
                window->DeleteChild(sample);
                // The cell has been copied into the sheet by now and may be moved; it is kept for
                // the comparisons of this row.
                cells.push_back(std::move(cell));
            }
            // Normal, highlighted, focused, clicked, disabled: whatever a user can reach looks different.
            const auto differ = [&](size_t a, size_t b) {
                EXPECT_FALSE(SamePixels(cells[a], cells[b]))
                    << "row " << static_cast<int32_t>(row.type) << ": states " << a << " and " << b << " look alike";
            };
            // The backgrounds of tab sets and menu bars need not look different when disabled, and
            // neither does a caption button, so these are left out of that comparison.
            const bool background = row.type == RControlType::TabSet || row.type == RControlType::MenuBar;
            if (!background && row.type != RControlType::CaptionButton) differ(0, 4);
            if (row.type == RControlType::Button || row.type == RControlType::CaptionButton) {
                differ(0, 1);
                differ(0, 3);
                differ(1, 3);
            }
            if (row.type == RControlType::Button || row.type == RControlType::Edit) differ(0, 2);
            if (row.type == RControlType::HScrollBar || row.type == RControlType::Knob) differ(0, 1);
            // The comparisons count from the row's first cell, so the next row has to start with
            // an empty list.
            cells.clear();
            y += cellH;
        }
        DrawItems(style, *window, sheet, {0, y}, {cellW * 5, cellH});
        return sheet;
    }
};

TEST_F(Sheet, EveryKindInEveryStateDrawsAndTheStatesDiffer) {
    // Without this variable the pointer is null and no file is written; drawing and comparing go
    // on all the same.
    const char* folder = std::getenv("SYNCOR_STYLE_SHEETS");
    for (const std::string& fixture : {kSilver, kDark}) {
        for (double factor : {0.8, 1.0, 1.5, 2.0}) {
            RBitmap sheet;
            // A style that cannot be built throws, and its own message then becomes the test's
            // failure.
            try {
                sheet = Draw(fixture, factor);
            } catch (const RException& error) {
                FAIL() << error.Message.ToUtf8();
            }
            ASSERT_GT(sheet.GetWidth(), 0);
            if (folder) {
                // The factor goes into the name as tenths, so 0.8 with the silver style gives
                // silver-8.png and 2.0 with the dark one dark-20.png.
                const std::string name = std::string(folder) + "/" + (fixture == kSilver ? "silver" : "dark") + "-" +
                                         std::to_string(static_cast<int32_t>(factor * 10)) + ".png";
                RMemoryStream png;
                sheet.SavePNG(png);
                std::ofstream(name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(png.GetBytes().data()),
                           static_cast<std::streamsize>(png.GetBytes().size()));
            }
        }
    }
}

/// A standard control that shows the state it is given.
template <typename Base>
struct Forced : Base {
    using Base::Base;
    // Replaces the state that the control would work out for itself, so a highlighted or clicked
    // look can be drawn without a mouse.
    RDrawState GetDrawState() const override { return State; }
    RDrawState State = RDrawStateFlag::Enabled;
};

/// An editor-like window of real controls in every state, for looking at.
TEST(WindowSheet, RealControlsInEveryStateDraw) {
    const char* folder = std::getenv("SYNCOR_STYLE_SHEETS");
    for (const std::string& fixture : {kSilver, kDark}) {
        for (double factor : {0.8, 1.0, 1.5, 2.0}) {
            auto owned = std::make_unique<RTexturedStyle>();
            LoadScaledFixture(*owned, fixture, factor);
            // Taken before the move into RWindows::Start and used for sizes until Stop.
            RTexturedStyle& style = *owned;
            auto owner = std::make_unique<ROffscreenWindowSystem>();
            ROffscreenWindowSystem& system = *owner;
            RWindows::Start(*RModule::EnsureGlobalResources(), std::move(owned), std::move(owner));
            {
                // The grid that the controls are placed on; it grows with the style's factors, so
                // larger controls do not run into each other.
                const int32_t column = style.ScaleX(150), row = style.ScaleY(48);
                // The trackers borrow these, so they must outlive the window.
                std::vector<std::unique_ptr<RValueNumber<double>>> values;
                RWindowPtr<RTestWindow> window =
                    MakeWindow<RTestWindow>("Sheet"_s, RSize{column * 5 + style.ScaleX(20), row * 11});
                window->SetText("Syncor"_s, RCaptionType::Large);
                window->AddCaptionButton(
                    std::make_unique<RCaptionButton>("A"_s, RContentData::CreateFromText("Settings"_s)));
                window->AddCaptionButton(
                    std::make_unique<RCaptionButton>("B"_s, RContentData::CreateFromText("Presets"_s)));
                window->SetCaptionButtons(RCaptionOption::Close | RCaptionOption::Maximize | RCaptionOption::Minimize |
                                          RCaptionOption::Help);
                const RDrawState e = RDrawStateFlag::Enabled;
                const RDrawState states[] = {
                    e, e | RDrawStateFlag::Highlighted, e | RDrawStateFlag::Focused, e | RDrawStateFlag::Clicked, {}};
                RCheckBoxGroup group;
                // The first row starts 8 scaled pixels below the window's caption.
                const int32_t top =
                    style.GetCaptionHeight(RControlType::Window, RCaptionType::Large, false) + style.ScaleY(8);
                // Puts a control into column s and row r. An empty size means the default of its
                // kind, and in either case the control gets no less than its content needs, so no
                // text is cut off.
                const auto place = [&](RControl& control, int32_t s, int32_t r, RSize size = {}) {
                    control.SetPosition({style.ScaleX(10) + s * column, top + r * row});
                    const RSize wanted = size.IsEmpty() ? style.GetDefaultSize(control.GetControlType()) : size;
                    // The minimal size has to be computed before it is read in the next line.
                    control.ComputeMinimalSize();
                    const RSize least = control.GetMinimalSize();
                    control.SetSize({std::max(wanted.Width, least.Width), std::max(wanted.Height, least.Height)});
                };
                for (int32_t s = 0; s < 5; ++s) {
                    // Sets the state and returns the same control, so that a call can stand inside
                    // another call's arguments.
                    const auto state = [&](auto& control) -> auto& {
                        control.State = states[s];
                        return control;
                    };
                    place(state(*new Forced<RButton>(window.get(), "b"_s, RContentData::CreateFromText("Apply"_s))), s,
                          0);
                    auto& check =
                        state(*new Forced<RCheckBox>(window.get(), "c"_s, RContentData::CreateFromText("Option"_s)));
                    // The remainder runs through 0, 1, 2, 0, 1 over the five columns, so each
                    // check state appears at least once.
                    check.AttachValue(RValueStorage<int8_t>(static_cast<int8_t>(s % 3)));
                    place(check, s, 1, {style.ScaleX(120), style.GetDefaultSize(RControlType::CheckBox).Height});
                    auto& radio =
                        state(*new Forced<RCheckBox>(window.get(), "r"_s, RContentData::CreateFromText("Choice"_s)));
                    radio.AttachValue(RValueStorage<int8_t>(static_cast<int8_t>(s % 2)));
                    // The check boxes that join this group are the sheet's radio buttons; the ones
                    // in the row above stay on their own.
                    group.Join(radio);
                    place(radio, s, 2, {style.ScaleX(120), style.GetDefaultSize(RControlType::CheckBox).Height});
                    // Each number is an object of its own on the heap, so the address given to a
                    // tracker stays valid while the vector grows.
                    values.push_back(std::make_unique<RValueNumber<double>>(62.0, 0.0, 100.0));
                    place(state(*new Forced<RTracker>(window.get(), "t"_s, values.back().get())), s, 3,
                          {column - style.ScaleX(14), style.GetDefaultSize(RControlType::Tracker).Height});
                    // The knobs stand at 20, 35, 50, 65 and 80, so the pointer is seen in five
                    // positions.
                    values.push_back(std::make_unique<RValueNumber<double>>(20.0 + 15 * s, 0.0, 100.0));
                    auto& knob = state(*new Forced<RKnob>(window.get(), "k"_s, values.back().get()));
                    knob.SetCaption(RContentData::CreateFromText("Delay"_s));
                    place(knob, s, 4);
                    place(state(*new Forced<RScrollBar>(window.get(), "h"_s, RDirection::Horizontal, 0, 99, 30, 25)), s,
                          5, {column - style.ScaleX(14), style.GetDefaultSize(RControlType::HScrollBar).Height});
                    auto& edit =
                        state(*new Forced<RStatic>(window.get(), "e"_s, RContentData::CreateFromText("Text field"_s)));
                    // The control type decides which part of the style draws the control, so a
                    // static text can stand in for a field here.
                    edit.SetControlType(RControlType::Edit);
                    place(edit, s, 6, {column - style.ScaleX(14), style.GetDefaultSize(RControlType::Edit).Height});
                }
                auto* red = new RPanelGradientRed(window.get(), "red"_s, RContentData::CreateFromText("Header"_s));
                place(*red, 0, 7, {column * 2, row - style.ScaleY(8)});
                auto* black =
                    new RPanelGradientBlack(window.get(), "black"_s, RContentData::CreateFromText("Progress"_s));
                place(*black, 2, 7, {column, row - style.ScaleY(8)});
                auto* label = new RStatic(window.get(), "l"_s, RContentData::CreateFromText("A plain label"_s));
                place(*label, 3, 7, {column, row - style.ScaleY(8)});
                auto& panel = window->Add<RTestControl>("p"_s, RRect{}, RControlType::Panel);
                panel.SetText("A panel with a caption"_s, RCaptionType::Normal);
                panel.SetFlag(RControlFlag::Collapsable);
                panel.SetCaptionButtons(RCaptionOption::Help);
                panel.SetHelp("Help"_s);
                place(panel, 0, 8, {column * 5 - style.ScaleX(10), row * 2});
                // Shown once all controls are placed, so the processed messages lay out and draw
                // the complete window.
                window->Show();
                system.ProcessMessages();
                const RBitmap picture = system.Capture(*window);
                EXPECT_GT(picture.GetWidth(), 0);
                // Every caption button fits its caption strip.
                for (const RControl* captioned :
                     {static_cast<const RControl*>(window.get()), static_cast<const RControl*>(&panel)}) {
                    const auto* bar =
                        dynamic_cast<const RTexturedStyle::ControlCaptionInstance*>(captioned->StyleData.get());
                    // The pointer is followed right below, so a missing caption panel has to end
                    // the test here.
                    ASSERT_NE(bar, nullptr);
                    const RControl& strip = *bar->Panel;
                    for (const RControl* button : strip.GetChildren()) {
                        // A hidden button takes no part in the layout, so its rectangle says
                        // nothing about the strip.
                        if (!button->IsVisible()) continue;
                        EXPECT_TRUE(strip.GetRect().Contains(button->GetRectInParent()));
                        EXPECT_LE(button->GetMinimalSize().Height, strip.GetHeight())
                            << fixture << " " << factor << " " << button->GetId().ToUtf8();
                    }
                }
                if (folder) {
                    // The prefix keeps these files apart from those of the other sheet test, which
                    // go to the same folder.
                    const std::string name = std::string(folder) + "/window-" +
                                             (fixture == kSilver ? "silver" : "dark") + "-" +
                                             std::to_string(static_cast<int32_t>(factor * 10)) + ".png";
                    RMemoryStream png;
                    picture.SavePNG(png);
                    std::ofstream(name, std::ios::binary)
                        .write(reinterpret_cast<const char*>(png.GetBytes().data()),
                               static_cast<std::streamsize>(png.GetBytes().size()));
                }
            }
            // The inner block has ended, so the window and the values that its controls use are
            // gone before the GUI stops.
            RWindows::Stop();
        }
    }
}

}  // namespace
