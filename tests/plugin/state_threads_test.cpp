/*
 * Lets one plug-in be saved, loaded, switched, edited and played from several threads at once, to
 * bring out deadlocks and clashes over its state. The audio thread does a fixed number of blocks
 * and so sets the length of a run, while the BusyThread objects work beside it until their scope
 * ends. There are few checks on values: the main result is that the run comes to its end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/event_base.h"
#include "io/xml_item.h"
#include "plugin/state_chunk.h"
#include "support/core/busy_thread.h"
#include "support/plugin/plugin_preset_fixture.h"
#include "support/plugin/test_plugin.h"

namespace {

TEST(StateThreadsTest, BlocksStatesAndSlotSwitchesRunSideBySide) {
    auto plugin = MakeTestPlugin();
    plugin->SetParameter(TestEffect::kGain, 0.25);
    const std::vector<uint8_t> chunk = SaveStateChunk(*plugin);
    // A slot selector listens, so program changes switch slots on the GUI side.
    plugin->OnSettingsSlotChanged.Connect([] {});

    {
        const BusyThread saver([&] { EXPECT_FALSE(SaveStateChunk(*plugin).empty()); });
        const BusyThread loader([&] { EXPECT_TRUE(LoadStateChunk(*plugin, chunk)); });
        const BusyThread gui([] { RExecuteQueuedEvents(); });
        // Declared before the thread that counts it, so it outlives that thread. No other thread
        // touches it, so it needs no lock.
        int32_t slot = 0;
        const BusyThread slots([&] {
            plugin->SwitchSettingsSlot(slot % RKorvaneAudioEffectPlugin::kSettingsSlotCount);
            // Runs through 0, 0.25, 0.5, 0.75 and 1 in turn.
            plugin->SetParameter(TestEffect::kOffset, (slot % 5) / 4.0);
            if (slot % 16 == 0) plugin->GenerateRandomSettings(0.5);
            ++slot;
        });
        std::thread audio([&] {
            TestChannels inputs(1, 2, 256), outputs(1, 2, 256);
            inputs.FillNoise(3);
            const int32_t count = plugin->GetParameterCount();
            for (int32_t block = 0; block < 2000; ++block) {
                // A MIDI control change for controller 1; the remainder keeps the value within the
                // 0 to 127 that a data byte may hold.
                const uint8_t message[] = {0xB0, 1, static_cast<uint8_t>(block % 128)};
                plugin->ProcessMIDIEvent(0, message);
                const uint8_t program[] = {0xC0, static_cast<uint8_t>(block % 8), 0};
                // Sent at every seventh block. As 7 and 8 share no factor, all eight programs come
                // up: block 0 sends 0, block 7 sends 7, block 14 sends 6.
                if (block % 7 == 0) plugin->ProcessMIDIEvent(0, program);
                plugin->SetParameter(count - 1, block % 2 ? 0.9 : 0.1);
                plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 256, true);
            }
        });
        audio.join();
    }
    // Events queued after the GUI thread's last run are still waiting, and they are handled here
    // while the plug-in exists.
    RExecuteQueuedEvents();
}

}  // namespace

namespace {

using StateThreadsPresetTest = PluginPresetTest;

TEST_F(StateThreadsPresetTest, APresetStepBeforeABlockMeetsTheEditorsLocksInTheirOrder) {
    // Every step loads a stored preset.
    AddPreset("One");
    AddPreset("Two");
    RKorvaneAudioEffectPlugin* plugin = Plugin.get();
    // The last host parameter is the step to the next preset. Going back to 0 between blocks makes
    // each 1 a change again.
    const int32_t next = plugin->GetParameterCount() - 1;

    // As an editor is built: its lock first, then the parameters'.
    const BusyThread editor([&] {
        // The order matters: if the preset step took the same two locks the other way round, each
        // thread could hold one and wait for the other for good.
        const RSynchronizer::Locker editorLock(plugin->EditorLock);
        const RSynchronizer::Locker parameterLock(plugin->ParameterLock);
        plugin->SetParameter(TestEffect::kGain, 0.5);
    });
    std::thread audio([&] {
        TestChannels inputs(1, 2, 64), outputs(1, 2, 64);
        for (int32_t block = 0; block < 300; ++block) {
            plugin->SetParameter(next, block % 2 ? 1.0 : 0.0);
            plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 64, true);
        }
    });
    // A deadlock would show here, as a join that does not return.
    audio.join();
}

}  // namespace
