#pragma once

#include "core/owned.h"

#include <array>
#include <cstdint>

/// The key that four characters spell, the first in the highest byte.
constexpr uint32_t RMakeTag(const char (&name)[5]) {
    uint32_t tag = 0;
    for (int32_t i = 0; i < 4; ++i) tag = tag << 8 | static_cast<uint8_t>(name[i]);
    return tag;
}

/// A fixed number of objects that others attach to the table's holder, each under a 32-bit key.
template <uint32_t Size = 8>
class RObjectSlotTable {
public:
    /// Marks a free entry, and so is no key.
    static constexpr uint32_t kFree = UINT32_MAX;

    RObjectSlotTable() = default;
    ~RObjectSlotTable() { Clear(); }

    /// Null when nothing is attached under `key`.
    RObject* Find(uint32_t key) const {
        const int32_t index = Probe(key, key);
        return index < 0 ? nullptr : Entries[index].Slot.Get();
    }

    /// Replaces what was attached under `key`. When the table is full, drops `object` and returns false.
    bool Set(uint32_t key, ROwnedSlot object) {
        int32_t index = Probe(key, key);
        if (index < 0) index = Probe(key, kFree);
        if (index < 0 || key == kFree) return false;
        Entries[index] = {key, std::move(object)};
        return true;
    }

    bool Remove(uint32_t key) {
        const int32_t index = Probe(key, key);
        if (index >= 0) Entries[index] = {};
        return index >= 0;
    }

    void Clear() {
        for (Entry& entry : Entries) entry = {};
    }

private:
    struct Entry {
        uint32_t Key = kFree;
        ROwnedSlot Slot;
    };

    /// The first entry that holds `wanted`, going once round the table from the home of `key`; -1 when none does.
    int32_t Probe(uint32_t key, uint32_t wanted) const {
        const uint32_t home = (key ^ key >> 8 ^ key >> 16 ^ key >> 24) & 0xFF;
        for (uint32_t step = 0; step < Size; ++step) {
            const uint32_t index = (home + step) % Size;
            if (Entries[index].Key == wanted) return static_cast<int32_t>(index);
        }
        return -1;
    }

    std::array<Entry, Size> Entries;
};
