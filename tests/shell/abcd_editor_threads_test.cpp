/*
 * Moves the morphing point on the test's thread while another thread keeps processing audio, with
 * a host that saves the plugin's state from inside each report. A deadlock between the three would
 * show as a test that never ends, so finishing is the main result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "io/xml_item.h"
#include "plugin/effect/store_request.h"
#include "shell/abcd_editor.h"
#include "support/core/busy_thread.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

/// Saves the whole state each time it hears of a change, as some hosts do to mark the project as changed.
class SavingHost : public EditorHost {
public:
    void SendAutomation(int32_t index, double value) override {
        EditorHost::SendAutomation(index, value);
        RXmlItem state("state"_s);
        Plugin->Store(RStoreRequest::Save(state));
    }

    // Not owned; has to be set before the first report, which uses it unchecked.
    RKorvaneAudioEffectPlugin* Plugin = nullptr;
};

class MorphThreads : public EditorTest {};

TEST_F(MorphThreads, AHostThatSavesTheStateWhenToldOfAStepDoesNotHangAgainstTheAudioThread) {
    std::unique_ptr<RKorvaneAudioEffectPlugin> plugin = MakeTestPlugin();
    SavingHost host;
    host.Plugin = plugin.get();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    for (int32_t slot = 0; slot < 4; ++slot) {
        plugin->SwitchSettingsSlot(slot);
        plugin->SetParameter(TestEffect::kGain, 0.25 * slot);
        plugin->SetParameter(TestEffect::kLevel, 1.0 - 0.25 * slot);
    }
    // Set after the slots are filled, so that those changes are not sent to this host.
    plugin->HostAdapter = &host;
    const auto window = MakeWindow<RABCDEditor>(editor, *plugin);

    {
        TestChannels inputs(1, 2, 64, 0.25f), outputs(1, 2, 64);
        const BusyThread audio([&] { plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 64, true); });
        // Neighbouring steps differ in both coordinates and change gain and level alike, which
        // gives about two reports a step.
        for (int32_t step = 0; step < 400; ++step) window->MoveTo({(step % 7) / 6.0, (step % 5) / 4.0});
    }
    EXPECT_GT(host.Automations, 400);
    plugin->HostAdapter = nullptr;
}

}  // namespace
