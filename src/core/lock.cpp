#include "core/lock.h"

#include "core/exception.h"
#include "core/library.h"

namespace {

RWaitResult ToResult(bool acquired) {
    return acquired ? RWaitResult::Acquired : RWaitResult::Failed;
}

}  // namespace

void RSynchronizer::Locker::ThrowNotAcquired() {
    RThrow("Could not acquire mutex.");
}

RWaitResult RLock::Acquire(int32_t timeout) {
    if (timeout == 0) return ToResult(Section.TryEnter());
    Section.Enter();
    return RWaitResult::Acquired;
}

void RLock::Release() {
    Section.Leave();
}

RWaitResult RMutex::Acquire(int32_t timeout) {
    return ToResult(Mutex.Lock(timeout));
}

void RMutex::Release() {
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
