// Every instance's editor has the same id. Nothing that one editor showed may therefore reach the next one that
// opens, on whichever instance.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/event_base.h"
#include "hosts/plugin_object.h"
#include "io/file.h"
#include "plugin/adapter/korvane_plugin.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// What the user set on an instance, as far as the editor shows it.
struct InstanceState {
    bool Bypassed = false;
    bool AutoGain = false;
    bool Inverted = false;
    int32_t Slot = 0;
    std::vector<double> Parameters;

    bool operator==(const InstanceState&) const = default;
};

class EditorState : public EditorTest {
protected:
    EditorState() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~EditorState() override { RSetProductEffect(nullptr); }

    static RKorvaneAudioEffectPlugin& Plugin(const std::unique_ptr<RAudioPlugin>& object) {
        return dynamic_cast<RKorvaneAudioEffectPlugin&>(*object);
    }
    static SyncorAudioEffectPlugin& Effect(RKorvaneAudioEffectPlugin& plugin) {
        return dynamic_cast<SyncorAudioEffectPlugin&>(plugin.GetEffect());
    }

    /// Gives every parameter the fraction `at` of its range; the plug-in rounds it to its steps.
    static InstanceState Apply(RKorvaneAudioEffectPlugin& plugin, bool on, int32_t slot, double at) {
        plugin.SwitchSettingsSlot(slot);
        plugin.BypassFlag = on;
        plugin.AutoGainEnabled = on;
        *Effect(plugin).GetPhaseInvertedStorage() = on;  // as the "INV" button sets it
        for (int32_t index = 0; index < plugin.GetParameterCount(); ++index) plugin.SetParameter(index, at);
        return Read(plugin);
    }

    static InstanceState Read(RKorvaneAudioEffectPlugin& plugin) {
        InstanceState state{plugin.BypassFlag,
                            plugin.AutoGainEnabled,
                            Effect(plugin).IsPhaseInverted(),
                            plugin.GetCurrentSettingsSlot(),
                            {}};
        for (int32_t index = 0; index < plugin.GetParameterCount(); ++index) {
            state.Parameters.push_back(plugin.GetParameter(index));
        }
        return state;
    }

    /// Opens the editor, lets it run for a few ticks, and closes it again.
    void Show(RKorvaneAudioEffectPlugin& plugin) {
        ASSERT_NE(OpenEditor(plugin), nullptr);
        for (int32_t tick = 0; tick < 4; ++tick) {
            System->AdvanceTime(RCustomEditor::kRefreshInterval);
            RExecuteQueuedEvents();
        }
        CloseEditor(plugin);
    }
};

TEST_F(EditorState, AnEditorOpensOnItsInstancesStateNotOnTheLastClosedEditors) {
    std::unique_ptr<RAudioPlugin> first = RCreatePluginObject();
    ASSERT_NE(first, nullptr);
    const InstanceState earlier = Apply(Plugin(first), true, 3, 0.75);
    Show(Plugin(first));
    EXPECT_FALSE(RFile::Exists(first->GetEditor()->GetWindow().GetStateFileName())) << "the editor keeps no state";
    // The next editor is a new window, as after the host removed the first instance.
    first.reset();

    const std::unique_ptr<RAudioPlugin> second = RCreatePluginObject();
    ASSERT_NE(second, nullptr);
    const InstanceState expected = Apply(Plugin(second), false, 1, 0.25);
    ASSERT_NE(expected.Parameters, earlier.Parameters) << "the two instances must differ";
    Show(Plugin(second));
    EXPECT_EQ(Read(Plugin(second)), expected);
    Show(Plugin(second));
    ASSERT_TRUE(second->RebuildEditor());
    Show(Plugin(second));
    EXPECT_EQ(Read(Plugin(second)), expected) << "after reopening and rebuilding";
}

}  // namespace
