#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/entry_guard.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"
#include "syncor/syncor_groups.h"

// The worker of a table of groups of the test's own, into whose groups the test plays its tracks' blocks by hand. Run
// under both sanitizers.

namespace {

using Syncor = SyncorAudioEffectPlugin;

/// The length of a capture at that rate.
constexpr int32_t kCaptureLength = 262144;

/// Mono tracks of one source, each `lags` samples late, in one group of `groups` and in the same group of the
/// process. The process's "Analyse" makes their captures; the test plays their blocks into its own group.
class HandPlayedGroup {
public:
    HandPlayedGroup(SyncorGroups& groups, int32_t group, const Signal& source, const std::vector<int32_t>& lags)
        : Group(groups[group]), Groups(groups), Length(std::ssize(source)) {
        for (const int32_t lag : lags) {
            Tracks.push_back(
                std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{MakeTrack(source, lag, 1.0f)}, group));
        }
        const RSynchronizer::Locker locker(Group.GetLock());
        for (auto& track : Tracks) Group.Join(track->GetEffect());
    }
    ~HandPlayedGroup() {
        const RSynchronizer::Locker locker(Group.GetLock());
        for (auto& track : Tracks) Group.Leave(track->GetEffect());
    }
    HandPlayedGroup(const HandPlayedGroup&) = delete;
    HandPlayedGroup& operator=(const HandPlayedGroup&) = delete;

    Syncor& Effect(size_t track) { return Tracks[track]->GetEffect(); }

    /// "Analyse" on the first track, whose press makes the captures; the press then goes through the hand-over of the
    /// test's table, as the plug-in's goes through the process's, and claims its transform. Returns its number.
    uint32_t Press() {
        PressAnalyse(Effect(0));
        SyncorHandOver& handOver = Groups.GetHandOver();
        SyncorHandOver::Press press = handOver.Prepare(Group.GetIndex(), kCaptureLength, Tracks.size());
        if (const int32_t length = press.GetTransformLength(); length > 0) {
            auto correlator = std::make_unique<SyncorCorrelator>();
            correlator->Setup(length);
            handOver.Install(std::move(correlator));
        }
        const RSynchronizer::Locker locker(Group.GetLock());
        ContinueCycles(Group, Effect(0));
        press.Start(Group);
        return press.GetNumber();
    }

    /// One block of every track, as the plug-in plays it into its group.
    void Play() {
        const RSynchronizer::Locker locker(Group.GetLock());
        for (auto& track : Tracks) {
            Syncor& effect = track->GetEffect();
            const auto cycle = static_cast<int32_t>(Group.Sync(effect, static_cast<double>(At), kBlock));
            const float* inputs[] = {track->Input[0].data() + At};
            Group.Capture(effect, static_cast<double>(At), 0.0, inputs, kBlock, cycle);
        }
        At += kBlock;
    }

    /// Plays until the captures are handed over, each block after `before`.
    void PlayUntilHandedOver(const std::function<void()>& before = {}) {
        while (At + 2 * kBlock <= Length && !Group.IsAnalysisPending()) {
            if (before) before();
            Play();
        }
        ASSERT_TRUE(Group.IsAnalysisPending());
    }

    /// Plays until the worker takes the captures, waits until it is done with them, and plays the block that applies
    /// what it found.
    void PlayUntilApplied() {
        PlayUntilHandedOver();
        ASSERT_TRUE(WaitUntil([&] { return !Group.IsAnalysing(); }));
        Play();
        EXPECT_FALSE(Group.IsAnalysisPending());
    }

    /// Every track is measured, and delayed by `delays`.
    void ExpectMeasured(const std::vector<int32_t>& delays) {
        for (size_t j = 0; j < Tracks.size(); ++j) {
            EXPECT_EQ(Effect(j).GetAnalysisState(), Syncor::AnalysisState::Measured) << j;
            EXPECT_EQ(Effect(j).GetComputedDelay(), delays[j]) << j;
        }
    }

    SyncorGroup& Group;
    std::vector<std::unique_ptr<SyncorTrack>> Tracks;

private:
    SyncorGroups& Groups;
    int64_t Length;
    int64_t At = 0;
};

/// The lines of the diagnostic log that tell of analyses, from any thread, while it lives.
class AnalysisLog {
public:
    AnalysisLog() { RSetDiagnosticListener(&Listen); }
    ~AnalysisLog() {
        RSetDiagnosticListener(nullptr);
        Take();
    }
    AnalysisLog(const AnalysisLog&) = delete;
    AnalysisLog& operator=(const AnalysisLog&) = delete;

    /// What was logged since the last call, one line after another.
    std::vector<std::string> Take() {
        const std::lock_guard<std::mutex> guard(Mutex);
        return std::exchange(Lines, {});
    }

private:
    static void Listen(const RString& text) {
        // "Analysis started" comes from the process's own groups, which make the captures.
        if (text.Find(RString("Analysis started")) >= 0) return;
        const std::lock_guard<std::mutex> guard(Mutex);
        Lines.push_back(text.ToUtf8());
    }
    static inline std::mutex Mutex;
    static inline std::vector<std::string> Lines;
};

TEST(SyncorWorkerThreads, AnAnalysisThatFailsMeasuresNobodyAndTheWorkerGoesOn) {
    RLock lock;
    SyncorGroups groups(lock);
    groups.AddInstance();
    // Room for three captures one after the other.
    const Signal source = Noise(static_cast<size_t>(kRate * 10), 9);
    HandPlayedGroup failing(groups, 0, source, {0, 3, 6}), other(groups, 1, source, {0, 5});
    // What an earlier analysis left.
    for (size_t j = 0; j < failing.Tracks.size(); ++j) {
        failing.Tracks[j]->ChangeSettings(
            [&](RXmlItem& item) { item.SetAttribute("RequestedDelay", 10 * static_cast<int32_t>(j + 1)); });
    }
    failing.Press();
    other.Press();
    // The worker cannot set up its transform.
    AnalysisLog log;
    failing.Group.FailNextSetup();
    failing.PlayUntilApplied();
    // The log says what went wrong, and no more that it finished.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"SYSTEM EXCEPTION! SyncorGroup::RunAnalysis", "Analysis failed"}));
    // Every track keeps what it had, and says why.
    for (size_t j = 0; j < failing.Tracks.size(); ++j) {
        const Syncor& effect = failing.Effect(j);
        EXPECT_FALSE(effect.IsCapturing()) << j;
        EXPECT_EQ(effect.GetAnalysisState(), Syncor::AnalysisState::NotDone) << j;
        EXPECT_EQ(effect.GetAnalysisReason(), SyncorAnalysisReason::Failed) << j;
        EXPECT_EQ(effect.GetComputedDelay(), 10 * static_cast<int32_t>(j + 1)) << j;
        EXPECT_GE(effect.GetLogViewText().Find(RString("Not measured</l3> (the analysis failed)")), 0) << j;
    }
    const RString report = failing.Effect(0).GetAnalysisReport();
    EXPECT_GE(report.Find(RString("0 of 3 tracks of the group were measured.")), 0);
    EXPECT_GE(report.Find(RString("Track 1 (this one): the analysis failed.")), 0);
    EXPECT_GE(report.Find(RString("Track 3: the analysis failed.")), 0);

    // The worker still serves every group: the other one, and this one at its next "Analyse".
    EXPECT_TRUE(groups.IsWorkerRunning());
    other.PlayUntilApplied();
    other.ExpectMeasured({5, 0});
    failing.Press();
    failing.PlayUntilApplied();
    failing.ExpectMeasured({6, 3, 0});
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"Analysis finished", "Analysis finished"}));
    groups.RemoveInstance();
}

TEST(SyncorWorkerThreads, APressAfterTheHandOverKeepsTheTransformUntilItsOwnCapturesAreTaken) {
    // The presses are counted in 32 bits: the count may wrap between the two, and then skips 0, which is no press.
    for (const auto& [first, second] : {std::pair<uint32_t, uint32_t>{1, 2}, {UINT32_MAX, 1}}) {
        RLock lock;
        SyncorGroups groups(lock);
        const Signal source = Noise(static_cast<size_t>(kRate * 10), 11);
        HandPlayedGroup tracks(groups, 0, source, {0, 4});
        groups.GetHandOver().CountPressesFrom(first - 1);
        // The captures of the first press wait for a worker that has not started yet.
        ASSERT_EQ(tracks.Press(), first);
        tracks.PlayUntilHandedOver();
        // The second press comes before the worker takes them: its own captures are the next ones.
        ASSERT_EQ(tracks.Press(), second);
        groups.AddInstance();
        ASSERT_TRUE(WaitUntil([&] { return !tracks.Group.IsAnalysing(); }));
        // The first block drops the superseded results; the transform waits for the second press's captures
        // meanwhile.
        tracks.Play();
        bool held = true;
        tracks.PlayUntilHandedOver([&] { held = held && groups.GetHandOver().HoldsTransform(); });
        EXPECT_TRUE(held) << first;
        ASSERT_TRUE(WaitUntil([&] { return !tracks.Group.IsAnalysing(); }));
        tracks.Play();
        tracks.ExpectMeasured({4, 0});
        // Nobody waits for it any more: the idle worker frees it.
        EXPECT_TRUE(WaitUntil([&] { return !groups.GetHandOver().HoldsTransform(); })) << first;
        groups.RemoveInstance();
    }
}

TEST(SyncorWorkerThreads, APressWhoseTracksLeaveTheGroupBeforeTheirCapturesAreCompleteKeepsNoTransform) {
    RLock lock;
    SyncorGroups groups(lock);
    groups.AddInstance();
    const Signal source = Noise(static_cast<size_t>(kRate * 10), 12);
    HandPlayedGroup tracks(groups, 0, source, {0, 4});
    tracks.Press();
    tracks.Play();
    // One track is deleted: the other's capture still needs the transform.
    {
        const RSynchronizer::Locker locker(tracks.Group.GetLock());
        tracks.Group.Leave(tracks.Effect(0));
    }
    tracks.Tracks.erase(tracks.Tracks.begin());
    bool held = true;
    for (int32_t block = 0; block < 8; ++block) {
        tracks.Play();
        held = held && groups.GetHandOver().HoldsTransform();
    }
    EXPECT_TRUE(held);
    // The other one goes to another group: no capture of the press is left.
    ASSERT_TRUE(tracks.Effect(0).IsCapturing());
    {
        const RSynchronizer::Locker locker(tracks.Group.GetLock());
        tracks.Group.Leave(tracks.Effect(0));
    }
    EXPECT_TRUE(WaitUntil([&] { return !groups.GetHandOver().HoldsTransform(); }));
    groups.RemoveInstance();
}

}  // namespace
