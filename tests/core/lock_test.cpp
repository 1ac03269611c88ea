/*
 * Checks the locks with real threads, since whether a lock is held depends on the thread that
 * asks. A test hands steps to a Helper, which runs them one after another on its own thread, so
 * that a lock can be taken in one step and released by the same thread in a later one. Whether a
 * step blocks is read from its done flag: IsWaiting looks at it after a pause, Finish polls it up
 * to a limit. The tests for the holder checks are built only when SYNCOR_THREAD_CHECKS is set.
 */
#include "core/lock.h"
#include "core/read_mostly_lock.h"
#include "core/rw_lock.h"
#include "platform/clock.h"
#include "support/core/printers.h"
#include "support/wait.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using enum RLockMode;

/// Long enough for a thread that could go on to have done so.
constexpr auto kSettle = 50ms;
/// How long a step that must end may take before it counts as a hang.
constexpr auto kPatience = std::chrono::milliseconds(kHangMilliseconds);

/// Runs steps on a thread of its own: the test hands it one at a time and can see whether it is done.
class Helper {
public:
    Helper() : Thread([this](std::stop_token stop) { Serve(stop); }) {}
    // The stop is requested before the release, because Serve looks at it right after waking. The
    // other way round, the thread could wake, see no stop, run the old step again and then sleep
    // for ever while the jthread waits to join. A step still running is waited for, so one that is
    // blocked must be let go before its Helper ends.
    ~Helper() {
        Thread.request_stop();
        Wake.Release();
    }

    /// Hands over a step without waiting for it.
    void Begin(std::function<void()> step) {
        // Cleared before the release: a short step could otherwise end first, and its true would
        // be overwritten here, so that Finish would run into its limit. Step is a plain member, so
        // call this only when the previous step is done.
        Done = false;
        Step = std::move(step);
        Wake.Release();
    }
    /// True when the step has not ended after some time: it is waiting for something.
    bool IsWaiting() const {
        // Costs the full pause even if the step has long ended, so use it where waiting is the
        // expected result.
        std::this_thread::sleep_for(kSettle);
        return !Done;
    }
    /// False when the step did not end in time.
    bool Finish() const {
        // Done is atomic and set after the step, so once this returns true the caller may read
        // plain variables the step wrote.
        for (auto start = std::chrono::steady_clock::now(); !Done; std::this_thread::sleep_for(1ms)) {
            if (std::chrono::steady_clock::now() - start > kPatience) return false;
        }
        return true;
    }
    bool IsDone() const { return Done; }
    void Do(std::function<void()> step) {
        Begin(std::move(step));
        // The assertion leaves only this function, not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(Finish());
    }

private:
    void Serve(const std::stop_token& stop) {
        for (;;) {
            // A release that comes before the thread gets here is counted, so no step is lost.
            Wake.Acquire();
            if (stop.stop_requested()) return;
            Step();
            Done = true;
        }
    }

    std::function<void()> Step;
    std::atomic<bool> Done = true;
    RSemaphore Wake;
    // Declared last: the members above exist before the thread starts using them, and the thread
    // is joined before they are destroyed.
    std::jthread Thread;
};

// Gives back what it took in the same mode, so the lock is left as it was found.
bool TryIn(RERWLock& lock, RLockMode mode) {
    const bool acquired = lock.Acquire(mode, 0) == RWaitResult::Acquired;
    if (acquired) lock.Release(mode);
    return acquired;
}

bool TryOnOtherThread(RERWLock& lock, RLockMode mode) {
    bool acquired = false;
    // The unnamed jthread joins at the end of this statement, so acquired is written before it is
    // returned. Other tests here rely on the same thing to run a block on another thread and wait
    // for it.
    std::jthread([&] { acquired = TryIn(lock, mode); });
    return acquired;
}

TEST(Lock, ATimeOutOfZeroTriesOnceAndAnyOtherWaits) {
    RLock lock;
    Helper other;
    other.Do([&] { lock.Acquire(); });
    EXPECT_EQ(lock.Acquire(0), RWaitResult::Failed);

    other.Begin([&] {
        std::this_thread::sleep_for(100ms);
        lock.Release();
    });
    const uint32_t start = platform::TickCount();
    // The 5 does not limit the wait: the lock comes free only after about 100 ms, and the result
    // is still Acquired.
    EXPECT_EQ(lock.Acquire(5), RWaitResult::Acquired);
    // The helper may have begun its sleep before start was read, hence 90 and not 100. The
    // unsigned difference stays right if the tick count wraps.
    EXPECT_GE(platform::TickCount() - start, 90u);
    // Taken again by the thread that already holds it, so two releases must follow.
    EXPECT_EQ(lock.Acquire(0), RWaitResult::Acquired);
    lock.Release();
    lock.Release();
}

TEST(Lock, MutexHonoursItsTimeOutAndOutlivesItsHolder) {
    RMutex mutex;
    // The thread ends without releasing. The next Acquire must still succeed, and report it as a
    // plain Acquired.
    std::jthread([&] { EXPECT_EQ(mutex.Acquire(), RWaitResult::Acquired); }).join();
    EXPECT_EQ(mutex.Acquire(0), RWaitResult::Acquired);
    EXPECT_EQ(mutex.Acquire(0), RWaitResult::Acquired);
    std::jthread([&] { EXPECT_EQ(mutex.Acquire(30), RWaitResult::Failed); });
    mutex.Release();
    mutex.Release();
}

TEST(Lock, SemaphoreCountsReleases) {
    RSemaphore semaphore;
    EXPECT_EQ(semaphore.Acquire(0), RWaitResult::Failed);
    EXPECT_EQ(semaphore.Acquire(20), RWaitResult::Failed);
    // The releases come from a thread that never acquired: a semaphore has no owner. Two releases
    // allow exactly two acquires, and the third try below fails.
    std::jthread([&] {
        semaphore.Release();
        semaphore.Release();
    });
    EXPECT_EQ(semaphore.Acquire(), RWaitResult::Acquired);
    EXPECT_EQ(semaphore.Acquire(0), RWaitResult::Acquired);
    EXPECT_EQ(semaphore.Acquire(0), RWaitResult::Failed);
}

TEST(Lock, LockersThrowWhenTheWaitFails) {
    { const RSynchronizer::Locker nothing(static_cast<RSynchronizer*>(nullptr)); }
    { const RSynchronizationObject::Locker nothing(static_cast<RSynchronizationObject*>(nullptr), Exclusive); }

    // A new semaphore has a count of zero, so a locker with no time to wait fails at once.
    RSemaphore empty;
    EXPECT_EQ(ThrownMessage([&] { const RSynchronizer::Locker locker(empty, 0); }), "Could not acquire mutex.");
    RLock lock;
    std::jthread([&] {
        const RSynchronizer::TryLocker free(lock);
        EXPECT_TRUE(free);
    });
    Helper other;
    other.Do([&] { lock.Acquire(); });
    std::jthread([&] { EXPECT_FALSE(RSynchronizer::TryLocker(lock)); });
    other.Do([&] { lock.Release(); });
}

TEST(ReadMostlyLock, ReadersPassSideBySideAndStepBackWhileItIsHeld) {
    RReadMostlyLock lock;
    using Reader = RReadMostlyLock::Reader;
    Helper a, b;
    std::optional<Reader> first, second;
    // An optional lets one step create the reader and a later step on the same thread destroy it.
    a.Do([&] { EXPECT_TRUE(first.emplace(lock)); });
    b.Do([&] { EXPECT_TRUE(second.emplace(lock)); });
    a.Do([&] { first.reset(); });
    b.Do([&] { second.reset(); });

    // Held twice, on this thread: readers here and elsewhere step back until the last release.
    ASSERT_EQ(lock.Acquire(), RWaitResult::Acquired);
    ASSERT_EQ(lock.Acquire(0), RWaitResult::Acquired);
    EXPECT_FALSE(Reader(lock));
    // One of two holds is gone, so the reader on the other thread must still step back.
    lock.Release();
    a.Do([&] { EXPECT_FALSE(Reader(lock)); });
    EXPECT_EQ(lock.Acquire(0), RWaitResult::Acquired);
    lock.Release();
    lock.Release();
    a.Do([&] { EXPECT_TRUE(Reader(lock)); });
    EXPECT_TRUE(Reader(lock));
}

TEST(ReadMostlyLock, TheExclusiveSideWaitsForEarlierReadersAndKeepsLaterOnesOut) {
    RReadMostlyLock lock;
    Helper reader, writer, other;
    std::optional<RReadMostlyLock::Reader> held;
    reader.Do([&] { ASSERT_TRUE(held.emplace(lock)); });
    // A try fails at once while anyone reads.
    other.Do([&] { EXPECT_FALSE(RSynchronizer::TryLocker(lock)); });
    // Blocks on the reader in held. That this step is unfinished does not yet prove that it has
    // reached the lock, so the check for later readers is repeated until it holds.
    writer.Begin([&] { lock.Acquire(); });
    EXPECT_TRUE(writer.IsWaiting());
    // Once the writer waits, later readers step back.
    EXPECT_TRUE(WaitUntil([&] {
        // Starts as true, so that a step which did not finish counts as a reader let in and the
        // polling goes on.
        bool read = true;
        other.Do([&] { read = static_cast<bool>(RReadMostlyLock::Reader(lock)); });
        return !read;
    }));
    // The later reader was turned away by a writer that is only waiting, not yet holding.
    EXPECT_FALSE(writer.IsDone());
    reader.Do([&] { held.reset(); });
    EXPECT_TRUE(writer.Finish());
    other.Do([&] { EXPECT_FALSE(RReadMostlyLock::Reader(lock)); });
    // One that may wait passes once the holder lets go.
    other.Begin([&] { EXPECT_TRUE(RReadMostlyLock::Reader(lock, RReadMostlyLock::Wait::Once)); });
    EXPECT_TRUE(other.IsWaiting());
    writer.Do([&] { lock.Release(); });
    EXPECT_TRUE(other.Finish());
    other.Do([&] { EXPECT_TRUE(RReadMostlyLock::Reader(lock)); });
    other.Do([&] { EXPECT_TRUE(RSynchronizer::TryLocker(lock)); });
    // The holder's own thread fails even when it may wait.
    const RSynchronizer::Locker locker(lock);
    // Waiting here could never end, as the thread would wait for its own release.
    EXPECT_FALSE(RReadMostlyLock::Reader(lock, RReadMostlyLock::Wait::Once));
}

#if SYNCOR_THREAD_CHECKS
/// Each kind of lock that knows its holder, held and let go on this thread and on another.
template <typename Lock>
void ExpectKnowsItsHolder() {
    Lock lock;
    Helper other;
    EXPECT_FALSE(lock.IsHeld());
    ASSERT_EQ(lock.Acquire(), RWaitResult::Acquired);
    ASSERT_EQ(lock.Acquire(0), RWaitResult::Acquired);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(lock.IsHeldOrShared());
    other.Do([&] { EXPECT_FALSE(lock.IsHeld()); });
    // Held until the last of its nested holds is let go.
    lock.Release();
    EXPECT_TRUE(lock.IsHeld());
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    // Now the lock is held, but elsewhere: the answer depends on the calling thread, not on
    // whether the lock is taken.
    other.Do([&] { lock.Acquire(); });
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(lock.IsHeldOrShared());
    other.Do([&] {
        EXPECT_TRUE(lock.IsHeld());
        lock.Release();
        EXPECT_FALSE(lock.IsHeld());
    });
}

TEST(Lock, TheChecksKnowWhichThreadHoldsALock) {
    ExpectKnowsItsHolder<RLock>();
    ExpectKnowsItsHolder<RMutex>();
    ExpectKnowsItsHolder<RReadMostlyLock>();
    // A failed try takes nothing; a semaphore has no holder and passes any check.
    RLock lock;
    Helper other;
    other.Do([&] { lock.Acquire(); });
    EXPECT_EQ(lock.Acquire(0), RWaitResult::Failed);
    EXPECT_FALSE(lock.IsHeld());
    other.Do([&] { lock.Release(); });
    EXPECT_TRUE(RSemaphore().IsHeld());
}

TEST(ReadMostlyLock, TheChecksKnowWhichThreadReads) {
    RReadMostlyLock lock, outer;
    using Reader = RReadMostlyLock::Reader;
    Helper other;
    {
        const Reader reading(lock);
        ASSERT_TRUE(reading);
        EXPECT_TRUE(lock.IsHeldOrShared());
        // Reading counts as shared only; IsHeld is kept for the exclusive side.
        EXPECT_FALSE(lock.IsHeld());
        other.Do([&] { EXPECT_FALSE(lock.IsHeldOrShared()); });
        // A reader of another lock inside it gives the first one back as it ends.
        {
            const Reader inner(outer);
            EXPECT_TRUE(outer.IsHeldOrShared());
            EXPECT_TRUE(lock.IsHeldOrShared());
        }
        EXPECT_FALSE(outer.IsHeldOrShared());
        EXPECT_TRUE(lock.IsHeldOrShared());
    }
    EXPECT_FALSE(lock.IsHeldOrShared());
    // A reader that stepped back reads nothing.
    other.Do([&] { lock.Acquire(); });
    {
        // Named so that it is still alive during the check below: the failed reader itself must
        // not count as reading.
        const Reader stepped(lock);
        EXPECT_FALSE(stepped);
        EXPECT_FALSE(lock.IsHeldOrShared());
    }
    other.Do([&] { lock.Release(); });
}
#endif

TEST(ReadWriteLock, AWaitingWriterHoldsBackNewReadersButNotOldOnes) {
    RERWLock lock;
    Helper a, b, c;
    a.Do([&] { lock.Acquire(Shared); });
    b.Begin([&] { lock.Acquire(Exclusive); });
    EXPECT_TRUE(b.IsWaiting());
    c.Begin([&] { lock.Acquire(Shared); });
    EXPECT_TRUE(c.IsWaiting());

    // The thread already reads, so it passes the waiting writer. Were it held back, it would wait
    // for b while b waits for its first hold.
    a.Do([&] { EXPECT_EQ(lock.Acquire(Shared, 0), RWaitResult::Acquired); });
    a.Do([&] { lock.Release(Shared); });
    // One of the two shared holds is left, and that is enough to keep the writer out.
    EXPECT_TRUE(b.IsWaiting());
    a.Do([&] { lock.Release(Shared); });
    EXPECT_TRUE(b.Finish());
    EXPECT_TRUE(c.IsWaiting());
    b.Do([&] { lock.Release(Exclusive); });
    EXPECT_TRUE(c.Finish());
    c.Do([&] { lock.Release(Shared); });
}

TEST(ReadWriteLock, AWriterNestsBothModes) {
    RERWLock lock;
    ASSERT_EQ(lock.Acquire(Exclusive), RWaitResult::Acquired);
    EXPECT_EQ(lock.Acquire(Shared, 0), RWaitResult::Acquired);
    EXPECT_EQ(lock.Acquire(Exclusive, 0), RWaitResult::Acquired);
    lock.Release(Exclusive);
    lock.Release(Shared);
    // One exclusive hold of the three nested ones remains, so even a reader is refused.
    EXPECT_FALSE(TryOnOtherThread(lock, Shared));
    lock.Release(Exclusive);
    EXPECT_TRUE(TryOnOtherThread(lock, Shared));
    EXPECT_TRUE(TryOnOtherThread(lock, Exclusive));
}

TEST(ReadWriteLock, OfTwoUpgradingReadersTheSecondWaitsForAllOfTheFirst) {
    RERWLock lock;
    Helper a, b;
    a.Do([&] { lock.Acquire(Shared); });
    b.Do([&] { lock.Acquire(Shared); });
    // Both threads keep their shared hold while asking for the exclusive one. If each waited for
    // the other to stop reading, neither would ever go on; one must pass although the other still
    // has its shared hold.
    a.Begin([&] { lock.Acquire(Exclusive); });
    b.Begin([&] { lock.Acquire(Exclusive); });

    const auto start = std::chrono::steady_clock::now();
    while (!a.IsDone() && !b.IsDone() && std::chrono::steady_clock::now() - start < kPatience) {
        std::this_thread::sleep_for(1ms);
    }
    // Which one wins is up to the scheduler. If neither is done, b is picked here and the
    // assertion below reports it.
    Helper* winner = a.IsDone() ? &a : &b;
    Helper* loser = winner == &a ? &b : &a;
    ASSERT_TRUE(winner->IsDone());
    EXPECT_TRUE(loser->IsWaiting());

    winner->Do([&] { lock.Release(Exclusive); });
    // The winner is back to its shared hold, which still keeps the loser out.
    EXPECT_TRUE(loser->IsWaiting());
    winner->Do([&] { lock.Release(Shared); });
    EXPECT_TRUE(loser->Finish());
    EXPECT_FALSE(TryOnOtherThread(lock, Shared));
    loser->Do([&] {
        lock.Release(Exclusive);
        lock.Release(Shared);
    });
    EXPECT_TRUE(TryOnOtherThread(lock, Exclusive));
}

TEST(ReadWriteLock, AFailedWaitUndoesItself) {
    RERWLock lock;
    Helper writer;
    writer.Do([&] { lock.Acquire(Exclusive); });
    EXPECT_EQ(ThrownMessage([&] { const RSynchronizationObject::Locker locker(lock, Exclusive, 0); }),
              "Could not acquire emulated synchronization object.");
    const uint32_t start = platform::TickCount();
    EXPECT_EQ(lock.Acquire(Shared, 40), RWaitResult::Failed);
    // Allows a few milliseconds less than the 40 asked for, since the tick count may be coarse.
    EXPECT_GE(platform::TickCount() - start, 35u);

    writer.Do([&] { lock.Release(Exclusive); });
    // Were this thread still counted as a waiting writer, readers would be held back.
    EXPECT_TRUE(TryOnOtherThread(lock, Shared));
    EXPECT_TRUE(TryOnOtherThread(lock, Exclusive));
}

TEST(ReadWriteLock, AWaiterWakesWhenTheLockIsFree) {
    RERWLock lock;
    Helper writer;
    writer.Do([&] { lock.Acquire(Exclusive); });
    writer.Begin([&] {
        std::this_thread::sleep_for(30ms);
        lock.Release(Exclusive);
    });
    // The limit is far above the 30 ms the writer sleeps. A wait that missed the release would end
    // in a throw.
    const RSynchronizationObject::Locker locker(lock, Exclusive, 10000);
    // The lock is free slightly before the step is marked done, hence Finish and not IsDone.
    EXPECT_TRUE(writer.Finish());
}

}  // namespace
