#include "core/library.h"

#include <cstdlib>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/lock.h"
#include "platform/clock.h"
#include "platform/module.h"
#include "platform/system.h"

namespace RLibrary {
namespace {

// Constructed before, and destroyed after, every other static object.
[[gnu::init_priority(101)]] RLock OwnGlobalLock;

std::atomic<bool> Detaching = false;
std::atomic<void*> LibraryHandle = nullptr;
platform::ProcessorFeatures Processor;

uint64_t SeedFromLocalTime() {
    const RDateTime now = RDateTime::Now();
    const auto days = static_cast<uint64_t>(now.Date.ToDayNumber());
    const uint64_t seconds = days * 86400 + (now.Hour * 60 + now.Minute) * 60 + now.Second;
    const uint64_t microseconds = seconds * 1'000'000 + now.Microseconds;
    return (microseconds + 1) * (microseconds * 0xABCDEF12);
}

struct StartValues {
    StartValues() {
        Processor = platform::QueryProcessorFeatures();
        RandomSeed = platform::TickCount();
        RandomSeed64 = SeedFromLocalTime();
    }
};

[[gnu::init_priority(101)]] const StartValues AtLoad;

template <typename Seed>
Seed Advance(std::atomic<Seed>& seed) {
    Seed current = seed;
    while (!seed.compare_exchange_weak(current, AdvanceSeed(current))) {
    }
    return AdvanceSeed(current);
}

void* CheckAllocation(void* block) {
    if (!block) RThrow("Out of memory."_s);
    return block;
}

void* RMemoryAllocate(size_t size) {
    return CheckAllocation(std::malloc(size));
}

void RMemoryRelease(void* block) {
    if (!block) RThrow("NULL cannot be released.");
    std::free(block);
}

void* RMemoryReallocate(void* block, size_t size) {
    if (size == 0) {
        if (block) ServiceTable.Release(block);
        return nullptr;
    }
    return block ? CheckAllocation(std::realloc(block, size)) : ServiceTable.Allocate(size);
}

void DoNothing() {}

constexpr char16_t kFatalMessage[] = u"Fatal exception occured. Please contact the developer.";

std::atomic<void (*)()> ModuleRelease = nullptr;

}  // namespace

constinit std::atomic<RSynchronizer*> GlobalLock = &OwnGlobalLock;
constinit std::atomic<uint32_t> RandomSeed = 0;
constinit std::atomic<uint64_t> RandomSeed64 = 0;
constinit Services ServiceTable = {RMemoryAllocate, RMemoryRelease, RMemoryReallocate, {DoNothing, DoNothing}};

bool ProcessAttach(void* moduleHandle) noexcept {
    try {
        Processor = platform::QueryProcessorFeatures();
        Attach(moduleHandle);
        return true;
    } catch (...) {
        platform::ShowFatalMessage(kFatalMessage);
        return false;
    }
}

void ProcessDetach() noexcept {
    BeginDetach();
    try {
        if (const auto release = ModuleRelease.load()) release();
    } catch (...) {
        platform::ShowFatalMessage(kFatalMessage);
    }
}

void Attach(void* moduleHandle) {
    LibraryHandle = moduleHandle;
}

void BeginDetach() {
    Detaching = true;
}

bool IsDetaching() {
    return Detaching;
}

void* GetLibraryHandle() {
    void* handle = LibraryHandle;
    return handle ? handle : platform::MainProgramHandle();
}

bool HasSse() {
    return Processor.Sse;
}

bool HasSse2() {
    return Processor.Sse2;
}

uint32_t NextRandom() {
    return Advance(RandomSeed) >> 16;
}

uint32_t NextRandom15() {
    return NextRandom() & kMaxRandom15;
}

uint64_t NextRandomSeed64() {
    return Advance(RandomSeed64);
}

void SetModuleRelease(void (*release)()) {
    ModuleRelease = release;
}

}  // namespace RLibrary
