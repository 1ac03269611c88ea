#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "plugin/midi/midi_state.h"

/// One note as the MIDI processor hands it on. The last three fields are filled in by `ProcessNotePerform`.
struct RMIDINoteEvent {
    /// In samples from the start of the block.
    int32_t Offset = 0;
    /// In quarter notes.
    double Time = 0.0;
    /// 0 to 16.
    uint8_t Channel = 0;
    /// 0 to 127.
    uint8_t Note = 0;
    /// 0 to 1.
    double Velocity = 0.0;
    bool On = false;
    /// How often this note sounds after the event, and how many notes the channel holds.
    int32_t HeldCount = 0;
    int32_t ChannelHeldCount = 0;
    /// The pedal was down: a note-off with this flag is deferred to the pedal's release.
    bool Sustain = false;
};

/// Turns short MIDI messages into calls, keeps the notes that sound, and forwards every call to its children.
/// Audio thread only, unless stated otherwise; takes no lock.
class RMIDIProcessor : public RMIDIState {
public:
    /// Rows 0 to 15 are the MIDI channels; row 16 is for callers that build note records themselves.
    static constexpr int32_t kChannelRows = 17;
    static constexpr int32_t kNoteCount = 128;

    RMIDIProcessor() = default;
    virtual ~RMIDIProcessor() = default;
    RMIDIProcessor(const RMIDIProcessor&) = delete;
    RMIDIProcessor& operator=(const RMIDIProcessor&) = delete;

    /// A message of up to three bytes. False for what nobody handled: program changes, system messages, unknown
    /// controllers. An `offset` above 0 is taken one sample earlier.
    virtual bool ProcessMIDIEvent(int32_t offset, const uint8_t* bytes);

    /// Counts the note, defers a note-off while the pedal is down, and calls `ProcessNote`.
    void ProcessNotePerform(RMIDINoteEvent& event);

    virtual void ProcessNote(RMIDINoteEvent& event);
    /// Ends every held note on every row, whatever the pedal does.
    virtual void ProcessAllNotesOff(int32_t offset, double time);
    virtual void ProcessMonoMode(int32_t offset, double time, uint8_t channel);
    /// `note` 255 stands for the whole channel.
    virtual void ProcessAftertouch(int32_t offset, double time, uint8_t channel, uint8_t note, double value);
    virtual void ProcessProgramChange(int32_t offset, double time, uint8_t channel, uint8_t program);
    virtual void ProcessVolume(int32_t offset, double time, uint8_t channel, double value);
    /// -1 to 1.
    virtual void ProcessPan(int32_t offset, double time, uint8_t channel, double value);
    /// -1 to 1.
    virtual void ProcessPitchBend(int32_t offset, double time, uint8_t channel, double value);
    /// Handles volume, pan, the pedal, all notes off and mono mode; false for every other controller.
    virtual bool ProcessMIDIController(int32_t offset, double time, uint8_t channel, uint8_t controller, double value);

    /// Children are not owned. Not while MIDI is delivered.
    void AddChild(RMIDIProcessor& child, uint32_t channelMask = kAllChannels);
    void RemoveChild(RMIDIProcessor& child);

    int32_t GetHeldNotes(int32_t channel, int32_t note) const { return HeldNotes[channel][note]; }
    int32_t GetHeldNotesPerChannel(int32_t channel) const { return HeldNotesPerChannel[channel]; }
    int32_t GetSustainedNoteOffs(int32_t channel, int32_t note) const { return SustainedNoteOffs[channel][note]; }

    static constexpr uint32_t kAllChannels = 0xFFFFFFFFu;

    /// 0 to 1.
    double Volume = 0.5;
    double Pan = 0.0;
    double PitchBend = 0.0;
    /// As a child: bit c takes the events of channel c.
    std::atomic<uint32_t> ChannelMask = kAllChannels;
    /// As a child: enabled while this is null or true.
    const std::atomic<bool>* EnableFlag = nullptr;

protected:
    /// Calls `action` with every child that takes events of `channel`.
    template <typename Action>
    void ForEachChild(uint8_t channel, Action&& action) {
        for (RMIDIProcessor* child : Children) {
            if (child->Accepts(channel)) action(*child);
        }
    }

private:
    bool Accepts(uint8_t channel) const;
    void ReleasePedal(int32_t offset, double time, uint8_t channel);
    /// A note-off for a note that a counter took back.
    void SendReleasedNote(int32_t offset, double time, uint8_t channel, uint8_t note);

    std::vector<RMIDIProcessor*> Children;
    bool Sustain = false;
    using NoteTable = std::array<std::array<int32_t, kNoteCount>, kChannelRows>;
    NoteTable SustainedNoteOffs{};
    NoteTable HeldNotes{};
    std::array<int32_t, kChannelRows> HeldNotesPerChannel{};
};
