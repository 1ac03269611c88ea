#pragma once

#include <cstdint>

#include "core/string.h"

class RModule;
class RPluginArgs;

/// Another library in this process, which is unloaded with this object. `RModule::DLLLoaded` finds its module.
class RDynamicLibrary {
public:
    RDynamicLibrary() = default;
    /// Takes over a library that the caller has loaded.
    RDynamicLibrary(RString path, void* handle) : Path(std::move(path)), Handle(handle) {}
    ~RDynamicLibrary();
    RDynamicLibrary(const RDynamicLibrary&) = delete;
    RDynamicLibrary& operator=(const RDynamicLibrary&) = delete;

    bool IsLoaded() const { return Handle != nullptr; }
    void CheckLoaded() const;

    const RString& GetPath() const { return Path; }
    /// Null unless the library is built on this framework.
    RModule* GetModule() const { return Module; }

    /// Throws when the library has no module.
    int64_t CallService(const char* name, RPluginArgs& args);

private:
    friend class RModule;

    RString Path;
    void* Handle = nullptr;
    RModule* Module = nullptr;
};
