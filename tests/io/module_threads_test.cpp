#include <thread>
#include <vector>

#include "io/module.h"
#include "support/core/printers.h"

namespace {

int32_t Created = 0;

std::unique_ptr<RModule> MakeCountedModule() {
    ++Created;
    return std::make_unique<RModule>();
}

}  // namespace

TEST(Module, IsMadeOnceForAllThreads) {
    RModule::SetFactory(MakeCountedModule);
    std::vector<RModule*> seen(8);
    std::vector<std::thread> threads;
    for (RModule*& module : seen) threads.emplace_back([&module] { module = RModule::EnsureGlobalResources(); });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(Created, 1);
    for (RModule* module : seen) EXPECT_EQ(module, RModule::Get());

    RModule::ReleaseGlobalResources();
    EXPECT_EQ(RModule::Get(), nullptr);
}
