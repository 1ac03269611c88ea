#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/vector/vector.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

constexpr double kSecondsPerMinute = 60.0;
/// A block that starts further than this, in samples, from where the last one ended, leaves a gap in the capture.
constexpr double kGapTolerance = 0.25;
/// Two tempos that differ by more than this fraction measure the positions differently.
constexpr double kTempoTolerance = 1e-9;

bool IsSameTempo(double a, double b) {
    return std::fabs(a - b) <= kTempoTolerance * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

void SyncorAudioEffectPlugin::CaptureBuffer::Reset(int32_t length, int32_t channels) {
    for (int32_t channel = 0; channel < kMaxChannels; ++channel) {
        std::vector<float>& samples = Channels[channel];
        samples.assign(channel < channels ? length : 0, 0.0f);
        samples.shrink_to_fit();
    }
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

void SyncorAudioEffectPlugin::Capture(const RTimeInfo& time, const float* const* inputs, int32_t frames,
                                      int32_t cycle) {
    CaptureBuffer& capture = CaptureData;
    const int32_t half = capture.GetHalf();
    if (CaptureStart >= cycle || half < 1 || capture.Fill >= half || frames < 1) return;
    // Only a playing transport tells where a block lies in the host's time.
    if (time.Position < 0.0 || !(time.Tempo > 0.0) || !(SampleRate > 0.0)) return;

    const double quartersPerSample = time.Tempo / (kSecondsPerMinute * SampleRate);
    if (capture.Fill > 0) {
        const double gap = std::fabs(time.Position - capture.NextPosition) / quartersPerSample;
        const bool continues =
            gap <= kGapTolerance && IsSameTempo(time.Tempo, capture.Tempo) && capture.Rate == SampleRate;
        // A missed block, a jump or a stop: the tracks' captures would no longer cover the same time.
        if (!continues) RestartCaptures(GetGroup());
    }
    if (capture.Fill == 0) {
        capture.StartPosition = time.Position;
        capture.Tempo = time.Tempo;
        capture.Rate = SampleRate;
    }

    const int32_t count = std::min(frames, half - capture.Fill);
    const int32_t channels = std::clamp<int32_t>(ChannelCount, 0, kMaxChannels);
    for (int32_t channel = 0; channel < channels; ++channel) {
        std::vector<float>& samples = capture.Channels[channel];
        if (std::ssize(samples) == capture.GetLength()) RVector::Copy(&samples[capture.Fill], inputs[channel], count);
    }
    capture.Fill += count;
    capture.NextPosition = time.Position + frames * quartersPerSample;
}

void SyncorAudioEffectPlugin::RestartCaptures(int32_t group) {
    for (SyncorAudioEffectPlugin* instance : Shared.Instances) {
        if (instance->GetGroup() == group && instance->IsCapturing()) instance->CaptureData.Fill = 0;
    }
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
