#include "core/library.h"
#include "core/thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

/// Ignores its stop flag, as a body caught in a long wait would.
class Deaf : public RThread {
public:
    ~Deaf() override { Stop(); }

    std::atomic<bool> Running = false;

protected:
    int32_t Run() override {
        for (Running = true;;) RSleep(5);
    }
};

// The process stays detaching; each test runs in a process of its own.
TEST(ThreadDetach, WaitingTerminatesOnceTheLibraryDetaches) {
    Deaf thread;
    thread.Start();
    while (!thread.Running) RSleep(1);
    EXPECT_FALSE(thread.WaitFor(20));

    RLibrary::BeginDetach();
    EXPECT_TRUE(thread.WaitFor());
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_EQ(thread.GetExitCode(), RThread::kNoExitCode);
}

}  // namespace
