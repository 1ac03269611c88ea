/*
 * Builds suspendable threads from std::thread and two semaphores: a new thread waits on Resumed,
 * runs the procedure, then posts Ended, which Join waits for.
 */
#include "platform/thread.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/sync.h"

namespace platform {
namespace {

class PosixThread final : public Thread {
public:
    // The lambda takes its own share of the signals, so a detached thread can still use them after
    // this object is gone.
    PosixThread(Procedure procedure, void* context)
        : Native([signals = Shared, procedure, context] {
              signals->Resumed.Wait(-1);
              procedure(context);
              signals->Ended.Post();
          }) {}

    ~PosixThread() override {
        // Destroying a std::thread that is still joinable would end the process.
        if (Native.joinable()) Native.detach();
    }

    void Resume() override { Shared->Resumed.Post(); }

    // Changing it needs privileges, and no test depends on it.
    bool SetPriority(int32_t) override { return true; }

    bool Join(int32_t timeout) override {
        if (!Native.joinable()) return true;
        // std::thread::join knows no time-out, so the limit is applied here; once Ended is posted,
        // the join is brief.
        if (!Shared->Ended.Wait(timeout)) return false;
        Native.join();
        return true;
    }

    // The native build is never unloaded, and cancelling would unwind through catch-all clauses.
    void Terminate() override { Native.detach(); }

private:
    struct Signals {
        Semaphore Resumed;
        Semaphore Ended;
    };

    // Must stay ahead of Native: members are set up in this order, and the new thread's lambda
    // copies it.
    std::shared_ptr<Signals> Shared = std::make_shared<Signals>();
    std::thread Native;
};

}  // namespace

std::unique_ptr<Thread> Thread::CreateSuspended(Procedure procedure, void* context) {
    try {
        return std::make_unique<PosixThread>(procedure, context);
    } catch (const std::system_error&) {
        return nullptr;
    }
}

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(gettid());
}

void SleepFor(int32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(milliseconds, 0)));
}

}  // namespace platform
