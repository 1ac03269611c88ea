/*
 * Passes host MIDI on to whatever the plug-in's type can take. Each function tests at compile time
 * for a member of that type and has an empty body when the test fails, so callers need no test of
 * their own.
 */
#pragma once

#include <cstdint>

/// Hands the host's MIDI to the plug-in's MIDI processor. Audio thread.
namespace RHostMIDI {

template <typename Plugin>
void Message(Plugin& plugin, int32_t offset, const uint8_t* bytes) {
    if constexpr (requires { plugin.ProcessMIDIEvent(offset, bytes); }) plugin.ProcessMIDIEvent(offset, bytes);
}

template <typename Plugin>
void PitchBend(Plugin& plugin, double value) {
    // The arguments in the test are never evaluated and only have to compile; the call itself
    // passes the current position.
    if constexpr (requires { plugin.ProcessPitchBend(0, 0.0, uint8_t(0), value); }) {
        plugin.ProcessPitchBend(0, plugin.Position, 0, value);
    }
}

template <typename Plugin>
void Controller(Plugin& plugin, uint8_t controller, double value) {
    if constexpr (requires { plugin.ProcessMIDIController(0, 0.0, uint8_t(0), controller, value); }) {
        plugin.ProcessMIDIController(0, plugin.Position, 0, controller, value);
    }
}

template <typename Plugin>
void Note(Plugin& plugin, int32_t offset, double time, uint8_t channel, uint8_t pitch, double velocity, bool on) {
    if constexpr (requires { plugin.ProcessNotePerform; }) {
        // Looked up only where this branch is kept, so types without a `NoteEvent` still compile.
        typename Plugin::NoteEvent note;
        note.Offset = offset;
        note.Time = time;
        note.Channel = channel;
        note.Note = pitch;
        note.Velocity = velocity;
        note.On = on;
        plugin.ProcessNotePerform(note);
    }
}

}  // namespace RHostMIDI
