/*
 * Runs a guarded entry point that accepts an editor, a row and a learn flag and leaves all three
 * as they are.
 */
#include "plugin/shell/midi_settings_window.h"

#include "core/entry_guard.h"
#include "plugin/shell/custom_editor.h"

void ShowControllerEditor(RCustomEditor& editor, int32_t initialRow, bool learn) {
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::ShowControllerEditor", [&] {
        static_cast<void>(editor);
        static_cast<void>(initialRow);
        static_cast<void>(learn);
    });
}
