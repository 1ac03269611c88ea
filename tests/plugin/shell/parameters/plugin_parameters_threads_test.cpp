#include <atomic>
#include <chrono>
#include <thread>

#include "gui/core/layout_side.h"
#include "plugin/shell/parameters/plugin_parameters.h"
#include "support/gui/core/gui_fixture.h"
#include "support/plugin/shell/panel_test_effect.h"

namespace {

using Index = PanelTestEffect::Index;

class ParameterPanelThreads : public RGuiTest {};

// The effect reports from its audio thread while the editor builds and tears the panel down again and again: no
// notification may reach a panel that is gone, nor one that has detached.
TEST_F(ParameterPanelThreads, NotificationsFromTheAudioThreadMeetAttachAndDetach) {
    PanelTestHost host;
    PanelTestEffect& effect = host.GetEffect();
    std::atomic<bool> stop = false;
    std::thread audio([&] {
        while (!stop) {
            effect.Records[Index::kCutoff].Float.Value = effect.Records[Index::kCutoff].Float.Value == 20 ? 20000 : 20;
            effect.ChangeByItself(Index::kCutoff);
            effect.ReportStateLoaded();
            // A block's worth of time, as a host's audio thread takes.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int32_t round = 0; round < 40; ++round) {
        auto window = MakeWindow<RTestWindow>("Editor", RSize{600, 500});
        auto& panel =
            window->AddLayout<RLayoutClient>(0).Add<RPluginParameters>("MainPluginParameters", RPanel::Plain, true);
        panel.SetEffectHost(&host);
        window->Show();
        System.ProcessMessages();
        if (round % 2 == 0) panel.SetEffectHost(nullptr);
        System.ProcessMessages();
    }
    stop = true;
    audio.join();
    System.ProcessMessages();
    EXPECT_EQ(effect.EditorsCreated, 40);
    EXPECT_EQ(effect.EditorsClosed, 40);
    EXPECT_EQ(host.Attachments.Find(RMakeTag("EdPt")), nullptr);
}

}  // namespace
