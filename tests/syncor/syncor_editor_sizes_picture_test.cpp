#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/weak_ptr.h"
#include "dialogs/message_dialog_window.h"
#include "editors/graphs/graph_editor.h"
#include "editors/style_windows/style_windows.h"
#include "graphics/drawer.h"
#include "graphics/font.h"
#include "gui_controls/controls/static.h"
#include "gui_controls/lists/menu.h"
#include "gui_core/windows.h"
#include "io/xml_item.h"
#include "plugin/plugin_configuration.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"
#include "preset_windows/preset_window.h"
#include "shell/custom_editor.h"
#include "shell/header_bar.h"
#include "shell/main_menu.h"
#include "shell/settings_window.h"
#include "shell/style_configuration.h"
#include "support/editors/graphs/label_fit.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/shell/editor_fixture.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "syncor/editor/syncor_editor.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// The plug-in's editor in each shipped style at each size factor of the style window, with two tracks 1 ms apart
/// playing, and the windows that its menu and its header open. Every text must fit its place, and each window is
/// photographed.
class SyncorSizedEditorPicture : public EditorTest,
                                 public testing::WithParamInterface<std::tuple<const char*, int32_t>> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ForgetStyleFile();
        RStyleConfigurationService::Install(&StyleWindows);
        RMessageService::Install(&MessageBoxes);
    }
    void TearDown() override {
        RMessageService::Install(nullptr);
        RStyleConfigurationService::Install(nullptr);
        ForgetStyleFile();
        EditorTest::TearDown();
    }

    static const char* StyleName() { return std::get<0>(GetParam()); }
    static int32_t Percent() { return std::get<1>(GetParam()); }
    static std::string Name(const std::string& what) {
        return "syncor-" + what + "-" + (StyleName()[0] == 'D' ? "default-" : "silver-") + std::to_string(Percent());
    }

    /// Photographs every shown window that was not looked at yet, and checks its labels and that its controls lie
    /// inside their frames.
    void LookAtNewWindows(const std::string& what) {
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (!window->IsShown() || WasSeen(*window)) continue;
            Seen.emplace_back(window);
            const std::string name = Name(what + "-" + window->GetId().ToUtf8());
            System->SavePicture(*window, name);
            for (const RCutLabel& cut : FindCutLabels(*window)) ADD_FAILURE() << name << ": " << cut;
            for (const ROutsideControl& outside : FindControlsOutsideFrames(*window))
                ADD_FAILURE() << name << ": " << outside;
        }
    }

    /// A window that went and a new one at the same address are told apart.
    bool WasSeen(RControl& window) const {
        return std::any_of(Seen.begin(), Seen.end(),
                           [&](const RWeakPtr<RControl>& seen) { return seen.Get() == &window; });
    }

    /// Looks at the windows that opened, and ends the modal ones with `answer`.
    void LookAtModalWindows(const std::string& what, RModalValue answer = RModalValue::Cancel) {
        LookAtNewWindows(what);
        for (RControl* window : RWindows::Get().GetTopWindows()) {
            if (window->GetWindowState().IsOpenAsDialog()) window->EndModal(answer);
        }
    }

    /// Runs a command of the main menu; a window that it opens modally is looked at and closed.
    void Run(RCustomEditor& editor, RMainMenu::Command command, const std::string& what, bool modal) {
        if (modal) System->Script([this, what] { LookAtModalWindows(what); });
        RMainMenu::RunCommand(editor, static_cast<int64_t>(command));
        System->ProcessMessages();
        if (!modal) LookAtNewWindows(what);
        EXPECT_EQ(System->GetPendingSteps(), 0u) << what;
    }

    RStyleConfigurationWindows StyleWindows;
    RMessageDialogService MessageBoxes;
    std::vector<RWeakPtr<RControl>> Seen;
};

TEST_P(SyncorSizedEditorPicture, NoTextIsCutInTheEditorOrItsWindows) {
    const std::string factor = RString::Number(Percent() / 100.0, 12).ToUtf8();
    WriteFile(RStyleConfiguration::GetFileName(), std::string("<StyleConfiguration Style=\"") + StyleName() +
                                                      "\" ResizeX=\"" + factor + "\" ResizeY=\"" + factor + "\"/>");
    const Signal source = Noise(static_cast<size_t>(kRate));
    SyncorTrack early(kRate, {source, source});
    SyncorTrack late(kRate, {Delayed(source, 48), Delayed(source, 48)});
    early.ChangeSettings([](RXmlItem& item) { item.SetAttribute("MainTrack", 1); });
    RCustomEditor* editor = OpenEditor(early.GetPlugin());
    ASSERT_NE(editor, nullptr);
    for (int64_t at = 0; at < 24000; at += 480) {
        early.Process(at, 480);
        late.Process(at, 480);
    }
    early.GetEffect().ProcessUpdate();
    System->ProcessMessages();
    LookAtNewWindows("editor");
    // The bottom bar's buttons, too, lie inside the bar at every size factor.
    for (const ROutsideControl& outside : FindControlsOutsideFrames(*editor)) ADD_FAILURE() << outside;
    // Each reason that an analysis may give for leaving the track out reads whole in the log view, in the room that
    // the editor opened with; the longest is photographed.
    RStatic& log = *early.GetEffect().GetEditor()->GetLogView();
    const RSize opened = editor->GetSize();
    for (const RString& row : SyncorAudioEffectPlugin::GetNotMeasuredRows()) {
        log.SetContent(RContentData::CreateFromSTML(row));
        System->ProcessMessages();
        for (const RCutLabel& cut : FindCutLabels(*editor)) ADD_FAILURE() << row.ToUtf8() << ": " << cut;
    }
    EXPECT_EQ(editor->GetSize(), opened);
    System->SavePicture(*editor, Name("editor-reason"));

    // Zoomed in as far as it goes, the graph shows plain numbers beside the plot, each whole.
    RGraphEditor& graph = *early.GetEffect().GetEditor()->GetGraphEditor();
    const RRect plot = graph.GetPlotRect();
    for (int32_t i = 0; i < 40; ++i) graph.ZoomInAt({(plot.Left + plot.Right) / 2, (plot.Top + plot.Bottom) / 2});
    System->ProcessMessages();
    System->SavePicture(*editor, Name("editor-zoomed"));
    for (const RCutLabel& cut : FindCutLabels(*editor)) ADD_FAILURE() << "zoomed: " << cut;
    const RFont& font = *graph.CreateMeasuringDrawer()->GetFont(RStdFont::Small);
    for (const double fraction : {graph.WindowStartY, graph.WindowEndY}) {
        const RString text = graph.GetYValueText(graph.FractionToYValue(fraction));
        EXPECT_LT(font.GetTextWidth(text), graph.GetPlotRect().Left - graph.GetClientRect().Left) << text.ToUtf8();
    }

    // The main menu, each of its entries whole on the screen.
    editor->GetHeaderBar()->ShowMainMenu();
    System->ProcessMessages();
    LookAtNewWindows("menu");
    RMenu* menu = RMainMenu::Find(early.GetPlugin());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(WorkArea.Contains(System->GetWindowRect(*menu)));
    menu->Cancel();
    System->ProcessMessages();

    // With surround on, the settings window has the button that opens the table of surround channels.
    RPluginConfiguration::SetSurround(true);
    Run(*editor, RMainMenu::Command::Settings, "settings", false);
    auto& settings = dynamic_cast<RSettingsWindow&>(*editor->GetSettingsWindow());
    System->Script([this] { LookAtModalWindows("surround"); });
    settings.OnSurroundSettings();
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    RPluginConfiguration::SetSurround(false);
    Run(*editor, RMainMenu::Command::ControllerEditor, "midi", false);
    Run(*editor, RMainMenu::Command::Style, "style", true);
    Run(*editor, RMainMenu::Command::ContactSupport, "contact", true);
    // A question and a message box.
    System->Script([this] { LookAtModalWindows("question", RModalValue::Yes); });
    Run(*editor, RMainMenu::Command::ResetEditorSizeAndStyle, "box", true);

    // What the header's buttons open: the presets, and the morphing of the slots A to D.
    RPresetWindow* presets = ShowPresetWindow(early.GetPlugin().PresetManager, *editor, RPresetView::ByName());
    ASSERT_NE(presets, nullptr);
    System->ProcessMessages();
    LookAtNewWindows("presets");
    // Its export asks for a folder in the file dialog, whose tree rows are read too.
    System->Script([this] { LookAtModalWindows("export"); });
    presets->OnExportFolder();
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    System->Script([this] { LookAtModalWindows("morphing"); });
    editor->GetHeaderBar()->OnPresetMorph();
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    CloseEditor(early.GetPlugin());
}

INSTANTIATE_TEST_SUITE_P(Factors, SyncorSizedEditorPicture,
                         testing::Combine(testing::Values("Silver (standard sliders)", "Default"),
                                          testing::Values(80, 100, 150, 200)));

}  // namespace
