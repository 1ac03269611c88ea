#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/vector/vector.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

constexpr double kSecondsPerMinute = 60.0;
/// A block that starts further than this, in samples, from where the last one ended, does not continue it.
constexpr double kGapTolerance = 0.25;
/// Hosts that give only quarter notes round them to about this many.
constexpr double kQuarterRounding = 1e-4;

}  // namespace

void SyncorAudioEffectPlugin::CaptureBuffer::Reset(int32_t length, int32_t channels) {
    for (int32_t channel = 0; channel < kMaxChannels; ++channel) {
        std::vector<float>& samples = Channels[channel];
        samples.assign(channel < channels ? length : 0, 0.0f);
        samples.shrink_to_fit();
    }
    Energy.clear();
    Energy.shrink_to_fit();
    Energy.reserve(static_cast<size_t>(length / 2 / SyncorCorrelator::kEnergyStep + 2));
    Fill = 0;
}

bool SyncorAudioEffectPlugin::CaptureBuffer::Fits(int32_t length, int32_t channels) const {
    for (int32_t channel = 0; channel < kMaxChannels; ++channel) {
        if (std::ssize(Channels[channel]) != (channel < channels ? length : 0)) return false;
    }
    return true;
}

void SyncorAudioEffectPlugin::Process(const RTimeInfo& time, const float* const* inputs, float* const* outputs,
                                      int32_t frames) {
    // The cycle closes, and the previous one is analysed, before anything of this block is captured or processed.
    const int32_t cycle = SyncGroup(time);
    {
        const RSynchronizer::Locker shared(Shared.Lock);
        Capture(time, inputs, frames, cycle);
    }

    const int32_t group = GetGroup();
    if (EditorLink.load()) FeedMeters(inputs, frames, group);

    const int32_t channels = std::clamp<int32_t>(ChannelCount, 0, kMaxChannels);
    const int32_t delay = GetAppliedDelay();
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
    if (!bypassed && InvertPhase) {
        for (int32_t channel = 0; channel < channels; ++channel) RVector::Scale(outputs[channel], frames, -1.0f);
    }

    const RSynchronizer::Locker shared(Shared.Lock);
    KeepOutputBlock(outputs, frames);
}

double SyncorAudioEffectPlugin::GetBlockSample(const RTimeInfo& time) const {
    if (time.SamplePosition >= 0.0) return time.SamplePosition;
    if (time.Position < 0.0 || !(time.Tempo > 0.0) || !(SampleRate > 0.0)) return -1.0;
    return time.Position * kSecondsPerMinute * SampleRate / time.Tempo;
}

void SyncorAudioEffectPlugin::Capture(const RTimeInfo& time, const float* const* inputs, int32_t frames,
                                      int32_t cycle) {
    CaptureBuffer& capture = CaptureData;
    const int32_t half = capture.GetHalf();
    if (CaptureStart >= cycle || half < 1 || capture.Fill >= half || frames < 1) return;
    // Only a playing transport tells where a block lies in the host's time.
    double at = GetBlockSample(time);
    if (at < 0.0 || !(SampleRate > 0.0)) return;

    const int32_t group = GetGroup();
    Timeline& line = GetGroups().Timelines[group];
    if (capture.Fill > 0 && capture.Rate != SampleRate) RestartCaptures(group, CaptureTrouble::RateChanged);
    // The host's samples are exact; its quarter notes may be rounded.
    const double tolerance =
        time.SamplePosition >= 0.0
            ? kGapTolerance
            : std::max(kGapTolerance, kQuarterRounding * kSecondsPerMinute * SampleRate / time.Tempo);
    double shift = 0;
    if (!FollowTimeline(line, static_cast<uint32_t>(cycle), at, shift, tolerance)) {
        // This track jumped where the others did not, or the other way round: they no longer play the same audio.
        RestartCaptures(group, CaptureTrouble::Jumped);
        FollowTimeline(line, static_cast<uint32_t>(cycle), at, shift, tolerance);
    }
    if (capture.Fill == 0) {
        capture.Start = at - shift;
        capture.Rate = SampleRate;
    }
    capture.Shift = shift;
    capture.Next = at + frames;
    if (line.Cycle == static_cast<uint32_t>(cycle) && line.Host == at) line.Next = capture.Next;
    line.Played = true;

    const int32_t count = std::min(frames, half - capture.Fill);
    const int32_t channels = std::clamp<int32_t>(ChannelCount, 0, kMaxChannels);
    for (int32_t channel = 0; channel < channels; ++channel) {
        std::vector<float>& samples = capture.Channels[channel];
        if (std::ssize(samples) == capture.GetLength()) RVector::Copy(&samples[capture.Fill], inputs[channel], count);
    }
    capture.Fill += count;
}

bool SyncorAudioEffectPlugin::FollowTimeline(Timeline& line, uint32_t cycle, double& at, double& shift,
                                             double tolerance) {
    const CaptureBuffer& capture = CaptureData;
    const bool sameCycle = line.Known && line.Cycle == cycle;
    const bool sameBlock = sameCycle && std::fabs(line.Host - at) <= tolerance;
    if (capture.Fill > 0) {
        // A block that does not continue the capture is a seam of the timeline, such as a loop's, or a gap.
        if (std::fabs(at - capture.Next) <= tolerance) at = capture.Next;
        shift = capture.Shift + (at - capture.Next);
        // The tracks of one cycle may play different host positions, one of them ahead of the others, but the seams
        // they pass are the group's: a track that jumped where the others did not, or the other way round, no longer
        // plays what its capture holds at the place that the others' captures give it.
        if (sameCycle && std::fabs(shift - line.Shift) > tolerance) return false;
        if (sameBlock) return true;
    } else if (sameBlock) {
        at = line.Host;
        shift = line.Shift;
        return true;
    } else if (line.Known) {
        if (std::fabs(at - line.Next) <= tolerance) at = line.Next;
        shift = line.Shift;
    }
    if (!sameBlock) line = {true, cycle, at, at, shift, line.Played, line.Trouble};
    return true;
}

void SyncorAudioEffectPlugin::RestartCaptures(int32_t group, CaptureTrouble why) {
    for (SyncorAudioEffectPlugin* instance : Shared.Instances) {
        if (instance->GetGroup() == group && instance->IsCapturing()) instance->CaptureData.Fill = 0;
    }
    GetGroups().Timelines[group].Trouble = why;
}

void SyncorAudioEffectPlugin::FeedMeters(const float* const* inputs, int32_t frames, int32_t group) {
    float peak = RVector::PeakAbs(inputs[0], frames);
    if (ChannelCount >= 2) peak = std::max(peak, RVector::PeakAbs(inputs[1], frames));

    const SyncorGroupRecord& record = GetGroupRecord(group);
    Meters.SetPeak1(kInputMeter, 0, peak, frames);
    Meters.SetPeak1(kCoherenceMeter, 0, record.BandCoherence, frames);
    Meters.SetPeak2(kCoherenceMeter, 0, record.BandWeightedCoherence, frames);
    Meters.SetPeak1(kMinCoherenceMeter, 0, record.MinCoherence, frames);
    Meters.SetPeak2(kMinCoherenceMeter, 0, record.MinWeightedCoherence, frames);
}

void SyncorAudioEffectPlugin::KeepOutputBlock(const float* const* outputs, int32_t frames) {
    const int32_t channels = std::clamp<int32_t>(ChannelCount, 0, kMaxChannels);
    for (int32_t channel = 0; channel < channels; ++channel) {
        std::vector<float>& kept = LastBlock[channel];
        if (std::ssize(kept) < frames) {
            kept.reserve(std::bit_ceil(static_cast<uint32_t>(frames)));
            kept.resize(frames);
        }
        RVector::Copy(kept.data(), outputs[channel], frames);
    }
    LastBlockLength = std::max(frames, 0);
}
