#pragma once

#include <cstdint>
#include <memory>

namespace platform {

/// A thread of the system. Destroying the object only forgets the thread: join or terminate it first.
class Thread {
public:
    using Procedure = int32_t (*)(void* context);

    /// Null when the system refuses.
    static std::unique_ptr<Thread> CreateSuspended(Procedure procedure, void* context);

    virtual ~Thread() = default;

    /// Does nothing to a thread that already runs.
    virtual void Resume() = 0;

    /// `priority` runs from -15 (idle) over 0 (normal) to 15 (time critical).
    virtual bool SetPriority(int32_t priority) = 0;

    /// True when the thread ended within `timeout` milliseconds. A negative time-out waits without limit.
    virtual bool Join(int32_t timeout) = 0;

    /// Ends the thread wherever it is, with every lock that it holds. The last resort under the loader lock.
    virtual void Terminate() = 0;
};

/// Never 0.
uint32_t CurrentThreadId();

void SleepFor(int32_t milliseconds);

}  // namespace platform
