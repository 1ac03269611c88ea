/*
 * Turns channel names, declared counts and settings into the layout that the audio path is
 * prepared with. `SetChannelCounts` runs `InitProcessing` itself when the width changes, whereas
 * `SetSampleRate` only stores the rate, which reaches the audio path with the next
 * `InitProcessing`.
 */
#include <algorithm>

#include "core/entry_guard.h"
#include "plugin/audio_plugin.h"
#include "plugin/processing/audio_path.h"

int32_t RAudioPlugin::GetInputGroupCount() const {
    // Whole groups only: five names in groups of two make two groups.
    return InputChannelNames.GetCount() / ChannelsPerGroup;
}

int32_t RAudioPlugin::GetOutputGroupCount() const {
    return OutputChannelNames.GetCount() / ChannelsPerGroup;
}

const RChannelLayout& RAudioPlugin::GetChannelLayout() const {
    return Audio->Router.GetLayout();
}

double RAudioPlugin::GetAutoGainFactor() const {
    return Audio->AutoGainFactor.load(std::memory_order_relaxed);
}

void RAudioPlugin::SetSampleRate(double rate) {
    // Keeps the rate from changing during a block.
    const RSynchronizer::Locker lock(ProcessingLock);
    SampleRate = rate;
}

void RAudioPlugin::SetChannelCounts(int32_t inputs, int32_t outputs) {
    DeclaredInputChannels = inputs;
    DeclaredOutputChannels = outputs;
    const int32_t width = std::max(inputs, outputs);
    // Going from 2 in, 2 out to 1 in, 2 out keeps the width at 2, so nothing is prepared again.
    if (ChannelsPerGroupOverride.exchange(width) != width) InitProcessing();
}

void RAudioPlugin::InitProcessing() {
    RGuardEntry("RAudioPlugin::InitProcessing", [&] {
        const ExclusiveLocker locks(*this);
        RSurroundChannels surround;
        for (size_t channel = 0; channel < surround.size(); ++channel)
            surround[channel] = SurroundChannelsEnable[channel];

        const int32_t declared = ChannelsPerGroupOverride;
        // A negative value means no declared width. With groups of 8, a declared 2 gives 2 and 16
        // gives 8.
        const int32_t width = declared < 0 ? ChannelsPerGroup : std::min(declared, ChannelsPerGroup);
        const RChannelLayout layout(ChannelModeSetting, surround, width, GetInputGroupCount(), GetOutputGroupCount());
        Audio->Prepare(layout, SampleRate, GetPluginLatency(), AutoGainEnabled, AutoGainWindowSeconds);
    });
}

void RAudioPlugin::RequestSnap() {
    Audio->Ramps.RequestRestart();
}

void RAudioPlugin::UpdateLatency() {
    const int32_t latency = ComputeLatency();
    // The exchange stores the value even without a host adapter.
    if (ReportedLatency.exchange(latency) != latency && HostAdapter) HostAdapter->ReportLatency();
}
