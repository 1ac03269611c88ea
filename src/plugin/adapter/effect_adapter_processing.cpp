/*
 * Passes preparation, parameter changes and audio blocks on to the effect, and steps through
 * presets or randomises settings on request. InitProcessing must have run before blocks do useful
 * work, since it starts the effect with the current layout and sample rate. Within a block,
 * PrepareForProcessingOnce serves the preset triggers first, OnParametersChanged follows a ramp,
 * and Process renders each sub-block. Preset steps go to the GUI thread when a window system runs,
 * otherwise through PendingPresetStep to the next block.
 */
#include <algorithm>

#include "core/entry_guard.h"
#include "core/thread_checks.h"
#include "dsp/vector/vector.h"
#include "plugin/adapter/effect_adapter.h"
#include "plugin/effect/audio_effect_plugin.h"
#include "plugin/parameters/automation_adapter.h"
#include "plugin/plugin_shell.h"
#include "plugin/processing/channel_layout.h"

namespace {

using EffectAdapter = RAudioEffectPluginToAudioPluginAdapter;

}  // namespace

void EffectAdapter::InitProcessing() {
    {
        // The scope ends before the latency is reported, so this method's own locks are not held
        // then. A caller such as StoreSettingsLocked still holds its locks, which are re-entrant.
        const ExclusiveLocker locks(*this);
        InitProcessing_LockedPart();
    }
    UpdateLatency();
    if (GetEditor() && OnProcessingStarted.Post({this})) WakeGuiThread();
}

void EffectAdapter::InitProcessing_LockedPart() {
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart", [&] {
        // The base call comes first because it derives the layout that the effect is started with.
        RAudioPlugin::InitProcessing();
        const RChannelLayout& layout = GetChannelLayout();
        MidSide = IsMidSideMode(layout.Mode);
        HeldNoteCount = 0;
        Effect->StartProcessing(layout.EffectChannels, SampleRate);
    });
}

void EffectAdapter::InitProcessingGUI() {
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::InitProcessingGUI", [&] { Effect->InitProcessingGUI(); });
}

void EffectAdapter::UpdateMaxBufferSize() {
    // A sub-block needs at least one frame, so a described size of 0 gives 1, while 512 stays 512.
    MaxSubBlockLength = std::max(Effect->Description.MaxBlockSize, 1);
}

int32_t EffectAdapter::GetPluginLatency() {
    return Effect->GetLatency();
}

int32_t EffectAdapter::GetPluginTail() {
    return Effect->GetDelay();
}

void EffectAdapter::RequestPresetSwitch(int32_t step) {
    if (!GetRunningPluginShell()) {
        // The next PrepareForProcessingOnce carries this out. A second request before then
        // replaces the first: +1 and +1 move one step, not two.
        PendingPresetStep = step;
    } else if (OnPresetSwitchRequest.Post({this, step})) {
        WakeGuiThread();
    }
}

void EffectAdapter::PrepareForProcessingOnce() {
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce", [&] {
        if (PreviousPresetTrigger.Poll()) RequestPresetSwitch(-1);
        if (NextPresetTrigger.Poll()) RequestPresetSwitch(+1);
        // Reading and clearing in one operation serves a request once. Polling comes first, so a
        // trigger that fires without a window system is served in this same block.
        if (const int32_t step = PendingPresetStep.exchange(0)) OnPresetSwitchRequest.Execute({this, step});
    });
}

void EffectAdapter::OnParametersChanged() {
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::OnParametersChanged", [&] { Effect->Update(); });
}

void EffectAdapter::Process(float** inputs, float** outputs, int32_t frames) {
    const bool processed = RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::Process", [&] {
        if (Effect->Description.WantsTimeInfo) FillTimeInfo(TimeInfo);
        // The flag is cleared before the update, so a request that arrives during Update stays set
        // for the next sub-block.
        if (Effect->Description.UpdatePending.exchange(false)) Effect->Update();
        Effect->Process(TimeInfo, inputs, outputs, frames);
        return true;
    });
    // The value is true only if the lambda reached its end.
    if (processed) return;

    // The outputs still hold an earlier block, or half of this one.
    const RChannelLayout& layout = GetChannelLayout();
    ForEachSlot(layout.OutputGroups, layout.EffectChannels,
                [&](int32_t slot) { RVector::Zero(outputs[slot], frames); });
}

void EffectAdapter::ProcessUpdate() {
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::ProcessUpdate", [&] {
        if (GetEditor()) Effect->ProcessUpdate();
    });
}

// Part of the documented interface of the effect's plug-in; the product does not call it.
void EffectAdapter::GenerateRandomSettings(double amount) {
    R_ASSERT_NOT_AUDIO_THREAD();
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings", [&] {
        // InitProcessing below takes the same locks again, which works because they are
        // re-entrant.
        const ExclusiveLocker locks(*this);
        for (AutomationAdapter* adapter : GetAutomationAdapters()) adapter->Randomize(amount);
        InitProcessing();
        // Without the snap, the next block would ramp from the old values to the random ones.
        RequestSnap();
    });
}

// Part of the documented interface of the effect's plug-in; the product does not call it.
int32_t EffectAdapter::GenerateRandomSettingsSmart() {
    R_ASSERT_NOT_AUDIO_THREAD();
    return RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart", [&] {
        const ExclusiveLocker locks(*this);
        const int32_t built = PresetManager.RandomizePreset();
        // At 0 or below no preset was applied, so the modulators and the running processing are
        // left alone.
        if (built > 0) {
            Effect->RandomizeModulators();
            Effect->RandomizeGroupPresets();
            InitProcessing();
            RequestSnap();
        }
        return built;
    });
}
