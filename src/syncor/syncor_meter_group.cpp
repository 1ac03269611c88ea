/*
 * Turns values fed block by block into decaying squared levels, timed peaks and lasting maxima.
 * SetSampleRate fixes the decay and hold length that later feeds use, and the channel setters
 * decide whose feeds pass IsShown. The input item takes levels as given, the coherence items the
 * reduction, 1 minus the value.
 */
#include "syncor/syncor_meter_group.h"

#include <algorithm>
#include <cmath>

namespace {

/// The single-precision value nearest 1e-15, which keeps a follower off zero.
constexpr double kFollowerFloor = 1.0000000036274937e-15;
/// The decay of a meter that has no sample rate yet, per sample.
const double kInitialDecay = std::exp(-1.0 / 256);
constexpr double kDecaySeconds = 0.3;
constexpr double kHoldSeconds = 2.0;
constexpr double kNothing = 1e-50;

}  // namespace

SyncorMeterGroup::SyncorMeterGroup() : Decay(kInitialDecay) {}

void SyncorMeterGroup::Follower::Feed(double level, double decay, int32_t samples) {
    // The power makes the fall independent of the block size; a level of 0.5 lifts the state to at
    // least 0.25.
    State = std::max(level * level, State * std::pow(decay, samples)) + kFollowerFloor;
}

void SyncorMeterGroup::SetSampleRate(double rate) {
    if (std::fabs(rate - SampleRate) >= kNothing) {
        SampleRate = rate;
        const double time = kDecaySeconds * rate;
        // At 48000 Hz a squared level falls to 1/e in 14400 samples; a zero rate must not divide
        // by zero.
        Decay = std::fabs(time) < kNothing ? 0.0 : std::exp(-1.0 / time);
        HoldLength = static_cast<int32_t>(rate * kHoldSeconds);
    }
    ResetStates();
}

void SyncorMeterGroup::ResetStates() {
    for (Meter& meter : Meters) {
        meter.First.State = 0.0;
        meter.Second.State = 0.0;
        meter.Peak = 0.0;
        meter.Elapsed = 0;
    }
}

void SyncorMeterGroup::SetChannelCount(int32_t count) {
    ChannelCount = count;
    ShownChannels = std::min(count, 1);
    // The new count may exclude the shown channel, so it is clamped again.
    SetFirstShownChannel(FirstShownChannel);
}

void SyncorMeterGroup::SetFirstShownChannel(int32_t channel) {
    FirstShownChannel = std::max(0, std::min(channel, ChannelCount - 1));
}

bool SyncorMeterGroup::IsShown(int32_t channel) const {
    const int32_t index = channel - FirstShownChannel;
    return index >= 0 && index < ShownChannels;
}

void SyncorMeterGroup::FeedFirst(Item item, int32_t channel, double value, int32_t samples) {
    if (!IsShown(channel)) return;
    Meter& meter = Meters[item];
    if (!IsReduction(item)) return meter.First.Feed(value, Decay, samples);

    const double reduction = std::max(0.0, 1.0 - value);
    meter.First.Feed(reduction, Decay, samples);
    // A smaller or equal reduction waits out the hold: at 48000 Hz in blocks of 512, the 188th
    // such block replaces the peak.
    if (reduction > meter.Peak || meter.Elapsed + samples >= HoldLength) {
        meter.Peak = reduction;
        meter.Elapsed = 0;
    } else {
        meter.Elapsed = meter.Elapsed + samples;
    }
    meter.Hold = std::max(meter.Hold.load(), reduction);
}

void SyncorMeterGroup::FeedSecond(Item item, int32_t channel, double value, int32_t samples) {
    if (!IsShown(channel)) return;
    Meter& meter = Meters[item];
    if (IsReduction(item)) return meter.Second.Feed(std::max(0.0, 1.0 - value), Decay, samples);
    meter.Second.Feed(value, Decay, samples);
    // Only the input gets here; reductions raise their hold in FeedFirst.
    meter.Hold = std::max(meter.Hold.load(), value);
}
