#include "io/module.h"

#include <atomic>

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/lock.h"
#include "core/plugin_args.h"
#include "core/translation_dictionary.h"
#include "io/dynamic_library.h"
#include "io/embedded_pack.h"
#include "io/file.h"
#include "io/file_name.h"
#include "io/file_stream.h"
#include "io/resource_pack.h"
#include "platform/module.h"

namespace {

// None of these is ever destroyed: the module may be released while static objects go at the end of the process.
struct ProcessState {
    RLock Lock;
    /// Read without the lock once it is set.
    std::atomic<RModule*> Module = nullptr;
    RModule::Factory Factory = nullptr;
    int32_t References = 0;
    std::vector<std::function<void()>> CleanUps;
};

ProcessState& State() {
    static auto* state = new ProcessState;
    return *state;
}

constexpr auto kResourceFileExtension = "rrf";

// "RRegisterAllPlugins" and the other service names compare over ASCII letters only.
bool SameServiceName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(*a) != lower(*b)) return false;
    }
    return *a == *b;
}

void RunCleanUps(std::vector<std::function<void()>> cleanUps) {
    for (auto cleanUp = cleanUps.rbegin(); cleanUp != cleanUps.rend(); ++cleanUp) {
        RGuardEntry("RModule::ReleaseGlobalResources", [&] { (*cleanUp)(); });
    }
}

}  // namespace

RModule* RModule::Get() {
    return State().Module;
}

void RModule::SetFactory(Factory factory) {
    State().Factory = factory;
}

RModule* RModule::EnsureGlobalResources() {
    ProcessState& state = State();
    const RSynchronizer::Locker locker(state.Lock);
    if (state.Module) return state.Module;
    std::unique_ptr<RModule> module = RGuardEntry("RModule::RModule", std::unique_ptr<RModule>(), [&] {
        return state.Factory ? state.Factory() : std::make_unique<RModule>();
    });
    if (!module) return nullptr;
    // Initialised before anyone can see it.
    module->Initialize();
    state.Module = module.release();
    RLibrary::SetModuleRelease(&RModule::ReleaseGlobalResources);
    return state.Module;
}

void RModule::ReleaseGlobalResources() {
    ProcessState& state = State();
    std::vector<std::function<void()>> cleanUps;
    {
        const RSynchronizer::Locker locker(state.Lock);
        RModule* module = state.Module.exchange(nullptr);
        if (!module) return;
        // Under the loader lock COM must be left as it is: the host's use of it is not ours to end.
        if (RLibrary::IsDetaching()) module->Com.Abandon();
        RGuardEntry("RModule::~RModule", [&] { delete module; });
        cleanUps = std::move(state.CleanUps);
        state.CleanUps.clear();
    }
    RunCleanUps(std::move(cleanUps));
    RSetTranslationDictionary(nullptr);
}

void RModule::ReleaseUnreferenced() {
    ProcessState& state = State();
    const RSynchronizer::Locker locker(state.Lock);
    if (state.References == 0) ReleaseGlobalResources();
}

void RModule::AddCleanUp(std::function<void()> cleanUp) {
    ProcessState& state = State();
    const RSynchronizer::Locker locker(state.Lock);
    state.CleanUps.push_back(std::move(cleanUp));
}

RModule* RModule::InitializeForLoader(const RLibraryInitRecord* record) noexcept {
    return RGuardEntry("RLibraryDLLInitialize", static_cast<RModule*>(nullptr), [&]() -> RModule* {
        if (!record || !record->Services || !record->GlobalLock) return nullptr;
        RLibrary::ServiceTable = *record->Services;
        RLibrary::GlobalLock = record->GlobalLock;
        return EnsureGlobalResources();
    });
}

RString RModule::GetDataPath(const RString& name) {
    return RGuardEntry("RModule::GetDataPath", [&] {
        RString folder = RFile::NormalizePath(RFileName::Combine(RFile::GetSystemPath(RSystemPath::UserData), name));
        try {
            RFile::CreatePath(folder);
        } catch (const RException&) {
            // The caller finds out when it writes there.
        }
        return folder;
    });
}

RString RModule::GetGlobalDataPath() {
    return GetDataPath("Data"_s);
}

RString RModule::LoadDocumentation(const RString& name) const {
    return RGuardEntry("RModule::LoadDocumentation", [&] {
        const RString folder = GetGlobalDataPath();
        if (folder.IsEmpty()) return RString();
        const RString path = RFileName::Combine(RFileName::Combine(folder, DocumentationName), name + ".txt"_s);
        if (!RFile::Exists(path)) return RString();
        RStdFileStream file(path);
        return file.ReadAllText(true);
    });
}

RModule::RModule() : Resources(std::make_unique<RResourcePack>()) {}

RModule::~RModule() = default;

void RModule::Initialize() {
    RGuardEntry("RModule::Initialize", [&] {
        Path = RFile::NormalizePath(RString(platform::ModulePath(RLibrary::GetLibraryHandle())));
        if (Name.IsEmpty()) Name = RFile::GetFileTitle(Path);
        LoadResources();
    });
}

void RModule::LoadResources() {
    if (const std::span<const uint8_t> embedded = RGetEmbeddedPack(); !embedded.empty()) {
        RMemoryStream stream(embedded);
        Resources->LoadFromMemoryStream(stream);
        if (!Resources->GetAttributes().empty() || Resources->GetSubItemCount() > 0) return;
    }
    const RString file = RFileName::SetExtension(Path, RString(kResourceFileExtension));
    if (!RFile::Exists(file) || RFile::IsDirectory(file)) return;
    RMemoryStream stream;
    RFile::CopyToStream(file, stream);
    stream.Seek(0);
    Resources->LoadFromStream(stream);
}

namespace {

/// Filled at start-up only, so it is read without a lock.
std::vector<std::function<void(RDynamicLibrary&)>>& LibrarySteps() {
    static std::vector<std::function<void(RDynamicLibrary&)>> steps;
    return steps;
}

}  // namespace

void RModule::AddLibraryStep(std::function<void(RDynamicLibrary& library)> step) {
    LibrarySteps().push_back(std::move(step));
}

void RModule::DLLLoaded(RDynamicLibrary& library) {
    RGuardEntry("RModule::DLLLoaded", [&] {
        using Initializer = RModule* (*)(const RLibraryInitRecord*);
        const RLibraryInitRecord record{&RLibrary::ServiceTable, RLibrary::GlobalLock.load(), library.GetPath()};
        library.CheckLoaded();
        if (void* entry = platform::FindExport(library.Handle, "RLibraryDLLInitialize")) {
            library.Module = reinterpret_cast<Initializer>(entry)(&record);
        }
    });
    for (const auto& step : LibrarySteps()) step(library);
}

namespace {

struct ProcessService {
    const char* Name;
    RModule::Service Call;
};

/// Filled at start-up only, so it is read without a lock.
std::vector<ProcessService>& ProcessServices() {
    static std::vector<ProcessService> services;
    return services;
}

}  // namespace

void RModule::AddProcessService(const char* name, Service service) {
    ProcessServices().push_back({name, std::move(service)});
}

int64_t RModule::CallService(const char* name, RPluginArgs& args) {
    if (SameServiceName(name, "RRegisterAllPlugins")) {
        const char* text = args[0].As<const char*>();
        RegisterAllPlugins(RString(text));
        return 0;
    }
    for (const NamedService& service : Services) {
        if (SameServiceName(name, service.Name)) return service.Call(args);
    }
    for (const ProcessService& service : ProcessServices()) {
        if (SameServiceName(name, service.Name)) return service.Call(args);
    }
    return kNoSuchService;
}

// Kept for the documented service table of a module; the product's module adds none.
void RModule::AddService(const char* name, Service service) {
    Services.push_back({name, std::move(service)});
}

RModule::Reference::Reference() {
    ProcessState& state = State();
    const RSynchronizer::Locker locker(state.Lock);
    ++state.References;
    EnsureGlobalResources();
}

RModule::Reference::~Reference() {
    ProcessState& state = State();
    // In one hold with the count: a reference taken in between would otherwise lose its module.
    const RSynchronizer::Locker locker(state.Lock);
    if (--state.References == 0) ReleaseGlobalResources();
}
