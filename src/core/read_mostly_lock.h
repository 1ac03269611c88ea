#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/lock.h"

/// A re-entrant lock for state that many threads read at every audio block and few change. Beside its exclusive side,
/// which every `Locker` takes, it has a shared one, `Reader`, that costs a reader no write to a line that a reader on
/// another thread writes: readers on several cores neither wait for each other nor pass a cache line around.
///
/// The exclusive side waits until the readers that came before it have left, and keeps new ones out while it is held or
/// waited for. A reader then fails, or first waits until the holder has let go, and its caller takes the exclusive
/// side instead when it fails. A thread that reads takes neither side again until its reader ends; one that holds the
/// exclusive side may try to read, and fails.
class RReadMostlyLock final : public RSynchronizer {
public:
    class Reader;
    /// What a reader does while the exclusive side is held: step back at once, or wait for one holder to let go and
    /// try once more.
    enum class Wait : int32_t { Never, Once };

    RReadMostlyLock() = default;
    RReadMostlyLock(const RReadMostlyLock&) = delete;
    RReadMostlyLock& operator=(const RReadMostlyLock&) = delete;

    /// The exclusive side. With a time-out of 0 it fails when anyone holds either side; every other time-out waits
    /// without limit.
    RWaitResult Acquire(int32_t timeout = kWaitForever) override;
    void Release() override;
#if SYNCOR_THREAD_CHECKS
    /// The exclusive side.
    bool IsHeld() const override {
        return Holder.IsCaller();
    }
    /// Either side.
    bool IsHeldOrShared() const override;
#endif

private:
    /// The readers of one or more threads: each thread counts on a slot of its own, until there are more threads than
    /// slots. A line each, so that readers on different cores write different lines.
    struct alignas(64) Slot {
        std::atomic<uint32_t> Readers = 0;
    };
    static constexpr size_t kSlots = 64;

    static Slot& GetSlot(std::array<Slot, kSlots>& slots);
    /// Whether a reader of `slot` may go on; it counts on the slot only then.
    bool BeginRead(Slot& slot);
    /// Until the exclusive side is let go by whoever holds it now.
    void WaitForWriter();
    void EndRead(Slot& slot);
    /// With `Writing` set: waits until every reader has left, or only looks with `wait` false. False when one is still
    /// there.
    bool WaitForReaders(bool wait);

    std::array<Slot, kSlots> Slots;
    /// Set while the exclusive side is held or waited for. Read at every reader's start.
    alignas(64) std::atomic<bool> Writing = false;
    /// The exclusive side; `Depth` counts its nested holds.
    platform::CriticalSection Section;
    int32_t Depth = 0;
#if SYNCOR_THREAD_CHECKS
    RLockHolder Holder;
#endif
    /// Where the exclusive side sleeps until a slot's last reader leaves, and whether it does.
    platform::CriticalSection LeftSection;
    platform::Condition Left;
    std::atomic<bool> Sleeping = false;
};

/// Holds the shared side for a scope if it can be had at once: check it, and take the exclusive side when it is false.
class [[nodiscard]] RReadMostlyLock::Reader {
public:
    explicit Reader(RReadMostlyLock& lock, Wait wait = Wait::Never);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    explicit operator bool() const { return Reading; }

private:
    /// Where the builds that check threads note the thread's reader; nothing elsewhere.
    void Record();

    RReadMostlyLock& Lock;
    Slot& Own;
    bool Reading;
#if SYNCOR_THREAD_CHECKS
    friend class RReadMostlyLock;
    /// The thread's reader that was there before this one, of this lock or another: its readers, innermost first.
    const Reader* Outer = nullptr;
#endif
};
