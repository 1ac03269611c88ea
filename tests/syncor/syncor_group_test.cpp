#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "support/syncor/track_ahead.h"
#include "support/wait.h"

// What happens to a group between the block that hands its captures to the worker and the block that applies what the
// worker found: tracks may go, or move to another group, meanwhile.

namespace {

using State = SyncorAudioEffectPlugin::AnalysisState;

/// Tracks of one source, each `lags` samples late, in `group`. A host does not wait for the worker.
std::vector<std::unique_ptr<SyncorTrack>> MakeGroup(const Signal& source, const std::vector<int32_t>& lags,
                                                    int32_t group) {
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (const int32_t lag : lags) {
        const Signal input = MakeTrack(source, lag, 1.0f);
        tracks.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input}, group));
        tracks.back()->WaitsForAnalysis = false;
    }
    return tracks;
}

/// Plays every track block by block from `at` until the worker has finished with the captures of `pressed`'s group;
/// returns where the next block starts. The results are then ready, and apply at the next cycle.
int64_t PlayUntilAnalysed(std::vector<SyncorTrack*> tracks, SyncorAudioEffectPlugin& pressed, int64_t at,
                          int64_t length) {
    for (; at + kBlock <= length; at += kBlock) {
        for (SyncorTrack* track : tracks) track->Process(at, kBlock);
        // Also when the worker finished within the block: what it found waits for the block that closes the cycle.
        if (pressed.IsAnalysisPending()) {
            EXPECT_TRUE(WaitUntil([&] { return !pressed.IsAnalysing(); }));
            return at + kBlock;
        }
    }
    ADD_FAILURE() << "the captures were never handed over";
    return at;
}

std::vector<SyncorTrack*> Borrow(const std::vector<std::unique_ptr<SyncorTrack>>& tracks) {
    std::vector<SyncorTrack*> borrowed;
    for (const auto& track : tracks) borrowed.push_back(track.get());
    return borrowed;
}

TEST(SyncorGroup, ATrackThatTheHostRunsAheadSwitchesAtTheSamePlaceOfTheSongAsTheOthers) {
    for (const int32_t lead : {1, 3}) {
        SCOPED_TRACE(lead);
        TrackAhead host(lead, false);
        host.PlayUntilMeasured();
        for (int32_t block = 0; block <= lead; ++block) host.Play();
        host.ExpectOnePlaceOfSwitching();
    }
}

TEST(SyncorGroup, ATrackThatMovesAwayWhileItWaitsForThePlaceOfTheResultsTakesThemAtOnce) {
    TrackAhead host(3, false);
    host.PlayUntilMeasured();
    // The track ahead has taken the new delays; the others play on with the old ones for some blocks yet.
    ASSERT_EQ(host.PlayedDelay(1, host.At - kBlock, 0, 8), 0);
    host.Tracks[1]->SetGroup(1);
    host.Play();
    EXPECT_EQ(host.PlayedDelay(1, host.At - kBlock, 0, 8), 8);
}

TEST(SyncorGroup, ATrackDeletedBeforeTheResultsApplyDelaysNoOtherTrack) {
    const Signal source = Noise(static_cast<size_t>(4 * kRate), 31);
    auto tracks = MakeGroup(source, {0, 6, 14}, 0);
    SyncorAudioEffectPlugin& pressed = tracks[0]->GetEffect();
    PressAnalyse(pressed);
    int64_t at = PlayUntilAnalysed(Borrow(tracks), pressed, 0, std::ssize(source));
    // The latest track goes: of those left, the one 6 samples late is now the latest, and waits for nobody.
    tracks.pop_back();
    for (int32_t block = 0; block < 2; ++block, at += kBlock) {
        for (auto& track : tracks) track->Process(at, kBlock);
    }
    ASSERT_FALSE(pressed.IsCapturing());
    for (auto& track : tracks) EXPECT_EQ(track->GetEffect().GetAnalysisState(), State::Measured);
    EXPECT_EQ(tracks[0]->GetEffect().GetComputedDelay(), 6);
    EXPECT_EQ(tracks[1]->GetEffect().GetComputedDelay(), 0);
}

TEST(SyncorGroup, ATrackThatMovesAwayDuringTheAnalysisLeavesTheOtherGroupAlone) {
    const Signal source = Noise(static_cast<size_t>(4 * kRate), 32);
    auto a = MakeGroup(source, {0, 6, 14}, 0);
    auto b = MakeGroup(Noise(source.size(), 33), {0, 9}, 1);
    std::vector<SyncorTrack*> all = Borrow(a);
    for (const auto& track : b) all.push_back(track.get());
    SyncorAudioEffectPlugin& pressed = a[0]->GetEffect();
    PressAnalyse(pressed);
    int64_t at = PlayUntilAnalysed(all, pressed, 0, std::ssize(source));
    // The user puts the latest track of group A into group B while the worker still holds its capture.
    a[2]->SetGroup(1);
    for (int32_t block = 0; block < 8; ++block, at += kBlock) {
        for (SyncorTrack* track : all) track->Process(at, kBlock);
    }
    ASSERT_FALSE(pressed.IsCapturing());
    // Nobody pressed "Analyse" in group B: its tracks were in no analysis, and the one that came has no capture.
    for (const auto& track : b) {
        EXPECT_EQ(track->GetEffect().GetAnalysisState(), State::Idle)
            << static_cast<int32_t>(track->GetEffect().GetAnalysisReason());
    }
    EXPECT_FALSE(a[2]->GetEffect().IsCapturing());
    EXPECT_EQ(a[0]->GetEffect().GetComputedDelay(), 6);
    EXPECT_EQ(a[1]->GetEffect().GetComputedDelay(), 0);
}

TEST(SyncorGroup, ATrackThatMovesDuringItsCaptureHoldsNoAnalysisOfItsNewGroupUp) {
    const Signal source = Noise(static_cast<size_t>(8 * kRate), 34);
    auto a = MakeGroup(source, {0, 6}, 0);
    int64_t at = 0;
    // Group "A" has played for a while before group "B" gets its tracks: its cycles count far ahead.
    for (; at < 4 * kRate; at += kBlock) {
        for (auto& track : a) track->Process(at, kBlock);
    }
    auto b = MakeGroup(source, {3, 11}, 1);
    std::vector<SyncorTrack*> all = Borrow(a);
    for (const auto& track : b) all.push_back(track.get());
    PressAnalyse(a[0]->GetEffect());
    SyncorAudioEffectPlugin& pressed = b[0]->GetEffect();
    PressAnalyse(pressed);
    for (int32_t block = 0; block < 8; ++block, at += kBlock) {
        for (SyncorTrack* track : all) track->Process(at, kBlock);
    }
    // In the middle of its capture, a track of group "A" goes to group "B".
    a[1]->SetGroup(1);
    for (; at + kBlock <= std::ssize(source) && pressed.IsCapturing(); at += kBlock) {
        for (SyncorTrack* track : all) track->Process(at, kBlock);
        if (pressed.IsAnalysing()) {
            EXPECT_TRUE(WaitUntil([&] { return !pressed.IsAnalysing(); }));
        }
    }
    EXPECT_FALSE(pressed.IsCapturing()) << static_cast<int32_t>(pressed.GetCaptureTrouble());
    EXPECT_EQ(pressed.GetAnalysisState(), State::Measured);
    EXPECT_EQ(b[1]->GetEffect().GetAnalysisState(), State::Measured);
}

TEST(SyncorGroup, ATrackThatMovesDuringItsWaitEndsNoCaptureOfItsNewGroup) {
    const Signal source = Noise(static_cast<size_t>(4 * kRate), 35);
    auto a = MakeGroup(source, {0, 6}, 0);
    auto b = MakeGroup(source, {3, 11}, 1);
    std::vector<SyncorTrack*> all = Borrow(a);
    for (const auto& track : b) all.push_back(track.get());
    SyncorAudioEffectPlugin& moved = a[0]->GetEffect();
    PressAnalyse(moved);
    PressAnalyse(b[0]->GetEffect());
    int64_t at = 0;
    for (int32_t block = 0; block < 4; ++block, at += kBlock) {
        for (SyncorTrack* track : all) track->Process(at, kBlock);
    }
    // While "Analyse" waits, the track goes to group "B": its capture ends there, and so does the wait.
    a[0]->SetGroup(1);
    for (SyncorTrack* track : all) track->Process(at, kBlock);
    ASSERT_FALSE(moved.IsCapturing());
    moved.FinishAnalysis();
    // Group "B" goes on with the analysis that its own press started.
    for (const auto& track : b) EXPECT_TRUE(track->GetEffect().IsCapturing());
    SyncorAudioEffectPlugin& pressed = b[0]->GetEffect();
    for (at += kBlock; at + kBlock <= std::ssize(source) && pressed.IsCapturing(); at += kBlock) {
        for (SyncorTrack* track : all) track->Process(at, kBlock);
        if (pressed.IsAnalysing()) {
            EXPECT_TRUE(WaitUntil([&] { return !pressed.IsAnalysing(); }));
        }
    }
    EXPECT_EQ(pressed.GetAnalysisState(), State::Measured);
    EXPECT_EQ(b[0]->GetEffect().GetComputedDelay(), 8);
}

}  // namespace
