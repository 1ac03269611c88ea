#include "core/library.h"

#include <cstdlib>
#include <vector>

#include "core/date_time.h"
#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/lock.h"
#include "core/object.h"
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

/// The module object of the process and what guards its creation and deletion.
struct ModuleState {
    RLock Lock;
    ModuleFactory Factory = nullptr;
    std::atomic<RObject*> Module = nullptr;
    int32_t Uses = 0;
    std::vector<std::function<void()>> CleanUps;
};

[[gnu::init_priority(101)]] ModuleState Modules;

/// Under `Modules.Lock`. The pointer is cleared first, so that nothing finds a module that is being destroyed.
void DeleteModuleLocked() {
    RObject* module = Modules.Module.exchange(nullptr);
    Modules.Uses = 0;
    RGuardEntry("RCreateModuleInstance", [module] { delete module; });
    while (!Modules.CleanUps.empty()) {
        const std::function<void()> cleanUp = std::move(Modules.CleanUps.back());
        Modules.CleanUps.pop_back();
        RGuardEntry("RCreateModuleInstance", cleanUp);
    }
}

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
    DeleteModule();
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

void AdoptLoader(const Services* services, RSynchronizer* globalLock) {
    if (services) ServiceTable = *services;
    if (globalLock) GlobalLock = globalLock;
}

void SetModuleFactory(ModuleFactory factory) {
    const RSynchronizer::Locker lock(Modules.Lock);
    Modules.Factory = factory;
}

RObject* AcquireModule() {
    const RSynchronizer::Locker lock(Modules.Lock);
    if (!Modules.Module) {
        if (!Modules.Factory) return nullptr;
        std::unique_ptr<RObject> created = Modules.Factory();
        if (!created) return nullptr;
        Modules.Module = created.release();
    }
    ++Modules.Uses;
    return Modules.Module;
}

void ReleaseModule() noexcept {
    const RSynchronizer::Locker lock(Modules.Lock);
    if (Modules.Uses > 0 && --Modules.Uses == 0) DeleteModuleLocked();
}

RObject* GetModule() {
    return Modules.Module;
}

void DeleteModule() noexcept {
    const RSynchronizer::Locker lock(Modules.Lock);
    DeleteModuleLocked();
}

void AddCleanUp(std::function<void()> cleanUp) {
    const RSynchronizer::Locker lock(Modules.Lock);
    Modules.CleanUps.push_back(std::move(cleanUp));
}

}  // namespace RLibrary
