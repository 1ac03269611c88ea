/*
 * Sets up the router and the automatic gain, then frames the effect with the gain's two halves:
 * the input is measured before it, the output scaled after it.
 */
#include "plugin/processing/audio_path.h"

#include <algorithm>

void RAudioPlugin::AudioPath::Prepare(const RChannelLayout& layout, double sampleRate, int32_t latency, bool autoGain,
                                      double autoGainSeconds) {
    Router.Prepare(layout, latency);
    AutoGainActive = autoGain;
    // Back to unity, so that no reader sees an earlier run's gain while the automatic gain is off.
    AutoGainFactor = 1.0;
    if (AutoGainActive) {
        AutoGain.Latency = latency;
        AutoGain.WindowSeconds = autoGainSeconds;
        // Sized for the wider side: no inputs and two output channels give max(1, 2) = 2.
        AutoGain.Prepare(sampleRate, std::max(layout.InputChannelsPerGroup, layout.OutputChannelsPerGroup));
    }
    Initialized = true;
}

void RAudioPlugin::AudioPath::MeasureInput(const RBlockBuffers& block, int32_t frames) {
    if (!AutoGainActive) return;
    const RChannelLayout& layout = Router.GetLayout();
    if (layout.InputGroups > 0) {
        AutoGain.MeasureInput(block.Inputs.data(), frames, layout.InputChannelsPerGroup);
    } else {
        AutoGain.UseReferenceInput();
    }
}

void RAudioPlugin::AudioPath::CompensateGain(RBlockBuffers& block, int32_t frames) {
    if (!AutoGainActive) return;
    AutoGain.ApplyToOutput(block.Outputs.data(), frames, Router.GetLayout().OutputChannelsPerGroup);
    // Relaxed order is enough, because the factor announces no other data.
    AutoGainFactor.store(AutoGain.GetGain(), std::memory_order_relaxed);
}
