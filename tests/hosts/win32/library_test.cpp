#include <gtest/gtest.h>
#include <windows.h>

#include "io/dynamic_library.h"
#include "io/module.h"
#include "support/core/printers.h"

namespace {

bool Call(HMODULE library, const char* name) {
    const FARPROC entry = GetProcAddress(library, name);
    return entry && reinterpret_cast<bool (*)()>(reinterpret_cast<void*>(entry))();
}

TEST(Library, LoadsAndUnloads) {
    for (int round = 0; round < 3; ++round) {
        const HMODULE library = LoadLibraryW(L"Syncor.dll");
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(Call(library, "InitDll"));
        EXPECT_TRUE(Call(library, "ExitDll"));
        EXPECT_TRUE(FreeLibrary(library));
        EXPECT_EQ(GetModuleHandleW(L"Syncor.dll"), nullptr);
    }
}

TEST(Library, ExportsEveryEntryPoint) {
    const HMODULE library = LoadLibraryW(L"Syncor.dll");
    ASSERT_NE(library, nullptr);
    for (const char* name : {"VSTPluginMain", "main", "GetPluginFactory", "InitDll", "ExitDll", "RLibraryDLLInitialize",
                             "SyncorAudioEffectPluginInterface"}) {
        EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
    }
    EXPECT_EQ(GetProcAddress(library, "main"), GetProcAddress(library, "VSTPluginMain"));
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(Library, ALoadingModuleSharesItsServicesAndGetsTheProductsModule) {
    RModule* own = RModule::EnsureGlobalResources();
    ASSERT_NE(own, nullptr);
    {
        const HMODULE handle = LoadLibraryW(L"Syncor.dll");
        ASSERT_NE(handle, nullptr);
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
    EXPECT_EQ(GetModuleHandleW(L"Syncor.dll"), nullptr);
    RModule::ReleaseGlobalResources();
}

}  // namespace
