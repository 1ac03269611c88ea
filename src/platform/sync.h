#pragma once

#include <cstddef>
#include <cstdint>

// The system's synchronisation objects. Time-outs are in milliseconds; a negative one waits without limit.
namespace platform {

/// Room for an object of the system, so that this header need not name its type.
class NativeStorage {
public:
    NativeStorage() = default;
    NativeStorage(const NativeStorage&) = delete;
    NativeStorage& operator=(const NativeStorage&) = delete;

    template <typename Native>
    Native* As() {
        static_assert(sizeof(Native) <= sizeof(Bytes));
        static_assert(alignof(Native) <= alignof(NativeStorage));
        return reinterpret_cast<Native*>(Bytes);
    }

private:
    alignas(8) std::byte Bytes[48] = {};
};

/// The cheapest re-entrant lock.
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();

    void Enter();
    bool TryEnter();
    void Leave();

private:
    friend class Condition;
    NativeStorage Storage;
};

class Condition {
public:
    Condition();
    ~Condition();

    /// `section` must be entered exactly once. May return early for no reason.
    void Wait(CriticalSection& section, int32_t timeout);
    void WakeAll();

private:
    NativeStorage Storage;
};

/// A re-entrant lock with time-outs. One that was left behind by an ended thread can be taken.
class Mutex {
public:
    Mutex();
    ~Mutex();

    bool Lock(int32_t timeout);
    void Unlock();

private:
    NativeStorage Storage;
};

/// Counts from 0.
class Semaphore {
public:
    Semaphore();
    ~Semaphore();

    bool Wait(int32_t timeout);
    void Post();

private:
    NativeStorage Storage;
};

// One word per thread and slot, 0 until the thread writes it.
constexpr uint32_t kNoThreadSlot = 0xFFFFFFFF;
uint32_t AllocateThreadSlot();
void FreeThreadSlot(uint32_t slot);
uint64_t ReadThreadSlot(uint32_t slot);
void WriteThreadSlot(uint32_t slot, uint64_t value);

}  // namespace platform
