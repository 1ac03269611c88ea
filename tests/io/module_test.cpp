/*
 * Takes the global module through its life: made on demand by a factory, asked for services by
 * name, given a loader's services and lock, held by references and released with its clean-ups.
 * The module, the service table and the lock belong to the whole process, so tests that make the
 * module also see it released, and the loader test puts table and lock back. The dynamic library
 * tests work with local modules instead.
 */
#include <utility>
#include <vector>

#include "core/library.h"
#include "core/lock.h"
#include "core/plugin_args.h"
#include "io/dynamic_library.h"
#include "io/file.h"
#include "io/module.h"
#include "platform/module.h"
#include "support/core/printers.h"

namespace {

class TestModule : public RModule {
public:
    TestModule() {
        // The two names differ only in case, so they collide in a look-up that ignores case. The
        // -2 would betray that the later one had answered.
        AddService("Echo", [](RPluginArgs& args) { return args[0].As<int64_t>(); });
        AddService("echo", [](RPluginArgs&) { return int64_t(-2); });
    }

    // Keeps the argument, so that a test can see that the service call arrived at this override.
    void RegisterAllPlugins(const RString& text) override { Registered = text; }

    RString Registered;
};

std::unique_ptr<RModule> MakeTestModule() {
    return std::make_unique<TestModule>();
}

}  // namespace

TEST(Module, KnowsItsLibrary) {
    const RModule& module = *RModule::EnsureGlobalResources();
    // The module keeps its path in normalized form, so the platform's answer has to be normalized
    // before the two are compared.
    EXPECT_EQ(module.GetPath(), RFile::NormalizePath(RString(platform::ModulePath(RLibrary::GetLibraryHandle()))));
    EXPECT_EQ(module.GetName(), RFile::GetFileTitle(module.GetPath()));
    EXPECT_EQ(module.GetDocumentationName(), u"Doc");
    RModule::ReleaseGlobalResources();
    EXPECT_EQ(RModule::Get(), nullptr);
}

TEST(Module, AnswersServicesByNameInAnyCase) {
    // The factory has to be set before the module is made, or the cast on the next line would
    // treat another class as a TestModule.
    RModule::SetFactory(MakeTestModule);
    auto& module = static_cast<TestModule&>(*RModule::EnsureGlobalResources());
    RPluginArgs number(int64_t(42));
    // Matches both registered names; 42 shows that the first one registered wins.
    EXPECT_EQ(module.CallService("ECHO", number), 42);
    // An unknown name is told by a return value and not by an exception.
    EXPECT_EQ(module.CallService("nothing", number), RModule::kNoSuchService);
    RPluginArgs text("all");
    // TestModule registers no such service: the base class offers it and passes the text on to the
    // virtual method.
    EXPECT_EQ(module.CallService("rREGISTERallPLUGINS", text), 0);
    EXPECT_EQ(module.Registered, u"all");
    RModule::ReleaseGlobalResources();
}

// The body of the export by which a loading module shares its memory services and framework-wide lock.
TEST(Module, AdoptsTheLoadersServicesAndLock) {
    // Both are globals that the adoption overwrites, so they are saved here and restored at the
    // end.
    RSynchronizer* const ownLock = RLibrary::GlobalLock;
    const RLibrary::Services ownServices = RLibrary::ServiceTable;
    // Static, so that the hook's lambda can reach it without a capture.
    static std::vector<int32_t> hooks;
    RLock loaderLock;
    RLibrary::Services loaderServices = ownServices;
    // Only the loader's copy of the table gets this hook. Calling it later through the library's
    // own table therefore proves that the table was taken over.
    loaderServices.Hooks[0] = [] { hooks.push_back(1); };

    EXPECT_EQ(RModule::InitializeForLoader(nullptr), nullptr);
    // A record without a lock is refused as a whole, just like a null record: no module comes back
    // and the library's lock stays as it was.
    const RLibraryInitRecord withoutLock{&loaderServices, nullptr, {}};
    EXPECT_EQ(RModule::InitializeForLoader(&withoutLock), nullptr);
    EXPECT_EQ(RLibrary::GlobalLock, ownLock);

    const RLibraryInitRecord record{&loaderServices, &loaderLock, {}};
    // Two statements: the order in which one call's arguments are worked out is the compiler's to choose.
    RModule* const module = RModule::InitializeForLoader(&record);
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(module, RModule::Get());
    RLibrary::ServiceTable.Hooks[0]();
    EXPECT_EQ(hooks, std::vector<int32_t>{1});
    EXPECT_EQ(RLibrary::GlobalLock, &loaderLock);

    RModule::ReleaseGlobalResources();
    RLibrary::ServiceTable = ownServices;
    // The global pointer must not keep pointing to loaderLock, which ends with this test.
    RLibrary::GlobalLock = ownLock;
}

TEST(Module, LivesWhileReferencedAndCleansUpAfter) {
    std::vector<int32_t> order;
    {
        // The first reference makes the module. The second one comes and goes while this one
        // lives, so its end must release nothing.
        const RModule::Reference first;
        ASSERT_TRUE(RModule::Get());
        RModule::AddCleanUp([&] { order.push_back(1); });
        RModule::AddCleanUp([&] { order.push_back(2); });
        { const RModule::Reference second; }
        EXPECT_TRUE(RModule::Get());
        EXPECT_TRUE(order.empty());
    }
    EXPECT_EQ(RModule::Get(), nullptr);
    // Clean-ups run in the reverse of the order in which they were added, and only once the last
    // reference has gone.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 1}));
}

TEST(Module, TheLibrarysExitReleasesOnlyAModuleThatNoInstanceHolds) {
    int32_t cleanUps = 0;
    {
        const RModule::Reference instance;
        RModule::AddCleanUp([&] { ++cleanUps; });
        // Does nothing while an instance holds the module; the clean-up waits for the end of the
        // block.
        RModule::ReleaseUnreferenced();
        EXPECT_TRUE(RModule::Get());
        EXPECT_EQ(cleanUps, 0);
    }
    EXPECT_EQ(cleanUps, 1);
    // As a loading module leaves it: made, but held by no instance.
    ASSERT_TRUE(RModule::EnsureGlobalResources());
    RModule::AddCleanUp([&] { ++cleanUps; });
    RModule::ReleaseUnreferenced();
    EXPECT_EQ(RModule::Get(), nullptr);
    // The count is 2 and not 3, because the first module's clean-up went with that module and does
    // not run again.
    EXPECT_EQ(cleanUps, 2);
}

TEST(DynamicLibrary, NeedsALibraryWithAModule) {
    RPluginArgs none;
    RDynamicLibrary empty;
    EXPECT_EQ(Thrown([&] { empty.CallService("x", none); })->Message, u"Dynamic link library has not been loaded.");

    // The test program exports no framework entry, so it gives no module.
    RDynamicLibrary program("program"_s, platform::MainProgramHandle());
    RModule module;
    // Looks for the framework's entry and leaves the library without a module when there is none.
    // A service call then fails with another message than for a library that was never loaded.
    module.DLLLoaded(program);
    EXPECT_EQ(program.GetModule(), nullptr);
    EXPECT_EQ(Thrown([&] { program.CallService("x", none); })->Message,
              u"The library does not support Korvane service access.");
}

TEST(DynamicLibrary, EveryLibraryStepSeesEachLibraryAfterItsSetUp) {
    std::vector<std::pair<RString, bool>> seen;
    // The step is added through the class, yet it is also run for libraries that a local module
    // reports.
    RModule::AddLibraryStep(
        [&](RDynamicLibrary& library) { seen.emplace_back(library.GetPath(), library.IsLoaded()); });
    RModule module;
    RDynamicLibrary program("program"_s, platform::MainProgramHandle());
    module.DLLLoaded(program);
    // A library whose own set-up fails still reaches the steps, which decide for themselves.
    RDynamicLibrary unloaded;
    module.DLLLoaded(unloaded);
    // One entry for each DLLLoaded call, in the order of the calls.
    EXPECT_EQ(seen, (std::vector<std::pair<RString, bool>>{{"program"_s, true}, {""_s, false}}));
}
