#include "dsp/vector/fft.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <string>

#include "bench/bench.h"
#include "support/dsp/signals.h"

namespace {

/// Both sides transform a fresh copy of the same data in place: samples forward, or a spectrum back.
double RatioToFftw(int32_t size, bool inverse) {
    const Signal data = Noise(size + 2);
    float* buffer = fftwf_alloc_real(size + 2);
    auto* bins = reinterpret_cast<fftwf_complex*>(buffer);
    const fftwf_plan plan = inverse ? fftwf_plan_dft_c2r_1d(size, bins, buffer, FFTW_MEASURE)
                                    : fftwf_plan_dft_r2c_1d(size, buffer, bins, FFTW_MEASURE);
    RFFT fft(size);
    fft.DivideInverse = false;

    const double ratio = bench::Ratio(
        [&] {
            std::copy_n(data.begin(), size, buffer);
            inverse ? fft.Inverse(buffer) : fft.Forward(buffer);
        },
        [&] {
            std::copy_n(data.begin(), size + 2, buffer);
            fftwf_execute(plan);
        });

    fftwf_destroy_plan(plan);
    fftwf_free(buffer);
    return ratio;
}

/// `ours` against FFTW's inverse of one fresh copy of a spectrum of `size` points.
double AgainstFftwInverse(int32_t size, const bench::Work& ours) {
    const Signal data = Noise(size + 2, 3);
    float* buffer = fftwf_alloc_real(size + 2);
    const fftwf_plan plan = fftwf_plan_dft_c2r_1d(size, reinterpret_cast<fftwf_complex*>(buffer), buffer, FFTW_MEASURE);

    const double ratio = bench::Ratio(ours, [&] {
        std::copy_n(data.begin(), size + 2, buffer);
        fftwf_execute(plan);
    });

    fftwf_destroy_plan(plan);
    fftwf_free(buffer);
    return ratio;
}

/// The inverse of the cross spectrum of two spectra, as the delay analysis takes it: the product of the two comes with
/// our transform, FFTW is not charged for it.
double InverseCorrelationRatioToFftw(int32_t size) {
    const Signal a = Noise(size, 1), b = Noise(size, 2);
    Signal correlation(size);
    RFFT fft(size);
    return AgainstFftwInverse(size, [&] { fft.InverseCorrelation(correlation.data(), a.data(), b.data()); });
}

/// The inverse of a fresh copy of a spectrum that works out only the 83 samples about a lag that the placement of a lag
/// reads, against FFTW's whole inverse of one.
double InverseRangeRatioToFftw(int32_t size) {
    const Signal data = Noise(size + 2);
    Signal spectrum(size);
    RFFT fft(size);
    return AgainstFftwInverse(size, [&] {
        std::copy_n(data.begin(), size, spectrum.begin());
        fft.InverseRange(spectrum.data(), size / 3, 83);
    });
}

TEST(FftBench, ForwardAndInverse) {
    for (const int32_t size : {4096, 262144}) {
        bench::Report("fft_" + std::to_string(size), RatioToFftw(size, false), 3);
        bench::Report("fft_inverse_" + std::to_string(size), RatioToFftw(size, true), 3);
    }
    bench::Report("fft_inverse_correlation_262144", InverseCorrelationRatioToFftw(262144), 1.5);
    bench::Report("fft_inverse_range_262144", InverseRangeRatioToFftw(262144), 1.5);
}

}  // namespace
