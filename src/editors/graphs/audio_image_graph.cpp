/*
 * Turns a window of audio samples into a bitmap the size of the plot and paints that bitmap until
 * the view or the audio changes. Draw calls Rebuild when the sizes differ. Rebuild converts the
 * editor's window fractions into sample indices and amplitudes, and hands them to
 * RenderAudioImage. That function picks DrawColumns or DrawLines by the number of samples per
 * column, and both find their rows through one RowMapping. Alpha is applied while painting,
 * whereas a new AmplitudeScale or MonoColor shows only after a Rebuild.
 */
#include "editors/graphs/audio_image_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/exception.h"
#include "core/thread_checks.h"
#include "dsp/files/audio_file.h"
#include "editors/graphs/graph_editor.h"
#include "graphics/drawer.h"
#include "gui_core/renderer.h"
#include "gui_core/style.h"

namespace {

// Only Linear keeps the sign. The decibel scales put full scale at 1 and their floor at 0: a
// sample of 0.1 is -20 dB, so it gives 1 - 20/90 = 0.778 on the 90 dB scale and 0.833 on the 120
// dB one.
double ScaledAmplitude(double sample, RAmplitudeScale scale) {
    const double magnitude = std::abs(sample);
    switch (scale) {
        case RAmplitudeScale::Linear: return sample;
        case RAmplitudeScale::Magnitude: return magnitude;
        case RAmplitudeScale::Power: return sample * sample;
        case RAmplitudeScale::Decibels90:
            // The cutoff is -90 dB as an amplitude; it keeps log10 away from 0 and the result from
            // going negative.
            return magnitude < 3.16227766e-05 ? 0.0 : 20.0 * std::log10(magnitude) / 90.0 + 1.0;
        case RAmplitudeScale::Decibels120: return magnitude < 1e-06 ? 0.0 : 20.0 * std::log10(magnitude) / 120.0 + 1.0;
    }
    return sample;
}

/// Non-finite samples count as silence.
double Finite(float sample) {
    return std::isfinite(sample) ? sample : 0.0;
}

/// Rows far outside the picture are cut to a range that the drawing clips safely.
int32_t SaturatedRow(double row) {
    constexpr double kLimit = 1 << 30;
    // std::clamp would pass NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(row)) return 0;
    return static_cast<int32_t>(std::clamp(row, -kLimit, kLimit));
}

/// The row of an amplitude in the picture.
struct RowMapping {
    // The amplitude at row 0, measured after scaling, like the low end that Scale is derived from.
    double High;
    /// Rows per unit of amplitude.
    double Scale;
    RAmplitudeScale Amplitudes;

    int32_t operator()(double value) const {
        // With 200 rows from -1 to 1, Scale is 100, so a linear sample of 0.5 lands in row 50.
        return SaturatedRow(std::trunc((High - ScaledAmplitude(value, Amplitudes)) * Scale));
    }
};

/// More samples than columns: each column covers the range of its own samples, and reaches the range of the column
/// before it, so that the picture has no gaps.
void DrawColumns(RBitmap& bitmap, const float* samples, int64_t n, const RowMapping& row, const RSpanColor& span) {
    const int32_t width = bitmap.GetWidth();
    const int32_t height = bitmap.GetHeight();
    double previousMinimum = 0.0;
    double previousMaximum = 0.0;
    int64_t consumed = 0;
    for (int32_t x = 0; x < width; ++x) {
        // Taking the difference of running ends spreads the remainder and uses each sample once:
        // 10 samples over 4 columns end at 2, 5, 7 and 10, giving counts of 2, 3, 2 and 3. The
        // 64-bit product avoids overflow on long audio.
        const int64_t count = (int64_t{x + 1} * n) / width - consumed;
        double minimum = 0.0;
        double maximum = 0.0;
        if (count >= 1) {
            minimum = std::numeric_limits<double>::infinity();
            maximum = -std::numeric_limits<double>::infinity();
            for (int64_t i = consumed; i < consumed + count; ++i) {
                const double sample = Finite(samples[i]);
                minimum = std::min(minimum, sample);
                maximum = std::max(maximum, sample);
            }
        }
        consumed += count;
        minimum = std::max(minimum, -1.0);
        maximum = std::min(maximum, 1.0);
        // If the last column spanned 0.1 to 0.3 and this one spans 0.5 to 0.7, the minimum drops
        // to 0.3 so that the two meet. The widened range is what the next column sees.
        minimum = std::min(minimum, previousMaximum);
        maximum = std::max(maximum, previousMinimum);
        // The unsigned scales fold negative samples upwards, so a range across zero is filled from
        // its larger magnitude to the last row: -0.8 to 0.3 starts at the row of 0.8.
        if (row.Amplitudes != RAmplitudeScale::Linear && minimum < 0 && maximum > 0) {
            bitmap.ModulateSpanV(x, row(std::max(-minimum, maximum)), height - 1, span);
        } else {
            bitmap.ModulateSpanV(x, row(maximum), row(minimum), span);
        }
        previousMinimum = minimum;
        previousMaximum = maximum;
    }
}

/// As many columns as samples or more: a line from each sample to the next, or across for a single one.
void DrawLines(RBitmap& bitmap, const float* samples, int64_t n, const RowMapping& row, const RSpanColor& span) {
    const int32_t width = bitmap.GetWidth();
    // A single sample would make the divisor n - 1 below zero.
    if (n == 1) {
        const int32_t y = row(Finite(samples[0]));
        bitmap.DrawLineAA({0, y}, {width, y}, span);
        return;
    }
    // The first stroke runs from the middle row to the first sample, both at column 0.
    RPoint current{0, bitmap.GetHeight() / 2};
    for (int64_t i = 0; i < n; ++i) {
        const RPoint point{static_cast<int32_t>(static_cast<double>(i) * width / static_cast<double>(n - 1)),
                           row(Finite(samples[i]))};
        // With no more samples than columns, successive points differ in x, so only the first
        // sample can match the starting point.
        if (point == current) continue;
        bitmap.DrawLineAA(current, point, span);
        current = point;
    }
}

}  // namespace

RAudioImageGraph::RAudioImageGraph() = default;

void RAudioImageGraph::SetAudio(const RAudioFile* audio) {
    R_ASSERT_GUI_THREAD();
    Audio = audio;
    // Draw compares sizes only, so without this a new buffer would keep showing the old waveform.
    Image.ReleasePixels();
}

void RAudioImageGraph::Draw(RGraphEditor& editor, RDrawer& drawer) {
    if (Audio == nullptr) return;
    const RRect& plot = editor.GetPlotRect();
    if (Image.GetWidth() != plot.GetWidth() || Image.GetHeight() != plot.GetHeight()) Rebuild(editor);
    // Rebuild may have released the picture because the plot is empty.
    if (Image.GetWidth() <= 0 || Image.GetHeight() <= 0) return;
    drawer.StretchBlt(plot, Image, RRect{0, 0, Image.GetWidth() - 1, Image.GetHeight() - 1}, Alpha,
                      RColorOp::Alphablend);
}

void RAudioImageGraph::Rebuild(RGraphEditor& editor) {
    // Held to the end of the function, so it covers reading the samples as well as the renderer
    // update.
    const auto lock = editor.LockExclusive();
    const RRect& plot = editor.GetPlotRect();
    if (Audio == nullptr || plot.Right < plot.Left || plot.Bottom < plot.Top) {
        Image.ReleasePixels();
        return;
    }
    Image.Create({plot.GetWidth(), plot.GetHeight()});
    Image.Fill(RColor::FromRGB(255, 255, 255, 0));

    const RDrawState state = editor.GetDrawState();
    const RColor red = editor.GetStyle().GetColor(RStdColor::Red, &editor, state).WithAlpha(255);
    const RColor blue = editor.GetStyle().GetColor(RStdColor::Blue, &editor, state).WithAlpha(255);

    const int64_t length = Audio->Length;
    // Truncates to a valid index: for 1000 samples, 0.25 gives 250 and 1.0 gives 999 instead of
    // 1000. The inner max keeps the clamp's bounds in order for an empty buffer.
    const auto sampleAt = [length](double fraction) {
        const double position = std::trunc(static_cast<double>(length) * fraction);
        return static_cast<int64_t>(std::clamp(std::isnan(position) ? 0.0 : position, 0.0,
                                               static_cast<double>(std::max<int64_t>(length - 1, 0))));
    };
    const int64_t first = sampleAt(editor.WindowStartX);
    const int64_t last = sampleAt(editor.WindowEndX);
    const bool linear = AmplitudeScale == RAmplitudeScale::Linear;
    // The window runs from 0 to 1, but linear samples run from -1 to 1: a window of 0.25 to 0.75
    // shows -0.5 to 0.5.
    const double low = linear ? 2.0 * editor.WindowStartY - 1.0 : editor.WindowStartY;
    const double high = linear ? 2.0 * editor.WindowEndY - 1.0 : editor.WindowEndY;
    const RColor mono =
        MonoColor ? editor.GetStyle().GetColor(*MonoColor, &editor, state).WithAlpha(kMonoColor.Alpha) : kMonoColor;
    RenderAudioImage(*Audio, Image, first, last, low, high, red, blue, AmplitudeScale, mono);

    if (RRenderer* renderer = editor.GetStyle().GetRenderer(editor)) renderer->UpdateBitmap(Image);
}

void RAudioImageGraph::RenderAudioImage(const RAudioFile& audio, RBitmap& bitmap, int64_t first, int64_t last,
                                        double low, double high, RColor channelA, RColor channelB,
                                        RAmplitudeScale scale, RColor mono) {
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) throw RException("Bitmap is not initialized.");
    if (audio.Length <= 0 || audio.ChannelCount <= 0) return;
    first = std::clamp<int64_t>(first, 0, audio.Length - 1);
    // A lower bound of first - 1 turns a reversed range into n = 0, which skips the drawing loop.
    last = std::clamp<int64_t>(last, first - 1, audio.Length - 1);
    const int64_t n = last - first + 1;
    // In doubles, so that a deep zoom, where the two lie closer than a float can tell, still maps.
    const RowMapping row{high, high != low ? bitmap.GetHeight() / (high - low) : 0.0, scale};
    const int32_t channels = std::min(audio.ChannelCount, RAudioFile::kMaxChannels);
    for (int32_t channel = 0; n > 0 && channel < channels; ++channel) {
        const float* samples = audio.Data[channel];
        if (samples == nullptr) continue;
        // Channels count from 0, so in Rebuild's call the first channel is blue and the second
        // red.
        const RColor color = channels == 1 ? mono : channel % 2 == 0 ? channelB : channelA;
        const RSpanColor span{color, 240};
        if (n > bitmap.GetWidth()) {
            DrawColumns(bitmap, samples + first, n, row, span);
        } else {
            DrawLines(bitmap, samples + first, n, row, span);
        }
    }
    // Runs once after all channels are drawn, so overlapping waveforms are softened together.
    bitmap.Blur(0.2f);
}
