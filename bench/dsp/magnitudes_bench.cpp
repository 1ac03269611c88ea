#include <gtest/gtest.h>

#include <cmath>

#include "bench/bench.h"
#include "dsp/vector/fft.h"
#include "support/dsp/signals.h"

namespace {

/// The magnitudes of the coherence meter's spectrum of 4,096 points, against each bin taken in double precision and
/// one scalar root at a time.
TEST(MagnitudesBench, AgainstTheScalarForm) {
    constexpr int32_t kSize = 4096;
    const Signal spectrum = Noise(kSize);
    Signal magnitudes(kSize / 2);
    const auto scalar = [&] {
        for (int32_t bin = 0; bin < kSize / 2; ++bin) {
            const double real = spectrum[2 * bin], imaginary = spectrum[2 * bin + 1];
            magnitudes[bin] = static_cast<float>(std::sqrt(real * real + imaginary * imaginary));
        }
        bench::Keep(magnitudes);
    };
    const auto vector = [&] {
        RFFT::Magnitudes(magnitudes.data(), spectrum.data(), kSize);
        bench::Keep(magnitudes);
    };
    bench::Report("fft_magnitudes_4096_vs_scalar", bench::Ratio(vector, scalar), 0.35);
}

}  // namespace
