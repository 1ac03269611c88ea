/*
 * Shows a hosted Syncor's parameter panel in a real window, once for each of three editor modes,
 * and checks its layout and that every record has a control. One host serves all modes of a test,
 * while each mode gets a window and panel of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "gui_controls/controls/value_control.h"
#include "gui_core/layout_side.h"
#include "plugin/effect/plugin_host.h"
#include "shell/parameters/plugin_parameters.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/shell/panel_layout_checks.h"
#include "support/styles/shipped_style_test.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

class SyncorHost : public RPluginHost {
public:
    SyncorHost() : RPluginHost("Syncor", &SyncorAudioEffectPluginInterface) {
        Connect();
        FetchDescription();
    }
};

/// Syncor's five records in the parameter panel, in every editor mode and each shipped style.
class SyncorParameterPanel : public RShippedStyleTest {};

TEST_P(SyncorParameterPanel, EveryModeShowsTheFiveRecords) {
    SyncorHost host;
    RPluginDescription& description = host.GetDescription();
    for (int32_t mode = 0; mode < 3; ++mode) {
        // Replaced before the panel gets its host. The mode is captured by value because the
        // function stays in the host's description after the round's variable is gone.
        description.EventQueuesInUse->GetEditorMode = [mode] { return mode; };
        auto window = MakeWindow<RTestWindow>("Parameters", RSize{640, 520});
        window->SetText("Syncor", RCaptionType::Normal);
        window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        auto& panel =
            window->AddLayout<RLayoutClient>(0).Add<RPluginParameters>("MainPluginParameters", RPanel::Plain, true);
        panel.SetEffectHost(&host);
        window->Show();
        System->ProcessMessages();
        SavePicture(System->Capture(*window), PictureName(("syncor-parameters-" + PanelModeName(mode)).c_str()));
        ExpectTidyPanel(panel);
        for (int32_t index = 0; index < SyncorAudioEffectPlugin::kRecordCount; ++index) {
            // A missing control does not end the test, so the remaining indices are still checked
            // and the panel is still detached below.
            EXPECT_NE(panel.FindParameterControl(index), nullptr) << index;
        }
        // The window ends with this round but the host lives on, so the panel lets go of it first.
        panel.SetEffectHost(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, SyncorParameterPanel, R_SHIPPED_STYLES);

}  // namespace
