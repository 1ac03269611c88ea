#pragma once

#include <atomic>
#include <cstdint>

#include "core/thread_checks_build.h"
#include "platform/sync.h"

/// The time-out that never passes. All others are in milliseconds; 0 makes one attempt.
constexpr int32_t kWaitForever = -1;

enum class RWaitResult : int32_t { Acquired, Failed };

/// Something to wait for and give back. Prefer a `Locker` to calling the two operations.
class RSynchronizer {
public:
    class Locker;
    class TryLocker;

    virtual RWaitResult Acquire(int32_t timeout = kWaitForever) = 0;
    virtual void Release() = 0;

#if SYNCOR_THREAD_CHECKS
    /// Whether the calling thread holds it; one that no thread holds, as a semaphore, answers true. Only in the builds
    /// that check threads, for `R_ASSERT_HELD`: the product asks nothing and records no holder.
    virtual bool IsHeld() const {
        return true;
    }
    /// `IsHeld`, or the calling thread holds the shared side of a lock that has one. For `R_ASSERT_HELD_OR_SHARED`.
    virtual bool IsHeldOrShared() const {
        return IsHeld();
    }
#endif

    virtual ~RSynchronizer() = default;
};

#if SYNCOR_THREAD_CHECKS
/// Which thread holds a re-entrant lock: written only by the holder, under the lock, so that any thread can ask
/// whether it is that thread. Only in the builds that check threads.
class RLockHolder {
public:
    /// Just after the calling thread took the lock. One that a thread left behind as it ended passes to the caller.
    void Entered();
    /// Just before the calling thread lets it go.
    void Leaving();
    bool IsCaller() const;

private:
    std::atomic<uint32_t> Thread = 0;
    int32_t Depth = 0;
};
#endif

/// Holds a synchronizer for a scope; a null pointer locks nothing. Throws when the wait fails.
class [[nodiscard]] RSynchronizer::Locker {
public:
    explicit Locker(RSynchronizer& synchronizer, int32_t timeout = kWaitForever) : Locker(&synchronizer, timeout) {}
    explicit Locker(RSynchronizer* synchronizer, int32_t timeout = kWaitForever) : Held(synchronizer) {
        if (Held && Held->Acquire(timeout) != RWaitResult::Acquired) ThrowNotAcquired();
    }
    ~Locker() {
        if (Held) Held->Release();
    }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    [[noreturn]] static void ThrowNotAcquired();

    RSynchronizer* Held;
};

/// Holds a synchronizer for a scope if it is free right now. For the audio thread, which must not wait.
class [[nodiscard]] RSynchronizer::TryLocker {
public:
    explicit TryLocker(RSynchronizer& synchronizer)
        : Held(synchronizer.Acquire(0) == RWaitResult::Acquired ? &synchronizer : nullptr) {}
    ~TryLocker() {
        if (Held) Held->Release();
    }
    TryLocker(const TryLocker&) = delete;
    TryLocker& operator=(const TryLocker&) = delete;

    explicit operator bool() const { return Held != nullptr; }

private:
    RSynchronizer* Held;
};

/// The everyday lock: cheap and re-entrant. Every time-out other than 0 waits without limit.
class RLock final : public RSynchronizer {
public:
    RWaitResult Acquire(int32_t timeout = kWaitForever) override;
    void Release() override;
#if SYNCOR_THREAD_CHECKS
    bool IsHeld() const override {
        return Holder.IsCaller();
    }
#endif

private:
    platform::CriticalSection Section;
#if SYNCOR_THREAD_CHECKS
    RLockHolder Holder;
#endif
};

/// A re-entrant lock that honours its time-out and survives the end of the thread that held it.
class RMutex final : public RSynchronizer {
public:
    RWaitResult Acquire(int32_t timeout = kWaitForever) override;
    void Release() override;
#if SYNCOR_THREAD_CHECKS
    bool IsHeld() const override {
        return Holder.IsCaller();
    }
#endif

private:
    platform::Mutex Mutex;
#if SYNCOR_THREAD_CHECKS
    RLockHolder Holder;
#endif
};

/// Starts at 0. Each `Release`, from any thread, lets one `Acquire` pass.
class RSemaphore final : public RSynchronizer {
public:
    RWaitResult Acquire(int32_t timeout = kWaitForever) override;
    void Release() override;

private:
    platform::Semaphore Semaphore;
};

/// Holds the framework-wide lock for a scope. It is the innermost lock: wait for no other while holding it.
class [[nodiscard]] RGlobalLocker {
public:
    RGlobalLocker();
    ~RGlobalLocker() { Held.Release(); }
    RGlobalLocker(const RGlobalLocker&) = delete;
    RGlobalLocker& operator=(const RGlobalLocker&) = delete;

private:
    RSynchronizer& Held;
};
