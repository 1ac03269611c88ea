#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plugin/audio_plugin.h"

/// A plug-in's automation adapters, laid out along one row of host indices. Takes no lock.
class RParameterTable {
public:
    using Adapter = RAudioPlugin::AutomationAdapter;

    RParameterTable();
    ~RParameterTable();

    void Add(Adapter& adapter) { Adapters.push_back(&adapter); }
    void Add(std::unique_ptr<Adapter> adapter);
    /// Call `Number` afterwards.
    void Remove(const std::function<bool(const Adapter&)>& chosen);

    /// Orders the adapters by their tags; those with equal tags keep their order.
    void Sort();
    /// Gives every adapter its first host index: the permanent ones first, then the temporary ones, each in their
    /// order.
    void Number();

    /// The adapter whose run of indices holds `index`, or null.
    Adapter* Find(int32_t index) const;

    const std::vector<Adapter*>& GetAdapters() const { return Adapters; }
    /// Without the indices of temporary adapters.
    int32_t GetHostCount() const { return HostCount; }

private:
    std::vector<Adapter*> Adapters;
    std::vector<std::unique_ptr<Adapter>> Owned;
    /// How many adapters, from the first on, have been numbered.
    size_t Numbered = 0;
    int32_t TotalCount = 0;
    int32_t HostCount = 0;
};
