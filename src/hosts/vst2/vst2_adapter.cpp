/*
 * Presents the plug-in to a VST 2 host through a C record of function pointers. The static entries
 * find their adapter from that record and do their work inside `RGuardEntry`; most requests land
 * in one dispatcher switch, while audio and parameters have entries of their own. For each block
 * the host's time is taken first, the channels are laid out as buses, the plug-in processes them,
 * and the MIDI it has queued goes out last. The adapter owns the plug-in and the editor until the
 * host's close request deletes it.
 */
#include "hosts/vst2/vst2_adapter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "core/entry_guard.h"
#include "hosts/channel_tables.h"
#include "hosts/plugin_object.h"
#include "plugin/audio_plugin.h"
#include "plugin/state_chunk.h"

namespace Vst2 {
namespace {

constexpr int32_t kUniqueID = FourCharacters("SyKo");
constexpr int32_t kSDKUniqueID = FourCharacters("NoEf");
constexpr VstIntPtr kIdentity = FourCharacters("NvEf");
constexpr int32_t kVendorVersion = 1;
/// Hosts of older versions know only stereo pins.
constexpr int32_t kSurroundHostVersion = 2300;
// Hosts below this version are told of at least two inputs.
constexpr int32_t kMinimalHostVersion = 100;

constexpr int32_t kParameterNameLength = 24;
constexpr int32_t kParameterTextLength = 24;
constexpr int32_t kLabelLength = 8;
constexpr int32_t kEffectNameLength = 32;
constexpr int32_t kVendorLength = 64;
constexpr int32_t kPinLabelLength = 64;

/// What `PrepareProcessing` asks the host for.
constexpr int32_t kBlockTimeFilter = kVstTransportChanged | kVstTransportPlaying | kVstTransportCycleActive |
                                     kVstAutomationWriting | kVstAutomationReading | kVstPpqPosValid | kVstTempoValid |
                                     kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;
// Stops the build when a changed flag constant would alter the combined mask.
static_assert(kBlockTimeFilter == 0x3EC7);
/// What `ProcessEvents` asks for: only the position, to time the events.
constexpr int32_t kEventTimeFilter = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;

/// Copies at most `limit` characters and a terminator.
void CopyText(void* target, const RString& text, int32_t limit) {
    if (!target) return;
    const std::string bytes = text.Left(limit).ToAscii();
    // The extra byte is the terminator. With a limit of 0, as for the program name, it is the only
    // byte written.
    std::memcpy(target, bytes.c_str(), bytes.size() + 1);
}

constexpr std::array kMIDIInputTexts{"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                                     "receiveVstMidiEvent"};
constexpr std::array kMIDIOutputTexts{"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"};
constexpr std::array kAlwaysTexts{"plugAsChannelInsert", "canMono", "plugAsSend", "receiveVstTimeInfo"};

template <size_t N>
bool IsOneOf(std::string_view text, const std::array<const char*, N>& texts) {
    // Comparing through the view compares characters, not the addresses of the literals.
    return std::ranges::any_of(texts, [&](const char* one) { return text == one; });
}

// A firm yes or no; `CanDo` keeps 0 for texts it does not know.
int32_t YesOrNo(bool yes) {
    return yes ? 1 : -1;
}

}  // namespace

// Fills the record with defaults first, then replaces them from the plug-in and the host's
// version. `plugin` must not be null, since its parameter count is read before anything else is
// checked.
RAudioPluginVSTAdapter::RAudioPluginVSTAdapter(AudioMasterCallback host, std::unique_ptr<RAudioPlugin> plugin)
    : Host(host), Plugin(std::move(plugin)) {
    Effect.magic = kEffectMagic;
    Effect.dispatcher = &DispatchEntry;
    Effect.process = &ProcessEntry;
    Effect.setParameter = &SetParameterEntry;
    Effect.getParameter = &GetParameterEntry;
    Effect.processReplacing = &ProcessReplacingEntry;
    Effect.processDoubleReplacing = &ProcessDoubleEntry;
    Effect.numParams = Plugin->GetParameterCount();
    Effect.numInputs = 1;
    Effect.numOutputs = 2;
    Effect.ioRatio = 1.0f;
    // The static entries receive only the record, and this is their way back to the adapter.
    Effect.object = this;
    Effect.uniqueID = kSDKUniqueID;
    Effect.version = 1;
    Effect.flags = effFlagsCanReplacing;
    Editor = std::make_unique<REditor>(*this);
    Effect.flags |= effFlagsHasEditor;

    RGuardEntry("RAudioPluginVSTAdapter::RAudioPluginVSTAdapter", [&] {
        Plugin->HostInterfaceName = "VST";
        // Set before the calls below, during which the plug-in may already need its adapter.
        Plugin->HostAdapter = this;
        if (Host) {
            // Comes before the synth test, because it can remove the input names which that test
            // counts.
            ReduceChannelsForOldHosts();
            Effect.uniqueID = kUniqueID;
            Effect.flags |= effFlagsCanReplacing | effFlagsProgramChunks;
            // MIDI input without any audio input makes a synth. `Resume` reads the flag, so it has
            // to be settled by then.
            if (Plugin->HasMIDIInput && Plugin->InputChannelNames.GetCount() == 0) {
                Effect.flags |= effFlagsIsSynth;
            } else {
                Effect.flags &= ~effFlagsIsSynth;
            }
            ReportLatency();
            Resume();
        }
        // With a host, `Resume` has done this once already; without one, this is the only
        // initialisation.
        Plugin->InitProcessing();
    });
}

RAudioPluginVSTAdapter::~RAudioPluginVSTAdapter() {
    // The plug-in's module reference goes with it, so the last instance of either format releases the module.
    RGuardEntry("RAudioPluginVSTAdapter::~RAudioPluginVSTAdapter", [&] {
        // A host may close the instance with its editor still open.
        Editor.reset();
        // Goes after the editor, which was built on this adapter and may still need the plug-in
        // while it closes.
        Plugin.reset();
    });
}

void RAudioPluginVSTAdapter::ReduceChannelsForOldHosts() {
    int32_t version = static_cast<int32_t>(CallHost(audioMasterVersion));
    // No answer counts as the oldest version, which falls below both limits used here.
    if (version == 0) version = 1;
    RAudioPlugin& plugin = *Plugin;
    int32_t inputs = plugin.InputChannelNames.GetCount();
    int32_t outputs = plugin.OutputChannelNames.GetCount();
    if (version < kSurroundHostVersion && inputs > 0) {
        // Each group shrinks to a stereo pair: 16 inputs in groups of 8 give 16 / 8 * 2 = 4. The
        // minimum keeps mono groups from growing, so 2 inputs in groups of 1 stay 2 rather than
        // becoming 4.
        inputs = std::min(inputs, inputs / plugin.ChannelsPerGroup * 2);
        outputs = std::min(outputs, 2);
        while (plugin.InputChannelNames.GetCount() > inputs) plugin.InputChannelNames.RemoveAt(inputs);
        while (plugin.OutputChannelNames.GetCount() > outputs) plugin.OutputChannelNames.RemoveAt(outputs);
        // Changed only now, since the division above needs the old width.
        plugin.ChannelsPerGroup = 2;
    }
    // Raises only the number reported in the record. The list of names may stay shorter, and
    // `GetPinProperties` then refuses the surplus pins.
    if (version < kMinimalHostVersion) inputs = std::max(inputs, 2);
    Effect.numInputs = inputs;
    Effect.numOutputs = outputs;
}

VstIntPtr RAudioPluginVSTAdapter::CallHost(int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt) {
    // Without a host every request yields 0, which the callers that need an answer treat as none.
    return Host ? Host(&Effect, opcode, index, value, ptr, opt) : 0;
}

// Entries

VstIntPtr RAudioPluginVSTAdapter::DispatchEntry(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value,
                                                void* ptr, float opt) {
    // Kept apart from `Dispatch`, which would otherwise go on running in a deleted object. The
    // record is part of the adapter, so the host's pointer to it ends here too.
    if (opcode == effClose) {
        RGuardEntry("RAudioPluginVSTAdapter::effClose", [&] { delete &Of(effect); });
        return 1;
    }
    return RGuardEntry("RAudioPluginVSTAdapter::dispatcher",
                       [&] { return Of(effect).Dispatch(opcode, index, value, ptr, opt); });
}

void RAudioPluginVSTAdapter::ProcessEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    // Differs from `processReplacing` only in the last argument, which is handed on to
    // `ProcessAudio`.
    RGuardEntry("RAudioPluginVSTAdapter::process",
                [&] { Of(effect).PerformProcessing(inputs, outputs, frames, false); });
}

void RAudioPluginVSTAdapter::ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    RGuardEntry("RAudioPluginVSTAdapter::processReplacing",
                [&] { Of(effect).PerformProcessing(inputs, outputs, frames, true); });
}

void RAudioPluginVSTAdapter::SetParameterEntry(AEffect* effect, int32_t index, float value) {
    RGuardEntry("RAudioPluginVSTAdapter::setParameter", [&] { Of(effect).SetParameter(index, value); });
}

float RAudioPluginVSTAdapter::GetParameterEntry(AEffect* effect, int32_t index) {
    return RGuardEntry("RAudioPluginVSTAdapter::getParameter",
                       [&] { return static_cast<float>(Of(effect).Plugin->GetParameter(index)); });
}

// `value` and `ptr` change their meaning with the opcode: a number, a text buffer, a structure or
// an address to write to. Opcodes not listed are answered with 0.
VstIntPtr RAudioPluginVSTAdapter::Dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt) {
    RAudioPlugin& plugin = *Plugin;
    switch (opcode) {
        case effMainsChanged:
            // Only switching on has an effect; switching off leaves the plug-in as it is.
            if (value) Resume();
            return 0;
        case effSetSampleRate: SetSampleRate(opt); return 0;
        case effSetBlockSize: BlockSize = static_cast<int32_t>(value); return 0;
        // Programs have no names here, but the host's buffer still receives a terminated, empty
        // text.
        case effGetProgramName: CopyText(ptr, RString(), 0); return 0;
        case effGetParamName: CopyText(ptr, plugin.GetParameterID(index), kParameterNameLength); return 0;
        case effGetParamDisplay: CopyText(ptr, plugin.GetParameterValueName(index), kParameterTextLength); return 0;
        case effGetParamLabel: CopyText(ptr, plugin.GetParameterUnitsName(index), kLabelLength); return 0;
        case effIdentify: return kIdentity;
        case effGetChunk: return GetChunk(static_cast<void**>(ptr));
        case effSetChunk: return SetChunk(ptr, value);
        case effProcessEvents: return ProcessEvents(static_cast<const VstEvents*>(ptr));
        case effCanBeAutomated: return 1;
        case effGetInputProperties: return GetPinProperties(false, index, static_cast<VstPinProperties*>(ptr));
        case effGetOutputProperties: return GetPinProperties(true, index, static_cast<VstPinProperties*>(ptr));
        case effGetPlugCategory: return (Effect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
        case effSetSpeakerArrangement:
            // The inputs' arrangement arrives as an address inside the integer `value`, the
            // outputs' in `ptr`.
            return SetSpeakerArrangement(reinterpret_cast<const VstSpeakerArrangement*>(value),
                                         static_cast<const VstSpeakerArrangement*>(ptr));
        case effGetSpeakerArrangement:
            // Both results are cleared, so that the host does not read an old pointer along with
            // the answer 0.
            if (value) *reinterpret_cast<VstSpeakerArrangement**>(value) = nullptr;
            if (ptr) *static_cast<VstSpeakerArrangement**>(ptr) = nullptr;
            return 0;
        case effGetEffectName:
        case effGetProductString: CopyText(ptr, plugin.Name, kEffectNameLength); return 1;
        case effGetVendorString: CopyText(ptr, plugin.VendorName, kVendorLength); return 1;
        case effGetVendorVersion: return kVendorVersion;
        // `CanDo` measures the text up to its terminator, so a null pointer has to stop here.
        case effCanDo: return ptr ? CanDo(static_cast<const char*>(ptr)) : 0;
        case effGetVstVersion: return kVstVersion;
        case effEditGetRect: return Editor->GetRect(static_cast<ERect**>(ptr));
        case effEditOpen: return Editor->Open(ptr);
        case effEditClose: Editor->Close(); return 0;
        case effEditIdle: Editor->Idle(); return 0;
        case effEditKeyDown: return Editor->OnKey(index, static_cast<int32_t>(value), true);
        case effEditKeyUp: return Editor->OnKey(index, static_cast<int32_t>(value), false);
        default: return 0;
    }
}

void RAudioPluginVSTAdapter::Resume() {
    // Asks for MIDI each time the plug-in is resumed, for synths and for effects that have a MIDI
    // input.
    if ((Effect.flags & effFlagsIsSynth) || CanDo("receiveVstMidiEvent") == 1) CallHost(audioMasterWantMidi, 0, 1);
    Plugin->InitProcessing();
}

void RAudioPluginVSTAdapter::SetSampleRate(float rate) {
    SampleRate = rate;
    // Rates up to and including 100 are remembered but never reach the plug-in.
    if (rate <= 100.0f) return;
    Plugin->SetSampleRate(rate);
    // Follows the new rate, so that processing is initialised with it.
    Plugin->InitProcessing();
}

void RAudioPluginVSTAdapter::SetParameter(int32_t index, float value) {
    // A host may answer an automation message by setting the same parameter at once. While the
    // message is under way, such calls are dropped, whatever their index.
    if (SendingAutomation) return;
    Plugin->SetParameter(index, value, false);
}

int32_t RAudioPluginVSTAdapter::CanDo(const char* text) const {
    const std::string_view asked(text);
    if (IsOneOf(asked, kMIDIInputTexts)) return YesOrNo(Plugin->HasMIDIInput);
    if (IsOneOf(asked, kMIDIOutputTexts)) return YesOrNo(Plugin->HasMIDIOutput);
    if (IsOneOf(asked, kAlwaysTexts)) return 1;
    // A definite no, where an unknown text would get 0.
    if (asked == "bypass") return -1;
    return 0;
}

bool RAudioPluginVSTAdapter::GetPinProperties(bool output, int32_t index, VstPinProperties* properties) const {
    const RStringList& names = output ? Plugin->OutputChannelNames : Plugin->InputChannelNames;
    if (!properties || index < 0 || index >= names.GetCount()) return false;
    // Leaves room for the terminator: 63 characters and the zero make 64.
    CopyText(properties->label, names[index], kPinLabelLength - 1);
    switch (Plugin->ChannelsPerGroup) {
        case 1:
            properties->flags = kVstPinIsActive;
            properties->arrangementType = kSpeakerArrMono;
            break;
        case 2:
            properties->flags = kVstPinIsActive | kVstPinIsStereo;
            properties->arrangementType = kSpeakerArrStereo;
            break;
        // Groups of any width other than 1 or 2 are described as 8.0 Music, whatever their real
        // number of channels.
        default:
            properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
            properties->arrangementType = kSpeakerArr80Music;
    }
    return true;
}

bool RAudioPluginVSTAdapter::SetSpeakerArrangement(const VstSpeakerArrangement* inputs,
                                                   const VstSpeakerArrangement* outputs) {
    RAudioPlugin& plugin = *Plugin;
    const int32_t inputCount = plugin.InputChannelNames.GetCount();
    const int32_t outputCount = plugin.OutputChannelNames.GetCount();
    // A request for more channels than there are names is refused before anything changes. A
    // missing arrangement passes and is handled below.
    if (inputs && inputs->numChannels > inputCount) return false;
    if (outputs && outputs->numChannels > outputCount) return false;
    const int32_t width = plugin.ChannelsPerGroup;
    // With fewer names than one group needs, the answer is 0. Otherwise, with 4 names and a width
    // of 2, a request for 1 gives 1, a request for 4 gives 2, and no arrangement gives -1.
    const int32_t requestedInputs = inputCount / width == 0 ? 0 : inputs ? std::min(inputs->numChannels, width) : -1;
    // There is always at least one output: for a width of 2, a request for 0 gives 1 and one for 4
    // gives 2, while no arrangement gives 1.
    const int32_t requestedOutputs = outputs ? std::max(std::min(outputs->numChannels, width), 1) : 1;
    plugin.SetChannelCounts(requestedInputs, requestedOutputs);
    return true;
}

// The plug-in's callbacks

void RAudioPluginVSTAdapter::SendAutomation(int32_t index, double value) {
    RGuardEntry("RAudioPluginVSTAdapter::SendAutomation", [&] {
        if (index < 0 || index >= Plugin->GetParameterCount()) return;
        // Raised just around the host call, for `SetParameter` to recognise the echo.
        SendingAutomation = true;
        CallHost(audioMasterAutomate, index, 0, nullptr, static_cast<float>(value));
        SendingAutomation = false;
    });
}

void RAudioPluginVSTAdapter::ReportLatency() {
    RGuardEntry("RAudioPluginVSTAdapter::ReportLatency", [&] {
        const int32_t latency = Plugin->ComputeLatency();
        RDiagnosticLog("Latency: " + RString::Number(latency));
        // Written before the host is notified, as it may read the record during that call.
        Effect.initialDelay = latency;
        CallHost(audioMasterIOChanged);
    });
}

// The state

VstIntPtr RAudioPluginVSTAdapter::GetChunk(void** data) {
    if (!data) return 0;
    // Kept in a member because the host receives a pointer into it and reads it after this
    // returns. The next call replaces the contents, and the earlier pointer must not be used from
    // then on.
    Chunk = SaveStateChunk(*Plugin);
    *data = Chunk.data();
    return static_cast<VstIntPtr>(Chunk.size());
}

VstIntPtr RAudioPluginVSTAdapter::SetChunk(const void* data, VstIntPtr size) {
    // A negative size has to be refused before the cast below, which would turn it into a huge
    // one.
    if (!data || size <= 0) return 0;
    const std::span bytes(static_cast<const uint8_t*>(data), static_cast<size_t>(size));
    return LoadStateChunk(*Plugin, bytes) ? 1 : 0;
}

// The audio path

void RAudioPluginVSTAdapter::PerformProcessing(float** inputs, float** outputs, int32_t frames, bool replacing) {
    // Missing inputs are allowed, since they give a table of nulls; missing outputs are not.
    if (frames <= 0 || !outputs) return;
    // Runs before the audio, so that the plug-in works with this block's position and tempo.
    PrepareProcessing();
    RAudioPlugin& plugin = *Plugin;
    const int32_t width = plugin.ChannelsPerGroup;
    // Always copied: the plug-in completes its tables in place, and the host's arrays may be shorter than a bus.
    RChannelTable inputTable{};
    RChannelTable outputTable{};
    FillChannelTable(inputTable, inputs, plugin.GetInputGroupCount(), width);
    FillChannelTable(outputTable, outputs, plugin.GetOutputGroupCount(), width);
    plugin.ProcessAudio(inputTable.data(), outputTable.data(), frames, replacing);
    // Comes after `ProcessAudio`, so events generated during the block leave with it. A call that
    // returns early above leaves them queued.
    SendQueuedMIDIEvents();
}

void RAudioPluginVSTAdapter::TakeTime(const VstTimeInfo& time) {
    RAudioPlugin& plugin = *Plugin;
    plugin.Position = time.ppqPos;
    plugin.SamplePosition = time.samplePos;
    plugin.Tempo = time.tempo;
    plugin.TimeSignatureNumerator = time.timeSigNumerator;
    plugin.TimeSignatureDenominator = time.timeSigDenominator;
    plugin.BarStart = RHostTransport::RoundBarStart(time.barStartPos, time.timeSigDenominator);
}

void RAudioPluginVSTAdapter::PrepareProcessing() {
    RAudioPlugin& plugin = *Plugin;
    // A plug-in that does not follow the host keeps the position and tempo it has.
    if (!plugin.FollowsHostTime) return;
    // The host returns the address of its time record as an integer; null leaves the previous
    // values in place.
    const auto* time = reinterpret_cast<const VstTimeInfo*>(CallHost(audioMasterGetTime, 0, kBlockTimeFilter));
    if (!time) return;
    TakeTime(*time);
    RHostTransport::SetLoop(plugin, time->cycleStartPos, time->cycleEndPos);
    Transport.Follow(plugin, (time->flags & kVstTransportPlaying) != 0, time->ppqPos);
}

VstIntPtr RAudioPluginVSTAdapter::ProcessEvents(const VstEvents* events) {
    if (!events || events->numEvents <= 0) return 1;
    // Refreshes the position whether or not the plug-in follows host time, so the events below are
    // timed against it.
    if (const auto* time = reinterpret_cast<const VstTimeInfo*>(CallHost(audioMasterGetTime, 0, kEventTimeFilter))) {
        TakeTime(*time);
    }
    for (int32_t index = 0; index < events->numEvents; ++index) {
        const VstEvent* event = events->events[index];
        // Empty entries and events other than MIDI are skipped, and the rest are still delivered.
        if (!event || event->type != kVstMidiType) continue;
        const auto& midi = *reinterpret_cast<const VstMidiEvent*>(event);
        Plugin->ProcessMIDIEvent(midi.deltaFrames, midi.midiData);
    }
    return 1;
}

// Only queues the event; `SendQueuedMIDIEvents` delivers it at the end of a block.
void RAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t offset, const RMIDIMessage& message) {
    RGuardEntry("RAudioPluginVSTAdapter::GenerateMIDIEvent", [&] {
        // Zeroed, so fields not set below, and bytes the message does not fill, read as 0.
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = offset;
        std::copy(message.begin(), message.end(), event.midiData);
        // Taken only once the event is complete, which keeps the time under the lock short.
        const RSynchronizer::Locker lock(OutgoingMIDILock);
        OutgoingMIDI.push_back(event);
    });
}

void RAudioPluginVSTAdapter::SendQueuedMIDIEvents() {
    std::vector<VstMidiEvent> queued;
    {
        const RSynchronizer::Locker lock(OutgoingMIDILock);
        if (OutgoingMIDI.empty()) return;
        // Emptying the queue by a swap lets the host be called without the lock, so events
        // generated during that call can be queued for the next delivery.
        queued.swap(OutgoingMIDI);
    }
    // The record declares two pointers; the host reads as many as it counts.
    std::vector<VstIntPtr> block(2 + queued.size() + 2);
    auto* events = reinterpret_cast<VstEvents*>(block.data());
    events->numEvents = static_cast<int32_t>(queued.size());
    // The pointers have to start at the third word, because the loop below writes them by word
    // index. For 5 events the block has 2 + 5 + 2 = 9 words: the header, the pointers and two that
    // stay zero.
    static_assert(offsetof(VstEvents, events) == 2 * sizeof(VstIntPtr));
    for (size_t index = 0; index < queued.size(); ++index) {
        // Points into `queued`, which must neither grow nor end before the host call returns.
        block[2 + index] = reinterpret_cast<VstIntPtr>(&queued[index]);
    }
    CallHost(audioMasterProcessEvents, 0, 0, events);
}

}  // namespace Vst2

Vst2::AEffect* RCreateVSTPluginMain(Vst2::AudioMasterCallback host) {
    return RGuardEntry("VST Plugin main", [&]() -> Vst2::AEffect* {
        // No effect exists yet, hence the null record. A host that reports version 0 gets no
        // plug-in, and nothing has been created by then.
        if (!host || host(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
        std::unique_ptr<RAudioPlugin> plugin = RCreatePluginObject();
        if (!plugin) {
            RDiagnosticLog("Error creating Vst plugin object.");
            return nullptr;
        }
        // From here on no smart pointer holds the adapter; it lives until the host sends
        // `effClose`.
        auto* adapter = new Vst2::RAudioPluginVSTAdapter(host, std::move(plugin));
        return adapter->GetAEffect();
    });
}
