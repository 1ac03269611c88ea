/*
 * Carries a block from the host through the plug-in's effect and back. `ProcessAudio` wraps the
 * host's channels and tries `ProcessingLock`, `Render` reads the inputs, bypasses or processes,
 * and writes the outputs, and `ProcessSubBlocks` decides whether `Process` sees the block whole or
 * in pieces. While pieces run, the members for the host's position move along, so `FillTimeInfo`
 * describes the current piece.
 */
#include <algorithm>

#include "core/exception.h"
#include "core/thread_checks.h"
#include "plugin/audio_plugin.h"
#include "plugin/effect/time_info.h"
#include "plugin/processing/audio_path.h"

namespace {

constexpr double kSecondsPerMinute = 60.0;

void Advance(RChannelTable& table, int32_t frames) {
    for (float*& channel : table) {
        // Null marks a missing channel and has to stay null; an offset would make it look present.
        if (channel) channel += frames;
    }
}

}  // namespace

void RAudioPlugin::ProcessAudio(float* const* inputs, float* const* outputs, int32_t frames, bool replacing) {
    const RThreadChecks::AudioThreadScope audioThread;
    if (frames < 1 || !outputs || !outputs[0]) return;

    const RHostChannels hostInputs(inputs, GetInputGroupCount(), ChannelsPerGroup, DeclaredInputChannels);
    const RHostChannels hostOutputs(outputs, GetOutputGroupCount(), ChannelsPerGroup, DeclaredOutputChannels);
    try {
        // Only tried, never waited for: while another thread holds the lock, the block is given
        // up.
        const RSynchronizer::TryLocker processing(ProcessingLock);
        if (processing && Audio->Initialized) return Render(hostInputs, hostOutputs, frames, replacing);
    } catch (const RException&) {
        // A block that failed is as silent as one that could not be started.
    }
    // When the output is added to the host's buffers, silence means leaving them alone.
    if (replacing) hostOutputs.Silence(frames);
}

void RAudioPlugin::Render(const RHostChannels& inputs, const RHostChannels& outputs, int32_t frames, bool replacing) {
    // Read once, so a switch during the block cannot mix the two paths.
    const bool bypassed = BypassFlag;
    if (!bypassed) PrepareForProcessingOnce();

    const RSynchronizer::Locker parameters(ParameterLock);
    const RChannelLayout& layout = GetChannelLayout();
    const RBlockBufferLease lease(Audio->OwnBuffers);
    RBlockBuffers& block = *lease;
    block.EnsureScratchBuffers(layout, frames);
    block.ReadInputs(inputs, layout, frames);
    if (bypassed) {
        Audio->Router.Bypass(block, frames);
    } else {
        // The input is measured before the effect and the gain corrected after it; a bypassed
        // block gets neither.
        Audio->MeasureInput(block, frames);
        ProcessBlock(block, frames, inputs.IsTruePair() && outputs.IsTruePair());
        Audio->CompensateGain(block, frames);
    }
    block.WriteOutputs(outputs, layout, frames, replacing);
}

void RAudioPlugin::ProcessBlock(RBlockBuffers& block, int32_t frames, bool truePair) {
    Audio->Router.Split(block, frames, truePair);
    // With no channel selected the effect is skipped, but `Split` and `Join` still run to produce
    // the output.
    if (GetChannelLayout().Selected.any()) ProcessSubBlocks(frames);
    Audio->Router.Join(block, frames);
}

/// The effect gets the host's block whole, with the host's position, unless a ramp or its own limit demands otherwise.
void RAudioPlugin::ProcessSubBlocks(int32_t frames) {
    const int32_t rampStep = MaxLFOBlockSize;
    // A block no longer than the ramp step does not prepare ramps at all.
    const bool ramping = frames > rampStep && Audio->Ramps.Prepare(frames);
    int32_t pieceLength = MaxSubBlockLength;
    if (pieceLength <= 0) pieceLength = kDefaultMaxLFOBlockSize;
    if (ramping) {
        // With 512 frames, a ramp step of 64 and a limit of 4096, a ramping block runs as eight
        // pieces of 64; without ramps it runs whole.
        pieceLength = std::min(pieceLength, rampStep > 0 ? rampStep : kDefaultMaxLFOBlockSize);
        OnParametersChanged();
    }
    if (frames <= pieceLength) {
        Process(Audio->Router.EffectInputs.data(), Audio->Router.EffectOutputs.data(), frames);
    } else {
        ProcessInPieces(frames, pieceLength, ramping);
    }
    if (ramping) {
        Audio->Ramps.Finish();
        OnParametersChanged();
    }
}

void RAudioPlugin::ProcessInPieces(int32_t frames, int32_t pieceLength, bool ramping) {
    // Copies, because `Join` still needs the router's tables to point at the start of the block.
    RChannelTable inputs = Audio->Router.EffectInputs;
    RChannelTable outputs = Audio->Router.EffectOutputs;
    // At 120 beats per minute and 48000 Hz this is 1/24000, so a piece of 64 frames moves
    // `Position` by about 0.0027 quarters.
    const double quartersPerFrame = FollowsHostTime ? Tempo / (SampleRate * kSecondsPerMinute) : 0.0;
    for (; frames > pieceLength; frames -= pieceLength) {
        Process(inputs.data(), outputs.data(), pieceLength);
        Position += pieceLength * quartersPerFrame;
        // A negative sample position is not advanced.
        if (FollowsHostTime && SamplePosition >= 0.0) SamplePosition += pieceLength;
        Advance(inputs, pieceLength);
        Advance(outputs, pieceLength);
        if (ramping) {
            Audio->Ramps.Advance(pieceLength);
            OnParametersChanged();
        }
    }
    // The rest is 1 to `pieceLength` frames: 150 frames in pieces of 64 run as 64, 64 and 22.
    Process(inputs.data(), outputs.data(), frames);
}

void RAudioPlugin::FillTimeInfo(RTimeInfo& time) const {
    time = {};
    time.Tempo = Tempo;
    // While stopped, only the tempo is filled in and the other fields keep their defaults.
    if (!Playing) return;
    time.Position = Position;
    time.SamplePosition = SamplePosition;
    time.BarStart = BarStart;
    time.Numerator = TimeSignatureNumerator;
    time.Denominator = TimeSignatureDenominator;
}
