#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

/// How long a wait may take before it counts as a hang: far longer than the busiest machine needs. A test waits for
/// the thing itself and never for a time; this only ends a wait that would never end.
constexpr int32_t kHangMilliseconds = 60000;

/// Sleeps in short steps until `done`, or until a hang is certain; returns `done()`.
bool WaitUntil(const std::function<bool()>& done);

/// Lets threads go on together once `count` of them have arrived. Tests use it in place of `std::latch`,
/// `std::barrier` and `std::counting_semaphore`: the Windows toolchain's library has no native wait for them, and its
/// waiter looks at the value before it sleeps, outside the lock that the notifier never takes, so that a thread that
/// arrives in between wakes nobody and the other waits for ever.
class Gate {
public:
    explicit Gate(int32_t count) : Remaining(count) {}

    void ArriveAndWait();

private:
    std::mutex Mutex;
    std::condition_variable Opened;
    int32_t Remaining;
};
