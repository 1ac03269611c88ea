#pragma once

/// Teaches the XML loader the tags of the standard controls ("static", "multilinestatic", "button",
/// "repeaterbutton", "checkbox", "scrollbar", "treecontrol", ...), and the GUI core's own first. Start-up calls it;
/// later calls do nothing.
void RegisterStandardControls();
