#pragma once

#include <atomic>
#include <cstdint>

#include "core/lock.h"
#include "core/object.h"

enum class RLockMode { Shared, Exclusive };

/// The base of locks whose state is plain counters. A derived class states its rules in five hooks, which are called
/// under an internal lock and must not wait.
class RSynchronizationObject : public RObject {
public:
    class Locker;

    RWaitResult Acquire(RLockMode mode, int32_t timeout = kWaitForever);

    /// On the thread that acquired, with the same mode.
    void Release(RLockMode mode);

protected:
    /// May take or give back a mode without the internal lock, where that cannot break the rules; true when it did.
    virtual bool TryAcquireQuickly(RLockMode) { return false; }
    virtual bool TryReleaseQuickly(RLockMode) { return false; }

    virtual void BeginWait(RLockMode) {}
    virtual bool CanAcquire(RLockMode mode) const = 0;
    virtual void Take(RLockMode) {}
    virtual void EndWait(RLockMode) {}
    virtual void GiveBack(RLockMode) {}

private:
    bool WaitUntilAvailable(RLockMode mode, int32_t timeout);

    platform::CriticalSection Section;
    platform::Condition Changed;
    int32_t Sleepers = 0;
};

/// Holds one mode for a scope; a null pointer locks nothing. Throws when the time-out passes.
class [[nodiscard]] RSynchronizationObject::Locker {
public:
    Locker(RSynchronizationObject& object, RLockMode mode, int32_t timeout = kWaitForever)
        : Locker(&object, mode, timeout) {}
    Locker(RSynchronizationObject* object, RLockMode mode, int32_t timeout = kWaitForever);
    ~Locker() {
        if (Held) Held->Release(Mode);
    }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    RSynchronizationObject* Held;
    RLockMode Mode;
};

/// One word per thread, 0 until the thread sets it. A process has about a thousand of these to give, host included.
class RTlsIndex {
public:
    RTlsIndex();
    ~RTlsIndex();
    RTlsIndex(const RTlsIndex&) = delete;
    RTlsIndex& operator=(const RTlsIndex&) = delete;

    uint64_t Get() const { return platform::ReadThreadSlot(Slot); }
    void Set(uint64_t value) { platform::WriteThreadSlot(Slot, value); }

private:
    uint32_t Slot;
};

/// The re-entrant reader/writer lock of a top-level window.
///
/// A writer may nest both modes, and a reader may always read again. New readers wait while a writer holds or waits.
/// A reader may ask for exclusive access: it gets it once every other reader has left or is asking for it too, so
/// what it read before may have changed by then.
///
/// Each lock takes an `RTlsIndex`, so do not make one per control.
class RERWLock final : public RSynchronizationObject {
private:
    struct Holds {
        int32_t Shared = 0;
        int32_t Exclusive = 0;
    };

    /// The shared holds of all threads, times two, plus `kWriterPresent` while a writer holds or waits. While that bit
    /// is clear, readers come and go on this word alone; while it is set, only under the internal lock.
    using Gate = uint64_t;
    static constexpr Gate kWriterPresent = 1;
    static constexpr Gate kOneSharedHold = 2;

    bool TryAcquireQuickly(RLockMode mode) override;
    bool TryReleaseQuickly(RLockMode mode) override;
    void BeginWait(RLockMode mode) override;
    bool CanAcquire(RLockMode mode) const override;
    void Take(RLockMode mode) override;
    void EndWait(RLockMode mode) override;
    void GiveBack(RLockMode mode) override;

    Holds OwnHolds() const;
    void CountOwn(RLockMode mode, int32_t change);
    void Count(RLockMode mode, int32_t change);
    int64_t GetSharedHolds() const { return static_cast<int64_t>(Readers.load() / kOneSharedHold); }
    void UpdateWriterPresent();

    std::atomic<Gate> Readers = 0;
    int32_t ExclusiveHolds = 0;
    int32_t WaitingWriters = 0;
    int32_t SharedHoldsOfWaitingWriters = 0;
    RTlsIndex HoldsOfThread;
};
