#pragma once

#include <cstdint>

/// The host's transport as of the present block. The host adapter writes it on the audio thread.
/// Positions are in quarter notes.
struct RMIDIState {
    /// Beats per minute.
    double Tempo = 120.0;
    double Position = 0.0;
    /// The same place in samples of the processing rate; -1 when the host gives none.
    double SamplePosition = -1.0;
    double BarStart = 0.0;
    int32_t TimeSignatureNumerator = 4;
    int32_t TimeSignatureDenominator = 4;
    /// Both -1 when the host does not loop.
    double LoopStart = -1.0;
    double LoopEnd = -1.0;
    bool Playing = false;
    /// The host's rate, which is also the processing rate. Set through `RAudioPlugin::SetSampleRate`.
    double SampleRate = 44100.0;
};
