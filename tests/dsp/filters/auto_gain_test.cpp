/*
 * Checks that a gain stage brings an effect's output back to the level of its input, and also
 * tests its level average and the mid/side conversion. Run passes each block to MeasureInput and
 * then ApplyToOutput, and returns the gain reached. One RAutoGain lives through a whole test, so a
 * second Run continues from the history the first one left.
 */
#include "dsp/filters/auto_gain.h"

#include <gtest/gtest.h>

#include "dsp/filters/mid_side.h"
#include "support/dsp/signals.h"

namespace {

constexpr double kRate = 8000;
// At 8000 Hz a block lasts 25 ms and holds 25 whole periods of the 1000 Hz tone, so repeated
// blocks join without a jump.
constexpr int32_t kFrames = 200;

class AutoGain : public testing::Test {
protected:
    AutoGain() { Compensation.Prepare(kRate, 2); }

    /// Runs a stereo effect that turns a tone of amplitude `in` into one of `out`, and returns the gain reached.
    double Run(double seconds, double in, double out) {
        const Signal input = Sine(kFrames, 1000, kRate, in);
        for (int32_t block = 0; block < std::lround(seconds * kRate / kFrames); ++block) {
            Left = Right = Sine(kFrames, 1000, kRate, out);
            const float* inputs[] = {input.data(), input.data()};
            float* outputs[] = {Left.data(), Right.data()};
            Compensation.MeasureInput(inputs, kFrames, 2);
            Compensation.ApplyToOutput(outputs, kFrames, 2);
        }
        return Compensation.GetGain();
    }

    RAutoGain Compensation;
    Signal Left, Right;
};

TEST_F(AutoGain, RaisesOnlyAfterTwoSeconds) {
    EXPECT_EQ(Run(2, 1, 0.5), 1);
    EXPECT_NEAR(Run(0.05, 1, 0.5), 2, 1e-4);
    EXPECT_LT(MaxDifference(Right, Sine(kFrames, 1000, kRate)), 1e-4);
}

TEST_F(AutoGain, FadesInAndLowersAtOnce) {
    EXPECT_NEAR(Run(kFrames / kRate, 1, 2), 0.5, 1e-4);
    // Indices 2 and 194 are both peaks of the tone. The fade-in grows over the 200 frames: 2 * 0.5
    // * 2 / 200 = 0.01, and 194 / 200 = 0.97.
    EXPECT_NEAR(Left[2], 0.01, 1e-4);
    EXPECT_NEAR(Left[194], 0.97, 1e-4);
}

TEST_F(AutoGain, StaysWithinItsLimits) {
    EXPECT_EQ(Run(3, 1, 0), 1);
    // The ratio 1 / 0.001 asks for a gain of 1000, which is cut to 100.
    EXPECT_EQ(Run(1, 1, 0.001), 100);
    // Rounding leaves the input's sum around zero, on either side.
    EXPECT_EQ(Run(1, 0, 1), 0.01);
}

TEST_F(AutoGain, RidesOutInputThatIsNoNumber) {
    Run(1, 1, 2);
    EXPECT_NEAR(Run(0.1, NAN, 2), 0.5, 1e-3);
    EXPECT_LT(MaxDifference(Left, Sine(kFrames, 1000, kRate)), 1e-3);
    EXPECT_NEAR(Run(1, 1, 4), 0.25, 1e-3);
}

TEST_F(AutoGain, ComparesTheOutputWithTheInputThatCausedIt) {
    // 800 frames are 0.1 s, as long as the first run with its silent output.
    Compensation.Latency = 4 * kFrames;
    Compensation.Prepare(kRate, 2);
    Run(0.1, 1, 0);
    EXPECT_NEAR(Run(0.1, 1, 2), 0.5, 1e-4);
}

TEST_F(AutoGain, AimsAtAFixedLevelWithoutInput) {
    // The input's mean square is 0.1 * 0.1 / 2 = 0.005, so the gain of about 0.1 becomes about
    // 0.316 for a reference of 0.05.
    const double weighted = Run(3, 0.1, 1) * std::sqrt(0.05 / 0.005);
    Signal output = Sine(kFrames, 1000, kRate);
    float* outputs[] = {output.data()};
    Compensation.UseReferenceInput();
    Compensation.ApplyToOutput(outputs, kFrames, 1);
    // The tone's weighting, about half a decibel, no longer cancels out.
    EXPECT_NEAR(Compensation.GetGain(), weighted, 0.1 * weighted);
}

TEST(LevelBuffer, AveragesTheLastValuesAndNeverGoesNegative) {
    RAutoGain::LevelBuffer level;
    level.SetLength(4.9);
    const float values[] = {100, 1, 2, 3, 4, 5};
    level.Push(values, 1);
    // The length 4.9 counts as 4 and unfilled places count as zero: 100 / 4 = 25.
    EXPECT_EQ(level.GetMean(), 25);
    level.Push(values, 6);
    EXPECT_EQ(level.GetMean(), 3.5);

    // The small value is lost when it is added, but not when it is taken away.
    level.SetLength(4);
    const float lossy[] = {1e20f, 1, 0, 0, 0, 0};
    for (const float value : lossy) level.Push(&value, 1);
    // Taking away 1e20 leaves a sum of 0, and taking away the lost 1 would make it -1.
    EXPECT_EQ(level.GetMean(), 0);
}

TEST(MidSide, ConvertsInPlaceAndBack) {
    Signal left = {1, 1, 0.5f}, right = {1, -1, 0};
    RConvertLRToMS(left.data(), right.data(), left.data(), right.data(), 3);
    EXPECT_EQ(left, (Signal{1, 0, 0.25f}));
    EXPECT_EQ(right, (Signal{0, 1, 0.25f}));
    RConvertMSToLR(left.data(), right.data(), left.data(), right.data(), 3);
    EXPECT_EQ(left, (Signal{1, 1, 0.5f}));
    EXPECT_EQ(right, (Signal{1, -1, 0}));
}

}  // namespace
