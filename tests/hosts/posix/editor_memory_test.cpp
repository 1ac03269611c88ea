// The sanitizers' allocators tell how much memory is in use, so this runs in the native builds.

#include <gtest/gtest.h>
#include <sanitizer/allocator_interface.h>

#include <cstdint>

#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "plugin/audio_plugin.h"
#include "shell/custom_editor.h"
#include "support/hosts/vst2_host.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

constexpr int64_t kKiB = 1 << 10;
constexpr int64_t kMiB = 1 << 20;

class EditorMemory : public EditorTest {
protected:
    EditorMemory() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~EditorMemory() override { RSetProductEffect(nullptr); }

    static int64_t InUse() { return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes()); }

    Vst2::VstIntPtr Dispatch(Vst2::AEffect* effect, int32_t opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    }

    /// The host opens the editor, which is painted once, and closes it again.
    void ShowOnce(Vst2::AEffect* effect) {
        ASSERT_EQ(Dispatch(effect, Vst2::effEditOpen, &HostWindow), 1);
        RAudioPlugin& plugin = static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
        dynamic_cast<RCustomEditor&>(plugin.GetEditor()->GetWindow()).UpdateNow();
        Dispatch(effect, Vst2::effEditClose);
    }
};

TEST_F(EditorMemory, AnEditorOpenedAndClosedAHundredTimesHoldsNothingAfterwards) {
    // The first editor of the process starts the window system and reads the style, which stay for the others.
    Vst2::AEffect* first = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(first, nullptr);
    ShowOnce(first);
    Dispatch(first, Vst2::effClose);

    const int64_t empty = InUse();
    Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(effect, nullptr);
    const int64_t before = InUse();
    EXPECT_LE(before - empty, 385 * kKiB) << "bytes for an instance whose editor never opened";
    for (int32_t round = 0; round < 100 && !HasFatalFailure(); ++round) ShowOnce(effect);
    const int64_t after = InUse();
    Dispatch(effect, Vst2::effClose);
    EXPECT_LT(after - before, kMiB) << "bytes still in use";
}

}  // namespace
