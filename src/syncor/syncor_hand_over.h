#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "core/lock.h"
#include "syncor/syncor_correlator.h"
#include "syncor/syncor_group.h"
#include "syncor/syncor_group_count.h"

/// How a press of "Analyse" hands a group's captures to the worker, and the one transform of a table of groups
/// (`SyncorGroups`) with which the worker correlates them. A press goes through it in this order:
///
/// 1. `Prepare`, on the GUI thread outside every lock: numbers the press, claims the transform for its group, and
///    makes the slots that the group's analysis may need, since every audio thread waits while the groups' lock is
///    held. Where no transform of the captures' length is there or lent, the press has one made, outside every lock
///    (`Press::GetTransformLength`, `SyncorCaptureMaker`), which `Install` puts in place.
/// 2. `Press::Start`, under the groups' lock, on the same thread: the group's tracks capture for the press from the
///    next cycle on (`SyncorGroup::StartAnalysis`; the caller then enlists each track, `SyncorGroup::Enlist`). What
///    the group gave up for the slots goes with the press, outside the lock.
/// 3. The block that closes a cycle with every capture complete hands them to the worker, under the groups' lock, with
///    the number of the press that they were made for.
/// 4. The worker, on its own thread, takes the transform with `Lend`, correlates (`SyncorGroup::RunAnalysis`, which
///    takes the groups' lock only to take the captures and to hand the results back), and gives the transform back
///    with `GiveBack`, saying which press's captures it took (`SyncorGroup::GetTakenPress`). Once it has nothing left
///    to analyse it calls `ReleaseIdle`, which frees the transform when no press waits for its captures any more
///    (`SyncorGroup::AwaitsCaptures`). The last instance of the process takes it with `Forget`.
///
/// The press number tells the presses of a group apart. A claim holds the transform for one press until the worker
/// has taken that press's captures; a later press of the same group supersedes it: its claim replaces the earlier one,
/// the group drops the results of an analysis under way, and the worker's taking the captures of press N releases the
/// claim only when no later press has claimed since. The same number stamps every track that captures for the press
/// (`SyncorMemberRecord::AnalysisNumber`): the report after an analysis counts the tracks that took part by it, the end
/// of the wait ends only that press's captures, and the results mark the tracks with another number as added during
/// the analysis. Asked whether a press still waits (`SyncorGroup::AwaitsCaptures`), a group counts a press later than
/// its own last one as not started yet, and so as waiting. The numbers wrap (`RIsLaterCount`); 0 is none. The claims
/// and the transform are guarded by a lock of their own, which is taken alone, and never held while a transform is made
/// or freed.
class SyncorHandOver {
public:
    static constexpr int32_t kGroupCount = kSyncorGroupCount;

    /// One press of "Analyse" in one group, prepared outside the lock.
    class Press {
    public:
        /// Above every earlier press of the table, and never 0.
        uint32_t GetNumber() const { return Number; }
        /// The length of the transform that the press must have made, 0 when none is needed.
        int32_t GetTransformLength() const { return TransformLength; }
        /// The group's tracks capture for this press from the next cycle on. Under the groups' lock, on the thread
        /// that prepared the press; once, in the group that the press claimed for.
        void Start(SyncorGroup& group) { group.StartAnalysis(Room, Number); }

    private:
        friend class SyncorHandOver;
        Press(uint32_t number, int32_t transformLength, SyncorGroup::Room room)
            : Number(number), TransformLength(transformLength), Room(std::move(room)) {}

        uint32_t Number;
        int32_t TransformLength;
        SyncorGroup::Room Room;
    };

    /// A press in `group` of captures of `length` samples (0: it needs no transform), with slots for `tracks` tracks.
    /// GUI thread; outside every lock, since it allocates the slots. (Checked only for the GUI thread: the checks tell
    /// whether a named lock is held, and the hand-over knows no lock of its callers.)
    Press Prepare(int32_t group, int32_t length, size_t tracks);
    /// Puts a transform made outside every lock in place, and returns the one that it replaces, if another press
    /// installed one meanwhile, to be freed outside the lock too. On the capture maker's thread, or on the GUI thread
    /// that pressed when the maker has no thread.
    std::unique_ptr<SyncorCorrelator> Install(std::unique_ptr<SyncorCorrelator> correlator);
    /// Whether the table holds the transform, lent to the worker or not, or is still freeing it. Any thread.
    bool HoldsTransform() const;

    // The worker's.

    /// The transform for one analysis, or null: the analysis then makes one.
    std::unique_ptr<SyncorCorrelator> Lend();
    /// After the analysis of `group`'s captures of press `taken`; `worked` when there were any. Keeps `correlator`
    /// unless a press installed another meanwhile: then the caller frees it, outside the lock.
    void GiveBack(int32_t group, uint32_t taken, bool worked, std::unique_ptr<SyncorCorrelator>& correlator);
    /// With nothing left to analyse: frees the transform unless a press still waits for its captures. A press whose
    /// captures left its group with their tracks waits for nothing. Outside the groups' lock, which it takes.
    void ReleaseIdle(std::span<const std::unique_ptr<SyncorGroup>> groups);
    /// Drops every claim, and returns the transform for the caller to free. Once the last instance has stopped the
    /// worker.
    std::unique_ptr<SyncorCorrelator> Forget();

    /// For tests: the next press is numbered as the one after `number`.
    void CountPressesFrom(uint32_t number) { Count = number; }

private:
    static size_t GetSlot(int32_t group);

    std::atomic<uint32_t> Count = 0;
    /// Guards the transform: installed by "Analyse", lent to the worker for one analysis and given back after it.
    /// The length of the one that the worker holds meanwhile, 0 when it holds none, the last press of each group whose
    /// captures the worker has not taken yet (0: none), and whether the worker is freeing one.
    mutable RLock Lock;
    std::unique_ptr<SyncorCorrelator> Correlator;
    int32_t LentLength = 0;
    std::array<uint32_t, kGroupCount> Claimed{};
    bool Freeing = false;
};
