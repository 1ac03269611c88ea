#include "syncor/syncor_group.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/thread_checks.h"
#include "syncor/syncor_group_track.h"

// The tracks of a group meet once per host block. A cycle is the set of tracks that processed one host position; the
// first track of a cycle that brings a new position closes it, before any track processes the new block.

namespace {

/// `borrowed`, or an object of its own when there is none.
template <typename T>
ROwnedPtr<T> BorrowOrMake(T* borrowed) {
    if (borrowed) return borrowed;
    return std::make_unique<T>();
}

}  // namespace

bool SyncorGroup::IsSamePosition(double a, double b) {
    return std::fabs(a - b) <= kSamePosition;
}

SyncorGroup::SyncorGroup(int32_t index, RSynchronizer& lock, RThread* worker, SyncorCoherenceSums* sums,
                         SyncorCoherenceCombiner* combiner)
    : Index(index), Lock(lock), Worker(worker), Sums(BorrowOrMake(sums)), Combiner(BorrowOrMake(combiner)) {}

void SyncorGroup::Reserve(size_t tracks) {
    R_ASSERT_HELD(Lock);
    if (Tracks.capacity() >= tracks) return;
    R_ASSERT_NOT_AUDIO_THREAD();
    const size_t room = std::bit_ceil(tracks);
    Tracks.reserve(room);
    // The combiner's thread may be reading the list of lent spectra: it moves only after. Never in a block: every
    // group has room for every instance of the process.
    FinishCombining();
    Lent.Spectra.resize(std::max(Lent.Spectra.size(), room));
    CycleList.reserve(room);
    CaptureList.reserve(room);
    MeasureList.reserve(room);
}

void SyncorGroup::Enrol(Track& track) {
    R_ASSERT_HELD(Lock);
    SyncorMemberRecord& part = track.GetGroupPart();
    if (part.Member == this) return;
    if (SyncorGroup* former = part.Member) {
        former->Leave(track);
        // Counted in the cycles of that group, the capture would never continue in this one.
        if (track.IsCapturing()) {
            part.CaptureStart = SyncorMemberRecord::kNotCapturing;
            if (track.GetAnalysisState() == Track::AnalysisState::Capturing)
                track.SetNotDone(SyncorAnalysisReason::NotPlayed);
        }
    }
    part.Member = this;
    Join(track);
}

void SyncorGroup::Withdraw(Track& track) {
    SyncorMemberRecord& part = track.GetGroupPart();
    // `Leave` checks the lock.
    if (SyncorGroup* group = part.Member) group->Leave(track);
    part.Member = nullptr;
}

void SyncorGroup::StartTrackAfresh(Track& track, double coherenceDecay) {
    R_ASSERT_NOT_AUDIO_THREAD();
    SyncorMemberRecord& part = track.GetGroupPart();
    // `FinishCombining` checks the lock of the track's group, and the caller the lock of a track that has none.
    if (SyncorGroup* member = part.Member) {
        member->FinishCombining();
        member->SettleSteady(track);
    }
    part.Counted = false;
    part.Coherence.Reset();
    part.CoherenceDecay = coherenceDecay;
    part.WeightedCoherenceDecay = coherenceDecay;
}

void SyncorGroup::Join(Track& track) {
    R_ASSERT_HELD(Lock);
    Reserve(Tracks.size() + 1);
    Tracks.push_back(&track);
    SyncorMemberRecord& part = track.GetGroupPart();
    // The flag keeps its value, counted in this group's open cycle.
    part.CountedCycle = Record.Cycle;
    part.PassedStopped = false;
    // The place that it waited for belongs to the timeline of the group that it came from.
    part.SwitchAt = SyncorMemberRecord::kNoBlockTime;
}

void SyncorGroup::Leave(SyncorGroupTrack& track) {
    R_ASSERT_HELD(Lock);
    // A spectrum that the track lent stays in its own frame, which it takes back once the spectrum is let go.
    SettleSteady(track);
    SyncorMemberRecord& part = track.GetGroupPart();
    part.Counted = IsCounted(part);
    std::erase(Tracks, &track);
    part.SwitchAt = SyncorMemberRecord::kNoBlockTime;
    for (size_t i = 0; i < Job.Count; ++i) {
        if (Job.Members[i].Track == &track) Job.Members[i].Track = nullptr;
    }
    if (Worker && track.IsCapturing()) Worker->WakeUp();
}

uint32_t SyncorGroup::Sync(SyncorGroupTrack& track, double position, int32_t frames, bool hostBlockStart) {
    R_ASSERT_HELD(Lock);
    if (BlockTime < 0.0) {
        if (position < 0.0) {
            // A further piece of the track's host block begins none.
            if (hostBlockStart) PassStopped(track);
        } else {
            for (Track* other : Tracks) other->GetGroupPart().PassedStopped = false;
        }
        BlockTime = position;
    } else if (IsCounted(track.GetGroupPart()) && !IsSamePosition(BlockTime, position)) {
        CloseCycle(track, position);
    }
    return Count(track, position, frames, hostBlockStart);
}

std::optional<uint32_t> SyncorGroup::SyncSteady(Track& track, double position, int32_t frames, bool hostBlockStart) {
    R_ASSERT_HELD_OR_SHARED(Lock);
    if (BlockTime < 0.0 || (IsCounted(track.GetGroupPart()) && !IsSamePosition(BlockTime, position))) {
        return std::nullopt;
    }
    return Count(track, position, frames, hostBlockStart);
}

uint32_t SyncorGroup::Count(Track& track, double position, int32_t frames, bool hostBlockStart) {
    // What the host's block plays with, in all of its pieces: new results from the host block that reaches their
    // place on the group's timeline.
    SyncorMemberRecord& part = track.GetGroupPart();
    if (hostBlockStart) {
        if (part.SwitchAt >= 0.0 && ReachesSwitch(track, position, frames))
            part.SwitchAt = SyncorMemberRecord::kNoBlockTime;
        if (part.SwitchAt < 0.0) {
            part.BlockDelay = track.GetComputedDelay();
            part.BlockInverted = track.IsPhaseInverted();
        }
    }
    SettleSteady(track);
    part.Counted = true;
    part.CountedCycle = Record.Cycle;
    part.LastPosition = position;
    part.LastEnd = position < 0.0 ? SyncorMemberRecord::kNoBlockTime : position + std::max(frames, 0);
    part.LastCycle = Record.Cycle;
    return Record.Cycle;
}

void SyncorGroup::SettleSteady(Track& track) {
    R_ASSERT_HELD_OR_SHARED(Lock);
    SyncorMemberRecord& part = track.GetGroupPart();
    if (!Steady.Valid || !part.Counted || part.CountedCycle != Steady.Cycle) return;
    // Counted in a cycle that has closed: clearing the flag changes nothing of the open one, and marks the part made.
    part.Counted = false;
    part.Coherence.MakeSteadyPart(Steady.Close);
}

void SyncorGroup::CloseCycle(Track& closing, double position) {
    // The frame that the combiner's thread added up reaches the record as the next cycle closes: never later, and
    // never with a block of the cycle that lent it, whose timing the host's threads decide.
    if (Lent.Step.load(std::memory_order_relaxed) != LentStep::None) BlendLent(false);
    Instances& cycle = CycleList;
    cycle.clear();
    for (Track* track : Tracks) {
        SyncorMemberRecord& part = track->GetGroupPart();
        // Written only when it changes: the line is the track's, which its next block writes.
        if (part.PassedStopped) part.PassedStopped = false;
        if (!IsCounted(part)) {
            // It missed this cycle: its part of the steady one that it took part in is made now, before that cycle's
            // record makes way for this one's.
            SettleSteady(*track);
            continue;
        }
        // One that the host called first with the new position belongs to the new cycle already. The others leave it
        // as the cycle's number moves on.
        if (track != &closing && IsSamePosition(part.LastPosition, position)) {
            part.CountedCycle = Record.Cycle + 1;
            continue;
        }
        cycle.push_back(track);
    }
    if (!cycle.empty()) {
        MeasureCoherence(closing, cycle);
        if (Job.Step == Stage::Done) SwitchResults();
        HandOver(closing);
    }
    BlockTime = position;
    ++Record.Cycle;
    closing.GetGroupPart().PassedStopped = true;
}
