#include "core/event.h"

#include "core/library.h"
#include "core/lock.h"
#include "support/core/printers.h"

#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using ItemEvent = REvent<ROnItemParams<int>>;

/// Records the items it receives, prefixed with its name.
class Listener : public REventTarget {
public:
    explicit Listener(std::vector<RString>& journal, const char* name = "") : Journal(journal), Name(name) {}

    void Note(const ROnItemParams<int>& params) { Journal.push_back(Name + RString::Number(params.Item)); }
    void NoteWith(const ROnItemParams<int>& params, const char* extra) {
        Journal.push_back(Name + RString::Number(params.Item) + extra);
    }

    std::vector<RString>& Journal;
    RString Name;
};

class Events : public testing::Test {
protected:
    void Drain() { RExecuteQueuedEvents(Processor); }

    REventProcessor Processor;
    std::vector<RString> Journal;
};

TEST_F(Events, ADrainExecutesInTheOrderOfPosting) {
    ItemEvent first, second;
    Listener a(Journal, "a"), b(Journal, "b");
    first.Connect(&a, &Listener::Note);
    second.Connect(&b, &Listener::NoteWith, "!");

    for (int item : {1, 2, 3}) EXPECT_TRUE(first.Post(Processor, {nullptr, item}));
    EXPECT_TRUE(second.Post(Processor, {nullptr, 4}));
    EXPECT_TRUE(first.Post(Processor, {nullptr, 5}));
    // A record that names its processor is posted by `Execute` too.
    ROnItemParams<int> record(nullptr, 6);
    record.Processor = &Processor;
    second.Execute(record);
    EXPECT_TRUE(Journal.empty());
    Drain();
    EXPECT_EQ(Journal, (std::vector<RString>{"a1", "a2", "a3", "b4!", "a5", "b6!"}));
    EXPECT_FALSE(Processor.HasQueuedEvents());
}

TEST_F(Events, PostingWithoutHandlersQueuesNothing) {
    ItemEvent event;
    EXPECT_FALSE(event.Post(Processor, {nullptr, 1}));
    EXPECT_FALSE(Processor.HasQueuedEvents());
    event.Execute({nullptr, 1});
}

TEST_F(Events, RecordsPostedDuringADrainWaitForTheNext) {
    ItemEvent event, other;
    Listener a(Journal, "a");
    event.Connect(&a, [&](const ROnItemParams<int>& params) {
        a.Note(params);
        if (params.Item < 3) event.Post(Processor, {nullptr, params.Item + 1});
    });
    other.Connect(&a, &Listener::NoteWith, "o");
    event.Post(Processor, {nullptr, 1});
    other.Post(Processor, {nullptr, 9});
    Drain();
    EXPECT_EQ(Journal, (std::vector<RString>{"a1", "a9o"}));
    EXPECT_TRUE(Processor.HasQueuedEvents());
    Drain();
    EXPECT_EQ(Journal.back(), "a2");
    Drain();
    EXPECT_EQ(Journal, (std::vector<RString>{"a1", "a9o", "a2", "a3"}));
    EXPECT_FALSE(Processor.HasQueuedEvents());
}

TEST_F(Events, CancellingDropsOnlyThatEventsRecords) {
    ItemEvent event, other;
    Listener a(Journal, "a");
    event.Connect(&a, &Listener::Note);
    other.Connect(&a, &Listener::Note);
    event.Post(Processor, {nullptr, 1});
    other.Post(Processor, {nullptr, 2});
    event.Post(Processor, {nullptr, 3});
    event.CancelPosted();
    EXPECT_FALSE(event.HasPosted());
    Drain();
    EXPECT_EQ(Journal, std::vector<RString>{"a2"});
}

TEST_F(Events, CancellingSomeRecordsKeepsTheTurnOfTheOthers) {
    ItemEvent event, other;
    Listener a(Journal, "a"), o(Journal, "o");
    REventProcessor second;
    event.Connect(&a, &Listener::Note);
    other.Connect(&o, &Listener::Note);
    for (int item : {1, 2}) event.Post(Processor, {nullptr, item});
    other.Post(Processor, {nullptr, 3});
    for (int item : {4, 2, 5}) event.Post(Processor, {nullptr, item});
    event.Post(second, {nullptr, 2});
    event.Post(second, {nullptr, 6});
    event.CancelPostedIf([](const ROnItemParams<int>& params) { return params.Item == 2; });
    Drain();
    EXPECT_EQ(Journal, (std::vector<RString>{"a1", "o3", "a4", "a5"}));
    EXPECT_FALSE(Processor.HasQueuedEvents());
    Journal.clear();
    RExecuteQueuedEvents(second);
    EXPECT_EQ(Journal, std::vector<RString>{"a6"});
    EXPECT_FALSE(second.HasQueuedEvents());
}

TEST_F(Events, ATargetDisconnectsEverythingWhenDestroyed) {
    ItemEvent event, other;
    auto a = std::make_unique<Listener>(Journal, "a");
    Listener b(Journal, "b");
    event.Connect(a.get(), &Listener::Note);
    event.Connect(&b, &Listener::Note);
    event.Connect(a.get(), &Listener::NoteWith, "+");
    other.Connect(a.get(), &Listener::Note);

    event.Post(Processor, {nullptr, 1});
    a.reset();
    EXPECT_FALSE(other.HasHandlers());
    event.Execute({nullptr, 2});
    Drain();
    EXPECT_EQ(Journal, (std::vector<RString>{"b2", "b1"}));
}

TEST_F(Events, ATwiceConnectedHandlerRunsTwiceAndGoesAtOnce) {
    ItemEvent event;
    Listener a(Journal, "a");
    event.Connect(&a, &Listener::Note);
    event.Connect(&a, &Listener::Note);
    event.Execute({nullptr, 1});
    EXPECT_EQ(Journal, (std::vector<RString>{"a1", "a1"}));
    event.RemoveHandlersOf(&a);
    EXPECT_FALSE(event.HasHandlers());
    event.RemoveHandlersOf(&a);
}

TEST_F(Events, AnEventDestroyedWithPendingRecordsLeavesTheQueue) {
    auto event = std::make_unique<ItemEvent>();
    ItemEvent other;
    Listener a(Journal, "a");
    event->Connect(&a, &Listener::Note);
    other.Connect(&a, &Listener::Note);
    event->Post(Processor, {nullptr, 1});
    other.Post(Processor, {nullptr, 2});
    event->Post(Processor, {nullptr, 3});
    event.reset();
    Drain();
    EXPECT_EQ(Journal, std::vector<RString>{"a2"});
}

// Every handler after one that disconnects itself is still called, once.
TEST_F(Events, AHandlerMayDisconnectItselfOrOthers) {
    ItemEvent event;
    Listener a(Journal, "a"), b(Journal, "b"), c(Journal, "c");
    event.Connect(&a, [&](const ROnItemParams<int>& params) {
        a.Note(params);
        event.RemoveHandlersOf(&a);
    });
    event.Connect(&b, [&](const ROnItemParams<int>& params) {
        b.Note(params);
        event.RemoveHandlersOf(&c);
    });
    event.Connect(&c, &Listener::Note);
    event.Execute({nullptr, 1});
    event.Post(Processor, {nullptr, 2});
    Drain();
    EXPECT_EQ(Journal, (std::vector<RString>{"a1", "b1", "b2"}));
}

TEST_F(Events, AHandlerMayDestroyItsEvent) {
    for (const bool posted : {false, true}) {
        Journal.clear();
        auto event = std::make_unique<ItemEvent>();
        Listener a(Journal, "a"), b(Journal, "b");
        event->Connect(&a, [&](const ROnItemParams<int>& params) {
            a.Note(params);
            event.reset();
        });
        event->Connect(&b, &Listener::Note);
        if (posted) {
            event->Post(Processor, {nullptr, 1});
            event->Post(Processor, {nullptr, 2});
            Drain();
        } else {
            event->Execute({nullptr, 1});
        }
        EXPECT_EQ(Journal, std::vector<RString>{"a1"});
        EXPECT_FALSE(Processor.HasQueuedEvents());
    }
}

TEST_F(Events, HandlersConnectedDuringAPostedExecutionWaitForTheNext) {
    ItemEvent event;
    Listener a(Journal, "a"), b(Journal, "b");
    event.Connect(&a, [&](const ROnItemParams<int>& params) {
        a.Note(params);
        if (params.Item == 1) event.Connect(&b, &Listener::Note);
    });
    event.Post(Processor, {nullptr, 1});
    Drain();
    event.Execute({nullptr, 2});
    EXPECT_EQ(Journal, (std::vector<RString>{"a1", "a2", "b2"}));

    Journal.clear();
    event.RemoveHandlersOf(&b);
    event.Connect(&a, [&](const ROnItemParams<int>& params) {
        if (params.Item == 3) event.Connect(&b, &Listener::Note);
    });
    event.Execute({nullptr, 3});
    EXPECT_EQ(Journal, (std::vector<RString>{"a3", "b3"}));
}

TEST_F(Events, AThrowingHandlerUsesUpItsRecordOnly) {
    ItemEvent event;
    Listener a(Journal, "a");
    event.Connect(&a, [&](const ROnItemParams<int>& params) {
        a.Note(params);
        if (params.Item == 1) RThrow("No.");
    });
    event.Post(Processor, {nullptr, 1});
    event.Post(Processor, {nullptr, 2});
    EXPECT_EQ(ThrownMessage([&] { Drain(); }), "No.");
    // The framework-wide lock was given back.
    std::jthread([] {
        RSynchronizer& lock = *RLibrary::GlobalLock;
        EXPECT_EQ(lock.Acquire(0), RWaitResult::Acquired);
        lock.Release();
    });
    EXPECT_EQ(Journal, std::vector<RString>{"a1"});
    Drain();
    EXPECT_EQ(Journal, (std::vector<RString>{"a1", "a2"}));
}

TEST_F(Events, CallbacksAndForwarding) {
    RCallback<ROnStringParams> callback;
    ItemEvent source;
    REvent<ROnItemParams<int>> target;
    Listener a(Journal, "a");
    callback.Connect([&](const ROnStringParams& params) { Journal.push_back(params.Text); });
    callback.Connect(&a, [&] { Journal.push_back("without the record"); });
    callback.Execute({nullptr, "text"});

    source.Forward(target);
    target.Connect(&a, &Listener::Note);
    source.Post(Processor, {nullptr, 1});
    // A posted record is forwarded as a posting of its own, which the next drain executes.
    Drain();
    EXPECT_EQ(Journal.size(), 2u);
    Drain();
    EXPECT_EQ(Journal, (std::vector<RString>{"text", "without the record", "a1"}));

    const std::function<bool(const ROnItemParams<int>&)> evenOnly = [](const auto& p) { return p.Item % 2 == 0; };
    ItemEvent filtered;
    filtered.AddHandler(RHandler<ROnItemParams<int>>(&a, &Listener::Note), evenOnly);
    EXPECT_FALSE(filtered.Post(Processor, {nullptr, 3}));
    EXPECT_TRUE(filtered.Post(Processor, {nullptr, 4}));
    Drain();
    EXPECT_EQ(Journal.back(), "a4");
}

}  // namespace
