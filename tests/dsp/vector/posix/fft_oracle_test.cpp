#include <fftw3.h>
#include <gtest/gtest.h>

#include "dsp/vector/fft.h"
#include "support/dsp/signals.h"

namespace {

Signal OracleTransform(Signal x) {
    const size_t n = x.size();
    Signal bins(n + 2);
    const fftwf_plan plan = fftwf_plan_dft_r2c_1d(static_cast<int>(n), x.data(),
                                                  reinterpret_cast<fftwf_complex*>(bins.data()), FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    bins[1] = bins[n];
    bins.resize(n);
    return bins;
}

TEST(FftOracle, AgreesWithFftwAtEveryAnalysisLength) {
    for (int32_t size = 4096; size <= 2'097'152; size *= 2) {
        const Signal samples = Noise(size);
        Signal ours = samples, theirs = OracleTransform(samples);

        RFFT fft(size);
        fft.Forward(ours.data());
        // The bins of noise grow with the root of the length.
        EXPECT_LT(MaxDifference(ours, theirs), 1e-6 * std::sqrt(size)) << size;
        fft.Inverse(theirs.data());
        EXPECT_LT(MaxDifference(theirs, samples), 2e-6) << size;
    }
}

}  // namespace
