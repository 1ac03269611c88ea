#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dsp/vector/fft.h"
#include "syncor/syncor_sum_notch.h"

namespace {

constexpr double kRate = 48000;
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

}  // namespace
