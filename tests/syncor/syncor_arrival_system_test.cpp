#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/syncor/rate_and_block.h"
#include "syncor/syncor_arrival_system.h"

namespace {

constexpr int32_t kCount = 131072;

/// Decaying noise bursts at random times, as a drum's hits: each source plays on its own.
std::vector<float> MakeHits(uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise;
    std::uniform_int_distribution<int32_t> gap(2000, 9000);
    std::vector<float> source(kCount, 0.0f);
    for (int32_t at = gap(random); at < kCount; at += gap(random)) {
        for (int32_t n = 0; n < 6000 && at + n < kCount; ++n) {
            source[static_cast<size_t>(at + n)] = noise(random) * std::exp(-static_cast<float>(n) / 900.0f);
        }
    }
    return source;
}

/// Adds `source` into `track`, `delay` samples later and times `gain`.
void AddDelayed(std::vector<float>& track, const std::vector<float>& source, int32_t delay, float gain) {
    for (int32_t n = std::max(delay, 0); n < kCount; ++n) {
        track[static_cast<size_t>(n)] += gain * source[static_cast<size_t>(n - delay)];
    }
}

struct Case {
    const char* Name;
    bool WithStranger;
};

class SyncorArrivalSystemTest : public testing::TestWithParam<Case> {};

// Three drums, each with a close microphone that hears the other two as bleed a little later, and one far track that
// hears all three at their own distances, the second drum through an inverted way. Correlated alone, the quiet drum's
// microphone peaks on the loud drum's bleed; solved together, each one's filter peaks at its own drum.
// A track that the far one does not hear at all shows no clear peak.
TEST_P(SyncorArrivalSystemTest, FindsEachInputsOwnArrival) {
    const std::vector<std::vector<float>> sources = {MakeHits(1), MakeHits(2), MakeHits(3)};
    const int32_t farDelays[] = {130, 95, 160};
    const float farGains[] = {1.0f, -0.4f, 0.15f};
    std::vector<std::vector<float>> close(3, std::vector<float>(kCount, 0.0f));
    // The quiet third drum's microphone hears the two loud ones well; theirs hear little of it.
    for (size_t i = 0; i < 3; ++i) {
        for (size_t s = 0; s < 3; ++s) {
            const float bleed = i == 2 ? 0.3f : 0.03f;
            AddDelayed(close[i], sources[s], s == i ? 0 : 20 + 7 * static_cast<int32_t>(s), s == i ? 1.0f : bleed);
        }
    }
    std::vector<float> far(kCount, 0.0f);
    for (size_t s = 0; s < 3; ++s) AddDelayed(far, sources[s], farDelays[s], farGains[s]);
    std::mt19937 random(9);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    for (float& sample : far) sample += noise(random);
    std::vector<const float*> inputs = {close[0].data(), close[1].data(), close[2].data()};
    const std::vector<float> stranger = MakeHits(4);
    if (GetParam().WithStranger) inputs.push_back(stranger.data());

    SyncorArrivalSystem system;
    std::vector<SyncorArrivalSystem::Arrival> arrivals;
    system.Solve(inputs, far.data(), kCount, kRate, arrivals);
    ASSERT_EQ(arrivals.size(), inputs.size());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(arrivals[i].Lag, farDelays[i], 0.5);
        EXPECT_EQ(arrivals[i].Inverted, farGains[i] < 0);
        EXPECT_GT(arrivals[i].Confidence, 35.0);
    }
    if (GetParam().WithStranger) {
        EXPECT_LT(arrivals[3].Confidence, 8.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SyncorArrivalSystemTest,
                         testing::Values(Case{"Drums", false}, Case{"DrumsAndAStranger", true}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.Name; });

TEST(SyncorArrivalSystemShortTest, PassageShorterThanAFrameSaysNothing) {
    const std::vector<float> samples(1000, 0.5f);
    SyncorArrivalSystem system;
    std::vector<SyncorArrivalSystem::Arrival> arrivals;
    system.Solve({samples.data()}, samples.data(), 1000, kRate, arrivals);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].Confidence, 0.0);
}

}  // namespace
