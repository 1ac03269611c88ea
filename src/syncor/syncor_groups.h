#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/lock.h"
#include "core/thread.h"
#include "syncor/syncor_group.h"

/// The groups of the process and the thread that analyses their captures. The one table of the process; the worker
/// runs from the first instance to the last.
class SyncorGroups {
public:
    explicit SyncorGroups(RSynchronizer& lock);
    ~SyncorGroups();

    SyncorGroup& operator[](int32_t group) { return *Groups[std::clamp(group, 0, kGroupCount - 1)]; }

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

    /// The delay analysis' transform, which the one worker uses for every group in turn: one for the process, made
    /// when "Analyse" is pressed and freed once the worker has no analysis left that waits for it. The press of
    /// `group`, numbered `press` (above every earlier one), claims it until the worker has taken that press's
    /// captures; when there is none for captures of `length` samples, the press makes one outside every lock and
    /// installs it, and frees the one that it replaces, also outside. Any thread; takes a lock of their own.
    bool ClaimCorrelator(int32_t group, int32_t length, uint32_t press);
    std::unique_ptr<SyncorCorrelator> InstallCorrelator(std::unique_ptr<SyncorCorrelator> correlator);
    /// Whether the process holds the transform, lent to the worker or not, or is still freeing it. Any thread.
    bool HoldsCorrelator() const;

private:
    static constexpr int32_t kGroupCount = SyncorAudioEffectPlugin::kGroupCount;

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
        /// With nothing left to analyse: frees the transform unless a press still waits for its captures. A press
        /// whose captures left the group with their tracks waits for nothing.
        void ReleaseCorrelator();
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

    /// Guards the transform: installed by "Analyse", taken by the worker for one analysis and given back after it.
    /// The length of the one that the worker holds meanwhile, 0 when it holds none, the last press of each group whose
    /// captures the worker has not taken yet (0: none), and whether the worker is freeing one.
    mutable RLock CorrelatorLock;
    std::unique_ptr<SyncorCorrelator> Correlator;
    int32_t LentLength = 0;
    std::array<uint32_t, kGroupCount> Claimed{};
    bool Freeing = false;
};
