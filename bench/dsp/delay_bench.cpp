/*
 * Times a delay line over blocks of one long signal, from buffer to buffer and in place, each
 * against a memcpy of the same blocks.
 */
#include "dsp/filters/delay.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bench/bench.h"
#include "support/dsp/signals.h"

namespace {

/// Blocks of 512 frames, walking through a second and a half of audio, through a delay of 10 ms.
TEST(DelayBench, Blocks) {
    constexpr int32_t kLength = 65536;
    int32_t frames = 512;
    // Hides the 512 from the optimiser, which could otherwise build a fixed-size memcpy and
    // flatter the yardstick.
    bench::Keep(frames);
    const Signal input = Noise(kLength);
    Signal output(kLength);
    RAudioFilters::Delay<float> delay;
    delay.SetDelay(441);

    const auto perBlock = [&](auto process) {
        // `process` is copied, since the parameter is gone once `perBlock` returns; the buffers
        // taken by reference live until the test ends.
        return [&, process] {
            for (int32_t at = 0; at < kLength; at += frames) process(&input[at], &output[at]);
            bench::Keep(output);
        };
    };
    const auto copy = perBlock([&](const float* in, float* out) { std::memcpy(out, in, frames * sizeof(float)); });
    const auto apart = perBlock([&](const float* in, float* out) { delay.Process(in, out, frames); });
    const auto inPlace = perBlock([&](const float*, float* out) { delay.ProcessInPlace(out, frames); });
    bench::Report("delay_line", bench::Ratio(apart, copy), 3);
    bench::Report("delay_line_in_place", bench::Ratio(inPlace, copy), 3);
}

}  // namespace
