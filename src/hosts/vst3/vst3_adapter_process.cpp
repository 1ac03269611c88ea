/*
 * Carries out the host's process call in a fixed order: parameter changes, transport, incoming
 * events, audio, outgoing events. Changes are first gathered in `PendingChanges` and applied only
 * if the processing lock is free at once, so the audio thread does not wait for it. The transport
 * precedes the events because their musical times are computed from the position and tempo it
 * sets. Outgoing MIDI gathers in `OutputEvents` under `EventLock` and goes to the host after the
 * audio is rendered.
 */
#include <algorithm>
#include <array>
#include <span>

#include "core/entry_guard.h"
#include "hosts/channel_tables.h"
#include "hosts/vst3/vst3_adapter.h"
#include "plugin/audio_plugin.h"

using namespace Vst3;

namespace {

/// Each bus's channels in the slots of its group; the rest stay null.
void LayOut(RChannelTable& table, const AudioBusBuffers* buses, int32_t busCount, int32_t groups) {
    table.fill(nullptr);
    if (!buses) return;
    // Takes no more buses than the plug-in has groups, the host passes or the table can hold.
    const int32_t laidOut = std::min({groups, busCount, kMaxChannelGroups});
    for (int32_t group = 0; group < laidOut; ++group) {
        const AudioBusBuffers& bus = buses[group];
        if (!bus.channelBuffers32) continue;
        // A negative count becomes 0, and a wider bus is cut at the stride so that it cannot run
        // into the slots of the next group.
        const int32_t channels = std::clamp(bus.numChannels, 0, kGroupStride);
        std::copy_n(bus.channelBuffers32, channels, table.begin() + group * kGroupStride);
    }
}

}  // namespace

TResult RAudioPluginVST3Adapter::process(ProcessData& data) {
    RGuardEntry("RAudioPluginVST3Adapter::process", [&] {
        // Changes come also in calls without samples, which hosts send to deliver just them.
        CollectParameterChanges(data.inputParameterChanges);
        ApplyPendingParameterChanges();
        if (data.numSamples <= 0) return;
        if (data.processContext && Plugin->FollowsHostTime) TakeTransport(*data.processContext);
        if (data.inputEvents) DeliverEvents(*data.inputEvents);
        // In a call without audio buses nothing is rendered, and events already in `OutputEvents`
        // stay there for a later call.
        if (data.numInputs != 0 || data.numOutputs != 0) {
            ProcessAudio(data);
            if (data.outputEvents) HandOverEvents(*data.outputEvents);
        }
    });
    return kResultOk;
}

void RAudioPluginVST3Adapter::CollectParameterChanges(IParameterChanges* changes) {
    if (!changes) return;
    const int32_t count = changes->getParameterCount();
    for (int32_t index = 0; index < count; ++index) {
        IParamValueQueue* queue = changes->getParameterData(index);
        if (!queue) continue;
        const int32_t points = queue->getPointCount();
        int32_t offset = 0;
        ParamValue value = 0.0;
        // Reads just the last point: from points at offsets 0, 32 and 64 the value at 64 is taken,
        // and the offset itself is not used.
        if (points <= 0 || queue->getPoint(points - 1, offset, value) != kResultOk) continue;
        const ParamID id = queue->getParameterId();
        // Only the latest change of each parameter counts, the whole block long.
        const auto pending = std::ranges::find(PendingChanges, id, &ParameterChange::ID);
        // Overwriting in place keeps one entry per parameter, even when changes from several calls
        // pile up behind a busy lock.
        if (pending != PendingChanges.end()) {
            pending->Value = value;
        } else if (PendingChanges.size() < PendingChanges.capacity()) {
            // Below the capacity `push_back` does not reallocate. A change that finds no room is
            // dropped.
            PendingChanges.push_back({id, value});
        }
    }
}

void RAudioPluginVST3Adapter::ApplyPendingParameterChanges() {
    if (PendingChanges.empty()) return;
    RAudioPlugin& plugin = *Plugin;
    // A state being saved or loaded holds the processing lock; the changes then wait for the next call.
    const RSynchronizer::TryLocker processing(plugin.ProcessingLock);
    if (!processing) return;
    // Taken inside the processing lock. Other code that holds both must take them in this order
    // too, or the two threads can block each other.
    const RSynchronizer::Locker parameters(plugin.ParameterLock);
    for (const ParameterChange& change : PendingChanges) {
        RGuardEntry("RAudioPluginVST3Adapter::ApplyParameterChange",
                    [&] { ApplyParameterChange(change.ID, change.Value); });
    }
    PendingChanges.clear();
}

void RAudioPluginVST3Adapter::ApplyParameterChange(ParamID id, double value) {
    RAudioPlugin& plugin = *Plugin;
    // Bypass comes first because its identifier, 32767, is also above `kControllerID`; further
    // down it would be handled as a controller.
    if (id == kBypassID) {
        plugin.BypassFlag = value > 0.5;
    } else if (id < kControllerID) {
        // While `PerformEdit` is telling the host of an edit, changes to all of the plug-in's own
        // parameters are skipped here, not just the one being sent.
        if (!SendingEdit) plugin.SetParameterIfChanged(static_cast<int32_t>(id), value);
    } else if (id == kControllerID + kPitchBendController) {
        // Maps 0 to 1 onto -1 to 1: the centre 0.5 gives 0, and 0.75 gives 0.5.
        plugin.ProcessPitchBend(0, plugin.Position, 0, value * 2.0 - 1.0);
    } else {
        plugin.ProcessMIDIController(0, plugin.Position, 0, static_cast<uint8_t>(id - kControllerID), value);
    }
    // From here on the plug-in holds the host's latest value. Not before: meanwhile the controller would answer the
    // plug-in's older one.
    if (GivenValue* given = FindGivenValue(id)) given->Set = false;
}

void RAudioPluginVST3Adapter::TakeTransport(const ProcessContext& context) {
    RAudioPlugin& plugin = *Plugin;
    const uint32_t state = context.state;
    // A field that the host does not mark as valid leaves the plug-in's last value standing; the
    // same holds for the tempo, time signature and bar start below.
    if (state & ProcessContext::kProjectTimeMusicValid) plugin.Position = context.projectTimeMusic;
    // Always given, unlike the musical time.
    plugin.SamplePosition = static_cast<double>(context.projectTimeSamples);
    if (state & ProcessContext::kTempoValid) plugin.Tempo = context.tempo;
    if (state & ProcessContext::kTimeSigValid) {
        plugin.TimeSignatureNumerator = context.timeSigNumerator;
        plugin.TimeSignatureDenominator = context.timeSigDenominator;
    }
    if (state & ProcessContext::kBarPositionValid) {
        plugin.BarStart = RHostTransport::RoundBarStart(context.barPositionMusic, context.timeSigDenominator);
    }
    if (state & ProcessContext::kCycleActive) {
        RHostTransport::SetLoop(plugin, context.cycleStartMusic, context.cycleEndMusic);
    } else {
        // Passed whenever the cycle is off, so that the loop of an earlier block does not stay in
        // force.
        RHostTransport::SetLoop(plugin, -1.0, -1.0);
    }
    // Comes last because it is handed the plug-in with this block's position, tempo and loop
    // already in place.
    Transport.Follow(plugin, (state & ProcessContext::kPlaying) != 0, plugin.Position);
}

void RAudioPluginVST3Adapter::DeliverEvents(IEventList& events) {
    RAudioPlugin& plugin = *Plugin;
    const int32_t count = events.getEventCount();
    for (int32_t index = 0; index < count; ++index) {
        Event event{};
        if (events.getEvent(index, event) != kResultOk) continue;
        // Turns the sample offset into quarter notes. At 120 beats per minute and 48000 Hz, an
        // offset of 24000 is 24000 * 120 / 2880000 = 1, so with the block at position 8 the event
        // falls on 9.
        const double time = plugin.FollowsHostTime
                                ? plugin.Position + event.sampleOffset * plugin.Tempo / (plugin.SampleRate * 60.0)
                                : 0.0;
        if (event.type == Event::kNoteOnEvent || event.type == Event::kNoteOffEvent) {
            const bool on = event.type == Event::kNoteOnEvent;
            // The note-on and note-off data share storage in the event, so only the member that
            // matches its type may be read.
            const int32_t channel = on ? event.noteOn.channel : event.noteOff.channel;
            const int32_t pitch = on ? event.noteOn.pitch : event.noteOff.pitch;
            // Checked before the narrowing below, which would turn a channel of -1 into 255.
            if (channel < 0 || channel >= RMIDIProcessor::kChannelRows || pitch < 0 || pitch > 127) continue;
            RMIDINoteEvent note;
            note.Offset = event.sampleOffset;
            note.Time = time;
            note.Channel = static_cast<uint8_t>(channel);
            note.Note = static_cast<uint8_t>(pitch);
            note.Velocity = on ? event.noteOn.velocity : event.noteOff.velocity;
            note.On = on;
            plugin.ProcessNotePerform(note);
        } else if (event.type == Event::kDataEvent) {
            // A short message is padded with zeros; an empty one means nothing.
            if (!event.data.bytes || event.data.size == 0) continue;
            std::array<uint8_t, 4> bytes{};
            // At most three bytes are copied, so the fourth stays zero. A message of two bytes, C0
            // 05, arrives as C0 05 00 00.
            std::copy_n(event.data.bytes, std::min<uint32_t>(event.data.size, 3), bytes.begin());
            plugin.ProcessMIDIEvent(event.sampleOffset, bytes.data());
        }
    }
}

void RAudioPluginVST3Adapter::ProcessAudio(ProcessData& data) {
    RAudioPlugin& plugin = *Plugin;
    RChannelTable inputs;
    RChannelTable outputs;
    // Group `g` starts at slot `g * kGroupStride`. A group for which the host passes no bus keeps
    // null pointers, and buses beyond the plug-in's groups are ignored.
    LayOut(inputs, data.inputs, data.numInputs, plugin.GetInputGroupCount());
    LayOut(outputs, data.outputs, data.numOutputs, plugin.GetOutputGroupCount());
    plugin.ProcessAudio(inputs.data(), outputs.data(), data.numSamples, true);
}

void RAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const RMIDIMessage& message) {
    RGuardEntry("RAudioPluginVSTAdapter::GenerateMIDIEvent", [&] {
        // Without an event output bus no host would ever take them.
        const uint8_t status = message[0];
        if (!Plugin->HasMIDIOutput || status < 0x80) return;
        Event event{};
        event.sampleOffset = offset;
        const bool on = (status & 0x90) == 0x90;
        event.type = on ? Event::kNoteOnEvent : Event::kNoteOffEvent;
        const auto channel = static_cast<int16_t>(status & 0x0F);
        const auto pitch = static_cast<int16_t>(message[1]);
        // Scales the 7-bit value to the 0 to 1 that VST 3 uses: 127 gives 1.0, and 64 gives about
        // 0.504.
        const float velocity = message[2] * (1.0f / 127.0f);
        if (on) {
            event.noteOn = {channel, pitch, 0.0f, velocity, 0, -1};
        } else {
            event.noteOff = {channel, pitch, velocity, -1, 0.0f};
        }
        // The event is complete before the lock is taken, so `HandOverEvents` on the audio thread
        // waits only for the append.
        const RSynchronizer::Locker lock(EventLock);
        OutputEvents.push_back(event);
    });
}

void RAudioPluginVST3Adapter::HandOverEvents(IEventList& events) {
    const RSynchronizer::Locker lock(EventLock);
    for (Event& event : OutputEvents) events.addEvent(event);
    // Clears the list whether or not the host accepted each event, so none is sent twice. The
    // vector keeps its capacity, which spares later blocks an allocation until they need more
    // room.
    OutputEvents.clear();
}
