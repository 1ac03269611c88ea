#include "core/read_mostly_lock.h"

#include <utility>

// A reader counts itself on its slot and then looks whether anyone wants the exclusive side; the exclusive side says so
// and then looks at every slot. Both steps are sequentially consistent, so at least one of the two sees the other: a
// reader that came first is waited for, one that came later steps back.

namespace {

/// Threads get their slots in the order in which they first read. A plain word, one more than the slot or 0 before the
/// first read: a thread-local object with a destructor would hang a host thread that ends after the library went.
std::atomic<uint32_t> NextSlot = 0;
thread_local uint32_t OwnSlot = 0;

/// A reader stays for a few hundred cycles, so the exclusive side looks again a while before it sleeps.
constexpr int32_t kLooksBeforeSleeping = 256;

#if SYNCOR_THREAD_CHECKS
/// The calling thread's innermost reader that reads, or null: a plain word too.
thread_local const RReadMostlyLock::Reader* OwnReader = nullptr;
#endif

}  // namespace

RReadMostlyLock::Slot& RReadMostlyLock::GetSlot(std::array<Slot, kSlots>& slots) {
    if (OwnSlot == 0) OwnSlot = NextSlot.fetch_add(1, std::memory_order_relaxed) % kSlots + 1;
    return slots[OwnSlot - 1];
}

bool RReadMostlyLock::BeginRead(Slot& slot) {
    slot.Readers.fetch_add(1, std::memory_order_seq_cst);
    if (!Writing.load(std::memory_order_seq_cst)) return true;
    EndRead(slot);
    return false;
}

void RReadMostlyLock::EndRead(Slot& slot) {
    if (slot.Readers.fetch_sub(1, std::memory_order_seq_cst) != 1 || !Sleeping.load(std::memory_order_seq_cst)) return;
    // The exclusive side sleeps until this slot is empty: it looked at the slot under this section.
    LeftSection.Enter();
    Left.WakeAll();
    LeftSection.Leave();
}

bool RReadMostlyLock::WaitForReaders(bool wait) {
    for (Slot& slot : Slots) {
        if (slot.Readers.load(std::memory_order_seq_cst) == 0) continue;
        if (!wait) return false;
        for (int32_t look = 0; look < kLooksBeforeSleeping && slot.Readers.load(std::memory_order_acquire) != 0;
             ++look) {
            __builtin_ia32_pause();
        }
        LeftSection.Enter();
        Sleeping.store(true, std::memory_order_seq_cst);
        while (slot.Readers.load(std::memory_order_seq_cst) != 0) Left.Wait(LeftSection, kWaitForever);
        Sleeping.store(false, std::memory_order_relaxed);
        LeftSection.Leave();
    }
    return true;
}

RWaitResult RReadMostlyLock::Acquire(int32_t timeout) {
    if (timeout == 0) {
        if (!Section.TryEnter()) return RWaitResult::Failed;
    } else {
        Section.Enter();
    }
    if (Depth == 0) {
        Writing.store(true, std::memory_order_seq_cst);
        if (!WaitForReaders(timeout != 0)) {
            Writing.store(false, std::memory_order_release);
            Section.Leave();
            return RWaitResult::Failed;
        }
    }
    ++Depth;
#if SYNCOR_THREAD_CHECKS
    Holder.Entered();
#endif
    return RWaitResult::Acquired;
}

void RReadMostlyLock::Release() {
#if SYNCOR_THREAD_CHECKS
    Holder.Leaving();
#endif
    if (--Depth == 0) Writing.store(false, std::memory_order_release);
    Section.Leave();
}

#if SYNCOR_THREAD_CHECKS
bool RReadMostlyLock::IsHeldOrShared() const {
    if (IsHeld()) return true;
    for (const Reader* reader = OwnReader; reader; reader = reader->Outer) {
        if (&reader->Lock == this) return true;
    }
    return false;
}
#endif

void RReadMostlyLock::WaitForWriter() {
    // The holder clears `Writing` before it lets go. Waiting where it would take the lock, a reader neither keeps
    // other readers out nor makes the holders after it wait for the readers.
    Section.Enter();
    Section.Leave();
}

RReadMostlyLock::Reader::Reader(RReadMostlyLock& lock, Wait wait)
    : Lock(lock), Own(GetSlot(lock.Slots)), Reading(lock.BeginRead(Own)) {
    if (Reading || wait == Wait::Never) {
        Record();
        return;
    }
    // Once only: a thread that holds the exclusive side itself passes at once, and fails again.
    lock.WaitForWriter();
    Reading = lock.BeginRead(Own);
    Record();
}

RReadMostlyLock::Reader::~Reader() {
    if (!Reading) return;
#if SYNCOR_THREAD_CHECKS
    OwnReader = Outer;
#endif
    Lock.EndRead(Own);
}

void RReadMostlyLock::Reader::Record() {
#if SYNCOR_THREAD_CHECKS
    if (Reading) Outer = std::exchange(OwnReader, this);
#endif
}
