#include <gtest/gtest.h>

#include <memory>

#include "bench/bench.h"
#include "gui_core/windows.h"
#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "plugin/audio_plugin.h"
#include "support/hosts/vst2_host.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// The editor's refresh period.
constexpr double kTick = 0.050;

/// The product's whole editor, frame and header bar around the effect's controls, opened for the first time by a new
/// instance, as a host does, and painted once. The instance's creation counts too, so the figures are an upper bound.
class EditorOpeningBench : public EditorTest {
protected:
    EditorOpeningBench() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~EditorOpeningBench() override { RSetProductEffect(nullptr); }

    void OpenOnce() {
        std::unique_ptr<RAudioPlugin> plugin = RCreatePluginObject();
        ASSERT_NE(plugin, nullptr);
        RCustomEditor* editor = OpenEditor(*plugin);
        ASSERT_NE(editor, nullptr);
        editor->UpdateNow();
        CloseEditor(*plugin);
    }
};

TEST_F(EditorOpeningBench, ANewInstancesFirstEditorAgainstTheEditorsTick) {
    OpenOnce();
    const double seconds = bench::Seconds([&] { OpenOnce(); });
    bench::Report("syncor_full_editor_first_opening_per_50ms_tick", seconds / kTick, 0.35);
}

TEST_F(EditorOpeningBench, TheFirstEditorOfTheProcessWithItsStyleAgainstTheEditorsTick) {
    // The window system starts anew, and reads "Style.cfg" and the style's definition, for every round.
    const double seconds = bench::Seconds([&] {
        OpenOnce();
        RWindows::Stop();
    });
    bench::Report("syncor_full_editor_first_opening_with_style_per_50ms_tick", seconds / kTick, 0.75);
}

TEST_F(EditorOpeningBench, AnInstancesEditorReopenedAgainstTheEditorsTick) {
    Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(effect, nullptr);
    RAudioPlugin& plugin = static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
    const auto dispatch = [effect](int32_t opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    };
    // The host opens the editor, which is painted once, and closes it again.
    const auto reopen = [&] {
        ASSERT_EQ(dispatch(Vst2::effEditOpen, &HostWindow), 1);
        dynamic_cast<RCustomEditor&>(plugin.GetEditor()->GetWindow()).UpdateNow();
        dispatch(Vst2::effEditClose);
    };
    reopen();
    const double seconds = bench::Seconds(reopen);
    dispatch(Vst2::effClose);
    bench::Report("syncor_full_editor_reopening_per_50ms_tick", seconds / kTick, 0.15);
}

}  // namespace
