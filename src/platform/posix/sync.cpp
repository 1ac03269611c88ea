/*
 * Wraps pthread mutexes, condition variables and keys, and POSIX semaphores. The constructors
 * build each object in place in its NativeStorage and the destructors end it there, so nobody may
 * hold it or wait on it by then. A relative time-out becomes an absolute deadline once, before the
 * wait; a negative one selects the call without a limit.
 */
#include "platform/sync.h"

#include <pthread.h>
#include <semaphore.h>

#include <cerrno>

#include "platform/posix/deadline.h"

namespace platform {
namespace {

void InitializeRecursive(pthread_mutex_t* mutex, int robustness) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setrobust(&attributes, robustness);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

}  // namespace

CriticalSection::CriticalSection() {
    // A stalled mutex takes no notice of an owner that ended while holding it; only Mutex asks for
    // that.
    InitializeRecursive(Storage.As<pthread_mutex_t>(), PTHREAD_MUTEX_STALLED);
}

CriticalSection::~CriticalSection() {
    pthread_mutex_destroy(Storage.As<pthread_mutex_t>());
}

void CriticalSection::Enter() {
    pthread_mutex_lock(Storage.As<pthread_mutex_t>());
}

bool CriticalSection::TryEnter() {
    return pthread_mutex_trylock(Storage.As<pthread_mutex_t>()) == 0;
}

void CriticalSection::Leave() {
    pthread_mutex_unlock(Storage.As<pthread_mutex_t>());
}

Condition::Condition() {
    pthread_cond_init(Storage.As<pthread_cond_t>(), nullptr);
}

Condition::~Condition() {
    pthread_cond_destroy(Storage.As<pthread_cond_t>());
}

// The wait gives up a single level of the recursive lock, so a second one would keep others out
// meanwhile. The result is dropped: callers cannot tell a time-out from a wake-up and must test
// their own condition again.
void Condition::Wait(CriticalSection& section, int32_t timeout) {
    auto* mutex = section.Storage.As<pthread_mutex_t>();
    if (timeout < 0) {
        pthread_cond_wait(Storage.As<pthread_cond_t>(), mutex);
    } else {
        const timespec deadline = DeadlineAfter(timeout);
        pthread_cond_timedwait(Storage.As<pthread_cond_t>(), mutex, &deadline);
    }
}

void Condition::WakeAll() {
    pthread_cond_broadcast(Storage.As<pthread_cond_t>());
}

Mutex::Mutex() {
    InitializeRecursive(Storage.As<pthread_mutex_t>(), PTHREAD_MUTEX_ROBUST);
}

Mutex::~Mutex() {
    pthread_mutex_destroy(Storage.As<pthread_mutex_t>());
}

bool Mutex::Lock(int32_t timeout) {
    auto* mutex = Storage.As<pthread_mutex_t>();
    const timespec deadline = DeadlineAfter(timeout);
    const int result = timeout < 0 ? pthread_mutex_lock(mutex) : pthread_mutex_timedlock(mutex, &deadline);
    // EOWNERDEAD means that the lock is already ours, but its last owner ended inside it. Without
    // pthread_mutex_consistent the next unlock would make it unusable for good. The data it guards
    // may be half changed.
    if (result == EOWNERDEAD) return pthread_mutex_consistent(mutex) == 0;
    return result == 0;
}

void Mutex::Unlock() {
    pthread_mutex_unlock(Storage.As<pthread_mutex_t>());
}

Semaphore::Semaphore() {
    sem_init(Storage.As<sem_t>(), 0, 0);
}

Semaphore::~Semaphore() {
    sem_destroy(Storage.As<sem_t>());
}

bool Semaphore::Wait(int32_t timeout) {
    auto* semaphore = Storage.As<sem_t>();
    const timespec deadline = DeadlineAfter(timeout);
    // A signal handler can interrupt the wait. As the deadline is absolute, going round again does
    // not lengthen it.
    while ((timeout < 0 ? sem_wait(semaphore) : sem_timedwait(semaphore, &deadline)) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void Semaphore::Post() {
    sem_post(Storage.As<sem_t>());
}

uint32_t AllocateThreadSlot() {
    pthread_key_t key;
    // No destructor is registered, so a value that points to memory is not freed when its thread
    // ends.
    return pthread_key_create(&key, nullptr) == 0 ? key : kNoThreadSlot;
}

void FreeThreadSlot(uint32_t slot) {
    pthread_key_delete(slot);
}

uint64_t ReadThreadSlot(uint32_t slot) {
    return reinterpret_cast<uintptr_t>(pthread_getspecific(slot));
}

void WriteThreadSlot(uint32_t slot, uint64_t value) {
    pthread_setspecific(slot, reinterpret_cast<void*>(value));
}

}  // namespace platform
