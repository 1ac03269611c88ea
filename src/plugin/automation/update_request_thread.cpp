/*
 * Adapters that report a change wait in a list until the worker loop in `Run` sees them and posts
 * `OnUpdate`, whose handler takes them out on the GUI thread and refreshes their controls. The
 * list is shared between threads, so every access holds `AutomationLock`. The lock is released
 * again before `UpdateEditor` runs.
 */
#include "plugin/automation/update_request_thread.h"

#include <algorithm>

#include "core/thread_checks.h"
#include "plugin/parameters/automation_adapter.h"
#include "plugin/plugin_shell.h"

namespace {

constexpr int32_t kIntervalMilliseconds = 100;

}  // namespace

RAudioPlugin::AutomationUpdateRequestThread::AutomationUpdateRequestThread() {
    OnUpdate.Connect([this] { ProcessEditorUpdates(); });
}

RAudioPlugin::AutomationUpdateRequestThread::~AutomationUpdateRequestThread() {
    // `Run` uses members of this class, so the thread must end before they are destroyed; the base
    // destructor would be too late.
    Stop();
}

void RAudioPlugin::AutomationUpdateRequestThread::Add(AutomationAdapter& adapter) {
    const RSynchronizer::Locker lock(AutomationLock);
    // An adapter that already waits is not added twice, so many changes between two refreshes cost
    // one update.
    if (std::ranges::find(PendingEditorUpdates, &adapter) == PendingEditorUpdates.end()) {
        PendingEditorUpdates.push_back(&adapter);
    }
}

void RAudioPlugin::AutomationUpdateRequestThread::Reserve(size_t adapters) {
    const RSynchronizer::Locker lock(AutomationLock);
    PendingEditorUpdates.reserve(adapters);
}

void RAudioPlugin::AutomationUpdateRequestThread::Clear() {
    OnUpdate.CancelPosted();
    const RSynchronizer::Locker lock(AutomationLock);
    PendingEditorUpdates.clear();
}

int32_t RAudioPlugin::AutomationUpdateRequestThread::Run() {
    while (!IsStopRequested()) {
        // Without a running shell the adapters stay in the list for a later round.
        if (GetPendingCount() > 0 && GetRunningPluginShell()) {
            // At most one event is outstanding, so a busy GUI thread does not face a growing pile
            // of them.
            if (!OnUpdate.HasPosted()) OnUpdate.Post({});
            WakeGuiThread();
        }
        WaitForWakeUp(kIntervalMilliseconds);
    }
    return 0;
}

void RAudioPlugin::AutomationUpdateRequestThread::ProcessEditorUpdates() {
    R_ASSERT_GUI_THREAD();
    // One at a time, because a refresh may rebuild the parameter set; and no more than are waiting now, because the
    // audio thread keeps adding.
    for (size_t left = GetPendingCount(); left > 0; --left) {
        // The list can shrink during the loop: if five wait and the third refresh calls `Clear`,
        // the last two rounds get null.
        if (AutomationAdapter* adapter = TakeOldest()) adapter->UpdateEditor();
    }
}

size_t RAudioPlugin::AutomationUpdateRequestThread::GetPendingCount() {
    const RSynchronizer::Locker lock(AutomationLock);
    return PendingEditorUpdates.size();
}

RAudioPlugin::AutomationAdapter* RAudioPlugin::AutomationUpdateRequestThread::TakeOldest() {
    const RSynchronizer::Locker lock(AutomationLock);
    if (PendingEditorUpdates.empty()) return nullptr;
    AutomationAdapter* oldest = PendingEditorUpdates.front();
    // Erasing keeps the vector's capacity, so the storage from `Reserve` stays available to `Add`.
    PendingEditorUpdates.erase(PendingEditorUpdates.begin());
    return oldest;
}
