/*
 * Renders the parameter panel and its advanced settings window in three editor modes, saves a
 * picture of each and checks the layout of both. One host serves all passes of the loop, while
 * every pass builds a new window and panel, attaches the host, and detaches it before the window
 * goes.
 */
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "gui_core/layout_side.h"
#include "shell/parameters/plugin_parameters.h"
#include "support/graphics/pictures.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/gui_core/gui_fixture.h"
#include "support/shell/panel_layout_checks.h"
#include "support/shell/panel_test_effect.h"
#include "support/styles/shipped_style_test.h"

namespace {

/// The test effect's panel in every editor mode and in each shipped style, and its advanced settings window.
class PanelPicture : public RShippedStyleTest {};

TEST_P(PanelPicture, EveryModeShowsEveryRecordUnclipped) {
    PanelTestHost host;
    for (int32_t mode = 0; mode < 3; ++mode) {
        // The lambda copies mode, because the host's description keeps it beyond this statement.
        // It is set before the panel receives the host.
        host.GetEffect().Description.EventQueues.GetEditorMode = [mode] { return mode; };
        auto window = MakeWindow<RTestWindow>("Parameters", RSize{580, 600});
        window->SetText("Panel test", RCaptionType::Normal);
        auto& panel =
            window->AddLayout<RLayoutClient>(0).Add<RPluginParameters>("MainPluginParameters", RPanel::Plain, true);
        panel.SetEffectHost(&host);
        window->Show();
        System->ProcessMessages();
        SavePicture(System->Capture(*window), PictureName(("panel-" + PanelModeName(mode)).c_str()));
        ExpectControlsInsideFrames(*window, PictureName(("panel-" + PanelModeName(mode)).c_str()));
        ExpectTidyPanel(panel);

        // The advanced window is fetched before the click, so the panel must already have it by
        // then.
        RPluginParameters& advanced = *panel.GetAdvancedWindow();
        ASSERT_NE(panel.FindControl("AdvancedButton"), nullptr);
        // The click lands 5 units inside the button's corner: a button at (100, 40) is hit at
        // (105, 45).
        System->Click(*window, panel.FindControl("AdvancedButton")->GetWindowPosition() + RPoint{5, 5});
        System->ProcessMessages();
        SavePicture(System->Capture(advanced), PictureName(("panel-advanced-" + PanelModeName(mode)).c_str()));
        ExpectControlsInsideFrames(advanced, PictureName(("panel-advanced-" + PanelModeName(mode)).c_str()));
        ExpectTidyPanel(advanced);
        panel.SetEffectHost(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, PanelPicture, R_SHIPPED_STYLES);

}  // namespace
