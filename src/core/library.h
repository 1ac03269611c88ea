#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class RSynchronizer;

/// The process-wide values of the framework. All are usable from load to unload, also by static objects.
namespace RLibrary {

/// 440 x 2^(1/4) Hz: the C three semitones above concert pitch.
constexpr double ReferencePitch = 523.2511306011972;

// Loading and unloading. The library's entry point calls these two, after the static objects were constructed and
// before they are destroyed. Both run under the system's loader lock, and neither throws.

/// Records the processor's features and the library's system handle. False, after a message box, when that failed.
bool ProcessAttach(void* moduleHandle) noexcept;

/// Marks the library as detaching, then releases the module object (see `SetModuleRelease`). From then on nothing may
/// wait for a thread: waiting for one terminates it.
void ProcessDetach() noexcept;

/// Records the library's system handle.
void Attach(void* moduleHandle);

/// Marks the library as detaching. It never goes back.
void BeginDetach();
bool IsDetaching();

/// The library's system handle, or the main program's where the framework is linked into one.
void* GetLibraryHandle();

/// Whether the processor has SSE and SSE2, as read at load. Part of the documented interface of the library; the
/// product does not ask.
bool HasSse();
bool HasSse2();

/// Guards the bookkeeping of all events; take it with `RGlobalLocker`. A module that loads this one substitutes its
/// own.
extern std::atomic<RSynchronizer*> GlobalLock;

/// Seeded from the clock at load. Set them for a repeatable run; draw through the functions below.
extern std::atomic<uint32_t> RandomSeed;
extern std::atomic<uint64_t> RandomSeed64;

/// One step of the generator that all seeds share, for those who keep a seed of their own.
template <typename Seed>
constexpr Seed AdvanceSeed(Seed seed) {
    return seed * 214013u + 2531011u;
}

/// Advances `RandomSeed` and returns its high half, 0 to 65535. Reduce it modulo a count.
uint32_t NextRandom();

constexpr uint32_t kMaxRandom15 = 0x7FFF;

/// The same limited to 15 bits: 0 to `kMaxRandom15`.
uint32_t NextRandom15();

/// Advances `RandomSeed64` and returns it.
uint64_t NextRandomSeed64();

/// The memory services that modules built on the framework share.
struct Services {
    void* (*Allocate)(size_t size);
    void (*Release)(void* block);
    void* (*Reallocate)(void* block, size_t size);
    void (*Hooks[2])();
};

extern Services ServiceTable;

/// Installs what `ProcessDetach` runs once the library is marked as detaching: the release of the process's module
/// object, which its layer installs when it creates the module. The release must not throw.
void SetModuleRelease(void (*release)());

}  // namespace RLibrary
