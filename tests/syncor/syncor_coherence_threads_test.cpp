#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "support/syncor/syncor_track.h"
#include "support/wait.h"
#include "syncor/syncor_audio_effect_plugin.h"
#include "syncor/syncor_coherence_track.h"

// A group's tracks come and go while the closing block of another track lends the spectra of a frame to the thread
// that adds them up. Run under both sanitizers.

namespace {

using Syncor = SyncorAudioEffectPlugin;

/// Every block completes a frame. At this rate the record forgets a frame only slowly, so that one blended twice, or
/// not at all, still shows many frames later.
constexpr double kHighRate = 192000;
constexpr int32_t kFrameBlock = 4096;
/// The blocks that end the play: short ones, the second of which blends the frame added up last.
constexpr int32_t kShortBlock = 64;
constexpr int32_t kRounds = 62;
/// Tracks are made in the group that the test watches, where their preparing starts its spectra afresh.
constexpr int32_t kGroup = 0;
constexpr int32_t kAway = 1;

/// The group's record once a round is over.
struct Seen {
    /// The record lacks the last complete frame, which a later closing call blends.
    bool Behind = false;
    SyncorGroupRecord::Spectrum Plain, Weighted;
    std::array<double, 4> Meters;
    bool operator==(const Seen&) const = default;
};

/// "A" and "B" play in the group throughout. "C" leaves for another group by its group parameter, plays there and comes
/// back; "D" is made in the group, plays a few blocks and is destroyed. In each round "A" plays first: its block closes
/// the cycle and, every other cycle, lends the spectra of the frame, since its own one is still lent as its block ends.
/// The others start as soon as it has lent them: "C" leaves with its block, while the thread that adds them up may be
/// reading its spectrum, and "D" is destroyed beside their blocks. In some of those rounds that thread does not run,
/// as on a machine whose every core is busy, so that the spectrum of the leaving track certainly waits for it.
class ComingAndGoing {
public:
    ComingAndGoing()
        : Source(Noise(static_cast<size_t>((kRounds + 2) * kFrameBlock), 4)),
          ForD({MakeTrack(Source, 9, 0.7f, 0.3f, 13), MakeTrack(Source, 2, -0.4f, 0.6f, 14)}) {
        // The meters recover from where the last tracks left them: each play starts from the same values.
        SyncorGroupRecord& record = Syncor::GetGroupRecord(kGroup);
        record.BandCoherence = record.MinCoherence = record.BandWeightedCoherence = record.MinWeightedCoherence = 1.0;
        for (int32_t j = 0; j < 3; ++j) {
            const Signal left = MakeTrack(Source, 3 * j, j == 1 ? -0.8f : 1.0f, 0.2f, 10 + j);
            const Signal right = MakeTrack(Source, 5 * j, 0.5f, 0.5f, 20 + j);
            Tracks[j] = std::make_unique<SyncorTrack>(kHighRate, std::vector<Signal>{left, right}, kGroup);
        }
    }
    ~ComingAndGoing() { SyncorCoherenceCombiner::AddsUpAside = true; }

    /// Each track on a host thread of its own, or every block on this thread, one after the other, with the adding
    /// thread done before the next track plays.
    std::vector<Seen> Play(bool threaded) {
        std::vector<Seen> seen;
        if (!threaded) {
            for (int32_t round = 0; round < kRounds + 2; ++round) {
                PlayFirst(round);
                if (!Starves(round)) AwaitAdding();
                if (DestroysD(round)) D.reset();
                for (int32_t j = 1; j < kPlayers; ++j) PlayAfter(j, round);
                seen.push_back(EndRound(round));
            }
            return seen;
        }
        // The test's thread takes part in every meeting.
        std::deque<Gate> othersPlayed, ended;
        for (int32_t round = 0; round < kRounds + 2; ++round) {
            othersPlayed.emplace_back(kPlayers + 1);
            ended.emplace_back(kPlayers + 1);
        }
        std::vector<std::thread> threads;
        for (int32_t j = 0; j < kPlayers; ++j) {
            threads.emplace_back([&, j] {
                for (int32_t round = 0; round < kRounds + 2; ++round) {
                    if (j == 0) {
                        PlayFirst(round);
                        FirstPlayed = round;
                    } else {
                        AwaitLending(round);
                        PlayAfter(j, round);
                    }
                    othersPlayed[round].ArriveAndWait();
                    ended[round].ArriveAndWait();
                }
            });
        }
        for (int32_t round = 0; round < kRounds + 2; ++round) {
            AwaitLending(round);
            if (DestroysD(round)) D.reset();
            othersPlayed[round].ArriveAndWait();
            seen.push_back(EndRound(round));
            ended[round].ArriveAndWait();
        }
        for (std::thread& thread : threads) thread.join();
        return seen;
    }

private:
    /// "A", "B", "C" and the place of "D".
    static constexpr int32_t kPlayers = 4;

    static int32_t Length(int32_t round) { return round < kRounds ? kFrameBlock : kShortBlock; }
    static int64_t At(int32_t round) { return int64_t{round} * kFrameBlock; }
    /// Every ten rounds "D" is made after the first, destroyed in the sixth, as the block of "A" lends its spectrum;
    /// "C" is moved after the seventh, leaves with its block of the eighth, as "A" lends its spectrum, and is moved
    /// back after the ninth. All are back, or gone, before the short blocks.
    static bool MakesD(int32_t round) { return round % 10 == 0 && round + 10 < kRounds; }
    static bool DestroysD(int32_t round) { return round % 10 == 5; }
    static bool MovesCAway(int32_t round) { return round % 10 == 6 && round + 10 < kRounds; }
    static bool LeavesC(int32_t round) { return MovesCAway(round - 1); }
    static bool BringsCBack(int32_t round) { return round % 10 == 8; }
    /// The thread that adds up lent spectra leaves them in half of the rounds in which a track goes: the closing call
    /// of the next cycle adds them up, unless the track's leaving did.
    static bool Starves(int32_t round) { return (DestroysD(round) || LeavesC(round)) && round / 10 % 2 == 0; }

    void PlayFirst(int32_t round) { Tracks[0]->Process(At(round), Length(round)); }

    void PlayAfter(int32_t j, int32_t round) {
        if (j < 3) {
            Tracks[j]->Process(At(round), Length(round));
        } else if (!DestroysD(round) && D) {
            // Not looked at while the test's thread destroys it.
            D->Process(At(round), Length(round));
        }
    }

    /// Until the block of "A" in `round` has lent the spectra of the cycle that it closed, or has ended without lending
    /// any. Each round starts with no spectrum lent.
    void AwaitLending(int32_t round) const {
        while (FirstPlayed < round && !Syncor::IsAddingUpCoherence(kGroup)) std::this_thread::yield();
    }

    /// What the test's thread does between the rounds, and the record after it. No block plays meanwhile.
    Seen EndRound(int32_t round) {
        if (MovesCAway(round)) Tracks[2]->SetGroup(kAway);
        if (BringsCBack(round)) Tracks[2]->SetGroup(kGroup);
        if (MakesD(round)) D = std::make_unique<SyncorTrack>(kHighRate, ForD, kGroup);
        // Spectra that the adding thread left wait for the next closing call.
        if (!Starves(round)) AwaitAdding();
        SyncorGroupRecord& record = Syncor::GetGroupRecord(kGroup);
        Seen seen;
        seen.Behind = Syncor::IsCoherenceBehind(kGroup);
        {
            const RSynchronizer::Locker locker(record.Lock);
            seen.Plain = record.CoherenceSpectrum;
            seen.Weighted = record.WeightedCoherenceSpectrum;
        }
        seen.Meters = {record.BandCoherence, record.MinCoherence, record.BandWeightedCoherence,
                       record.MinWeightedCoherence};
        SyncorCoherenceCombiner::AddsUpAside = !Starves(round + 1);
        return seen;
    }

    static void AwaitAdding() {
        ASSERT_TRUE(WaitUntil([] { return !Syncor::IsAddingUpCoherence(kGroup); }));
    }

    const Signal Source;
    const std::vector<Signal> ForD;
    std::array<std::unique_ptr<SyncorTrack>, 3> Tracks;
    std::unique_ptr<SyncorTrack> D;
    /// The last round in which "A" has played.
    std::atomic<int32_t> FirstPlayed = -1;
};

TEST(SyncorCoherenceThreads, TracksThatComeAndGoWhileAFrameIsAddedUpGiveTheCoherenceOfOneThread) {
    const std::vector<Seen> threaded = ComingAndGoing().Play(true);
    const std::vector<Seen> alone = ComingAndGoing().Play(false);
    ASSERT_EQ(threaded.size(), alone.size());
    // A track that was destroyed while its spectrum was still being added up blends that frame at once, where the
    // thread alone leaves it to the next closing call: the records agree whenever both hold the same frames.
    int32_t compared = 0;
    for (size_t round = 0; round < alone.size(); ++round) {
        if (threaded[round].Behind != alone[round].Behind) continue;
        ++compared;
        ASSERT_TRUE(threaded[round] == alone[round]) << "round " << round;
    }
    EXPECT_GT(compared, kRounds * 3 / 4);
    // The last short block blends the last frame.
    EXPECT_FALSE(alone.back().Behind);
    EXPECT_FALSE(threaded.back().Behind);
    // The tracks cancel in part: the spectra moved.
    EXPECT_LT(alone.back().Meters[1], 0.9);
}

}  // namespace
