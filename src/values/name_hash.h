#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/string.h"

/// Finds a name in a constant table. It has exactly one slot per name, and hashes only as many leading characters as
/// it takes to spread the names well. Case is ignored everywhere, accents only behind those characters.
class RNameHash {
public:
    /// The table must not be empty, and must outlive the hash.
    explicit RNameHash(std::span<const char* const> names);

    /// The index of the name in the table.
    std::optional<int32_t> Find(const RString& name) const;

    int32_t GetPrefixLength() const { return PrefixLength; }

private:
    static constexpr int32_t kNone = -1;

    struct Slot {
        int32_t Name = kNone;
        /// The following slot of the chain.
        int32_t Next = kNone;
    };

    int32_t GetHome(const RString& name, int32_t prefixLength) const;
    int32_t ChoosePrefixLength() const;
    void PlaceNames();

    std::span<const char* const> Names;
    int32_t PrefixLength;
    std::vector<Slot> Slots;
};
