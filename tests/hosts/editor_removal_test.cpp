// A host may close the editor, or remove the instance, while a window of the editor runs its own message loop.

#include <gtest/gtest.h>

#include "gui_controls/lists/menu.h"
#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_adapter.h"
#include "plugin/audio_plugin.h"
#include "support/hosts/vst2_host.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

using namespace Vst3;

namespace {

// The constructor sets the product that both formats create instances of, and the destructor
// clears it again, so a test has to create its instances between the two.
class EditorRemoval : public EditorTest {
protected:
    EditorRemoval() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~EditorRemoval() override { RSetProductEffect(nullptr); }

    /// A menu of the editor, which runs its loop until `step` has run.
    void RunMenu(RControl& editor, const std::function<void()>& step) {
        // The menu belongs to the editor that the step removes, so the lines after ShowModal read
        // only its result and System, never `editor`.
        auto menu = MakeWindow<RMenu>(&editor, "Menu");
        menu->AddItem(std::make_unique<RMenuItem>(RContentData::CreateFromText("One"), 1));
        ASSERT_NE(System, nullptr);
        System->Script(step);
        // This empty step is a probe. The loop has to end after `step`, which leaves one step
        // pending; a loop that ran on would take this one too and leave 0.
        System->Script([] {});
        EXPECT_EQ(menu->ShowModal(&editor), RModalValue::Cancel);
        EXPECT_EQ(System->GetPendingSteps(), 1u) << "the loop ends as soon as its owner goes";
    }
};

TEST_F(EditorRemoval, Vst3ViewAndInstanceGoWhileAMenuIsOpen) {
    // The first pass removes only the view inside the loop and the instance after it. The second
    // removes both inside the loop, so the code below must skip the instance, or it would be
    // terminated and released twice.
    for (const bool instanceToo : {false, true}) {
        RAudioPluginVST3Adapter* adapter = RCreateVST3Instance();
        ASSERT_NE(adapter, nullptr);
        IEditController& controller = *adapter;
        ASSERT_EQ(controller.initialize(nullptr), kResultOk);
        IPlugView* view = controller.createView("editor");
        ASSERT_EQ(view->attached(&HostWindow, kPlatformTypeHWND), kResultOk);
        RunMenu(adapter->GetPlugin().GetEditor()->GetWindow(), [&] {
            view->removed();
            view->release();
            if (instanceToo) {
                controller.terminate();
                controller.release();
            }
        });
        if (!instanceToo) {
            controller.terminate();
            controller.release();
        }
    }
}

TEST_F(EditorRemoval, Vst2InstanceGoesWhileAMenuIsOpen) {
    Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->dispatcher(effect, Vst2::effEditOpen, 0, 0, &HostWindow, 0.0f), 1);
    RControl& editor = static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin().GetEditor()->GetWindow();
    // No effEditClose comes first, so effClose meets an editor that is still open with a menu on
    // top. Neither `effect` nor `editor` is used after this call.
    RunMenu(editor, [&] { effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f); });
}

}  // namespace
