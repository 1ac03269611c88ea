#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/lock.h"
#include "core/string_list.h"
#include "io/module.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/channel_mode.h"
#include "plugin/midi/midi_processor.h"
#include "plugin/plugin_configuration.h"

class RAutoGain;
class RBlockBuffers;
class RHostChannels;
class RParameterLookup;
class RParameterTable;
class RPluginEditor;
class RXmlItem;
struct RChannelLayout;
struct RStoreRequest;
struct RTimeInfo;
enum class RParameterType : int32_t;

/// A plug-in as every host adapter sees it: audio path, parameters, state and editor, in no particular format.
///
/// MIDI from the host goes to its `RMIDIProcessor` operations on the audio thread, before the block; they fan out to
/// the plug-in's MIDI listeners, its children.
///
/// Its locks are re-entrant and are taken in the order processing, editor, parameter. The audio thread only tries the
/// processing lock, so whoever holds it silences the blocks that arrive meanwhile.
class RAudioPlugin : public RMIDIProcessor, public RPluginConfiguration {
public:
    /// A parameter object; see "plugin/parameters/automation_adapter.h".
    class AutomationAdapter;

    /// Holds all three locks for a scope.
    class [[nodiscard]] ExclusiveLocker {
    public:
        explicit ExclusiveLocker(RAudioPlugin& plugin)
            : Processing(plugin.ProcessingLock), Editor(plugin.EditorLock), Parameter(plugin.ParameterLock) {}

    private:
        RSynchronizer::Locker Processing, Editor, Parameter;
    };

    RAudioPlugin();
    ~RAudioPlugin() override;
    RAudioPlugin(const RAudioPlugin&) = delete;
    RAudioPlugin& operator=(const RAudioPlugin&) = delete;

    // Identity and connections. Written only before the first block.

    RString Name;
    RString VendorName = "Korvane";
    /// One name per host channel, group after group.
    RStringList InputChannelNames;
    RStringList OutputChannelNames;
    /// 2, or 8 with surround.
    int32_t ChannelsPerGroup = 2;
    bool HasMIDIInput = false;
    bool HasMIDIOutput = false;
    /// Whether the host adapter is to keep the transport fields up to date.
    bool FollowsHostTime = true;
    RAudioPluginAdapter* HostAdapter = nullptr;
    /// "VST" or "VST3".
    RString HostInterfaceName;

    /// The name without blanks and control characters.
    RString GetCompactName() const;
    virtual int32_t GetInputGroupCount() const;
    int32_t GetOutputGroupCount() const;

    // Settings. Any thread. All but the bypass and the block size take effect at the next `InitProcessing`.

    std::atomic<bool> BypassFlag = false;
    std::atomic<bool> AutoGainEnabled = false;
    /// How many seconds of input and output the automatic gain compares.
    std::atomic<double> AutoGainWindowSeconds = kDefaultAutoGainWindowSeconds;
    static constexpr double kDefaultAutoGainWindowSeconds = 0.4;
    std::atomic<RChannelMode> ChannelModeSetting = RChannelMode::LeftRight;
    std::array<std::atomic<bool>, kGroupStride> SurroundChannelsEnable;
    /// The number of frames between two steps of a ramping parameter.
    std::atomic<int32_t> MaxLFOBlockSize = kDefaultMaxLFOBlockSize;
    static constexpr int32_t kDefaultMaxLFOBlockSize = 256;

    /// Saves the whole state into the request's item, or loads it from there; "plugin/state_chunk.h" turns it into the
    /// bytes that hosts keep. Not on the audio thread, but for one case: while no window system runs, a preset step
    /// that MIDI asks for loads inside the next audio block, before the block is processed.
    virtual void Store(const RStoreRequest& request);

    // Processing

    /// Call `InitProcessing` afterwards.
    void SetSampleRate(double rate);
    /// The channels per group that the host will use. Re-initialises processing when the larger number changed.
    void SetChannelCounts(int32_t inputs, int32_t outputs);
    /// Derives everything that blocks rely on from the rate, the channels and the settings. Any thread.
    virtual void InitProcessing();
    /// Has the next block take the parameters as they are instead of ramping to them. Any thread.
    void RequestSnap();

    /// One block, on the audio thread. The tables hold `ChannelsPerGroup` slots per group, `kGroupStride` apart; they
    /// and the input samples stay as they are. Inputs may be missing, and outputs may be the inputs' buffers.
    /// Unless `replacing`, the result is added to the outputs. Before the first `InitProcessing` it is silence.
    void ProcessAudio(float* const* inputs, float* const* outputs, int32_t frames, bool replacing);
    /// The transport as an effect sees it.
    void FillTimeInfo(RTimeInfo& time) const;

    /// In samples.
    int32_t ComputeLatency() { return GetPluginLatency(); }
    /// In samples; negative for an endless tail.
    int32_t ComputeTail() { return GetPluginTail(); }
    /// Tells the host adapter when the latency has changed since the last call.
    void UpdateLatency();
    /// Negative: the output is not limited.
    static constexpr double GetOutputLimit() { return -1.0; }

    /// Both are valid while one of the processing and parameter locks is held.
    const RChannelLayout& GetChannelLayout() const;
    /// The factor by which the automatic gain scaled the output of the last block: 1 until it has processed one since
    /// processing was last prepared, or while it is off. Any thread.
    double GetAutoGainFactor() const;

    // MIDI output. Any thread.

    void SendNote(int32_t offset, uint8_t channel, uint8_t note, double velocity, bool on);
    void SendMIDIEvent(int32_t offset, const RMIDIMessage& message);

    // Parameters by host index, with values from 0 to 1. Any thread, no lock. Nothing throws: a bad index or a failure
    // gives a neutral answer. A quiet change tells neither the effect nor the editor.

    /// Temporary parameters do not count.
    int32_t GetParameterCount() const;
    void SetParameter(int32_t index, double value, bool quiet = false);
    void SetParameterIfChanged(int32_t index, double value, bool quiet = false);
    double GetParameter(int32_t index) const;
    RString GetParameterName(int32_t index) const;
    /// The name with everything that makes it unique in front of it.
    RString GetParameterID(int32_t index) const;
    RString GetParameterValueName(int32_t index) const;
    RString GetParameterValueNameFrom01(int32_t index, double value) const;
    double ParseParameterValueName(int32_t index, const RString& text) const;
    RString GetParameterUnitsName(int32_t index) const;
    RParameterType GetParameterType(int32_t index) const;
    double GetParameterDefaultValue(int32_t index) const;

    /// The host index of the parameter with this ID, or -1. An empty ID gives 0.
    int32_t FindParameterByID(const RString& id);
    /// Also knows the forms that IDs had in earlier versions, and falls back on the most similar one, so it always
    /// finds a parameter. Unless `name` was its ID, that ID is put into `foundID`.
    int32_t FindParameterByName(const RString& name, RString* foundID = nullptr);

    // Automation. Any thread.

    void SendAutomationToHost(int32_t index, double value);
    /// Reports the value of every parameter that the host knows.
    void SendAllAutomation();
    /// Has the GUI thread refresh the parameter's control within about a tenth of a second.
    void NeedUpdateEditor(AutomationAdapter& adapter);

    // The parameter set. It must not change while another thread uses host indices.

    /// Both make this the adapter's plug-in. It has no host indices until `UpdateAutomationAdapters`.
    void AddAutomationAdapter(std::unique_ptr<AutomationAdapter> adapter);
    void AddAutomationAdapter(AutomationAdapter& borrowed);
    /// Sorts the adapters by their tags and numbers them.
    void UpdateAutomationAdapters();
    void DestroyTemporaryAutomationAdapters();
    /// In the order of their host indices.
    const std::vector<AutomationAdapter*>& GetAutomationAdapters() const;
    /// Lets every adapter find its controls, once they or the adapters have been built. GUI thread.
    void ConnectEditors();

    bool SortAutomationAdapters = true;

    // The editor. GUI thread.

    /// True when it made one. It is ready for embedding only after `ResizeEditorToDefault`.
    bool CreateEditor();
    /// Fills the editor anew, or creates it.
    bool RebuildEditor();
    void ResizeEditorToDefault();
    /// False, and nothing changes, when the host refuses.
    bool ResizeEditor(RSize size);
    void SetEditorOpen(bool open);
    /// Lets the effect refresh its displays.
    virtual void ProcessUpdate() {}

    /// These four on any thread. The editor is null until `CreateEditor` and then stays.
    RPluginEditor* GetEditor() const { return Editor; }
    bool IsEditorPrepared() const { return EditorPrepared; }
    bool IsEditorOpen() const { return EditorOpen; }
    void RepaintEditor();

    // This plug-in's entries in the product's configuration file. The setters throw when it cannot be written.

    /// 0 by 0 when there is none.
    RSize GetDefaultSize() const;
    void SetDefaultSize(RSize size);
    void SetDefaultSizeToCurrent();
    void ResetDefaultSize();
    REditorMode GetEditorMode() const;
    void SetEditorMode(REditorMode mode);
    void SetDefaultSettingsToCurrent();
    /// False when there are none, or they are damaged.
    bool LoadDefaultSettings();

    // The preset document: the built-in one, until a file replaces it.

    void LoadPresetList(const RString& path);
    /// The presets that lie in no folder.
    std::vector<const RXmlItem*> GetPluginPresetList() const;

    RLock ProcessingLock;
    RLock EditorLock;
    RLock ParameterLock;

protected:
    virtual int32_t GetPluginLatency() { return 0; }
    virtual int32_t GetPluginTail() { return -1; }

    // The steps of a block that is not bypassed, in this order.

    /// Holds only the processing lock, so it may load settings. The others hold the parameter lock too.
    virtual void PrepareForProcessingOnce() {}
    /// A ramp moved its parameters.
    virtual void OnParametersChanged() {}
    /// Once per sub-block. Must write every output; no two buffers overlap.
    virtual void Process(float** inputs, float** outputs, int32_t frames) = 0;

    /// The longest block that `Process` accepts; at least 1.
    std::atomic<int32_t> MaxSubBlockLength = INT32_MAX;

    /// Deletes or unlinks the chosen adapters and numbers the rest.
    void RemoveAutomationAdapters(const std::function<bool(const AutomationAdapter&)>& chosen);
    /// Ends the editor refreshes and removes every adapter. For the destructor of a class that they refer to.
    void ReleaseParameters();

    /// Null when the plug-in has no editor. Called with a running window system.
    virtual std::unique_ptr<RPluginEditor> NewEditor();
    /// For the destructor of a class that the editor refers to.
    void DestroyEditor();
    /// The editor was made, or is about to go: `GetEditor` tells which. Under the editor lock, on the GUI thread.
    virtual void OnEditorChanged() {}

    REditorMode DefaultEditorMode = REditorMode::Sliders;
    RSize EditorMinimalClientSize;

private:
    class AutomationUpdateRequestThread;
    struct AudioPath;

    /// Empties the editor and deletes it. Under the editor lock.
    void ForgetEditor();
    void Render(const RHostChannels& inputs, const RHostChannels& outputs, int32_t frames, bool replacing);
    void ProcessBlock(RBlockBuffers& block, int32_t frames, bool truePair);
    void ProcessSubBlocks(int32_t frames);
    void ProcessInPieces(int32_t frames, int32_t pieceLength, bool ramping);
    void LoadBuiltInPresets();

    /// Ahead of everything that uses the framework, so that it goes last.
    RModule::Reference ModuleReference;

    /// What the host announced through `SetChannelCounts`; negative until then.
    std::atomic<int32_t> DeclaredInputChannels = -1;
    std::atomic<int32_t> DeclaredOutputChannels = -1;
    std::atomic<int32_t> ChannelsPerGroupOverride = -1;
    std::atomic<int32_t> ReportedLatency = 0;

    std::unique_ptr<AudioPath> Audio;
    std::unique_ptr<RParameterTable> Parameters;
    std::unique_ptr<RParameterLookup> Lookup;
    std::unique_ptr<AutomationUpdateRequestThread> AutomationUpdateThread;
    std::unique_ptr<RXmlItem> PluginPresetDocument;

    std::unique_ptr<RPluginEditor> OwnedEditor;
    /// The same for other threads, which must not wait for the editor lock to learn whether there is one.
    std::atomic<RPluginEditor*> Editor = nullptr;
    std::atomic<bool> EditorPrepared = false;
    std::atomic<bool> EditorOpen = false;
};
