/*
 * Lets code request a repaint by setting a flag, which the repaint thread turns into an event for
 * the GUI thread. `InvalidateAll` sets `Pending`, `Process` posts while it is set, and
 * `OnInvalidateHandler` clears it and invalidates the whole control. Requests made before the
 * handler runs therefore merge into one repaint.
 */
#include "gui_core/control_invalidator.h"

#include <algorithm>

#include "core/entry_guard.h"
#include "core/thread_checks.h"
#include "gui_core/control.h"
#include "gui_core/windows.h"

RControlInvalidator::RControlInvalidator(RControl* control) {
    OnInvalidate.Connect(this, [this] { OnInvalidateHandler(); });
    SetControl(control);
    // Registered last, so the repaint thread never meets an invalidator without its handler and
    // control.
    RControlInvalidatorThread::Get().Register(*this);
}

RControlInvalidator::~RControlInvalidator() {
    // Once off the list the repaint thread cannot post the event any more; destroying the event withdraws a post.
    RControlInvalidatorThread::Get().Unregister(*this);
    DisconnectAllEvents();
}

void RControlInvalidator::SetControl(RControl* control) {
    R_ASSERT_GUI_THREAD();
    const RSynchronizer::Locker lock(Lock);
    Control = control;
    Attached = control != nullptr;
    // Detaching drops an open request; changing to another control keeps it, and the new control
    // is repainted.
    if (!Attached) Pending = false;
}

void RControlInvalidator::InvalidateAll() {
    if (!RWindows::Find()) return;
    const RSynchronizer::Locker lock(Lock);
    if (Attached) Pending = true;
}

// Part of the documented interface of `RControlInvalidator`; the product does not call it.
bool RControlInvalidator::IsActive() const {
    const RSynchronizer::Locker lock(Lock);
    return Attached && RWindows::Find();
}

bool RControlInvalidator::IsPending() const {
    const RSynchronizer::Locker lock(Lock);
    return Pending;
}

void RControlInvalidator::Process() {
    RGuardEntry("RControlInvalidator::Process", [this] {
        bool pending = false;
        {
            const RSynchronizer::Locker lock(Lock);
            pending = Pending;
        }
        if (!pending) return;
        // Posted after `Lock` is released. `Pending` stays set until the handler runs, so a later
        // pass may post again; a surplus event finds the flag cleared and does nothing.
        OnInvalidate.Post({});
        if (RWindows* windows = RWindows::Find()) windows->SetEventsPending();
    });
}

void RControlInvalidator::OnInvalidateHandler() {
    RGuardEntry("RControlInvalidator::OnInvalidateHandler", [this] {
        {
            const RSynchronizer::Locker lock(Lock);
            // Cleared before the repaint, so a request that arrives during it sets the flag anew
            // and is not lost.
            if (!std::exchange(Pending, false)) return;
        }
        // The size is read here, on the GUI thread and under the tree lock, where the control cannot change or go.
        RControl* control = Control.Get();
        if (!control) return;
        const auto tree = control->LockShared();
        control->InvalidatePart(RRect::FromSize(control->GetSize()));
    });
}

// The repaint thread

RControlInvalidatorThread& RControlInvalidatorThread::Get() {
    static RControlInvalidatorThread thread;
    return thread;
}

RControlInvalidatorThread::~RControlInvalidatorThread() {
    // The thread must end before the list and its lock are destroyed, since `Run` uses both.
    Stop();
}

void RControlInvalidatorThread::Register(RControlInvalidator& invalidator) {
    const RSynchronizer::Locker lock(ListLock);
    Invalidators.push_back(&invalidator);
}

void RControlInvalidatorThread::Unregister(RControlInvalidator& invalidator) {
    // `ProcessAll` holds this lock for its whole pass, so after the removal no `Process` call can
    // still be running on the invalidator.
    const RSynchronizer::Locker lock(ListLock);
    std::erase(Invalidators, &invalidator);
}

void RControlInvalidatorThread::ProcessAll() {
    const RSynchronizer::Locker lock(ListLock);
    // Each call takes the invalidator's own `Lock` inside `ListLock`. Taking the two in the
    // opposite order elsewhere could deadlock.
    for (RControlInvalidator* invalidator : Invalidators) invalidator->Process();
}

int32_t RControlInvalidatorThread::Run() {
    while (!IsStopRequested()) {
        ProcessAll();
        // A request waits for the next pass, so `kInterval` bounds how often a control is
        // repainted unless the thread is woken early.
        WaitForWakeUp(kInterval);
    }
    return 0;
}
