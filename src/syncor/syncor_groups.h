#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/lock.h"
#include "core/thread.h"
#include "syncor/syncor_group.h"
#include "syncor/syncor_hand_over.h"

/// The groups of the process and the thread that analyses their captures. The one table of the process; the worker
/// runs from the first instance to the last.
class SyncorGroups {
public:
    explicit SyncorGroups(RSynchronizer& lock);
    ~SyncorGroups();

    SyncorGroup& operator[](int32_t group) { return *Groups[ClampSyncorGroup(group)]; }

    /// Room in every group for `tracks` tracks. Under the lock.
    void Reserve(size_t tracks);
    /// `SyncorGroup::FinishCombining` of every group. Under the lock, and never on an audio thread.
    void FinishCombining();
    /// The first instance starts the worker and the last one joins it. Outside the lock, which the worker takes. A
    /// start that fails throws, and counts no instance: the next one tries again.
    void AddInstance();
    void RemoveInstance();
    /// Whether the worker will take captures handed over: its body runs, and nobody has asked it to stop. Any thread;
    /// takes no lock.
    bool IsWorkerRunning() const { return Worker.IsWorking() && !Worker.IsStopRequested(); }

    /// How "Analyse" hands captures to the worker, and the transform that the one worker uses for every group in turn.
    SyncorHandOver& GetHandOver() { return HandOver; }

private:
    static constexpr int32_t kGroupCount = SyncorHandOver::kGroupCount;

    class AnalysisWorker final : public RThread {
    public:
        explicit AnalysisWorker(SyncorGroups& groups) : Groups(groups) {}
        ~AnalysisWorker() override { Stop(); }
        /// From its start, however late the system runs the body, until the body ends or is joined.
        bool IsWorking() const { return Working; }
        /// `Start` that counts as working at once.
        void Begin();
        /// `Stop`.
        void End();

    private:
        int32_t Run() override;
        /// Analyses the captures that `group` handed over, with the process's transform.
        bool Analyse(SyncorGroup& group);
        SyncorGroups& Groups;
        std::atomic<bool> Working = false;
    };

    /// The coherence adder's pass: `SyncorGroup::AddUpLent` of every group.
    bool AddUpLent();

    /// Every group closes its cycles under the one lock, so one set serves them all; one more adds up the spectra that
    /// they lent, after the lock.
    SyncorCoherenceSums Sums;
    SyncorCoherenceCombiner Combiner;
    std::array<std::unique_ptr<SyncorGroup>, kGroupCount> Groups;
    AnalysisWorker Worker{*this};
    /// Adds up the spectra that the groups' closing calls lent, in the order of each cycle. A thread of its own, beside
    /// the analysis worker, which is busy with one analysis for up to a few hundred milliseconds: meanwhile the frames
    /// of the playing groups keep completing, and each track would leave its next one to the closing call.
    RLoopThread Adder{[this] { return AddUpLent(); }};
    /// Guards the count of instances, and with it the start and the stop of the worker.
    RMutex WorkerLock;
    int32_t Instances = 0;

    SyncorHandOver HandOver;
};
