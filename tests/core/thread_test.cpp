#include "core/thread.h"

#include "support/core/printers.h"
#include "support/wait.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class TestThread : public RThread {
public:
    ~TestThread() override { Stop(); }

    /// By default the body polls the stop flag, as every body must.
    std::function<int32_t(TestThread&)> Body = [](TestThread& self) {
        while (!self.IsStopRequested()) self.Sleep(5);
        return 7;
    };
    bool Sleep(int32_t milliseconds) { return WaitForWakeUp(milliseconds); }

    /// A stop requested before the body begins would keep it from running.
    void StartAndWaitForTheBody() {
        const int32_t runs = Runs;
        Start();
        while (Runs == runs) std::this_thread::sleep_for(1ms);
    }

    std::atomic<int32_t> Runs = 0;
    std::atomic<int32_t> Finishes = 0;
    std::atomic<int32_t> ExitCodeAtFinish = 0;

protected:
    int32_t Run() override {
        ++Runs;
        return Body(*this);
    }
    void OnFinished() override {
        ExitCodeAtFinish = GetExitCode();
        ++Finishes;
    }
};

TEST(Thread, RunsUntilStoppedAndReportsItsEnd) {
    REventProcessor processor;
    TestThread thread;
    std::vector<RThread*> finished;
    thread.OnFinish.Connect([&](const ROnThreadNotifyParams& params) { finished.push_back(params.Thread); });
    thread.SetNotifyProcessor(&processor);

    EXPECT_TRUE(thread.WaitFor(0));
    thread.StartAndWaitForTheBody();
    EXPECT_TRUE(thread.IsCreated());
    thread.Stop();
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_EQ(thread.ExitCodeAtFinish, 7);
    EXPECT_EQ(thread.GetExitCode(), RThread::kNoExitCode);

    EXPECT_TRUE(finished.empty());
    RExecuteQueuedEvents(processor);
    EXPECT_EQ(finished, std::vector<RThread*>{&thread});

    // A stopped thread starts again, with a new system thread.
    thread.StartAndWaitForTheBody();
    thread.Stop();
    EXPECT_EQ(thread.Runs, 2);
}

TEST(Thread, ACreatedThreadWaitsForItsStart) {
    TestThread thread;
    thread.SetPriority(RThread::Priority::Idle);
    EXPECT_TRUE(thread.IsCreated());
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(thread.Runs, 0);
    thread.StartAndWaitForTheBody();
    thread.SetPriority(RThread::Priority::TimeCritical);
}

TEST(Thread, AThreadStoppedBeforeItsStartNeverRunsItsBody) {
    for (const bool viaPriority : {false, true}) {
        TestThread thread;
        viaPriority ? thread.SetPriority(RThread::Priority::Normal) : thread.Create();
        thread.RequestStop();
        EXPECT_TRUE(thread.WaitFor());
        EXPECT_EQ(thread.Runs, 0);
        EXPECT_EQ(thread.Finishes, 0);
    }
    // Nor does the destructor wait for one that was never started.
    TestThread forgotten;
    forgotten.SetPriority(RThread::Priority::Highest);
}

TEST(Thread, ATimedOutWaitKeepsTheThread) {
    RSemaphore gate;
    TestThread thread;
    thread.Body = [&](TestThread& self) {
        while (!self.IsStopRequested()) self.Sleep(5);
        gate.Acquire();
        // The object must still be whole.
        return self.IsStopRequested() ? 3 : 4;
    };
    thread.StartAndWaitForTheBody();
    thread.RequestStop();
    EXPECT_FALSE(thread.WaitFor(0));
    EXPECT_FALSE(thread.WaitFor(20));
    EXPECT_TRUE(thread.IsCreated());
    EXPECT_TRUE(thread.IsStopRequested());

    // Starting again does nothing while the first system thread lives.
    thread.Start();
    gate.Release();
    EXPECT_TRUE(thread.WaitFor());
    EXPECT_EQ(thread.ExitCodeAtFinish, 3);
    EXPECT_EQ(thread.Runs, 1);
}

TEST(Thread, ABodyThatThrowsIsStillFinished) {
    TestThread thread;
    thread.Body = [](TestThread&) -> int32_t { RThrow("No."); };
    thread.Start();
    EXPECT_TRUE(thread.WaitFor());
    EXPECT_EQ(thread.Finishes, 1);
    EXPECT_EQ(thread.ExitCodeAtFinish, RThread::kNoExitCode);
}

TEST(Thread, DestroyingARunningThreadWaitsForItsBody) {
    std::atomic<bool> returned = false;
    {
        TestThread thread;
        thread.Body = [&](TestThread& self) {
            while (!self.IsStopRequested()) self.Sleep(1000);
            std::this_thread::sleep_for(20ms);
            returned = true;
            return 0;
        };
        thread.StartAndWaitForTheBody();
    }
    EXPECT_TRUE(returned);
}

/// What the tests start threads together with. The standard library's latch, used here, left one of the two threads
/// waiting for ever in eight of nine runs of 200,000 gates under Windows on a busy machine, often within the first
/// hundred.
TEST(Thread, ALoopThreadPassesAtItsStartAtEachWakeUpAndWhileWorkIsLeft) {
    std::atomic<int32_t> passes = 0, left = 2;
    RLoopThread thread([&] {
        ++passes;
        return left > 0 && --left > 0;
    });
    thread.Start();
    // The first pass leaves work for a second, which leaves none: the body then sleeps.
    EXPECT_TRUE(WaitUntil([&] { return passes == 2; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(passes, 2);
    thread.WakeUp();
    EXPECT_TRUE(WaitUntil([&] { return passes == 3; }));
    thread.Stop();
    EXPECT_EQ(passes, 3);
}

TEST(Gate, LetsTwoThreadsThroughEachOfManyGatesTogether) {
    constexpr int32_t kGates = 10000;
    std::vector<std::unique_ptr<Gate>> gates;
    std::vector<std::atomic<int32_t>> arrived(kGates);
    for (int32_t gate = 0; gate < kGates; ++gate) gates.push_back(std::make_unique<Gate>(2));
    std::atomic<int32_t> early = 0;
    const auto pass = [&] {
        for (int32_t gate = 0; gate < kGates; ++gate) {
            ++arrived[gate];
            gates[gate]->ArriveAndWait();
            if (arrived[gate] != 2) ++early;
        }
    };
    std::thread other(pass);
    pass();
    other.join();
    EXPECT_EQ(early, 0);
}

}  // namespace
