#pragma once

#include <memory>

#include "plugin/effect/audio_effect_plugin_host.h"

/// Where a plug-in gets its effect.
namespace RPluginSystem {

/// Returns the host of a new effect, or throws "Error creating plugin.".
std::unique_ptr<RAudioEffectPluginHost> CreateEffect(const RString& name, RPluginEntry interfaceFunction);

}  // namespace RPluginSystem
