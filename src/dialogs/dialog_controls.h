#pragma once

/// Lets definitions make the file selection's controls: "fileselector", "filelistbox" and "directorytree". Start-up
/// calls it; later calls do nothing.
void RegisterDialogControls();
