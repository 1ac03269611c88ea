#pragma once

#include <cstdint>

#include "plugin/midi/midi_state.h"

/// The rules by which both host adapters turn the host's transport into the plug-in's. Audio thread.
namespace RHostTransport {

/// The bar start on the grid of the denominator: whole quarter notes up to a denominator of 7, eighths from 8, and so
/// on. Halves round up.
double RoundBarStart(double barStart, int32_t denominator);

/// No loop unless its end lies beyond its start.
void SetLoop(RMIDIState& state, double start, double end);

/// Follows the host's playing flag. A position that jumped by more than two quarter notes since the last played block
/// keeps the flag as it was for that block, since hosts report a relocation as a played block.
class PlayFollower {
public:
    void Follow(RMIDIState& state, bool playing, double position);
    void Reset() { LastPosition = 0.0; }

private:
    static constexpr double kJump = 2.0;
    double LastPosition = 0.0;
};

}  // namespace RHostTransport
