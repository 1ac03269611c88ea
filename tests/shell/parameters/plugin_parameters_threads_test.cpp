#include <atomic>
#include <chrono>
#include <thread>

#include "gui_core/layout_side.h"
#include "shell/parameters/plugin_parameters.h"
#include "support/gui_core/gui_fixture.h"
#include "support/shell/panel_test_effect.h"

namespace {

using Index = PanelTestEffect::Index;

class ParameterPanelThreads : public RGuiTest {};

// The effect reports from its audio thread while the editor builds and tears the panel down again and again: no
// notification may reach a panel that is gone, nor one that has detached.
TEST_F(ParameterPanelThreads, NotificationsFromTheAudioThreadMeetAttachAndDetach) {
    PanelTestHost host;
    PanelTestEffect& effect = host.GetEffect();
    // A fixed number of reports, so that the test ends however slowly the machine runs.
    constexpr int32_t kReports = 2000;
    std::atomic<bool> done = false;
    std::thread audio([&] {
        for (int32_t report = 0; report < kReports; ++report) {
            RFloatParameter& cutoff = effect.Records[Index::kCutoff].Float;
            cutoff.Value = cutoff.Value == 20 ? 20000 : 20;
            effect.ChangeByItself(Index::kCutoff);
            effect.ReportStateLoaded();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        done = true;
    });
    int32_t rounds = 0;
    for (; rounds < 40 || !done; ++rounds) {
        auto window = MakeWindow<RTestWindow>("Editor", RSize{600, 500});
        auto& panel =
            window->AddLayout<RLayoutClient>(0).Add<RPluginParameters>("MainPluginParameters", RPanel::Plain, true);
        panel.SetEffectHost(&host);
        window->Show();
        System.ProcessMessages();
        if (rounds % 2 == 0) panel.SetEffectHost(nullptr);
        System.ProcessMessages();
    }
    audio.join();
    System.ProcessMessages();
    EXPECT_EQ(effect.EditorsCreated, rounds);
    EXPECT_EQ(effect.EditorsClosed, rounds);
    EXPECT_EQ(host.Attachments.Find(RMakeTag("EdPt")), nullptr);
}

}  // namespace
