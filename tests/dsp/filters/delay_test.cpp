/*
 * Checks two delays built on stored samples: a delay line whose length can change while it holds
 * audio, and a queue that delays by the amount it stores. Holding fills a line with known contents
 * and Drain pushes silence through to read them back, so resizing can be judged by what comes out.
 * Longer runs compare noise with a shifted copy, sample for sample.
 */
#include "dsp/filters/delay.h"

#include "dsp/filters/array_queue.h"
#include "support/core/printers.h"
#include "support/dsp/signals.h"

namespace {

using Delay = RAudioFilters::Delay<float>;

/// A line that holds `contents`, oldest first, with its ring turned a little.
Delay Holding(const Signal& contents) {
    Delay delay;
    delay.SetDelay(static_cast<int32_t>(contents.size()));
    const float junk[2] = {9, 9};
    // The two junk samples move the write position off the start. The contents that follow fill
    // the whole length and push the junk out.
    delay.Feed(junk, 2);
    delay.Feed(contents.data(), delay.GetDelay());
    return delay;
}

Signal Drain(Delay& delay) {
    Signal contents(delay.GetDelay());
    // Zeros go in as the contents come out, so the line holds silence afterwards.
    delay.ProcessInPlace(contents.data(), delay.GetDelay());
    return contents;
}

TEST(Delay, DelaysExactlyHoweverTheInputIsCutAndPassed) {
    const Signal input = Noise(12000);
    for (const int32_t length : {1, 5, 16, 200, 3000}) {
        Delay delay;
        ASSERT_TRUE(delay.SetDelay(length));
        Signal output = input, expected = Delayed(input, length);
        // The sizes lie below, at and above the delay, and include an empty block. They repeat
        // every 7 turns and the ways of passing audio every 3, so the pairings keep changing.
        const int32_t sizes[] = {1, length, 7, 0, length + 1, 130, 2500};
        for (int32_t at = 0, turn = 0, n = 0; at < 12000; at += n, ++turn) {
            n = std::min(sizes[turn % 7], 12000 - at);
            if (turn % 3 == 2) {
                delay.Feed(&input[at], n);
                // Feed gives no output, so the expected samples are filled in. The next blocks
                // still fail if Feed stored the wrong audio.
                std::copy_n(&expected[at], n, &output[at]);
            } else {
                delay.Process(turn % 3 ? &input[at] : &output[at], &output[at], n);
            }
        }
        EXPECT_EQ(MaxDifference(output, expected), 0) << length;
    }
}

TEST(Delay, StretchesItsContentsToANewLength) {
    const struct {
        Signal Before, After;
    } cases[] = {
        {{1, 2, 3, 4, 5}, {1, 3, 5}},
        {{1, 2, 3, 4, 5}, {1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5}},
        {{1, 2, 3}, {1}},
        {{0.25f}, {0.25f, 0.25f, 0.25f}},
    };
    for (const auto& change : cases) {
        Delay delay = Holding(change.Before);
        EXPECT_TRUE(delay.SetDelay(static_cast<int32_t>(change.After.size())));
        // The first and last samples keep their places and the rest are interpolated: from 5 to 3
        // the step is 4 / 2 = 2, reading 1, 3, 5. A new length of 1 keeps the oldest sample.
        EXPECT_EQ(Drain(delay), change.After);
    }
}

TEST(Delay, BoundsItsLength) {
    Delay delay;
    // Lengths below 1 become 1, and the result tells whether the length changed, so 0 after -3
    // returns false.
    EXPECT_TRUE(delay.SetDelay(-3));
    EXPECT_FALSE(delay.SetDelay(0));
    EXPECT_EQ(delay.GetDelay(), 1);

    delay = Holding({1, 2, 3});
    // A length above the maximum is refused, not clamped, and the contents stay.
    EXPECT_FALSE(delay.SetDelay(Delay::kMaxDelay + 1));
    EXPECT_FALSE(delay.SetDelay(INT32_MAX));
    EXPECT_EQ(Drain(delay), (Signal{1, 2, 3}));
}

TEST(Delay, GivesMemoryBackOnlyWhenVeryLong) {
    Delay delay;
    // One line takes these lengths in turn. Capacities are powers of two: 1,500,000 shrinks the
    // buffer to 2^21, but 10 does not shrink it further.
    for (const auto& [length, capacity] : {std::pair{3'000'000, 4'194'304}, {1'500'000, 2'097'152}, {10, 2'097'152}}) {
        delay.SetDelay(length);
        EXPECT_EQ(delay.GetCapacity(), capacity);
    }
}

TEST(Delay, HoldsAPageOfSamplesHoweverShort) {
    Delay delay;
    // 1024 floats fill 4096 bytes. The last step shows that a short length keeps the larger
    // buffer.
    for (const auto& [length, capacity] : {std::pair{10, 1024}, {1000, 1024}, {1025, 2048}, {3, 2048}}) {
        delay.SetDelay(length);
        EXPECT_EQ(delay.GetCapacity(), capacity) << length;
    }
}

TEST(ArrayQueue, DelaysByItsLength) {
    const Signal input = Noise(3000);
    for (const int32_t length : {0, 3, 500}) {
        RArrayQueue<float> queue;
        queue.Push(input.data(), 40);
        // Restart must drop the 40 samples pushed before and leave `length` zeros, or the output
        // would begin with old audio.
        queue.Restart(length);
        Signal output = input;
        for (int32_t at = 0; at < 3000; at += 100) {
            queue.DelayThrough(&output[at], &input[at], 30);
            queue.DelayThrough(&output[at + 30], &output[at + 30], 70);
        }
        EXPECT_EQ(MaxDifference(output, Delayed(input, length)), 0) << length;
    }
}

TEST(ArrayQueue, KeepsItsAudioThroughAdjustmentsAndAFailedPop) {
    RArrayQueue<float> queue;
    const float values[] = {1, 2, 3, 4};
    queue.Push(values, 4);
    // Shortening drops the oldest samples, leaving 3, 4; lengthening appends silence, giving 3, 4,
    // 0.
    queue.AdjustLength(2);
    queue.AdjustLength(3);

    Signal out(4, 9);
    // The refused Pop must take nothing, since the next one still expects all three samples.
    EXPECT_EQ(ThrownMessage([&] { queue.Pop(out.data(), 4); }), "Not enough data in the queue.");
    queue.Pop(out.data(), 3);
    EXPECT_EQ(out, (Signal{3, 4, 0, 9}));
    EXPECT_EQ(queue.GetStored(), 0);
}

}  // namespace
