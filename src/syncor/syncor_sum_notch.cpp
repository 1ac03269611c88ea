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
/// Each track keeps at most this many turns of its spectrum, about 128 kB each for a capture of 5.5 s at any rate. (Ten
/// tracks of one noise at 48 kHz lined up 3 samples apart, of which every choice combs the sum, so that each choice
/// lines up behind another track: the sum check cost 23 ms keeping two, 22 keeping four, 20 keeping ten, one for each
/// track it lines up behind; where a track only moves between where it was and where it lines up, two serve.)
constexpr size_t kKeptTurns = 4;
/// The sum adds this many bins side by side.
constexpr size_t kSideBySide = 4;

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
    PlaceBands(rate / frame);
    Whole.Setup(Reduced);
    Short.Setup(Frame);
    Window.resize(static_cast<size_t>(Frame));
    for (int32_t n = 0; n < Frame; ++n) {
        Window[static_cast<size_t>(n)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / Frame));
    }
    Samples.assign(static_cast<size_t>(Reduced), 0.0f);
    Buffer.assign(static_cast<size_t>(Frame), 0.0f);
    for (Track& track : Tracks) {
        for (Turned& turned : track.Kept) turned.Valid = false;
    }
    Count = 0;
    Weighings.clear();
    Own.assign(1 + kParts, std::vector<double>(Bands.size(), 0.0));
}

void SyncorSumNotch::PlaceBands(double bin) {
    Bands.clear();
    const double half = std::exp2(0.5 / kBandsPerOctave);
    for (double centre = kLowest; centre <= kHighest * (1 + 1e-9); centre *= std::exp2(1 / kBandsPerOctave)) {
        const auto middle = static_cast<int32_t>(std::lround(centre / bin));
        const int32_t first =
            std::max(std::min(static_cast<int32_t>(std::floor(centre / half / bin)), middle - kBandReach), 1);
        const int32_t last = std::min(
            std::max(static_cast<int32_t>(std::ceil(centre * half / bin)), middle + kBandReach), Frame / 2 - 1);
        if (first <= last) Bands.emplace_back(first, last);
    }
}

void SyncorSumNotch::AddTrack(const float* spectrum, int32_t start) {
    // Read where it lies, not copied: the bins below the reduced rate's half make a megabyte of fresh pages for eight
    // tracks at 48 kHz.
    if (Count == Tracks.size()) Tracks.emplace_back();
    Tracks[Count].Spectrum = spectrum;
    Tracks[Count].Start = start;
    ++Count;
    Weighings.clear();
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
    if (shifts.size() != Count || Count == 0 || Bands.empty()) return 0;
    auto weighed = std::find_if(Weighings.begin(), Weighings.end(),
                                [&](const Weighed& earlier) { return earlier.Shifts == shifts; });
    if (weighed == Weighings.end()) {
        weighed = Weighings.insert(weighed, {shifts, {}});
        Weigh(shifts, weighed->Notches);
    }
    std::copy_n(weighed->Notches.begin() + 1, std::min(parts.size(), static_cast<size_t>(kParts)), parts.begin());
    return weighed->Notches[0];
}

void SyncorSumNotch::Weigh(const std::vector<SyncorSourceMap::Shift>& shifts, std::array<double, 1 + kParts>& notches) {
    const auto first = Tracks.begin(), last = first + static_cast<std::ptrdiff_t>(Count);
    const int32_t earliest =
        std::min_element(first, last, [](const Track& a, const Track& b) { return a.Start < b.Start; })->Start;
    std::vector<const std::complex<double>*>& turned = Addends;
    turned.clear();
    for (size_t t = 0; t < Count; ++t) {
        // A capture that starts later on the timeline plays later by as much.
        turned.push_back(Turn(Tracks[t], shifts[t].Delay + Tracks[t].Start - earliest, shifts[t].Inverted).data());
    }
    // Each bin adds the tracks in turn, a few bins side by side, whose sums do not wait for each other: their real and
    // imaginary parts, one after the other.
    const auto bins = static_cast<size_t>(Reduced / 2);
    for (size_t k = 0; k < bins; k += kSideBySide) {
        std::array<double, 2 * kSideBySide> sums{};
        for (const std::complex<double>* track : turned) {
            const auto* values = reinterpret_cast<const double*>(track + k);
            for (size_t j = 0; j < sums.size(); ++j) sums[j] += values[j];
        }
        const size_t count = 2 * std::min(kSideBySide, bins - k);
        for (size_t j = 0; j < count; ++j) Samples[2 * k + j] = static_cast<float>(sums[j]);
    }
    Samples[1] = 0;
    MeasureBands(Samples, Powers);
    for (size_t part = 0; part < notches.size(); ++part) {
        double notch = INFINITY;
        for (size_t b = 0; b < Bands.size(); ++b) {
            if (Own[part][b] > 0) notch = std::min(notch, Decibels(Powers[part][b] / Own[part][b]));
        }
        notches[part] = std::isfinite(notch) ? notch : 0.0;
    }
}

const std::vector<std::complex<double>>& SyncorSumNotch::Turn(Track& track, int32_t delay, bool inverted) {
    ++Asked;
    for (Turned& turned : track.Kept) {
        if (turned.Valid && turned.Delay == delay && turned.Inverted == inverted) {
            turned.Asked = Asked;
            return turned.Bins;
        }
    }
    Turned& turned = ClaimTurned(track);
    turned.Asked = Asked;
    turned.Delay = delay;
    turned.Inverted = inverted;
    turned.Valid = true;
    TurnBins(track.Spectrum, delay, inverted, turned.Bins);
    return turned.Bins;
}

SyncorSumNotch::Turned& SyncorSumNotch::ClaimTurned(Track& track) {
    // A new one takes the place of one left from before the last `Start`, or else of the one asked for least recently.
    const auto last = [](const Turned& turned) { return turned.Valid ? turned.Asked : 0; };
    if (track.Kept.size() < kKeptTurns &&
        std::all_of(track.Kept.begin(), track.Kept.end(), [](const Turned& turned) { return turned.Valid; })) {
        track.Kept.emplace_back();
    }
    return *std::min_element(track.Kept.begin(), track.Kept.end(),
                             [&](const Turned& a, const Turned& b) { return last(a) < last(b); });
}

void SyncorSumNotch::TurnBins(const float* spectrum, int32_t delay, bool inverted,
                              std::vector<std::complex<double>>& turned) const {
    const auto bins = static_cast<size_t>(Reduced / 2);
    // Whole groups of bins side by side, the last one padded with zeros; the others are written below.
    turned.resize((bins + kSideBySide - 1) / kSideBySide * kSideBySide);
    std::fill(turned.begin() + static_cast<std::ptrdiff_t>(bins), turned.end(), 0.0);
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * delay / Length);
    std::complex<double> turn = inverted ? -1.0 : 1.0;
    for (size_t k = 0; k < bins; ++k) {
        // The bins below the reduced rate's half, the one there left out: it holds the sum of a whole band. The first
        // bin's imaginary place holds the last frequency's.
        const std::complex<float> bin = {spectrum[2 * k], k == 0 ? 0.0f : spectrum[2 * k + 1]};
        turned[k] = turn * std::complex<double>(bin);
        turn *= step;
        if (k % kRenormalise == kRenormalise - 1) turn /= std::abs(turn);
    }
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
