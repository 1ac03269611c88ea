#pragma once

#include "gui_controls/lists/menu.h"
#include "gui_core/window.h"
#include "plugin/channel_mode.h"

class RCustomEditor;

// The three places that choose a channel mode share these: the header bar's button with its menu, and the settings
// window. GUI thread only.

/// A mode's caption in STML: its name in bold, then its translated description.
RString GetChannelModeCaption(RChannelMode mode);

/// Every mode in order, each item's value its number; "Surround" is disabled unless surround is activated. Hidden.
RWindowPtr<RMenu> CreateChannelModeMenu(RControl* owner);

/// Makes `mode` the plug-in's, prepares processing anew, also when the mode stays, and puts the mode's short name on
/// the header bar's button.
void ApplyChannelMode(RCustomEditor& editor, RChannelMode mode);
