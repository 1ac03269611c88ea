#pragma once

#include <atomic>
#include <thread>

/// Runs `body` over and over on a thread of its own until `Stop` or the end of the scope.
class BusyThread {
public:
    template <typename Body>
    explicit BusyThread(Body body)
        : Thread([this, body] {
              while (!Stopping) body();
          }) {}
    ~BusyThread() { Stop(); }
    BusyThread(const BusyThread&) = delete;
    BusyThread& operator=(const BusyThread&) = delete;

    /// Lets the run under way finish and waits for it.
    void Stop() {
        Stopping = true;
        if (Thread.joinable()) Thread.join();
    }

private:
    std::atomic<bool> Stopping = false;
    std::thread Thread;
};
