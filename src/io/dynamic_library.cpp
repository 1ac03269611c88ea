/*
 * Unloads the owned library with the object and passes service calls to its module.
 */
#include "io/dynamic_library.h"

#include "core/exception.h"
#include "io/module.h"
#include "platform/module.h"

RDynamicLibrary::~RDynamicLibrary() {
    if (Handle) platform::UnloadModule(Handle);
}

void RDynamicLibrary::CheckLoaded() const {
    if (!Handle) RThrow("Dynamic link library has not been loaded.");
}

int64_t RDynamicLibrary::CallService(const char* name, RPluginArgs& args) {
    // Checked first, so that an unloaded library gets its own message.
    CheckLoaded();
    if (!Module) RThrow("The library does not support Korvane service access.");
    return Module->CallService(name, args);
}
