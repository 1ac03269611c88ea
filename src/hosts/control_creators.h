#pragma once

/// Teaches the XML loader the tags of every control that definitions make above the GUI core, from one table in the
/// order in which the loader lists them. The GUI core registers its layouts, its value kinds and its own "control",
/// "panel" and "container" itself. Start-up calls it once.
void RegisterControlCreators();
