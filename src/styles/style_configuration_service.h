#pragma once

#include "gui_core/gui_services.h"

class RBaseStyle;
class RControl;
class RTexturedStyle;

/// The configuration windows of the styles, which are made of controls that the styles draw. Each runs its window
/// modally over `parent`, changes the style live, and returns whether it changed anything.
class RStyleConfigurationService : public RGuiService<RStyleConfigurationService> {
public:
    static constexpr const char* kName = "style configuration";
    virtual ~RStyleConfigurationService() = default;

    virtual bool ShowBaseConfiguration(RBaseStyle& style, RControl* parent) = 0;
    virtual bool ShowTexturedConfiguration(RTexturedStyle& style, RControl* parent) = 0;
};
