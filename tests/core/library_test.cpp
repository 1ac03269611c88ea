#include "core/library.h"

#include "core/lock.h"
#include "core/object.h"
#include "support/core/printers.h"

#include <cmath>
#include <thread>
#include <vector>

namespace {

std::vector<RString> Journal;

/// Notes its destruction, and what the process's module pointer was meanwhile.
class TestModule : public RObject {
public:
    ~TestModule() override { Journal.push_back(RLibrary::GetModule() ? "deleted while found" : "deleted"); }
};

std::unique_ptr<RObject> MakeTestModule() {
    return std::make_unique<TestModule>();
}

class Module : public testing::Test {
protected:
    Module() {
        Journal.clear();
        RLibrary::SetModuleFactory(MakeTestModule);
    }
    ~Module() override {
        RLibrary::DeleteModule();
        RLibrary::SetModuleFactory(nullptr);
    }
};

TEST_F(Module, LivesWhileAnyoneUsesIt) {
    EXPECT_EQ(RLibrary::GetModule(), nullptr);
    RObject* first = RLibrary::AcquireModule();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RLibrary::AcquireModule(), first);
    EXPECT_EQ(RLibrary::GetModule(), first);

    RLibrary::AddCleanUp([] { Journal.push_back("first clean-up"); });
    RLibrary::AddCleanUp([] { Journal.push_back("second clean-up"); });
    RLibrary::ReleaseModule();
    EXPECT_TRUE(Journal.empty());
    RLibrary::ReleaseModule();
    EXPECT_EQ(Journal, (std::vector<RString>{"deleted", "second clean-up", "first clean-up"}));
    EXPECT_EQ(RLibrary::GetModule(), nullptr);

    // A surplus release changes nothing, and the next use makes a new module.
    RLibrary::ReleaseModule();
    EXPECT_NE(RLibrary::AcquireModule(), nullptr);
    EXPECT_EQ(Journal.size(), 3);
}

TEST_F(Module, UsesFromSeveralThreadsShareOneModule) {
    std::atomic<int> created = 0;
    Journal.reserve(1000);
    RLibrary::SetModuleFactory([]() -> std::unique_ptr<RObject> { return std::make_unique<TestModule>(); });
    {
        std::vector<std::jthread> instances;
        for (int i = 0; i < 4; ++i) {
            instances.emplace_back([&] {
                for (int round = 0; round < 200; ++round) {
                    RObject* module = RLibrary::AcquireModule();
                    EXPECT_NE(module, nullptr);
                    EXPECT_EQ(RLibrary::GetModule(), module);
                    RLibrary::ReleaseModule();
                }
                ++created;
            });
        }
    }
    EXPECT_EQ(created, 4);
    EXPECT_EQ(RLibrary::GetModule(), nullptr);
}

TEST_F(Module, IsDeletedAtUnloadWhateverItsUses) {
    RLibrary::AcquireModule();
    RLibrary::AcquireModule();
    RLibrary::DeleteModule();
    EXPECT_EQ(Journal, std::vector<RString>{"deleted"});
    EXPECT_EQ(RLibrary::GetModule(), nullptr);
    RLibrary::SetModuleFactory(nullptr);
    EXPECT_EQ(RLibrary::AcquireModule(), nullptr);
}

TEST(Library, MemoryServices) {
    const RLibrary::Services& services = RLibrary::ServiceTable;
    void* block = services.Reallocate(nullptr, 16);
    ASSERT_NE(block, nullptr);
    block = services.Reallocate(block, 64);
    EXPECT_EQ(services.Reallocate(block, 0), nullptr);
    EXPECT_EQ(ThrownMessage([&] { services.Release(nullptr); }), "NULL cannot be released.");
    services.Release(services.Allocate(1));
    services.Hooks[0]();
    services.Hooks[1]();
}

TEST(Library, AdoptsTheLoadersServicesAndLock) {
    RSynchronizer* const ownLock = RLibrary::GlobalLock;
    const RLibrary::Services ownServices = RLibrary::ServiceTable;
    RLock loaderLock;
    RLibrary::Services loaderServices = ownServices;
    loaderServices.Hooks[0] = [] { Journal.push_back("loader's hook"); };

    Journal.clear();
    RLibrary::AdoptLoader(&loaderServices, &loaderLock);
    RLibrary::ServiceTable.Hooks[0]();
    EXPECT_EQ(Journal, std::vector<RString>{"loader's hook"});
    EXPECT_EQ(RLibrary::GlobalLock, &loaderLock);
    RLibrary::AdoptLoader(nullptr, nullptr);
    EXPECT_EQ(RLibrary::GlobalLock, &loaderLock);

    RLibrary::AdoptLoader(&ownServices, ownLock);
    EXPECT_EQ(RLibrary::GlobalLock, ownLock);
}

TEST(Library, AGlobalLockerReleasesTheLockItTook) {
    RSynchronizer* const ownLock = RLibrary::GlobalLock;
    RLock loaderLock;
    {
        const RGlobalLocker locker;
        RLibrary::GlobalLock = &loaderLock;
    }
    RLibrary::GlobalLock = ownLock;
    // Had the locker released the replacement instead, the own lock would still be held here, and the loader's lock
    // released without being held.
    std::jthread([&] {
        EXPECT_EQ(ownLock->Acquire(0), RWaitResult::Acquired);
        ownLock->Release();
        EXPECT_EQ(loaderLock.Acquire(0), RWaitResult::Acquired);
        loaderLock.Release();
    });
}

TEST(Library, StartValues) {
    EXPECT_EQ(RLibrary::ReferencePitch, std::pow(2.0, 0.25) * 440.0);
    RLibrary::RandomSeed = 1;
    EXPECT_EQ(RLibrary::NextRandom(), (1u * 214013 + 2531011) >> 16);
    EXPECT_EQ(RLibrary::RandomSeed, 1u * 214013 + 2531011);
    RLibrary::RandomSeed64 = uint64_t{1} << 40;
    EXPECT_EQ(RLibrary::NextRandomSeed64(), (uint64_t{1} << 40) * 214013 + 2531011);
    // Every processor that runs the tests has both.
    EXPECT_TRUE(RLibrary::HasSse() && RLibrary::HasSse2());
    EXPECT_FALSE(RLibrary::IsDetaching());
    EXPECT_NE(RLibrary::GetLibraryHandle(), nullptr);
}

}  // namespace
