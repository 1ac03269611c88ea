/*
 * Drives the GUI's module services by name, then the whole life of a GUI that starts and ends with
 * a module instance. The service tests register their handlers once for the suite and send
 * requests through the global module, watching the effect in RWindows and RGuiThread. Both hold
 * process-wide state, so a test that sets it must also see it cleared, or the next one would find
 * a GUI in use.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/plugin_args.h"
#include "core/thread.h"
#include "gui_core/control_invalidator.h"
#include "gui_core/windows.h"
#include "io/module.h"
#include "support/gui_core/flat_style.h"
#include "support/gui_core/offscreen_window_system.h"

namespace {

class ModuleServices : public testing::Test {
protected:
    static void SetUpTestSuite() { RWindows::RegisterModuleServices(); }

    static int64_t Call(const char* name, RPluginArgs args) {
        return RModule::EnsureGlobalResources()->CallService(name, args);
    }

    RModule::Reference Module;
};

TEST_F(ModuleServices, ALoadedLibraryDrawsWithTheGuiOfItsLoaderAndLeavesItToTheLoader) {
    // Stands for the loader's root object, which this copy of the framework never touches itself.
    alignas(RWindows) static unsigned char loaders[sizeof(RWindows)] = {};
    // No RWindows is constructed here: the zeroed bytes give a distinct, aligned address, and the
    // test compares that address alone.
    auto* windows = reinterpret_cast<RWindows*>(loaders);
    EXPECT_EQ(Call("RWindowsConfiguration", RPluginArgs(windows)), 0);
    EXPECT_EQ(RWindows::Find(), windows);
    EXPECT_TRUE(RGuiThread::IsCalling()) << "the loader hands its GUI over on the GUI's thread";
    EXPECT_EQ(Call("rwindowsconfiguration", RPluginArgs(static_cast<RWindows*>(nullptr))), 0);
    EXPECT_EQ(RWindows::Find(), windows) << "a GUI in use is never replaced";
    // Starts with the value that must not remain, so the check also fails if the thread never
    // wrote it; join() makes the write visible before the read.
    bool elsewhere = true;
    std::thread([&] { elsewhere = RGuiThread::IsCalling(); }).join();
    EXPECT_FALSE(elsewhere);
    RWindows::Stop();
    EXPECT_EQ(RWindows::Find(), nullptr) << "stopping forgets the loader's GUI without destroying it";
    EXPECT_EQ(RGuiThread::Get(), 0u);
}

TEST_F(ModuleServices, NoStyleIsMadeOrRegisteredByName) {
    EXPECT_EQ(Call("RWindowsCreateStyle", RPluginArgs("Default")), 0);
    EXPECT_EQ(Call("RWindowsRegisterStyle", RPluginArgs(int32_t{1})), 0);
    EXPECT_EQ(Call("RWindowsUnknown", RPluginArgs()), RModule::kNoSuchService);
}

/// The host may unload the library once its last instance is gone, so nothing of the GUI may be left running then;
/// the next instance starts a GUI of its own module.
TEST(GuiLifetime, EndsWithTheLastInstance) {
    // The second round shows that the first left nothing that keeps a new GUI from starting.
    for (int32_t round = 0; round < 2; ++round) {
        {
            const RModule::Reference instance;
            RModule& module = *RModule::Get();
            RWindows::Start(module, std::make_unique<RFlatStyle>(), std::make_unique<ROffscreenWindowSystem>());
            ASSERT_NE(RWindows::Find(), nullptr);
            EXPECT_TRUE(RGuiThread::IsCalling());
            bool elsewhere = true;
            std::thread([&] { elsewhere = RGuiThread::IsCalling(); }).join();
            EXPECT_FALSE(elsewhere) << "only the thread that started the GUI runs it";
            EXPECT_EQ(&RWindows::Get().GetModule(), &module);
            EXPECT_TRUE(RControlInvalidatorThread::Get().IsCreated());
        }
        // No call to Stop() came before this: the end of the scope released the instance, and that
        // alone must end the GUI and its invalidator thread.
        EXPECT_EQ(RWindows::Find(), nullptr);
        EXPECT_EQ(RGuiThread::Get(), 0u);
        EXPECT_FALSE(RControlInvalidatorThread::Get().IsCreated());
    }
}

}  // namespace
