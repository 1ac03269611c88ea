#include <algorithm>
#include <cmath>
#include <span>

#include "core/entry_guard.h"
#include "syncor/syncor_group.h"
#include "syncor/syncor_group_track.h"

// The results of an analysis and their switch: once the worker is done, the block that closes the next cycle fixes the
// place on the host's timeline from which they play, where the track furthest ahead ended its last block, and each
// track takes its new delay and polarity at the start of its host block that reaches that place. While the transport
// is stopped, they apply from the next host block on.

namespace {

/// Hosts run a track ahead of the others by a fraction of a second. A track whose block lies further than this before
/// the place where new results play from is on the other side of a jump of the transport (a loop's seam, a move of
/// the song position) from the tracks ahead, or on a timeline of its own: no place of its own is that one.
constexpr double kFurthestLeadSeconds = 1.0;

}  // namespace

void SyncorGroup::PassStopped(Track& track) {
    // While the transport is stopped no cycle closes: the frame added up last reaches the record with a block.
    if (Lent.Step.load(std::memory_order_relaxed) != LentStep::None) BlendLent(false);
    // No cycle closes while the transport is stopped, yet the host still calls each track once per block. One that
    // comes again begins a new block, which no track has taken its delay and polarity for yet.
    SyncorMemberRecord& part = track.GetGroupPart();
    if (part.PassedStopped) {
        for (Track* other : Tracks) other->GetGroupPart().PassedStopped = false;
        if (Job.Step == Stage::Done) {
            // Every track takes them with its next block, as this one does with the present one.
            for (Track* other : Tracks) other->GetGroupPart().SwitchAt = SyncorMemberRecord::kNoBlockTime;
            ApplyResults();
        }
    }
    part.PassedStopped = true;
}

void SyncorGroup::SwitchResults() {
    // Each track has taken its delay and polarity for every block up to where it ended its last one, and for none
    // beyond: from the furthest of those places on, every track can play the new results.
    double from = SyncorMemberRecord::kNoBlockTime;
    for (const Track* track : Tracks) {
        const SyncorMemberRecord& part = track->GetMemberRecord();
        // One that the host no longer calls holds nobody back.
        if (Record.Cycle - part.LastCycle <= kStalledCycles) from = std::max(from, part.LastEnd);
    }
    // Results that nobody takes leave every track where it was: any that waits for earlier ones goes on waiting.
    if (!ApplyResults()) return;
    for (Track* track : Tracks) track->GetGroupPart().SwitchAt = from;
}

bool SyncorGroup::ReachesSwitch(const Track& track, double position, int32_t frames) {
    // While the transport is stopped, no block lies on the timeline: the track takes the results with its next one.
    if (position < 0.0) return true;
    const SyncorMemberRecord& part = track.GetMemberRecord();
    const double half = 0.5 * std::max(frames, 0);
    // Where the transport jumped (a loop's seam, a move), the places before the jump are left behind.
    if (part.LastEnd >= 0.0 && std::fabs(position - part.LastEnd) > std::max(half, kSamePosition)) return true;
    // A block that spans the place takes them at the start or at the end, whichever is nearer: one delay plays
    // through a block, and a position that the host gave in rounded quarter notes moves the switch by no block.
    const double place = part.SwitchAt;
    return place <= position + half || place - position > kFurthestLeadSeconds * track.GetSampleRate();
}

bool SyncorGroup::ApplyResults() {
    const bool superseded = Job.Superseded;
    Job.Step = Stage::Idle;
    Job.Superseded = false;
    const auto members = std::span(Job.Members).first(Job.Count);
    Job.Count = 0;
    if (superseded) {
        // A later "Analyse" captures afresh.
        for (Slot& slot : members) slot.Track = nullptr;
        return false;
    }
    // Of an analysis whose tracks have all gone since the hand-over, nothing is left to tell.
    if (std::none_of(members.begin(), members.end(), [](const Slot& slot) { return slot.Track; })) return false;
    // One that threw has its exception in the log already; it is not reported as done.
    RDiagnosticLog(Job.Failed ? "Analysis failed"_s : "Analysis finished"_s);
    // The track that lags most gets no delay; the others wait for it.
    int32_t latest = INT32_MIN;
    for (const Slot& slot : members) {
        // A track that went since the hand-over sets no delay of the tracks that remain.
        if (slot.Track && slot.Measured.Found) latest = std::max(latest, slot.Measured.Lag);
    }
    uint32_t number = 0;
    for (Slot& slot : members) {
        Track* track = slot.Track;
        if (!track) continue;
        number = std::max(number, track->GetGroupPart().AnalysisNumber.load());
        const SyncorMeasurement& result = slot.Measured;
        track->SetAnalysisReference(&slot == Job.Measurement.GetReference());
        if (!result.Found) {
            track->SetNotDone(result.Why, result.Lag);
            continue;
        }
        track->SetMeasured(latest - result.Lag, Job.Measurement.IsWithPhase() && result.Inverted);
    }
    for (Slot& slot : members) {
        if (slot.Track) EndCapture(*slot.Track, SyncorAnalysisReason::NotPlayed);
        slot.Track = nullptr;
    }
    ExplainAdded(number);
    return true;
}

void SyncorGroup::ExplainAdded(uint32_t number) {
    // Every track of the group that was there when "Analyse" was pressed captured for it.
    for (Track* track : Tracks) {
        std::atomic<uint32_t>& analysis = track->GetGroupPart().AnalysisNumber;
        if (analysis == number) continue;
        analysis = number;
        track->SetNotDone(SyncorAnalysisReason::AddedDuringAnalysis);
    }
}
