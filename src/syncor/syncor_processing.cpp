#include <algorithm>
#include <cmath>

#include "dsp/vector/vector.h"
#include "editors/graphs/peak_meter.h"
#include "syncor/syncor_audio_effect_plugin.h"
#include "syncor/syncor_group.h"

namespace {

constexpr double kSecondsPerMinute = 60.0;

}  // namespace

void SyncorAudioEffectPlugin::Process(const RTimeInfo& time, const float* const* inputs, float* const* outputs,
                                      int32_t frames) {
    // The group's cycle closes before anything of this block is captured or processed: the closing call measures the
    // coherence, applies what the worker found for earlier captures, and hands complete ones over to it.
    SyncGroup(time, inputs, frames);

    const int32_t group = GetGroup();
    if (EditorLink.load()) FeedMeters(inputs, frames, group);

    const int32_t channels = std::clamp<int32_t>(ChannelCount, 0, kMaxChannels);
    const int32_t delay = std::max(MemberRecord.BlockDelay + Records[kDelay].Int.Value, 0);
    const bool bypassed = GetGroupRecord(group).Bypass;
    if (delay < 1) {
        // The lines keep what they hold.
        CopyThrough(inputs, outputs, channels, frames);
    } else if (!bypassed) {
        for (int32_t channel = 0; channel < channels; ++channel) {
            Lines[channel].SetDelay(delay);
            Lines[channel].Process(inputs[channel], outputs[channel], frames);
        }
    } else {
        // The lines go on taking the input, so that they continue seamlessly when the bypass ends.
        for (int32_t channel = 0; channel < channels; ++channel) {
            Lines[channel].SetDelay(delay);
            Lines[channel].Feed(inputs[channel], frames);
        }
        CopyThrough(inputs, outputs, channels, frames);
    }
    if (!bypassed && MemberRecord.BlockInverted) {
        for (int32_t channel = 0; channel < channels; ++channel) RVector::Scale(outputs[channel], frames, -1.0f);
    }

    KeepOutputBlock(outputs, frames);
}

double SyncorAudioEffectPlugin::GetBlockSample(const RTimeInfo& time) const {
    if (time.SamplePosition >= 0.0) return time.SamplePosition;
    if (time.Position < 0.0 || !(time.Tempo > 0.0) || !(SampleRate > 0.0)) return -1.0;
    return time.Position * kSecondsPerMinute * SampleRate / time.Tempo;
}

void SyncorAudioEffectPlugin::FeedMeters(const float* const* inputs, int32_t frames, int32_t group) {
    float peak = RVector::PeakAbs(inputs[0], frames);
    if (ChannelCount >= 2) peak = std::max(peak, RVector::PeakAbs(inputs[1], frames));

    const SyncorGroupRecord& record = GetGroupRecord(group);
    RPeakMeter& meters = *Meters;
    meters.SetPeak1(kInputMeter, 0, peak, frames);
    meters.SetPeak1(kCoherenceMeter, 0, record.BandCoherence, frames);
    meters.SetPeak2(kCoherenceMeter, 0, record.BandWeightedCoherence, frames);
    meters.SetPeak1(kMinCoherenceMeter, 0, record.MinCoherence, frames);
    meters.SetPeak2(kMinCoherenceMeter, 0, record.MinWeightedCoherence, frames);
}

void SyncorAudioEffectPlugin::KeepOutputBlock(const float* const* outputs, int32_t frames) {
    MemberRecord.Coherence.Keep(outputs, std::clamp<int32_t>(ChannelCount, 0, kMaxChannels), frames);
}
