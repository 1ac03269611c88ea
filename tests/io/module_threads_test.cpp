/*
 * Puts the making and releasing of the global module under contention. One test lets eight threads
 * ask for it at once and counts how often the factory runs; the other lets four threads take and
 * drop references, so that the module keeps coming and going.
 */
#include <thread>
#include <vector>

#include "io/module.h"
#include "support/core/printers.h"

namespace {

// Not atomic, so the count relies on the factory never being entered by two threads at once.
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
    // Each thread writes only its own element, and the vector does not grow, so the results need
    // no lock before the joins.
    for (RModule*& module : seen) threads.emplace_back([&module] { module = RModule::EnsureGlobalResources(); });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(Created, 1);
    for (RModule* module : seen) EXPECT_EQ(module, RModule::Get());

    RModule::ReleaseGlobalResources();
    EXPECT_EQ(RModule::Get(), nullptr);
}

namespace {

/// Skips the resources, so that the module can come and go quickly.
class BareModule : public RModule {
public:
    void Initialize() override {}
};

std::unique_ptr<RModule> MakeBareModule() {
    return std::make_unique<BareModule>();
}

}  // namespace

TEST(Module, AReferenceTakenWhileTheLastGoesKeepsItsModule) {
    RModule::SetFactory(MakeBareModule);
    std::vector<std::thread> instances;
    for (int i = 0; i < 4; ++i) {
        instances.emplace_back([] {
            for (int round = 0; round < 300; ++round) {
                // Must come before Get: only a held reference keeps the module from being released
                // by another thread.
                const RModule::Reference reference;
                RModule* module = RModule::Get();
                ASSERT_NE(module, nullptr);
                // The name is empty because Initialize was skipped. Reading it makes the thread
                // really use the module that its reference should keep alive.
                EXPECT_TRUE(module->GetName().IsEmpty());
            }
        });
    }
    for (std::thread& instance : instances) instance.join();
    EXPECT_EQ(RModule::Get(), nullptr);
}
