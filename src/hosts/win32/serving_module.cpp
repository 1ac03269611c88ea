#include "hosts/win32/serving_module.h"

#include <windows.h>

#include <cwchar>

namespace {

/// Whoever has all of these is a copy of this library.
constexpr const char* kEntries[] = {"VSTPluginMain", "GetPluginFactory", "ExitDll", "RLibraryDLLInitialize",
                                    "SyncorAudioEffectPluginInterface"};
/// How often a serving module that went while it was looked at is looked for again.
constexpr int kAttempts = 8;

/// The module that serves the process, as the modules share it. A module sets it when it starts to serve and clears
/// it in its detach, which runs only once no other module keeps it loaded.
struct Meeting {
    SRWLOCK Lock = SRWLOCK_INIT;
    bool Decided = false;
    /// This module serves, and the shared word names it.
    bool Claimed = false;
    /// The module that serves, kept loaded; null while this one serves.
    HMODULE Serving = nullptr;
    HMODULE Self = nullptr;
    HANDLE Mapping = nullptr;
    void* volatile* Word = nullptr;
};

constinit Meeting State;

HMODULE Self() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&State), &self);
    return self;
}

void* Read(void* volatile* word) {
    return InterlockedCompareExchangePointer(word, nullptr, nullptr);
}

/// The shared word, made by the first module of the process that looks for it and zero until one serves.
bool OpenWord() {
    if (State.Word) return true;
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\Syncor serving module %lu", GetCurrentProcessId());
    State.Mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(void*), name);
    if (!State.Mapping) return false;
    State.Word = static_cast<void* volatile*>(MapViewOfFile(State.Mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(void*)));
    if (State.Word) return true;
    CloseHandle(State.Mapping);
    State.Mapping = nullptr;
    return false;
}

bool IsCopyOfThisLibrary(HMODULE module) {
    for (const char* entry : kEntries) {
        if (!GetProcAddress(module, entry)) return false;
    }
    return true;
}

/// Loaded by the reference that it takes, the module that the word names, when it is a copy of this library and
/// still serves; else null. A module that is being unloaded has cleared the word before its image goes, and taking
/// the reference waits for the unloading to end.
HMODULE KeepServing(void* named) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCWSTR>(named), &module)) {
        return nullptr;
    }
    if (module == named && IsCopyOfThisLibrary(module) && Read(State.Word) == named) return module;
    FreeLibrary(module);
    return nullptr;
}

/// Under the lock. The serving module, or null when this one serves.
HMODULE Decide() {
    if (State.Decided) return State.Serving;
    State.Decided = true;
    State.Self = Self();
    const HMODULE self = State.Self;
    // Without the word, or with a word that names nothing of ours, the module serves only its own instances.
    if (!self || !OpenWord()) return nullptr;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        void* named = InterlockedCompareExchangePointer(State.Word, self, nullptr);
        if (!named || named == self) {
            State.Claimed = true;
            return nullptr;
        }
        if ((State.Serving = KeepServing(named))) return State.Serving;
        if (Read(State.Word) == named) return nullptr;
    }
    return nullptr;
}

}  // namespace

namespace RServingModule {

void* FindForwardedEntry(const char* name) noexcept {
    AcquireSRWLockExclusive(&State.Lock);
    const HMODULE serving = Decide();
    ReleaseSRWLockExclusive(&State.Lock);
    return serving ? reinterpret_cast<void*>(GetProcAddress(serving, name)) : nullptr;
}

bool ForwardExit() noexcept {
    AcquireSRWLockExclusive(&State.Lock);
    const HMODULE serving = State.Serving;
    if (serving) {
        State.Serving = nullptr;
        State.Decided = false;
    }
    ReleaseSRWLockExclusive(&State.Lock);
    if (!serving) return false;
    if (const FARPROC exit = GetProcAddress(serving, "ExitDll")) {
        reinterpret_cast<bool (*)()>(reinterpret_cast<void*>(exit))();
    }
    FreeLibrary(serving);
    return true;
}

void Detach(bool processEnds) noexcept {
    if (State.Claimed) InterlockedCompareExchangePointer(State.Word, nullptr, State.Self);
    // Its own detach runs inside this one when this module kept it last, as when a host unloads both in turn.
    if (State.Serving && !processEnds) FreeLibrary(State.Serving);
    State.Serving = nullptr;
    State.Claimed = false;
    if (State.Word) UnmapViewOfFile(const_cast<void**>(State.Word));
    if (State.Mapping) CloseHandle(State.Mapping);
    State.Word = nullptr;
    State.Mapping = nullptr;
}

}  // namespace RServingModule
