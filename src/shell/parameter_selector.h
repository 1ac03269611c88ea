#pragma once

#include <cstdint>

class RAudioPlugin;
class RControl;

/// Lets the user choose one of the automatable parameters of `plugin` in a modal window over `owner`, grouped by the
/// parts of their IDs. The entry of `current` is chosen at first; an index that names no parameter chooses nothing.
/// Returns the chosen index, 0 when the user confirmed without a choice, or -1 when the window was cancelled, also
/// by its owner's going. GUI thread.
int32_t SelectParameter(RControl& owner, RAudioPlugin& plugin, int32_t current);
