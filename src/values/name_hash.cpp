/*
 * Finds a name's position in a fixed table, ignoring case, by hashing only its first few
 * characters. The constructor first chooses how many, then fills exactly one slot per name; `Find`
 * walks the chain from the name's home slot. The table must hold at least one name and outlive the
 * object, which keeps only a view of it.
 */
#include "values/name_hash.h"

#include <algorithm>

#include "core/characters.h"

RNameHash::RNameHash(std::span<const char* const> names)
    : Names(names), PrefixLength(ChoosePrefixLength()), Slots(names.size()) {
    PlaceNames();
}

std::optional<int32_t> RNameHash::Find(const RString& name) const {
    for (int32_t slot = GetHome(name, PrefixLength); slot != kNone; slot = Slots[slot].Next) {
        // The slot's `Name` is the result, not the slot itself, as a name may lie anywhere.
        if (name.EqualsNoCase(Names[Slots[slot].Name])) return Slots[slot].Name;
    }
    return std::nullopt;
}

int32_t RNameHash::GetHome(const RString& name, int32_t prefixLength) const {
    uint32_t hash = 1;
    for (int32_t i = 0; i < std::min(prefixLength, name.GetLength()); ++i) {
        // The factor grows with the position, so that the order of the characters counts.
        hash ^= static_cast<uint32_t>(static_cast<int8_t>(RToLower(name[i])) * (5 + i));
    }
    return static_cast<int32_t>(hash % Names.size());
}

/// Weighs the collisions that each length leaves against the work of hashing that many characters.
int32_t RNameHash::ChoosePrefixLength() const {
    const std::vector<RString> names(Names.begin(), Names.end());
    const int32_t longest = std::ranges::max(names, {}, &RString::GetLength).GetLength();

    int32_t bestLength = 1;
    int32_t bestScore = INT32_MAX;
    for (int32_t length = 1; length <= longest; ++length) {
        std::vector<int32_t> counts(names.size());
        int32_t collisions = 0;
        for (const RString& name : names) collisions += counts[GetHome(name, length)]++ > 0;
        const int32_t fullest = std::ranges::max(counts);

        const int32_t cost = collisions * fullest;
        // A challenger pays its full length, the holder only a quarter: a cost of 6 at length 1
        // scores 6, so length 2 needs a cost of at most 3.
        if (length + cost >= bestScore) continue;
        bestScore = cost + length / 4;
        bestLength = length;
        if (fullest <= 2) break;
    }
    return bestLength;
}

/// Each name takes its home slot if it can. The others then take the slots left over, and are chained to their homes.
void RNameHash::PlaceNames() {
    std::vector<int32_t> displaced;
    for (int32_t name = 0; name < std::ssize(Names); ++name) {
        Slot& home = Slots[GetHome(Names[name], PrefixLength)];
        if (home.Name == kNone) {
            home.Name = name;
        } else {
            displaced.push_back(name);
        }
    }

    // Every home in use is filled by now, so a displaced name never takes a slot that another name
    // hashes to, and chains stay separate. There are as many slots as names, so a free one is
    // always found.
    int32_t free = 0;
    for (const int32_t name : displaced) {
        while (Slots[free].Name != kNone) ++free;
        Slot& home = Slots[GetHome(Names[name], PrefixLength)];
        // The new slot takes over the rest of the chain before the home points to it; otherwise
        // names chained earlier would be lost.
        Slots[free] = {name, home.Next};
        home.Next = free;
    }
}
