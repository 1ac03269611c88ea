#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "core/event.h"
#include "core/lock.h"
#include "core/thread_priority.h"

namespace platform {
class Thread;
}

class RThread;

struct ROnThreadNotifyParams : ROnNotifyParams {
    ROnThreadNotifyParams(RThread* thread);

    RThread* Thread;
};

/// A thread whose body is `Run`. It can be started again after it was stopped.
///
/// A derived class calls `Stop` in its own destructor: by the time this one runs, the body's members are gone.
class RThread : public RObject {
public:
    using Priority = RThreadPriority;
    static constexpr int32_t kNoExitCode = -2;

    RThread();
    ~RThread() override;

    /// Creates the system thread, suspended, unless there is one.
    void Create();

    /// Before or after the start. Creates the system thread.
    void SetPriority(Priority priority);

    /// Does nothing while there is a started system thread, even one whose body has returned; `WaitFor` forgets it.
    /// Returns once the body has begun, so that the thread is never ended while the system still sets it up. Never
    /// under the system's loader lock.
    void Start();

    /// Sets the stop flag and wakes the body, without waiting. Any thread.
    void RequestStop();

    /// `RequestStop`, then waits for the end. Never from the body itself.
    void Stop();

    /// True when the thread has ended or never existed; it is then forgotten and the stop flag cleared. After a
    /// time-out nothing has changed. While the library detaches nothing can be waited for, so the thread is terminated,
    /// once its body has stopped outside every lock (see `Park`); that neither runs `OnFinished` nor posts `OnFinish`.
    bool WaitFor(int32_t timeout = kWaitForever);

    /// Ends one `WaitForWakeUp` of the body. Any thread; takes no lock.
    void WakeUp() { WakeUps.Release(); }

    bool IsCreated() const { return Created; }
    bool IsStopRequested() const { return StopRequested; }

    /// What `Run` returned, until the thread is forgotten.
    int32_t GetExitCode() const { return ExitCode; }

    /// Where `OnFinish` is posted to; with null it is not posted. Part of the documented interface of `RThread`; the
    /// product's threads post nowhere.
    void SetNotifyProcessor(REventProcessor* processor) { NotifyProcessor = processor; }

    REvent<ROnThreadNotifyParams> OnFinish;

protected:
    /// Must return soon after `IsStopRequested` turns true.
    virtual int32_t Run() { return 0; }

    /// On the thread itself, after `Run` has returned or thrown an `RException`.
    virtual void OnFinished() {}

    /// The body's way to sleep. True when it was woken before the time-out.
    bool WaitForWakeUp(int32_t timeout) { return WakeUps.Acquire(timeout) == RWaitResult::Acquired; }

private:
    static int32_t Procedure(void* thread);
    int32_t RunAndNotify();
    /// Where the body of a detaching library waits to be terminated. A thread that is ended while it waits for a lock,
    /// or on its way out through the system's thread exit, which waits for the loader lock that the detach holds, can
    /// leave that lock broken for the whole process; here it holds none.
    [[noreturn]] void Park();
    /// During the detach: terminates the thread once its body has parked, or once it failed to park in time.
    void EndWhileDetaching();
    void Forget();

    std::unique_ptr<platform::Thread> SystemThread;  ///< Guarded by `Mutex`, which the procedure never takes.
    RMutex Mutex;
    RSemaphore WakeUps;
    /// Released by the body when it begins, and again when it has parked.
    RSemaphore Begun;
    RSemaphore Parked;
    std::atomic<bool> Created = false;
    bool Started = false;  ///< Guarded by `Mutex`.
    std::atomic<bool> StopRequested = false;
    /// The body has returned and left for the system's thread exit, where it must not be terminated.
    std::atomic<bool> Left = false;
    std::atomic<int32_t> ExitCode = kNoExitCode;
    std::atomic<REventProcessor*> NotifyProcessor = nullptr;
};

/// A thread whose body makes a pass at its start and at every `WakeUp`, and the next one at once while a pass leaves
/// work, until it is asked to stop: the shape of a helper thread that waits for work and does it.
class RLoopThread final : public RThread {
public:
    /// `pass` runs on the thread, and answers whether it left work for another pass. Whatever it uses must outlive the
    /// thread's stop, which the destructor makes at the latest.
    explicit RLoopThread(std::function<bool()> pass) : Pass(std::move(pass)) {}
    ~RLoopThread() override { Stop(); }

private:
    int32_t Run() override;

    std::function<bool()> Pass;
};

void RSleep(int32_t milliseconds);

/// The GUI thread: the one that started the GUI, or the one of the GUI that this library draws with, until the GUI
/// stops. `RWindows` records it; the window system, the editors and the debug thread checks ask it here, below the GUI.
/// Any thread.
class RGuiThread {
public:
    /// 0 while no GUI runs.
    static uint32_t Get() { return Id; }
    /// Whether the calling thread is the GUI thread; false while no GUI runs.
    static bool IsCalling();
    /// For `RWindows` alone; 0 when the GUI stops.
    static void Record(uint32_t id) { Id = id; }

private:
    static inline std::atomic<uint32_t> Id = 0;
};
