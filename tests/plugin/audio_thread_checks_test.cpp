/*
 * Shows that a GUI-only call made during a block ends the process, while the same call from the
 * same thread passes after a block.
 */
#include "core/thread_checks.h"

#if SYNCOR_THREAD_CHECKS

#include <gtest/gtest.h>

#include "support/plugin/test_plugin.h"

namespace {

TEST(AudioThreadChecksDeathTest, AGuiEntryCalledFromABlockStopsTheProgram) {
    // In this style the child process runs the test again from its start, so the setup above the
    // death check runs there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto plugin = MakeTestPlugin();
    TestChannels inputs(1, 2, 64), outputs(1, 2, 64);
    plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 64, true);
    // The thread that played the block is no audio thread once the block is over.
    plugin->SetEditorOpen(false);

    GetTestEffect(*plugin).DuringBlock = [&] { plugin->SetEditorOpen(false); };
    EXPECT_DEATH(plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 64, true),
                 "Thread check failed: void RAudioPlugin::SetEditorOpen\\(bool\\) is for the GUI thread, but runs on "
                 "thread [0-9]+, an audio thread");
}

}  // namespace

#endif
