#include "support/wait.h"

#include <chrono>
#include <thread>

bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMilliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Gate::ArriveAndWait() {
    std::unique_lock lock(Mutex);
    if (--Remaining <= 0) {
        Opened.notify_all();
        return;
    }
    Opened.wait(lock, [this] { return Remaining <= 0; });
}

bool Barrier::ArriveAndWait() {
    std::unique_lock lock(Mutex);
    if (--Remaining <= 0) {
        Going = GoOn();
        Remaining = Count;
        ++Round;
        Opened.notify_all();
        return Going;
    }
    // No thread of this round can arrive at the next one before every other has left this one, and read `Going`.
    const uint64_t round = Round;
    Opened.wait(lock, [&] { return Round != round; });
    return Going;
}
