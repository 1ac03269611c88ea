/*
 * Creates the host of an effect and turns any result other than `Created` into an exception, so
 * callers have no result code to check.
 */
#include "plugin/effect/plugin_system.h"

#include "core/exception.h"

namespace RPluginSystem {

std::unique_ptr<RAudioEffectPluginHost> CreateEffect(const RString& name, RPluginEntry interfaceFunction) {
    std::unique_ptr<RAudioEffectPluginHost> host;
    const auto result = RAudioEffectPluginHost::Create(name, interfaceFunction, host);
    if (result != RAudioEffectPluginHost::CreateResult::Created) RThrow("Error creating plugin.");
    return host;
}

}  // namespace RPluginSystem
