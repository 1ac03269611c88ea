/*
 * Checks which style comes out of the text in the style file, and which text a style writes back.
 * The tests work on the one path that RStyleConfiguration::GetFileName() gives, so the fixture
 * deletes that file before and after each of them. Expected colours come either from a fixed
 * built-in list or from a second load of the same definition through OwnSettings, so no
 * definition's own colours are written down here.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui_core/windows.h"
#include "io/file.h"
#include "io/xml_item.h"
#include "shell/style_configuration.h"
#include "styles/textured_style.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

class StyleConfigurationPreferences : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        if (RFile::Exists(RStyleConfiguration::GetFileName())) RFile::Delete(RStyleConfiguration::GetFileName());
    }
    void TearDown() override {
        if (RFile::Exists(RStyleConfiguration::GetFileName())) RFile::Delete(RStyleConfiguration::GetFileName());
        EditorTest::TearDown();
    }

    /// The main colours of a definition loaded with nothing but its name.
    static void OwnSettings(const char* name, RXmlItem& saved) {
        // With only the Style attribute set, the colours that Save writes cannot come from any
        // user setting.
        RTexturedStyle style;
        RXmlItem settings("StyleConfiguration"_s);
        settings.SetAttribute("Style"_s, RString(name));
        style.Load(settings);
        style.Save(saved);
    }
};

TEST_F(StyleConfigurationPreferences, TheFileChoosesDefinitionColoursAndFactors) {
    struct Case {
        const char* name;
        const char* file;  ///< Null: no file at all.
        const char* style;
        bool builtInColours;  ///< Else the definition's own.
        double resizeX;
        double resizeY;
    };
    // A missing file and text that is not XML both end in the Silver definition with the built-in
    // colours, while an empty file counts as one without settings and gives Default with its own
    // colours. Each factor is judged alone: 1.5 is kept beside a ResizeY that falls to 1, and
    // 1e300, 17, -2 and "wide" all become 1. The last row names the definition that the fallback
    // also uses, but expects its own colours, which tells a choice from a fallback.
    const Case cases[] = {
        {"missing", nullptr, "Silver (standard sliders)", true, 1, 1},
        {"broken", "<StyleConfiguration Style=\"Default\" ResizeX=", "Silver (standard sliders)", true, 1, 1},
        {"no element", "just text", "Silver (standard sliders)", true, 1, 1},
        {"empty", "", "Default", false, 1, 1},
        {"only ResizeX", "<StyleConfiguration ResizeX=\"1.5\"/>", "Default", false, 1.5, 1},
        {"huge factors", "<StyleConfiguration ResizeX=\"1e300\" ResizeY=\"17\"/>", "Default", false, 1, 1},
        {"no numbers", "<StyleConfiguration ResizeX=\"wide\" ResizeY=\"-2\"/>", "Default", false, 1, 1},
        {"named", "<StyleConfiguration Style=\"Silver (standard sliders)\" ResizeY=\"2\"/>",
         "Silver (standard sliders)", false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RString fileName = RStyleConfiguration::GetFileName();
        // Without this, the file of one row would still be there for the next.
        if (RFile::Exists(fileName)) RFile::Delete(fileName);
        // Null skips the write, but "" is a valid pointer and leaves a file of no bytes, which is
        // a different case.
        if (c.file) WriteFile(fileName, c.file);

        const auto style = RStyleConfiguration::CreateStyle();
        style->SetOwner(nullptr);
        EXPECT_EQ(style->GetName(), RString(c.style));
        EXPECT_DOUBLE_EQ(style->GetResizeX(), c.resizeX);
        EXPECT_DOUBLE_EQ(style->GetResizeY(), c.resizeY);

        RXmlItem saved("StyleConfiguration"_s);
        style->Save(saved);
        RXmlItem own("StyleConfiguration"_s);
        OwnSettings(c.style, own);
        const char* builtIn[] = {"5072877C", "407392FF", "81B7E7DC", "12A3F1FF"};
        for (int32_t i = 0; i < 4; ++i) {
            const RString key = "maincolor"_s + RString::Number(i);
            const RString expected = c.builtInColours ? RString(builtIn[i]) : own.GetAttribute(key);
            // The values are hexadecimal text, so the case of their letters carries no meaning.
            EXPECT_TRUE(saved.GetAttribute(key).EqualsNoCase(expected)) << key.ToUtf8();
        }
    }
}

TEST_F(StyleConfigurationPreferences, WithoutAnyDefinitionTheEditorSaysSoAndDoesNotOpen) {
    // The definitions must be gone before the plug-in tries to open its editor.
    RemoveStyles();
    auto plugin = MakeTestPlugin();
    EXPECT_FALSE(plugin->CreateEditor());
    EXPECT_EQ(plugin->GetEditor(), nullptr);
    // The failed start must not leave the global window object behind.
    EXPECT_EQ(RWindows::Find(), nullptr);
    EXPECT_EQ(StartFailure.ToUtf8(),
              "Could not load required resources. The software hasn't been installed correctly. Please reinstall the "
              "software and contact our support if it won't help.");
}

TEST_F(StyleConfigurationPreferences, WritingKeepsTheSettingsThatTheStyleHas) {
    // Style and ResizeY are left out on purpose: the written file must name them with the values
    // in use, "Default" and "1".
    WriteFile(RStyleConfiguration::GetFileName(), "<StyleConfiguration ResizeX=\"1.25\" maincolor2=\"11223344\"/>");
    const auto style = RStyleConfiguration::CreateStyle();
    style->SetOwner(nullptr);
    RStyleConfiguration::Write(*style);
    RXmlItem written;
    written.LoadFromFile(RStyleConfiguration::GetFileName());
    EXPECT_EQ(written.GetName(), "StyleConfiguration"_s);
    EXPECT_EQ(written.GetAttribute("Style"_s), "Default"_s);
    EXPECT_EQ(written.GetAttribute("ResizeX"_s), "1.25"_s);
    EXPECT_EQ(written.GetAttribute("ResizeY"_s), "1"_s);
    EXPECT_EQ(written.GetAttribute("maincolor2"_s), "11223344"_s);
    // The declaration is 38 characters long and is compared from the first byte, so a byte order
    // mark before it would fail here.
    EXPECT_EQ(ReadFile(RStyleConfiguration::GetFileName()).substr(0, 38), "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
}

}  // namespace
