#include "syncor/syncor_group.h"

#include "core/thread_checks.h"
#include "core/wrapping_count.h"
#include "dsp/vector/denormal_flush.h"
#include "syncor/syncor_audio_effect_plugin.h"

#include <algorithm>
#include <bit>
#include <cmath>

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

SyncorGroupRecord::Spectrum SyncorGroupRecord::CopySpectrum(int32_t index) {
    R_ASSERT_GUI_THREAD();
    const RSynchronizer::Locker locker(Lock);
    return index == 0 ? CoherenceSpectrum : WeightedCoherenceSpectrum;
}

SyncorGroup::SyncorGroup(int32_t index, RSynchronizer& lock, RThread* worker, SyncorCoherenceSums* sums,
                         SyncorCoherenceCombiner* combiner)
    : Index(index), Lock(lock), Worker(worker), Sums(BorrowOrMake(sums)), Combiner(BorrowOrMake(combiner)) {}

void SyncorGroup::Reserve(size_t tracks) {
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
    Reserve(Tracks.size() + 1);
    Tracks.push_back(&track);
    SyncorMemberRecord& part = track.GetMemberRecord();
    // The flag keeps its value, counted in this group's open cycle.
    part.CountedCycle = Record.Cycle;
    part.PassedStopped = false;
    // The place that it waited for belongs to the timeline of the group that it came from.
    part.SwitchAt = SyncorMemberRecord::kNoBlockTime;
}

void SyncorGroup::Leave(SyncorAudioEffectPlugin& track) {
    // A spectrum that the track lent stays in its own frame, which it takes back once the spectrum is let go.
    SettleSteady(track);
    SyncorMemberRecord& part = track.GetMemberRecord();
    part.Counted = IsCounted(part);
    std::erase(Tracks, &track);
    part.SwitchAt = SyncorMemberRecord::kNoBlockTime;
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
    if (BlockTime < 0.0) {
        if (position < 0.0) {
            // A further piece of the track's host block begins none.
            if (hostBlockStart) PassStopped(track);
        } else {
            for (Syncor* other : Tracks) other->GetMemberRecord().PassedStopped = false;
        }
        BlockTime = position;
    } else if (IsCounted(track.GetMemberRecord()) && !IsSamePosition(BlockTime, position)) {
        CloseCycle(track, position);
    }
    return Count(track, position, frames, hostBlockStart);
}

std::optional<uint32_t> SyncorGroup::SyncSteady(Syncor& track, double position, int32_t frames, bool hostBlockStart) {
    if (BlockTime < 0.0 || (IsCounted(track.GetMemberRecord()) && !IsSamePosition(BlockTime, position))) {
        return std::nullopt;
    }
    return Count(track, position, frames, hostBlockStart);
}

uint32_t SyncorGroup::Count(Syncor& track, double position, int32_t frames, bool hostBlockStart) {
    // What the host's block plays with, in all of its pieces: new results from the host block that reaches their
    // place on the group's timeline.
    SyncorMemberRecord& part = track.GetMemberRecord();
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

void SyncorGroup::SettleSteady(Syncor& track) {
    SyncorMemberRecord& part = track.GetMemberRecord();
    if (!Steady.Valid || !part.Counted || part.CountedCycle != Steady.Cycle) return;
    // Counted in a cycle that has closed: clearing the flag changes nothing of the open one, and marks the part made.
    part.Counted = false;
    part.Coherence.MakeSteadyPart(Steady.Close);
}

void SyncorGroup::CloseCycle(Syncor& closing, double position) {
    // The frame that the combiner's thread added up reaches the record as the next cycle closes: never later, and
    // never with a block of the cycle that lent it, whose timing the host's threads decide.
    if (Lent.Step.load(std::memory_order_relaxed) != LentStep::None) BlendLent(false);
    Instances& cycle = CycleList;
    cycle.clear();
    for (Syncor* track : Tracks) {
        SyncorMemberRecord& part = track->GetMemberRecord();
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
    closing.GetMemberRecord().PassedStopped = true;
}

void SyncorGroup::ReleaseAnalysis() {
    std::vector<Slot> members;
    Room spare;
    {
        const RSynchronizer::Locker locker(Lock);
        members.swap(Job.Members);
        spare.swap(Spare);
        Job.Count = 0;
        Job.Measurement.Forget();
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

SyncorGroups::SyncorGroups(RSynchronizer& lock) {
    Combiner.Adder = &Adder;
    for (int32_t group = 0; group < kGroupCount; ++group)
        Groups[group] = std::make_unique<SyncorGroup>(group, lock, &Worker, &Sums, &Combiner);
}

SyncorGroups::~SyncorGroups() {
    Worker.Stop();
    Adder.Stop();
}

void SyncorGroups::Reserve(size_t tracks) {
    for (auto& group : Groups) group->Reserve(tracks);
}

void SyncorGroups::FinishCombining() {
    for (auto& group : Groups) group->FinishCombining();
}

void SyncorGroups::AddInstance() {
    const RSynchronizer::Locker locker(WorkerLock);
    // A start that throws counts nothing: the next instance tries again.
    if (Instances == 0) {
        Adder.Start();
        try {
            Worker.Begin();
        } catch (...) {
            Adder.Stop();
            throw;
        }
    }
    ++Instances;
}

void SyncorGroups::RemoveInstance() {
    const RSynchronizer::Locker locker(WorkerLock);
    // An analysis under way ends at the next track; its captures go with it.
    if (--Instances != 0) return;
    Worker.End();
    // Every track that left had its lent spectra let go.
    Adder.Stop();
    // The transform is several megabytes: a process with no instance keeps none, nor any capture.
    std::unique_ptr<SyncorCorrelator> correlator;
    {
        const RSynchronizer::Locker lent(CorrelatorLock);
        correlator = std::move(Correlator);
        Claimed.fill(0);
    }
    for (const auto& group : Groups) group->ReleaseAnalysis();
}

bool SyncorGroups::ClaimCorrelator(int32_t group, int32_t length, uint32_t press) {
    const RSynchronizer::Locker lent(CorrelatorLock);
    // Claimed in the same step as it is found, so that the worker cannot free it in between.
    uint32_t& claim = Claimed[static_cast<size_t>(std::clamp(group, 0, kGroupCount - 1))];
    if (claim == 0 || RIsLaterCount(press, claim)) claim = press;
    return length > 0 && LentLength != length && !(Correlator && Correlator->GetLength() == length);
}

bool SyncorGroups::HoldsCorrelator() const {
    const RSynchronizer::Locker lent(CorrelatorLock);
    return Correlator != nullptr || LentLength != 0 || Freeing;
}

std::unique_ptr<SyncorCorrelator> SyncorGroups::InstallCorrelator(std::unique_ptr<SyncorCorrelator> correlator) {
    const RSynchronizer::Locker lent(CorrelatorLock);
    Correlator.swap(correlator);
    return correlator;
}

void SyncorGroups::AnalysisWorker::Begin() {
    Working = true;
    try {
        Start();
    } catch (...) {
        Working = false;
        throw;
    }
}

void SyncorGroups::AnalysisWorker::End() {
    Stop();
    Working = false;
}

int32_t SyncorGroups::AnalysisWorker::Run() {
    // Whatever ends the body, "Analyse" waits for it no more.
    const struct Ended {
        std::atomic<bool>& Working;
        ~Ended() { Working = false; }
    } ended{Working};
    // A capture that the noise floor does not gate may hold denormal samples, which slow the transforms down.
    const RDenormalFlush flush;
    while (!IsStopRequested()) {
        bool worked = false;
        // A group that handed its captures over while another's were analysed is taken in the next round.
        for (auto& group : Groups.Groups) worked |= group->IsHandedOver() && Analyse(*group);
        if (worked) continue;
        ReleaseCorrelator();
        WaitForWakeUp(kWaitForever);
    }
    return 0;
}

int32_t SyncorGroups::CoherenceAdder::Run() {
    // Each group lends the spectra of one frame at a time, and blends them into its record before it lends the next:
    // they reach the record in the order of the frames, whoever adds them up.
    while (!IsStopRequested()) {
        if (SyncorGroup::AddsUpAside) {
            for (auto& group : Groups.Groups) group->AddUpLent();
        }
        WaitForWakeUp(kWaitForever);
    }
    return 0;
}

bool SyncorGroups::AnalysisWorker::Analyse(SyncorGroup& group) {
    std::unique_ptr<SyncorCorrelator> correlator;
    {
        const RSynchronizer::Locker lent(Groups.CorrelatorLock);
        correlator = std::move(Groups.Correlator);
        Groups.LentLength = correlator ? correlator->GetLength() : 0;
    }
    const bool worked = group.RunAnalysis(*this, correlator);
    {
        const RSynchronizer::Locker lent(Groups.CorrelatorLock);
        Groups.LentLength = 0;
        // The presses whose captures these were wait no more. One that came after the hand-over, even before the
        // worker took them, waits for later captures.
        uint32_t& claim = Groups.Claimed[static_cast<size_t>(group.GetIndex())];
        if (worked && !RIsLaterCount(claim, group.GetTakenPress())) claim = 0;
        // One that "Analyse" installed meanwhile was made for the press after: it stays, and this one goes.
        if (!Groups.Correlator) Groups.Correlator = std::move(correlator);
    }
    return worked;
}

void SyncorGroups::AnalysisWorker::ReleaseCorrelator() {
    // A press whose tracks have all left the group, or gone, before their captures were complete waits for nothing.
    // Asked outside the transform's lock, which comes after the groups' lock; a claim that changed meanwhile stays.
    std::array<uint32_t, kGroupCount> gone{};
    {
        const RSynchronizer::Locker lent(Groups.CorrelatorLock);
        gone = Groups.Claimed;
    }
    for (size_t group = 0; group < gone.size(); ++group) {
        if (gone[group] != 0 && Groups.Groups[group]->AwaitsCaptures(gone[group])) gone[group] = 0;
    }
    // Several megabytes, which an idle process does not keep; the next press makes it again, outside every block.
    // (Kept between presses, eight copies of one noise at 48 kHz were analysed no faster: 5.0 to 5.3 times the time of
    // FFTW's transforms for them, where made afresh took 5.0 to 5.5.)
    std::unique_ptr<SyncorCorrelator> idle;
    {
        const RSynchronizer::Locker lent(Groups.CorrelatorLock);
        auto& claimed = Groups.Claimed;
        for (size_t group = 0; group < gone.size(); ++group) {
            if (gone[group] != 0 && claimed[group] == gone[group]) claimed[group] = 0;
        }
        if (std::none_of(claimed.begin(), claimed.end(), [](uint32_t press) { return press != 0; })) {
            idle = std::move(Groups.Correlator);
        }
        Groups.Freeing = idle != nullptr;
    }
    if (!idle) return;
    idle.reset();
    const RSynchronizer::Locker lent(Groups.CorrelatorLock);
    Groups.Freeing = false;
}
