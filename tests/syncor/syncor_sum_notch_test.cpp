#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include "dsp/vector/fft.h"
#include "support/syncor/rate_and_block.h"
#include "syncor/syncor_sum_notch.h"

namespace {

constexpr int32_t kLength = 65536;
constexpr int32_t kPassage = kLength / 2;

/// The packed spectrum of a capture whose passage is `samples`, the rest zeros.
std::vector<float> Transform(const std::vector<float>& samples) {
    std::vector<float> capture(kLength, 0.0f);
    std::copy(samples.begin(), samples.end(), capture.begin());
    RFFT(kLength).Forward(capture.data());
    return capture;
}

// A copy 48 samples late, heard only in the passage's first half, cuts a notch at 500 Hz there: each part of the
// passage is weighed against the tracks' own power in it, so the second half, one track alone, shows none.
TEST(SyncorSumNotch, MeasuresEachPartAgainstItsOwnPower) {
    std::mt19937 random(5);
    std::normal_distribution<float> noise;
    std::vector<float> first(kPassage), second(kPassage, 0.0f);
    for (float& sample : first) sample = noise(random);
    for (int32_t n = 48; n < kPassage / 2; ++n) second[n] = first[n - 48];
    const std::vector<float> a = Transform(first), b = Transform(second);
    SyncorSumNotch sums;
    sums.Start(kLength, kRate);
    sums.AddTrack(a.data(), 0);
    sums.AddTrack(b.data(), 0);
    double parts[2];
    const double whole = sums.Measure({{0, false}, {0, false}}, parts);
    EXPECT_LT(parts[0], -6);
    EXPECT_NEAR(parts[1], 0, 0.01);
    EXPECT_GT(whole, parts[0]);
    EXPECT_LT(whole, parts[1]);
}

// What one weighing keeps serves the next only while it holds: a track turned by a third delay after two others, by the
// same delay inverted, and the same choice again after the next `Start`, over captures that changed where they lie,
// each weigh as an object that weighs them first.
TEST(SyncorSumNotch, WeighsAsAFreshObjectDoes) {
    std::mt19937 random(7);
    std::normal_distribution<float> noise;
    std::vector<float> first(kPassage), late(kPassage, 0.0f), other(kPassage);
    for (float& sample : first) sample = noise(random);
    for (int32_t n = 48; n < kPassage; ++n) late[n] = first[n - 48];
    for (float& sample : other) sample = noise(random);
    std::vector<float> a = Transform(first), b = Transform(late);
    const auto fresh = [&](const std::vector<SyncorSourceMap::Shift>& shifts, std::span<double> parts) {
        SyncorSumNotch sums;
        sums.Start(kLength, kRate);
        sums.AddTrack(a.data(), 0);
        sums.AddTrack(b.data(), 0);
        return sums.Measure(shifts, parts);
    };
    SyncorSumNotch kept;
    const auto start = [&] {
        kept.Start(kLength, kRate);
        kept.AddTrack(a.data(), 0);
        kept.AddTrack(b.data(), 0);
    };
    const std::vector<std::vector<SyncorSourceMap::Shift>> choices = {
        {{48, false}, {0, false}}, {{0, false}, {0, false}},  {{48, false}, {0, false}},
        {{96, false}, {0, false}}, {{0, false}, {0, false}},  {{48, false}, {0, true}},
        {{48, false}, {0, false}}, {{0, false}, {48, false}}, {{0, true}, {0, false}},
    };
    start();
    for (size_t c = 0; c < choices.size(); ++c) {
        double keptParts[2], freshParts[2];
        EXPECT_EQ(kept.Measure(choices[c], keptParts), fresh(choices[c], freshParts)) << c;
        EXPECT_EQ(keptParts[0], freshParts[0]) << c;
        EXPECT_EQ(keptParts[1], freshParts[1]) << c;
    }
    // In line, the copy combs nothing; against each other, it cuts notches.
    EXPECT_GT(kept.Measure(choices[0]), -1);
    EXPECT_LT(kept.Measure(choices[1]), -6);
    const double before = kept.Measure(choices[0]);
    const std::vector<float> changed = Transform(other);
    std::copy(changed.begin(), changed.end(), b.begin());
    start();
    EXPECT_EQ(kept.Measure(choices[0]), fresh(choices[0], {}));
    EXPECT_NE(kept.Measure(choices[0]), before);
}

}  // namespace
