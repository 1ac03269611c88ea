// The module starts COM for the thread that makes it, and must leave the host's own use of COM as it found it.

#include <objbase.h>

#include <memory>
#include <thread>

#include "core/library.h"
#include "io/module.h"
#include "support/core/printers.h"

TEST(ModuleCom, UndoesOnlyAStartOfItsOwnOnItsOwnThread) {
    // The host's thread already runs COM in another mode, so the module's start fails and must not be undone.
    std::thread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        { const RModule module; }
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE) << "The host's COM was stopped.";
        CoUninitialize();
        CoUninitialize();
    }).join();

    // Made on one thread and destroyed on another, which has COM of its own.
    std::thread([] {
        auto module = std::make_unique<RModule>();
        std::thread([&] {
            ASSERT_EQ(CoInitialize(nullptr), S_OK);
            module.reset();
            EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "The host's COM was stopped on the thread that destroyed it.";
            CoUninitialize();
            CoUninitialize();
        }).join();
        // The start on this thread is left running rather than undone on the wrong one.
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    }).join();
}

TEST(ModuleCom, LeavesComRunningWhenTheLibraryIsUnloaded) {
    std::thread([] {
        ASSERT_TRUE(RModule::EnsureGlobalResources());
        // Under the loader lock, stopping COM could end the host's own use of it.
        RLibrary::ProcessDetach();
        EXPECT_EQ(RModule::Get(), nullptr);
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "COM was stopped at unload.";
        CoUninitialize();
        CoUninitialize();
    }).join();
}
