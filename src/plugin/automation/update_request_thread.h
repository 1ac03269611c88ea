#pragma once

#include <vector>

#include "core/thread.h"
#include "plugin/audio_plugin.h"

/// Collects the parameters whose controls are out of date and has the GUI thread refresh them, ten times a second.
class RAudioPlugin::AutomationUpdateRequestThread final : public RThread {
public:
    AutomationUpdateRequestThread();
    ~AutomationUpdateRequestThread() override;

    /// Any thread. Allocates nothing for as many adapters as `Reserve` was told.
    void Add(AutomationAdapter& adapter);
    void Reserve(size_t adapters);
    /// Forgets the waiting adapters, because some are about to go.
    void Clear();

private:
    int32_t Run() override;
    void ProcessEditorUpdates();
    size_t GetPendingCount();
    AutomationAdapter* TakeOldest();

    /// Guards the list and is never held while an adapter is called.
    RLock AutomationLock;
    std::vector<AutomationAdapter*> PendingEditorUpdates;
    REvent<> OnUpdate;
};
