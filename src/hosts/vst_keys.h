#pragma once

#include <cstdint>

#include "gui_core/system_event.h"

class RControl;

/// The keys of both plug-in formats, which share one numbering of the keys that have no character.
namespace RVstKeys {

/// The key of a VST virtual-key code; `RKey::None` for the codes that the editor does not take.
RKey MapVirtualKey(int32_t vstKey);

/// Hands a key from the host to the editor `window` as the window procedure would: a character event for a key with a
/// character (Shift raises letters and digits, since hosts send them unshifted), and a key event for a letter, a digit
/// or a key without a character. Whether the editor handled it; without a window nothing is. The modifiers are read
/// from the keyboard, not taken from the host. Host's GUI thread.
bool ProcessKey(char16_t character, int32_t vstKey, RControl* window, bool down);

}  // namespace RVstKeys
