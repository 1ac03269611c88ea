/*
 * Sets up the host of an audio effect step by step, and talks to the effect by sending opcodes and
 * casting the answers.
 */
#include "plugin/effect/audio_effect_plugin_host.h"

#include "plugin/effect/audio_effect_plugin.h"

RAudioEffectPluginHost::CreateResult RAudioEffectPluginHost::Create(const RString& name, RPluginEntry interfaceFunction,
                                                                    std::unique_ptr<RAudioEffectPluginHost>& host) {
    if (!interfaceFunction) return CreateResult::NoInterface;

    // The new host is owned locally until every step has succeeded, so an early return destroys
    // it.
    std::unique_ptr<RAudioEffectPluginHost> created(new RAudioEffectPluginHost(name, interfaceFunction));
    if (!created->Connect()) return CreateResult::NotConnected;
    if (!created->FetchDescription()) return CreateResult::NoDescription;

    created->Send(RPluginOpcode::SettingsChanged);
    host = std::move(created);
    return CreateResult::Created;
}

RAudioEffectPlugin& RAudioEffectPluginHost::GetEffect() const {
    // The answer holds the address of an `RPlugin`, so it must become that type before the
    // downcast. The downcast is unchecked and relies on the effect being an audio effect.
    return static_cast<RAudioEffectPlugin&>(*reinterpret_cast<RPlugin*>(Send(RPluginOpcode::GetEffect)));
}

int32_t RAudioEffectPluginHost::GetDelay() const {
    return static_cast<int32_t>(Send(RPluginOpcode::GetDelay));
}

void RAudioEffectPluginHost::ProcessUpdate() const {
    Send(RPluginOpcode::ProcessUpdate);
}
