#pragma once

#include <cstdint>

class RCustomEditor;

/// Opens a new "MIDI settings" window for the plug-in of `editor`, in place of one that is open. With `initialRow`
/// from 0 to 31 that row of the controller list is current and, with `learn`, it learns from the next MIDI message; a
/// negative row leaves both lists on their first row. The window lives only while the host shows the editor. GUI
/// thread; never throws.
void ShowControllerEditor(RCustomEditor& editor, int32_t initialRow = -1, bool learn = false);
