/*
 * Sets the module's names, a documentation include and a menu bar option before the base class
 * initialises, so that it finds them set.
 */
#include "plugin/plugin_module.h"

std::unique_ptr<RModule> RPluginModule::Create() {
    return std::make_unique<RPluginModule>();
}

void RPluginModule::Initialize() {
    DocumentationName = kDocumentationName;
    DefinedMenuBarsTakeInactiveMouse = true;
    Name = kModuleName;
    DocumentationIncludes.Add(kMIDIDocumentationInclude);
    RModule::Initialize();
}
