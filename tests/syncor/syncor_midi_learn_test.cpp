/*
 * Drives one Syncor instance through the learning of a MIDI controller: the settings window points
 * row 0 at "Delay", an incoming message fills in the row's channel and controller, and later
 * messages move the parameter. The state is then saved, loaded into a second instance and tried
 * there with the same message, so each stage relies on what the one before it left in the row.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/event_base.h"
#include "gui_controls/lists/string_list_box_with_tree.h"
#include "io/xml_item.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/state_chunk.h"
#include "shell/midi_settings_window.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

class SyncorMIDILearn : public EditorTest {
protected:
    static std::unique_ptr<RKorvaneAudioEffectPlugin> MakeSyncor() {
        auto plugin = std::make_unique<RKorvaneAudioEffectPlugin>();
        plugin->Initialize("Syncor", "Korvane", &SyncorAudioEffectPluginInterface, {400, 300});
        plugin->SetSampleRate(48000);
        plugin->SetChannelCounts(2, 2);
        plugin->InitProcessing();
        return plugin;
    }

    static void RunPostedEvents() {
        // Several passes, so that an event posted while one pass runs can still be handled in a
        // later one.
        for (int32_t round = 0; round < 4; ++round) RExecuteQueuedEvents();
    }
};

TEST_F(SyncorMIDILearn, ALearntControllerMovesDelayAndSurvivesASaveAndLoad) {
    auto plugin = MakeSyncor();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    const int32_t delay = plugin->FindParameterByName("Delay"_s);
    ASSERT_GE(delay, 0);
    auto& effect = static_cast<Syncor&>(plugin->GetEffect());
    const auto samples = [&] { return effect.Records[Syncor::kDelay].Int.Value.Get(); };

    // The main menu opens the window on the first row, learning; the user points the row at "Delay" and turns the
    // controllers on.
    RMIDIController& record = plugin->MIDIControl.Controllers[0];
    record.Enabled.Switch.Value = true;
    plugin->MIDIControl.ControllersEnabled = true;
    ShowControllerEditor(*editor, 0, true);
    RMIDISettingsWindow& window = *editor->GetMIDISettingsWindow();
    // Scripted before the button is pressed, because the selector it answers opens only from
    // there.
    System->Script([&] {
        RControl* selector = window.GetWindowState().GetOwnedWindows().back();
        dynamic_cast<RStringListBoxWithTreeWindow&>(*selector).SelectItemByValue(delay);
        selector->EndModal(RModalValue::Ok);
    });
    window.OnControllerParameterButton();
    ASSERT_EQ(record.ParameterIndex, delay);

    // The knob is turned: the first message teaches, the next ones move "Delay".
    plugin->ProcessMIDIController(0, 0, 2, 21, 0.5);
    RunPostedEvents();
    EXPECT_EQ(record.Channel, 3);
    EXPECT_EQ(record.Controller, 21);
    System->SavePicture(window, "midi-settings-syncor");
    window.RequestClose();
    plugin->ProcessMIDIController(0, 0, 2, 21, 1.0);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(delay), 1.0);
    const int32_t highest = samples();
    plugin->ProcessMIDIController(0, 0, 2, 21, 0.0);
    EXPECT_LT(samples(), highest);
    // Same controller with the value 1.0: if the channel were ignored, "Delay" would leave the 0.0
    // set just before.
    plugin->ProcessMIDIController(0, 0, 5, 21, 1.0);
    EXPECT_EQ(plugin->GetParameter(delay), 0.0) << "another channel moves nothing";

    // A new instance loads the project.
    const std::vector<uint8_t> chunk = SaveStateChunk(*plugin);
    // `effect`, `record` and `samples` refer into this instance and must not be used from here on.
    plugin.reset();
    RunPostedEvents();
    auto restored = MakeSyncor();
    ASSERT_TRUE(LoadStateChunk(*restored, chunk));
    const RMIDIController& loaded = restored->MIDIControl.Controllers[0];
    EXPECT_EQ(loaded.ParameterIndex, delay);
    EXPECT_EQ(loaded.GetParameterName(), restored->GetParameterID(delay));
    // The state was saved with "Delay" at 0.0, so reaching 1.0 takes the loaded assignment.
    restored->ProcessMIDIController(0, 0, 2, 21, 1.0);
    EXPECT_DOUBLE_EQ(restored->GetParameter(delay), 1.0);
}

}  // namespace
