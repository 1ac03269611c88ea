#pragma once

#include <algorithm>
#include <cstdint>

/// How many groups the tracks of the process may form: as many as the effect's "Group" parameter offers.
inline constexpr int32_t kSyncorGroupCount = 26;

/// `group` as the index of one of the groups: those out of range go to the nearest.
constexpr int32_t ClampSyncorGroup(int32_t group) {
    return std::clamp(group, 0, kSyncorGroupCount - 1);
}
