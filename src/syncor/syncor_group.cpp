#include "syncor/syncor_group.h"

#include "core/thread_checks.h"
#include "core/wrapping_count.h"

#include <algorithm>
#include <bit>
#include <cmath>

// The tracks of a group meet once per host block. A cycle is the set of tracks that processed one host position; the
// first track of a cycle that brings a new position closes it, before any track processes the new block.

namespace {

/// Two positions closer than this, in samples, are the same block.
constexpr double kSamePosition = 0.5;

bool IsSamePosition(double a, double b) {
    return std::fabs(a - b) <= kSamePosition;
}

/// Hosts run a track ahead of the others by a fraction of a second. A track whose block lies further than this before
/// the place where new results play from is on the other side of a jump of the transport (a loop's seam, a move of
/// the song position) from the tracks ahead, or on a timeline of its own: no place of its own is that one.
constexpr double kFurthestLeadSeconds = 1.0;

}  // namespace

SyncorGroupRecord::Spectrum SyncorGroupRecord::CopySpectrum(int32_t index) {
    R_ASSERT_GUI_THREAD();
    const RSynchronizer::Locker locker(Lock);
    return index == 0 ? CoherenceSpectrum : WeightedCoherenceSpectrum;
}

SyncorGroup::SyncorGroup(int32_t index, RSynchronizer& lock, RThread* worker, SyncorCoherenceSums* sums,
                         SyncorCoherenceCombiner* combiner)
    : Index(index),
      Lock(lock),
      Worker(worker),
      OwnSums(sums ? nullptr : std::make_unique<SyncorCoherenceSums>()),
      Sums(sums ? sums : OwnSums.get()),
      OwnCombiner(combiner ? nullptr : std::make_unique<SyncorCoherenceCombiner>()),
      Combiner(combiner ? combiner : OwnCombiner.get()) {}

void SyncorGroup::Reserve(size_t tracks) {
    R_ASSERT_HELD(Lock);
    if (Tracks.capacity() >= tracks) return;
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

void SyncorGroup::Join(SyncorAudioEffectPlugin& track) {
    R_ASSERT_HELD(Lock);
    Reserve(Tracks.size() + 1);
    Tracks.push_back(&track);
    // The flag keeps its value, counted in this group's open cycle.
    track.CountedCycle = Record.Cycle;
    track.PassedStopped = false;
    // The place that it waited for belongs to the timeline of the group that it came from.
    track.SwitchAt = kNoBlockTime;
}

void SyncorGroup::Leave(SyncorAudioEffectPlugin& track) {
    R_ASSERT_HELD(Lock);
    // A spectrum that the track lent stays in its own frame, which it takes back once the spectrum is let go.
    SettleSteady(track);
    track.Counted = IsCounted(track);
    std::erase(Tracks, &track);
    track.SwitchAt = kNoBlockTime;
    for (size_t i = 0; i < Job.Count; ++i) {
        if (Job.Members[i].Track == &track) Job.Members[i].Track = nullptr;
    }
    if (Worker && track.IsCapturing()) Worker->WakeUp();
}

bool SyncorGroup::AwaitsCaptures(uint32_t press) const {
    const RSynchronizer::Locker locker(Lock);
    if (RIsLaterCount(press, Press) || Job.Step != Stage::Idle) return true;
    return std::any_of(Tracks.begin(), Tracks.end(), [](const Syncor* track) { return track->IsCapturing(); });
}

uint32_t SyncorGroup::Sync(SyncorAudioEffectPlugin& track, double position, int32_t frames, bool hostBlockStart) {
    R_ASSERT_HELD(Lock);
    if (BlockTime < 0.0) {
        if (position < 0.0) {
            // A further piece of the track's host block begins none.
            if (hostBlockStart) PassStopped(track);
        } else {
            for (Syncor* other : Tracks) other->PassedStopped = false;
        }
        BlockTime = position;
    } else if (IsCounted(track) && !IsSamePosition(BlockTime, position)) {
        CloseCycle(track, position);
    }
    return Count(track, position, frames, hostBlockStart);
}

std::optional<uint32_t> SyncorGroup::SyncSteady(Syncor& track, double position, int32_t frames, bool hostBlockStart) {
    R_ASSERT_HELD_OR_SHARED(Lock);
    if (BlockTime < 0.0 || (IsCounted(track) && !IsSamePosition(BlockTime, position))) return std::nullopt;
    return Count(track, position, frames, hostBlockStart);
}

uint32_t SyncorGroup::Count(Syncor& track, double position, int32_t frames, bool hostBlockStart) {
    // What the host's block plays with, in all of its pieces: new results from the host block that reaches their
    // place on the group's timeline.
    if (hostBlockStart) {
        if (track.SwitchAt >= 0.0 && ReachesSwitch(track, position, frames)) track.SwitchAt = kNoBlockTime;
        if (track.SwitchAt < 0.0) {
            track.BlockDelay = track.ComputedDelay;
            track.BlockInverted = track.InvertPhase;
        }
    }
    SettleSteady(track);
    track.Counted = true;
    track.CountedCycle = Record.Cycle;
    track.LastPosition = position;
    track.LastEnd = position < 0.0 ? kNoBlockTime : position + std::max(frames, 0);
    track.LastCycle = Record.Cycle;
    return Record.Cycle;
}

void SyncorGroup::SettleSteady(Syncor& track) {
    R_ASSERT_HELD_OR_SHARED(Lock);
    if (!Steady.Valid || !track.Counted || track.CountedCycle != Steady.Cycle) return;
    // Counted in a cycle that has closed: clearing the flag changes nothing of the open one, and marks the part made.
    track.Counted = false;
    track.Coherence.MakeSteadyPart(Steady.Close);
}

void SyncorGroup::PassStopped(Syncor& track) {
    // While the transport is stopped no cycle closes: the frame added up last reaches the record with a block.
    if (Lent.Step.load(std::memory_order_relaxed) != LentStep::None) BlendLent(false);
    // No cycle closes while the transport is stopped, yet the host still calls each track once per block. One that
    // comes again begins a new block, which no track has taken its delay and polarity for yet.
    if (track.PassedStopped) {
        for (Syncor* other : Tracks) other->PassedStopped = false;
        if (Job.Step == Stage::Done) {
            // Every track takes them with its next block, as this one does with the present one.
            for (Syncor* other : Tracks) other->SwitchAt = kNoBlockTime;
            ApplyResults();
        }
    }
    track.PassedStopped = true;
}

void SyncorGroup::SwitchResults() {
    // Each track has taken its delay and polarity for every block up to where it ended its last one, and for none
    // beyond: from the furthest of those places on, every track can play the new results.
    double from = kNoBlockTime;
    for (const Syncor* track : Tracks) {
        // One that the host no longer calls holds nobody back.
        if (Record.Cycle - track->LastCycle <= kStalledCycles) from = std::max(from, track->LastEnd);
    }
    // Results that nobody takes leave every track where it was: any that waits for earlier ones goes on waiting.
    if (!ApplyResults()) return;
    for (Syncor* track : Tracks) track->SwitchAt = from;
}

bool SyncorGroup::ReachesSwitch(const Syncor& track, double position, int32_t frames) {
    // While the transport is stopped, no block lies on the timeline: the track takes the results with its next one.
    if (position < 0.0) return true;
    const double half = 0.5 * std::max(frames, 0);
    // Where the transport jumped (a loop's seam, a move), the places before the jump are left behind.
    if (track.LastEnd >= 0.0 && std::fabs(position - track.LastEnd) > std::max(half, kSamePosition)) return true;
    // A block that spans the place takes them at the start or at the end, whichever is nearer: one delay plays
    // through a block, and a position that the host gave in rounded quarter notes moves the switch by no block.
    const double place = track.SwitchAt;
    return place <= position + half || place - position > kFurthestLeadSeconds * track.SampleRate;
}

void SyncorGroup::CloseCycle(Syncor& closing, double position) {
    // The frame that the combiner's thread added up reaches the record as the next cycle closes: never later, and
    // never with a block of the cycle that lent it, whose timing the host's threads decide.
    if (Lent.Step.load(std::memory_order_relaxed) != LentStep::None) BlendLent(false);
    Instances& cycle = CycleList;
    cycle.clear();
    for (Syncor* track : Tracks) {
        // Written only when it changes: the line is the track's, which its next block writes.
        if (track->PassedStopped) track->PassedStopped = false;
        if (!IsCounted(*track)) {
            // It missed this cycle: its part of the steady one that it took part in is made now, before that cycle's
            // record makes way for this one's.
            SettleSteady(*track);
            continue;
        }
        // One that the host called first with the new position belongs to the new cycle already. The others leave it
        // as the cycle's number moves on.
        if (track != &closing && IsSamePosition(track->LastPosition, position)) {
            track->CountedCycle = Record.Cycle + 1;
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
    closing.PassedStopped = true;
}

void SyncorGroup::ReleaseAnalysis() {
    std::vector<Slot> members;
    Room spare;
    {
        const RSynchronizer::Locker locker(Lock);
        members.swap(Job.Members);
        spare.swap(Spare);
        Job.Count = 0;
        Job.Tracks.clear();
        Job.Step = Stage::Idle;
        // A press that superseded the analysis went with it: the next project's first results apply.
        Job.Superseded = false;
    }
    // Freed once the lock is let go.
}

SyncorGroup::Room SyncorGroup::MakeRoom(size_t tracks) {
    return Room(tracks);
}

void SyncorGroup::Grow(Room& room) {
    if (room.size() <= Job.Members.size()) return;
    // The slots' buffers move; nothing is allocated or freed.
    for (size_t i = 0; i < Job.Members.size(); ++i) room[i] = std::move(Job.Members[i]);
    Job.Members.swap(room);
}
