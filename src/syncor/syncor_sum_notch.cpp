#include "syncor/syncor_sum_notch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

/// The notches are looked for from here to there, in bands of a twelfth of an octave.
constexpr double kLowest = 40;
constexpr double kHighest = 1000;
constexpr double kBandsPerOctave = 12;
/// Frames of about a sixth of a second, or 6 Hz a bin, of which a band holds at least the middle one and one either
/// side.
constexpr double kFramesPerSecond = 6;
constexpr int32_t kBandReach = 1;
/// The reduced rate keeps at least this much: the top band and the lobe of the frames' window above it.
constexpr double kKeptHertz = 1300;
/// A frame at the reduced rate holds at least this many samples.
constexpr int32_t kLeastFrame = 64;
/// A turn of the phase, built up bin by bin, is set back to its true length this often.
constexpr int32_t kRenormalise = 256;

double Decibels(double ratio) {
    return 10 * std::log10(std::max(ratio, 1e-30));
}

}  // namespace

void SyncorSumNotch::Start(int32_t length, double rate) {
    Length = std::max(length, 4);
    const auto frame =
        static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::max(rate / kFramesPerSecond, 1.0))));
    // The largest reduction that keeps the bands, a frame of some length and the passage.
    int32_t reduction =
        static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(std::max(rate / (2 * kKeptHertz), 1.0))));
    while (reduction > 1 && (frame / reduction < kLeastFrame || Length / reduction < 4)) reduction /= 2;
    Reduced = Length / reduction;
    Passage = Reduced / 2;
    Frame = std::min(frame / reduction, Passage);
    Bands.clear();
    const double bin = rate / frame;
    const double half = std::exp2(0.5 / kBandsPerOctave);
    for (double centre = kLowest; centre <= kHighest * (1 + 1e-9); centre *= std::exp2(1 / kBandsPerOctave)) {
        const auto middle = static_cast<int32_t>(std::lround(centre / bin));
        const int32_t first =
            std::max(std::min(static_cast<int32_t>(std::floor(centre / half / bin)), middle - kBandReach), 1);
        const int32_t last = std::min(
            std::max(static_cast<int32_t>(std::ceil(centre * half / bin)), middle + kBandReach), Frame / 2 - 1);
        if (first <= last) Bands.emplace_back(first, last);
    }
    Whole.Setup(Reduced);
    Short.Setup(Frame);
    Window.resize(static_cast<size_t>(Frame));
    for (int32_t n = 0; n < Frame; ++n) {
        Window[static_cast<size_t>(n)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / Frame));
    }
    Samples.assign(static_cast<size_t>(Reduced), 0.0f);
    Buffer.assign(static_cast<size_t>(Frame), 0.0f);
    Spectra.clear();
    Starts.clear();
    Own.assign(1 + kParts, std::vector<double>(Bands.size(), 0.0));
}

void SyncorSumNotch::AddTrack(const float* spectrum, int32_t start) {
    // Read where it lies, not copied: the bins below the reduced rate's half make a megabyte of fresh pages for eight
    // tracks at 48 kHz.
    Spectra.push_back(spectrum);
    Starts.push_back(start);
    Samples[0] = spectrum[0];
    Samples[1] = 0;
    std::copy(spectrum + 2, spectrum + Reduced, Samples.begin() + 2);
    MeasureBands(Samples, Powers);
    for (size_t p = 0; p < Own.size(); ++p) {
        for (size_t b = 0; b < Bands.size(); ++b) Own[p][b] += Powers[p][b];
    }
}

double SyncorSumNotch::Measure(const std::vector<SyncorSourceMap::Shift>& shifts, std::span<double> parts) {
    std::fill(parts.begin(), parts.end(), 0.0);
    if (shifts.size() != Spectra.size() || Spectra.empty() || Bands.empty()) return 0;
    const int32_t earliest = *std::min_element(Starts.begin(), Starts.end());
    const auto bins = static_cast<size_t>(Reduced / 2);
    std::vector<std::complex<double>>& sum = Sum;
    sum.assign(bins, 0.0);
    for (size_t t = 0; t < Spectra.size(); ++t) {
        // A capture that starts later on the timeline plays later by as much.
        const int32_t delay = shifts[t].Delay + Starts[t] - earliest;
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * delay / Length);
        std::complex<double> turn = shifts[t].Inverted ? -1.0 : 1.0;
        const float* spectrum = Spectra[t];
        for (size_t k = 0; k < bins; ++k) {
            // The bins below the reduced rate's half, the one there left out: it holds the sum of a whole band. The
            // first bin's imaginary place holds the last frequency's.
            const std::complex<float> bin = {spectrum[2 * k], k == 0 ? 0.0f : spectrum[2 * k + 1]};
            sum[k] += turn * std::complex<double>(bin);
            turn *= step;
            if (k % kRenormalise == kRenormalise - 1) turn /= std::abs(turn);
        }
    }
    Samples[0] = static_cast<float>(sum[0].real());
    Samples[1] = 0;
    for (size_t k = 1; k < bins; ++k) {
        Samples[2 * k] = static_cast<float>(sum[k].real());
        Samples[2 * k + 1] = static_cast<float>(sum[k].imag());
    }
    MeasureBands(Samples, Powers);
    const auto deepest = [&](size_t part) {
        double notch = INFINITY;
        for (size_t b = 0; b < Bands.size(); ++b) {
            if (Own[part][b] > 0) notch = std::min(notch, Decibels(Powers[part][b] / Own[part][b]));
        }
        return std::isfinite(notch) ? notch : 0.0;
    };
    for (size_t p = 0; p < parts.size() && p < static_cast<size_t>(kParts); ++p) parts[p] = deepest(1 + p);
    return deepest(0);
}

void SyncorSumNotch::MeasureBands(std::vector<float>& reduced, std::vector<std::vector<double>>& powers) {
    Whole.Inverse(reduced.data());
    std::vector<std::vector<double>> bins(1 + kParts, std::vector<double>(static_cast<size_t>(Frame / 2), 0.0));
    // Frames overlapping by half, over the passage; each part takes its share of them in turn.
    const int32_t hop = std::max(Frame / 2, 1), frames = Passage >= Frame ? (Passage - Frame) / hop + 1 : 0;
    for (int32_t f = 0; f < frames; ++f) {
        const int32_t start = f * hop;
        std::vector<double>& part = bins[static_cast<size_t>(1 + f * kParts / frames)];
        for (int32_t n = 0; n < Frame; ++n) {
            Buffer[static_cast<size_t>(n)] = Window[static_cast<size_t>(n)] * reduced[static_cast<size_t>(start + n)];
        }
        Short.Forward(Buffer.data());
        for (int32_t k = 1; k < Frame / 2; ++k) {
            const double real = Buffer[static_cast<size_t>(2 * k)], imaginary = Buffer[static_cast<size_t>(2 * k + 1)];
            const double power = real * real + imaginary * imaginary;
            bins[0][static_cast<size_t>(k)] += power;
            part[static_cast<size_t>(k)] += power;
        }
    }
    powers.assign(bins.size(), std::vector<double>(Bands.size(), 0.0));
    for (size_t p = 0; p < bins.size(); ++p) {
        for (size_t b = 0; b < Bands.size(); ++b) {
            for (int32_t k = Bands[b].first; k <= Bands[b].second; ++k) powers[p][b] += bins[p][static_cast<size_t>(k)];
        }
    }
}
