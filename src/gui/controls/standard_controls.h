#pragma once

/// Teaches the XML loader the tags of the standard controls ("static", "multilinestatic", "button",
/// "repeaterbutton", "checkbox", "scrollbar", ...). Start-up calls it once, after the GUI core's own creators; it
/// throws when called twice.
void RegisterStandardControls();
