/*
 * Keeps the handler lists of events and the queues of posted records, and calls handlers while
 * both may change. `RExecuteQueuedEvents` pops an entry under the framework-wide lock and passes
 * its hold on to the event's `ExecutePosted`, which ends in `Deliver`. Each pass over the handlers
 * is a `Walk` that its event knows, so that a destroyed event can stop it. Threads that hold the
 * lock take it again here, so it must be recursive.
 */
#include "core/event_base.h"

#include <algorithm>
#include <optional>

#include "core/lock.h"

namespace {

// Outlives the events of static objects.
[[gnu::init_priority(102)]] REventProcessor GlobalProcessor;

}  // namespace

struct REventBase::Handler {
    uint64_t Serial;
    REventTarget* Target;
    Function Call;
    Filter Accepts;
};

class REventBase::Hold {
public:
    void End() { Locker.reset(); }

private:
    std::optional<RGlobalLocker> Locker{std::in_place};
};

REventTarget::~REventTarget() {
    DisconnectAllEvents();
}

void REventTarget::DisconnectAllEvents() {
    // Declared before the lock and so destroyed after it: the end of a handler may run destructors
    // of what it captured.
    REventBase::HandlerList removed;
    const RGlobalLocker lock;
    while (!Connections.empty()) Connections.back()->MoveHandlersOf(this, removed);
}

REventProcessor::~REventProcessor() {
    // `REvent` drops all its entries for this processor at once, not just the front one.
    const RGlobalLocker lock;
    while (!Queue.IsEmpty()) Queue.GetFront().Event->DiscardPosted(*this);
}

REventProcessor& REventProcessor::Global() {
    return GlobalProcessor;
}

bool REventProcessor::HasQueuedEvents() const {
    const RGlobalLocker lock;
    return !Queue.IsEmpty();
}

void RExecuteQueuedEvents(REventProcessor& processor) {
    uint64_t last = 0;
    {
        const RGlobalLocker lock;
        // With 7 as the last serial, a record that a handler posts gets 8 and ends the pass.
        last = processor.LastSerial;
    }
    for (;;) {
        REventBase::Hold hold;
        if (processor.Queue.IsEmpty() || processor.Queue.GetFront().Serial > last) return;
        REventBase* event = processor.Queue.GetFront().Event;
        processor.Queue.PopFront();
        event->ExecutePosted(processor, hold);
    }
}

REventBase::~REventBase() {
    const RGlobalLocker lock;
    for (Walk* walk = Walks; walk; walk = walk->Next) walk->Event = nullptr;
    for (const auto& handler : Handlers) {
        if (handler->Target) std::erase(handler->Target->Connections, this);
    }
}

void REventBase::Add(REventTarget* target, Function function, Filter filter) {
    if (!function) return;
    auto handler = std::make_shared<Handler>(Handler{0, target, std::move(function), std::move(filter)});

    const RGlobalLocker lock;
    // Numbering under the lock keeps the list sorted by serial, which the binary search in
    // `Advance` needs.
    handler->Serial = ++LastSerial;
    Handlers.push_back(std::move(handler));
    AnyHandlers = true;
    if (target && std::count(target->Connections.begin(), target->Connections.end(), this) == 0) {
        target->Connections.push_back(this);
    }
}

void REventBase::RemoveHandlersOf(REventTarget* target) {
    HandlerList removed;
    const RGlobalLocker lock;
    MoveHandlersOf(target, removed);
}

void REventBase::MoveHandlersOf(REventTarget* target, HandlerList& removed) {
    for (auto& handler : Handlers) {
        // Moving leaves null pointers, which the erase below clears out. A null `target` matches
        // the handlers without one.
        if (handler->Target == target) removed.push_back(std::move(handler));
    }
    std::erase(Handlers, nullptr);
    AnyHandlers = !Handlers.empty();
    if (target) std::erase(target->Connections, this);
}

bool REventBase::AnyHandlerAccepts(const ROnNotifyParams& params) const {
    const RGlobalLocker lock;
    return std::any_of(Handlers.begin(), Handlers.end(),
                       [&](const auto& handler) { return !handler->Accepts || handler->Accepts(params); });
}

void REventBase::Dequeue(REventProcessor& processor) {
    processor.Queue.EraseIf([this](const REventProcessor::Entry& entry) { return entry.Event == this; });
}

void REventBase::DequeueOne(REventProcessor& processor, size_t ordinal) {
    for (auto entry = processor.Queue.begin(); entry != processor.Queue.end(); ++entry) {
        if (entry->Event != this) continue;
        // In a queue of A, B, A, ordinal 1 for A removes the third entry.
        if (ordinal-- == 0) {
            processor.Queue.Erase(entry);
            return;
        }
    }
}

void REventBase::Deliver(const ROnNotifyParams& params, Hold& hold) {
    // The walk must be registered and frozen before the lock goes, as another thread could destroy
    // the event right after. From then on only the walk and `params` are touched, not this object.
    Walk walk(*this);
    walk.Freeze();
    hold.End();
    walk.CallHandlers(params);
}

REventBase::Walk::Walk(REventBase& event) : Event(&event) {
    const RGlobalLocker lock;
    Next = std::exchange(event.Walks, this);
}

REventBase::Walk::~Walk() {
    const RGlobalLocker lock;
    // The list went with the event. Otherwise the walk has to be searched for, since walks on
    // several threads may end in any order.
    if (!Event) return;
    Walk** link = &Event->Walks;
    while (*link != this) link = &(*link)->Next;
    *link = Next;
}

void REventBase::Walk::CallHandlers(const ROnNotifyParams& params) {
    // The walk's own reference keeps a handler alive that disconnects itself.
    while (const std::shared_ptr<const Handler> handler = Advance(params)) handler->Call(params);
}

// Going by serial numbers, not positions, neither skips nor repeats a handler when the list changes.
std::shared_ptr<const REventBase::Handler> REventBase::Walk::Advance(const ROnNotifyParams& params) {
    const RGlobalLocker lock;
    if (!Event) return nullptr;
    const HandlerList& handlers = Event->Handlers;
    // With serials 3, 5 and 9 and 5 called last, this finds 9 even if 5 has been removed.
    auto next = std::partition_point(handlers.begin(), handlers.end(),
                                     [this](const auto& handler) { return handler->Serial <= CurrentSerial; });
    for (; next != handlers.end() && (*next)->Serial <= LastSerial; ++next) {
        // Set for refused handlers as well, so that the next search starts behind them.
        CurrentSerial = (*next)->Serial;
        if (!(*next)->Accepts || (*next)->Accepts(params)) return *next;
    }
    return nullptr;
}
