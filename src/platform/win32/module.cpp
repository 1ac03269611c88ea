#include "platform/module.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace platform {

// A reference of its own, as on the other systems, so that `UnloadModule` may release it.
ModuleHandle MainProgramHandle() {
    HMODULE program = nullptr;
    GetModuleHandleExW(0, nullptr, &program);
    return program;
}

std::u16string ModulePath(ModuleHandle module) {
    constexpr DWORD kLongestPath = 32768;
    std::wstring path(kLongestPath, L'\0');
    path.resize(GetModuleFileNameW(static_cast<HMODULE>(module), path.data(), kLongestPath));
    return FromWide(path);
}

void* FindExport(ModuleHandle module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void UnloadModule(ModuleHandle module) {
    FreeLibrary(static_cast<HMODULE>(module));
}

}  // namespace platform
