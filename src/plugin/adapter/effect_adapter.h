#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/geometry.h"
#include "plugin/adapter/preset_trigger.h"
#include "plugin/audio_plugin.h"
#include "plugin/effect/event_queues.h"
#include "plugin/effect/plugin_interface.h"
#include "plugin/effect/time_info.h"
#include "plugin/midi/midi_control_settings.h"
#include "plugin/parameters/parameter_factory.h"
#include "presets/preset_manager.h"
#include "presets/preset_owner.h"

class RAudioEffectPlugin;
class RControl;
class RAudioEffectPluginHost;
class RParameterView;
class RPluginHost;

/// The plug-in whose parameters, processing and settings come from an effect. It owns its presets: their file is
/// named after the plug-in, and each preset holds the settings that `StoreSettings` keeps.
class RAudioEffectPluginToAudioPluginAdapter : public REventTarget, public RAudioPlugin, public RPresetOwner {
public:
    RAudioEffectPluginToAudioPluginAdapter();
    ~RAudioEffectPluginToAudioPluginAdapter() override;

    /// Creates the effect and its parameters and loads the user's default settings. Call it once, before anything
    /// else. When it throws, the plug-in is good only for deletion.
    virtual void Initialize(const RString& name, const RString& vendor, RPluginEntry effectInterface,
                            RSize minimalEditorSize);

    RAudioEffectPlugin& GetEffect() const { return *Effect; }
    RAudioEffectPluginHost& GetEffectHost() const { return *Host; }

    int32_t GetInputGroupCount() const override;
    /// Prepares the effect anew and reports a changed latency.
    void InitProcessing() override;
    void ProcessUpdate() override;
    /// Whether the effect gets mid or side in place of left and right.
    bool IsMidSide() const { return MidSide; }

    void Store(const RStoreRequest& request) override;
    /// The share of the state that presets, settings slots and the clipboard hold. Not under the editor or the
    /// parameter lock.
    void StoreSettings(const RStoreRequest& request);

    /// Has `OnPresetSwitchRequest` raised on the GUI thread or, without a window system, before the next block.
    /// Any thread.
    void RequestPresetSwitch(int32_t step);
    /// Carries the number of presets to step by.
    REvent<ROnItemParams<int32_t>> OnPresetSwitchRequest;

    RMIDIControlSettings MIDIControl;

    // MIDI from the host. Audio thread, before the block. Each applies the controller tables after the fan-out.

    bool ProcessMIDIController(int32_t offset, double time, uint8_t channel, uint8_t controller, double value) override;
    void ProcessAftertouch(int32_t offset, double time, uint8_t channel, uint8_t note, double value) override;
    void ProcessPitchBend(int32_t offset, double time, uint8_t channel, double bend) override;
    void ProcessNote(RMIDINoteEvent& event) override;

    /// Raised on the GUI side some time after a field of the controller tables changed other than quietly, for the
    /// window that shows them.
    REvent<> OnControllerSettingsChanged;

    /// For MIDI learn, posted to the GUI thread: x is the channel from 1 to 16, y the controller or pseudo-controller.
    /// Every note message also posts the velocity controller of note-ons.
    REvent<ROnItemParams<RPoint>> OnMIDIController;
    /// x is the channel from 1 to 16, y the note.
    REvent<ROnItemParams<RPoint>> OnMIDINote;

    /// The notes held while note controllers are enabled. Audio thread.
    int32_t GetHeldNoteCount() const { return HeldNoteCount; }

    // Presets

    /// The plug-in's presets. Its current index is kept in the settings as "CurrentPresetIndex". GUI thread, and the
    /// audio thread before a block for a step that arrives while no window system runs.
    RPresetManagerT<RAudioEffectPluginToAudioPluginAdapter> PresetManager;
    /// Makes this plug-in the owner of `PresetManager`, whose file is named after `kindWord`, with no control to
    /// repaint until an editor exists.
    void BindPresetManager(const RString& kindWord);

    bool GetPresetName(const RXmlItem& preset, RString& name) override;
    /// Unless `keepName`, the user names the new preset first; false when the user cancelled or there is nobody to
    /// ask, and nothing is written.
    bool SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) override;
    /// Loads the settings of `preset` and tells the host every parameter. Never refuses.
    bool LoadPreset(RXmlItem& preset, RControl* parent) override;

    // Random settings. Not on the audio thread; the blocks meanwhile are silenced.

    /// 1 picks new values; less moves each parameter by up to that fraction of its travel.
    void GenerateRandomSettings(double amount);
    /// Mixes stored presets into a new one, then lets the effect's modulators and parameter groups draw theirs. Above 0
    /// when it did; 0 with fewer than two presets or after a failure.
    int32_t GenerateRandomSettingsSmart();

    // For the editor. GUI thread.

    /// Tells the host that the user changed the effect's record with this index.
    void OnParameterEdited(int32_t recordIndex);
    /// Multiplies the effect's output gain by `factor`, within its range. False when it has no such parameter.
    bool ApplyOutputGain(double factor);

    /// The panel that shows the effect's parameters, or null. The editor clears it with its contents.
    RParameterView* ParameterPanel = nullptr;
    /// The kind of controls that the next panel is built of.
    REditorMode EditorMode = REditorMode::Sliders;

protected:
    int32_t GetPluginLatency() override;
    int32_t GetPluginTail() override;
    void PrepareForProcessingOnce() override;
    void OnParametersChanged() override;
    void Process(float** inputs, float** outputs, int32_t frames) override;
    void OnEditorChanged() override;

    // The two shares of the state. The caller holds the processing lock and, for a load, the other two as well.

    /// What only the whole state holds.
    virtual void StorePluginKeys(const RStoreRequest& request);
    /// The body of `StoreSettings`. A load ends by re-initialising processing.
    void StoreSettingsLocked(const RStoreRequest& request);

private:
    static constexpr int32_t kCurrentVersion = 0x070A00;
    /// The tag under which the effect's host knows this plug-in.
    static constexpr uint32_t kHostTag = 0;

    template <void (RAudioEffectPluginToAudioPluginAdapter::*Action)()>
    static void HandleHostOpcode(RPluginHost& host, int32_t value, RPluginArgs& args);

    void SetupChannelNames();
    void ConnectEffectHost();
    void CreateParameters();
    void ReleaseFactoryParameters();
    void RebuildParameters();
    void RefreshEditorConnections();
    void UpdateMaxBufferSize();
    void InitProcessing_LockedPart();
    void InitProcessingGUI();
    void StoreChannelMode(const RStoreRequest& request);
    void StoreSurroundChannels(const RStoreRequest& request);
    void StoreMIDIControl(const RStoreRequest& request);
    void StoreCurrentPresetIndex(const RStoreRequest& request);
    /// Makes the fields of the controller tables host parameters.
    void CreateControllerParameters();
    void AddControllerParameter(RPluginParameterDescription& record, const RString& prefix, const RString& idPrefix);
    void SwitchPreset(int32_t step);
    /// The user's preset file replaces the built-in preset document.
    void LoadUserPresetList();
    /// The window of the editor, or null.
    RControl* GetEditorWindow() const;

    /// Sets the parameter of every enabled controller of `controller` on `channel` (1 to 16) from `value` (0 to 1).
    void ProcessControllers(int32_t channel, int32_t controller, double value);
    /// The preset controller of the MIDI settings steps once per crossing of a third.
    void TestPresetController(int32_t channel, int32_t controller, double value);
    void ApplyNoteControllers(const RMIDINoteEvent& event, int32_t channel);
    /// For MIDI learn; only with a window system.
    static void PostLearn(REvent<ROnItemParams<RPoint>>& event, RObject* sender, int32_t channel, int32_t number);

    RPluginEventQueues EventQueues;
    std::unique_ptr<RAudioEffectPluginHost> Host;
    RAudioEffectPlugin* Effect = nullptr;

    /// The adapters that stand for the effect's records and objects.
    std::vector<const AutomationAdapter*> FactoryParameters;
    RParameterIndexMap ParametersByRecord;

    RTimeInfo TimeInfo;
    std::atomic<bool> MidSide = false;
    REvent<> OnProcessingStarted;

    RPresetTrigger PreviousPresetTrigger{"Preset trigger - previous"};
    RPresetTrigger NextPresetTrigger{"Preset trigger - next"};
    std::atomic<int32_t> PendingPresetStep = 0;

    /// Also cleared when processing starts.
    std::atomic<int32_t> HeldNoteCount = 0;
    uint8_t LastNote = 0;

    /// The version that wrote the loaded state; it is saved back unchanged.
    int32_t Version = kCurrentVersion;
};
