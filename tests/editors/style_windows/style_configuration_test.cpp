/*
 * Runs the style configuration windows modally on an off-screen window system and checks what they
 * do to the live style, to its stored settings and to the pixels of an owner window. A test first
 * queues steps with `System->Script` and then calls `ShowConfiguration` or `Execute`, which
 * returns when the dialog has ended; the steps run in between, in the order queued. Where a step
 * opens a further dialog, the next steps run inside that one. Each step finds its dialog afresh
 * with `Open`, and a test often ends by checking that no step is left. The fixture writes the
 * style files, starts the windows and installs the services, and its destructor takes this down
 * again.
 */
#include "editors/style_windows/style_configuration_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/files/file_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "editors/style_windows/color_editor.h"
#include "editors/style_windows/style_windows.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/lists/list_box.h"
#include "gui_core/caption_button.h"
#include "gui_core/control_content.h"
#include "gui_core/layout_side.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/module.h"
#include "io/resource_pack.h"
#include "preset_windows/preset_window.h"
#include "styles/textured_style.h"
#include "support/fixtures.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/gui_core/offscreen_window_system.h"
#include "support/scratch_folder.h"

namespace {

/// A textured style whose definitions lie in a folder of the test's.
class FolderStyle : public RTexturedStyle {
public:
    // The folder is set on construction, so it is in place before `Load` looks for a definition.
    explicit FolderStyle(const RString& folder) { StyleFolder = folder; }
};

void WriteBytes(const RString& path, const std::vector<uint8_t>& bytes) {
    // Closed explicitly, so that the content is complete on disk before a style reads it.
    RStdFileStream file(path, RFileMode::Create);
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Close();
}

/// A style folder with both shipped styles, one whose definition reads but lacks a colour that every style needs, and
/// one that is no style at all; the GUI runs with one of them and the off-screen windows. An owner window stands for
/// the editor.
class StyleWindowsTest : public testing::Test {
protected:
    // The work area gives inclusive corners: 0 to 1279 and 0 to 1023 make a screen of 1280 x 1024.
    explicit StyleWindowsTest(const char* styleName = "Default", RRect workArea = {0, 0, 1279, 1023}) {
        const std::vector<uint8_t> dark = ReadFixture("styles/Default.rrf");
        WriteBytes(Scratch / "Default.rrf"_s, dark);
        WriteBytes(Scratch / "Silver.rrf"_s, ReadFixture("styles/Silver (standard sliders).rrf"));
        WriteBytes(Scratch / "Garbage.rrf"_s, {'n', 'o', ' ', 's', 't', 'y', 'l', 'e'});
        {
            RMemoryStream source(dark);
            RResourcePack pack;
            pack.LoadFromStream(source);
            // Taking out this one colour leaves a pack that still reads as a file but fails when
            // the style needs its resources. It therefore takes another path than Garbage.rrf,
            // which cannot be read at all.
            pack.RemoveAttribute("iconcolor"_s);
            RStdFileStream broken(Scratch / "Broken.rrf"_s, RFileMode::Create);
            pack.SaveCompressedWithData(broken, pack.GetData());
            broken.Close();
        }
        auto style = std::make_unique<FolderStyle>(Scratch.GetPath());
        // Names the style and nothing else, so colours and size factors start from their defaults.
        RXmlItem settings("StyleConfiguration"_s);
        settings.SetAttribute("Style"_s, RString::FromUtf8(styleName));
        style->Load(settings);
        // Ownership of the style and the window system moves into `RWindows::Start`. The raw
        // pointers are taken before the move and are valid until `RWindows::Stop`.
        Style = style.get();
        auto system = std::make_unique<ROffscreenWindowSystem>(workArea);
        System = system.get();
        RWindows::Start(*RModule::EnsureGlobalResources(), std::move(style), std::move(system));
        // The services are members of the fixture and are installed by address, so the destructor
        // has to uninstall them before the members go.
        RMessageService::Install(&MessageBoxes);
        RStyleConfigurationService::Install(&Windows);

        // Its controls give the captured picture something that depends on colours, sizes and
        // style.
        Owner = MakeWindow<RTestWindow>("Owner", RSize{300, 200});
        auto& column = Owner->AddLayout<RLayoutVertical>();
        column.Add<RButton>("button"_s, RContentData::CreateFromText("A button"_s));
        column.Add<RCheckBox>("check"_s, RContentData::CreateFromText("A check box"_s));
        column.Add<RListBox>("list"_s).AddItem(RListBoxItem::Create("An item"_s));
        Owner->Show();
        System->ProcessMessages();
    }
    ~StyleWindowsTest() override {
        // The owner window goes first, while the window system still runs. `Stop` comes last and
        // ends the life of what `Style` and `System` point to.
        Owner.reset();
        RStyleConfigurationService::Install(nullptr);
        RMessageService::Install(nullptr);
        RWindows::Stop();
    }

    /// The open dialog of this type that was opened last.
    template <typename T>
    static T& Open() {
        // Later matches overwrite earlier ones, so with several dialogs of one type the last in
        // the list of top windows is returned.
        T* found = nullptr;
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (auto* typed = dynamic_cast<T*>(window); typed && typed->GetWindowState().IsOpenAsDialog())
                found = typed;
        }
        if (!found) throw std::logic_error("no such window is open");
        return *found;
    }

    void Click(RControl& control) { System->Click(control.GetTopWindow(), control.GetWindowPosition() + RPoint{4, 4}); }

    /// The next message box is closed, and its message kept.
    void Acknowledge() {
        // Only queues the step, so it has to be called before the action that brings up the box,
        // and after the step that causes it.
        System->Script([this] {
            RMessageDialogWindow& box = Open<RMessageDialogWindow>();
            auto* info = dynamic_cast<RControlContent*>(box.FindControl("Info"_s));
            // A box without the expected text leaves an empty string, which then shows up when
            // `Seen` is compared.
            Seen.push_back(info ? info->GetShownContent()->GetText().ToUtf8() : std::string());
            Click(box.GetButton(0));
        });
    }

    /// The settings that the editor would store.
    std::unique_ptr<RXmlItem> Settings() const {
        auto settings = std::make_unique<RXmlItem>("StyleConfiguration"_s);
        Style->Save(*settings);
        return settings;
    }
    // Reduces the settings to "key=value" lines, such as "Style=Default", so that a failed
    // comparison prints readably. Attributes other than these are not compared.
    static std::vector<std::string> Texts(const RXmlItem& settings) {
        std::vector<std::string> texts;
        for (const char* key : {"Style", "maincolor0", "maincolor1", "maincolor2", "maincolor3", "ResizeX", "ResizeY"})
            texts.push_back(key + ("=" + settings.GetAttribute(RString(key)).ToUtf8()));
        return texts;
    }

    static std::unique_ptr<RXmlItem> ColorPreset(std::initializer_list<std::pair<int32_t, const char*>> colors) {
        auto preset = std::make_unique<RXmlItem>("preset"_s);
        // The pair 0, "FF000080" becomes the attribute value0. Indexes that are left out have no
        // attribute at all, which the tests of partial presets rely on.
        for (const auto& [index, text] : colors) preset->SetAttribute("value"_s + RString::Number(index), text);
        return preset;
    }

    ScratchFolder Scratch;
    // Owned by `RWindows` once the constructor has run; the tests use it to read the live state.
    FolderStyle* Style = nullptr;
    ROffscreenWindowSystem* System = nullptr;
    RMessageDialogService MessageBoxes;
    /// The messages of the boxes closed by `Acknowledge`.
    std::vector<std::string> Seen;
    RStyleConfigurationWindows Windows;
    // Some tests reset it in the middle of a dialog, and the destructor copes with that because a
    // second reset does nothing.
    RWindowPtr<RTestWindow> Owner;
};

class StyleConfiguration : public StyleWindowsTest {
protected:
    /// Changes colours, size and style in the open window, then leaves it by "cancel" or by Escape.
    void CancelAfterChanges(bool escape);
};

TEST_F(StyleConfiguration, CancelReturnsTheLookExactlyToWhatItWas) {
    // "cancel", and Escape, which cancels as it does; both also after the size factor has changed.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "cancel");
        CancelAfterChanges(escape);
    }
}

void StyleConfiguration::CancelAfterChanges(bool escape) {
    // Taken on each pass, so the second pass also shows that the first one left nothing behind.
    const RBitmap before = System->Capture(*Owner);
    const std::vector<std::string> settings = Texts(*Settings());
    System->Script([&] {
        auto& window = Open<RTexturedStyleConfiguration>();
        EXPECT_EQ(window.GetText(), "Style configuration"_s);
        window.LoadPresetData(*ColorPreset({{0, "FF000080"}, {1, "00FF00FF"}, {2, "0000FFFF"}, {3, "FFFF00FF"}}));
        // The size factor runs from 0.8 to 2.0, so the normalized value 1.0 gives the 2.0 expected
        // in the next step.
        window.GetSizeTracker(RDirection::Horizontal).SetNormalizedValue(1.0, false);
        RListBox& list = window.GetStyleList();
        list.SetCurrentItem(list.FindItemById("Silver"_s), true);
    });
    // The changes are checked in a step of their own, after the first has returned, and the window
    // is looked up again because the style has been replaced meanwhile.
    System->Script([&] {
        EXPECT_EQ(Style->GetName(), "Silver"_s);
        EXPECT_EQ(Style->GetResizeX(), 2.0);
        EXPECT_FALSE(SamePixels(before, System->Capture(*Owner)));
        auto& window = Open<RTexturedStyleConfiguration>();
        // The cast gives the first arm the type void, which the conditional needs to match
        // `Click`.
        escape ? void(System->PressKey(RKey::Escape)) : Click(*window.FindControl("cancel"_s));
    });
    // The result is true even though the dialog was cancelled. It does not tell which button was
    // pressed.
    EXPECT_TRUE(Style->ShowConfiguration(Owner.get()));
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    EXPECT_EQ(Texts(*Settings()), settings);
    EXPECT_TRUE(SamePixels(before, System->Capture(*Owner)));
}

/// A 1366 x 768 screen.
class StyleConfigurationOnASmallScreen : public StyleWindowsTest {
protected:
    // Inclusive corners again: 1365 and 767 are the last column and row.
    StyleConfigurationOnASmallScreen() : StyleWindowsTest("Default", {0, 0, 1365, 767}) {}
};

TEST_F(StyleConfigurationOnASmallScreen, AGrowingSizeFactorKeepsOkAndCancelOnTheScreen) {
    System->Script([&] {
        auto& window = Open<RTexturedStyleConfiguration>();
        // Both factors go to their largest value, 2.0, at which the content no longer fits the
        // height of this screen.
        window.GetSizeTracker(RDirection::Horizontal).SetNormalizedValue(1.0, false);
        window.GetSizeTracker(RDirection::Vertical).SetNormalizedValue(1.0, false);
    });
    System->Script([&] {
        auto& window = Open<RTexturedStyleConfiguration>();
        EXPECT_EQ(Style->GetResizeY(), 2.0);
        EXPECT_LE(window.GetHeight(), 768);
        auto& scroller = dynamic_cast<RScroller&>(*window.FindControl("scroller"_s));
        // The content scrolls instead of making the window taller than 768 pixels.
        EXPECT_TRUE(scroller.GetVerticalBar().IsVisible());
        RControl& ok = *window.FindControl("ok"_s);
        // The lower edge of "ok" has to stay inside the window, so that the dialog can still be
        // left with the mouse.
        EXPECT_LE(ok.GetWindowPosition().Y + ok.GetHeight(), window.GetHeight());
        System->SavePicture(window, "style-configuration-grown-1366x768");
        Click(*window.FindControl("cancel"_s));
    });
    EXPECT_TRUE(Style->ShowConfiguration(Owner.get()));
    EXPECT_EQ(Style->GetResizeY(), 1.0);
}

TEST_F(StyleConfiguration, OkWithoutChangesChangesNothing) {
    const std::vector<std::string> settings = Texts(*Settings());
    System->Script([&] { Click(*Open<RTexturedStyleConfiguration>().FindControl("ok"_s)); });
    // False, because nothing was touched. Together with the cancel test this shows that the result
    // reports changes, not "ok".
    EXPECT_FALSE(Style->ShowConfiguration(Owner.get()));
    EXPECT_EQ(Texts(*Settings()), settings);
}

TEST_F(StyleConfiguration, ChangedColoursAndSizesComeBackInTheNextRun) {
    System->Script([&] {
        auto& window = Open<RTexturedStyleConfiguration>();
        // Index 2 is left out on purpose: its colour must come through unchanged and is compared
        // with `before`.
        window.LoadPresetData(*ColorPreset({{0, "10203040"}, {1, "50607080"}, {3, "C0D0E0F0"}}));
        auto& tracker = window.GetSizeTracker(RDirection::Vertical);
        // 1.23 is the tenth of the way from 0.8 to 2.0 that snaps to 1.2.
        tracker.SetNormalizedValue((1.23 - 0.8) / 1.2, false);
    });
    System->Script([&] { Click(*Open<RTexturedStyleConfiguration>().FindControl("ok"_s)); });
    const RString before = Style->GetMainColor(2).ToHexText();
    EXPECT_TRUE(Style->ShowConfiguration(Owner.get()));
    const auto settings = Settings();
    EXPECT_EQ(settings->GetAttribute("maincolor0"_s), "10203040"_s);
    EXPECT_EQ(settings->GetAttribute("maincolor2"_s), before);
    EXPECT_EQ(settings->GetAttribute("ResizeY"_s), "1.2"_s);
    EXPECT_EQ(settings->GetAttribute("Style"_s), "Default"_s);

    // Goes through a real file, so that writing and reading the attributes as text is part of the
    // check.
    settings->SaveToFile(Scratch / "Style.cfg"_s);
    RXmlItem read;
    read.LoadFromFile(Scratch / "Style.cfg"_s);
    FolderStyle next(Scratch.GetPath());
    next.Load(read);
    // Called before the colours and sizes are read. A definition that cannot be used would throw
    // here.
    next.SetOwner(nullptr);
    EXPECT_EQ(next.GetMainColor(0), RColor::FromRGB(0x10, 0x20, 0x30, 0x40));
    EXPECT_EQ(next.GetMainColor(3), RColor::FromRGB(0xC0, 0xD0, 0xE0, 0xF0));
    EXPECT_EQ(next.GetResizeY(), 1.2);
    // The horizontal factor was never moved and keeps its default.
    EXPECT_EQ(next.GetResizeX(), 1.0);
}

TEST_F(StyleConfiguration, AStyleThatCannotBeReadIsRefusedAndNothingOfItStays) {
    const RBitmap before = System->Capture(*Owner);
    const std::vector<std::string> settings = Texts(*Settings());
    for (const char* name : {"Broken", "Garbage"}) {
        // `name` is captured by value, because the step runs long after this pass of the loop has
        // ended.
        System->Script([&, name] {
            RListBox& list = Open<RTexturedStyleConfiguration>().GetStyleList();
            list.SetCurrentItem(list.FindItemById(RString::FromUtf8(name)), true);
        });
        // Queued right behind the selection, so it runs while the error box of that very style is
        // open.
        Acknowledge();
    }
    System->Script([&] {
        RListBox& list = Open<RTexturedStyleConfiguration>().GetStyleList();
        // The list has to show the old style again, not the one that was refused.
        EXPECT_EQ(list.GetCurrentItem()->GetText(), "Default"_s);
        Click(*Open<RTexturedStyleConfiguration>().FindControl("ok"_s));
    });
    // True although the settings end as they began: a refused attempt counts as a change too.
    EXPECT_TRUE(Style->ShowConfiguration(Owner.get()));
    // One message for each of the two files. A style that lacks a colour and a file that is no
    // style are reported alike.
    EXPECT_EQ(Seen, (std::vector<std::string>(2, "Error loading specified style definition.")));
    EXPECT_EQ(Texts(*Settings()), settings);
    EXPECT_TRUE(SamePixels(before, System->Capture(*Owner)));

    // The next run opens with what was saved.
    FolderStyle next(Scratch.GetPath());
    next.Load(*Settings());
    // The saved settings must name a style that can be used. Had the refused name been kept, this
    // would throw.
    EXPECT_NO_THROW(next.SetOwner(nullptr));
}

TEST_F(StyleConfiguration, AColourPresetChangesTheColoursThatItHolds) {
    System->Script([&] {
        auto& window = Open<RTexturedStyleConfiguration>();
        const RColor kept = Style->GetMainColor(2);
        // Colours 0 and 3 come with six digits and become opaque, so 0000FF is stored as 0000FFFF.
        // Colour 2 is missing and has to keep its value.
        window.LoadPresetData(*ColorPreset({{0, "FF0000"}, {1, "00FF0080"}, {3, "0000FF"}}));
        // Checked in the same step, so loading a preset takes effect at once, without waiting for
        // messages or "ok".
        EXPECT_EQ(Style->GetMainColor(0), RColor::FromRGB(255, 0, 0));
        EXPECT_EQ(Style->GetMainColor(1), RColor::FromRGB(0, 255, 0, 0x80));
        EXPECT_EQ(Style->GetMainColor(2), kept);
        // The colour is also written into the style's definition, not just into its list of main
        // colours.
        EXPECT_EQ(Style->GetResources().GetAttribute("maincolor3"_s), "0000FFFF"_s);
        RXmlItem saved("preset"_s);
        window.SavePresetData(saved);
        EXPECT_EQ(saved.GetAttribute("value1"_s), "00FF0080"_s);
        EXPECT_FALSE(saved.FindAttribute("name"_s));
        Click(*window.FindControl("ok"_s));
    });
    EXPECT_TRUE(Style->ShowConfiguration(Owner.get()));
}

TEST_F(StyleConfiguration, ThePresetButtonsSitOnThePanelOfTheColoursAndShowFourBars) {
    System->Script([&] {
        auto& window = Open<RTexturedStyleConfiguration>();
        std::vector<RString> names;
        for (const auto& button : window.FindControl("colors"_s)->GetSpecialCaptionButtons()) {
            names.push_back(button->Name);
        }
        EXPECT_EQ(names, (std::vector<RString>{"presetbutton"_s, "presetprevious"_s, "presetnext"_s}));
        // The window's own caption stays free of them, so they appear once.
        EXPECT_TRUE(window.GetSpecialCaptionButtons().empty());
        EXPECT_EQ(window.GetPresetManager().KindWord, "rbasestyleconfiguration"_s);
        Click(*window.FindControl("ok"_s));
    });
    Style->ShowConfiguration(Owner.get());

    RBitmap preview;
    RBaseStyleConfiguration::CreatePresetPreview(*Owner, *ColorPreset({{0, "FF000080"}, {2, "00FF00"}}), preview);
    EXPECT_EQ(preview.GetSize(), (RSize{96, 24}));
    // The preview is four bars of 96 / 4 = 24 pixels. Pixel 23 is the last of bar 0, pixel 24 the
    // first of bar 1, which has no value and is black, and pixel 48 the first of bar 2.
    EXPECT_EQ(preview.GetPixel(23, 23), RColor::FromRGB(255, 0, 0, 0x80));
    EXPECT_EQ(preview.GetPixel(24, 0), kBlack);
    EXPECT_EQ(preview.GetPixel(48, 10), RColor::FromRGB(0, 255, 0));
}

TEST_F(StyleConfiguration, WithoutItsStyleInTheListOnlyColoursAndSizesChange) {
    // Done after the fixture has loaded the style. The style in use keeps working from memory, but
    // the list no longer offers an entry with its name.
    RFile::Rename(Scratch / "Default.rrf"_s, Scratch / "Other.rrf"_s);
    System->Script([&] {
        auto& window = Open<RTexturedStyleConfiguration>();
        EXPECT_FALSE(window.HasChosenStyle());
        // The lower end of the range, 0.8.
        window.GetSizeTracker(RDirection::Horizontal).SetNormalizedValue(0.0, false);
    });
    System->Script([&] {
        EXPECT_EQ(Style->GetResizeX(), 0.8);
        Click(*Open<RTexturedStyleConfiguration>().FindControl("ok"_s));
    });
    EXPECT_TRUE(Style->ShowConfiguration(Owner.get()));
    // Ending with "ok" and no chosen entry must not switch to another style.
    EXPECT_EQ(Style->GetName(), "Default"_s);
}

TEST_F(StyleConfiguration, ColourButtonsEditTheStyleLiveAndCancelInTheSelectionUndoesIt) {
    const RColor before = Style->GetMainColor(1);
    // This click returns only when the colour selection closes, so the next two steps run inside
    // it and the fourth is back in the style window.
    System->Script([&] { Click(Open<RTexturedStyleConfiguration>().GetColorButton(1)); });
    System->Script([&] {
        auto& selection = Open<RColorEditor>();
        selection.SetColor(RColor::FromRGB(1, 2, 3));
        // `SetColor` alone does not notify, so the notification is posted by hand. It is delivered
        // after this step, which is why the result is checked in the next one.
        selection.PostNotify();
    });
    System->Script([&] {
        EXPECT_EQ(Style->GetMainColor(1), RColor::FromRGB(1, 2, 3));
        EXPECT_EQ(Style->GetResources().GetAttribute("maincolor1"_s), "010203FF"_s);
        Click(*Open<RColorEditor>().FindControl("buttoncancel"_s));
    });
    System->Script([&] {
        // "buttoncancel" ends just the selection. The style window stays open, with the old colour
        // in place.
        EXPECT_EQ(Style->GetMainColor(1), before);
        Click(*Open<RTexturedStyleConfiguration>().FindControl("ok"_s));
    });
    EXPECT_TRUE(Style->ShowConfiguration(Owner.get()));
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

TEST_F(StyleConfiguration, ClosingTheOwnerWhileTheColourSelectionIsOpenIsClean) {
    System->Script([&] { Click(Open<RTexturedStyleConfiguration>().GetColorButton(0)); });
    System->Script([&] {
        Open<RColorEditor>().SetColor(RColor::FromRGB(1, 2, 3));
        // Destroys the owner while two nested dialogs, the style window and the selection, are
        // still running.
        Owner.reset();
    });
    RTestWindow* owner = Owner.get();
    Style->ShowConfiguration(owner);
    EXPECT_EQ(Owner, nullptr);
    EXPECT_EQ(System->GetModalDepth(), 0);
    // Both dialogs have to go with the owner, and the modal loops have to unwind without it.
    EXPECT_TRUE(RWindows::Get().GetTopWindows().empty());
}

TEST_F(StyleConfiguration, ClosingTheOwnerWhileTheErrorOfABrokenStyleIsShownIsClean) {
    const std::vector<std::string> settings = Texts(*Settings());
    System->Script([&] {
        RListBox& list = Open<RTexturedStyleConfiguration>().GetStyleList();
        list.SetCurrentItem(list.FindItemById("Broken"_s), true);
    });
    System->Script([&] {
        // Used for its throw alone: the step fails if the error box is not open.
        Open<RMessageDialogWindow>();
        Owner.reset();
    });
    Style->ShowConfiguration(Owner.get());
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    EXPECT_TRUE(RWindows::Get().GetTopWindows().empty());
    // The style belongs to `RWindows` and outlives the owner, so its settings can still be read.
    // They must show no trace of the broken style.
    EXPECT_EQ(Texts(*Settings()), settings);
}

TEST_F(StyleConfiguration, ThePresetWindowShowsTheColoursAndMayStillBeOpenWhenTheWindowsGo) {
    // Searches all top windows, whether or not they are open as a dialog, and gives null when
    // there is none.
    const auto presetWindow = []() -> RPresetWindow* {
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (auto* presets = dynamic_cast<RPresetWindow*>(window)) return presets;
        }
        return nullptr;
    };
    RString presetFile;
    const auto openPresets = [&](RTexturedStyleConfiguration& window) {
        auto& manager = window.GetPresetManager();
        // Set before the path is asked for and before the button opens the window, so both work
        // with the test's own preset file.
        manager.KindWord = "StyleConfigurationTest"_s;
        presetFile = manager.GetPresetsFilePath();
        RXmlItem file("StyleConfigurationTestpresets"_s);
        // The first preset holds a single colour and the second all four, so the saved picture
        // shows a partial preset next to a full one.
        file.AddSubItem("preset"_s).SetAttribute("value0"_s, "FF0000FF"_s);
        RXmlItem& second = file.AddSubItem("preset"_s);
        for (int32_t i = 0; i < 4; ++i) second.SetAttribute("value"_s + RString::Number(i), "00FF0080"_s);
        RFile::CreatePath(RFileName::GetDirectory(presetFile));
        file.SaveToFile(presetFile);
        for (const auto& button : window.FindControl("colors"_s)->GetSpecialCaptionButtons()) {
            if (button->Name == "presetbutton"_s) button->OnToggled(false);
        }
        // Messages are processed inside the step, so the preset window exists when it is looked
        // up.
        System->ProcessMessages();
        return presetWindow();
    };
    // Closing the owner has to come second, because `Owner` is not made again for another pass.
    for (const bool closeOwner : {false, true}) {
        SCOPED_TRACE(closeOwner);
        System->Script([&, closeOwner] {
            auto& window = Open<RTexturedStyleConfiguration>();
            RPresetWindow* presets = openPresets(window);
            ASSERT_NE(presets, nullptr);
            // Returning the void call leaves the step at once. `window` and `presets` must not be
            // used after this.
            if (closeOwner) return Owner.reset();
            System->SavePicture(*presets, "style-configuration-presets");
            // The preset window lies over the button.
            window.EndModal(RModalValue::Ok);
        });
        Style->ShowConfiguration(Owner.get());
        // Whichever way the dialog ends, the preset window may not outlive it.
        EXPECT_EQ(presetWindow(), nullptr) << closeOwner;
        EXPECT_EQ(System->GetModalDepth(), 0);
    }
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    RFile::Delete(presetFile);
}

// The base window and its definition files

class BaseStyleConfiguration : public StyleWindowsTest {
protected:
    /// The next file dialog chooses `name` in the style folder.
    void Choose(const char* name) {
        // Only queues the step, so it has to be called before the file dialog opens. `name` is
        // captured by value since the step runs after this function has returned.
        System->Script([this, name] {
            RFileDialog& dialog = Open<RFileDialog>();
            dialog.SetPath(Scratch.GetPath(), true);
            dialog.SetFileName(RString::FromUtf8(name), true);
            dialog.OnOk();
        });
    }
};

TEST_F(BaseStyleConfiguration, LoadsAndSavesDefinitionFiles) {
    System->Script([&] {
        auto& window = Open<RBaseStyleConfiguration>();
        EXPECT_NE(window.FindControl("loaddef"_s), nullptr);
        EXPECT_NE(window.FindControl("maincoloreditor3"_s), nullptr);
        Choose("Broken.rrf");
        Acknowledge();
        // Blocks inside this step while the two steps queued above run: one picks the file, the
        // other closes the error box. Queued the other way round, the first would find no message
        // box.
        window.LoadDefinition();
        // What reads stays loaded, though its resources could not all be read.
        EXPECT_FALSE(Style->GetResources().FindAttribute("iconcolor"_s));
        Choose("Silver.rrf");
        window.LoadDefinition();
        Choose("Saved.rrf");
        window.SaveDefinition();
        Click(*window.FindControl("ok"_s));
    });
    EXPECT_TRUE(RBaseStyleConfiguration::Execute(*Style, Owner.get()));
    // Just one message, from Broken.rrf. Loading Silver.rrf and saving bring up no box.
    EXPECT_EQ(Seen, (std::vector<std::string>{"Error loading specified style definition."}));

    RResourcePack saved;
    RStdFileStream file(Scratch / "Saved.rrf"_s);
    saved.LoadFromStream(file);
    // The same document, elements that the reader added empty included, and the same resources.
    const auto xml = [](const RXmlItem& item) {
        RMemoryStream stream;
        item.Save(stream);
        const std::span<const uint8_t> bytes = stream.GetBytes();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(xml(saved), xml(Style->GetResources()));
    // The XML only describes the resources. Their data lies beside it in the pack and is compared
    // separately.
    EXPECT_TRUE(std::ranges::equal(saved.GetData(), Style->GetResources().GetData()));
    // A fresh style has to be able to use the saved file, which shows that it is complete and not
    // merely equal.
    FolderStyle reread(Scratch.GetPath());
    RStdFileStream again(Scratch / "Saved.rrf"_s);
    reread.LoadResources(again);
    EXPECT_NO_THROW(reread.SetOwner(nullptr));
}

TEST_F(BaseStyleConfiguration, ClosingTheOwnerWhileTheFileDialogIsOpenIsClean) {
    // `LoadDefinition` is still waiting for the file dialog when the next step destroys the owner,
    // so it has to return into a window whose owner is gone.
    System->Script([&] { Open<RBaseStyleConfiguration>().LoadDefinition(); });
    System->Script([&] {
        Open<RFileDialog>();
        Owner.reset();
    });
    // Nothing was loaded, so the result is false.
    EXPECT_FALSE(RBaseStyleConfiguration::Execute(*Style, Owner.get()));
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    EXPECT_TRUE(RWindows::Get().GetTopWindows().empty());
}

// Pictures in both shipped styles

class StyleWindowPictures : public StyleWindowsTest, public testing::WithParamInterface<const char*> {
protected:
    // `GetParam` is static, so it can be called here although the base that provides it is
    // constructed after `StyleWindowsTest`.
    StyleWindowPictures() : StyleWindowsTest(GetParam()) {}
    // Adds the style to the name, as in "color-selection-Silver", so that the runs do not
    // overwrite each other's pictures.
    std::string Name(const char* what) const { return std::string(what) + "-" + GetParam(); }
};

TEST_P(StyleWindowPictures, TheStyleWindowAndTheColourSelection) {
    System->Script([&] {
        auto& window = Open<RTexturedStyleConfiguration>();
        System->SavePicture(window, Name("style-configuration"));
        const RRect list = window.GetStyleList().GetRectInParent();
        EXPECT_GT(list.GetWidth(), 290);
        // Opens the selection and returns once it has closed. The next step therefore runs inside
        // it, and the third closes the style window.
        Click(window.GetColorButton(2));
    });
    System->Script([&] {
        auto& selection = Open<RColorEditor>();
        System->SavePicture(selection, Name("color-selection"));
        Click(*selection.FindControl("buttonok"_s));
    });
    System->Script([&] { Click(*Open<RTexturedStyleConfiguration>().FindControl("ok"_s)); });
    Style->ShowConfiguration(Owner.get());
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

TEST_P(StyleWindowPictures, TheBaseWindow) {
    System->Script([&] {
        auto& window = Open<RBaseStyleConfiguration>();
        System->SavePicture(window, Name("base-style-configuration"));
        Click(*window.FindControl("ok"_s));
    });
    // The window is opened, pictured and left by "ok" with no change, so the result is false.
    EXPECT_FALSE(RBaseStyleConfiguration::Execute(*Style, Owner.get()));
}

// The names have to match the files that the fixture writes, Default.rrf and Silver.rrf, as they
// go straight into the style settings.
INSTANTIATE_TEST_SUITE_P(ShippedStyles, StyleWindowPictures, testing::Values("Default", "Silver"));

}  // namespace
