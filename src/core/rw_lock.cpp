/*
 * Splits locking into a general wait and the rules of one lock. `Acquire` and `Release` first try
 * the derived class's quick path; otherwise they enter the internal section, where the hooks test
 * and change the counters and a blocked thread sleeps until a release or an abandoned request
 * wakes it. The reader/writer rules combine totals for all threads with each thread's own holds,
 * kept in thread-local storage, so a thread must release what it acquired itself.
 */
#include "core/rw_lock.h"

#include <bit>

#include "core/exception.h"
#include "core/scope_exit.h"
#include "platform/clock.h"

RWaitResult RSynchronizationObject::Acquire(RLockMode mode, int32_t timeout) {
    if (TryAcquireQuickly(mode)) return RWaitResult::Acquired;
    Section.Enter();
    const RScopeExit leave([this] { Section.Leave(); });

    // Comes before the first test: `RERWLock::CanAcquire` expects a writer's own shared holds to
    // be in the sum already.
    BeginWait(mode);
    if (!CanAcquire(mode) && !WaitUntilAvailable(mode, timeout)) {
        EndWait(mode);
        Changed.WakeAll();  // Others may have been waiting only behind this request.
        return RWaitResult::Failed;
    }
    // Taking first, the object never looks free in between.
    Take(mode);
    EndWait(mode);
    return RWaitResult::Acquired;
}

void RSynchronizationObject::Release(RLockMode mode) {
    if (TryReleaseQuickly(mode)) return;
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
            // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is
            // 32. Measuring anew on each round keeps early wake-ups from extending the time-out.
            const uint32_t elapsed = platform::TickCount() - start;
            if (elapsed >= static_cast<uint32_t>(timeout)) return false;
            remaining = timeout - static_cast<int32_t>(elapsed);
        }
        // Changed only under `Section`, so a release that finds 0 there has nobody to wake.
        ++Sleepers;
        Changed.Wait(Section, remaining);
        --Sleepers;
    } while (!CanAcquire(mode));
    return true;
}

RSynchronizationObject::Locker::Locker(RSynchronizationObject* object, RLockMode mode, int32_t timeout)
    : Held(object), Mode(mode) {
    // When this throws, the destructor does not run, so a mode that was not acquired is not
    // released.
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

bool RERWLock::TryAcquireQuickly(RLockMode mode) {
    if (mode != RLockMode::Shared) return false;
    Gate gate = Readers.load(std::memory_order_relaxed);
    // A failed exchange reloads `gate`, so a writer that arrives meanwhile is seen and the reader
    // turns to the slow path.
    do {
        if (gate & kWriterPresent) return false;
    } while (!Readers.compare_exchange_weak(gate, gate + kOneSharedHold, std::memory_order_acquire));
    CountOwn(mode, 1);
    return true;
}

bool RERWLock::TryReleaseQuickly(RLockMode mode) {
    if (mode != RLockMode::Shared) return false;
    // With no writer present nobody waits, so there is nobody to wake.
    Gate gate = Readers.load(std::memory_order_relaxed);
    do {
        if (gate & kWriterPresent) return false;
    } while (!Readers.compare_exchange_weak(gate, gate - kOneSharedHold, std::memory_order_release));
    CountOwn(mode, -1);
    return true;
}

void RERWLock::BeginWait(RLockMode mode) {
    if (mode == RLockMode::Shared) return;
    ++WaitingWriters;
    // The thread is blocked until `EndWait`, so its shared count is the same when it is subtracted
    // there.
    SharedHoldsOfWaitingWriters += OwnHolds().Shared;
    UpdateWriterPresent();
}

bool RERWLock::CanAcquire(RLockMode mode) const {
    if (ExclusiveHolds > 0 && OwnHolds().Exclusive > 0) return true;
    // A thread that already reads passes a waiting writer; otherwise each would wait for the
    // other.
    if (mode == RLockMode::Shared) return (ExclusiveHolds == 0 && WaitingWriters == 0) || OwnHolds().Shared > 0;
    // Holds of threads that ask for exclusive access themselves do not block. If A, B and C each
    // read once and A and B ask, 3 differs from 2; when C leaves, 2 equals 2 and one of them gets
    // in.
    return ExclusiveHolds == 0 && GetSharedHolds() == SharedHoldsOfWaitingWriters;
}

void RERWLock::Take(RLockMode mode) {
    Count(mode, 1);
}

void RERWLock::EndWait(RLockMode mode) {
    if (mode == RLockMode::Shared) return;
    --WaitingWriters;
    SharedHoldsOfWaitingWriters -= OwnHolds().Shared;
    UpdateWriterPresent();
}

void RERWLock::GiveBack(RLockMode mode) {
    Count(mode, -1);
}

RERWLock::Holds RERWLock::OwnHolds() const {
    // The two 32-bit counts fill the word exactly, and its initial 0 reads as no holds.
    return std::bit_cast<Holds>(HoldsOfThread.Get());
}

void RERWLock::CountOwn(RLockMode mode, int32_t change) {
    Holds own = OwnHolds();
    (mode == RLockMode::Shared ? own.Shared : own.Exclusive) += change;
    HoldsOfThread.Set(std::bit_cast<uint64_t>(own));
}

void RERWLock::Count(RLockMode mode, int32_t change) {
    CountOwn(mode, change);
    if (mode == RLockMode::Shared) {
        // For -1 the product wraps to 2^64 - 2, so adding it subtracts one hold and leaves the
        // writer bit alone: 7 becomes 5.
        Readers.fetch_add(change * kOneSharedHold, std::memory_order_acq_rel);
    } else {
        ExclusiveHolds += change;
        UpdateWriterPresent();
    }
}

void RERWLock::UpdateWriterPresent() {
    if (WaitingWriters > 0 || ExclusiveHolds > 0) {
        Readers.fetch_or(kWriterPresent, std::memory_order_acq_rel);
    } else {
        Readers.fetch_and(~kWriterPresent, std::memory_order_acq_rel);
    }
}
