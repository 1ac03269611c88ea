#include <gtest/gtest.h>

#include <memory>

#include "bench/bench.h"
#include "gui/core/windows.h"
#include "hosts/plugin_object.h"
#include "plugin/audio_plugin.h"
#include "support/plugin/shell/editor_fixture.h"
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
    bench::Report("syncor_full_editor_first_opening_per_50ms_tick", seconds / kTick, 4.0);
}

TEST_F(EditorOpeningBench, TheFirstEditorOfTheProcessWithItsStyleAgainstTheEditorsTick) {
    // The window system starts anew, and reads "Style.cfg" and the style's definition, for every round.
    const double seconds = bench::Seconds([&] {
        OpenOnce();
        RWindows::Stop();
    });
    bench::Report("syncor_full_editor_first_opening_with_style_per_50ms_tick", seconds / kTick, 4.0);
}

}  // namespace
