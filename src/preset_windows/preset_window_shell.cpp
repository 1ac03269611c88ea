/*
 * Hands the caller's string to a text-entry dialog, returning its answer, and passes repaints on
 * to the control.
 */
#include "preset_windows/preset_window_shell.h"

#include "dialogs/edit_text_dialog.h"

bool RPresetWindowShell::Ask(const RString& prompt, RString& text, RControl* parent) {
    return REditTextDialog::Execute(RContentData::CreateFromText(prompt), text, true, parent, {}, nullptr, false);
}

void RPresetWindowShell::Repaint(RControl& control) {
    control.Repaint();
}
