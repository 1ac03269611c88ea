/*
 * Drives the style window from the editor's main menu and checks what the style file then holds.
 * Steps are queued with System->Script before Choose opens the window, because Choose does not
 * come back until the modal windows have ended. The first test reads the result through
 * RStyleConfiguration::CreateStyle, and the second destroys the editor or the plug-in from inside
 * the nested windows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editors/style_windows/color_editor.h"
#include "editors/style_windows/style_configuration_window.h"
#include "editors/style_windows/style_windows.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/xml_item.h"
#include "main_menu_fixture.h"
#include "shell/style_configuration.h"
#include "styles/textured_style.h"

namespace {

/// The style window as the editor's main menu opens it, with the windows that the plug-in installs at start-up. These
/// write "Style.cfg", and so run alone.
class StyleWindowPreferences : public MainMenuTest {
protected:
    // The file goes before the base set-up, so that the editor does not start with the choice of
    // an earlier run.
    void SetUp() override {
        ForgetStyleFile();
        MainMenuTest::SetUp();
        RStyleConfigurationService::Install(&StyleWindows);
        RMessageService::Install(&MessageBoxes);
    }
    // The plug-in goes while both services are still installed. They are then taken out, since the
    // installed pointers lead to members of this fixture and would outlive them.
    void TearDown() override {
        Plugin.reset();
        RMessageService::Install(nullptr);
        RStyleConfigurationService::Install(nullptr);
        MainMenuTest::TearDown();
        ForgetStyleFile();
    }

    // Runs outside the base fixture's set-up and tear-down, so an empty file name is accepted and
    // means nothing to delete.
    static void ForgetStyleFile() {
        const RString fileName = RStyleConfiguration::GetFileName();
        if (!fileName.IsEmpty() && RFile::Exists(fileName)) RFile::Delete(fileName);
    }

    RStyleConfigurationWindows StyleWindows;
    RMessageDialogService MessageBoxes;
};

TEST_F(StyleWindowPreferences, TheMenuEntryOpensTheWindowOverTheEditorAndTheNextRunKeepsItsChoice) {
    System->Script([this] {
        auto& window = OpenDialog<RTexturedStyleConfiguration>();
        EXPECT_EQ(window.GetWindowState().GetOwner(), Editor);
        RXmlItem preset("preset"_s);
        preset.SetAttribute("value0"_s, "10203040"_s);
        preset.SetAttribute("value3"_s, "C0D0E0F0"_s);
        window.LoadPresetData(preset);
        // The tracker covers 0.8 to 2.0, a span of 1.2: the normalized value (1.2 - 0.8) / 1.2 is
        // one third, and 0.8 + 1.2 / 3 gives the factor 1.2 expected below.
        window.GetSizeTracker(RDirection::Vertical).SetNormalizedValue((1.2 - 0.8) / 1.2, false);
    });
    System->Script([this] { Click(*OpenDialog<RTexturedStyleConfiguration>().FindControl("ok"_s)); });
    Choose(Command::Style);
    // Shows that both steps ran, so the checks below see a choice that was really confirmed.
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    EXPECT_TRUE(Messages.empty());

    // What a new process starts with.
    const std::unique_ptr<RTexturedStyle> next = RStyleConfiguration::CreateStyle();
    next->SetOwner(nullptr);
    EXPECT_EQ(next->GetName(), "Silver (standard sliders)"_s);
    EXPECT_EQ(next->GetMainColor(0), RColor::FromRGB(0x10, 0x20, 0x30, 0x40));
    EXPECT_EQ(next->GetMainColor(3), RColor::FromRGB(0xC0, 0xD0, 0xE0, 0xF0));
    EXPECT_DOUBLE_EQ(next->GetResizeY(), 1.2);
    EXPECT_DOUBLE_EQ(next->GetResizeX(), 1.0);
}

TEST_F(StyleWindowPreferences, TheEditorOrThePlugInMayGoWhileTheWindowOrItsColourSelectionIsOpen) {
    System->Script([this] { Click(OpenDialog<RTexturedStyleConfiguration>().GetColorButton(0)); });
    // Runs two modal windows deep, so both loops and Choose itself must unwind after their editor
    // has gone.
    System->Script([this] {
        OpenDialog<RColorEditor>().SetColor(RColor::FromRGB(1, 2, 3));
        CloseEditor(*Plugin);
    });
    Choose(Command::Style);
    EXPECT_EQ(System->GetModalDepth(), 0);
    // The old pointer led to the closed editor, and the second half needs a live one.
    Editor = OpenEditor(*Plugin);
    ASSERT_NE(Editor, nullptr);

    System->Script([this] { Click(OpenDialog<RTexturedStyleConfiguration>().GetColorButton(1)); });
    System->Script([this] {
        OpenDialog<RColorEditor>();
        Plugin.reset();
    });
    Choose(Command::Style);
    EXPECT_EQ(Plugin, nullptr);
    EXPECT_EQ(System->GetModalDepth(), 0);
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

}  // namespace
