#pragma once

#include "styles/style_configuration_service.h"

/// The configuration windows of the base and the textured style.
class RStyleConfigurationWindows final : public RStyleConfigurationService {
public:
    bool ShowBaseConfiguration(RBaseStyle& style, RControl* parent) override;
    bool ShowTexturedConfiguration(RTexturedStyle& style, RControl* parent) override;
};
