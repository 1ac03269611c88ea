#include <gtest/gtest.h>

#include <string>

#include "gui/lists/menu.h"
#include "plugin/shell/custom_editor.h"
#include "plugin/shell/header_bar.h"
#include "plugin/shell/main_menu.h"
#include "support/dsp/signals.h"
#include "support/graphs/label_fit.h"
#include "support/plugin/shell/editor_fixture.h"
#include "support/syncor/syncor_track.h"

namespace {

/// The plug-in's main menu on small screens: where its entries at their full width would need more columns than the
/// screen is wide, the descriptions wrap, and every entry stays whole on the screen.
class SyncorMainMenuOnScreen : public EditorTest, public testing::WithParamInterface<RTestScreen> {};

TEST_P(SyncorMainMenuOnScreen, EveryEntryLiesWholeInsideTheWorkArea) {
    const std::string name = "main-menu-" + UseScreen(GetParam());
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
    const RRect client = menu->GetClientRect();
    for (int32_t index = 0; index < menu->GetCount(); ++index) {
        EXPECT_TRUE(client.Contains(menu->GetItemRect(index))) << name << ": entry " << index;
    }
    for (const RCutLabel& cut : FindCutLabels(*menu)) ADD_FAILURE() << name << ": " << cut;
    menu->Cancel();
    System->ProcessMessages();
    CloseEditor(track.GetPlugin());
}

INSTANTIATE_TEST_SUITE_P(Screens, SyncorMainMenuOnScreen,
                         testing::Values(RTestScreen{{1366, 768}, 100}, RTestScreen{{1024, 768}, 100},
                                         RTestScreen{{1280, 1024}, 200}));

}  // namespace
