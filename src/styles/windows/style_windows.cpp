/*
 * Registers the style windows' controls with the XML loader and forwards each configuration
 * request to the matching window.
 */
#include "styles/windows/style_windows.h"

#include "gui/core/control_loader.h"
#include "styles/windows/color_editor.h"
#include "styles/windows/style_configuration_window.h"

void RegisterStyleWindowControls() {
    using Loader = RControl::RXmlLoader;
    // One tag stands for both, since they are registered together; a new tag belongs below this
    // test.
    if (Loader::FindCreator("coloreditor")) return;
    Loader::RegisterControl<RColorEditor>("coloreditor");
    Loader::RegisterControl<RColorSelectButton>("colorselectbutton");
}

bool RStyleConfigurationWindows::ShowBaseConfiguration(RBaseStyle& style, RControl* parent) {
    return RBaseStyleConfiguration::Execute(style, parent);
}

bool RStyleConfigurationWindows::ShowTexturedConfiguration(RTexturedStyle& style, RControl* parent) {
    return RTexturedStyleConfiguration::Execute(style, parent);
}
