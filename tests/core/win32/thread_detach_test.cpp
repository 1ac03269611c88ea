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

/// Winds up for a while once it is asked to stop, as a body does that finishes its round of work.
class WindingUp : public RThread {
public:
    ~WindingUp() override { Stop(); }

    std::atomic<bool> Running = false, WoundUp = false, Finished = false;

protected:
    int32_t Run() override {
        for (Running = true; !IsStopRequested();) WaitForWakeUp(10);
        RSleep(100);
        WoundUp = true;
        return 0;
    }
    void OnFinished() override { Finished = true; }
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

/// A thread ended while it waits for a lock of the system, or on its way out through the thread exit, which waits for
/// the loader lock that the detach holds, can leave that lock broken for the whole process. So the detach ends a
/// thread only once its body has returned, and before it goes anywhere else; `OnFinished` is left out, as the owner
/// is going.
TEST(ThreadDetach, EndsAThreadOnlyOnceItsBodyHasReturned) {
    WindingUp thread;
    thread.Start();
    while (!thread.Running) RSleep(1);

    RLibrary::BeginDetach();
    EXPECT_TRUE(thread.WaitFor());
    EXPECT_TRUE(thread.WoundUp);
    EXPECT_FALSE(thread.Finished);
    EXPECT_FALSE(thread.IsCreated());
}

}  // namespace
