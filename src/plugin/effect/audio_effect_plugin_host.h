#pragma once

#include <cstdint>
#include <memory>

#include "plugin/effect/plugin_host.h"

class RAudioEffectPlugin;

/// The host of an audio effect.
class RAudioEffectPluginHost : public RPluginHost {
public:
    enum class CreateResult : int32_t { Created = 0, NoInterface = 4, NotConnected = 5, NoDescription = 6 };

    /// Creates the effect behind `interfaceFunction` and its host. A failure leaves `host` alone and nothing behind.
    static CreateResult Create(const RString& name, RPluginEntry interfaceFunction,
                               std::unique_ptr<RAudioEffectPluginHost>& host);

    RAudioEffectPlugin& GetEffect() const;
    int32_t GetDelay() const;
    void ProcessUpdate() const;

private:
    using RPluginHost::RPluginHost;
};
