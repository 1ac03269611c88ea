/*
 * Decodes a raw MIDI message into its status, channel and scaled data, then passes it through the
 * matching virtual call, which hands it on to the children that accept the channel. Notes pass
 * through a counting step first: the held tables say how often each note sounds, and the sustained
 * table says how many of those note-offs wait for the pedal. Pedal release and all-notes-off turn
 * these counts back into note-offs. The tables therefore have to change together, before the event
 * that reports them is sent.
 */
#include "plugin/midi/midi_processor.h"

#include <algorithm>

#include "core/entry_guard.h"

namespace {

// These are compared after the channel nibble is masked off. 0xF0 has no entry, so system messages
// reach the default branch.
enum MIDIStatus : uint8_t {
    kNoteOff = 0x80,
    kNoteOn = 0x90,
    kPolyphonicPressure = 0xA0,
    kControlChange = 0xB0,
    kProgramChange = 0xC0,
    kChannelPressure = 0xD0,
    kPitchBendChange = 0xE0,
};

enum MIDIController : uint8_t {
    kVolumeController = 7,
    kPanController = 10,
    kSustainPedal = 64,
    kAllNotesOff = 123,
    kMonoMode = 126,
};

// Lies outside the note range 0 to 127, so no real note can be mistaken for it.
constexpr uint8_t kWholeChannel = 255;
constexpr double kDataRange = 127.0;
// The largest 14-bit value, 127 * 128 + 127.
constexpr double kBendRange = 16383.0;
constexpr uint8_t kDataMask = 0x7F;

double DataValue(uint8_t byte) {
    return (byte & kDataMask) / kDataRange;
}

/// Velocity 1 is silence and 127 just under full: the scale that stored settings were made with.
double Velocity(uint8_t byte) {
    const int32_t velocity = byte & kDataMask;
    return velocity >= 1 ? (velocity - 1) / kDataRange : 0.0;
}

}  // namespace

// The modulo keeps the shift below the mask's 32 bits. Row 16 has a bit of its own, bit 16.
bool RMIDIProcessor::Accepts(uint8_t channel) const {
    if (EnableFlag && !*EnableFlag) return false;
    return (ChannelMask >> (channel % 32)) & 1u;
}

// Adding a child again only replaces its mask, so it still gets each event once.
void RMIDIProcessor::AddChild(RMIDIProcessor& child, uint32_t channelMask) {
    child.ChannelMask = channelMask;
    if (std::ranges::find(Children, &child) == Children.end()) Children.push_back(&child);
}

void RMIDIProcessor::RemoveChild(RMIDIProcessor& child) {
    std::erase(Children, &child);
}

bool RMIDIProcessor::ProcessMIDIEvent(int32_t offset, const uint8_t* bytes) {
    return RGuardEntry("RMIDIProcessor::ProcessMIDIEvent", [&] {
        if (offset > 0) --offset;
        const auto channel = static_cast<uint8_t>(bytes[0] & 0x0F);
        const auto status = static_cast<uint8_t>(bytes[0] & 0xF0);
        // Samples become quarter notes: at 120 BPM and 44100 Hz, offset 22050 lies 22050 * 120 /
        // (44100 * 60) = 1 quarter note after `Position`.
        const double time = offset * Tempo / (SampleRate * 60.0) + Position;
        switch (status) {
            case kNoteOff:
            case kNoteOn: {
                RMIDINoteEvent event{offset, time, channel, static_cast<uint8_t>(bytes[1] & kDataMask),
                                     Velocity(bytes[2])};
                // A note-on with velocity byte 0 counts as a note-off. The byte decides, not the
                // scaled velocity, which is 0 for byte 1 as well.
                event.On = status == kNoteOn && bytes[2] != 0;
                ProcessNotePerform(event);
                return true;
            }
            case kPolyphonicPressure:
                ProcessAftertouch(offset, time, channel, bytes[1], DataValue(bytes[2]));
                return true;
            case kControlChange: return ProcessMIDIController(offset, time, channel, bytes[1], DataValue(bytes[2]));
            case kProgramChange: ProcessProgramChange(offset, time, channel, bytes[1]); return false;
            case kChannelPressure:
                // Channel pressure carries its value in the second byte; there is no third byte to
                // read.
                ProcessAftertouch(offset, time, channel, kWholeChannel, DataValue(bytes[1]));
                return true;
            case kPitchBendChange:
                // Runs from -1 at 0 to exactly 1 at 16383. The wheel's centre, 8192, gives about
                // 0.00006 rather than 0.
                ProcessPitchBend(offset, time, channel, (bytes[2] * 128 + bytes[1]) * 2 / kBendRange - 1);
                return true;
            default: return false;
        }
    });
}

void RMIDIProcessor::ProcessNotePerform(RMIDINoteEvent& event) {
    RGuardEntry("RMIDIProcessor::ProcessNotePerform", [&] {
        const int32_t c = std::min<int32_t>(event.Channel, kChannelRows - 1);
        const int32_t n = event.Note & kDataMask;
        int32_t& held = HeldNotes[c][n];
        if (event.On) {
            ++held;
            ++HeldNotesPerChannel[c];
        } else if (held < 1) {
            // A note-off for a note that is not held goes no further, which keeps the counts from
            // falling below zero.
            return;
        } else if (Sustain) {
            // A host that repeats note-offs under the pedal would otherwise defer more than sounds.
            if (SustainedNoteOffs[c][n] >= held) return;
            // The held counts stay as they are, because the note still sounds. The event is passed
            // on with `Sustain` set, and the real note-off follows at pedal release.
            ++SustainedNoteOffs[c][n];
        } else {
            --held;
            --HeldNotesPerChannel[c];
        }
        event.HeldCount = held;
        event.ChannelHeldCount = HeldNotesPerChannel[c];
        event.Sustain = Sustain;
        ProcessNote(event);
    });
}

void RMIDIProcessor::ProcessNote(RMIDINoteEvent& event) {
    // Children get `ProcessNote`, not `ProcessNotePerform`, so the counting is done once, by the
    // processor that took the message. All of them share one event object, so a child's change to
    // it is seen by the next.
    ForEachChild(event.Channel, [&](RMIDIProcessor& child) { child.ProcessNote(event); });
}

void RMIDIProcessor::ProcessAllNotesOff(int32_t offset, double time) {
    RGuardEntry("RMIDIProcessor::ProcessAllNotesOff", [&] {
        for (RMIDIProcessor* child : Children) child->ProcessAllNotesOff(offset, time);
        for (int32_t c = 0; c < kChannelRows; ++c) {
            for (int32_t n = 0; n < kNoteCount; ++n) {
                // Cleared before the notes end, so a later pedal release finds nothing left to
                // send. A note struck twice gets two note-offs, with `HeldCount` 1 and then 0.
                SustainedNoteOffs[c][n] = 0;
                while (HeldNotes[c][n] > 0) SendReleasedNote(offset, time, static_cast<uint8_t>(c), n);
            }
        }
    });
}

// The caller checks that the note is held. The counts drop first so that the event carries the
// state after it; `On` and `Sustain` keep their false defaults, which marks a final note-off.
void RMIDIProcessor::SendReleasedNote(int32_t offset, double time, uint8_t channel, uint8_t note) {
    --HeldNotes[channel][note];
    --HeldNotesPerChannel[channel];
    RMIDINoteEvent event{offset, time, channel, note, 0.0};
    event.HeldCount = HeldNotes[channel][note];
    event.ChannelHeldCount = HeldNotesPerChannel[channel];
    ProcessNote(event);
}

void RMIDIProcessor::ProcessMonoMode(int32_t offset, double time, uint8_t channel) {
    ForEachChild(channel, [&](RMIDIProcessor& child) { child.ProcessMonoMode(offset, time, channel); });
    ProcessAllNotesOff(offset, time);
}

void RMIDIProcessor::ProcessAftertouch(int32_t offset, double time, uint8_t channel, uint8_t note, double value) {
    ForEachChild(channel, [&](RMIDIProcessor& child) { child.ProcessAftertouch(offset, time, channel, note, value); });
}

void RMIDIProcessor::ProcessProgramChange(int32_t offset, double time, uint8_t channel, uint8_t program) {
    ForEachChild(channel, [&](RMIDIProcessor& child) { child.ProcessProgramChange(offset, time, channel, program); });
}

void RMIDIProcessor::ProcessVolume(int32_t offset, double time, uint8_t channel, double value) {
    Volume = value;
    ForEachChild(channel, [&](RMIDIProcessor& child) { child.ProcessVolume(offset, time, channel, value); });
}

void RMIDIProcessor::ProcessPan(int32_t offset, double time, uint8_t channel, double value) {
    Pan = value;
    ForEachChild(channel, [&](RMIDIProcessor& child) { child.ProcessPan(offset, time, channel, value); });
}

void RMIDIProcessor::ProcessPitchBend(int32_t offset, double time, uint8_t channel, double value) {
    PitchBend = value;
    ForEachChild(channel, [&](RMIDIProcessor& child) { child.ProcessPitchBend(offset, time, channel, value); });
}

bool RMIDIProcessor::ProcessMIDIController(int32_t offset, double time, uint8_t channel, uint8_t controller,
                                           double value) {
    return RGuardEntry("RMIDIProcessor::ProcessMIDIController", [&] {
        // Children see every controller, including those handled below, and their results are not
        // used. For volume and pan they are then called again through `ProcessVolume` or
        // `ProcessPan`.
        ForEachChild(channel, [&](RMIDIProcessor& child) {
            child.ProcessMIDIController(offset, time, channel, controller, value);
        });
        switch (controller) {
            case kVolumeController: ProcessVolume(offset, time, channel, value); return true;
            case kPanController: ProcessPan(offset, time, channel, value * 2 - 1); return true;
            case kSustainPedal:
                // Position 63 gives 0.496 and lifts the pedal; 64 gives 0.504 and presses it.
                Sustain = value >= 0.5;
                if (!Sustain) ReleasePedal(offset, time, channel);
                return true;
            case kAllNotesOff: ProcessAllNotesOff(offset, time); return true;
            case kMonoMode: ProcessMonoMode(offset, time, channel); return true;
            default: return false;
        }
    });
}

void RMIDIProcessor::ReleasePedal(int32_t offset, double time, uint8_t channel) {
    const int32_t c = std::min<int32_t>(channel, kChannelRows - 1);
    for (int32_t n = 0; n < kNoteCount; ++n) {
        // Sends one note-off per deferred one. A note struck, released and struck again under the
        // pedal has 2 held and 1 deferred, so 1 is left sounding for the key still down.
        for (; SustainedNoteOffs[c][n] > 0; --SustainedNoteOffs[c][n]) {
            if (HeldNotes[c][n] > 0) SendReleasedNote(offset, time, static_cast<uint8_t>(c), n);
        }
    }
}
