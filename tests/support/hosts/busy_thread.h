#pragma once

#include <atomic>
#include <thread>

/// Runs `body` over and over on a thread of its own until the scope ends.
class BusyThread {
public:
    template <typename Body>
    explicit BusyThread(Body body)
        : Thread([this, body] {
              while (!Stopping) body();
          }) {}
    ~BusyThread() {
        Stopping = true;
        Thread.join();
    }
    BusyThread(const BusyThread&) = delete;
    BusyThread& operator=(const BusyThread&) = delete;

private:
    std::atomic<bool> Stopping = false;
    std::thread Thread;
};
