#include <gtest/gtest.h>

#include <thread>

#include "core/event_base.h"
#include "support/core/busy_thread.h"
#include "support/plugin/test_plugin.h"

namespace {

// A rebuild of the parameter set forgets the controls that wait for a refresh, while a parameter that the audio
// thread changes keeps adding itself to that list.
TEST(AutomationThreadsTest, ForgettingTheWaitingRefreshesMeetsChangesFromTheAudioThread) {
    auto plugin = MakeTestPlugin();
    const std::vector<RAudioPlugin::AutomationAdapter*> adapters = plugin->GetAutomationAdapters();
    ASSERT_GE(adapters.size(), 2u);

    {
        const BusyThread rebuild([&] { plugin->DestroyTemporaryAutomationAdapters(); });
        std::thread audio([&] {
            for (int32_t change = 0; change < 20000; ++change) {
                plugin->NeedUpdateEditor(*adapters[change % 2]);
            }
        });
        audio.join();
    }
    EXPECT_EQ(plugin->GetAutomationAdapters().size(), adapters.size());
}

}  // namespace
