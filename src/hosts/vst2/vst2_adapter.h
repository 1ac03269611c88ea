#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/lock.h"
#include "hosts/hosted_editor.h"
#include "hosts/vst2/vst2_interface.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/host_transport.h"

class RAudioPlugin;
class RControl;

namespace Vst2 {

/// Presents one plug-in object to a VST 2.4 host. The host owns it through its `AEffect` and ends it with `effClose`.
/// The dispatcher and the parameter entries come from any host thread; the process entries from its audio thread.
class RAudioPluginVSTAdapter final : public RAudioPluginAdapter {
public:
    /// Takes the plug-in over. Asks the host, when there is one, which version it speaks.
    RAudioPluginVSTAdapter(AudioMasterCallback host, std::unique_ptr<RAudioPlugin> plugin);
    ~RAudioPluginVSTAdapter();
    RAudioPluginVSTAdapter(const RAudioPluginVSTAdapter&) = delete;
    RAudioPluginVSTAdapter& operator=(const RAudioPluginVSTAdapter&) = delete;

    AEffect* GetAEffect() { return &Effect; }
    RAudioPlugin& GetPlugin() { return *Plugin; }

    // What the plug-in calls.

    void SendAutomation(int32_t index, double value) override;
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t offset, const RMIDIMessage& message) override;
    void ReportLatency() override;
    bool ChangeEditorSize(RSize size) override;

private:
    /// The editor's side of the dispatcher, on the host's GUI thread.
    class REditor {
    public:
        explicit REditor(RAudioPluginVSTAdapter& adapter) : Adapter(adapter), Hosted(adapter.GetPlugin()) {}
        ~REditor() { Hosted.Close(); }
        REditor(const REditor&) = delete;
        REditor& operator=(const REditor&) = delete;

        /// Points `rect` at the editor's size, which stays valid until the next call.
        bool GetRect(ERect** rect);
        bool Open(void* parent);
        void Close() { Hosted.Close(); }
        void Idle();
        /// `character` as `VstKeyCode` has it, `virtualKey` one of its VST codes.
        bool OnKey(int32_t character, int32_t virtualKey, bool down);
        bool IsOpen() const { return Hosted.IsOpen(); }
        RControl* GetWindow() const { return Hosted.GetWindow(); }

    private:
        RAudioPluginVSTAdapter& Adapter;
        RHostedEditor Hosted;
        ERect Rect{};
    };

    static RAudioPluginVSTAdapter& Of(AEffect* effect) { return *static_cast<RAudioPluginVSTAdapter*>(effect->object); }
    static VstIntPtr DispatchEntry(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr,
                                   float opt);
    static void ProcessEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void ProcessDoubleEntry(AEffect*, double**, double**, int32_t) {}
    static void SetParameterEntry(AEffect* effect, int32_t index, float value);
    static float GetParameterEntry(AEffect* effect, int32_t index);

    VstIntPtr CallHost(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    void ReduceChannelsForOldHosts();
    VstIntPtr Dispatch(int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt);
    void Resume();
    void SetSampleRate(float rate);
    void SetParameter(int32_t index, float value);
    int32_t CanDo(const char* text) const;
    bool GetPinProperties(bool output, int32_t index, VstPinProperties* properties) const;
    bool SetSpeakerArrangement(const VstSpeakerArrangement* inputs, const VstSpeakerArrangement* outputs);
    VstIntPtr GetChunk(void** data);
    VstIntPtr SetChunk(const void* data, VstIntPtr size);

    // The audio path
    void PerformProcessing(float** inputs, float** outputs, int32_t frames, bool replacing);
    void PrepareProcessing();
    void TakeTime(const VstTimeInfo& time);
    VstIntPtr ProcessEvents(const VstEvents* events);
    void SendQueuedMIDIEvents();

    AEffect Effect{};
    AudioMasterCallback Host;
    std::unique_ptr<RAudioPlugin> Plugin;
    /// Goes before the plug-in, which owns the editor window.
    std::unique_ptr<REditor> Editor;
    float SampleRate = 44100.0f;
    int32_t BlockSize = 1024;
    /// What the last `effGetChunk` handed out: valid until the next one.
    std::vector<uint8_t> Chunk;
    RHostTransport::PlayFollower Transport;
    RLock OutgoingMIDILock;
    std::vector<VstMidiEvent> OutgoingMIDI;
    /// Set while this adapter reports a change of the plug-in to the host, which may echo it back.
    std::atomic<bool> SendingAutomation = false;
};

}  // namespace Vst2

/// The body of the export `VSTPluginMain`: a new instance, or null. Never throws.
Vst2::AEffect* RCreateVSTPluginMain(Vst2::AudioMasterCallback host);
