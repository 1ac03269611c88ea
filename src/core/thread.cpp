#include "core/thread.h"

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/library.h"
#include "platform/thread.h"

namespace {

constexpr int32_t kFailed = -1;
/// How long a start waits for the body to begin, and a detach for it to park, in milliseconds: far longer than a
/// body takes between two looks at its stop flag. A body that takes longer is waiting for something that cannot come.
constexpr int32_t kStartPatience = 10000;
constexpr int32_t kParkPatience = 2000;
constexpr int32_t kParkStep = 10;
/// A parked body sleeps in steps of this many milliseconds until it is terminated.
constexpr int32_t kParkedSleep = 1000;
constexpr int32_t kSystemPriorities[] = {-15, -2, -1, 0, 1, 2, 15};

/// Takes what an earlier body released without anyone waiting, as one that began after its start gave up waiting.
void Drain(RSemaphore& semaphore) {
    while (semaphore.Acquire(0) == RWaitResult::Acquired) {
    }
}

}  // namespace

ROnThreadNotifyParams::ROnThreadNotifyParams(RThread* thread) : ROnNotifyParams(thread), Thread(thread) {}

RThread::RThread() = default;

RThread::~RThread() {
    Stop();
}

void RThread::Create() {
    const RSynchronizer::Locker lock(Mutex);
    if (SystemThread) return;
    SystemThread = platform::Thread::CreateSuspended(&Procedure, this);
    if (!SystemThread) RThrow("Could not create system thread.");
    Created = true;
}

void RThread::SetPriority(Priority priority) {
    const RSynchronizer::Locker lock(Mutex);
    Create();
    if (!SystemThread->SetPriority(kSystemPriorities[static_cast<int32_t>(priority)])) {
        RThrow("Could not set thread priority.");
    }
}

void RThread::Start() {
    const RSynchronizer::Locker lock(Mutex);
    // Clearing the flag of a body that runs on would undo a stop request that a timed-out wait left pending.
    if (Started) return;
    StopRequested = false;
    Left = false;
    Create();
    Drain(Begun);
    Drain(Parked);
    SystemThread->Resume();
    Started = true;
    // A thread that is still being set up waits for the loader lock; ending it there would break that lock.
    Begun.Acquire(kStartPatience);
}

void RThread::RequestStop() {
    StopRequested = true;
    WakeUp();
}

void RThread::Stop() {
    const RSynchronizer::Locker lock(Mutex);
    if (!SystemThread) return;
    RequestStop();
    WaitFor();
}

bool RThread::WaitFor(int32_t timeout) {
    const RSynchronizer::Locker lock(Mutex);
    if (!SystemThread) return true;

    if (RLibrary::IsDetaching()) {
        EndWhileDetaching();
    } else {
        // A thread that was never started must run to see the flag.
        if (StopRequested) SystemThread->Resume();
        if (!SystemThread->Join(timeout)) return false;
    }
    Forget();
    return true;
}

void RThread::EndWhileDetaching() {
    // A thread that never ran holds nothing, and one that left our code is on its way out and goes by itself once the
    // detach is over; terminating it in the system's thread exit could break the loader lock.
    if (!Started) {
        SystemThread->Terminate();
        return;
    }
    if (Left) return;
    RequestStop();
    // At the end of the process the system has ended every other thread already, and none of them parks.
    for (int32_t waited = 0; waited < kParkPatience; waited += kParkStep) {
        if (SystemThread->Join(0)) return;
        if (Parked.Acquire(kParkStep) == RWaitResult::Acquired) break;
    }
    SystemThread->Terminate();
}

void RThread::Forget() {
    SystemThread.reset();
    Created = false;
    Started = false;
    ExitCode = kNoExitCode;
    StopRequested = false;
}

int32_t RThread::Procedure(void* thread) {
    auto& self = *static_cast<RThread*>(thread);
    self.Begun.Release();
    const int32_t result = RGuardEntry("RThreadProc", kFailed, [&self] { return self.RunAndNotify(); });
    if (RLibrary::IsDetaching()) self.Park();
    self.Left = true;
    return result;
}

void RThread::Park() {
    Parked.Release();
    for (;;) platform::SleepFor(kParkedSleep);
}

int32_t RThread::RunAndNotify() {
    if (StopRequested) return 0;

    int32_t result = kFailed;
    try {
        result = Run();
        ExitCode = result;
    } catch (const RException&) {
        // Whoever waits for the finish is still told.
    }
    // A detaching library terminates its threads unfinished; the body's owner is going.
    if (RLibrary::IsDetaching()) return result;
    OnFinished();
    if (REventProcessor* processor = NotifyProcessor) {
        OnFinish.Post(*processor, this);
        processor->Notify();
    }
    return result;
}

void RSleep(int32_t milliseconds) {
    platform::SleepFor(milliseconds);
}

bool RGuiThread::IsCalling() {
    const uint32_t id = Id;
    return id != 0 && id == platform::CurrentThreadId();
}

int32_t RLoopThread::Run() {
    while (!IsStopRequested()) {
        if (!Pass()) WaitForWakeUp(kWaitForever);
    }
    return 0;
}
