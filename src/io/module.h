#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/library.h"
#include "core/object.h"
#include "core/string.h"
#include "core/string_list.h"
#include "platform/system.h"

class RDynamicLibrary;
class RDynamicLibrary;
class RPluginArgs;
class RResourcePack;

/// What a module hands to the export `RLibraryDLLInitialize` of a framework library that it has loaded.
struct RLibraryInitRecord {
    const RLibrary::Services* Services;
    RSynchronizer* GlobalLock;
    RString Path;
};

/// This library as an object: its name, resources, services and data folders. There is one while any plug-in instance
/// lives. It does not change after `Initialize`, so any thread may read it.
class RModule : public RObject {
public:
    class Reference;

    using Factory = std::unique_ptr<RModule> (*)();
    using Service = std::function<int64_t(RPluginArgs& args)>;
    static constexpr int64_t kNoSuchService = -1;

    // The module of the process

    /// Null before the first plug-in instance and after the last.
    static RModule* Get();

    /// Names the product's module class. Without a factory the module is a plain `RModule`.
    static void SetFactory(Factory factory);

    /// Creates and initialises the module unless there is one. Null when that failed. Prefer a `Reference`.
    static RModule* EnsureGlobalResources();

    /// Destroys the module, if there is one, whatever references remain.
    static void ReleaseGlobalResources();

    /// Destroys the module unless a reference holds it. For the library's exit entry, which hosts call before they
    /// unload it and outside the loader lock, so that the clean-ups can still join threads.
    static void ReleaseUnreferenced();

    /// Runs `cleanUp` once, when the module is next released and after the module's own destructor; the latest first.
    /// For what higher layers start on demand and must end before the library is unloaded: threads, window classes,
    /// FreeType.
    static void AddCleanUp(std::function<void()> cleanUp);

    /// The body of the export `RLibraryDLLInitialize`: adopts the loader's services and lock. Null on failure.
    static RModule* InitializeForLoader(const RLibraryInitRecord* record) noexcept;

    // Data folders. They are created on demand and have no "/" at the end. None of these throws; an empty result means
    // that there is nowhere to store anything, and must not be joined with a file name.

    /// `name` in the user's folder "Korvane".
    static RString GetDataPath(const RString& name);
    /// The folder with this module's name.
    RString GetDataPath() const { return GetDataPath(Name); }
    /// "Data", which all of the maker's products share.
    static RString GetGlobalDataPath();

    // The object

    /// Starts COM on the calling thread.
    RModule();
    ~RModule() override;

    /// Finds the path, the name unless it is set, and the resources. Does not throw.
    virtual void Initialize();

    /// Lets another library's copy of the framework share this one's services and lock. Does not throw.
    virtual void DLLLoaded(RDynamicLibrary& library);

    /// The service "RRegisterAllPlugins", for modules that hold several.
    virtual void RegisterAllPlugins(const RString&) {}

    /// The case of the name does not matter. After the module's own services come those of the process.
    int64_t CallService(const char* name, RPluginArgs& args);

    /// A service that every module of the process answers after its own, for the layers that the module cannot name.
    /// Only at start-up, before any module is asked.
    static void AddProcessService(const char* name, Service service);
    /// What `DLLLoaded` also hands every library that it has set up, for the layers that the module cannot name. Each
    /// step catches its own exceptions. Only at start-up.
    static void AddLibraryStep(std::function<void(RDynamicLibrary& library)> step);

    const RString& GetPath() const { return Path; }
    const RString& GetName() const { return Name; }
    const RString& GetDocumentationName() const { return DocumentationName; }
    /// The documentation text `name` (an STML file of the shared data folder's documentation set of this module), or
    /// an empty text when there is none or it cannot be read. Never throws.
    RString LoadDocumentation(const RString& name) const;
    /// Text files that the generated documentation includes where they exist.
    const RStringList& GetDocumentationIncludes() const { return DocumentationIncludes; }
    /// Whether the menu bars that definitions make take the mouse in an inactive window, so that the pointer slides
    /// from entry to entry while a dropped menu has the focus.
    bool GetDefinedMenuBarsTakeInactiveMouse() const { return DefinedMenuBarsTakeInactiveMouse; }
    const RResourcePack& GetResources() const { return *Resources; }

protected:
    /// Of two services with one name, the first answers.
    void AddService(const char* name, Service service);

    RString Name;
    RString DocumentationName = "Doc"_s;
    RStringList DocumentationIncludes;
    bool DefinedMenuBarsTakeInactiveMouse = false;

private:
    struct NamedService {
        const char* Name;
        Service Call;
    };

    void LoadResources();

    platform::ComScope Com;
    RString Path;
    std::unique_ptr<RResourcePack> Resources;
    std::vector<NamedService> Services;
};

/// Keeps the module alive. Every plug-in instance holds one, whichever interface created it, from before its first use
/// of the framework until after its last. The last one to go releases the module. Any thread.
class RModule::Reference {
public:
    Reference();
    ~Reference();
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
};
