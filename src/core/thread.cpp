#include "core/thread.h"

#include "core/entry_guard.h"
#include "core/exception.h"
#include "core/library.h"
#include "platform/thread.h"

namespace {

constexpr int32_t kFailed = -1;
constexpr int32_t kSystemPriorities[] = {-15, -2, -1, 0, 1, 2, 15};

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
    Create();
    SystemThread->Resume();
    Started = true;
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
        SystemThread->Terminate();
    } else {
        // A thread that was never started must run to see the flag.
        if (StopRequested) SystemThread->Resume();
        if (!SystemThread->Join(timeout)) return false;
    }
    Forget();
    return true;
}

void RThread::Forget() {
    SystemThread.reset();
    Created = false;
    Started = false;
    ExitCode = kNoExitCode;
    StopRequested = false;
}

int32_t RThread::Procedure(void* thread) {
    return RGuardEntry("RThreadProc", kFailed, [thread] { return static_cast<RThread*>(thread)->RunAndNotify(); });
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
