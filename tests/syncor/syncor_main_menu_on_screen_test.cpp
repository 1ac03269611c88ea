#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gui_controls/lists/menu.h"
#include "shell/custom_editor.h"
#include "shell/header_bar.h"
#include "shell/main_menu.h"
#include "support/dsp/signals.h"
#include "support/editors/graphs/label_fit.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/shell/editor_fixture.h"
#include "support/syncor/syncor_track.h"

namespace {

struct Screen {
    RTestScreen Screen;
    /// The menu's size where it fits, as it was before menus could scroll; none where it scrolls.
    std::optional<RSize> Fitting;
};

/// The plug-in's main menu on small screens. Where its entries at their full width would need more columns than the
/// screen is wide, the descriptions wrap; where they fit in no number of columns, the menu is as tall as the screen
/// and scrolls, and every entry can be brought into view and pointed at.
class SyncorMainMenuOnScreen : public EditorTest, public testing::WithParamInterface<Screen> {
protected:
    /// Scrolls from the top with the wheel until the entry is shown whole; false when it never is.
    bool WheelTo(RMenu& menu, int32_t index) {
        const RPoint middle{menu.GetWidth() / 2, menu.GetHeight() / 2};
        for (int32_t turns = 0; turns < menu.GetCount(); ++turns) System->Wheel(menu, middle, 120);
        for (int32_t turns = 0; turns <= menu.GetCount(); ++turns) {
            if (IsShownWhole(menu, index)) return true;
            System->Wheel(menu, middle, -120);
        }
        return false;
    }

    static bool IsShownWhole(const RMenu& menu, int32_t index) {
        const RRect row = menu.GetItemRect(index);
        return !row.IsEmpty() && menu.GetClientRect().Contains(row);
    }

    static void ExpectNothingCut(RMenu& menu, const std::string& name) {
        for (const RCutLabel& cut : FindCutLabels(menu)) ADD_FAILURE() << name << ": " << cut;
        ExpectControlsInsideFrames(menu, name);
    }
};

TEST_P(SyncorMainMenuOnScreen, EveryEntryCanBeReachedInsideTheWorkArea) {
    const Screen screen = GetParam();
    const std::string name = "main-menu-" + UseScreen(screen.Screen);
    const Signal source = Noise(4800);
    SyncorTrack track(48000, {source, source});
    RCustomEditor* editor = OpenEditor(track.GetPlugin());
    ASSERT_NE(editor, nullptr);
    editor->GetHeaderBar()->ShowMainMenu();
    System->ProcessMessages();
    RMenu* menu = RMainMenu::Find(track.GetPlugin());
    ASSERT_NE(menu, nullptr);
    System->SavePicture(*menu, name);

    const RRect window = System->GetWindowRect(*menu);
    EXPECT_TRUE(WorkArea.Contains(window)) << name;
    EXPECT_EQ(menu->Scrolls(), !screen.Fitting) << name;
    ExpectNothingCut(*menu, name);
    if (screen.Fitting) {
        EXPECT_EQ(window.GetSize(), *screen.Fitting) << name;
        for (int32_t index = 0; index < menu->GetCount(); ++index)
            EXPECT_TRUE(IsShownWhole(*menu, index)) << name << ": entry " << index;
    } else {
        EXPECT_EQ(window.GetHeight(), WorkArea.GetHeight()) << name;
        // The entries that the bottom edge cuts are pointed at where they show, and stay there to be clicked.
        const int32_t bottom = menu->GetClientRect().Bottom;
        for (int32_t index = 0; index < menu->GetCount(); ++index) {
            const RRect row = menu->GetItemRect(index);
            if (row.IsEmpty() || row.Bottom <= bottom || row.Top >= bottom) continue;
            if (!menu->GetItemFlags(index).Has(RListItemFlag::Enabled)) continue;
            System->MoveMouse(*menu, menu->GetWindowPosition() + RPoint{(row.Left + row.Right) / 2, bottom - 4});
            EXPECT_EQ(menu->GetCurrentIndex(), index) << name;
            EXPECT_EQ(menu->GetFirstVisible(), 0) << name;
            EXPECT_EQ(menu->GetItemRect(index), row) << name;
        }
        for (int32_t index = 0; index < menu->GetCount(); ++index) {
            ASSERT_TRUE(WheelTo(*menu, index)) << name << ": entry " << index;
            if (!menu->GetItemFlags(index).Has(RListItemFlag::Enabled)) continue;  // A separator.
            const RRect row = menu->GetItemRect(index);
            System->MoveMouse(*menu, menu->GetWindowPosition() + RPoint{(row.Left + row.Right) / 2, row.Top + 2});
            EXPECT_EQ(menu->GetCurrentIndex(), index) << name;
        }
        System->SavePicture(*menu, name + "-end");
        ExpectNothingCut(*menu, name + "-end");
        // The keys keep the current entry in view.
        for (const RKey key : {RKey::Home, RKey::End, RKey::PageUp, RKey::Home, RKey::Down, RKey::Down, RKey::Down}) {
            System->PressKey(key);
            EXPECT_TRUE(IsShownWhole(*menu, menu->GetCurrentIndex())) << name << ": entry " << menu->GetCurrentIndex();
        }
    }
    menu->Cancel();
    System->ProcessMessages();
    CloseEditor(track.GetPlugin());
}

INSTANTIATE_TEST_SUITE_P(Screens, SyncorMainMenuOnScreen,
                         testing::Values(Screen{{{1366, 768}, 100}, RSize{670, 682}},
                                         Screen{{{1024, 768}, 100}, RSize{670, 682}},
                                         Screen{{{1366, 768}, 150}, RSize{1366, 704}},
                                         Screen{{{1024, 768}, 150}, RSize{1022, 758}}, Screen{{{1366, 768}, 200}},
                                         Screen{{{1024, 768}, 200}}, Screen{{{1280, 1024}, 200}, RSize{1280, 998}}));

}  // namespace
