/*
 * Passes both requests of the style configuration service to the `Execute` of the matching window
 * and returns whether the style was changed.
 */
#include "editors/style_windows/style_windows.h"

#include "editors/style_windows/style_configuration_window.h"

bool RStyleConfigurationWindows::ShowBaseConfiguration(RBaseStyle& style, RControl* parent) {
    return RBaseStyleConfiguration::Execute(style, parent);
}

bool RStyleConfigurationWindows::ShowTexturedConfiguration(RTexturedStyle& style, RControl* parent) {
    return RTexturedStyleConfiguration::Execute(style, parent);
}
