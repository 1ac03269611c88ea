/*
 * Lets eight threads make the same nested folders at once and counts the calls of CreatePath that
 * throw. This is repeated over 50 rounds, as a single one could miss the clash.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "io/file.h"
#include "support/core/printers.h"
#include "support/io/scratch.h"

namespace {

using FileThreads = ScratchTest;

}  // namespace

// Instances in several hosts make the maker's folders at the same moment; the one that comes second must not fail.
TEST_F(FileThreads, FoldersMadeByManyAtOnceAreNoFailure) {
    constexpr int32_t kThreads = 8;
    constexpr int32_t kRounds = 50;
    for (int32_t round = 0; round < kRounds; ++round) {
        // A new top folder in each round means that all four levels are missing again.
        const RString deep = At("r" + RString::Number(round) + "/a/b/c");
        std::atomic<int32_t> ready = 0;
        std::atomic<int32_t> failures = 0;
        std::vector<std::thread> threads;
        for (int32_t i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                // Each thread reports in and then waits for the others, so that the calls overlap.
                ++ready;
                while (ready < kThreads) std::this_thread::yield();
                // An exception that left the thread's function would end the whole program, so it
                // is counted instead.
                try {
                    RFile::CreatePath(deep);
                } catch (const RException&) {
                    ++failures;
                }
            });
        }
        // The threads use locals of this round by reference, so all must end before the count is
        // read and the round is left.
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(failures, 0) << "round " << round;
        EXPECT_TRUE(RFile::IsDirectory(deep));
    }
}
