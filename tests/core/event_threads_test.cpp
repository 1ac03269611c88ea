#include "core/event.h"
#include "core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "support/core/busy_thread.h"

namespace {

using ItemEvent = REvent<ROnItemParams<int>>;

class Counter : public REventTarget {
public:
    void Count(const ROnItemParams<int>& params) {
        // Plain data: only the draining thread may touch it.
        Sum += params.Item;
        ++Calls;
    }

    int64_t Sum = 0;
    int64_t Calls = 0;
};

TEST(EventThreads, PostingThreadsAgainstOneDrain) {
    REventProcessor processor;
    Counter counter;
    std::vector<std::unique_ptr<ItemEvent>> events;
    for (int i = 0; i < 4; ++i) {
        events.push_back(std::make_unique<ItemEvent>());
        events.back()->Connect(&counter, &Counter::Count);
    }
    constexpr int kPosts = 2000;
    std::atomic<int> posting = static_cast<int>(events.size());
    {
        std::vector<std::jthread> posters;
        posters.reserve(events.size());
        for (auto& event : events) {
            posters.emplace_back([&, event = event.get()] {
                for (int i = 1; i <= kPosts; ++i) EXPECT_TRUE(event->Post(processor, {nullptr, i}));
                --posting;
            });
        }
        while (posting > 0) RExecuteQueuedEvents(processor);
    }
    RExecuteQueuedEvents(processor);
    EXPECT_EQ(counter.Calls, 4 * kPosts);
    EXPECT_EQ(counter.Sum, 4 * int64_t{kPosts} * (kPosts + 1) / 2);
}

TEST(EventThreads, AThreadThatKeepsPostingCannotHoldADrain) {
    REventProcessor processor;
    Counter counter;
    ItemEvent event;
    std::atomic<int64_t> handled = 0;
    // Each record takes longer to handle than to post.
    event.Connect(&counter, [&counter, &handled](const ROnItemParams<int>& params) {
        counter.Count(params);
        ++handled;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    std::atomic<int64_t> posted = 0;
    {
        // The queue never runs dry, yet stays short however the threads are scheduled: a backlog that grew with each
        // pass would take minutes to drain on a loaded machine.
        constexpr int64_t kBacklog = 16;
        const BusyThread poster([&] {
            if (posted - handled < kBacklog && event.Post(processor, {nullptr, 1})) ++posted;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        });
        while (posted < 10) std::this_thread::yield();
        for (int pass = 0; pass < 2; ++pass) RExecuteQueuedEvents(processor);
    }
    EXPECT_GE(counter.Calls, 10);
    RExecuteQueuedEvents(processor);
    EXPECT_EQ(counter.Calls, posted);
}

TEST(EventThreads, OthersConnectCancelAndDestroyWhileTheDrainRuns) {
    REventProcessor processor;
    Counter steady;
    ItemEvent shared;
    shared.Connect(&steady, &Counter::Count);
    std::atomic<bool> done = false;
    {
        std::vector<std::jthread> others;
        // Targets come and go on the event that is being drained.
        others.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                auto passing = std::make_unique<REventTarget>();
                shared.Connect(passing.get(), [] {});
                shared.Post(processor, {nullptr, 1});
            }
        });
        // Events that are posted and then cancelled or destroyed.
        others.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                auto shortLived = std::make_unique<ItemEvent>();
                shortLived->Connect(&steady, &Counter::Count);
                shortLived->Post(processor, {nullptr, 1000});
                shortLived->Post(processor, {nullptr, 1000});
                if (i % 2) shortLived->CancelPosted();
            }
        });
        // A thread that announces its end to the same processor.
        others.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                RThread thread;
                thread.OnFinish.Connect([] {});
                thread.SetNotifyProcessor(&processor);
                thread.Start();
                thread.WaitFor();
            }
            done = true;
        });
        while (!done) RExecuteQueuedEvents(processor);
    }
    RExecuteQueuedEvents(processor);
    // Every record of the shared event arrived, and of the others some, each whole.
    EXPECT_GE(steady.Calls, 300);
    EXPECT_EQ(steady.Sum, 300 + (steady.Calls - 300) * 1000);
    EXPECT_FALSE(processor.HasQueuedEvents());
}

}  // namespace
