/*
 * Asks the user for the details in a modal note window, packs them with the plug-in's present
 * settings into one XML document and submits that as an attachment.
 */
#include "shell/preset_submission.h"

#include "core/date_time.h"
#include "core/exception.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "dialogs/message_dialog_window.h"
#include "dialogs/note_window.h"
#include "io/web_form.h"
#include "io/xml_item.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/effect/store_request.h"
#include "shell/header_bar.h"

// Kept for the main menu's preset submission, which documents it; no menu entry calls it yet.
void RSendPreset(RKorvaneAudioEffectPlugin& plugin, RControl& owner) {
    R_ASSERT_GUI_THREAD();
    // The owner may be destroyed while a modal window runs, so it is checked after ShowModal and
    // again before the error box.
    const RWeakPtr<RControl> alive(&owner);
    try {
        const RWindowPtr<RNoteWindowWithAttachement> window =
            MakeWindow<RNoteWindowWithAttachement>("SendPreset", RString());
        if (window->ShowModal(&owner) != RModalValue::Ok || !alive) return;

        RXmlItem document("TESTINGPRESET");
        RXmlItem& preset = document.AddSubItem("preset");
        // Taken after the user has confirmed, so a cancelled window stores nothing.
        plugin.StoreSettings(RStoreRequest::Save(preset));
        preset.SetAttribute("name", "TEST " + window->GetName());
        window->WriteAuthor(document.GetOrCreateSubItem("AUTHOR"));

        const RString product(RHeaderBar::kProductName);
        const RString attachmentName = product + "presets" + RDateTime::Now().ToText() + ".xml";
        RSubmitPresetXml(*window, document, RWebForm::GetAddress(RWebForm::kNotePage),
                         RString(product).Append(" (preset)").ToUpper(), RWebForm::GetCheckNumber(), attachmentName);
        // Reached only if the submission did not throw; the note window still exists here and owns
        // the message.
        RMessageDialogWindow::Information(
            RContentData::CreateFromText(RTranslate("Your preset has successfully been submitted.")), window.get());
    } catch (const RException& error) {
        if (alive) RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), alive.Get());
    }
}
