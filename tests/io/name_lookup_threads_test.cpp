#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/socket.h"
#include "support/io/silent_name_service.h"

namespace {

// Callers that stop waiting leave their look-ups to end alone; a look-up that is answered hands over the whole entry.
TEST(NameLookUps, ThoseLeftBehindEndAloneAndAnAnswerArrivesWhole) {
    {
        const SilentNameService silent;
        std::vector<std::thread> callers;
        for (int i = 0; i < 4; ++i) {
            callers.emplace_back([] { EXPECT_FALSE(platform::LookUpName("silent.invalid", 20)); });
        }
        for (std::thread& caller : callers) caller.join();
        EXPECT_EQ(SilentNameService::WaitUntilAsked(4), 4);
    }
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([] {
            const std::optional<platform::HostEntry> local = platform::LookUpName("localhost", -1);
            ASSERT_TRUE(local);
            EXPECT_EQ(local->Address, 0x0100007Fu);
        });
    }
    for (std::thread& caller : callers) caller.join();
}

}  // namespace
