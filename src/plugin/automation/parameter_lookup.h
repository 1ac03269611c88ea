#pragma once

#include <cstdint>

#include "core/lock.h"
#include "core/string_map.h"

class RAudioPlugin;

/// Finds a plug-in's parameters again from the IDs that settings remember. See `RAudioPlugin::FindParameterByName`.
class RParameterLookup {
public:
    explicit RParameterLookup(const RAudioPlugin& plugin) : Plugin(plugin) {}

    /// The parameter set has changed.
    void Invalidate();

    int32_t FindByID(const RString& id);
    int32_t FindByName(const RString& name, RString* foundID);

private:
    void Build();
    int32_t FindMostSimilar(const RString& name) const;

    const RAudioPlugin& Plugin;
    /// Guards the rest: the editor and a loading thread may both be the first to ask.
    RLock Lock;
    bool Built = false;
    RStringHashMap<int32_t> ByID;
    /// By the IDs without their separators, as earlier versions wrote them.
    RStringHashMap<int32_t> ByName;
};
