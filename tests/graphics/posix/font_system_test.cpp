#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/exception.h"
#include "graphics/font.h"
#include "io/module.h"
#include "platform/files.h"
#include "platform/posix/drive.h"
#include "support/graphics/test_font.h"

namespace {

void InstallFont(const std::u16string& folder, const std::string& name) {
    const std::vector<uint8_t>& bytes = GetTestFontFile(name);
    std::FILE* file = platform::OpenFile(folder + u"/" + std::u16string(name.begin(), name.end()), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The system's fonts are found by name in any case, and by style; paths need not be ASCII.
TEST(Font, FindsInstalledFontsByNameAndStyle) {
    std::string scratch = "/tmp/font-system-XXXXXX";
    ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    platform::MountDrive(scratch);
    const std::u16string fonts = platform::FindSpecialFolder(platform::SpecialFolder::Fonts).value_or(u"");
    ASSERT_FALSE(fonts.empty());
    const std::u16string folder = fonts + u"/Sous-dossier \u00e9t\u00e9";
    ASSERT_TRUE(platform::CreateFolder(folder));
    InstallFont(folder, "DejaVuSans.ttf");
    InstallFont(fonts, "DejaVuSans-Bold.ttf");
    InstallFont(fonts, "pixels.bdf");

    RFont::ReleaseFontSystem();
    const RFontDescriptor bold = RFont::FindSystemFont(u"DEJAVU SANS"_s, {.Bold = true}, RFont::OtherStyle::Refuse);
    EXPECT_TRUE(bold.GetStyle().Bold);
    EXPECT_TRUE(bold.GetFileName().EndsWith(u"DejaVuSans-Bold.ttf"_s));
    EXPECT_THROW(RFont::FindSystemFont(u"dejavu sans"_s, {true, true}, RFont::OtherStyle::Refuse), RException);
    EXPECT_TRUE(RFont::FindSystemFont(u"dejavu sans"_s, {true, true}, RFont::OtherStyle::Accept).GetStyle().Bold);
    // A style name other than regular, bold and italic makes a family of its own.
    const RFontDescriptor book = RFont::FindSystemFont(u"dejavu sans book"_s, {}, RFont::OtherStyle::Refuse);
    EXPECT_TRUE(book.GetFileName().EndsWith(u"/DejaVuSans.ttf"_s));
    EXPECT_THROW(RFont::FindSystemFont(u"No Such Font"_s, {}, RFont::OtherStyle::Accept), RException);

    // A face without a family takes the title of its file.
    EXPECT_NO_THROW(RFont::FindSystemFont(u"pixels"_s, {}, RFont::OtherStyle::Refuse));

    // The file under a path with accents opens.
    RFont font;
    font.LoadSystemFont(u"DejaVu Sans Book"_s, {.Italic = true});
    EXPECT_TRUE(font.GetStyle().Italic);
    font.SetSize(12);
    EXPECT_NE(font.GetGlyph(u'x').Mask, nullptr);

    // A font installed later is seen only once the module's clean-up has emptied the list.
    InstallFont(fonts, "DejaVuSansMono.ttf");
    EXPECT_THROW(RFont::FindSystemFont(u"DejaVu Sans Mono Book"_s, {}, RFont::OtherStyle::Refuse), RException);
    RModule::EnsureGlobalResources();
    RModule::ReleaseGlobalResources();
    EXPECT_NO_THROW(RFont::FindSystemFont(u"DejaVu Sans Mono Book"_s, {}, RFont::OtherStyle::Refuse));
    EXPECT_NO_THROW(RFont::FindSystemFont(u"DejaVu Sans Book"_s, {}, RFont::OtherStyle::Refuse));
    font.Close();
    RFont::ReleaseFontSystem();
    std::filesystem::remove_all(scratch);
}

}  // namespace
