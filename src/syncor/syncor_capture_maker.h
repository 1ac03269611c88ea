#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/lock.h"
#include "core/thread.h"
#include "syncor/syncor_hand_over.h"

class SyncorGroup;
class SyncorGroups;

/// Makes the captures that "Analyse" asks for, and the delay analysis' transform, on a thread of its own: for a large
/// group they take a tenth of a second and more of fresh memory, which the GUI thread that pressed must not wait for,
/// nor may an audio block make them. A track captures nothing until its capture is made; the tracks that wait for one
/// get theirs together, in one hold of the group's lock, so that they start at the same block. The one maker of the
/// process runs from the first instance to the last.
class SyncorCaptureMaker {
public:
    explicit SyncorCaptureMaker(SyncorGroups& groups) : Groups(groups) {}

    /// The first instance starts the thread and the last one joins it. Outside every lock, as `Make` is: not checked,
    /// since the checks tell only whether a named lock is held, and the maker knows none of its callers'. Where the
    /// thread cannot be started, the instance is counted all the same, each press makes its captures itself, and the
    /// next instance tries to start the thread again.
    void AddInstance();
    void RemoveInstance();

    /// "Analyse" was pressed in `group`, whose tracks that wait for a capture were marked under the lock; with a
    /// `transformLength`, the press claimed a transform of that length, which none holds yet. Without a running
    /// thread, the captures and the transform are made here. Outside every lock.
    void Make(SyncorGroup& group, int32_t transformLength);
    /// Whether captures or a transform that a press asked for are still to be made. Any thread; takes no lock.
    bool IsMaking() const { return Wanted != 0 || Busy; }

    /// Makes the captures that the tracks of `group` wait for, and hands each to its track, until none waits. Takes
    /// the group's lock only to find them and to hand them over: the memory is made and freed outside it.
    static void MakeCaptures(SyncorGroup& group);

private:
    static constexpr int32_t kGroupCount = SyncorHandOver::kGroupCount;

    /// Makes and installs a transform of `length` samples unless one is there.
    void MakeTransform(int32_t length);
    /// What the thread was asked for, once.
    void MakeWanted();

    SyncorGroups& Groups;
    RLoopThread Worker{[this] {
        MakeWanted();
        return Wanted != 0;
    }};
    /// A bit for each group whose tracks wait for captures, and the length of the transform to make (0: none).
    std::atomic<uint32_t> Wanted = 0;
    std::atomic<int32_t> TransformLength = 0;
    /// Set while the thread makes what it took from `Wanted`.
    std::atomic<bool> Busy = false;
    /// Guards the count of instances, and with it the start and the stop of the thread.
    RMutex InstanceLock;
    int32_t Instances = 0;
    std::atomic<bool> Running = false;
};
