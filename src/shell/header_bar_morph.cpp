#include "core/entry_guard.h"
#include "core/formatter.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "dialogs/message_dialog_window.h"
#include "gui_core/content_data.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/effect/store_request.h"
#include "shell/abcd_editor.h"
#include "shell/custom_editor.h"
#include "shell/header_bar.h"

namespace {

/// Morphing blends the slots A to D; from E on a slot is none of them.
constexpr int32_t kFirstFreeSlot = RABCDEditor::kCornerCount;

constexpr const char* kKeepSourcesQuestion =
    "Preset {0} is currently selected, which means that the changes you have made using ABCD morphing will replace "
    "it. ABCD morphing uses presets A,B,C and D, so next time you use it you would be morphing different presets, "
    "because you are going to change one of them.<p><p><b>Would you like to select preset E, so that the ABCD "
    "settings will be preseved?";

}  // namespace

void RHeaderBar::OnPresetMorph() {
    RGuardEntry("OnPresetMorph", [&] {
        // The window's loops may see the editor's contents filled anew, or the editor or the whole plug-in deleted.
        // The editor window outlives its contents, so it, not this bar, is what the rest of the command holds on to.
        const RWeakPtr<RHeaderBar> self(this);
        const RWeakPtr<RCustomEditor> editor(&Editor);
        const RWeakPtr<RKorvaneAudioEffectPlugin> plugin(&Plugin);
        const int32_t slot = Plugin.GetCurrentSettingsSlot();
        // The current slot holds exactly the state from which morphing starts.
        Plugin.SaveCurrentSettingsSlot();

        const auto morph = MakeWindow<RABCDEditor>(&Editor, Plugin);
        const RModalValue result = morph->ShowModal();
        if (!plugin) return;
        if (result != RModalValue::Ok) {
            plugin->StoreSettings(RStoreRequest::Load(morph->GetSnapshot()));
            // The host heard of every step, so it must hear of the way back as well.
            plugin->SendAllAutomation();
            plugin->RepaintEditor();
            return;
        }
        if (slot >= kFirstFreeSlot || !editor) return;

        const RString question =
            (RFormatter(RTranslate(kKeepSourcesQuestion)) << RKorvaneAudioEffectPlugin::kSettingsSlotNames[slot])
                .ToString();
        const bool keepSources =
            RMessageDialogWindow::Question(RContentData::CreateFromSTML(question), editor.Get(), true);
        if (!keepSources || !plugin) return;
        // No switch: the blend becomes E's, and the slot it started from keeps what it held before. The slot selector
        // hears of it, also one that a new filling of the editor brought.
        plugin->AdoptSettingsSlot(kFirstFreeSlot);
        if (self) OnSlotChanged();
    });
}
