#include "core/entry_guard.h"
#include "core/thread.h"
#include "shell/automatic_gain.h"
#include "shell/custom_editor.h"
#include "shell/header_bar.h"

void RHeaderBar::OnSetAGC() {
    // The keys are read as they are now: the click was posted, and may have been some time ago.
    RGuardEntry("RKorvaneAudioEffectPlugin::OnSetAGC",
                [&] { RSetAutomaticGain(Plugin, Editor, RControl::GetMouseButtons(), RSleep); });
}
