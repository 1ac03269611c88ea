/*
 * Converts the host's bar start, loop and playing flag into the values that the plug-in's MIDI
 * state uses.
 */
#include "plugin/host_transport.h"

#include <algorithm>
#include <cmath>

namespace RHostTransport {

double RoundBarStart(double barStart, int32_t denominator) {
    // The division is integral. For 3.3 and a denominator of 8 the grid is 2, 6.6 rounds to 7, and
    // the result is 3.5.
    const double grid = std::max(denominator / 4, 1);
    const double scaled = grid * barStart;
    const double whole = std::floor(scaled);
    return (scaled - whole < 0.5 ? whole : whole + 1.0) / grid;
}

void SetLoop(RMIDIState& state, double start, double end) {
    const bool loops = end - 1e-20 > start;
    state.LoopStart = loops ? start : -1.0;
    state.LoopEnd = loops ? end : -1.0;
}

void PlayFollower::Follow(RMIDIState& state, bool playing, double position) {
    if (!playing) {
        state.Playing = false;
        return;
    }
    if (std::abs(LastPosition - position) <= kJump) state.Playing = true;
    // Stored even after a jump, so the next block near the new position sets the flag: after 4, a
    // block at 20 leaves it alone and one at 20.1 sets it.
    LastPosition = position;
}

}  // namespace RHostTransport
