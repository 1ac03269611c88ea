#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/counting_allocator.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"
#include "syncor/syncor_groups.h"

using CountingAllocator::Allocations;
using CountingAllocator::CountedScope;
using CountingAllocator::HeldBytes;
using CountingAllocator::LargestAllocation;

namespace {

std::vector<std::unique_ptr<SyncorTrack>> MakeTracks(const Signal& source, int32_t count) {
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (int32_t j = 0; j < count; ++j) {
        const Signal input = MakeTrack(source, 3 * j, 1.0f);
        tracks.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input}));
    }
    return tracks;
}

/// One block of `track` at `at` in `group`, played as the instance plays it: its place in the cycle, then its capture.
void PlayInGroup(SyncorGroup& group, SyncorTrack& track, int64_t at) {
    SyncorAudioEffectPlugin& effect = track.GetEffect();
    const auto cycle = static_cast<int32_t>(group.Sync(effect, static_cast<double>(at), kBlock));
    const float* inputs[] = {track.Input[0].data() + at, track.Input[1].data() + at};
    group.Capture(effect, static_cast<double>(at), 0.0, inputs, kBlock, cycle);
}

TEST(SyncorSteadyBlock, AllocatesNothingWhilePlayingOrCapturing) {
    const Signal source = Noise(kRate * 2, 1);
    auto tracks = MakeTracks(source, 4);
    tracks[0]->ChangeSettings([](RXmlItem& item) { item.SetAttribute("RequestedDelay", 300); });
    int64_t at = 0;
    const auto play = [&](int32_t blocks) {
        for (int32_t block = 0; block < blocks; ++block, at += kBlock) {
            for (auto& track : tracks) track->Process(at, kBlock);
        }
    };
    play(40);
    {
        const CountedScope counting;
        play(40);
        EXPECT_EQ(Allocations, 0);
    }
    PressAnalyse(tracks[1]->GetEffect());
    play(4);
    {
        const CountedScope counting;
        play(40);
        EXPECT_EQ(Allocations, 0);
    }
    EXPECT_TRUE(tracks[1]->GetEffect().IsCapturing());
}

TEST(SyncorSteadyBlock, APressLeavesTheCapturesToTheMakerAndTheBlocksMeanwhileAllocateNothing) {
    const Signal source = Noise(kRate * 4, 1);
    auto tracks = MakeTracks(source, 16);
    int64_t at = 0;
    int64_t allocations = 0;
    const auto play = [&] {
        const CountedScope counting;
        for (auto& track : tracks) track->Process(at, kBlock);
        at += kBlock;
        allocations += Allocations;
    };
    for (int32_t block = 0; block < 40; ++block) play();
    allocations = 0;
    SyncorAudioEffectPlugin& pressed = tracks[0]->GetEffect();
    {
        // Sixteen captures and the transform are well over a megabyte each; the press makes only the slots.
        const CountedScope counting;
        pressed.StartAnalysis();
        EXPECT_LT(LargestAllocation, 64 << 10);
    }
    // The blocks that play while the captures are made wait for nothing and allocate nothing.
    ASSERT_TRUE(WaitUntil([&] {
        play();
        return !SyncorAudioEffectPlugin::IsMakingCaptures();
    }));
    EXPECT_EQ(allocations, 0);
    ASSERT_TRUE(WaitUntil([&] {
        play();
        return pressed.GetAnalysisState() != SyncorAudioEffectPlugin::AnalysisState::Capturing;
    }));
    for (size_t j = 0; j < tracks.size(); ++j) {
        EXPECT_EQ(tracks[j]->GetEffect().GetComputedDelay(), 3 * static_cast<int32_t>(tracks.size() - 1 - j)) << j;
    }
}

/// Tracks with delay lines longer than any delay that the analysis finds, played block by block.
struct MovingTracks {
    MovingTracks() : Source(Noise(kRate * 4, 1)), Tracks(MakeTracks(Source, 4)) {
        // A line that must grow may allocate.
        for (auto& track : Tracks) {
            track->ChangeSettings([](RXmlItem& item) { item.SetAttribute("RequestedDelay", 64); });
        }
        Play(40);
    }
    void Play(int32_t blocks) {
        for (int32_t block = 0; block < blocks; ++block, At += kBlock) {
            for (auto& track : Tracks) track->Process(At, kBlock);
        }
    }
    Signal Source;
    std::vector<std::unique_ptr<SyncorTrack>> Tracks;
    int64_t At = 0;
};

TEST(SyncorSteadyBlock, TheBlocksThatHandTheCapturesOverAndApplyTheResultsTakeAndFreeNoMemory) {
    MovingTracks moving;
    SyncorAudioEffectPlugin& pressed = moving.Tracks[0]->GetEffect();
    PressAnalyse(pressed);
    int64_t allocations = 0, held = 0;
    while (moving.At + kBlock <= std::ssize(moving.Source) && pressed.IsCapturing()) {
        for (auto& track : moving.Tracks) track->WaitsForAnalysis = false;
        {
            const CountedScope counting;
            moving.Play(1);
            allocations += Allocations;
            held += HeldBytes;
        }
        // What the worker takes and frees is not the blocks'.
        ASSERT_TRUE(WaitUntil([&] { return !pressed.IsAnalysing(); }));
    }
    EXPECT_EQ(pressed.GetAnalysisState(), SyncorAudioEffectPlugin::AnalysisState::Measured);
    EXPECT_EQ(allocations, 0);
    // Memory freed in a block would count less.
    EXPECT_EQ(held, 0);
}

TEST(SyncorSteadyBlock, AllocatesNothingWhenATrackMovesIntoAnUnusedGroup) {
    MovingTracks moving;
    // From the editor, which sets the value alone: the track moves there at its next block.
    moving.Tracks[3]->GetEffect().Records[SyncorAudioEffectPlugin::kGroup].Enum.Value = 16;
    const CountedScope counting;
    moving.Play(4);
    EXPECT_EQ(Allocations, 0);
}

TEST(SyncorSteadyBlock, AllocatesNothingWhenATrackMovesIntoACapturingGroup) {
    MovingTracks moving;
    auto& tracks = moving.Tracks;
    // While capturing itself: the track takes part in that group's analysis.
    tracks[2]->SetGroup(17);
    tracks[3]->SetGroup(17);
    PressAnalyse(tracks[0]->GetEffect());
    PressAnalyse(tracks[2]->GetEffect());
    moving.Play(4);
    tracks[1]->SetGroup(17);
    {
        const CountedScope counting;
        for (int32_t block = 0; block < 400 && tracks[2]->GetEffect().IsCapturing(); ++block) moving.Play(1);
        EXPECT_EQ(Allocations, 0);
    }
    EXPECT_FALSE(tracks[2]->GetEffect().IsCapturing());
}

TEST(SyncorSteadyBlock, MoreChannelsDuringACaptureMakeNoBufferUnderTheLock) {
    const Signal source = Noise(kRate * 4, 1);
    auto tracks = MakeTracks(source, 2);
    int64_t at = 0;
    const auto play = [&] {
        for (auto& track : tracks) track->Process(at, kBlock);
        at += kBlock;
    };
    play();
    SyncorAudioEffectPlugin& effect = tracks[0]->GetEffect();
    PressAnalyse(effect);
    for (int32_t block = 0; block < 8; ++block) play();
    ASSERT_TRUE(effect.IsCapturing());
    // The host re-initialises the track with four channels, under the process-wide lock that every block waits for,
    // and then with two again.
    {
        const CountedScope counting;
        effect.Prepare(4, kRate);
        EXPECT_LT(LargestAllocation, 64 << 10);
    }
    effect.Prepare(2, kRate);
    // The capture goes on with the channels that it began with.
    EXPECT_TRUE(WaitUntil([&] {
        play();
        return effect.GetAnalysisState() == SyncorAudioEffectPlugin::AnalysisState::Measured;
    }));
    EXPECT_EQ(effect.GetComputedDelay(), 3);
}

TEST(SyncorSteadyBlock, GroupsAnalysedTogetherShareOneTransform) {
    const Signal source = Noise(kRate * 4, 1);
    auto tracks = MakeTracks(source, 4);
    tracks[2]->SetGroup(1);
    tracks[3]->SetGroup(1);
    int64_t at = 0;
    const auto play = [&] {
        for (auto& track : tracks) {
            track->WaitsForAnalysis = false;
            track->Process(at, kBlock);
        }
        at += kBlock;
    };
    play();
    PressAnalyse(tracks[0]->GetEffect());
    // The second group's press makes a capture for each of its two stereo tracks, one array of the sum of both
    // channels with what the analysis keeps beside the audio, and no transform of its own, which would hold megabytes
    // more.
    const int64_t made = [&] {
        const CountedScope counting;
        PressAnalyse(tracks[2]->GetEffect());
        return HeldBytes.load();
    }();
    constexpr int32_t kLength = 262144;
    const auto capture =
        static_cast<int64_t>(kLength * sizeof(float) + SyncorCorrelator::GetSampledSize(kLength) * sizeof(float) +
                             SyncorCorrelator::GetEnergySize(kLength / 2) * sizeof(double));
    RecordProperty("HeldBytes", std::to_string(made));
    EXPECT_LT(made, 2 * capture + (64 << 10));
    // Both groups hand their captures over in one block: the worker analyses one after the other.
    EXPECT_TRUE(WaitUntil([&] {
        play();
        return std::all_of(tracks.begin(), tracks.end(), [](const auto& track) {
            return track->GetEffect().GetAnalysisState() == SyncorAudioEffectPlugin::AnalysisState::Measured;
        });
    }));
}

TEST(SyncorSteadyBlock, TheLastInstanceFreesTheTransformAndTheCapturesThatItHandedOver) {
    const Signal source = Noise(kRate * 4, 1);
    // What the first instance of the process sets up for good.
    MakeTracks(source, 1)[0]->Process(0, kBlock);
    const CountedScope counting(true);
    {
        auto tracks = MakeTracks(source, 4);
        // The press makes the captures and the process's transform, which the last of these tracks frees.
        PressAnalyse(tracks[0]->GetEffect());
        // A table of groups of its own, whose lock the test holds from before the block that hands the captures over
        // until its last instance has asked the worker to stop: the worker cannot take them meanwhile, nor after.
        RLock lock;
        SyncorGroups groups(lock);
        groups.AddInstance();
        SyncorGroup& group = groups[0];
        std::thread last;
        {
            // A press is prepared outside the lock, as "Analyse" prepares it.
            SyncorHandOver::Press press = groups.GetHandOver().Prepare(group.GetIndex(), 0, tracks.size());
            const RSynchronizer::Locker locker(lock);
            for (auto& track : tracks) group.Join(track->GetEffect());
            ContinueCycles(group, tracks[0]->GetEffect());
            press.Start(group);
            for (int64_t at = 0; at + kBlock <= std::ssize(source) && !group.IsAnalysing(); at += kBlock) {
                for (auto& track : tracks) PlayInGroup(group, *track, at);
            }
            EXPECT_TRUE(group.IsHandedOver());
            // Every track goes, and then the last instance of the table.
            for (auto& track : tracks) group.Leave(track->GetEffect());
            last = std::thread([&] { groups.RemoveInstance(); });
            EXPECT_TRUE(WaitUntil([&] { return !groups.IsWorkerRunning(); }));
            EXPECT_TRUE(group.IsHandedOver());
        }
        last.join();
        EXPECT_FALSE(group.IsAnalysisPending());
    }
    RecordProperty("HeldBytes", std::to_string(HeldBytes.load()));
    EXPECT_LT(HeldBytes, 256 << 10);
}

TEST(SyncorSteadyBlock, AnInstanceHoldsAtMostTwoMegabytes) {
    const Signal source = Noise(kRate, 1);
    // The first instance sets up what all of them share.
    auto first = MakeTracks(source, 1);
    for (int32_t block = 0; block < 40; ++block) first[0]->Process(block * kBlock, kBlock);

    const Signal input = Noise(kRate, 2);
    std::unique_ptr<SyncorTrack> track;
    {
        const CountedScope counting;
        track = std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input});
        // Its own signals are the test's, not the instance's.
        HeldBytes -= static_cast<int64_t>(4 * input.size() * sizeof(float));
        for (int32_t block = 0; block < 40; ++block) {
            first[0]->Process(block * kBlock, kBlock);
            track->Process(block * kBlock, kBlock);
        }
    }
    RecordProperty("HeldBytes", std::to_string(HeldBytes.load()));
    EXPECT_LT(HeldBytes, 2 << 20);
    EXPECT_GT(HeldBytes, 0);
}

TEST(SyncorSteadyBlock, ATrackBeyondTheRoomOfThePressIsLeftOutOfTheAnalysis) {
    // A group of its own, driven by hand: its press made room for two tracks, and a third one that got a capture in a
    // later pass of the press joined it meanwhile.
    using Syncor = SyncorAudioEffectPlugin;
    const Signal source = Noise(kRate * 4, 1);
    auto tracks = MakeTracks(source, 3);
    RLock lock;
    SyncorGroup group(0, lock);
    SyncorHandOver handOver;
    SyncorHandOver::Press press = handOver.Prepare(group.GetIndex(), 0, 2);
    const RSynchronizer::Locker locker(lock);
    group.Join(tracks[0]->GetEffect());
    group.Join(tracks[1]->GetEffect());
    PressAnalyse(tracks[0]->GetEffect());
    ContinueCycles(group, tracks[0]->GetEffect());
    press.Start(group);
    group.Join(tracks[2]->GetEffect());
    ASSERT_TRUE(tracks[2]->GetEffect().IsCapturing());

    const auto play = [&](int64_t at) {
        for (auto& track : tracks) PlayInGroup(group, *track, at);
    };
    int64_t at = 0;
    {
        const CountedScope counting;
        for (; at + kBlock <= std::ssize(source) && !group.IsAnalysing(); at += kBlock) play(at);
        EXPECT_EQ(Allocations, 0);
    }
    ASSERT_TRUE(group.IsAnalysing());
    class Idle : public RThread {
    } hand;
    std::unique_ptr<SyncorCorrelator> correlator;
    EXPECT_TRUE(group.RunAnalysis(hand, correlator));
    play(at);

    EXPECT_EQ(tracks[0]->GetEffect().GetAnalysisState(), Syncor::AnalysisState::Measured);
    EXPECT_EQ(tracks[1]->GetEffect().GetAnalysisState(), Syncor::AnalysisState::Measured);
    EXPECT_EQ(tracks[0]->GetEffect().GetComputedDelay() - tracks[1]->GetEffect().GetComputedDelay(), 3);
    const Syncor& late = tracks[2]->GetEffect();
    EXPECT_FALSE(late.IsCapturing());
    EXPECT_EQ(late.GetAnalysisState(), Syncor::AnalysisState::NotDone);
    EXPECT_EQ(late.GetAnalysisReason(), SyncorAnalysisReason::AddedDuringAnalysis);
    for (auto& track : tracks) group.Leave(track->GetEffect());
}

}  // namespace
