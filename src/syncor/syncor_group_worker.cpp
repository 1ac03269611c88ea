#include <memory>
#include <span>
#include <vector>

#include "core/entry_guard.h"
#include "syncor/syncor_correlator.h"
#include "syncor/syncor_group.h"

// The worker's part: it takes the captures that the group handed over, runs the delay analysis (`SyncorDelayAnalysis`)
// on them outside the lock, and hands the results back for a block to apply.

bool SyncorGroup::RunAnalysis(const RThread& worker, std::unique_ptr<SyncorCorrelator>& correlator) {
    size_t room = 0;
    {
        const RSynchronizer::Locker locker(Lock);
        // A worker that is asked to stop takes nothing more: the last instance frees what waits.
        if (Job.Step != Stage::HandedOver || worker.IsStopRequested()) return false;
        Job.Step = Stage::Running;
        TakenPress = Job.Press;
        // Room for every track that may capture for the next analysis.
        if (Job.Members.size() < Tracks.size()) room = Tracks.size();
    }
    // The slots are the worker's now: no block touches them until the results are published. What they need is made
    // here, where no audio thread waits for it.
    const bool analysed = RGuardEntry("SyncorGroup::RunAnalysis", false, [&] {
        if (!correlator) correlator = std::make_unique<SyncorCorrelator>();
        Job.Measurement.Run(worker, std::span(Job.Members).first(Job.Count), *correlator,
                            {AnswersOneSource, FailingSetup});
        return true;
    });
    Job.Measurement.Finish();
    if (!analysed) Fail(correlator);
    // The captures leave the slots before the results are published and go back to the system after it: the results
    // wait for no page that is returned. Without room to hold them meanwhile, they go at once.
    std::vector<SyncorCapture> spent =
        RGuardEntry("SyncorGroup::RunAnalysis", [&] { return std::vector<SyncorCapture>(Job.Count); });
    for (size_t i = 0; i < Job.Count; ++i) {
        if (i < spent.size()) spent[i] = std::move(Job.Members[i].Capture);
        Job.Members[i].Capture.Reset(0, 0);
    }
    // Without it, tracks beyond the present room sit out the next analysis.
    Room larger = RGuardEntry("SyncorGroup::RunAnalysis", [&] { return MakeRoom(room); });
    {
        const RSynchronizer::Locker locker(Lock);
        Grow(larger);
        Job.Step = Stage::Done;
    }
    return true;
}

void SyncorGroup::Fail(std::unique_ptr<SyncorCorrelator>& correlator) {
    // A transform that failed while it was set up may be set up by halves: the next analysis makes one afresh.
    correlator.reset();
    Job.Failed = true;
    // Nobody is measured, and the results say why, at the block that applies them as any others.
    for (Slot& slot : std::span(Job.Members).first(Job.Count)) {
        if (slot.Analysed) slot.Measured = {false, SyncorAnalysisReason::Failed, 0, false};
    }
}
