#include "editors/graphs/audio_image_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "core/exception.h"
#include "dsp/files/audio_file.h"

namespace {

constexpr RColor kRed = RColor::FromRGB(255, 0, 0);
constexpr RColor kBlue = RColor::FromRGB(0, 0, 255);

RAudioFile Sine(int32_t channels, int32_t length, double cycles) {
    RAudioFile audio;
    audio.Create(channels, length);
    for (int32_t c = 0; c < channels; ++c) {
        for (int32_t i = 0; i < length; ++i) {
            audio.Data[c][i] = static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * cycles * i / length));
        }
    }
    return audio;
}

RBitmap Blank(RSize size) {
    RBitmap bitmap(size);
    bitmap.Fill(RColor::FromRGB(255, 255, 255, 0));
    return bitmap;
}

/// The rows of column `x` that the waveform darkened clearly.
int32_t Marked(const RBitmap& bitmap, int32_t x) {
    int32_t rows = 0;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) rows += bitmap.GetPixel(x, y).Alpha > 100 ? 1 : 0;
    return rows;
}

}  // namespace

TEST(AudioImageGraph, LongAudioFillsEveryColumnWithTouchingSpans) {
    const RAudioFile audio = Sine(1, 44100, 30);
    RBitmap bitmap = Blank({300, 100});
    RAudioImageGraph::RenderAudioImage(audio, bitmap, 0, audio.Length - 1, -1, 1, kRed, kBlue, RAmplitudeScale::Linear);
    for (int32_t x = 1; x < 299; ++x) EXPECT_GE(Marked(bitmap, x), 2) << x;
    // 0.8 of the half height either way at the crests, and nothing near the top and bottom rows.
    EXPECT_LT(bitmap.GetPixel(150, 1).Alpha, 50);
    const RColor dark = bitmap.GetPixel(5, 50);
    EXPECT_LT(dark.Red, 120);
}

TEST(AudioImageGraph, StereoChannelsTakeTheStyleColoursAndMultiplyWhereTheyMeet) {
    RAudioFile audio = Sine(2, 10000, 5);
    // Apart: channel 0 at the row of 0.5 in the even channels' colour, channel 1 at the row of -0.5 in the odd ones'.
    for (int32_t i = 0; i < audio.Length; ++i) audio.Data[0][i] = 0.5f;
    for (int32_t i = 0; i < audio.Length; ++i) audio.Data[1][i] = -0.5f;
    RBitmap apart = Blank({100, 100});
    RAudioImageGraph::RenderAudioImage(audio, apart, 0, audio.Length - 1, -1, 1, kRed, kBlue, RAmplitudeScale::Linear);
    const RColor first = apart.GetPixel(50, 25);
    const RColor second = apart.GetPixel(50, 75);
    EXPECT_GT(first.Blue, 200);
    EXPECT_LT(first.Red, 90);
    EXPECT_GT(second.Red, 200);
    EXPECT_LT(second.Blue, 90);

    for (int32_t i = 0; i < audio.Length; ++i) audio.Data[1][i] = 0.5f;
    RBitmap bitmap = Blank({100, 100});
    RAudioImageGraph::RenderAudioImage(audio, bitmap, 0, audio.Length - 1, -1, 1, kRed, kBlue, RAmplitudeScale::Linear);
    // Both channels cover the row of 0.5: blue of channel 0 times red of channel 1 leaves it dark.
    const RColor both = bitmap.GetPixel(50, 25);
    EXPECT_LT(both.Red, 90);
    EXPECT_LT(both.Blue, 90);
}

TEST(AudioImageGraph, ShortAudioDrawsAPolylineAndOneSampleALine) {
    const RAudioFile audio = Sine(1, 100, 1);
    RBitmap bitmap = Blank({300, 100});
    RAudioImageGraph::RenderAudioImage(audio, bitmap, 0, 99, -1, 1, kRed, kBlue, RAmplitudeScale::Linear);
    for (int32_t x = 0; x < 300; x += 7) EXPECT_GE(Marked(bitmap, x), 1) << x;

    RBitmap line = Blank({50, 40});
    RAudioImageGraph::RenderAudioImage(audio, line, 25, 25, -1, 1, kRed, kBlue, RAmplitudeScale::Linear);
    const int32_t row = static_cast<int32_t>((1 - audio.Data[0][25]) * 20);
    for (int32_t x = 2; x < 48; ++x) EXPECT_GT(line.GetPixel(x, row).Alpha, 100) << x;
}

TEST(AudioImageGraph, MagnitudeScalesDrawFromTheBottomRow) {
    RAudioFile audio;
    audio.Create(1, 2000);
    for (int32_t i = 0; i < audio.Length; ++i) audio.Data[0][i] = i % 2 ? 0.3f : -0.8f;
    RBitmap bitmap = Blank({20, 100});
    RAudioImageGraph::RenderAudioImage(audio, bitmap, 0, audio.Length - 1, 0, 1, kRed, kBlue,
                                       RAmplitudeScale::Magnitude);
    // From the row of 0.8 (20) down to the bottom.
    EXPECT_LT(bitmap.GetPixel(10, 10).Alpha, 60);
    EXPECT_GT(bitmap.GetPixel(10, 30).Alpha, 100);
    EXPECT_GT(bitmap.GetPixel(10, 98).Alpha, 100);
}

TEST(AudioImageGraph, BadInputIsRefusedOrDrawnSafely) {
    const RAudioFile audio = Sine(1, 1000, 3);
    RBitmap empty;
    EXPECT_THROW(RAudioImageGraph::RenderAudioImage(audio, empty, 0, 999, -1, 1, kRed, kBlue, RAmplitudeScale::Linear),
                 RException);

    // Non-finite samples count as silence, and a window narrower than a float can tell still maps.
    RAudioFile broken = Sine(1, 1000, 3);
    broken.Data[0][10] = std::numeric_limits<float>::quiet_NaN();
    broken.Data[0][500] = std::numeric_limits<float>::infinity();
    broken.Data[0][501] = 1e30f;
    for (const auto& [low, high] : {std::pair{-1.0, 1.0}, std::pair{0.3, 0.3 + 1e-12}, std::pair{0.5, 0.5}}) {
        RBitmap bitmap = Blank({64, 32});
        RAudioImageGraph::RenderAudioImage(broken, bitmap, 0, 999, low, high, kRed, kBlue, RAmplitudeScale::Linear);
        RAudioImageGraph::RenderAudioImage(broken, bitmap, 400, 420, low, high, kRed, kBlue,
                                           RAmplitudeScale::Decibels90);
    }

    // An empty buffer leaves the picture as it was.
    RAudioFile none;
    RBitmap untouched = Blank({8, 8});
    RAudioImageGraph::RenderAudioImage(none, untouched, 0, 0, -1, 1, kRed, kBlue, RAmplitudeScale::Linear);
    EXPECT_EQ(untouched.GetPixel(4, 4), RColor::FromRGB(255, 255, 255, 0));
}
