#include "bench/bench.h"
#include "core/event.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>

namespace {

constexpr int kRecords = 20000;

// A drain of a long queue, as after the GUI thread was held up, takes time in proportion to its length. The records
// go to a few events in turn, as when several controls post their changes.
TEST(EventBench, DrainOfALongQueue) {
    REventProcessor processor;
    std::array<REvent<ROnItemParams<int>>, 4> events;
    int64_t sum = 0;
    for (auto& event : events) event.Connect([&sum](const ROnItemParams<int>& params) { sum += params.Item; });
    const auto ours = [&] {
        for (int i = 0; i < kRecords; ++i) events[i % events.size()].Post(processor, {nullptr, i});
        RExecuteQueuedEvents(processor);
        bench::Keep(sum);
    };
    std::deque<std::function<void()>> calls;
    const auto standard = [&] {
        for (int i = 0; i < kRecords; ++i) calls.emplace_back([&sum, i] { sum += i; });
        while (!calls.empty()) {
            calls.front()();
            calls.pop_front();
        }
        bench::Keep(sum);
    };
    bench::Report("event_drain", bench::Ratio(ours, standard), 40);
}

}  // namespace
