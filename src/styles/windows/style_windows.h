#pragma once

#include "styles/style_configuration_service.h"

/// Teaches the XML loader the tags "coloreditor" and "colorselectbutton". Start-up calls it after the standard
/// controls; later calls do nothing.
void RegisterStyleWindowControls();

/// The configuration windows of the base and the textured style.
class RStyleConfigurationWindows final : public RStyleConfigurationService {
public:
    bool ShowBaseConfiguration(RBaseStyle& style, RControl* parent) override;
    bool ShowTexturedConfiguration(RTexturedStyle& style, RControl* parent) override;
};
