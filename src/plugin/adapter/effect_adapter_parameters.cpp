#include <algorithm>
#include <cmath>

#include "core/scope_exit.h"
#include "core/thread_checks.h"
#include "plugin/adapter/effect_adapter.h"
#include "plugin/effect/audio_effect_plugin.h"
#include "plugin/effect/audio_effect_plugin_host.h"

namespace {

using EffectAdapter = RAudioEffectPluginToAudioPluginAdapter;

void AddGain(RPluginParameterDescription& record, double factor) {
    const double decibels = 20.0 * std::log10(factor);
    if (record.Type == RParameterType::Float && !std::isnan(decibels)) {
        RFloatParameter& gain = record.Float;
        gain.Value = std::clamp(gain.Value + decibels, gain.Minimum, gain.Maximum);
    } else if (record.Type == RParameterType::Int) {
        record.Int.Value = std::clamp(record.Int.Value.Get(), record.Int.Minimum, record.Int.Maximum);
    } else if (record.Type == RParameterType::Enum) {
        record.Enum.Value = record.Enum.ClampIndex(record.Enum.Value);
    }
}

}  // namespace

template <void (EffectAdapter::*Action)()>
void EffectAdapter::HandleHostOpcode(RPluginHost& host, int32_t, RPluginArgs&) {
    if (auto* plugin = static_cast<EffectAdapter*>(host.Attachments.Find(kHostTag))) (plugin->*Action)();
}

void EffectAdapter::ConnectEffectHost() {
    using Opcode = RPluginHostOpcode;
    Host->SetHandler(Opcode::ReleaseParameters, HandleHostOpcode<&EffectAdapter::ReleaseFactoryParameters>);
    Host->SetHandler(Opcode::ParameterListChanged, HandleHostOpcode<&EffectAdapter::RebuildParameters>);
    Host->SetHandler(Opcode::EditorConnectionsChanged, HandleHostOpcode<&EffectAdapter::RefreshEditorConnections>);
    Host->SetHandler(Opcode::MaxBlockSizeChanged, HandleHostOpcode<&EffectAdapter::UpdateMaxBufferSize>);
    Host->Attachments.Set(kHostTag, this);
    Effect->Description.HostBypass = &BypassFlag;
    if (RMIDIProcessor* listener = Effect->Description.MidiListener) AddChild(*listener, kAllChannels);
}

void EffectAdapter::CreateParameters() {
    const std::vector<AutomationAdapter*>& adapters = GetAutomationAdapters();
    const auto others = static_cast<ptrdiff_t>(adapters.size());
    // Also when the factory throws: what it made until then must go with the effect's records.
    const RScopeExit remember([&] { FactoryParameters.assign(adapters.begin() + others, adapters.end()); });
    BuildParameters(*this, *Effect, ParametersByRecord, &ParameterPanel, {});
}

void EffectAdapter::ReleaseFactoryParameters() {
    ParametersByRecord.clear();
    RemoveAutomationAdapters([this](const AutomationAdapter& adapter) {
        return std::ranges::find(FactoryParameters, &adapter) != FactoryParameters.end();
    });
    FactoryParameters.clear();
}

void EffectAdapter::RebuildParameters() {
    if (!Effect->Description.ExtensibleParameters) return;
    {
        const RSynchronizer::Locker lock(ParameterLock);
        ReleaseFactoryParameters();
        CreateParameters();
        UpdateAutomationAdapters();
    }
    MIDIControl.FindParameters(*this);
    ConnectEditors();
}

void EffectAdapter::RefreshEditorConnections() {
    if (Effect->Description.ExtensibleParameters) ConnectEditors();
}

void EffectAdapter::OnParameterEdited(int32_t recordIndex) {
    R_ASSERT_GUI_THREAD();
    const auto found = ParametersByRecord.find(recordIndex);
    if (found != ParametersByRecord.end()) found->second->SendAllAutomation();
}

bool EffectAdapter::ApplyOutputGain(double factor) {
    R_ASSERT_GUI_THREAD();
    const auto records = Effect->Description.Parameters;
    const auto gain = std::ranges::find(records, true, &RPluginParameterDescription::OutputGain);
    if (gain == records.end()) return false;
    AddGain(*gain, factor);
    RepaintEditor();
    return true;
}
