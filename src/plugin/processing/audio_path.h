#pragma once

#include <atomic>

#include "dsp/filters/auto_gain.h"
#include "plugin/audio_plugin.h"
#include "plugin/processing/block_buffers.h"
#include "plugin/processing/channel_router.h"
#include "plugin/processing/parameter_ramps.h"

/// What a plug-in keeps from one block to the next. Guarded by its processing and parameter locks.
struct RAudioPlugin::AudioPath {
    AudioPath() { RBlockBufferLease::MakeShared(); }

    void Prepare(const RChannelLayout& layout, double sampleRate, int32_t latency, bool autoGain,
                 double autoGainSeconds);

    /// The automatic gain's share of a block, before and after the effect. Nothing while it is off.
    void MeasureInput(const RBlockBuffers& block, int32_t frames);
    void CompensateGain(RBlockBuffers& block, int32_t frames);

    bool Initialized = false;
    /// The block buffers of a call that finds every shared set held.
    RBlockBuffers OwnBuffers;
    RChannelRouter Router;
    RParameterRamps Ramps;
    bool AutoGainActive = false;
    RAutoGain AutoGain;
    /// The gain of the last block, for other threads.
    std::atomic<double> AutoGainFactor = 1.0;
};
