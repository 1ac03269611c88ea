#pragma once

#include <string>

namespace platform {

using ModuleHandle = void*;

/// Counts as a load: `UnloadModule` releases it.
ModuleHandle MainProgramHandle();

/// Empty when the system does not know it.
std::u16string ModulePath(ModuleHandle module);

/// Null when there is no such export.
void* FindExport(ModuleHandle module, const char* name);

void UnloadModule(ModuleHandle module);

}  // namespace platform
