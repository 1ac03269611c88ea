#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/fifo.h"
#include "core/object.h"
#include "core/weak_ptr.h"

// The part of the event system that is the same for every parameter type; "core/event.h" is the one to read first.
// All lists here are guarded by the framework-wide lock. Handlers run, and are destroyed, without it.

class REventBase;
struct ROnNotifyParams;

/// The base of everything that receives events. Its handlers are disconnected when it is destroyed.
class REventTarget : public RObject, public RWeakReferable {
public:
    REventTarget() = default;
    ~REventTarget() override;

    // Handlers are bound to one object, so a copy starts without connections.
    REventTarget(const REventTarget& other) : RObject(other), RWeakReferable(other) {}
    REventTarget& operator=(const REventTarget&) { return *this; }

    /// Removes this object's handlers from every event. A destructor calls it first when destroying the members could
    /// still raise one of them.
    void DisconnectAllEvents();

private:
    friend class REventBase;

    std::vector<REventBase*> Connections;  ///< Each event once, however many handlers it has of this object.
};

/// A queue of posted records, executed in the order of posting by the thread that drains it.
class REventProcessor : public RObject {
public:
    REventProcessor() = default;
    ~REventProcessor() override;
    REventProcessor(const REventProcessor&) = delete;
    REventProcessor& operator=(const REventProcessor&) = delete;

    /// The framework's processor, which the GUI thread drains.
    static REventProcessor& Global();

    /// Called by a thread that has posted its finish event here.
    virtual void Notify() {}

    bool HasQueuedEvents() const;

private:
    friend class REventBase;
    friend void RExecuteQueuedEvents(REventProcessor& processor);

    struct Entry {
        REventBase* Event;
        uint64_t Serial;  ///< Counts the postings, so that a pass knows where it began.
    };

    RFifo<Entry> Queue;  ///< One entry per posted record.
    uint64_t LastSerial = 0;
};

/// Executes what was queued when it was called, in order. What the handlers, or other threads, post meanwhile waits for
/// the next call: a thread that keeps posting cannot hold the caller here. Handlers may call it again. When one throws,
/// its record is used up and the rest stay queued.
void RExecuteQueuedEvents(REventProcessor& processor = REventProcessor::Global());

/// A list of handlers. It is a target itself, so that one event can raise another.
class REventBase : public REventTarget {
public:
    REventBase() = default;
    ~REventBase() override;
    REventBase(const REventBase&) = delete;
    REventBase& operator=(const REventBase&) = delete;

    bool HasHandlers() const { return AnyHandlers; }
    void RemoveHandlersOf(REventTarget* target);

protected:
    struct Handler;
    using Function = std::function<void(const ROnNotifyParams&)>;
    using Filter = std::function<bool(const ROnNotifyParams&)>;

    /// One pass over the handlers. It notices when the event is destroyed under it.
    class Walk {
    public:
        explicit Walk(REventBase& event);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        /// Leaves out the handlers that are connected from now on.
        void Freeze() { LastSerial = Event->LastSerial; }
        void CallHandlers(const ROnNotifyParams& params);

    private:
        friend class REventBase;

        std::shared_ptr<const Handler> Advance(const ROnNotifyParams& params);

        REventBase* Event;  ///< Null once it is destroyed.
        Walk* Next = nullptr;
        uint64_t CurrentSerial = 0;
        uint64_t LastSerial = UINT64_MAX;
    };

    /// The caller's hold on the framework-wide lock, which `ExecutePosted` ends before it calls the handlers.
    class Hold;

    void Add(REventTarget* target, Function function, Filter filter);
    bool AnyHandlerAccepts(const ROnNotifyParams& params) const;

    // For `REvent`, which keeps the posted records. All under the framework-wide lock.
    void Enqueue(REventProcessor& processor) { processor.Queue.Push({this, ++processor.LastSerial}); }
    void Dequeue(REventProcessor& processor);
    /// Removes this event's entry number `ordinal` (from 0) from the queue.
    void DequeueOne(REventProcessor& processor, size_t ordinal);
    void Deliver(const ROnNotifyParams& params, Hold& hold);

    /// Takes the oldest record that was posted to `processor` and hands it to `Deliver`.
    virtual void ExecutePosted(REventProcessor&, Hold&) {}
    virtual void DiscardPosted(REventProcessor&) {}

private:
    friend class REventTarget;
    friend class REventProcessor;
    friend void RExecuteQueuedEvents(REventProcessor& processor);

    using HandlerList = std::vector<std::shared_ptr<const Handler>>;

    void MoveHandlersOf(REventTarget* target, HandlerList& removed);

    HandlerList Handlers;  ///< In the order of connection, which is that of their serial numbers.
    uint64_t LastSerial = 0;
    Walk* Walks = nullptr;
    std::atomic<bool> AnyHandlers = false;
};
