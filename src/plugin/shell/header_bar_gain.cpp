#include "core/entry_guard.h"
#include "core/thread.h"
#include "plugin/shell/automatic_gain.h"
#include "plugin/shell/custom_editor.h"
#include "plugin/shell/header_bar.h"

void RHeaderBar::OnSetAGC() {
    // The keys are read as they are now: the click was posted, and may have been some time ago.
    RGuardEntry("RKorvaneAudioEffectPlugin::OnSetAGC",
                [&] { RSetAutomaticGain(Plugin, Editor, RControl::GetMouseButtons(), RSleep); });
}
