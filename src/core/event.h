#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

#include "core/array.h"
#include "core/event_base.h"
#include "core/event_params.h"
#include "core/fifo.h"
#include "core/lock.h"

// An event is a member of the object that raises it:
//
//     REvent<ROnItemParams<int>> OnSelect;
//
//     list.OnSelect.Connect(this, &Editor::ShowItem);               // takes the record, or nothing
//     list.OnSelect.Connect(this, &Editor::ShowItemOn, Axis::Y);    // ... and then additional values
//     list.OnSelect.Connect(this, [this] { Refresh(); });
//     list.OnSelect.Forward(OnChange);
//
//     OnSelect.Post({this, index});       // later, on the GUI thread
//     OnSelect.Execute({this, index});    // now
//
// Any thread may connect, disconnect, post and execute. A handler may do all of that too, and may destroy the event.

/// A function and the target whose destruction disconnects it. Empty by default, for optional arguments.
template <typename Params = ROnNotifyParams>
struct RHandler {
    RHandler() = default;

    /// `callable` is a member function of `target` or any function object. It takes the parameter record (or a base of
    /// it) followed by the additional values, or those values alone.
    template <typename Owner, typename Callable, typename... Additionals>
    RHandler(Owner* target, Callable callable, Additionals... additionals) : Target(target) {
        Function = [=](const ROnNotifyParams& record) mutable {
            const auto& params = static_cast<const Params&>(record);
            if constexpr (std::is_invocable_v<Callable&, const Params&, Additionals&...>) {
                callable(params, additionals...);
            } else if constexpr (!std::is_member_function_pointer_v<Callable>) {
                callable(additionals...);
            } else if constexpr (std::is_invocable_v<Callable, Owner*, const Params&, Additionals&...>) {
                (target->*callable)(params, additionals...);
            } else {
                (target->*callable)(additionals...);
            }
        };
    }

    explicit operator bool() const { return static_cast<bool>(Function); }

    REventTarget* Target = nullptr;
    std::function<void(const ROnNotifyParams&)> Function;
};

/// A list of handlers that is only ever executed at once.
template <typename Params = ROnNotifyParams>
class RCallback : public REventBase {
public:
    /// Adds a handler (see `RHandler`) behind the others. Connecting twice calls twice.
    template <typename Owner, typename Callable, typename... Additionals>
    void Connect(Owner* target, Callable callable, Additionals... additionals) {
        AddHandler(RHandler<Params>(target, std::move(callable), std::move(additionals)...));
    }

    /// A handler without a target stays for the life of the event, so what it captures must live as long.
    template <typename Callable>
    void Connect(Callable callable) {
        Connect(static_cast<REventTarget*>(nullptr), std::move(callable));
    }

    /// An empty handler is ignored.
    void AddHandler(RHandler<Params> handler) { Add(handler.Target, std::move(handler.Function), nullptr); }

    /// A handler that is called only for the records that `accepts`, which runs under the framework-wide lock.
    template <typename Predicate>
    void AddHandler(RHandler<Params> handler, Predicate accepts) {
        Add(handler.Target, std::move(handler.Function),
            [accepts](const ROnNotifyParams& record) { return accepts(static_cast<const Params&>(record)); });
    }

    bool HasHandlerFor(const Params& params) const { return AnyHandlerAccepts(params); }

    /// Raises `other` whenever this one is raised: posted when this one was posted, else at once.
    template <typename Event>
    void Forward(Event& other) {
        Connect(&other, [&other](const Params& params) { other.Execute(params); });
    }

    /// Calls the handlers in order, on this thread. Their exceptions pass.
    void Execute(Params params) {
        if (HasHandlers()) Walk(*this).CallHandlers(params);
    }
};

/// A list of handlers that can also be executed later, by the thread that drains a processor.
template <typename Params = ROnNotifyParams>
class REvent : public RCallback<Params> {
public:
    ~REvent() override { CancelPosted(); }

    /// Posts a record that names a processor; executes any other at once.
    void Execute(Params params) {
        if (REventProcessor* processor = params.Processor) {
            Post(*processor, std::move(params));
        } else {
            RCallback<Params>::Execute(std::move(params));
        }
    }

    /// Queues the record for the GUI thread. False, and nothing is queued, when no handler would receive it.
    bool Post(Params params) { return Post(REventProcessor::Global(), std::move(params)); }

    bool Post(REventProcessor& processor, Params params) {
        if (!this->HasHandlers()) return false;
        const RGlobalLocker lock;
        if (!this->HasHandlerFor(params)) return false;
        params.Processor = &processor;
        Posted.Push(std::move(params));
        this->Enqueue(processor);
        return true;
    }

    bool HasPosted() const {
        const RGlobalLocker lock;
        return !Posted.IsEmpty();
    }

    /// Drops the records that have not been executed yet.
    void CancelPosted() {
        const RGlobalLocker lock;
        while (!Posted.IsEmpty()) REvent::DiscardPosted(*Posted.GetFront().Processor);
    }

    /// Drops the records not executed yet for which `drops(const Params&)` holds, as when what they name is about to
    /// be destroyed. The others keep their turn. `drops` runs under the framework-wide lock.
    template <typename Predicate>
    void CancelPostedIf(Predicate drops) {
        const RGlobalLocker lock;
        // The n-th record for a processor stands for this event's n-th entry in that processor's queue.
        for (size_t i = Posted.GetCount(); i-- > 0;) {
            if (!drops(std::as_const(Posted[i]))) continue;
            REventProcessor& processor = *Posted[i].Processor;
            const auto earlier =
                std::count_if(Posted.begin(), Posted.begin() + static_cast<std::ptrdiff_t>(i), PostedTo(processor));
            this->DequeueOne(processor, static_cast<size_t>(earlier));
            Posted.Erase(Posted.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

private:
    void ExecutePosted(REventProcessor& processor, REventBase::Hold& hold) override {
        const auto oldest = std::find_if(Posted.begin(), Posted.end(), PostedTo(processor));
        // Only a queue that got out of step with the records could leave none.
        if (oldest == Posted.end()) RThrowIndexOutOfRange();
        const Params params = std::move(*oldest);
        Posted.Erase(oldest);
        this->Deliver(params, hold);
    }

    void DiscardPosted(REventProcessor& processor) override {
        Posted.EraseIf(PostedTo(processor));
        this->Dequeue(processor);
    }

    static auto PostedTo(const REventProcessor& processor) {
        return [&processor](const Params& params) { return params.Processor == &processor; };
    }

    RFifo<Params> Posted;  ///< Oldest first. Keeps its storage, so that steady posting allocates nothing.
};
