// The commands of the editor's main menu.

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/translation.h"
#include "dialogs/message_dialog_window.h"
#include "io/file.h"
#include "io/http_stream.h"
#include "io/web_form.h"
#include "plugin/adapter/korvane_plugin.h"
#include "shell/contact_form.h"
#include "shell/custom_editor.h"
#include "shell/header_bar.h"
#include "shell/main_menu.h"
#include "shell/midi_settings_window.h"
#include "shell/settings_window.h"
#include "shell/style_configuration.h"
#include "shell/update_check.h"

namespace {

using Command = RMainMenu::Command;

// Must equal the number of entries in the menu's mode list. A smaller count would leave the last
// entries without effect, a larger one would let numbers through that are no mode.
constexpr int64_t kEditorModeCount = 3;

void Inform(RControl& editor, const char* message) {
    RMessageDialogWindow::Information(RContentData::CreateFromText(RTranslate(message)), &editor);
}

// The host name is joined directly to the argument, so the argument has to begin with a slash, as
// in "/audiotutorials/".
void OpenPage(const RString& pathAndQuery) {
    RFile::ExecuteWWW(u"http://"_s + RWebForm::GetHost() + pathAndQuery);
}

// Asks first, then resets the size, then removes the style file, and confirms only at the end. An
// exception on the way skips the confirmation and is shown by RunCommand instead.
void ResetEditorSizeAndStyle(RCustomEditor& editor) {
    const RWeakPtr<RCustomEditor> alive(&editor);
    const auto question =
        RContentData::CreateFromText(RTranslate("Are you sure you want to reset the default editor size and style?"));
    // The editor may be deleted while the question is open. The answer is evaluated first and the
    // weak pointer after it, so the reference is used again only if the editor is still there.
    if (!RMessageDialogWindow::Question(question, &editor, false) || !alive) return;
    editor.GetPlugin().ResetDefaultSize();
    // Without a file the built-in style is what the next start takes anyway; a file that stays would win over it.
    const RString styleFile = RStyleConfiguration::GetFileName();
    // Both tests make a reset without a style file a normal case: with no file name, or no such
    // file, there is nothing to delete and the confirmation still appears.
    if (!styleFile.IsEmpty() && RFile::Exists(styleFile)) RFile::Delete(styleFile);
    Inform(editor,
           "Default editor size and style has successfuly been reverted to original settings. Please restart your "
           "host for the changes to take effect.");
}

void ChangeEditorMode(RKorvaneAudioEffectPlugin& plugin, int64_t mode) {
    // This instance's panel is built in the new mode at once; the stored mode is for every instance made later.
    plugin.EditorMode = static_cast<REditorMode>(mode);
    plugin.SetEditorMode(plugin.EditorMode);
    // Comes last, because the new panel is built from the mode set above.
    plugin.RebuildEditor();
}

// Named commands are handled in the switch, and each of them returns from there. Numbers without a
// case, including the editor modes above the first, leave it through the default and are tested as
// a mode below.
void Dispatch(RCustomEditor& editor, int64_t command) {
    RKorvaneAudioEffectPlugin& plugin = editor.GetPlugin();
    switch (static_cast<Command>(command)) {
        case Command::ControllerEditor: return ShowControllerEditor(editor);
        case Command::Style:
            // The header can be null, in which case the command does nothing.
            if (RHeaderBar* header = editor.GetHeaderBar()) header->OnEditStyle();
            return;
        case Command::Home:
            // The name is encoded because it becomes a query value, where a space or an ampersand
            // would otherwise change the address.
            return OpenPage(u"/plugins/product.php?id="_s + RHTTPStream::EncodeFormValue(RHeaderBar::kProductName));
        case Command::ContactSupport: return RContactForm::Show(editor);
        case Command::MailSupport: return RContactForm::MailSupport(editor);
        case Command::AudioTutorials: return OpenPage(u"/audiotutorials/"_s);
        case Command::CheckForUpdates: return RUpdateCheck::Run(editor);
        case Command::Settings: return RSettingsWindow::Open(editor);
        case Command::SetDefaultEditorSize:
            plugin.SetDefaultSizeToCurrent();
            // Reached only if the line before it did not throw, so success is never announced
            // after an exception.
            return Inform(editor, "Default editor size has successfuly been set.");
        case Command::SetDefaultSettings:
            plugin.SetDefaultSettingsToCurrent();
            return Inform(editor, "Default settings have successfuly been set.");
        case Command::ResetEditorSizeAndStyle: return ResetEditorSizeAndStyle(editor);
        default: break;
    }
    // Command 31 gives mode 1 and is accepted. Command 14 gives -16 and command 33 gives 3; both
    // fall outside 0 to 2 and are ignored.
    const int64_t mode = command - static_cast<int64_t>(Command::EditorMode);
    if (mode >= 0 && mode < kEditorModeCount) ChangeEditorMode(plugin, mode);
}

}  // namespace

void RMainMenu::RunCommand(RCustomEditor& editor, int64_t command) {
    RGuardEntry("RKorvaneAudioEffectPlugin::OnMainMenuCommand", [&] {
        // A command may show windows or rebuild the editor, so the reference cannot be relied on
        // after Dispatch. If the editor has gone, the error is dropped, as there is no parent left
        // for its box.
        const RWeakPtr<RCustomEditor> alive(&editor);
        try {
            Dispatch(editor, command);
        } catch (const RException& error) {
            if (alive) RMessageDialogWindow::Error(RContentData::CreateFromText(error.Message), alive.Get());
        }
    });
}
