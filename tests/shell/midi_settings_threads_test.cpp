/*
 * Runs MIDI, audio and state loads on two threads of their own while the GUI thread opens, paints
 * and ends the MIDI settings window. Four rounds take turns between closing the editor and
 * reopening the window, in both cases while the parameter selector's loop is running. There is
 * hardly anything to compare: the test passes when it gets to its end without a crash or a hang.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/event_base.h"
#include "io/xml_item.h"
#include "plugin/effect/store_request.h"
#include "shell/midi_settings_window.h"
#include "support/core/busy_thread.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

class MIDISettingsThreads : public EditorTest {};

// MIDI arrives on the audio thread and a host loads states on another one, while the GUI thread shows, learns, paints
// and ends the window under its parameter selector.
TEST_F(MIDISettingsThreads, MIDIAndStateLoadsMeetTheWindowAndItsEnd) {
    auto plugin = MakeTestPlugin();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    RXmlItem state("settings");
    // Switched on before the state is saved, so that each load by the host thread leaves the
    // records active.
    for (RMIDIController& record : plugin->MIDIControl.Controllers) record.Enabled.Switch.Value = true;
    plugin->Store(RStoreRequest::Save(state));

    {
        // The buffers, the note and the counter are declared before the threads, so they are
        // destroyed after them.
        TestChannels inputs(1, 2, 64), outputs(1, 2, 64);
        RMIDINoteEvent note{};
        note.Note = 60;
        note.Velocity = 0.5;
        int32_t block = 0;
        const BusyThread audio([&] {
            // Goes through 16 channels, 128 controllers and values from 0 to 0.99. Block 130, for
            // instance, sends controller 2 on channel 2 with the value 0.3.
            plugin->ProcessMIDIController(0, 0, static_cast<uint8_t>(block % 16), static_cast<uint8_t>(block % 128),
                                          (block % 100) / 100.0);
            note.On = block % 2 == 0;
            plugin->ProcessNote(note);
            plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 64, true);
            ++block;
            // As a host's blocks come: a thread that posts without pause would bury the GUI queue.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        const BusyThread host([&] {
            plugin->Store(RStoreRequest::Load(state));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });

        for (int32_t round = 0; round < 4; ++round) {
            // An even round closed the editor, so the next one has to open it again and take the
            // new pointer.
            if (!plugin->IsEditorOpen()) editor = OpenEditor(*plugin);
            ShowControllerEditor(*editor, round, true);
            RMIDISettingsWindow& window = *editor->GetMIDISettingsWindow();
            for (int32_t pass = 0; pass < 10; ++pass) {
                RExecuteQueuedEvents();
                System->Capture(window);
            }
            // Queued before the button is pressed: the step runs inside the selector's loop, with
            // the handler of the window still on the stack.
            System->Script([&] {
                RExecuteQueuedEvents();
                System->Capture(window);
                if (round % 2 == 0) {
                    CloseEditor(*plugin);
                } else {
                    ShowControllerEditor(*editor);
                }
            });
            window.OnControllerParameterButton();
            // Gives the window that was ended its chance to be deleted before the next round.
            for (int32_t pass = 0; pass < 4; ++pass) RExecuteQueuedEvents();
        }
    }
    // Both threads have ended, so this empties what they posted while the plug-in is still there.
    RExecuteQueuedEvents();
    plugin.reset();
}

}  // namespace
