#include "syncor/syncor_groups.h"

#include <algorithm>

#include "dsp/vector/denormal_flush.h"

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
    const std::unique_ptr<SyncorCorrelator> correlator = HandOver.Forget();
    for (const auto& group : Groups) group->ReleaseAnalysis();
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
        Groups.HandOver.ReleaseIdle(Groups.Groups);
        WaitForWakeUp(kWaitForever);
    }
    return 0;
}

bool SyncorGroups::AddUpLent() {
    // Each group lends the spectra of one frame at a time, and blends them into its record before it lends the next:
    // they reach the record in the order of the frames, whoever adds them up.
    if (SyncorCoherenceCombiner::AddsUpAside) {
        for (auto& group : Groups) group->AddUpLent();
    }
    return false;
}

bool SyncorGroups::AnalysisWorker::Analyse(SyncorGroup& group) {
    std::unique_ptr<SyncorCorrelator> correlator = Groups.HandOver.Lend();
    const bool worked = group.RunAnalysis(*this, correlator);
    Groups.HandOver.GiveBack(group.GetIndex(), group.GetTakenPress(), worked, correlator);
    return worked;
}
