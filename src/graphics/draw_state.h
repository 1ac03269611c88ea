#pragma once

#include <cstdint>

#include "core/flags.h"

enum class RDrawStateFlag : uint8_t {
    Enabled = 1,
    Focused = 2,
    /// The pointer is over the control.
    Highlighted = 4,
    /// Pressed, or switched on.
    Clicked = 8,
};
R_FLAG_OPERATORS(RDrawStateFlag)

/// The condition in which a control, or a part of one, is drawn. The style picks colours and pictures by it.
using RDrawState = RFlags<RDrawStateFlag>;
