/*
 * Orders the adapters and maps a flat index to the one covering it. `Adapters` lists them all,
 * `Owned` holds those deleted with the table. After `Add`, `Remove` or `Sort`, `Number` must run
 * before `Find` is used.
 */
#include "plugin/automation/parameter_table.h"

#include <algorithm>

#include "plugin/parameters/automation_adapter.h"

RParameterTable::RParameterTable() = default;
RParameterTable::~RParameterTable() = default;

void RParameterTable::Add(std::unique_ptr<Adapter> adapter) {
    Add(*Owned.emplace_back(std::move(adapter)));
}

void RParameterTable::Remove(const std::function<bool(const Adapter&)>& chosen) {
    // Makes `Find` return null until the next `Number`.
    Numbered = 0;
    TotalCount = HostCount = 0;
    // The pointers go before the objects; `chosen` must answer the same both times.
    std::erase_if(Adapters, [&](const Adapter* adapter) { return chosen(*adapter); });
    std::erase_if(Owned, [&](const std::unique_ptr<Adapter>& adapter) { return chosen(*adapter); });
}

void RParameterTable::Sort() {
    std::stable_sort(Adapters.begin(), Adapters.end(),
                     [](const Adapter* a, const Adapter* b) { return a->DescriptionTag < b->DescriptionTag; });
}

void RParameterTable::Number() {
    // The host counts only the permanent adapters, so they must hold the first indices.
    std::stable_partition(Adapters.begin(), Adapters.end(), [](const Adapter* adapter) { return !adapter->Temporary; });
    TotalCount = HostCount = 0;
    for (Adapter* adapter : Adapters) {
        // Counts of 2, 1 and 3 give first indices 0, 2 and 3.
        adapter->FirstIndex = TotalCount;
        TotalCount += adapter->Count;
        if (!adapter->Temporary) HostCount += adapter->Count;
    }
    Numbered = Adapters.size();
}

RParameterTable::Adapter* RParameterTable::Find(int32_t index) const {
    if (index < 0 || index >= TotalCount) return nullptr;
    const auto beginsBefore = [index](const Adapter* adapter) { return adapter->FirstIndex <= index; };
    // The range check guarantees an adapter before the partition point. With first indices 0, 2
    // and 3, index 2 finds the second.
    return *(std::partition_point(Adapters.data(), Adapters.data() + Numbered, beginsBefore) - 1);
}
