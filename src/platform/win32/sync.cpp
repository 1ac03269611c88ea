#include "platform/sync.h"

#include <windows.h>

namespace platform {
namespace {

static_assert(kNoThreadSlot == TLS_OUT_OF_INDEXES);

DWORD ToSystemTimeout(int32_t timeout) {
    return timeout < 0 ? INFINITE : static_cast<DWORD>(timeout);
}

HANDLE& HandleIn(NativeStorage& storage) {
    return *storage.As<HANDLE>();
}

}  // namespace

CriticalSection::CriticalSection() {
    InitializeCriticalSection(Storage.As<CRITICAL_SECTION>());
}

CriticalSection::~CriticalSection() {
    DeleteCriticalSection(Storage.As<CRITICAL_SECTION>());
}

void CriticalSection::Enter() {
    EnterCriticalSection(Storage.As<CRITICAL_SECTION>());
}

bool CriticalSection::TryEnter() {
    return TryEnterCriticalSection(Storage.As<CRITICAL_SECTION>());
}

void CriticalSection::Leave() {
    LeaveCriticalSection(Storage.As<CRITICAL_SECTION>());
}

Condition::Condition() {
    InitializeConditionVariable(Storage.As<CONDITION_VARIABLE>());
}

Condition::~Condition() = default;

void Condition::Wait(CriticalSection& section, int32_t timeout) {
    SleepConditionVariableCS(Storage.As<CONDITION_VARIABLE>(), section.Storage.As<CRITICAL_SECTION>(),
                             ToSystemTimeout(timeout));
}

void Condition::WakeAll() {
    WakeAllConditionVariable(Storage.As<CONDITION_VARIABLE>());
}

Mutex::Mutex() {
    HandleIn(Storage) = CreateMutexW(nullptr, FALSE, nullptr);
}

Mutex::~Mutex() {
    if (HandleIn(Storage)) CloseHandle(HandleIn(Storage));
}

bool Mutex::Lock(int32_t timeout) {
    if (!HandleIn(Storage)) return true;
    const DWORD result = WaitForSingleObject(HandleIn(Storage), ToSystemTimeout(timeout));
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void Mutex::Unlock() {
    if (HandleIn(Storage)) ReleaseMutex(HandleIn(Storage));
}

Semaphore::Semaphore() {
    HandleIn(Storage) = CreateSemaphoreW(nullptr, 0, INT32_MAX, nullptr);
}

Semaphore::~Semaphore() {
    if (HandleIn(Storage)) CloseHandle(HandleIn(Storage));
}

bool Semaphore::Wait(int32_t timeout) {
    return WaitForSingleObject(HandleIn(Storage), ToSystemTimeout(timeout)) == WAIT_OBJECT_0;
}

void Semaphore::Post() {
    ReleaseSemaphore(HandleIn(Storage), 1, nullptr);
}

uint32_t AllocateThreadSlot() {
    return TlsAlloc();
}

void FreeThreadSlot(uint32_t slot) {
    TlsFree(slot);
}

uint64_t ReadThreadSlot(uint32_t slot) {
    return reinterpret_cast<uintptr_t>(TlsGetValue(slot));
}

void WriteThreadSlot(uint32_t slot, uint64_t value) {
    TlsSetValue(slot, reinterpret_cast<void*>(value));
}

}  // namespace platform
