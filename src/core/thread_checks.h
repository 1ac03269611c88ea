#pragma once

#include <cstdint>

#include "core/thread_checks_build.h"

/// Which thread may call what, checked in the builds that ask for it (`SYNCOR_THREAD_CHECKS`, the debug builds); the
/// product compiles none of it. An entry point states its contract in one line:
///
///     void RPresetWindow::Show() {
///         R_ASSERT_GUI_THREAD();
///         ...
///
/// The GUI thread is the one that `RGuiThread` records. An audio thread is one inside `RAudioPlugin::ProcessAudio`,
/// which holds an `AudioThreadScope`. While no GUI runs, any thread but an audio thread passes for the GUI thread. A
/// function that runs under a lock says so the same way, `R_ASSERT_HELD(lock)`, or `R_ASSERT_HELD_OR_SHARED(lock)`
/// where the shared side of an `RReadMostlyLock` serves too (`RSynchronizer::IsHeld`). A failed check names the
/// function and the thread it expected, and stops the program. Without the checks the markers below are empty and
/// inline, and do not look at their lock.
#if SYNCOR_THREAD_CHECKS

#define R_ASSERT_GUI_THREAD() RThreadChecks::AssertGuiThread(__PRETTY_FUNCTION__)
#define R_ASSERT_NOT_AUDIO_THREAD() RThreadChecks::AssertNotAudioThread(__PRETTY_FUNCTION__)
#define R_ASSERT_HELD(lock) RThreadChecks::AssertHeld((lock).IsHeld(), __PRETTY_FUNCTION__, false)
#define R_ASSERT_HELD_OR_SHARED(lock) RThreadChecks::AssertHeld((lock).IsHeldOrShared(), __PRETTY_FUNCTION__, true)

namespace RThreadChecks {

bool IsGuiThread();
bool IsAudioThread();

void AssertGuiThread(const char* function);
void AssertNotAudioThread(const char* function);
/// Fails unless `held`: the calling thread holds the lock, or with `shared` either of its sides.
void AssertHeld(bool held, const char* function, bool shared);

/// Gets the message of a failed check. The default writes it to the error output and aborts; a handler that returns
/// lets the program go on. Returns the previous handler.
using FailureHandler = void (*)(const char* message);
FailureHandler SetFailureHandler(FailureHandler handler);

/// The calling thread is an audio thread while this lives.
class AudioThreadScope {
public:
    AudioThreadScope();
    ~AudioThreadScope();
    AudioThreadScope(const AudioThreadScope&) = delete;
    AudioThreadScope& operator=(const AudioThreadScope&) = delete;
};

}  // namespace RThreadChecks

#else

#define R_ASSERT_GUI_THREAD() static_cast<void>(0)
#define R_ASSERT_NOT_AUDIO_THREAD() static_cast<void>(0)
#define R_ASSERT_HELD(lock) static_cast<void>(0)
#define R_ASSERT_HELD_OR_SHARED(lock) static_cast<void>(0)

namespace RThreadChecks {

// The constructor is written out, so that the marker, which nothing reads, draws no warning.
class AudioThreadScope {
public:
    AudioThreadScope() {}
};

}  // namespace RThreadChecks

#endif
