#include <algorithm>
#include <cmath>

#include "core/thread_checks.h"
#include "dsp/vector/vector.h"
#include "editors/graphs/peak_meter.h"
#include "syncor/syncor_audio_effect_plugin.h"
#include "syncor/syncor_group.h"
#include "syncor/syncor_groups.h"
#include "syncor/syncor_host_time.h"

// The audio block: the track takes part in its group's cycle first, in the block's one critical section, then delays
// and inverts its input and keeps the output for the coherence measurement.

namespace {

/// The tempo that `GetBlockSample` counts quarter notes with, or 0 when the host gives samples.
double GetQuarterTempo(const RTimeInfo& time) {
    return time.SamplePosition >= 0.0 ? 0.0 : time.Tempo;
}

}  // namespace

void SyncorAudioEffectPlugin::Process(const RTimeInfo& time, const float* const* inputs, float* const* outputs,
                                      int32_t frames) {
    // The group's cycle closes before anything of this block is captured or processed: the closing call measures the
    // coherence, applies what the worker found for earlier captures, and hands complete ones over to it.
    SyncGroup(time, inputs, frames);

    const int32_t group = GetGroup();
    if (EditorLink.load()) FeedMeters(inputs, frames, group);

    const int32_t channels = GetLineChannels();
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

int32_t SyncorAudioEffectPlugin::SyncGroup(const RTimeInfo& time, const float* const* inputs, int32_t frames) {
    const float* const first = inputs && ChannelCount > 0 ? inputs[0] : nullptr;
    const bool hostBlockStart = !first || first != PieceEnd;
    PieceEnd = first ? first + std::max(frames, 0) : nullptr;
    const double position = GetBlockSample(time);
    const RSynchronizer::Locker own(GetLock());
    if (const std::optional<uint32_t> cycle = SyncSteady(position, frames, hostBlockStart, inputs)) {
        return static_cast<int32_t>(*cycle);
    }
    SyncorGroup* combining = nullptr;
    int32_t cycle = 0;
    {
        const RSynchronizer::Locker shared(Shared.Lock);
        SyncorGroup& group = JoinGroup();
        cycle = static_cast<int32_t>(group.Sync(*this, position, frames, hostBlockStart));
        // The frame as the closing call of the cycle that this instance was in left it, with the samples left to it.
        R_ASSERT_HELD(Shared.Lock);
        MemberRecord.Coherence.Follow();
        if (inputs && IsCapturing()) group.Capture(*this, position, GetQuarterTempo(time), inputs, frames, cycle);
        if (group.HasLentSpectra(*this)) combining = &group;
    }
    // The spectra of the cycle that this block closed are added up elsewhere, in the order of the cycle.
    if (combining) combining->HandOverSpectra();
    return cycle;
}

std::optional<uint32_t> SyncorAudioEffectPlugin::SyncSteady(double position, int32_t frames, bool hostBlockStart,
                                                            const float* const* inputs) {
    // Most blocks change nothing but their own track's part of its group, and pass beside each other's: the other
    // tracks' threads neither wait for this one nor take over the lines that it writes.
    // A capturing block needs the whole lock: it does not wait for the shared side first. `CaptureStart` is read
    // without a lock; a press of "Analyse" may start the capture meanwhile, under the whole lock, so the reader asks
    // again.
    if (inputs && IsCapturing()) return std::nullopt;
    // A closing call holds the lock for a while: the block waits for it, as it would for the lock, and then reads.
    const RReadMostlyLock::Reader reader(Shared.Lock, RReadMostlyLock::Wait::Once);
    SyncorGroup* group = MemberRecord.Member;
    if (!reader || !group || group != &GetGroups()[GetGroup()] || (inputs && IsCapturing())) return std::nullopt;
    const std::optional<uint32_t> cycle = group->SyncSteady(*this, position, frames, hostBlockStart);
    // As after `Sync`. Lent spectra are the closing call's alone.
    if (!cycle) return cycle;
    R_ASSERT_HELD_OR_SHARED(Shared.Lock);
    MemberRecord.Coherence.Follow();
    return cycle;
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
    MemberRecord.Coherence.Keep(outputs, GetLineChannels(), frames);
}
