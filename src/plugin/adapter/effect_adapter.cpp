#include "plugin/adapter/effect_adapter.h"

#include <algorithm>

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/formatter.h"
#include "plugin/effect/audio_effect_plugin.h"
#include "plugin/effect/plugin_system.h"
#include "plugin/plugin_shell.h"

namespace {

constexpr int32_t kInitialMaxLFOBlockSize = 32;

/// "L" and "R", or the channel's number.
RString ChannelLabel(int32_t channel, bool surround) {
    return surround ? RString::Number(channel) : RString(channel == 0 ? "L" : "R");
}

RString SideChainName(int32_t bus, int32_t busCount, int32_t channel, bool surround) {
    const RString label = ChannelLabel(channel, surround);
    if (busCount == 2) return "Sidechain " + label;
    return surround ? RFormat("Sidechain {0} {1}", bus, label) : RFormat("Sidechain {0} {1}", label, bus);
}

}  // namespace

RAudioEffectPluginToAudioPluginAdapter::RAudioEffectPluginToAudioPluginAdapter() {
    HasMIDIInput = true;
    MaxLFOBlockSize = kInitialMaxLFOBlockSize;
    EventQueues.GetEditorMode = [this] { return static_cast<int32_t>(EditorMode); };
    OnProcessingStarted.Connect(this, &RAudioEffectPluginToAudioPluginAdapter::InitProcessingGUI);
    OnPresetSwitchRequest.Connect(this, [this](const ROnItemParams<int32_t>& step) { SwitchPreset(step.Item); });
}

RAudioEffectPluginToAudioPluginAdapter::~RAudioEffectPluginToAudioPluginAdapter() {
    // Each of these refers to the next.
    DestroyEditor();
    ReleaseParameters();
    if (Host) Host->Attachments.Remove(kHostTag);
    if (RMIDIProcessor* listener = Effect ? Effect->Description.MidiListener : nullptr) RemoveChild(*listener);
    Host.reset();
}

void RAudioEffectPluginToAudioPluginAdapter::Initialize(const RString& name, const RString& vendor,
                                                        RPluginEntry effectInterface, RSize minimalEditorSize) {
    Host = RPluginSystem::CreateEffect(name, effectInterface);
    Effect = &Host->GetEffect();
    Name = name;
    VendorName = vendor;
    EditorMinimalClientSize = minimalEditorSize;
    Effect->Description.EventQueuesInUse = &EventQueues;

    SetupChannelNames();
    ConnectEffectHost();
    CreateParameters();
    BindPresetManager(name);
    LoadUserPresetList();
    CreateControllerParameters();
    CreateCustomParameter(*this, PreviousPresetTrigger.Record, {});
    CreateCustomParameter(*this, NextPresetTrigger.Record, {});
    UpdateAutomationAdapters();
    UpdateMaxBufferSize();

    EditorMode = GetEditorMode();
    LoadDefaultSettings();
}

void RAudioEffectPluginToAudioPluginAdapter::SetupChannelNames() {
    const bool surround = GetSurround();
    ChannelsPerGroup = surround ? kGroupStride : 2;
    for (int32_t channel = 0; channel < ChannelsPerGroup; ++channel) {
        InputChannelNames.Add("In " + ChannelLabel(channel, surround));
        OutputChannelNames.Add("Out " + ChannelLabel(channel, surround));
    }
    const int32_t busCount = Effect->Description.InputBusCount;
    for (int32_t bus = 1; bus < busCount; ++bus) {
        for (int32_t channel = 0; channel < ChannelsPerGroup; ++channel) {
            InputChannelNames.Add(SideChainName(bus, busCount, channel, surround));
        }
    }
}

void RAudioEffectPluginToAudioPluginAdapter::BindPresetManager(const RString& kindWord) {
    PresetManager.Owner = this;
    PresetManager.KindWord = kindWord;
    PresetManager.RefreshControl = nullptr;
}

void RAudioEffectPluginToAudioPluginAdapter::LoadUserPresetList() {
    try {
        LoadPresetList(PresetManager.GetPresetsFilePath());
    } catch (const RException&) {
        // Without a data folder there is no preset file either; the built-in presets stay.
    }
}

void RAudioEffectPluginToAudioPluginAdapter::SwitchPreset(int32_t step) {
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::OnPresetSwitchRequest",
                [&] { PresetManager.SwitchPreset(GetEditorWindow(), step); });
}

RControl* RAudioEffectPluginToAudioPluginAdapter::GetEditorWindow() const {
    RPluginEditor* editor = GetEditor();
    return editor ? &editor->GetWindow() : nullptr;
}

void RAudioEffectPluginToAudioPluginAdapter::OnEditorChanged() {
    // The manager repaints the editor after it applied a preset, so it must never see one that is going.
    PresetManager.RefreshControl = GetEditorWindow();
}

int32_t RAudioEffectPluginToAudioPluginAdapter::GetInputGroupCount() const {
    const int32_t named = RAudioPlugin::GetInputGroupCount();
    return Effect ? std::min(named, Effect->Description.MaxInputBusCount) : named;
}
