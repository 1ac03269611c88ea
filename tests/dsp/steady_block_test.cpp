// Counts the allocations of the testing thread, to show which work of the audio thread allocates nothing.

#include <gtest/gtest.h>

#include "dsp/filters/array_queue.h"
#include "dsp/filters/auto_gain.h"
#include "dsp/filters/delay.h"
#include "dsp/filters/upsampler.h"
#include "dsp/vector/fft.h"
#include "support/counting_allocator.h"
#include "support/dsp/signals.h"

namespace {

using CountingAllocator::CountAllocations;

/// Runs `block` over blocks of the sizes that a host may send, once to size the buffers and then counting.
template <typename Block>
int64_t AllocationsOfSteadyBlocks(Block block) {
    // Sizes rise and fall so that each block meets state left by one of another length. 4096 is
    // the largest, and the signals in the tests below hold just that many samples, so a larger
    // size here needs longer signals there.
    const int32_t sizes[] = {512, 1, 64, 441, 4096, 100};
    for (const int32_t frames : sizes) block(frames);
    return CountAllocations([&] {
        // 120 calls in all, so that an allocation made only now and then shows too. From the
        // second round on, 512 follows 100, a step that the sizing pass never takes.
        for (int32_t round = 0; round < 20; ++round) {
            for (const int32_t frames : sizes) block(frames);
        }
    });
}

// Guards the other tests: a counter that never counted would let their expected zeros pass.
TEST(SteadyBlock, CountsAllocations) {
    EXPECT_EQ(CountAllocations([] { delete new int(1); }), 1);
}

TEST(SteadyBlock, DelayLinesAndQueuesAllocateNothingOnceSized) {
    Signal in = Noise(4096), out(4096);
    RAudioFilters::Delay<float> delay;
    // The block sets delays from 2001 to 6096, so the sizing pass has already gone past 3000
    // before counting starts.
    delay.SetDelay(3000);
    EXPECT_EQ(AllocationsOfSteadyBlocks([&](int32_t frames) {
                  delay.Process(in.data(), out.data(), frames);
                  delay.ProcessInPlace(out.data(), frames);
                  delay.Feed(in.data(), frames);
                  // Moving within the storage already there.
                  delay.SetDelay(2000 + frames);
              }),
              0);

    RArrayQueue<float> queue;
    queue.Restart(1000);
    EXPECT_EQ(AllocationsOfSteadyBlocks([&](int32_t frames) {
                  queue.DelayThrough(out.data(), in.data(), frames);
                  queue.AdjustLength(1000);
              }),
              0);
}

TEST(SteadyBlock, TransformsAndCompensationAllocateNothing) {
    RFFT fft(262144);
    Signal buffer = Noise(262144);
    // No sizing pass here: the first transforms after construction must already allocate nothing,
    // nor may a repeated Setup of the same size.
    EXPECT_EQ(CountAllocations([&] {
                  fft.Forward(buffer.data());
                  fft.Inverse(buffer.data());
                  fft.Setup(262144);
              }),
              0);

    RAutoGain gain;
    gain.Latency = 300;
    gain.Prepare(44100, 2);
    Signal left = Noise(4096, 1), right = Noise(4096, 2);
    float* channels[] = {left.data(), right.data()};
    EXPECT_EQ(AllocationsOfSteadyBlocks([&](int32_t frames) {
                  gain.MeasureInput(channels, frames, 2);
                  gain.ApplyToOutput(channels, frames, 2);
              }),
              0);
}

TEST(SteadyBlock, UpsamplersAllocateNothingOnceSized) {
    const Signal in = Noise(4096);
    Signal out(4096);
    for (const double rate : {44100.0, 96000.0}) {
        for (const bool linearPhase : {true, false}) {
            // A fresh object for each rate and phase, so no buffer sized by an earlier combination
            // can hide an allocation.
            RUpsampler upsampler;
            upsampler.SampleRate = rate;
            upsampler.Factor = 4;
            upsampler.LinearPhase = linearPhase;
            upsampler.Setup();
            EXPECT_EQ(AllocationsOfSteadyBlocks([&](int32_t frames) {
                          upsampler.Upsample(in.data(), frames);
                          // Takes no input pointer, so it relies on the Upsample call before it
                          // with the same frame count.
                          upsampler.Downsample(out.data(), frames, false);
                      }),
                      0);
        }
    }
}

}  // namespace
