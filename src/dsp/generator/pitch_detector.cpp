/*
 * Turns a stream of samples into pitch readings, one overlapping frame at a time. `Write` collects
 * a frame, windows and transforms it and calls `ProcessFrame`, where the detector computes
 * magnitudes and refined frequencies, picks a bin and stores its frequency. The refinement
 * compares each phase with that of the frame before, so it depends on the hop, and the derived
 * values must be recomputed when the frame size, overlap or rate changes.
 */
#include "dsp/generator/pitch_detector.h"

#include "dsp/vector/vector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

/// The offset of the largest value in [from, to), the first on ties; 0 for an empty range.
int32_t IndexOfMax(const float* values, int32_t from, int32_t to) {
    if (to <= from) return 0;
    return static_cast<int32_t>(std::max_element(values + from, values + to) - (values + from));
}

}  // namespace

RAudioFFTReader::RAudioFFTReader() : Frame(kMaxFrameSize), Spectrum(kMaxFrameSize) {
    Window.Generate(FrameSize, RSignalWindow::Kind::Hann);
}

void RAudioFFTReader::Setup() {
    FrameSize = std::clamp(FrameSize, 2, kMaxFrameSize);
    // If the frame shrinks to what is already stored, `Write` first takes zero samples and
    // processes that full frame.
    Fill = std::min(Fill, FrameSize);
    if (Window.Type != RSignalWindow::Kind::Hann || Window.Length != FrameSize)
        Window.Generate(FrameSize, RSignalWindow::Kind::Hann);
    const double overlap = std::isfinite(OverlapRequest) ? FrameSize * OverlapRequest : 0;
    // At least one sample per frame must be new. With a full overlap `Write` would process the
    // same frame forever, and the hop factor would divide by zero.
    OverlapSamples = static_cast<int32_t>(std::clamp(overlap, 0.0, FrameSize - 1.0));
    OverlapRatio = static_cast<double>(OverlapSamples) / FrameSize;
}

void RAudioFFTReader::Write(const float* samples, int32_t count) {
    if (FFT.GetSize() != FrameSize) FFT.Setup(FrameSize);
    while (count > 0) {
        const int32_t n = std::min(count, FrameSize - Fill);
        std::copy_n(samples, n, Frame.data() + Fill);
        Fill += n, samples += n, count -= n;
        if (Fill < FrameSize) break;
        // The windowed copy goes to a separate buffer, because the raw tail of the frame is needed
        // again for the next one.
        RVector::Multiply(Spectrum.data(), Frame.data(), Window.WindowValues.data(), FrameSize);
        FFT.Forward(Spectrum.data());
        RVector::AddConstant(Spectrum.data(), FrameSize, RVector::kDenormalGuard);
        ProcessFrame(FrameSize, Spectrum.data());
        std::copy(Frame.begin() + (FrameSize - OverlapSamples), Frame.begin() + FrameSize, Frame.begin());
        Fill = OverlapSamples;
    }
}

void RAudioFFTReader::ProcessFrame(int32_t, float*) {}

RPitchDetectorFFT::RPitchDetectorFFT() {
    Setup();
}

void RPitchDetectorFFT::Setup() {
    // The base has to settle frame size and overlap first, as the rate-dependent values are
    // derived from them.
    RAudioFFTReader::Setup();
    SetSampleRate(SampleRate);
}

void RPitchDetectorFFT::SetSampleRate(double rate) {
    SampleRate = rate;
    Pitch = 0;
    // With half overlap the factor is 2 and the expected phase advance is pi per bin index and
    // hop.
    HopFactor = 1 / (1 - OverlapRatio);
    PhaseAdvance = 2 * kPi / HopFactor;
    const int32_t f = FrameSize;
    BinWidth = rate / f;
    // A rate that puts the range beyond the bins leaves it empty: such a signal has no pitch here.
    const auto bin = [rate, f](double hz) {
        const double b = f * hz / rate;
        return std::isfinite(b) && b > 0 ? static_cast<int32_t>(std::min(b, static_cast<double>(kBins))) : 0;
    };
    // At 44100 Hz and 4096 samples a bin is about 10.77 Hz wide, so the search covers bins 4 up
    // to, but not including, 185.
    MinBin = bin(50);
    MaxBin = std::min(std::min(f / 2, kBins) - 1, bin(2000));
    PreviousPhases.fill(0);
}

void RPitchDetectorFFT::Analyze(int32_t frameSize, const float* spectrum, int32_t minBin, int32_t maxBin) {
    const int32_t bins = std::min(frameSize / 2, kBins);
    for (int32_t k = 0; k < bins; ++k) {
        BinPhases[k] = std::atan2(spectrum[2 * k + 1], spectrum[2 * k]);
        BinMagnitudes[k] = std::hypot(spectrum[2 * k], spectrum[2 * k + 1]);
    }
    for (int32_t k = minBin; k < std::min(maxBin, bins); ++k) {
        double d = BinPhases[k] - PreviousPhases[k];
        PreviousPhases[k] = BinPhases[k];
        d -= k * PhaseAdvance;
        const double m = std::trunc(std::abs(d) / kPi);
        // Wraps the deviation into -pi to pi. With half overlap, bin 12 expects 12 pi; a measured
        // change of 0.5 pi gives -11.5 pi, so m = 11, and adding 12 pi leaves 0.5 pi. That is half
        // a bin, hence 12.5 bins or about 134.6 Hz.
        d -= (d < 0 ? -1 : 1) * 2 * kPi * std::floor((m + 1) / 2);
        Frequencies[k] = (k + d * HopFactor / (2 * kPi)) * BinWidth;
    }
}

int32_t RPitchDetectorFFT::FindPeak(int32_t frameSize) {
    const int32_t n = std::min(frameSize / 2, kBins);
    if (n < 1 || MinBin >= MaxBin) return -1;
    const float* m = BinMagnitudes.data();
    float* w = PeakWork.data();
    std::copy_n(m, n, w);
    const auto [lowest, highest] = std::minmax_element(w, w + n);
    const float lo = *lowest;
    // Too quiet a frame has no pitch.
    if (*highest < 1.0f) return -1;
    // Keep only the tops of the peaks. The walks compare the magnitudes themselves, not what they overwrote.
    for (int32_t k = 1; k < n - 1;) {
        if (!(m[k] > m[k - 1] && m[k] > m[k + 1])) {
            ++k;
            continue;
        }
        // Flattens both flanks of a peak to the lowest magnitude: 1, 3, 7, 4, 2 becomes 1, 1, 7,
        // 1, 1.
        for (int32_t j = k - 1; j >= 1 && m[j] < m[j + 1]; --j) w[j] = lo;
        int32_t j = k + 1;
        for (; j <= n - 1 && m[j] < m[j - 1]; ++j) w[j] = lo;
        k = j;
    }
    const int32_t p = MinBin + IndexOfMax(w, MinBin, MaxBin);
    int32_t s = MinBin;
    if (p > MinBin) {
        const float t = 0.01f * w[p];
        // Looks for another top below the strongest one, leaving out its direct neighbour. One
        // with at least 1% of its height may be the fundamental of which the strongest is a
        // harmonic.
        const float below = p - 2 >= MinBin ? *std::max_element(w + MinBin, w + p - 1) : 0.0f;
        if (below >= t) {
            std::copy_n(m, n, w);
            s = p;
            for (int32_t j = p - 1; j >= MinBin; --j) {
                if (w[j] < t)
                    w[j] = 0;
                else
                    s = j;
            }
            int32_t end = s;
            for (int32_t h = 2; h <= 4; ++h) {
                int32_t i = s;
                // Multiplies each candidate by the magnitudes at 2, 3 and 4 times its bin, so a
                // tone with a full harmonic series wins over a lone strong partial. The factors
                // come from `m`, which the products do not alter.
                for (; h * i < n; ++i) w[i] *= m[h * i];
                end = i;
            }
            // Bins from here on lack the fourth harmonic's factor, so their products cannot be
            // compared with the others.
            std::fill(w + std::min(end, n), w + n, 0.0f);
        }
    }
    const int32_t q = s + IndexOfMax(w, s, MaxBin);
    if (q >= 2 * MinBin && q > 1) {
        // Checks for an octave error: half the bin wins if it has a tenth of the peak's value. The
        // neighbours are tried because halving rounds; 41 tries 20, then 21, then 19.
        const int32_t g = q / 2;
        const float t = 0.1f * w[q];
        if (w[g] >= t) return g;
        if (w[g + 1] >= t) return g + 1;
        if (w[g - 1] >= t) return g - 1;
    }
    return q;
}

void RPitchDetectorFFT::ProcessFrame(int32_t frameSize, float* spectrum) {
    Analyze(frameSize, spectrum, MinBin, MaxBin);
    const int32_t b = FindPeak(frameSize);
    // A frame without a usable peak, or with a frequency outside the accepted range, leaves the
    // previous pitch standing.
    if (b <= 0) return;
    const double f = Frequencies[b];
    if (MinFrequency <= f && f <= MaxFrequency) SetPitch(f);
}
