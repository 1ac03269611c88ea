/*
 * Checks generated window shapes together with their stored sum and energy. Generate fills
 * WindowValues from a length and a kind, and for Kaiser also from KaiserAttenuation, which has to
 * be set beforehand. Expected values come from closed forms and from the standard library's Bessel
 * function.
 */
#include "dsp/filters/signal_window.h"

#include "support/core/printers.h"
#include "support/dsp/signals.h"

namespace {

using Kind = RSignalWindow::Kind;

TEST(SignalWindow, HasTheKnownShapes) {
    const struct {
        Kind Type;
        float Edge, Quarter;
    } cases[] = {
        {Kind::Rectangular, 1, 1},  {Kind::Hamming, 0.07672f, 0.53836f}, {Kind::Hann, 0, 0.5f},
        {Kind::Blackman, 0, 0.34f}, {Kind::Cosine, 0, 0.707107f},        {Kind::Lanczos, 0.841471f, 0.958851f},
        {Kind::Bartlett, 0, 0.5f},  {Kind::Gauss, 0.043937f, 0.457833f},
    };
    RSignalWindow window;
    for (const auto& [type, edge, quarter] : cases) {
        window.Generate(5, type);
        SCOPED_TRACE(RSignalWindow::GetName(type));
        // Five points fall at the edges, the quarters and the centre. Lanczos, for example, gives
        // sin(1) / 1 at the edge and sin(0.5) / 0.5 at the quarter.
        EXPECT_LT(MaxDifference(window.WindowValues, {edge, quarter, 1, quarter, edge}), 1e-6);
        EXPECT_NEAR(window.Sum, 1 + 2 * (edge + quarter), 1e-5);
        EXPECT_NEAR(window.Energy, 1 + 2 * (edge * edge + quarter * quarter), 1e-5);
    }
    // A Hann window of two points would be all zeros, so ones are given instead.
    window.Generate(2, Kind::Hann);
    EXPECT_EQ(window.WindowValues, (Signal{1, 1}));
}

TEST(SignalWindow, KaiserIsCentredOnHalfItsLength) {
    RSignalWindow window;
    window.KaiserAttenuation = 170;
    window.Generate(4, Kind::Kaiser);
    // Kaiser's formula gives beta = 0.1102 * (170 - 8.7) = 17.77526.
    const double beta = 17.77526, peak = std::cyl_bessel_i(0, beta);
    EXPECT_NEAR(window.WindowValues[0] * peak, 1, 1e-6);
    EXPECT_NEAR(window.WindowValues[1], std::cyl_bessel_i(0, beta * std::sqrt(0.75)) / peak, 1e-6);
    // The peak is at index 4 / 2, so the window is not symmetric over its four values, unlike the
    // shapes above.
    EXPECT_EQ(window.WindowValues[2], 1);

    // Below 21 dB Kaiser's beta is 0, which makes the window flat.
    window.KaiserAttenuation = 19;
    window.Generate(4, Kind::Kaiser);
    EXPECT_EQ(window.WindowValues, Signal(4, 1));
}

TEST(SignalWindow, SumsLongWindowsClosely) {
    RSignalWindow window;
    window.Generate(4096, Kind::Hann);
    // A symmetric Hann window sums to (N - 1) / 2, and its squares to (N - 1) * 3 / 8.
    EXPECT_NEAR(window.Sum, 2047.5, 1e-3);
    EXPECT_NEAR(window.Energy, 4095 * 0.375, 1e-2);
    window.Generate(4096, Kind::Rectangular);
    EXPECT_EQ(window.Sum, 4096);
    EXPECT_EQ(window.Energy, 4096);
}

TEST(SignalWindow, BesselSeriesStopsAfterTwentyFiveTerms) {
    EXPECT_EQ(RSignalWindow::BesselI0(0), 1);
    EXPECT_NEAR(RSignalWindow::BesselI0(3), std::cyl_bessel_i(0, 3.0), 1e-7 * std::cyl_bessel_i(0, 3.0));
    double partial = 1, root = 1;
    for (int32_t k = 1; k <= 25; ++k) {
        // `root` is (x / 2)^k / k!, and the series adds its square. At x = 60 the terms are still
        // large after 25, so the result falls below half the true value.
        root *= 60.0 / 2 / k;
        partial += root * root;
    }
    EXPECT_DOUBLE_EQ(RSignalWindow::BesselI0(60), partial);
    EXPECT_LT(partial, std::cyl_bessel_i(0, 60.0) / 2);
}

TEST(SignalWindow, RefusesAnUnknownType) {
    RSignalWindow window;
    EXPECT_EQ(ThrownMessage([&] { window.Generate(7, Kind{9}); }), "Unknown signal window type.");
    // The exception comes after the length, type and buffer size have been stored, so the window
    // does not return to its former state.
    EXPECT_EQ(window.Length, 7);
    EXPECT_EQ(window.Type, Kind{9});
    EXPECT_EQ(window.WindowValues.size(), 7u);
}

}  // namespace
