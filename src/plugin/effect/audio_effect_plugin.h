#pragma once

#include <cstdint>

#include "plugin/effect/plugin.h"
#include "plugin/effect/time_info.h"

/// An effect that processes audio.
class RAudioEffectPlugin : public RPlugin {
public:
    int64_t Dispatch(RPluginOpcode opcode, RPluginArgs& args) override;

    /// `Prepare`, `Update` and `SnapParameters`; returns what `Prepare` did.
    int32_t StartProcessing(int32_t channels, double sampleRate);

    /// Whenever processing is (re)initialised; no block runs meanwhile.
    virtual int32_t Prepare(int32_t channels, double sampleRate) = 0;
    /// GUI thread, some time after `Prepare`, if there is an editor.
    virtual void InitProcessingGUI() {}

    /// Audio thread, under the instance lock. Channel c of bus b is at index b * 8 + c.
    virtual void Process(const RTimeInfo& time, const float* const* inputs, float* const* outputs, int32_t frames) = 0;
    /// GUI thread, periodically while the editor is open.
    virtual void ProcessUpdate() {}

    /// The samples that the host should compensate.
    virtual int32_t GetLatency() { return 0; }
    /// The samples by which the output outlasts the input; -1 when unknown.
    virtual int32_t GetDelay() { return -1; }

    /// Copies each of the first `channels` inputs to its output, unless the two are the same buffer.
    static void CopyThrough(const float* const* inputs, float* const* outputs, int32_t channels, int32_t frames);

    // The framework gives these no meaning; an effect may.
    virtual int32_t CustomAudioQuery() { return 1; }
    virtual void CustomAudioCommand(int32_t /*argument*/) {}
};
