#include "shell/automatic_gain.h"

#include <algorithm>
#include <optional>

#include "core/exception.h"
#include "core/scope_exit.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "core/weak_ptr.h"
#include "dialogs/message_dialog_window.h"
#include "dialogs/progress_window.h"
#include "gui_core/content_data.h"
#include "gui_core/cursor.h"
#include "plugin/adapter/korvane_plugin.h"

namespace {

constexpr int32_t kMeasureSteps = 40;
constexpr int32_t kMeasureStepMilliseconds = 100;
/// Each preset plays this long.
constexpr int32_t kPresetMilliseconds = 5000;
/// The compensation compares this much of the input and output while the presets are levelled.
constexpr double kPresetWindowSeconds = 3.0;

constexpr RModifiers kPresetPassKeys = RModifier::Ctrl | RModifier::Alt | RModifier::Shift;

/// Adds the compensation's present gain to the output gain.
void ApplyMeasuredGain(RKorvaneAudioEffectPlugin& plugin) {
    plugin.ApplyOutputGain(plugin.GetAutoGainFactor());
}

}  // namespace

void RComputeAutomaticGain(RKorvaneAudioEffectPlugin& plugin, RControl& owner, const RAudioWait& wait) {
    R_ASSERT_GUI_THREAD();
    if (plugin.AutoGainEnabled) return ApplyMeasuredGain(plugin);

    const RWeakPtr<RKorvaneAudioEffectPlugin> alive(&plugin);
    plugin.AutoGainEnabled = true;
    plugin.InitProcessing();
    const RScopeExit switchOff([&] {
        if (!alive) return;
        plugin.AutoGainEnabled = false;
        plugin.InitProcessing();
    });

    const RWaitCursor waiting;
    RProgressWindow progress(RContentData::CreateFromText(RTranslate("Computing optimal output gain using AGC")),
                             &owner, 0.0, kMeasureSteps, 0.0, false);
    progress.ShowModelessAndUpdate();
    for (int32_t step = 0; step < kMeasureSteps; ++step) {
        // The progress lets messages run, in which the host may close the editor or delete the plug-in; then the
        // next progress call throws.
        progress.ThrowIfCancelled();
        progress.SetProgress(progress.GetProgress() + 1.0);
        if (!alive) return;
        wait(kMeasureStepMilliseconds);
    }
    ApplyMeasuredGain(plugin);
}

void RProcessPresetGains(RKorvaneAudioEffectPlugin& plugin, RControl& owner, const RAudioWait& wait) {
    R_ASSERT_GUI_THREAD();
    const RWeakPtr<RKorvaneAudioEffectPlugin> alive(&plugin);
    const RWeakPtr<RControl> parent(&owner);
    plugin.AutoGainEnabled = true;
    plugin.AutoGainWindowSeconds = kPresetWindowSeconds;
    plugin.InitProcessing();
    // The switch shows that the compensation stays on.
    plugin.RepaintEditor();

    RPresetManagerBase& presets = plugin.PresetManager;
    const int32_t count = presets.GetPresetCount();
    std::optional<RString> failure;
    {
        RProgressWindow progress(RContentData::CreateFromText(RTranslate("Processing presets")), &owner, 0.0,
                                 std::max(count - 1, 0), 0.0, true);
        try {
            progress.ShowModelessAndUpdate();
            for (int32_t index = 0; index < count && !progress.IsCancelled(); ++index) {
                // Without the preset in place, the gain would go to the one before, and that would be stored again.
                if (presets.LoadPresetAt(&owner, index)) {
                    wait(kPresetMilliseconds);
                    ApplyMeasuredGain(plugin);
                    presets.StorePresetAt(&owner);
                }
                progress.SetProgress(index);
                if (!alive || !parent) return;
            }
        } catch (const RException& error) {
            // A cancel that the progress reports is no failure.
            if (!progress.IsCancelled()) failure = error.Message;
        }
    }
    // The progress is gone before the message comes up.
    if (!failure || !alive || !parent) return;
    RMessageDialogWindow::Error(RContentData::CreateFromText(*failure), parent.Get());
}

void RSetAutomaticGain(RKorvaneAudioEffectPlugin& plugin, RControl& owner, RModifiers held, const RAudioWait& wait) {
    if (held.Has(kPresetPassKeys)) return RProcessPresetGains(plugin, owner, wait);
    RComputeAutomaticGain(plugin, owner, wait);
}
