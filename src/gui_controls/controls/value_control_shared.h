#pragma once

// What the value controls' files share; only they include this header.

#include "gui_core/content_data.h"
#include "gui_core/system_event.h"

/// The value's text: centred on one line.
inline constexpr RTextFlags kValueTextFlags = RTextFlags::Center | RTextFlags::VCenter | RTextFlags::SingleLine;

inline bool IsShiftHeld(const RSystemEvent& event) {
    return event.Modifiers.Has(RModifier::Shift);
}

/// The help lines of a control dragged vertically; the value button shows only the first four.
inline constexpr const char* kRotaryHelp[] = {
    "<control>Click/drag using left mouse button</control> to change the value.",
    "<control>Right mouse button</control> selects default value.",
    ("<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
     "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
     "accurately."),
    ("<control>Home key</control> configures minimal possible value, conversely <control>end key</control> setups a "
     "maximal one."),
    "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.",
};
inline constexpr const char* kShiftEditHelp =
    "<control>Shift + left mouse button</control> lets you edit the value as text.";
