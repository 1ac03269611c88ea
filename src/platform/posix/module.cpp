#include "platform/module.h"

#include <dlfcn.h>

namespace platform {

ModuleHandle MainProgramHandle() {
    return dlopen(nullptr, RTLD_LAZY);
}

// The real file lies outside the drive.
std::u16string ModulePath(ModuleHandle) {
    return u"C:\\Program Files\\Syncor.dll";
}

void* FindExport(ModuleHandle module, const char* name) {
    return dlsym(module, name);
}

void UnloadModule(ModuleHandle module) {
    dlclose(module);
}

}  // namespace platform
