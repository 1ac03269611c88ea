/*
 * Measures filters by their impulse response and compares the gains with values known in closed
 * form. GainAt carries most of the tests: it runs a designed cascade over an impulse and evaluates
 * the spectrum at one frequency. The designs hold coefficients while the states hold the signal's
 * history, so one state can be run through successive designs. The remaining tests look at
 * coefficients, recovery from NaN and refused arguments.
 */
#include "dsp/filters/biquad.h"

#include <complex>

#include "support/core/printers.h"
#include "support/dsp/signals.h"

namespace {

constexpr double kRate = 48000;

/// The gain at one frequency, from the impulse response.
template <int32_t N>
double GainAt(const RBiquadCascade<N>& cascade, double frequency) {
    Signal response(16384);
    response[0] = 1;
    typename RBiquadCascade<N>::States states;
    // The cut after 3 samples shows that the states carry the response across calls; a lost state
    // would change each measured gain.
    cascade.FilterBlock(states, response.data(), response.data(), 3);
    cascade.FilterBlock(states, &response[3], &response[3], 16381);

    std::complex<double> sum;
    for (size_t i = 0; i < response.size(); ++i) {
        // The sign of the exponent does not matter here, since a real response has the same
        // magnitude at positive and negative frequencies.
        sum += std::polar(1.0, 2 * std::numbers::pi * frequency * i / kRate) * double{response[i]};
    }
    return std::abs(sum);
}

double Decibels(double gain) {
    return 20 * std::log10(gain);
}

TEST(Biquad, EachTypeHasItsResponse) {
    using enum RBiquadType;
    // The columns are the gains at 0 Hz, at 1000 Hz and at half the sample rate. A shelf has half
    // its decibels at the corner, so a gain of 4 gives 2 there, and the second-order passes have
    // their Q of 0.8.
    const struct {
        RBiquadType Type;
        double Low, Corner, High;
    } cases[] = {
        {Peak, 1, 4, 1},           {LowShelf, 4, 2, 1},   {HighShelf, 1, 2, 4},
        {LowPass, 1, 0.8, 0},      {HighPass, 0, 0.8, 1}, {LowPass6, 1, 0.7076, 0.0654},
        {HighPass6, 0, 0.7081, 1}, {BandPass, 0, 1, 0},   {Notch, 1, 0, 1},
        {AllPass, 1, 1, 1},        {AllPass6, 1, 1, 1},
    };
    for (const auto& [type, low, corner, high] : cases) {
        SCOPED_TRACE(GetBiquadTypeNames(type).Identifier);
        RBiquadCascade<2> cascade;
        cascade.SectionsInUse = 1;
        cascade.Sections[0].Setup(type, Decibels(4), 1000, kRate, 0.8);
        EXPECT_NEAR(GainAt(cascade, 0), low, 1e-3);
        EXPECT_NEAR(GainAt(cascade, 1000), corner, 1e-3);
        EXPECT_NEAR(GainAt(cascade, kRate / 2), high, 1e-3);
    }
}

TEST(Biquad, ButterworthFallsByItsOrder) {
    // The bilinear transform bends the frequency axis, so an octave is the ratio of two tangents,
    // about 2.0086 and not 2. One section then leaves 1 / sqrt(1 + 2.0086^4), about 0.2406.
    const double octaveUp = std::tan(std::numbers::pi * 2000 / kRate) / std::tan(std::numbers::pi * 1000 / kRate);
    RBiquadCascade<10> cascade;
    for (const int32_t sections : {1, 2, 10}) {
        cascade.DesignButterworthLowPass(1000, kRate, sections);
        EXPECT_NEAR(GainAt(cascade, 1000), std::sqrt(0.5), 1e-4);
        EXPECT_NEAR(GainAt(cascade, 2000), 1 / std::sqrt(1 + std::pow(octaveUp, 4 * sections)), 1e-6);
    }
    // No sections at all still gives a first-order low-pass, with the corner gain of LowPass6.
    // Eleven exceed the cascade's ten and throw.
    cascade.DesignButterworthLowPass(1000, kRate, 0);
    EXPECT_NEAR(GainAt(cascade, 1000), 0.7076, 1e-3);
    EXPECT_TRUE(Thrown([&] { cascade.DesignButterworthLowPass(1000, kRate, 11); }));
}

TEST(Biquad, KWeightingMatchesTheLoudnessStandard) {
    RBiquadCascade<2> cascade;
    cascade.DesignKWeighting(kRate);
    EXPECT_NEAR(GainAt(cascade, 0), 0, 1e-4);
    EXPECT_NEAR(Decibels(GainAt(cascade, 997)), 0.691, 0.02);
    EXPECT_NEAR(Decibels(GainAt(cascade, 20000)), 4.043, 0.01);
}

TEST(Biquad, StateOutlivesANewDesignButNotANaN) {
    RBiquadDesign design;
    design.Setup(RBiquadType::LowPass, 0, 1000, kRate, 0.7);
    RBiquadState state;
    Signal x(2000, 1);
    state.Process(design, x.data(), x.data(), 1999);
    design.Setup(RBiquadType::LowPass, 0, 1010, kRate, 0.7);
    // The settled state meets slightly different coefficients. Had it been cleared, this sample
    // would come out near 0.
    state.Process(design, &x.back(), &x.back(), 1);
    EXPECT_NEAR(x.back(), 1, 1e-3);

    x = {NAN, 0};
    // Each sample gets its own call, so the second shows whether the NaN stayed in the state.
    for (float& sample : x) state.Process(design, &sample, &sample, 1);
    EXPECT_EQ(x[1], 1e-15f);
}

TEST(Biquad, DesignsTheCoefficientsOfTheCookbook) {
    constexpr double kGuard = 1e-15f;
    RBiquadDesign peak;
    peak.Setup(RBiquadType::Peak, 0, 1000, kRate, 2);
    const double c = peak.CosW0, alpha = peak.Alpha;
    EXPECT_EQ(c, std::cos(2 * std::numbers::pi * 1000 / kRate));
    // With 0 dB the peak's numerator equals its denominator, so B0 is 1 apart from the tiny guard
    // added to it.
    EXPECT_EQ(peak.B0, 1 + kGuard);
    EXPECT_DOUBLE_EQ(peak.B1, -2 * c / (1 + alpha) + kGuard);
    EXPECT_DOUBLE_EQ(peak.B2, (1 - alpha) / (1 + alpha) + kGuard);
    EXPECT_EQ(peak.ChangeCount, 1);

    RBiquadDesign allPass;
    allPass.Setup(RBiquadType::AllPass6, 0, 1000, kRate, 1);
    EXPECT_EQ(allPass.B1, -0.999999999999999);
    EXPECT_EQ(allPass.B0, allPass.NegA1);

    RBiquadCascade<10> butterworth;
    butterworth.DesignButterworthLowPass(1000, kRate, 2);
    // A fourth-order Butterworth has Q = 1 / (2 cos(67.5°)) and 1 / (2 cos(22.5°)), with the
    // sharper section first.
    EXPECT_NEAR(butterworth.Sections[0].Q, 1.306563, 1e-6);
    EXPECT_NEAR(butterworth.Sections[1].Q, 0.541196, 1e-6);
    EXPECT_EQ(butterworth.SectionsInUse, 2);
}

TEST(Biquad, RefusesTypesWithoutASecondOrderDesign) {
    RBiquadDesign design;
    // Setting Type directly goes around Setup, which accepts this first-order type.
    design.Type = RBiquadType::LowPass6;
    const auto exception = Thrown([&] { design.ComputeCoefficients(1); });
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->Message, "Invalid filter type.");
    EXPECT_EQ(exception->Code, RErrorCode::InvalidArgument);
}

}  // namespace
