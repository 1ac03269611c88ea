/*
 * Translates the opcodes for audio processing into calls of the effect's virtual methods, and
 * passes the remaining ones to `RPlugin`.
 */
#include "plugin/effect/audio_effect_plugin.h"

#include "dsp/vector/vector.h"

int64_t RAudioEffectPlugin::Dispatch(RPluginOpcode opcode, RPluginArgs& args) {
    switch (opcode) {
        // The channel count travels by value but the sample rate by pointer, which must not be
        // null here.
        case RPluginOpcode::Prepare: return StartProcessing(args[0].As<int32_t>(), *args[1].As<const double*>());
        case RPluginOpcode::Process:
            Process(*args[0].As<const RTimeInfo*>(), args[1].As<const float* const*>(), args[2].As<float* const*>(),
                    args[3].As<int32_t>());
            return 0;
        case RPluginOpcode::CustomAudioQuery: return CustomAudioQuery();
        case RPluginOpcode::GetLatency: return GetLatency();
        case RPluginOpcode::CustomAudioCommand: CustomAudioCommand(args[0].As<int32_t>()); return 0;
        case RPluginOpcode::GetDelay: return GetDelay();
        case RPluginOpcode::ProcessUpdate: ProcessUpdate(); return 0;
        case RPluginOpcode::InitProcessingGUI: InitProcessingGUI(); return 0;
        default: return RPlugin::Dispatch(opcode, args);
    }
}

int32_t RAudioEffectPlugin::StartProcessing(int32_t channels, double sampleRate) {
    // `Prepare` goes first so that `Update` can already work with the new channel count and sample
    // rate. The two later steps run whatever result `Prepare` gives.
    const int32_t result = Prepare(channels, sampleRate);
    Update();
    SnapParameters();
    return result;
}

void RAudioEffectPlugin::CopyThrough(const float* const* inputs, float* const* outputs, int32_t channels,
                                     int32_t frames) {
    for (int32_t channel = 0; channel < channels; ++channel) {
        // The buffers are compared channel by channel, so some channels may be processed in place
        // while others are copied.
        if (inputs[channel] != outputs[channel]) RVector::Copy(outputs[channel], inputs[channel], frames);
    }
}
