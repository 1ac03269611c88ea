#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <thread>

#include "plugin/state_chunk.h"
#include "support/syncor/syncor_track.h"
#include "support/wait.h"

// Tracks on threads of their own, while the GUI thread analyses, saves and restores, and tracks come, go and change
// their channels. Run under both sanitizers.

namespace {

constexpr double kCdRate = 44100;
constexpr int32_t kSmallBlock = 256;

TEST(SyncorThreads, InstancesComeAndGoDuringACapture) {
    const Signal source = Noise(kCdRate, 1);
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (int32_t j = 0; j < 4; ++j) {
        const Signal input = MakeTrack(source, 2 * j, 1.0f);
        tracks.push_back(std::make_unique<SyncorTrack>(kCdRate, std::vector<Signal>{input, input}));
    }
    tracks[3]->ChangeSettings([](RXmlItem& item) { item.SetAttribute("RequestedDelay", 20); });

    std::atomic<bool> running = true;
    std::vector<std::thread> threads;
    for (auto& track : tracks) {
        threads.emplace_back([&, track = track.get()] {
            for (int64_t at = 0; running; at = (at + kSmallBlock) % (static_cast<int64_t>(kCdRate) - kSmallBlock)) {
                track->Process(at, kSmallBlock);
            }
        });
    }
    // Tracks that are inserted, play a little with one channel and then two, and are removed.
    threads.emplace_back([&] {
        for (int32_t round = 0; round < 6; ++round) {
            SyncorTrack track(kCdRate, {source, source});
            for (int32_t block = 0; block < 20; ++block) {
                if (block == 10) track.GetPlugin().SetChannelCounts(1, 1);
                if (block == 15) track.GetPlugin().SetChannelCounts(2, 2);
                track.Process(block * kSmallBlock, kSmallBlock);
            }
        }
    });
    // The channels of a playing track change.
    threads.emplace_back([&] {
        for (int32_t round = 0; round < 6; ++round) {
            tracks[2]->GetPlugin().SetChannelCounts(round % 2 ? 2 : 1, round % 2 ? 2 : 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // The GUI thread.
    for (int32_t round = 0; round < 6; ++round) {
        SyncorAudioEffectPlugin& effect = tracks[round % 4]->GetEffect();
        PressAnalyse(effect);
        effect.ToggleMainTrack();
        effect.ToggleGroupBypass();
        const std::vector<uint8_t> state = SaveStateChunk(tracks[1]->GetPlugin());
        EXPECT_TRUE(LoadStateChunk(tracks[1]->GetPlugin(), state));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        (void)effect.GetAnalysisState();
        if (round % 3 == 2) effect.FinishAnalysis();
    }
    running = false;
    for (std::thread& thread : threads) thread.join();
    tracks.clear();
}

/// The group's coherence spectra and meter values once a block of every track is done.
struct Coherence {
    SyncorGroupRecord::Spectrum Plain, Weighted;
    std::array<double, 4> Meters;
    bool operator==(const Coherence&) const = default;
};

/// Plays the same blocks of four partly cancelling tracks in `group`, each track on a thread of its own when
/// `threaded`, and every track's block once all of them played the last one, as a host's threads do. Returns the
/// group's coherence after each block.
std::vector<Coherence> PlayCoherence(int32_t group, bool threaded) {
    // Blocks that end a frame, mostly: a track completes its next frame while its last one is added up. Some straddle
    // frames; the second track sometimes plays another length than the others, so that the closing call transforms
    // its frame itself.
    constexpr std::array<int32_t, 9> kLengths = {4096, 4096, 512, 3584, 4096, 1000, 5000, 2192, 4096};
    constexpr int32_t kBlocks = 60;
    constexpr int32_t kTracks = 4;
    const auto length = [&](int32_t block, int32_t j) {
        return j == 1 && block % 7 == 3 ? 700 : kLengths[block % kLengths.size()];
    };
    const Signal source = Noise(kBlocks * 5000, 3);
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (int32_t j = 0; j < kTracks; ++j) {
        const Signal left = MakeTrack(source, 3 * j, j == 2 ? -0.8f : 1.0f, 0.2f, 10 + j);
        const Signal right = MakeTrack(source, 5 * j, 0.5f, 0.5f, 20 + j);
        tracks.push_back(std::make_unique<SyncorTrack>(kCdRate, std::vector<Signal>{left, right}, group));
    }
    SyncorGroupRecord& record = SyncorAudioEffectPlugin::GetGroupRecord(group);
    // The meters recover from where the group's last tracks left them: both plays start from the values at load.
    record.BandCoherence = record.MinCoherence = record.BandWeightedCoherence = record.MinWeightedCoherence = 1.0;
    std::vector<Coherence> after;
    after.reserve(kBlocks);
    const auto read = [&] {
        // The spectra of a frame are added up on a thread of their own.
        ASSERT_TRUE(WaitUntil([&] { return !SyncorAudioEffectPlugin::IsAddingUpCoherence(group); }));
        Coherence now;
        {
            const RSynchronizer::Locker locker(record.Lock);
            now.Plain = record.CoherenceSpectrum;
            now.Weighted = record.WeightedCoherenceSpectrum;
        }
        now.Meters = {record.BandCoherence, record.MinCoherence, record.BandWeightedCoherence,
                      record.MinWeightedCoherence};
        after.push_back(now);
    };
    const auto play = [&](int32_t j, int32_t block, int64_t at) { tracks[j]->Process(at, length(block, j)); };
    if (threaded) {
        // After each block the record is read while no track plays.
        std::deque<Gate> played, wasRead;
        for (int32_t block = 0; block < kBlocks; ++block) {
            played.emplace_back(kTracks + 1);
            wasRead.emplace_back(kTracks + 1);
        }
        std::vector<std::thread> threads;
        for (int32_t j = 0; j < kTracks; ++j) {
            threads.emplace_back([&, j] {
                for (int32_t block = 0, at = 0; block < kBlocks; at += length(block, 0), ++block) {
                    play(j, block, at);
                    played[block].ArriveAndWait();
                    wasRead[block].ArriveAndWait();
                }
            });
        }
        for (int32_t block = 0; block < kBlocks; ++block) {
            played[block].ArriveAndWait();
            read();
            wasRead[block].ArriveAndWait();
        }
        for (std::thread& thread : threads) thread.join();
    } else {
        for (int32_t block = 0, at = 0; block < kBlocks; at += length(block, 0), ++block) {
            for (int32_t j = 0; j < kTracks; ++j) play(j, block, at);
            read();
        }
    }
    return after;
}

TEST(SyncorThreads, TracksOnThreadsOfTheirOwnGiveTheCoherenceOfOneThread) {
    // The first track of a block closes the cycle and lends the spectra to the thread that adds them up, while the
    // others play and may complete their next frame meanwhile.
    const std::vector<Coherence> threaded = PlayCoherence(1, true);
    const std::vector<Coherence> alone = PlayCoherence(2, false);
    ASSERT_EQ(threaded.size(), alone.size());
    for (size_t block = 0; block < alone.size(); ++block) ASSERT_TRUE(threaded[block] == alone[block]) << block;
    // The tracks cancel in part: the spectra moved.
    EXPECT_LT(alone.back().Meters[1], 0.9);
}

/// Tracks of one source, track j lagging `step` x j samples, that a host plays over and over on threads of its own, as
/// it goes on while the worker runs: each thread plays its share of the tracks block by block, all of them at one
/// position, and the threads meet after every block. `Players` take part as further threads of the host.
class HostedTracks {
public:
    /// Plays the host's block at `at` on a thread of its own.
    using Player = std::function<void(int64_t at)>;

    HostedTracks(uint32_t seed, int32_t count, int32_t step, int32_t threads, std::vector<Player> players = {})
        : Length(static_cast<int64_t>(kCdRate * 4)),
          Source(Noise(static_cast<size_t>(Length), seed)),
          Step(step),
          Meeting(threads + static_cast<int32_t>(players.size()), [this] {
              ++Blocks;
              return Running.load();
          }) {
        for (int32_t j = 0; j < count; ++j) {
            const Signal input = MakeTrack(Source, step * j, 1.0f);
            Tracks.push_back(std::make_unique<SyncorTrack>(kCdRate, std::vector<Signal>{input, input}));
            Tracks.back()->WaitsForAnalysis = false;
        }
        for (int32_t thread = 0; thread < threads; ++thread) {
            players.push_back([this, thread, threads](int64_t at) {
                for (size_t j = static_cast<size_t>(thread); j < Tracks.size(); j += static_cast<size_t>(threads)) {
                    Tracks[j]->Process(at, kSmallBlock);
                }
            });
        }
        for (Player& player : players) {
            Threads.emplace_back([this, player = std::move(player)] {
                int64_t at = 0;
                do {
                    player(at);
                    // The transport loops.
                    at = (at + kSmallBlock) % (Length - kSmallBlock);
                } while (Meeting.ArriveAndWait());
            });
        }
    }
    ~HostedTracks() { Stop(); }

    void Stop() {
        Running = false;
        for (std::thread& thread : Threads) {
            if (thread.joinable()) thread.join();
        }
    }

    /// Waits until the host has played `blocks` blocks more.
    void AwaitBlocks(int64_t blocks) const {
        const int64_t until = Blocks + blocks;
        WaitUntil([&] { return Blocks >= until || !Running; });
    }

    /// "Analyse" on track `pressed`.
    SyncorAudioEffectPlugin& Press(size_t pressed) {
        SyncorAudioEffectPlugin& effect = Tracks[pressed]->GetEffect();
        PressAnalyse(effect);
        return effect;
    }

    /// Waits until the analysis that track `pressed` started is done. Then the tracks that it measured among the first
    /// `count` must line up with each other, with the delays that the source's lags give them, and at least two of
    /// them must be measured. Without `latestIsAmong`, a track beyond them may be the one that lags most, to which
    /// the others are aligned.
    void ExpectAnalysed(size_t pressed, int32_t count, bool latestIsAmong = true) {
        ASSERT_TRUE(WaitUntil([&] { return !Tracks[pressed]->GetEffect().IsCapturing(); }));
        int32_t measured = 0, latest = -1, end = INT32_MIN;
        for (int32_t j = 0; j < count; ++j) {
            const SyncorAudioEffectPlugin& track = Tracks[j]->GetEffect();
            if (track.GetAnalysisState() != SyncorAudioEffectPlugin::AnalysisState::Measured) continue;
            ++measured;
            latest = j;
            if (end == INT32_MIN) end = track.GetComputedDelay() + Step * j;
            EXPECT_EQ(track.GetComputedDelay() + Step * j, end) << j;
        }
        EXPECT_GE(measured, 2);
        // The latest one measured plays undelayed.
        if (latestIsAmong && measured > 0) {
            EXPECT_EQ(end, Step * latest);
        }
    }

    const int64_t Length;
    const Signal Source;
    std::vector<std::unique_ptr<SyncorTrack>> Tracks;

private:
    const int32_t Step;
    std::atomic<bool> Running = true;
    std::atomic<int64_t> Blocks = 0;
    Barrier Meeting;
    std::vector<std::thread> Threads;
};

TEST(SyncorThreads, TheWorkerAnalysesWhileTracksPlayComeAndGo) {
    // Tracks of the group's source that come and go meanwhile, each playing a few blocks on a host thread of its own.
    const Signal source = Noise(static_cast<size_t>(kCdRate * 4), 2);
    std::unique_ptr<SyncorTrack> comer;
    int32_t played = 0, comers = 0;
    const auto come = [&](int64_t at) {
        if (!comer) {
            comer = std::make_unique<SyncorTrack>(kCdRate, std::vector<Signal>{source, source});
            comer->WaitsForAnalysis = false;
        }
        comer->Process(at, kSmallBlock);
        if (++played < 20 + comers % 7) return;
        comer.reset();
        played = 0;
        ++comers;
    };
    // Four seconds of source, more than a capture holds, played over and over.
    HostedTracks playing(2, 4, 3, 2, {come});
    for (size_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        playing.Press(round);
        playing.ExpectAnalysed(round, 4);
    }
    playing.Stop();
    EXPECT_GT(comers, 0);
}

TEST(SyncorThreads, TracksChangeTheirGroupWhileTheWorkerAnalyses) {
    HostedTracks playing(4, 5, 4, 2);
    auto& tracks = playing.Tracks;
    // During the first analysis two tracks go back and forth between groups "A" and "B", and then stay in "B": one
    // from the editor, which sets the value alone, the other by a restored state.
    const SyncorAudioEffectPlugin& pressed = playing.Press(0);
    std::thread moves([&] {
        RLiveValue<int32_t>& group = tracks[3]->GetEffect().Records[SyncorAudioEffectPlugin::kGroup].Enum.Value;
        const auto move = [&](int32_t round) {
            group = (round + 1) % 2;
            tracks[4]->SetGroup(round % 2);
        };
        // While the tracks capture.
        for (int32_t round = 0; round < 4; ++round) {
            move(round);
            playing.AwaitBlocks(8);
        }
        // While the worker holds the captures.
        WaitUntil([&] { return pressed.IsAnalysisPending() || !pressed.IsCapturing(); });
        for (int32_t round = 4; round < 12; ++round) {
            move(round);
            playing.AwaitBlocks(1);
        }
        group = 1;
        tracks[4]->SetGroup(1);
    });
    // Either may take part in the first analysis, as the latest track.
    playing.ExpectAnalysed(0, 3, false);
    moves.join();
    // The tracks that stayed in group "A" are measured with each other.
    for (size_t round = 1; round < 3; ++round) {
        SCOPED_TRACE(round);
        playing.Press(round);
        playing.ExpectAnalysed(round, 3);
    }
}

TEST(SyncorThreads, TheLastInstanceGoesWhileTheWorkerAnalyses) {
    const auto length = static_cast<int64_t>(kCdRate * 4);
    const Signal source = Noise(static_cast<size_t>(length), 3);
    for (int32_t round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<SyncorTrack>> tracks;
        for (int32_t j = 0; j < 8; ++j) {
            const Signal input = MakeTrack(source, j, 1.0f);
            tracks.push_back(std::make_unique<SyncorTrack>(kCdRate, std::vector<Signal>{input, input}));
            tracks.back()->WaitsForAnalysis = round == 2;
        }
        PressAnalyse(tracks[0]->GetEffect());
        bool handedOver = false;
        for (int64_t at = 0; at + kSmallBlock <= length && !handedOver; at += kSmallBlock) {
            for (auto& track : tracks) track->Process(at, kSmallBlock);
            handedOver = tracks[0]->GetEffect().IsAnalysing();
        }
        if (round == 2) {
            // The worker restarts with the next instances, and their analysis completes.
            EXPECT_EQ(tracks[0]->GetEffect().GetAnalysisState(), SyncorAudioEffectPlugin::AnalysisState::Measured);
            EXPECT_EQ(tracks[7]->GetEffect().GetComputedDelay(), 0);
            EXPECT_EQ(tracks[0]->GetEffect().GetComputedDelay(), 7);
        } else {
            EXPECT_TRUE(handedOver);
        }
        // Deleting them, the last one first, joins the worker in the middle of its work.
        while (!tracks.empty()) tracks.pop_back();
    }
}

TEST(SyncorThreads, TheTransformStaysWhileAPressWaitsForItsCapturesAndGoesOnceNoneDoes) {
    using State = SyncorAudioEffectPlugin::AnalysisState;
    const auto length = static_cast<int64_t>(kCdRate * 4);
    const Signal source = Noise(static_cast<size_t>(length), 6);
    // Two groups of two tracks, the second track of each 5 samples late.
    std::vector<std::unique_ptr<SyncorTrack>> tracks;
    for (int32_t j = 0; j < 4; ++j) {
        tracks.push_back(
            std::make_unique<SyncorTrack>(kCdRate, std::vector<Signal>{MakeTrack(source, 5 * (j % 2), 1.0f)}, j / 2));
    }
    const auto playUntilMeasured = [&](size_t first, const std::function<void()>& beforeBlock) {
        for (int64_t at = 0;
             at + kSmallBlock <= length && tracks[first]->GetEffect().GetAnalysisState() == State::Capturing;
             at += kSmallBlock) {
            beforeBlock();
            for (size_t j = first; j < first + 2; ++j) tracks[j]->Process(at, kSmallBlock);
        }
        EXPECT_EQ(tracks[first]->GetEffect().GetComputedDelay(), 5);
        EXPECT_EQ(tracks[first + 1]->GetEffect().GetComputedDelay(), 0);
    };
    for (int32_t round = 0; round < 2; ++round) {
        // Both groups are pressed; the transform is made at the press.
        PressAnalyse(tracks[0]->GetEffect());
        PressAnalyse(tracks[2]->GetEffect());
        EXPECT_TRUE(SyncorAudioEffectPlugin::HoldsAnalysisTransform());
        // The worker analyses the first group's captures and then waits, while the second group still captures for
        // the transform.
        playUntilMeasured(0, [] {});
        playUntilMeasured(2, [&] {
            // This thread hands the captures over.
            if (!tracks[2]->GetEffect().IsAnalysisPending()) {
                EXPECT_TRUE(SyncorAudioEffectPlugin::HoldsAnalysisTransform());
            }
        });
        // Several megabytes, which the process does not keep while no press waits for them.
        EXPECT_TRUE(WaitUntil([] { return !SyncorAudioEffectPlugin::HoldsAnalysisTransform(); })) << round;
    }
}

}  // namespace

TEST(SyncorAnalyseWait, OutlastsItsRoundsWhileTheWorkerHoldsTheCaptures) {
    // The worker is kept from starting until the wait's rounds for the captures are twice spent, as on a machine whose
    // every core is busy: the wait goes on until the results are in, and never reports a stopped transport.
    const auto length = static_cast<int64_t>(kCdRate * 4);
    const Signal source = Noise(static_cast<size_t>(length), 5);
    SyncorTrack early(kCdRate, {source}), late(kCdRate, {MakeTrack(source, 12, 1.0f)});
    for (SyncorTrack* track : {&early, &late}) track->WaitsForAnalysis = false;
    SyncorAudioEffectPlugin& effect = early.GetEffect();
    std::atomic<int64_t> at = 0;
    const auto play = [&] {
        for (SyncorTrack* track : {&early, &late}) track->Process(at, kSmallBlock);
        at += kSmallBlock;
    };
    PressAnalyse(effect);

    Gate handedOver(2), released(2);
    std::thread holder([&] {
        // The locks that a block takes before the process-wide one, in their order.
        const RAudioPlugin::ExclusiveLocker first(early.GetPlugin()), second(late.GetPlugin());
        effect.ForEachGroupInstance([&](SyncorAudioEffectPlugin& instance) {
            if (&instance != &effect) return;
            // Under the process-wide lock, which the worker takes before it begins.
            while (!effect.IsAnalysing() && at + kSmallBlock <= length) play();
            handedOver.ArriveAndWait();
            released.ArriveAndWait();
        });
    });
    handedOver.ArriveAndWait();
    EXPECT_TRUE(effect.IsAnalysing());
    const int32_t held = 2 * SyncorAudioEffectPlugin::kWaitRounds;
    int32_t rounds = 0;
    const bool present = effect.AwaitAnalysis([&] {
        if (++rounds < held) return true;
        // The worker may finish at once: no block is played in the round that lets it go, so that the results
        // cannot apply within the rounds held.
        if (rounds == held) {
            released.ArriveAndWait();
            return true;
        }
        // The host plays on: the block after the worker's end applies its results.
        play();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    if (rounds < held) released.ArriveAndWait();
    holder.join();
    EXPECT_TRUE(present);
    EXPECT_GT(rounds, held);
    EXPECT_FALSE(effect.IsCapturing());
    EXPECT_EQ(effect.GetAnalysisState(), SyncorAudioEffectPlugin::AnalysisState::Measured);
    EXPECT_EQ(effect.GetComputedDelay(), 12);
    EXPECT_EQ(late.GetEffect().GetComputedDelay(), 0);
}
