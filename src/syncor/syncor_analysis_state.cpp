#include "syncor/syncor_audio_effect_plugin.h"

// How the last "Analyse" that reached the instance went, as the group's results and the captures' end set it.

int32_t SyncorAudioEffectPlugin::GetMaxLag() const {
    return static_cast<int32_t>(MemberRecord.CaptureData.Rate * MaxDelaySeconds);
}

void SyncorAudioEffectPlugin::SetNotDone(SyncorAnalysisReason why, int32_t lag) {
    ReasonLag = lag;
    NotDoneDelay = GetAppliedDelay();
    Reason = why;
    State = AnalysisState::NotDone;
}

void SyncorAudioEffectPlugin::SetMeasured(int32_t delay, bool inverted) {
    ComputedDelay = delay;
    InvertPhase = inverted;
    Reason = SyncorAnalysisReason::None;
    State = AnalysisState::Measured;
}
