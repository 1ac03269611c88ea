/*
 * Tests the assertions that tie a function to the GUI thread, to any thread but an audio thread,
 * or to the holder of a lock. The fixture installs a handler that records each message and
 * returns, so a test can run on after a failed check and compare the messages in order. The death
 * test does without the fixture and therefore meets the default handler, which ends the program.
 */
#include "core/thread_checks.h"

#if SYNCOR_THREAD_CHECKS

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/read_mostly_lock.h"
#include "core/thread.h"
#include "platform/thread.h"

namespace {

// Not guarded by a lock: other threads add to it only inside OnOtherThread, which joins them
// before the test reads it.
std::vector<std::string> Failures;

void Record(const char* message) {
    Failures.emplace_back(message);
}

/// Checks with the failures recorded rather than fatal; no GUI runs at first.
class ThreadChecks : public testing::Test {
protected:
    ThreadChecks() : Previous(RThreadChecks::SetFailureHandler(Record)) { Failures.clear(); }
    ~ThreadChecks() override {
        // The recorded GUI thread is global state; zero means no GUI, so the next test does not
        // inherit this one's thread.
        RGuiThread::Record(0);
        RThreadChecks::SetFailureHandler(Previous);
    }

    /// Runs `body` on a thread of its own and waits for it.
    template <typename Body>
    static void OnOtherThread(Body body) {
        std::thread(body).join();
    }

    // The failure message names the function that contains the check, so each check gets a
    // function whose name the tests can look for.
    static void GuiEntry() { R_ASSERT_GUI_THREAD(); }
    static void AnyButAudioEntry() { R_ASSERT_NOT_AUDIO_THREAD(); }

    RThreadChecks::FailureHandler Previous;
};

TEST_F(ThreadChecks, WithoutAGuiEveryThreadButAnAudioThreadPassesForTheGuiThread) {
    GuiEntry();
    OnOtherThread([] { GuiEntry(); });
    AnyButAudioEntry();
    EXPECT_TRUE(Failures.empty());

    OnOtherThread([] {
        const RThreadChecks::AudioThreadScope audio;
        EXPECT_TRUE(RThreadChecks::IsAudioThread());
        // Without a GUI other threads pass this check, but an audio thread still fails it. This
        // gives Failures[0], and the next call Failures[1].
        GuiEntry();
        AnyButAudioEntry();
    });
    ASSERT_EQ(Failures.size(), 2u);
    EXPECT_NE(Failures[0].find("GuiEntry"), std::string::npos) << Failures[0];
    EXPECT_NE(Failures[0].find("is for the GUI thread, but runs on thread "), std::string::npos) << Failures[0];
    EXPECT_NE(Failures[0].find(", an audio thread"), std::string::npos) << Failures[0];
    EXPECT_NE(Failures[1].find("AnyButAudioEntry"), std::string::npos) << Failures[1];
    EXPECT_NE(Failures[1].find("is for any thread but an audio thread"), std::string::npos) << Failures[1];
}

TEST_F(ThreadChecks, AThreadIsAnAudioThreadOnlyInsideTheAudioPath) {
    {
        const RThreadChecks::AudioThreadScope outer;
        { const RThreadChecks::AudioThreadScope inner; }
        // The end of the inner scope must not end the outer one.
        EXPECT_TRUE(RThreadChecks::IsAudioThread());
        EXPECT_FALSE(RThreadChecks::IsGuiThread());
    }
    EXPECT_FALSE(RThreadChecks::IsAudioThread());
    GuiEntry();
    EXPECT_TRUE(Failures.empty());
}

TEST_F(ThreadChecks, OnceAGuiRunsOnlyItsThreadPasses) {
    RGuiThread::Record(platform::CurrentThreadId());
    const std::string gui = "the GUI thread (thread " + std::to_string(platform::CurrentThreadId()) + ")";
    GuiEntry();
    // Only the GUI check fails here, because this thread is neither the recorded one nor an audio
    // thread.
    OnOtherThread([] {
        AnyButAudioEntry();
        GuiEntry();
    });
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_NE(Failures[0].find("is for " + gui + ", but runs on thread "), std::string::npos) << Failures[0];

    // The audio path on the GUI thread's own thread is no GUI thread either.
    const RThreadChecks::AudioThreadScope audio;
    GuiEntry();
    EXPECT_EQ(Failures.size(), 2u);
}

TEST_F(ThreadChecks, ALockSaidToBeHeldMustBeHeldByTheCaller) {
    RReadMostlyLock lock;
    // The first check demands exclusive ownership; the second is also content with a Reader.
    const auto exclusive = [&] { R_ASSERT_HELD(lock); };
    const auto either = [&] { R_ASSERT_HELD_OR_SHARED(lock); };
    {
        const RSynchronizer::Locker locker(lock);
        exclusive();
        either();
        // Another thread holds nothing.
        OnOtherThread(either);
    }
    {
        // Shared access satisfies only the wider check, so exclusive() adds the second failure.
        // The first came from the thread that held nothing.
        const RReadMostlyLock::Reader reader(lock);
        either();
        exclusive();
    }
    ASSERT_EQ(Failures.size(), 2u);
    EXPECT_NE(Failures[0].find("is for a thread that holds its lock or the lock's shared side, but runs on thread "),
              std::string::npos)
        << Failures[0];
    EXPECT_NE(Failures[1].find("is for a thread that holds its lock, but runs on thread "), std::string::npos)
        << Failures[1];
}

TEST(ThreadChecksDeathTest, AFailedCheckStopsTheProgramWithItsMessage) {
    // EXPECT_DEATH runs the block in a child process, so neither the audio scope nor the abort
    // touches this one. The message names TestBody because the macro stands directly in the test.
    EXPECT_DEATH(
        {
            const RThreadChecks::AudioThreadScope audio;
            R_ASSERT_GUI_THREAD();
        },
        "Thread check failed: .*TestBody.* is for the GUI thread, but runs on thread [0-9]+, an audio thread");
}

}  // namespace

#endif
