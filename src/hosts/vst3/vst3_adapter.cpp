/*
 * Presents one plug-in object to a VST 3 host as a single reference-counted object that answers
 * for component, processor, controller, MIDI mapping and connection point. `initialize` takes the
 * host's context, builds the bus lists and parameters and prepares the plug-in; `terminate` undoes
 * the host side but keeps the plug-in, so the object can be initialised again. The bus queries
 * read the lists that `BuildAudioBuses` derives from the two current arrangements, which therefore
 * have to be set before it runs. References to the context and the peer are held until
 * `ReleaseConnections` or `disconnect` gives them up.
 */
#include "hosts/vst3/vst3_adapter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <utility>
#include "core/entry_guard.h"
#include "hosts/channel_tables.h"
#include "hosts/plugin_object.h"
#include "hosts/vst3/vst3_text.h"
#include "plugin/audio_plugin.h"

using namespace Vst3;

namespace {

// Stands in until the host names its own rate through `setupProcessing`.
constexpr double kInitialSampleRate = 44100.0;
constexpr int32_t kMIDIChannels = 16;

// An arrangement is a mask with one bit for each speaker, so the stereo mask with its two bits
// gives 2 and an empty one 0.
int32_t SpeakerCount(SpeakerArrangement arrangement) {
    return std::popcount(arrangement);
}

/// The channel count of the widest of `count` arrangements.
int32_t WidestOf(const SpeakerArrangement* arrangements, int32_t count) {
    // Stays 0 for a null array or a count of zero; a mono and a stereo entry together give 2.
    int32_t widest = 0;
    for (int32_t index = 0; arrangements && index < count; ++index) {
        widest = std::max(widest, SpeakerCount(arrangements[index]));
    }
    return widest;
}

}  // namespace

RAudioPluginVST3Adapter::RAudioPluginVST3Adapter(std::unique_ptr<RAudioPlugin> plugin) : Plugin(std::move(plugin)) {
    // Room for each parameter, one further entry and each controller, so that queuing up to that
    // many changes need not allocate.
    PendingChanges.reserve(Plugin->GetParameterCount() + 1 + kControllerCount);
}

RAudioPluginVST3Adapter::~RAudioPluginVST3Adapter() {
    RGuardEntry("RAudioPluginVST3Adapter::~RAudioPluginVST3Adapter", [&] {
        // The peer and the context are let go while the plug-in still exists.
        ReleaseConnections();
        // The plug-in's module reference goes with it, so the last instance of either format releases the module.
        Plugin.reset();
    });
}

// FUnknown

TResult RAudioPluginVST3Adapter::queryInterface(const TUID iid, void** object) {
    if (!object) return kInvalidArgument;
    void* found = nullptr;
    if (SameID(iid, FUnknown::kIID) || SameID(iid, IPluginBase::kIID) || SameID(iid, IComponent::kIID)) {
        // Several bases derive from `FUnknown`, so a request for it takes the `IComponent` path
        // each time: a host may compare these pointers to tell whether two interfaces belong to
        // one object. Each branch casts to the interface asked for, because the `void*` carries no
        // type to adjust the address by later.
        found = static_cast<IComponent*>(this);
    } else if (SameID(iid, IAudioProcessor::kIID)) {
        found = static_cast<IAudioProcessor*>(this);
    } else if (SameID(iid, IEditController::kIID)) {
        found = static_cast<IEditController*>(this);
    } else if (SameID(iid, IMidiMapping::kIID)) {
        found = static_cast<IMidiMapping*>(this);
    } else if (SameID(iid, IConnectionPoint::kIID)) {
        found = static_cast<IConnectionPoint*>(this);
    }
    *object = found;
    if (!found) return kNoInterface;
    // This reference belongs to the caller, who gives it back with `release`.
    addRef();
    return kResultOk;
}

uint32_t RAudioPluginVST3Adapter::addRef() {
    return ++References;
}

uint32_t RAudioPluginVST3Adapter::release() {
    // The count is kept in a local, as no member may be read after `delete this`.
    const uint32_t left = --References;
    if (left == 0) delete this;
    return left;
}

// IPluginBase

TResult RAudioPluginVST3Adapter::initialize(FUnknown* context) {
    // The host initialises the controller side of the same object after the component side.
    if (Initialized) return kResultOk;
    return RGuardEntry("RAudioPluginVST3Adapter::initialize", TResult(kResultFalse),
                       [&] { return Initialize(context); });
}

// Does the set-up that `initialize` guards. `Initialized` is set last, so an attempt that breaks
// off midway can be repeated from the start.
TResult RAudioPluginVST3Adapter::Initialize(FUnknown* context) {
    // The new reference is taken before the old one is dropped; with the same context passed
    // twice, the other order could destroy it in between.
    if (context) context->addRef();
    // A failed initialisation may have kept the context already.
    if (Context) Context->release();
    Context = context;
    // Cleared first, so a host that gives no name does not inherit the one from an earlier
    // initialisation.
    HostName = RString();
    if (context) {
        IHostApplication* application = nullptr;
        if (context->queryInterface(IHostApplication::kIID.data(), reinterpret_cast<void**>(&application)) ==
                kResultOk &&
            application) {
            String128 name{};
            if (application->getName(name) == kResultOk) HostName = FromString128(name);
            // Balances the reference that `queryInterface` added; only the copied name is kept.
            application->release();
        }
    }
    RAudioPlugin& plugin = *Plugin;
    plugin.HostInterfaceName = "VST3";
    // These may still hold the state of a session that ended with `terminate`.
    Transport.Reset();
    SendingEdit = 0;
    Activating = false;
    // Set ahead of the calls below, so that whatever the plug-in reports during them finds its
    // adapter.
    plugin.HostAdapter = this;
    InputArrangement = OutputArrangement = SpeakerArr::kStereo;
    plugin.SetChannelCounts(2, 2);
    BuildAudioBuses();
    EventInputs.clear();
    EventOutputs.clear();
    // Event buses have no speakers, so their arrangement is 0 and the channel count is the 16 of
    // MIDI.
    if (plugin.HasMIDIInput) EventInputs.push_back({"Midi In", kMain, kDefaultActive, 0, kMIDIChannels, true});
    if (plugin.HasMIDIOutput) EventOutputs.push_back({"Midi Out", kMain, kDefaultActive, 0, kMIDIChannels, true});
    BuildParameters();
    plugin.SetSampleRate(kInitialSampleRate);
    plugin.InitProcessing();
    Initialized = true;
    return kResultOk;
}

TResult RAudioPluginVST3Adapter::terminate() {
    RGuardEntry("RAudioPluginVST3Adapter::terminate", [&] {
        // Lets a later `initialize` run the whole set-up again instead of returning at once.
        Initialized = false;
        AudioInputs.clear();
        AudioOutputs.clear();
        EventInputs.clear();
        EventOutputs.clear();
        ReleaseConnections();
        // The host may release its handler after this.
        ComponentHandler = nullptr;
    });
    return kResultOk;
}

// Each field is emptied before its `release` runs, so a call that comes back in through
// `disconnect` finds no peer and cannot release it twice. Calling this again does nothing.
void RAudioPluginVST3Adapter::ReleaseConnections() {
    if (Peer) std::exchange(Peer, nullptr)->release();
    if (Context) std::exchange(Context, nullptr)->release();
}

// Buses

void RAudioPluginVST3Adapter::BuildAudioBuses() {
    RAudioPlugin& plugin = *Plugin;
    const int32_t inputGroups = plugin.GetInputGroupCount();
    const int32_t outputGroups = plugin.GetOutputGroupCount();
    const int32_t inputChannels = SpeakerCount(InputArrangement);
    const int32_t outputChannels = SpeakerCount(OutputArrangement);
    // The lists are built afresh, so each bus returns to its default activation: the main ones on,
    // the sidechain off.
    AudioInputs.clear();
    AudioOutputs.clear();
    // One group gives the main input, two add the sidechain, and any other count leaves the
    // plug-in without audio inputs.
    if (inputGroups == 1 || inputGroups == 2) {
        AudioInputs.push_back({"Stereo In", kMain, kDefaultActive, InputArrangement, inputChannels, true});
    }
    if (inputGroups == 2) AudioInputs.push_back({"Sidechain", kAux, 0, InputArrangement, inputChannels, false});
    for (int32_t group = 0; group < std::min(outputGroups, kMaxChannelGroups); ++group) {
        // A single output stays unnumbered; three groups become "Stereo Out 1" to "Stereo Out 3".
        const RString name = outputGroups == 1 ? RString("Stereo Out") : "Stereo Out " + RString::Number(group + 1);
        AudioOutputs.push_back({name, kMain, kDefaultActive, OutputArrangement, outputChannels, true});
    }
}

// Gives null for an unknown type or direction, which `getBusCount` reports as no buses and the
// other queries as an invalid argument.
std::vector<RAudioPluginVST3Adapter::Bus>* RAudioPluginVST3Adapter::GetBuses(int32_t type, int32_t direction) {
    if (type == kAudio) return direction == kInput ? &AudioInputs : direction == kOutput ? &AudioOutputs : nullptr;
    if (type == kEvent) return direction == kInput ? &EventInputs : direction == kOutput ? &EventOutputs : nullptr;
    return nullptr;
}

int32_t RAudioPluginVST3Adapter::getBusCount(int32_t type, int32_t direction) {
    const std::vector<Bus>* buses = GetBuses(type, direction);
    return buses ? static_cast<int32_t>(buses->size()) : 0;
}

TResult RAudioPluginVST3Adapter::getBusInfo(int32_t type, int32_t direction, int32_t index, BusInfo& info) {
    const std::vector<Bus>* buses = GetBuses(type, direction);
    if (!buses || index < 0 || index >= static_cast<int32_t>(buses->size())) return kInvalidArgument;
    const Bus& bus = (*buses)[index];
    info = {};
    info.mediaType = type;
    info.direction = direction;
    info.channelCount = bus.Channels;
    ToString128(bus.Name, info.name);
    info.busType = bus.Type;
    info.flags = bus.Flags;
    return kResultOk;
}

TResult RAudioPluginVST3Adapter::activateBus(int32_t type, int32_t direction, int32_t index, TBool state) {
    std::vector<Bus>* buses = GetBuses(type, direction);
    if (!buses || index < 0 || index >= static_cast<int32_t>(buses->size())) return kInvalidArgument;
    (*buses)[index].Active = state != 0;
    return kResultOk;
}

TResult RAudioPluginVST3Adapter::getBusArrangement(int32_t direction, int32_t index, SpeakerArrangement& arrangement) {
    const std::vector<Bus>* buses = GetBuses(kAudio, direction);
    if (!buses || index < 0 || index >= static_cast<int32_t>(buses->size())) return kInvalidArgument;
    arrangement = (*buses)[index].Arrangement;
    return kResultOk;
}

TResult RAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32_t inputCount,
                                                    SpeakerArrangement* outputs, int32_t outputCount) {
    return RGuardEntry("RAudioPluginVSTAdapter::setBusArrangements", TResult(kResultFalse), [&]() -> TResult {
        const bool hasInputs = inputs && inputCount > 0;
        const bool hasOutputs = outputs && outputCount > 0;
        // The first bus decides the arrangement for its whole direction, while the widest bus
        // decides the channel count. Without buses the arrangement stays as it is, but the count
        // is 0.
        SpeakerArrangement input = hasInputs ? inputs[0] : InputArrangement;
        SpeakerArrangement output = hasOutputs ? outputs[0] : OutputArrangement;
        const int32_t inputChannels = hasInputs ? WidestOf(inputs, inputCount) : 0;
        const int32_t outputChannels = hasOutputs ? WidestOf(outputs, outputCount) : 0;
        const int32_t width = Plugin->ChannelsPerGroup;
        const SpeakerArrangement widest = width == 2 ? SpeakerArr::kStereo : SpeakerArr::k80Music;
        // With a width of 2, a six-channel input is replaced by stereo. The buses then show stereo
        // although the call returns `kResultFalse`, so the host can read from `getBusArrangement`
        // what would be accepted.
        if (inputChannels > width) input = widest;
        if (outputChannels > width) output = widest;
        // An arrangement wider than the plug-in is refused, also when it falls back on the present one.
        const bool tooWide = inputChannels > width || outputChannels > width;
        // Rebuilding only on a change keeps the activation the host has chosen.
        if (input != InputArrangement || output != OutputArrangement) {
            InputArrangement = input;
            OutputArrangement = output;
            BuildAudioBuses();
        }
        if (tooWide) return kResultFalse;
        // Also when the arrangements stay: a refusal may have left the buses wider than the plug-in's channels.
        Plugin->SetChannelCounts(inputChannels, outputChannels);
        return kResultOk;
    });
}

// Activation and processing set-up

TResult RAudioPluginVST3Adapter::setActive(TBool state) {
    // Preparing the plug-in may make it report its latency; while this is set, `ReportLatency`
    // does not ask the host for a restart in the middle of its own activation.
    Activating = true;
    RGuardEntry("RAudioPluginVST3Adapter::setActive", [&] {
        if (state) Plugin->InitProcessing();
    });
    Activating = false;
    return kResultOk;
}

TResult RAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup) {
    RGuardEntry("RAudioPluginVSTAdapter::setupProcessing", [&] {
        // Written as a negation so that NaN is turned away too. The return leaves only the lambda:
        // the former rate stays, and the result still depends on the sample size alone.
        if (!(setup.sampleRate > 100.0) || !std::isfinite(setup.sampleRate)) return;
        // Rounds to whole hertz, so 44099.6 becomes 44100.
        Plugin->SetSampleRate(std::floor(setup.sampleRate + 0.5));
        Plugin->InitProcessing();
    });
    return setup.symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

TResult RAudioPluginVST3Adapter::canProcessSampleSize(int32_t size) {
    return size == kSample32 ? kResultTrue : kResultFalse;
}

uint32_t RAudioPluginVST3Adapter::getLatencySamples() {
    // A negative latency is raised to 0 before the cast, which would otherwise turn -1 into
    // 4294967295.
    return RGuardEntry("RAudioPluginVST3Adapter::getLatencySamples",
                       [&] { return static_cast<uint32_t>(std::max(Plugin->ComputeLatency(), 0)); });
}

uint32_t RAudioPluginVST3Adapter::getTailSamples() {
    return RGuardEntry("RAudioPluginVST3Adapter::getTailSamples", [&] {
        const int32_t tail = Plugin->ComputeTail();
        // The plug-in signals an endless tail by a negative number.
        return tail < 0 ? kInfiniteTail : static_cast<uint32_t>(tail);
    });
}

void RAudioPluginVST3Adapter::ReportLatency() {
    RGuardEntry("RAudioPluginVST3Adapter::ReportLatency", [&] {
        // There is no handler to tell after `terminate`.
        if (!Activating && ComponentHandler) ComponentHandler->restartComponent(kLatencyChanged);
    });
}

// Connections

TResult RAudioPluginVST3Adapter::connect(IConnectionPoint* other) {
    if (!other) return kInvalidArgument;
    // One peer at a time: a second one is refused until `disconnect` has been called with the
    // first.
    if (Peer) return kResultFalse;
    other->addRef();
    Peer = other;
    return kResultOk;
}

TResult RAudioPluginVST3Adapter::disconnect(IConnectionPoint* other) {
    if (!Peer || other != Peer) return kResultFalse;
    std::exchange(Peer, nullptr)->release();
    return kResultOk;
}

// Gives null when no plug-in object could be made. The caller receives a bare pointer, since the
// adapter deletes itself in `release`.
RAudioPluginVST3Adapter* RCreateVST3Instance() {
    return RGuardEntry("VST3 Plugin main", [&]() -> RAudioPluginVST3Adapter* {
        std::unique_ptr<RAudioPlugin> plugin = RCreatePluginObject();
        return plugin ? new RAudioPluginVST3Adapter(std::move(plugin)) : nullptr;
    });
}
