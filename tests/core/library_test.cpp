#include "core/library.h"

#include "core/lock.h"
#include "support/core/printers.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace {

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

// The process stays detaching; each test runs in a process of its own.
TEST(Library, DetachingReleasesTheModuleOnce) {
    static std::atomic<int32_t> releases = 0;
    RLibrary::SetModuleRelease([] {
        EXPECT_TRUE(RLibrary::IsDetaching());
        ++releases;
    });
    EXPECT_TRUE(RLibrary::ProcessAttach(nullptr));
    RLibrary::ProcessDetach();
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(RLibrary::IsDetaching());
}

}  // namespace
