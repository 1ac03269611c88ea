#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/lock.h"
#include "core/string.h"
#include "hosts/hosted_editor.h"
#include "hosts/vst3/vst3_interface.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/host_transport.h"

class RAudioPlugin;

/// Presents one plug-in object to a VST 3 host: one object is its component, processor, controller and MIDI mapping.
/// It has one reference count, whichever interface it is reached through, and deletes itself with the last reference.
/// `process` comes on the host's audio thread, everything else on its main thread.
class RAudioPluginVST3Adapter final : public Vst3::IComponent,
                                      public Vst3::IAudioProcessor,
                                      public Vst3::IEditController,
                                      public Vst3::IMidiMapping,
                                      public Vst3::IConnectionPoint,
                                      public RAudioPluginAdapter {
public:
    /// The identifiers of the parameters beyond the plug-in's own.
    static constexpr Vst3::ParamID kBypassID = 32767;
    static constexpr Vst3::ParamID kControllerID = 10000;
    static constexpr int32_t kControllerCount = 130;
    static constexpr int32_t kPitchBendController = 129;

    /// Takes the plug-in over, with one reference for the caller.
    explicit RAudioPluginVST3Adapter(std::unique_ptr<RAudioPlugin> plugin);
    RAudioPluginVST3Adapter(const RAudioPluginVST3Adapter&) = delete;
    RAudioPluginVST3Adapter& operator=(const RAudioPluginVST3Adapter&) = delete;

    RAudioPlugin& GetPlugin() { return *Plugin; }

    // FUnknown
    Vst3::TResult queryInterface(const Vst3::TUID iid, void** object) override;
    uint32_t addRef() override;
    uint32_t release() override;

    // IPluginBase, for both sides
    Vst3::TResult initialize(FUnknown* context) override;
    Vst3::TResult terminate() override;

    // IComponent
    Vst3::TResult getControllerClassId(Vst3::TUID) override { return Vst3::kResultFalse; }
    Vst3::TResult setIoMode(int32_t) override { return Vst3::kNotImplemented; }
    int32_t getBusCount(int32_t type, int32_t direction) override;
    Vst3::TResult getBusInfo(int32_t type, int32_t direction, int32_t index, Vst3::BusInfo& info) override;
    Vst3::TResult getRoutingInfo(Vst3::RoutingInfo&, Vst3::RoutingInfo&) override { return Vst3::kNotImplemented; }
    Vst3::TResult activateBus(int32_t type, int32_t direction, int32_t index, Vst3::TBool state) override;
    Vst3::TResult setActive(Vst3::TBool state) override;
    /// Both sides share these two.
    Vst3::TResult setState(Vst3::IBStream* state) override;
    Vst3::TResult getState(Vst3::IBStream* state) override;

    // IAudioProcessor
    Vst3::TResult setBusArrangements(Vst3::SpeakerArrangement* inputs, int32_t inputCount,
                                     Vst3::SpeakerArrangement* outputs, int32_t outputCount) override;
    Vst3::TResult getBusArrangement(int32_t direction, int32_t index, Vst3::SpeakerArrangement& arrangement) override;
    Vst3::TResult canProcessSampleSize(int32_t size) override;
    uint32_t getLatencySamples() override;
    Vst3::TResult setupProcessing(Vst3::ProcessSetup& setup) override;
    Vst3::TResult setProcessing(Vst3::TBool) override { return Vst3::kNotImplemented; }
    Vst3::TResult process(Vst3::ProcessData& data) override;
    uint32_t getTailSamples() override;

    // IEditController
    Vst3::TResult setComponentState(Vst3::IBStream*) override { return Vst3::kNotImplemented; }
    int32_t getParameterCount() override { return static_cast<int32_t>(Parameters.size()); }
    Vst3::TResult getParameterInfo(int32_t index, Vst3::ParameterInfo& info) override;
    Vst3::TResult getParamStringByValue(Vst3::ParamID id, Vst3::ParamValue value, Vst3::String128 text) override;
    Vst3::TResult getParamValueByString(Vst3::ParamID id, Vst3::TChar* text, Vst3::ParamValue& value) override;
    Vst3::ParamValue normalizedParamToPlain(Vst3::ParamID id, Vst3::ParamValue value) override;
    Vst3::ParamValue plainParamToNormalized(Vst3::ParamID id, Vst3::ParamValue plain) override;
    Vst3::ParamValue getParamNormalized(Vst3::ParamID id) override;
    Vst3::TResult setParamNormalized(Vst3::ParamID id, Vst3::ParamValue value) override;
    Vst3::TResult setComponentHandler(Vst3::IComponentHandler* handler) override;
    /// A new view for the name "editor", with one reference for the host; else null.
    Vst3::IPlugView* createView(Vst3::FIDString name) override;

    // IMidiMapping
    Vst3::TResult getMidiControllerAssignment(int32_t busIndex, int16_t channel, int16_t controller,
                                              Vst3::ParamID& id) override;

    // IConnectionPoint
    Vst3::TResult connect(Vst3::IConnectionPoint* other) override;
    Vst3::TResult disconnect(Vst3::IConnectionPoint* other) override;
    Vst3::TResult notify(Vst3::IMessage*) override { return Vst3::kResultFalse; }

    // What the plug-in calls
    void SendAutomation(int32_t index, double value) override;
    void SendBypassAutomation(bool bypassed) override;
    void GenerateMIDIEvent(int32_t offset, const RMIDIMessage& message) override;
    void ReportLatency() override;
    bool ChangeEditorSize(RSize size) override;

private:
    /// The view in which the host shows the plug-in's editor. It counts a reference to its adapter, so the plug-in and
    /// its editor window outlive every view. Host's GUI thread.
    class REditor final : public Vst3::IPlugView {
    public:
        explicit REditor(RAudioPluginVST3Adapter& adapter);
        REditor(const REditor&) = delete;
        REditor& operator=(const REditor&) = delete;

        Vst3::TResult queryInterface(const Vst3::TUID iid, void** object) override;
        uint32_t addRef() override;
        uint32_t release() override;

        Vst3::TResult isPlatformTypeSupported(Vst3::FIDString type) override;
        Vst3::TResult attached(void* parent, Vst3::FIDString type) override;
        /// kResultFalse, also when it detached the editor.
        Vst3::TResult removed() override;
        Vst3::TResult onWheel(float) override { return Vst3::kResultFalse; }
        Vst3::TResult onKeyDown(char16_t key, int16_t keyCode, int16_t modifiers) override;
        Vst3::TResult onKeyUp(char16_t key, int16_t keyCode, int16_t modifiers) override;
        Vst3::TResult getSize(Vst3::ViewRect* size) override;
        /// kResultFalse, also when it resized the editor.
        Vst3::TResult onSize(Vst3::ViewRect* newSize) override;
        Vst3::TResult onFocus(Vst3::TBool) override { return Vst3::kResultFalse; }
        /// Kept without a reference; kResultFalse.
        Vst3::TResult setFrame(Vst3::IPlugFrame* frame) override;
        Vst3::TResult canResize() override { return Vst3::kResultTrue; }
        /// Grows the rectangle to the editor's minimal size; there is no upper bound.
        Vst3::TResult checkSizeConstraint(Vst3::ViewRect* rect) override;

    private:
        ~REditor();
        Vst3::TResult OnKey(char16_t key, int16_t keyCode, bool down, const char* entry);

        RAudioPluginVST3Adapter& Adapter;
        std::atomic<uint32_t> References = 1;
        RHostedEditor Hosted;
    };

    struct Bus {
        RString Name;
        int32_t Type;
        uint32_t Flags;
        Vst3::SpeakerArrangement Arrangement;
        int32_t Channels;
        bool Active;
    };
    struct ParameterChange {
        Vst3::ParamID ID;
        double Value;
    };
    /// The processor takes a host's change only with its next block, so until the plug-in's own value moves, or its
    /// editor changes it, the controller answers the value that the host gave it. Main thread, but for `Set`, which the
    /// plug-in may clear from any thread.
    struct GivenValue {
        double Value = 0.0;
        /// The plug-in's own value when it was given.
        double Over = 0.0;
        std::atomic<bool> Set = false;
    };

    ~RAudioPluginVST3Adapter();

    std::vector<Bus>* GetBuses(int32_t type, int32_t direction);
    Vst3::TResult Initialize(FUnknown* context);
    void BuildAudioBuses();
    void BuildParameters();
    const Vst3::ParameterInfo* FindParameter(Vst3::ParamID id) const;
    /// The value that the plug-in itself holds for the parameter.
    double GetPluginValue(Vst3::ParamID id) const;
    /// Null for an unknown parameter.
    GivenValue* FindGivenValue(Vst3::ParamID id);
    /// After a state load: the plug-in's values are the newer ones.
    void ForgetGivenValues();
    void ReleaseConnections();
    /// Tells the host of a change that the plug-in made itself.
    void PerformEdit(Vst3::ParamID id, double value);

    // The process call
    void CollectParameterChanges(Vst3::IParameterChanges* changes);
    void ApplyPendingParameterChanges();
    void ApplyParameterChange(Vst3::ParamID id, double value);
    void TakeTransport(const Vst3::ProcessContext& context);
    void DeliverEvents(Vst3::IEventList& events);
    void ProcessAudio(Vst3::ProcessData& data);
    void HandOverEvents(Vst3::IEventList& events);

    std::atomic<uint32_t> References = 1;
    std::unique_ptr<RAudioPlugin> Plugin;
    bool Initialized = false;
    FUnknown* Context = nullptr;
    Vst3::IConnectionPoint* Peer = nullptr;
    RString HostName;
    Vst3::SpeakerArrangement InputArrangement = Vst3::SpeakerArr::kStereo;
    Vst3::SpeakerArrangement OutputArrangement = Vst3::SpeakerArr::kStereo;
    RHostTransport::PlayFollower Transport;
    std::atomic<int32_t> SendingEdit = 0;
    bool Activating = false;
    Vst3::IComponentHandler* ComponentHandler = nullptr;
    /// The view that the host framed last, and its frame. The view forgets both when it goes.
    REditor* View = nullptr;
    Vst3::IPlugFrame* PlugFrame = nullptr;
    /// Set while the host resizes the frame at the plug-in's request.
    bool Resizing = false;

    std::vector<Bus> AudioInputs, AudioOutputs, EventInputs, EventOutputs;
    std::vector<Vst3::ParameterInfo> Parameters;
    /// What the host last set through `setParamNormalized`, by the index in `Parameters`.
    std::vector<GivenValue> GivenValues;

    /// Changes that met a busy processing lock wait here for the next call; one per parameter, the latest. Its room is
    /// reserved for every parameter, so the audio thread never allocates for it.
    std::vector<ParameterChange> PendingChanges;

    RLock EventLock;
    std::vector<Vst3::Event> OutputEvents;
};

/// The body of the factory's `createInstance` for the product's class: a new adapter with one reference, or null.
/// Never throws.
RAudioPluginVST3Adapter* RCreateVST3Instance();
