#include "syncor/syncor_group.h"

#include "core/thread_checks.h"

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

}  // namespace

SyncorAnalysisSpace::SyncorAnalysisSpace()
    : FrameTransform(kFrameSize),
      SumFrame(kFrameSize),
      MagnitudeSum(kFrameSize / 2),
      Ratio(kFrameSize / 2),
      Weighted(kFrameSize / 2) {
    FrameWindow.Generate(kFrameSize, RSignalWindow::Kind::Hann);
}

SyncorGroupRecord::Spectrum SyncorGroupRecord::CopySpectrum(int32_t index) {
    R_ASSERT_GUI_THREAD();
    const RSynchronizer::Locker locker(Lock);
    return index == 0 ? CoherenceSpectrum : WeightedCoherenceSpectrum;
}

SyncorGroup::SyncorGroup(int32_t index, RLock& lock, RThread* worker) : Index(index), Lock(lock), Worker(worker) {}

void SyncorGroup::Reserve(size_t tracks) {
    if (Tracks.capacity() >= tracks) return;
    const size_t room = std::bit_ceil(tracks);
    Tracks.reserve(room);
    CycleList.reserve(room);
    CaptureList.reserve(room);
    MeasureList.reserve(room);
}

void SyncorGroup::Join(SyncorAudioEffectPlugin& track) {
    if (!Space) Space = std::make_unique<SyncorAnalysisSpace>();
    Reserve(Tracks.size() + 1);
    Tracks.push_back(&track);
}

void SyncorGroup::Leave(SyncorAudioEffectPlugin& track) {
    std::erase(Tracks, &track);
    for (size_t i = 0; i < Job.Count; ++i) {
        if (Job.Members[i].Track == &track) Job.Members[i].Track = nullptr;
    }
}

uint32_t SyncorGroup::Sync(SyncorAudioEffectPlugin& track, double position) {
    if (BlockTime < 0.0) {
        // While the transport is stopped no cycle closes: results that are ready apply at once.
        if (position < 0.0 && Job.Step == Stage::Done) ApplyResults();
        BlockTime = position;
    } else if (track.CountedInCycle && !IsSamePosition(BlockTime, position)) {
        CloseCycle(track, position);
    }
    track.CountedInCycle = true;
    track.LastPosition = position;
    track.LastCycle = Record.Cycle;
    return Record.Cycle;
}

void SyncorGroup::CloseCycle(Syncor& closing, double position) {
    Instances& cycle = CycleList;
    cycle.clear();
    for (Syncor* track : Tracks) {
        if (!track->CountedInCycle) continue;
        // One that the host called first with the new position belongs to the new cycle already.
        if (track != &closing && IsSamePosition(track->LastPosition, position)) continue;
        track->CountedInCycle = false;
        cycle.push_back(track);
    }
    if (!cycle.empty()) {
        MeasureCoherence(closing, cycle);
        if (Job.Step == Stage::Done) ApplyResults();
        HandOver(closing);
    }
    BlockTime = position;
    ++Record.Cycle;
}

void SyncorGroup::ReleaseAnalysis() {
    std::unique_ptr<SyncorCorrelator> correlator;
    std::vector<Slot> members;
    {
        const RSynchronizer::Locker locker(Lock);
        correlator = std::move(Job.Correlator);
        members.swap(Job.Members);
        Job.Count = 0;
        Job.Tracks.clear();
        Job.Step = Stage::Idle;
    }
    // Freed once the lock is let go.
}

bool SyncorGroup::NeedsCorrelator(int32_t length) const {
    // While the worker runs, the transform is the worker's, which sizes it itself when it must.
    if (Job.Step == Stage::Running) return false;
    return length > 0 && (!Job.Correlator || Job.Correlator->GetLength() != length);
}

void SyncorGroup::InstallCorrelator(std::unique_ptr<SyncorCorrelator> correlator) {
    if (Job.Step != Stage::Running) std::swap(Job.Correlator, correlator);
}

SyncorGroups::SyncorGroups(RLock& lock) {
    for (int32_t group = 0; group < kGroupCount; ++group)
        Groups[group] = std::make_unique<SyncorGroup>(group, lock, &Worker);
}

SyncorGroups::~SyncorGroups() {
    Worker.Stop();
}

void SyncorGroups::Reserve(size_t tracks) {
    for (auto& group : Groups) group->Reserve(tracks);
}

void SyncorGroups::AddInstance() {
    const RSynchronizer::Locker locker(WorkerLock);
    if (Instances++ == 0) Worker.Start();
}

void SyncorGroups::RemoveInstance() {
    const RSynchronizer::Locker locker(WorkerLock);
    // An analysis under way ends at the next track; its captures go with it.
    if (--Instances != 0) return;
    Worker.Stop();
    // The transforms are several megabytes each: a process with no instance keeps none.
    for (const auto& group : Groups) group->ReleaseAnalysis();
}

int32_t SyncorGroups::AnalysisWorker::Run() {
    while (!IsStopRequested()) {
        bool worked = false;
        for (auto& group : Groups.Groups) worked |= group->RunAnalysis(*this);
        if (!worked) WaitForWakeUp(kWaitForever);
    }
    return 0;
}
