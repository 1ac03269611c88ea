#include "core/rw_lock.h"

#include <bit>

#include "core/exception.h"
#include "core/scope_exit.h"
#include "platform/clock.h"

RWaitResult RSynchronizationObject::Acquire(RLockMode mode, int32_t timeout) {
    Section.Enter();
    const RScopeExit leave([this] { Section.Leave(); });

    BeginWait(mode);
    const bool available = CanAcquire(mode) || WaitUntilAvailable(mode, timeout);
    EndWait(mode);
    if (!available) {
        Changed.WakeAll();  // Others may have been waiting only behind this request.
        return RWaitResult::Failed;
    }
    Take(mode);
    return RWaitResult::Acquired;
}

void RSynchronizationObject::Release(RLockMode mode) {
    Section.Enter();
    GiveBack(mode);
    if (Sleepers > 0) Changed.WakeAll();
    Section.Leave();
}

bool RSynchronizationObject::WaitUntilAvailable(RLockMode mode, int32_t timeout) {
    const uint32_t start = platform::TickCount();
    do {
        int32_t remaining = kWaitForever;
        if (timeout >= 0) {
            const uint32_t elapsed = platform::TickCount() - start;
            if (elapsed >= static_cast<uint32_t>(timeout)) return false;
            remaining = timeout - static_cast<int32_t>(elapsed);
        }
        ++Sleepers;
        Changed.Wait(Section, remaining);
        --Sleepers;
    } while (!CanAcquire(mode));
    return true;
}

RSynchronizationObject::Locker::Locker(RSynchronizationObject* object, RLockMode mode, int32_t timeout)
    : Held(object), Mode(mode) {
    if (Held && Held->Acquire(mode, timeout) != RWaitResult::Acquired) {
        RThrow("Could not acquire emulated synchronization object.");
    }
}

RTlsIndex::RTlsIndex() : Slot(platform::AllocateThreadSlot()) {
    if (Slot == platform::kNoThreadSlot) RThrow("Could not create thread local storage.");
}

RTlsIndex::~RTlsIndex() {
    platform::FreeThreadSlot(Slot);
}

void RERWLock::BeginWait(RLockMode mode) {
    if (mode == RLockMode::Shared) return;
    ++WaitingWriters;
    SharedHoldsOfWaitingWriters += OwnHolds().Shared;
}

bool RERWLock::CanAcquire(RLockMode mode) const {
    if (AllHolds.Exclusive > 0 && OwnHolds().Exclusive > 0) return true;
    if (mode == RLockMode::Shared) return (AllHolds.Exclusive == 0 && WaitingWriters == 0) || OwnHolds().Shared > 0;
    return AllHolds.Exclusive == 0 && AllHolds.Shared == SharedHoldsOfWaitingWriters;
}

void RERWLock::Take(RLockMode mode) {
    Count(mode, 1);
}

void RERWLock::EndWait(RLockMode mode) {
    if (mode == RLockMode::Shared) return;
    --WaitingWriters;
    SharedHoldsOfWaitingWriters -= OwnHolds().Shared;
}

void RERWLock::GiveBack(RLockMode mode) {
    Count(mode, -1);
}

RERWLock::Holds RERWLock::OwnHolds() const {
    return std::bit_cast<Holds>(HoldsOfThread.Get());
}

void RERWLock::Count(RLockMode mode, int32_t change) {
    const auto counter = mode == RLockMode::Shared ? &Holds::Shared : &Holds::Exclusive;
    Holds own = OwnHolds();
    own.*counter += change;
    AllHolds.*counter += change;
    HoldsOfThread.Set(std::bit_cast<uint64_t>(own));
}
