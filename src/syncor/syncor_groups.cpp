#include "syncor/syncor_groups.h"

#include <algorithm>

#include "core/wrapping_count.h"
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

bool SyncorGroups::AddUpLent() {
    // Each group lends the spectra of one frame at a time, and blends them into its record before it lends the next:
    // they reach the record in the order of the frames, whoever adds them up.
    if (SyncorGroup::AddsUpAside) {
        for (auto& group : Groups) group->AddUpLent();
    }
    return false;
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
