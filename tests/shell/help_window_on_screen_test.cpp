#include <gtest/gtest.h>

#include <string>

#include "editors/help/viewer_window.h"
#include "gui_core/windows.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

/// A help text as long as the plug-in's own: it wraps at half the screen's width and scrolls.
RShared<RContentData> LongHelp() {
    RString text = "<name>Syncor</name> lines up the tracks of a group.";
    for (int32_t paragraph = 0; paragraph < 12; ++paragraph) {
        text +=
            "<br/>Start playback at an averagely loud passage and press <reference>Analyse</reference>: every "
            "instance of the group then measures the offset of its track against the main track."_s;
    }
    return RContentData::CreateFromSTML(text);
}

/// At every size factor the help window opens inside the work area, wherever the screen is small.
class HelpWindowOnScreen : public EditorTest, public testing::WithParamInterface<RTestScreen> {};

TEST_P(HelpWindowOnScreen, TheWindowStaysInsideTheWorkArea) {
    const std::string name = "help-" + UseScreen(GetParam());
    auto plugin = MakeTestPlugin();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    bool seen = false;
    System->Script([&] {
        for (RControl* open : RWindows::Get().GetTopWindows()) {
            auto* help = dynamic_cast<RViewerWindow*>(open);
            if (!help || !help->IsShown()) continue;
            seen = true;
            System->SavePicture(*help, name);
            ExpectControlsInsideFrames(*help, name);
            EXPECT_TRUE(WorkArea.Contains(System->GetWindowRect(*help))) << name;
            EXPECT_LE(help->GetWidth(), WorkArea.GetWidth()) << name;
            EXPECT_LE(help->GetHeight(), WorkArea.GetHeight()) << name;
            // It still takes a comfortable part of the screen, not a sliver.
            EXPECT_GE(help->GetWidth(), WorkArea.GetWidth() / 3) << name;
            help->EndModal(RModalValue::Ok);
        }
    });
    RViewerWindow::ShowHelpWithBrowserButton(LongHelp(), editor, {});
    EXPECT_TRUE(seen);
    plugin.reset();
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpWindowOnScreen,
                         testing::Values(RTestScreen{{1366, 768}, 80}, RTestScreen{{1366, 768}, 100},
                                         RTestScreen{{1366, 768}, 150}, RTestScreen{{1366, 768}, 200},
                                         RTestScreen{{1024, 768}, 100}, RTestScreen{{1024, 768}, 200}));

}  // namespace
