#include "core/lock.h"

#include "core/exception.h"
#include "core/library.h"
#include "platform/thread.h"

namespace {

RWaitResult ToResult(bool acquired) {
    return acquired ? RWaitResult::Acquired : RWaitResult::Failed;
}

}  // namespace

void RSynchronizer::Locker::ThrowNotAcquired() {
    RThrow("Could not acquire mutex.");
}

#if SYNCOR_THREAD_CHECKS
void RLockHolder::Entered() {
    const uint32_t caller = platform::CurrentThreadId();
    if (Thread.load(std::memory_order_relaxed) != caller) {
        Thread.store(caller, std::memory_order_relaxed);
        Depth = 0;
    }
    ++Depth;
}

void RLockHolder::Leaving() {
    if (--Depth == 0) Thread.store(0, std::memory_order_relaxed);
}

bool RLockHolder::IsCaller() const {
    // Only the caller itself writes its own number here.
    return Thread.load(std::memory_order_relaxed) == platform::CurrentThreadId();
}
#endif

RWaitResult RLock::Acquire(int32_t timeout) {
    if (timeout == 0) {
        if (!Section.TryEnter()) return RWaitResult::Failed;
    } else {
        Section.Enter();
    }
#if SYNCOR_THREAD_CHECKS
    Holder.Entered();
#endif
    return RWaitResult::Acquired;
}

void RLock::Release() {
#if SYNCOR_THREAD_CHECKS
    Holder.Leaving();
#endif
    Section.Leave();
}

RWaitResult RMutex::Acquire(int32_t timeout) {
    if (!Mutex.Lock(timeout)) return RWaitResult::Failed;
#if SYNCOR_THREAD_CHECKS
    Holder.Entered();
#endif
    return RWaitResult::Acquired;
}

void RMutex::Release() {
#if SYNCOR_THREAD_CHECKS
    Holder.Leaving();
#endif
    Mutex.Unlock();
}

RWaitResult RSemaphore::Acquire(int32_t timeout) {
    return ToResult(Semaphore.Wait(timeout));
}

void RSemaphore::Release() {
    Semaphore.Post();
}

RGlobalLocker::RGlobalLocker() : Held(*RLibrary::GlobalLock) {
    Held.Acquire();
}
