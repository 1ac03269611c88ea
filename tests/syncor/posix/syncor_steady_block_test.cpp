#include <gtest/gtest.h>

#include <algorithm>

#include "support/counting_allocator.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"

using CountingAllocator::Allocations;
using CountingAllocator::CountedScope;
using CountingAllocator::HeldBytes;

namespace {

constexpr double kRate = 48000;
constexpr int32_t kBlock = 512;

std::vector<std::unique_ptr<SyncorTrack>> MakeTracks(const Signal& source, int32_t count) {
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (int32_t j = 0; j < count; ++j) {
        const Signal input = MakeTrack(source, 3 * j, 1.0f);
        tracks.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input}));
    }
    return tracks;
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
    tracks[1]->GetEffect().StartAnalysis();
    play(4);
    {
        const CountedScope counting;
        play(40);
        EXPECT_EQ(Allocations, 0);
    }
    EXPECT_TRUE(tracks[1]->GetEffect().IsCapturing());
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
    tracks[0]->GetEffect().StartAnalysis();
    tracks[2]->GetEffect().StartAnalysis();
    moving.Play(4);
    tracks[1]->SetGroup(17);
    {
        const CountedScope counting;
        for (int32_t block = 0; block < 400 && tracks[2]->GetEffect().IsCapturing(); ++block) moving.Play(1);
        EXPECT_EQ(Allocations, 0);
    }
    EXPECT_FALSE(tracks[2]->GetEffect().IsCapturing());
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
    tracks[0]->GetEffect().StartAnalysis();
    // The second group's press makes its two stereo captures with what they keep beside the audio, and no transform
    // of its own, which would hold more than another megabyte.
    const int64_t made = [&] {
        const CountedScope counting;
        tracks[2]->GetEffect().StartAnalysis();
        return HeldBytes.load();
    }();
    constexpr int64_t kCaptures = 2 * 2 * 262144 * sizeof(float);
    EXPECT_LT(made, kCaptures + (1 << 20));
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
        tracks[0]->GetEffect().StartAnalysis();
        // Every track goes right after the block that handed the captures over, before the worker may take them.
        for (int64_t at = 0; at + kBlock <= std::ssize(source) && !tracks[0]->GetEffect().IsAnalysing(); at += kBlock) {
            for (auto& track : tracks) {
                track->WaitsForAnalysis = false;
                track->Process(at, kBlock);
            }
        }
        ASSERT_TRUE(tracks[0]->GetEffect().IsAnalysing());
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

}  // namespace
