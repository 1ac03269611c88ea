#include "syncor/syncor_source_map_wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The wide loops against the same operations written a cell at a time, on random cells: the sums must have the same
// bits, since the analysis' answers depend on them and the wide loops run only where the processor has them.

constexpr int32_t kBins = 2048;
constexpr int32_t kSteps = 1280;
constexpr int32_t kCopies = 4;
constexpr float kLevelStep = 1.0f / 64.0f;
/// Not the analysis' own ramp: the loops must take the row's.
constexpr float kRamp = 5.0f;

float FromHalf(uint16_t half) {
    return std::bit_cast<float>(static_cast<uint32_t>(half) << 16);
}

uint16_t RandomHalf(std::mt19937& random, float low, float high) {
    return static_cast<uint16_t>(std::bit_cast<uint32_t>(std::uniform_real_distribution<float>(low, high)(random)) >>
                                 16);
}

/// Levels that reach past both ends of the ratios' steps against each other, and powers over many octaves.
struct Row {
    std::vector<int16_t> Levels;
    std::vector<uint16_t> Powers;
};

Row RandomRow(std::mt19937& random) {
    Row row{std::vector<int16_t>(kBins), std::vector<uint16_t>(kBins)};
    std::uniform_int_distribution<int32_t> level(-12000, 6000);
    for (int32_t k = 0; k < kBins; ++k) {
        row.Levels[k] = static_cast<int16_t>(level(random));
        row.Powers[k] = RandomHalf(random, 1e-6f, 1e3f);
    }
    return row;
}

/// The real and imaginary parts of two tracks' whitened cells.
struct Parts {
    std::vector<uint16_t> Of[4];
};

Parts RandomParts(std::mt19937& random) {
    Parts parts;
    for (std::vector<uint16_t>& part : parts.Of) {
        part.resize(kBins);
        for (uint16_t& half : part) half = RandomHalf(random, -2.0f, 2.0f);
    }
    return parts;
}

/// Claims that leave whole groups of cells out, some cells of a group, or part of a cell's weight.
std::vector<float> ClaimsOfEveryKind() {
    std::vector<float> claimed(kBins);
    for (int32_t k = 0; k < kBins; ++k) claimed[k] = k % 96 < 24 ? 1.0f : k % 7 == 0 ? 1.0f : k % 5 == 0 ? 0.4f : 0.0f;
    return claimed;
}

/// The claims that a row is added for: of every kind, for their cells' weights (`Base` 1) or for a correction (0), or
/// none at all, which a row that weighs fully is told and does not read.
struct ClaimsCase {
    std::vector<float> Claimed;
    float Base = 1.0f;
    bool Full = false;
};

std::vector<ClaimsCase> ClaimsCases() {
    return {{ClaimsOfEveryKind(), 1.0f, false},
            {ClaimsOfEveryKind(), 0.0f, false},
            {std::vector<float>(kBins, 0.0f), 1.0f, true}};
}

/// The step of a level ratio, as the source map's four-float loop found it a cell at a time.
int32_t Step(int16_t level, int16_t other) {
    const float ratio = static_cast<float>(level) * kLevelStep - static_cast<float>(other) * kLevelStep;
    return static_cast<int32_t>(std::clamp((ratio - -160.0f) * 4.0f, 0.0f, static_cast<float>(kSteps - 1)));
}

/// The entry of a cell, as the source map finds it a cell at a time: its step, from one below the lowest to one above
/// the highest, and whether its ratio lies on the step's lower edge; and the steps of both ways that the source map
/// adds the entry into.
int32_t Entry(int16_t level, int16_t other) {
    const int32_t distance = level - other + 160 * 64;
    return 2 * (std::clamp(distance >> 4, -1, kSteps) + 1) + ((distance & 15) == 0);
}
int32_t ForthStep(int32_t entry) {
    return std::clamp(entry / 2 - 1, 0, kSteps - 1);
}
int32_t BackStep(int32_t entry) {
    return std::clamp(kSteps - 1 - (entry / 2 - 1) + entry % 2, 0, kSteps - 1);
}

TEST(SyncorSourceMapWide, RatioEntriesGiveTheStepsOfBothWays) {
    // Every difference of two levels, beyond the lowest and the highest ratio, on and between the steps' edges.
    for (int32_t difference = -16000; difference <= 16000; ++difference) {
        const auto level = static_cast<int16_t>(difference / 2), other = static_cast<int16_t>(level - difference);
        const int32_t entry = Entry(level, other);
        ASSERT_GE(entry, 0);
        ASSERT_LT(entry, syncor_wide::RatioEntries(kSteps));
        ASSERT_EQ(ForthStep(entry), Step(level, other)) << difference;
        ASSERT_EQ(BackStep(entry), Step(other, level)) << difference;
    }
}

TEST(SyncorSourceMapWide, RatioHistogramsHaveTheBitsOfOneCellAtATime) {
    if (!syncor_wide::IsAvailable()) GTEST_SKIP() << "no registers of eight floats";
    std::mt19937 random(7);
    const Row a = RandomRow(random);
    Row others[2] = {RandomRow(random), RandomRow(random)};
    // Runs of equal levels, as copies of one sound give, add to one entry one after another.
    std::copy_n(a.Levels.begin() + 100, 64, others[0].Levels.begin() + 100);
    const int32_t entries = syncor_wide::RatioEntries(kSteps);
    for (const Row& b : others) {
        std::vector<double> wide(2 * kCopies * static_cast<size_t>(entries), 0.0), plain(wide.size(), 0.0);
        const int32_t end = syncor_wide::AddRatios(a.Levels.data(), b.Levels.data(), a.Powers.data(), b.Powers.data(),
                                                   wide.data(), kSteps, 1, kBins);
        EXPECT_EQ(end, 1 + (kBins - 1) / 8 * 8);
        for (int32_t k = 1; k < end; ++k) {
            double* entry = plain.data() + 2 * ((k - 1) % kCopies * entries + Entry(a.Levels[k], b.Levels[k]));
            entry[0] += FromHalf(a.Powers[k]);
            entry[1] += FromHalf(b.Powers[k]);
        }
        EXPECT_EQ(std::memcmp(wide.data(), plain.data(), wide.size() * sizeof(double)), 0) << &b - others;
    }
}

TEST(SyncorSourceMapWide, CrossSpectraBothWaysHaveTheBitsOfOneCellAtATime) {
    if (!syncor_wide::IsAvailable()) GTEST_SKIP() << "no registers of eight floats";
    std::mt19937 random(11);
    const Row ahead = RandomRow(random), behind = RandomRow(random);
    const Parts randomParts = RandomParts(random);
    const std::vector<uint16_t>* parts = randomParts.Of;
    std::vector<float> wide(6 * kBins);
    for (float& sum : wide) sum = std::uniform_real_distribution<float>(0.5f, 4.0f)(random);
    std::vector<float> plain = wide;
    const auto sums = [&](std::vector<float>& all, int32_t part) { return all.data() + part * kBins; };
    for (const auto& [claimed, base, full] : ClaimsCases()) {
        const float zero = -3.0f, backZero = 2.0f;
        const syncor_wide::BothWaysRow row{claimed.data(),
                                           parts[0].data(),
                                           parts[1].data(),
                                           parts[2].data(),
                                           parts[3].data(),
                                           ahead.Levels.data(),
                                           behind.Levels.data(),
                                           sums(wide, 0),
                                           sums(wide, 1),
                                           sums(wide, 2),
                                           sums(wide, 3),
                                           sums(wide, 4),
                                           sums(wide, 5),
                                           base,
                                           zero,
                                           backZero,
                                           1.0f / kRamp,
                                           full};
        const int32_t end = syncor_wide::AddBothWays(row, 0, kBins - 2);
        EXPECT_EQ(end, kBins);
        for (int32_t k = 0; k < end; ++k) {
            const float unclaimed = base - claimed[k];
            const float ratio =
                static_cast<float>(behind.Levels[k]) * kLevelStep - static_cast<float>(ahead.Levels[k]) * kLevelStep;
            const float w = std::clamp((ratio - zero) * (1.0f / kRamp), 0.0f, 1.0f) * unclaimed;
            const float v = std::clamp((0.0f - ratio - backZero) * (1.0f / kRamp), 0.0f, 1.0f) * unclaimed;
            const float are = FromHalf(parts[0][k]), aim = FromHalf(parts[1][k]);
            const float bre = FromHalf(parts[2][k]), bim = FromHalf(parts[3][k]);
            const float real = are * bre + aim * bim, imaginary = are * bim - aim * bre;
            const float magnitude = std::sqrt(real * real + imaginary * imaginary);
            sums(plain, 0)[k] += w * real;
            sums(plain, 1)[k] += w * imaginary;
            sums(plain, 2)[k] += w * magnitude;
            sums(plain, 3)[k] += v * real;
            sums(plain, 4)[k] -= v * imaginary;
            sums(plain, 5)[k] += v * magnitude;
        }
        EXPECT_EQ(std::memcmp(wide.data(), plain.data(), wide.size() * sizeof(float)), 0)
            << "base " << base << ", full " << full;
    }
}

TEST(SyncorSourceMapWide, CrossSpectraOneWayHaveTheBitsOfOneCellAtATime) {
    if (!syncor_wide::IsAvailable()) GTEST_SKIP() << "no registers of eight floats";
    std::mt19937 random(13);
    const Row loud = RandomRow(random), against = RandomRow(random), also = RandomRow(random);
    const Parts randomParts = RandomParts(random);
    const std::vector<uint16_t>* parts = randomParts.Of;
    const auto loudness = [](int16_t level, int16_t other, float zero) {
        const float ratio = static_cast<float>(level) * kLevelStep - static_cast<float>(other) * kLevelStep;
        return std::clamp((ratio - zero) * (1.0f / kRamp), 0.0f, 1.0f);
    };
    // Loud against one track, or against either of two, for each kind of claims.
    for (const bool twoRatios : {false, true}) {
        for (const auto& [claimed, base, full] : ClaimsCases()) {
            std::vector<float> wide(3 * kBins);
            for (float& sum : wide) sum = std::uniform_real_distribution<float>(0.5f, 4.0f)(random);
            std::vector<float> plain = wide;
            const float zero = -3.0f, alsoZero = 4.0f;
            const syncor_wide::OneWayRow row{claimed.data(),
                                             parts[0].data(),
                                             parts[1].data(),
                                             parts[2].data(),
                                             parts[3].data(),
                                             loud.Levels.data(),
                                             against.Levels.data(),
                                             also.Levels.data(),
                                             wide.data(),
                                             wide.data() + kBins,
                                             wide.data() + 2 * kBins,
                                             base,
                                             zero,
                                             alsoZero,
                                             1.0f / kRamp,
                                             twoRatios,
                                             full};
            const int32_t end = syncor_wide::AddOneWay(row, 0, kBins - 2);
            EXPECT_EQ(end, kBins);
            for (int32_t k = 0; k < end; ++k) {
                const float unclaimed = base - claimed[k];
                float w = loudness(loud.Levels[k], against.Levels[k], zero) * unclaimed;
                if (twoRatios) w = std::max(w, loudness(loud.Levels[k], also.Levels[k], alsoZero) * unclaimed);
                const float are = FromHalf(parts[0][k]), aim = FromHalf(parts[1][k]);
                const float bre = FromHalf(parts[2][k]), bim = FromHalf(parts[3][k]);
                const float real = are * bre + aim * bim, imaginary = are * bim - aim * bre;
                plain[k] += w * real;
                plain[kBins + k] += w * imaginary;
                plain[2 * kBins + k] += w * std::sqrt(real * real + imaginary * imaginary);
            }
            EXPECT_EQ(std::memcmp(wide.data(), plain.data(), wide.size() * sizeof(float)), 0)
                << "two ratios " << twoRatios << ", base " << base << ", full " << full;
        }
    }
}

/// A correction over several frames, the way the source map makes it: sums added row by row, and the same cells
/// gathered sixteen at a time, one of each bin, where a lane without a cell holds anything, even what is no number.
struct Correction {
    static constexpr int32_t kFrames = 40, kCells = kFrames * 64;
    std::vector<float> Claimed = std::vector<float>(kCells);
    Row Ahead, Behind;
    Parts Spectra;
    std::vector<int32_t> Steps, Cells, Slots;

    explicit Correction(std::mt19937& random) {
        // Most cells newly claimed by nothing; some rows of a group not at all, some bins in every frame.
        std::uniform_real_distribution<float> share(0.0f, 1.0f);
        for (int32_t c = 0; c < kCells; ++c) {
            const int32_t frame = c / 64, bin = c % 64;
            const bool claims = bin == 5 || (frame % 3 != 0 && share(random) < 0.3f);
            Claimed[c] = claims ? share(random) + 0.01f : 0.0f;
        }
        for (Row* row : {&Ahead, &Behind}) {
            row->Levels.resize(kCells);
            std::uniform_int_distribution<int32_t> level(-3000, 3000);
            for (int16_t& value : row->Levels) value = static_cast<int16_t>(level(random));
        }
        for (std::vector<uint16_t>& part : Spectra.Of) {
            part.resize(kCells);
            for (uint16_t& half : part) half = RandomHalf(random, -2.0f, 2.0f);
        }
        syncor_wide::ListWeighed(Claimed.data(), 0.0f, kFrames, 64, Steps, Cells, Slots);
    }
    /// Of `values`, the gathered steps, with no number where a lane holds no cell.
    template <typename Value>
    std::vector<Value> Gather(const std::vector<Value>& values, Value none) const {
        std::vector<Value> gathered(16 * static_cast<size_t>(Steps.back()), none);
        for (size_t n = 0; n < Cells.size(); ++n) gathered[static_cast<size_t>(Slots[n])] = values[Cells[n]];
        return gathered;
    }
};

TEST(SyncorSourceMapWide, GatheredCorrectionsHaveTheBitsOfTheRows) {
    if (!syncor_wide::HasSixteenFloats()) GTEST_SKIP() << "no registers of sixteen floats";
    std::mt19937 random(17);
    const Correction correction(random);
    // Every claimed cell listed once, in the order of the cells.
    size_t claimed = 0;
    for (const float weight : correction.Claimed) claimed += weight != 0.0f;
    ASSERT_EQ(correction.Cells.size(), claimed);
    EXPECT_TRUE(std::is_sorted(correction.Cells.begin(), correction.Cells.end()));
    const uint16_t noNumber = 0x7FC1;
    std::vector<uint16_t> gathered[4];
    for (int32_t part = 0; part < 4; ++part) gathered[part] = correction.Gather(correction.Spectra.Of[part], noNumber);
    const std::vector<int16_t> aheadLevels = correction.Gather(correction.Ahead.Levels, int16_t{-32768});
    const std::vector<int16_t> behindLevels = correction.Gather(correction.Behind.Levels, int16_t{32767});
    const std::vector<float> weights = correction.Gather(correction.Claimed, 0.0f);
    std::vector<float> rows(6 * 64);
    for (float& sum : rows) sum = std::uniform_real_distribution<float>(0.5f, 4.0f)(random);
    std::vector<float> bySteps = rows;
    // The rows of a pairing from `at` on in `claimed`, the spectra `parts` and the levels, summed into `sums`.
    const auto bothWays = [](const float* claimed, const std::vector<uint16_t>* parts, const int16_t* ahead,
                             const int16_t* behind, float* sums, size_t at) {
        return syncor_wide::BothWaysRow{claimed + at,
                                        parts[0].data() + at,
                                        parts[1].data() + at,
                                        parts[2].data() + at,
                                        parts[3].data() + at,
                                        ahead + at,
                                        behind + at,
                                        sums,
                                        sums + 64,
                                        sums + 128,
                                        sums + 192,
                                        sums + 256,
                                        sums + 320,
                                        0.0f,
                                        -3.0f,
                                        2.0f,
                                        1.0f / kRamp,
                                        false};
    };
    const auto oneWayRow = [](const float* claimed, const std::vector<uint16_t>* parts, const int16_t* ahead,
                              const int16_t* behind, float* sums, size_t at, bool twoRatios) {
        return syncor_wide::OneWayRow{claimed + at,
                                      parts[0].data() + at,
                                      parts[1].data() + at,
                                      parts[2].data() + at,
                                      parts[3].data() + at,
                                      behind + at,
                                      ahead + at,
                                      ahead + at,
                                      sums,
                                      sums + 64,
                                      sums + 128,
                                      0.0f,
                                      -3.0f,
                                      1.0f,
                                      1.0f / kRamp,
                                      twoRatios,
                                      false};
    };
    const std::vector<uint16_t>* parts = correction.Spectra.Of;
    const int16_t* ahead = correction.Ahead.Levels.data();
    const int16_t* behind = correction.Behind.Levels.data();
    for (int32_t f = 0; f < Correction::kFrames; ++f) {
        const size_t at = 64 * static_cast<size_t>(f);
        ASSERT_EQ(
            syncor_wide::AddBothWays(bothWays(correction.Claimed.data(), parts, ahead, behind, rows.data(), at), 0, 64),
            64);
    }
    for (int32_t g = 0; g < 4; ++g) {
        const size_t at = 16 * static_cast<size_t>(correction.Steps[g]), bin = 16 * static_cast<size_t>(g);
        syncor_wide::AddBothWaysGathered(
            bothWays(weights.data(), gathered, aheadLevels.data(), behindLevels.data(), bySteps.data() + bin, at),
            correction.Steps[g + 1] - correction.Steps[g]);
    }
    EXPECT_EQ(std::memcmp(rows.data(), bySteps.data(), rows.size() * sizeof(float)), 0);

    // A single pairing, loud against one track or either of two.
    for (const bool twoRatios : {false, true}) {
        std::vector<float> oneWay(3 * 64, 1.0f), oneWayBySteps = oneWay;
        for (int32_t f = 0; f < Correction::kFrames; ++f) {
            const size_t at = 64 * static_cast<size_t>(f);
            ASSERT_EQ(
                syncor_wide::AddOneWay(
                    oneWayRow(correction.Claimed.data(), parts, ahead, behind, oneWay.data(), at, twoRatios), 0, 64),
                64);
        }
        for (int32_t g = 0; g < 4; ++g) {
            const size_t at = 16 * static_cast<size_t>(correction.Steps[g]), bin = 16 * static_cast<size_t>(g);
            syncor_wide::AddOneWayGathered(oneWayRow(weights.data(), gathered, aheadLevels.data(), behindLevels.data(),
                                                     oneWayBySteps.data() + bin, at, twoRatios),
                                           correction.Steps[g + 1] - correction.Steps[g]);
        }
        EXPECT_EQ(std::memcmp(oneWay.data(), oneWayBySteps.data(), oneWay.size() * sizeof(float)), 0) << twoRatios;
    }
}

}  // namespace
