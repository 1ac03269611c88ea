#include "dsp/vector/fft.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <string>

#include "bench/bench.h"
#include "support/dsp/signals.h"

namespace {

/// Both sides transform a fresh copy of the same noise, in place.
double RatioToFftw(int32_t size) {
    const Signal samples = Noise(size);
    float* buffer = fftwf_alloc_real(size + 2);
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(size, buffer, reinterpret_cast<fftwf_complex*>(buffer), FFTW_MEASURE);
    RFFT fft(size);

    const double ratio = bench::Ratio(
        [&] {
            std::copy(samples.begin(), samples.end(), buffer);
            fft.Forward(buffer);
        },
        [&] {
            std::copy(samples.begin(), samples.end(), buffer);
            fftwf_execute(plan);
        });

    fftwf_destroy_plan(plan);
    fftwf_free(buffer);
    return ratio;
}

TEST(FftBench, Forward) {
    for (const int32_t size : {4096, 262144}) bench::Report("fft_" + std::to_string(size), RatioToFftw(size), 3);
}

}  // namespace
