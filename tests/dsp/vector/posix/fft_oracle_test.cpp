/*
 * Compares RFFT with FFTW at power-of-two lengths from 4096 to 2097152, in both directions, and
 * RFFT::MultiplySpectra with a complex product worked out in double. Pack and Unpack translate
 * between FFTW's N/2 + 1 complex bins and the packed layout of N floats, so that the spectra of
 * both libraries can be compared float by float. Most error bounds are scaled by the root mean
 * square of the expected data, because unscaled values grow with the length.
 */
#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "dsp/vector/fft.h"
#include "support/dsp/signals.h"

namespace {

/// FFTW's complex bins 0 to N/2, in our packed order.
Signal Pack(const Signal& bins, size_t n) {
    Signal packed(bins.begin(), bins.begin() + static_cast<std::ptrdiff_t>(n));
    // For a real signal, bin 0 has no imaginary part, so its slot carries the real part of bin
    // n/2. With n = 8, packed[1] takes bins[8].
    packed[1] = bins[n];
    return packed;
}

Signal Unpack(const Signal& packed) {
    const size_t n = packed.size();
    Signal bins(packed);
    bins.resize(n + 2);
    bins[n] = packed[1];
    // Slot 1 held bin n/2 rather than an imaginary part, so it is cleared; bin n/2 has a zero
    // imaginary part too.
    bins[1] = bins[n + 1] = 0;
    return bins;
}

Signal OracleForward(Signal x) {
    const size_t n = x.size();
    Signal bins(n + 2);
    // FFTW_ESTIMATE plans without trial runs, so the samples already in x survive the planning.
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), x.data(),
                                                  reinterpret_cast<fftwf_complex*>(bins.data()), FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    return Pack(bins, n);
}

/// Unscaled, as ours is without `DivideInverse`.
Signal OracleInverse(const Signal& packed) {
    const size_t n = packed.size();
    // A complex-to-real transform may overwrite its input; it works on this copy, and packed stays
    // intact.
    Signal bins = Unpack(packed), x(n);
    const fftwf_plan plan = fftwf_plan_dft_c2r_1d(static_cast<int>(n), reinterpret_cast<fftwf_complex*>(bins.data()),
                                                  x.data(), FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    return x;
}

double RootMeanSquare(const Signal& x) {
    double sum = 0;
    for (const float value : x) sum += double{value} * value;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

TEST(FftOracle, AgreesWithFftwAtEveryAnalysisLength) {
    for (int32_t size = 4096; size <= 2'097'152; size *= 2) {
        SCOPED_TRACE(size);
        const Signal samples = Noise(size, size);
        const Signal theirs = OracleForward(samples);
        // The bins of noise grow with the root of the length; float rounding grows with its logarithm.
        const double binScale = RootMeanSquare(theirs);

        RFFT fft(size);
        Signal ours = samples;
        fft.Forward(ours.data());
        EXPECT_LT(MaxDifference(ours, theirs), 1e-5 * binScale);

        // The set-up is kept and serves any alignment: a second call in a shifted buffer gives the same bins.
        Signal shifted(size + 1);
        std::copy(samples.begin(), samples.end(), shifted.begin() + 1);
        fft.Forward(&shifted[1]);
        EXPECT_TRUE(std::equal(ours.begin(), ours.end(), shifted.begin() + 1));

        fft.DivideInverse = false;
        Signal back = theirs;
        fft.Inverse(back.data());
        const Signal expected = OracleInverse(theirs);
        EXPECT_LT(MaxDifference(back, expected), 1e-5 * RootMeanSquare(expected));

        fft.DivideInverse = true;
        // Here ours still holds the forward spectrum, so this closes the round trip to the
        // samples.
        fft.Inverse(ours.data());
        EXPECT_LT(MaxDifference(ours, samples), 5e-6);
    }
}

TEST(FftOracle, ProductsOfSpectraMatchFftw) {
    constexpr int32_t kSize = 262144;
    const Signal a = Noise(kSize, 3), b = Noise(kSize, 4);
    Signal product = OracleForward(a);
    const Signal other = OracleForward(b);
    Signal expected = product;
    // Slots 0 and 1 are two independent real bins, not one complex number, so they are multiplied
    // separately below.
    for (int32_t i = 2; i < kSize; i += 2) {
        const std::complex<double> x(product[i], product[i + 1]), y(other[i], other[i + 1]);
        expected[i] = static_cast<float>((x * y).real());
        expected[i + 1] = static_cast<float>((x * y).imag());
    }
    expected[0] = product[0] * other[0];
    expected[1] = product[1] * other[1];
    // The destination is also the first factor, so expected had to be computed before this call.
    RFFT::MultiplySpectra(product.data(), product.data(), other.data(), kSize);
    EXPECT_LT(MaxDifference(product, expected), 4e-6 * RootMeanSquare(expected));
}

}  // namespace
