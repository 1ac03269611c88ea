#pragma once

#include <memory>

#include "core/event.h"
#include "core/lock.h"
#include "core/thread.h"
#include "core/weak_ptr.h"

class RControl;

/// Lets any thread, the audio thread above all, ask for a control to be repainted. The request costs one short lock:
/// the repaint thread passes it to the GUI thread within 50 ms, and there the whole control is invalidated.
///
///     Invalidator.SetControl(&meter);   // GUI thread
///     Invalidator.InvalidateAll();      // any thread, as often as it likes
///     Invalidator.SetControl(nullptr);  // GUI thread, before the meter goes
class RControlInvalidator : public REventTarget {
public:
    /// GUI thread.
    explicit RControlInvalidator(RControl* control = nullptr);
    ~RControlInvalidator() override;
    RControlInvalidator(const RControlInvalidator&) = delete;
    RControlInvalidator& operator=(const RControlInvalidator&) = delete;

    /// GUI thread. Null detaches it; a control that dies detaches itself too, but no request reaches it after that.
    void SetControl(RControl* control);
    /// Any thread. Only marks the request; nothing of the control is read here.
    void InvalidateAll();
    /// Whether requests lead anywhere: a control is attached and the GUI runs. Any thread.
    bool IsActive() const;
    /// Whether a request waits for the GUI thread. Any thread.
    bool IsPending() const;

    /// The repaint thread's part: posts the request to the GUI thread while one is pending.
    void Process();

private:
    void OnInvalidateHandler();

    RWeakPtr<RControl> Control;  ///< Read on the GUI thread only.
    mutable RLock Lock;
    bool Attached = false;  ///< Guarded by `Lock`.
    bool Pending = false;   ///< Guarded by `Lock`.
    REvent<ROnNotifyParams> OnInvalidate;
};

/// The one repaint thread. It runs while the GUI does: `RWindows` starts and stops it.
class RControlInvalidatorThread : public RThread {
public:
    static constexpr int32_t kInterval = 50;  ///< Milliseconds between two passes.

    static RControlInvalidatorThread& Get();
    ~RControlInvalidatorThread() override;

    /// One pass over the invalidators, as the thread makes it every `kInterval`. Any thread.
    void ProcessAll();

protected:
    int32_t Run() override;

private:
    friend class RControlInvalidator;

    RControlInvalidatorThread() = default;
    void Register(RControlInvalidator& invalidator);
    void Unregister(RControlInvalidator& invalidator);

    RLock ListLock;  ///< Taken before an invalidator's lock.
    std::vector<RControlInvalidator*> Invalidators;
};
