/*
 * Loads the packaged library into the test process and checks its exports, its unloading and the
 * modules it creates. The plain tests pair LoadLibraryW with FreeLibrary themselves; the others
 * hand the handle to an RDynamicLibrary in an inner block, pass that to DLLLoaded on the loader's
 * own RModule, and look at the process again once the block has ended. The tests share one
 * process, so a library that stayed loaded would carry its state into the next one.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "gui_core/windows.h"
#include "hosts/vst2/vst2_interface.h"
#include "hosts/win32/packaged_library.h"
#include "io/dynamic_library.h"
#include "io/module.h"
#include "support/core/printers.h"
#include "support/gui_core/gui_fixture.h"

namespace {

// Gives false both for a missing export and for one that returns false, so a single EXPECT_TRUE
// covers both. The cast goes through void* because compilers can warn about a direct cast between
// unlike function types.
bool Call(HMODULE library, const char* name) {
    const FARPROC entry = GetProcAddress(library, name);
    return entry && reinterpret_cast<bool (*)()>(reinterpret_cast<void*>(entry))();
}

TEST(Library, LoadsAndUnloads) {
    for (int round = 0; round < 3; ++round) {
        const HMODULE library = LoadLibraryW(kPackagedLibrary);
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(Call(library, "InitDll"));
        EXPECT_TRUE(Call(library, "ExitDll"));
        EXPECT_TRUE(FreeLibrary(library));
        // GetModuleHandleW adds no reference, so null here means that the last one is gone, and
        // each round starts from a fresh load.
        EXPECT_EQ(GetModuleHandleW(kPackagedLibrary), nullptr);
    }
}

TEST(Library, ExportsEveryEntryPoint) {
    const HMODULE library = LoadLibraryW(kPackagedLibrary);
    ASSERT_NE(library, nullptr);
    for (const char* name : {"VSTPluginMain", "main", "GetPluginFactory", "InitDll", "ExitDll", "RLibraryDLLInitialize",
                             "SyncorAudioEffectPluginInterface"}) {
        EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
    }
    // Equal addresses: both names lead to one function.
    EXPECT_EQ(GetProcAddress(library, "main"), GetProcAddress(library, "VSTPluginMain"));
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(Library, ALoadingModuleSharesItsServicesAndGetsTheProductsModule) {
    RModule* own = RModule::EnsureGlobalResources();
    ASSERT_NE(own, nullptr);
    {
        const HMODULE handle = LoadLibraryW(kPackagedLibrary);
        ASSERT_NE(handle, nullptr);
        // No FreeLibrary follows: the check after the block expects the handle to be gone once
        // this object is destroyed.
        RDynamicLibrary library(u"Syncor.dll", handle);
        own->DLLLoaded(library);
        RModule* first = library.GetModule();
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, own);
        EXPECT_EQ(first->GetName(), "Korvane Syncor");
        // A second call adopts the services again but keeps the module.
        own->DLLLoaded(library);
        EXPECT_EQ(library.GetModule(), first);
    }
    EXPECT_EQ(GetModuleHandleW(kPackagedLibrary), nullptr);
    RModule::ReleaseGlobalResources();
}

// The loader's GUI runs: the library it loads takes it over instead of starting its own, and gives it back whole when
// it is unloaded.
class LibraryWithGui : public RGuiTest {};

TEST_F(LibraryWithGui, ALoadedLibraryTakesTheLoadersGuiAndLeavesItWhole) {
    RWindows::RegisterModuleServices();
    RModule* own = RModule::Get();
    ASSERT_NE(own, nullptr);
    RWindows* windows = RWindows::Find();
    ASSERT_NE(windows, nullptr);
    {
        const HMODULE handle = LoadLibraryW(kPackagedLibrary);
        ASSERT_NE(handle, nullptr);
        RDynamicLibrary library(u"Syncor.dll", handle);
        own->DLLLoaded(library);
        ASSERT_NE(library.GetModule(), nullptr);
        // Again, as a loader that is told twice: the library keeps what it took.
        own->DLLLoaded(library);
        EXPECT_NE(library.GetModule(), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(kPackagedLibrary), nullptr);
    EXPECT_EQ(RWindows::Find(), windows);
    // An unchanged pointer alone would not show that the GUI still works, so a window is made,
    // shown and its messages handled after the unload.
    auto window = MakeWindow<RTestWindow>();
    window->Show();
    System.ProcessMessages();
    EXPECT_TRUE(window->IsVisible());
}

// Answers the version query with 2400, for VST 2.4, and every other opcode with 0.
Vst2::VstIntPtr Host(Vst2::AEffect*, int32_t opcode, int32_t, Vst2::VstIntPtr, void*, float) {
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

TEST(Library, TheFirstInstanceMakesTheProductsModule) {
    RModule* own = RModule::EnsureGlobalResources();
    ASSERT_NE(own, nullptr);
    {
        const HMODULE handle = LoadLibraryW(kPackagedLibrary);
        ASSERT_NE(handle, nullptr);
        RDynamicLibrary library(u"Syncor.dll", handle);
        using Entry = Vst2::AEffect* (*)(Vst2::AudioMasterCallback);
        const auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(handle, "VSTPluginMain")));
        ASSERT_NE(entry, nullptr);
        Vst2::AEffect* effect = entry(&Host);
        ASSERT_NE(effect, nullptr);
        // The loader's entry finds the module that the instance made, rather than making one.
        own->DLLLoaded(library);
        ASSERT_NE(library.GetModule(), nullptr);
        EXPECT_EQ(library.GetModule()->GetName(), "Korvane Syncor");
        // The dispatcher is code inside the library, so the instance must be closed before the
        // block ends.
        effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
    }
    RModule::ReleaseGlobalResources();
}

}  // namespace
