#include "dsp/generator/smoothing_filter.h"

#include <gtest/gtest.h>

#include "bench/bench.h"
#include "support/dsp/signals.h"

namespace {

/// One cycle smoothed by FFT against the same kernel applied directly: the widest kernel, and the radius from which
/// the generator takes the FFT.
TEST(SignalGeneratorBench, SmoothingByFFT) {
    const Signal cycle = Noise(8192);
    Signal out(8192);
    for (const auto& [width, name, limit] :
         {std::tuple{256.0, "smoothing_fft_widest", 0.2}, std::tuple{31.0, "smoothing_fft_at_switch", 1.5}}) {
        RSmoothingFilter filter;
        filter.SetWidth(width);
        const auto smooth = [&](bool allowFFT) {
            return [&, allowFFT] {
                filter.Process(out.data(), cycle.data(), 8192, allowFFT);
                bench::Keep(out);
            };
        };
        bench::Report(name, bench::Ratio(smooth(true), smooth(false)), limit);
    }
}

}  // namespace
