#pragma once

#include <cstdint>
#include <string>

class RControl;
class RPluginParameters;

/// "sliders", "knobs" or "buttons".
std::string PanelModeName(int32_t mode);

/// Fails the test where a shown control of the panel overlaps a sibling, sticks out of its parent or has no area, or
/// where a record's control is missing.
void ExpectTidyPanel(const RPluginParameters& panel);

/// The same for every shown control of a window, and also where a control's content (its text, icon or picture) does
/// not fit into its client area.
void ExpectTidyWindow(const RControl& window);
