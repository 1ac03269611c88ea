/*
 * Tells from a per-thread depth count and the recorded GUI thread id what kind of thread is
 * calling, and reports a broken contract. An assertion that holds returns at once; otherwise
 * `Fail` builds the message and hands it to the current handler. All threads share that handler,
 * so it is atomic, while the depth is each thread's own and needs no lock.
 */
#include "core/thread_checks.h"

#if SYNCOR_THREAD_CHECKS

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/thread.h"
#include "platform/thread.h"

namespace {

/// How deep the calling thread is inside the audio path.
thread_local int32_t AudioDepth = 0;

void Abort(const char* message) {
    std::fprintf(stderr, "Thread check failed: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

std::atomic<RThreadChecks::FailureHandler> Handler = Abort;

std::string ThreadName(uint32_t id) {
    return "thread " + std::to_string(id);
}

void Fail(const char* function, const std::string& expected) {
    const uint32_t id = platform::CurrentThreadId();
    const std::string message = std::string(function) + " is for " + expected + ", but runs on " + ThreadName(id) +
                                (AudioDepth > 0 ? ", an audio thread" : "");
    Handler.load()(message.c_str());
}

}  // namespace

namespace RThreadChecks {

bool IsAudioThread() {
    return AudioDepth > 0;
}

bool IsGuiThread() {
    // Comes before the id test, so the GUI thread itself is refused while it is inside the audio
    // path.
    if (AudioDepth > 0) return false;
    const uint32_t gui = RGuiThread::Get();
    return gui == 0 || gui == platform::CurrentThreadId();
}

void AssertGuiThread(const char* function) {
    if (IsGuiThread()) return;
    const uint32_t gui = RGuiThread::Get();
    Fail(function, gui ? "the GUI thread (" + ThreadName(gui) + ")" : std::string("the GUI thread"));
}

void AssertNotAudioThread(const char* function) {
    if (!IsAudioThread()) return;
    Fail(function, "any thread but an audio thread");
}

void AssertHeld(bool held, const char* function, bool shared) {
    if (held) return;
    Fail(function, shared ? "a thread that holds its lock or the lock's shared side" : "a thread that holds its lock");
}

FailureHandler SetFailureHandler(FailureHandler handler) {
    // Null brings back `Abort`, so `Fail` always has a handler to call.
    return Handler.exchange(handler ? handler : Abort);
}

AudioThreadScope::AudioThreadScope() {
    ++AudioDepth;
}

// Scopes may nest: with two open the depth is 2, and closing one leaves 1, still an audio thread.
AudioThreadScope::~AudioThreadScope() {
    --AudioDepth;
}

}  // namespace RThreadChecks

#endif
