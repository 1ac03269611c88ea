#include <gtest/gtest.h>

#include "bench/bench.h"
#include "support/syncor/syncor_track.h"

namespace {

constexpr double kRate = 48000;
constexpr int32_t kBlock = 512;
/// Short, so that the tracks' own audio stays in the cache as a host's buffers would.
constexpr int64_t kLength = 4096;

/// `count` stereo tracks of one group, each with a delay, playing on.
class Tracks {
public:
    explicit Tracks(int32_t count) {
        const Signal source = Noise(kLength + kBlock, 1);
        for (int32_t j = 0; j < count; ++j) {
            const Signal input = MakeTrack(source, j % 32, 1.0f);
            List.push_back(std::make_unique<SyncorTrack>(kRate, std::vector<Signal>{input, input}));
            List.back()->ChangeSettings([&](RXmlItem& item) { item.SetAttribute("RequestedDelay", 100 + j); });
        }
        for (int32_t block = 0; block < 100; ++block) Play();
    }

    /// One host block of every track; the coherence of the group is measured as it plays.
    void Play() {
        for (auto& track : List) track->Process(At, kBlock);
        At = (At + kBlock) % (kLength - kBlock);
    }

    /// Seconds per track and block.
    double Seconds() {
        return bench::Seconds([this] { Play(); }) / static_cast<double>(List.size());
    }

private:
    std::vector<std::unique_ptr<SyncorTrack>> List;
    int64_t At = 0;
};

TEST(SyncorBench, ShareOfRealTime) {
    Tracks one(1);
    bench::Report("syncor_track_real_time", one.Seconds() / (kBlock / kRate), 0.001);
}

TEST(SyncorBench, CostPerTrackGrowsLittle) {
    Tracks four(4);
    const double few = four.Seconds();
    Tracks many(64);
    bench::Report("syncor_64_against_4_tracks", many.Seconds() / few, 1.3);
}

}  // namespace
