/*
 * Checks the static shape tables of the signal generator against closed formulas, against
 * hand-worked samples and against their names. The fixture fills the names before a test runs and
 * gives short access to single samples of the two table sets: base shapes of 8192 samples, which
 * cover one period, and step shapes of 1024 samples, which run from 0 to 1 inclusive. The later
 * tests turn a shape position into text, first through the generator's static function and then
 * through the value class that wraps it. A position is a shape index plus a fraction, and the
 * fraction is the weight of the next shape.
 */
#include "dsp/generator/signal_generator.h"

#include "dsp/generator/value_signal_generator_shape.h"

#include "support/core/printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

class SignalGeneratorShapes : public testing::Test {
protected:
    void SetUp() override { RSignalGenerator::FillShapeNames(); }
    static float Base(int32_t k, int32_t j) { return RSignalGenerator::GetBaseShape(k)[j]; }
    static float Step(int32_t t, int32_t i) { return RSignalGenerator::GetStepShape(t)[i]; }
};

TEST_F(SignalGeneratorShapes, BaseShapesFollowTheirFormulas) {
    const double pi = std::numbers::pi;
    // The stride of 37 shares no factor with the table length, so the samples fall at varied
    // places of the period instead of on its symmetric points alone.
    for (int32_t j = 0; j < 8192; j += 37) {
        const double theta = 2 * pi * j / 8192;
        EXPECT_NEAR(Base(5, j), std::sin(theta), 1e-6) << j;
        EXPECT_NEAR(Base(6, j), 0.5 * std::sin(theta) + 0.3 * std::sin(2 * theta) + 0.1 * std::sin(4 * theta), 1e-6);
        // Shape 7 is shape 6 plus two weak partials, so testing the difference isolates those two
        // terms.
        EXPECT_NEAR(Base(7, j) - Base(6, j), 0.05 * std::sin(8 * theta) + 0.02 * std::sin(16 * theta), 1e-6);
        // Multiplying by the absolute value squares the sine but keeps its sign, so the second
        // half stays negative.
        EXPECT_NEAR(Base(4, j), std::sin(theta) * std::abs(std::sin(theta)), 1e-6) << j;
        // A fractional power of a negative number is NaN, hence the power of the absolute value
        // with the sign put back. The root is very steep near zero, which is why the tolerance is
        // wider here.
        EXPECT_NEAR(Base(10, j), std::copysign(std::pow(std::abs(std::sin(theta)), 0.2), std::sin(theta)), 1e-5);
        EXPECT_FLOAT_EQ(Base(12, j), 1 - j / 8192.0f);
        EXPECT_FLOAT_EQ(Base(13, j), 1 - j / 4096.0f);
    }
    // These four are exact on purpose: std::sin of a rounded pi gives about 1e-16 and not 0, so
    // the table has to hold true zeros and true peaks at the quarter points.
    EXPECT_EQ(Base(5, 0), 0);
    EXPECT_EQ(Base(5, 4096), 0);
    EXPECT_EQ(Base(5, 2048), 1);
    EXPECT_EQ(Base(5, 6144), -1);
    EXPECT_EQ(Base(1, 2048), 1);
    EXPECT_EQ(Base(1, 6144), -1);
    // The triangle moves 1/2048 per sample, and its last sample is one step short of the zero that
    // starts the next period.
    EXPECT_FLOAT_EQ(Base(1, 8191), -1.0f / 2048);
    EXPECT_EQ(Base(0, 1024), 0.0625f);
    // The five partials run at 1, 1.1, 1.2, 1.3 and 1.4 times the base frequency and would not
    // close after one period.
    EXPECT_NEAR(Base(8, 512),
                0.5 *
                    (0.2 * std::sin(2.2 * 512 * pi / 8192) + 0.3 * std::sin(2 * 512 * pi / 8192) +
                     0.2 * std::sin(2.4 * 512 * pi / 8192) + 0.2 * std::sin(2.6 * 512 * pi / 8192) +
                     0.1 * std::sin(2.8 * 512 * pi / 8192)) *
                    1023 / 1023 * 512 / 511.5,
                1e-3);
    EXPECT_EQ(Base(8, 0), 0);
}

TEST_F(SignalGeneratorShapes, RectangleNoiseAndMessAreFixedSequences) {
    EXPECT_EQ(Base(11, 0), 0);
    // The flat parts begin and end 15 samples from the edges of each half: 0 + 15 and 4095 - 15
    // for the upper one, 4096 + 15 and 8191 - 15 for the lower one. The edges themselves are 0.
    for (const int32_t j : {15, 2000, 4080}) EXPECT_EQ(Base(11, j), 1) << j;
    EXPECT_EQ(Base(11, 4095), 0);
    EXPECT_EQ(Base(11, 4096), 0);
    for (const int32_t j : {4111, 6000, 8176}) EXPECT_EQ(Base(11, j), -1) << j;
    EXPECT_EQ(Base(11, 8191), 0);
    // The noise is a linear congruential sequence started from 0, of which 15 bits from bit 16
    // upwards are used. The first state is 2531011, its upper part is 38, and 38 * 6.103702e-05 -
    // 1 gives about -0.9977.
    EXPECT_FLOAT_EQ(Base(14, 0), ((2531011u >> 16) & 32767) * 6.103702e-05f - 1);
    // Unsigned arithmetic wraps at 32 bits, and the sequence depends on that wrap.
    const uint32_t second = 2531011u * 214013u + 2531011u;
    EXPECT_FLOAT_EQ(Base(14, 1), ((second >> 16) & 32767) * 6.103702e-05f - 1);
    // This table hashes the index itself instead of keeping a running state. For index 0 the
    // product vanishes and the constant alone is left. The remainder is at most 999999, so the
    // result stays within -1 and 0.999998.
    EXPECT_FLOAT_EQ(Base(15, 0), static_cast<float>((0xCCDD1122u % 1000000) * 0.000002 - 1));
    EXPECT_FLOAT_EQ(Base(15, 3), static_cast<float>(((3u * 0x4246859Au ^ 0xCCDD1122u) % 1000000) * 0.000002 - 1));
}

TEST_F(SignalGeneratorShapes, WorkedSamplesOfTheComposedTables) {
    EXPECT_FLOAT_EQ(Base(7, 777), 0.5759739875793457f);
    EXPECT_FLOAT_EQ(Base(8, 300), 0.07730935513973236f);  // within the faded start
    EXPECT_FLOAT_EQ(Base(8, 5000), -0.838414192199707f);
    EXPECT_FLOAT_EQ(Base(8, 8000), 0.09239664673805237f);
    EXPECT_FLOAT_EQ(Base(14, 2), 0.29630422592163086f);
    EXPECT_FLOAT_EQ(Base(15, 1234), -0.41403600573539734f);
    EXPECT_FLOAT_EQ(Step(13, 300), 0.42359259724617004f);
    // Worked: x = 700 / 1023, 3x = 2.0528, and the fraction 0.0528 to the power 1.6 is about
    // 0.00904. Times 0.8 + 0.2x = 0.9369 that makes 0.00847.
    EXPECT_FLOAT_EQ(Step(23, 700), 0.008466427214443684f);
    // A mirror reads its partner from the far end, so sample 100 here is sample 923 of shape 28.
    EXPECT_FLOAT_EQ(Step(36, 100), 0.7191310524940491f);  // the mirror of the softer "Wobble 4"
}

TEST_F(SignalGeneratorShapes, StepShapesAndTheirMirrors) {
    EXPECT_EQ(Step(15, 511), 0);
    EXPECT_EQ(Step(15, 512), 1);
    EXPECT_EQ(Step(16, 511), 1);
    // 1023 is 33 * 31, so the loop reaches both the first and the last sample.
    for (int32_t i = 0; i < 1024; i += 31) {
        // Step shapes divide by 1023, not 1024, so that the last sample lands exactly on the end
        // value.
        const double x = i / 1023.0;
        EXPECT_EQ(Step(0, i), 1);
        EXPECT_NEAR(Step(1, i), x, 1e-6);
        EXPECT_EQ(Step(2, i), Step(1, 1023 - i));
        EXPECT_NEAR(Step(5, i), std::pow(x, 4), 1e-6);
        EXPECT_NEAR(Step(9, i), std::pow(x, 0.25), 1e-6);
        EXPECT_NEAR(Step(11, i), 0.5 - 0.5 * std::cos(std::numbers::pi * x), 1e-6);
        EXPECT_EQ(Step(14, i), Step(13, i));
        EXPECT_NEAR(Step(17, i), 1 - std::abs(2 * x - 1), 1e-6);
        EXPECT_NEAR(Step(20, i), 0.5 + 0.5 * std::cos(2 * std::numbers::pi * x), 1e-6);
        EXPECT_NEAR(Step(21, i), std::pow(x, 1.6), 1e-6);
        // Three rising ramps whose height grows from 0.8 towards 1. At the last sample 3x is
        // exactly 3, the fraction is 0, and the table ends at 0 instead of at its peak.
        EXPECT_NEAR(Step(23, i), std::pow(std::fmod(3 * x, 1.0), 1.6) * (0.8 + 0.2 * x), 1e-6);
        // The exponent 0.625 is 1 / 1.6, so these two ramps bend the opposite way to those of
        // shape 23.
        EXPECT_NEAR(Step(26, i), std::pow(std::fmod(2 * x, 1.0), 0.625) * (0.8 + 0.2 * x), 1e-6);
        EXPECT_EQ(Step(32, i), Step(24, 1023 - i));
        EXPECT_EQ(Step(36, i), Step(28, 1023 - i));
    }
    // The bell starts from 0.5 to the eighth power, about 0.0039, and not from zero.
    EXPECT_NEAR(Step(13, 0), std::pow(0.5, 8), 1e-9);
    EXPECT_NEAR(Step(13, 511), 1, 1e-5);
}

TEST_F(SignalGeneratorShapes, NamesKeepTheirSpellingAndRepeats) {
    // Names are compared letter for letter, so a change of spelling in the table shows up here.
    EXPECT_EQ(RSignalGenerator::GetBaseShapeName(0), "Exponencial"_s);
    EXPECT_EQ(RSignalGenerator::GetBaseShapeName(10), "Sine 4-root"_s);
    EXPECT_EQ(RSignalGenerator::GetStepShapeName(25), "Wobble 1"_s);
    EXPECT_EQ(RSignalGenerator::GetStepShapeName(36), "Wobble 4 mirror"_s);
    // The last step shape is 36; an index past it gives an empty name instead of reading beyond
    // the table.
    EXPECT_TRUE(RSignalGenerator::GetStepShapeName(37).IsEmpty());
    EXPECT_EQ(RSignalGenerator::GetDefaultShapePosition(), 5.0);
    EXPECT_EQ(RSignalGenerator::ModeName(0), "Normal"_s);
    EXPECT_EQ(RSignalGenerator::ModeName(1), "Harmonics"_s);
}

TEST_F(SignalGeneratorShapes, FormatShapeMixNamesOneShapeOrTheMix) {
    // The weights are rounded to whole percents, and a weight that rounds to 0 drops its name:
    // 5.996 is 99.6% of the upper shape and shows as that shape alone. Positions outside 0 to 15
    // are held at the ends, and NaN counts as 0.
    const std::pair<double, const char*> cases[] = {
        {5.0, "Sine"},
        {5.25, "75% Sine, 25% Harmonics"},
        {5.996, "Harmonics"},
        {5.004, "Sine"},
        {15.0, "Mess"},
        {20.0, "Mess"},
        {-3.0, "Exponencial"},
        {std::nan(""), "Exponencial"},
        {5.01, "99% Sine, 1% Harmonics"},
        {14.5, "50% Noise, 50% Mess"},
    };
    for (const auto& [position, text] : cases) EXPECT_EQ(RSignalGenerator::FormatShapeMix(position), RString(text));
}

TEST_F(SignalGeneratorShapes, TheShapeValueShowsItsMix) {
    RValueSignalGeneratorShape value;
    EXPECT_EQ(value.GetNumber(), 5);
    EXPECT_EQ(value.GetValueText(), "Sine"_s);
    EXPECT_EQ(value.GetTextAt(1), "Mess"_s);
    // The text functions take a place between 0 and 1 along the whole range, so 5.25 / 15 stands
    // for position 5.25.
    EXPECT_EQ(value.GetTextAt(5.25 / 15), "75% Sine, 25% Harmonics"_s);
    // A number beyond the range is still accepted, but it is stored as the upper limit, 15.
    ASSERT_TRUE(value.SetNumber(40));
    EXPECT_EQ(value.GetNumber(), 15);
}

}  // namespace
