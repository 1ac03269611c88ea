#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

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

/// Lets `count` threads go on together round after round, as a host's audio threads meet at every block; in place of
/// `std::barrier`, for the reason above. The last thread to arrive in a round asks `goOn` whether the threads go on
/// after it: every thread of the round gets that answer, so that all of them stop after the same round.
class Barrier {
public:
    Barrier(int32_t count, std::function<bool()> goOn) : Count(count), Remaining(count), GoOn(std::move(goOn)) {}

    bool ArriveAndWait();

private:
    std::mutex Mutex;
    std::condition_variable Opened;
    const int32_t Count;
    int32_t Remaining;
    std::function<bool()> GoOn;
    uint64_t Round = 0;
    bool Going = true;
};
