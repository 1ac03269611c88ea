/*
 * Connects the layers of the library once: factories and tags are registered, then service objects
 * are installed behind the interfaces that other layers call.
 */
#include "hosts/start_up.h"

#include "dialogs/edit_text_dialog.h"
#include "dialogs/message_dialog_window.h"
#include "editors/graphs/editor_parameter_kinds.h"
#include "editors/graphs/step_sequencer/step_sequencer_editor.h"
#include "editors/help/context_help.h"
#include "editors/style_windows/style_windows.h"
#include "gui_core/gui_services.h"
#include "gui_core/windows.h"
#include "hosts/control_creators.h"
#include "hosts/plugin_object.h"
#include "io/module.h"
#include "plugin/plugin_module.h"
#include "preset_windows/preset_window_shell.h"
#include "shell/editor_shell.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

void InstallServices() {
    RModule::SetFactory(&RPluginModule::Create);
    RSetProductEffect(&SyncorAudioEffectPluginInterface);
    RegisterControlCreators();
    InstallEnvelopeStepSequencer();
    RWindows::RegisterModuleServices();

    // The services are installed by address, so they are static and outlive this function; a plain
    // local would leave a dangling pointer behind.
    static RMessageDialogService messages;
    RMessageService::Install(&messages);
    static REditTextDialogService textEntry;
    RTextEntryService::Install(&textEntry);
    static RStyleConfigurationWindows styleWindows;
    RStyleConfigurationService::Install(&styleWindows);
    static RHelpWindowService help;
    RHelpService::Install(&help);

    static REditorParameterKinds objectParameters;
    RObjectParameterKinds::Install(&objectParameters);

    static RPresetWindowShell presets;
    RPresetShell::Install(&presets);

    static REditorShell editors;
    RPluginShell::Install(&editors);
}

}  // namespace

void RStartUp() {
    // The language runs this initialiser once and makes concurrent callers wait for its end. If it
    // throws, the next call tries again. Nothing installed above may call `RStartUp` itself, as
    // re-entering the initialiser is undefined.
    [[maybe_unused]] static const bool started = [] {
        InstallServices();
        return true;
    }();
}
