#pragma once

/// Teaches the XML loader the tag of every control that definitions make, from one table in the order in which the
/// loader lists them; the GUI core's own three come first. The GUI core registers its layouts and value kinds itself.
/// Start-up calls it once.
void RegisterControlCreators();
