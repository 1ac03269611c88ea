#pragma once

#include "core/string.h"

class RCaptionButton;
class RControl;
class RPresetManagerBase;
class RPresetView;
class RPresetWindow;

// The preset buttons of an owner's window, its preset menu and the preset window that they open. The buttons sit in
// the caption bar of `parent`, which owns them; their handlers end when the manager goes. GUI thread only.

/// "presetbutton" and, with `full`, the arrows "presetprevious" and "presetnext", after the caption buttons that
/// `parent` has. The Presets button opens the preset window, or with Ctrl loads a random preset; with `menu` it opens
/// the preset menu instead. Returns the Presets button, whose help the caller may replace.
RCaptionButton& CreatePresetButtons(RPresetManagerBase& manager, RControl& parent, bool full, bool menu,
                                    const RPresetView& view);

/// "Random", with a gap after it: the owner takes settings mixed from presets drawn at random. Made before the preset
/// buttons.
RCaptionButton& CreateRandomButton(RPresetManagerBase& manager, RControl& parent);

/// A fresh preset window for `control`, shown modeless over its top window; the manager deletes the one that it held.
/// Null, after an error box, when the window cannot be built.
RPresetWindow* ShowPresetWindow(RPresetManagerBase& manager, RControl& control, const RPresetView& view);

/// The presets at the top of the file, then "Add", "Edit" and "Close", at the mouse. Carries out what was picked; true
/// only for "Edit", after which the caller opens the preset window. A file that cannot be read throws before the menu
/// opens; a failed "Add" is shown in an error box.
bool ShowPresetMenu(RPresetManagerBase& manager, RControl& control, const RString& editDescription,
                    const RString& closeDescription, const RPresetView& view);

/// What the Presets button does in menu mode; a file that cannot be read is shown in an error box.
void OnPresetsButtonMenu(RPresetManagerBase& manager, RControl& control, const RPresetView& view);
