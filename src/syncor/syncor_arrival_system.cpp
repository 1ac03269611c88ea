/*
 * Estimates for several inputs at once how late, and with which polarity, each is heard in one far
 * signal. `Solve` sums windowed frames into cross powers for each frequency bin, solves the bins
 * by regularised least squares, and turns each input's weighed filter into an impulse response
 * whose largest peak is the arrival. The steps pass their results on through member buffers, so
 * their order is fixed: the factor comes before the filters and the inverse's diagonal, and both
 * before the weighing. `Cross` and `WithFar` are laid out bin by bin, `Spectra` and `Weighed`
 * input by input.
 */
#include "syncor/syncor_arrival_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

using Complex = std::complex<double>;

/// The root mean square of `sizes` but for those within `guard` of `top`.
double MeasureRest(const std::vector<float>& sizes, size_t top, size_t guard) {
    double rest = 0;
    size_t counted = 0;
    for (size_t at = 0; at < sizes.size(); ++at) {
        // Adding `guard` on the left, not subtracting it from `top`, keeps the unsigned arithmetic
        // from wrapping when the peak lies near index 0.
        if (at + guard >= top && at <= top + guard) continue;
        rest += static_cast<double>(sizes[at]) * sizes[at];
        ++counted;
    }
    return std::sqrt(rest / static_cast<double>(std::max<size_t>(counted, 1)));
}

/// The frames overlap by three quarters: with the square root of a Hann window, every sample weighs alike.
constexpr int32_t kHopsPerFrame = 4;

/// Bin `b` of a spectrum packed as `RFFT` packs it.
std::complex<float> Unpack(const float* packed, int32_t b, int32_t bins) {
    // The first and last bins of a real signal's spectrum are real, so the last one sits where the
    // first one's imaginary part would be: at 16384 samples, bin 8192 is read from `packed[1]`.
    if (b == 0) return {packed[0], 0.0f};
    if (b == bins - 1) return {packed[1], 0.0f};
    return {packed[2 * b], packed[2 * b + 1]};
}

/// The vertex of the parabola through `at` and its two neighbours, as an offset from `at`.
double Vertex(const std::vector<float>& values, size_t at) {
    if (at == 0 || at + 1 >= values.size()) return 0;
    const double before = values[at - 1], top = values[at], after = values[at + 1];
    const double bend = before - 2 * top + after;
    // Values 0.5, 1.0, 0.8 bend by -0.7 and put the vertex 0.21 of a sample after the middle.
    // Three values on a line have no vertex and give 0.
    return bend != 0 ? 0.5 * (before - after) / bend : 0.0;
}

}  // namespace

void SyncorArrivalSystem::Solve(const std::vector<const float*>& inputs, const float* far, int32_t count, double rate,
                                std::vector<Arrival>& arrivals) {
    Inputs = static_cast<int32_t>(inputs.size());
    // Reset before the early return, so that a passage too short to solve leaves no results of an
    // earlier call behind.
    arrivals.assign(inputs.size(), Arrival{});
    const int32_t length = GetFrameLength(rate);
    if (Inputs == 0 || count < length) return;
    if (Length != length) {
        Length = length;
        Bins = length / 2 + 1;
        Fft.Setup(length);
        Window.resize(static_cast<size_t>(length));
        // The square root of a symmetric Hann window.
        for (int32_t n = 0; n < length; ++n) {
            const double phase = 2 * std::numbers::pi * n / (length - 1);
            Window[static_cast<size_t>(n)] = static_cast<float>(std::sqrt(0.5 - 0.5 * std::cos(phase)));
        }
        Frame.resize(static_cast<size_t>(length));
        Response.resize(static_cast<size_t>(length));
    }
    const auto bins = static_cast<size_t>(Bins), k = static_cast<size_t>(Inputs);
    Spectra.resize((k + 1) * bins);
    // The sums are cleared on each call because `AddFrame` adds to them. The buffers that are
    // merely resized get overwritten before they are read.
    Cross.assign(k * (k + 1) / 2 * bins, Complex{});
    WithFar.assign(k * bins, Complex{});
    FarPower.assign(bins, 0.0);
    Weighed.resize(k * bins);
    Factor.resize(k * k);
    Solution.resize(k);
    Column.resize(k);
    InverseDiagonal.resize(k);
    const int32_t hop = length / kHopsPerFrame;
    // Only whole frames count. With 48000 samples, frames of 16384 and a hop of 4096, eight frames
    // fit, and the last 2944 samples go unused.
    for (int32_t begin = 0; begin + length <= count; begin += hop) AddFrame(inputs, far, begin);
    SolveBins();
    for (int32_t i = 0; i < Inputs; ++i) arrivals[static_cast<size_t>(i)] = ReadPeak(i, rate);
}

void SyncorArrivalSystem::AddFrame(const std::vector<const float*>& inputs, const float* far, int32_t begin) {
    const auto bins = static_cast<size_t>(Bins);
    // The index one past the inputs stands for the far track, whose spectrum takes the last row of
    // `Spectra`.
    for (int32_t i = 0; i <= Inputs; ++i) {
        const float* samples = (i < Inputs ? inputs[static_cast<size_t>(i)] : far) + begin;
        for (int32_t n = 0; n < Length; ++n)
            Frame[static_cast<size_t>(n)] = samples[n] * Window[static_cast<size_t>(n)];
        Fft.Forward(Frame.data());
        std::complex<float>* spectrum = Spectra.data() + static_cast<size_t>(i) * bins;
        for (int32_t b = 0; b < Bins; ++b) spectrum[b] = Unpack(Frame.data(), b, Bins);
    }
    const std::complex<float>* farSpectrum = Spectra.data() + static_cast<size_t>(Inputs) * bins;
    const size_t pairs = static_cast<size_t>(Inputs) * static_cast<size_t>(Inputs + 1) / 2;
    for (size_t b = 0; b < bins; ++b) {
        Complex* cross = Cross.data() + b * pairs;
        Complex* withFar = WithFar.data() + b * static_cast<size_t>(Inputs);
        const Complex f(farSpectrum[b]);
        for (int32_t i = 0; i < Inputs; ++i) {
            const Complex c = std::conj(Complex(Spectra[static_cast<size_t>(i) * bins + b]));
            // Walks the upper triangle row by row, the order that `FactorBin` indexes. The lower
            // half is its conjugate and is not stored.
            for (int32_t j = i; j < Inputs; ++j) *cross++ += c * Complex(Spectra[static_cast<size_t>(j) * bins + b]);
            withFar[i] += c * f;
        }
        FarPower[b] += std::norm(f);
    }
}

void SyncorArrivalSystem::SolveBins() {
    const auto k = static_cast<size_t>(Inputs);
    const size_t pairs = k * (k + 1) / 2;
    const double loudest = *std::max_element(FarPower.begin(), FarPower.end());
    for (size_t b = 0; b < static_cast<size_t>(Bins); ++b) {
        const Complex* withFar = WithFar.data() + b * k;
        FactorBin(Cross.data() + b * pairs);
        SolveFilters(withFar);
        InvertDiagonal();
        WeighFilters(b, withFar, loudest);
    }
}

void SyncorArrivalSystem::FactorBin(const Complex* cross) {
    const auto k = static_cast<size_t>(Inputs);
    // The upper triangle's entry of row `i`, column `j` >= `i`.
    const auto at = [&](size_t i, size_t j) { return cross[i * k - i * (i - 1) / 2 + (j - i)]; };
    double trace = 0;
    for (size_t i = 0; i < k; ++i) trace += at(i, i).real();
    // The loading follows the bin's own level: input powers 4 and 2 have a mean of 3 and get 0.003
    // each. The tiny constant keeps the diagonal above zero where the inputs are silent.
    const double loading = kLoading * trace / static_cast<double>(k) + 1e-30;
    // The Cholesky factor L, lower, of the loaded matrix: L L^H.
    for (size_t j = 0; j < k; ++j) {
        double diagonal = at(j, j).real() + loading;
        for (size_t p = 0; p < j; ++p) diagonal -= std::norm(Factor[j * k + p]);
        // Rounding can push a nearly dependent input's remainder to zero or below, which would
        // spoil the root and the division by it.
        const double root = std::sqrt(std::max(diagonal, 1e-300));
        Factor[j * k + j] = root;
        for (size_t i = j + 1; i < k; ++i) {
            Complex sum = std::conj(at(j, i));
            for (size_t p = 0; p < j; ++p) sum -= Factor[i * k + p] * std::conj(Factor[j * k + p]);
            // Only the lower triangle is written. The entries above the diagonal keep old values,
            // so the later steps must not read them.
            Factor[i * k + j] = sum / root;
        }
    }
}

void SyncorArrivalSystem::SolveFilters(const Complex* withFar) {
    const auto k = static_cast<size_t>(Inputs);
    // Forward through L, back through L^H.
    for (size_t i = 0; i < k; ++i) {
        Complex sum = withFar[i];
        for (size_t p = 0; p < i; ++p) sum -= Factor[i * k + p] * Solution[p];
        Solution[i] = sum / Factor[i * k + i].real();
    }
    // Works in place from the last row up, since each row needs the finished values of the rows
    // below it.
    for (size_t i = k; i-- > 0;) {
        Complex sum = Solution[i];
        for (size_t p = i + 1; p < k; ++p) sum -= std::conj(Factor[p * k + i]) * Solution[p];
        Solution[i] = sum / Factor[i * k + i].real();
    }
}

void SyncorArrivalSystem::InvertDiagonal() {
    const auto k = static_cast<size_t>(Inputs);
    // Column by column of L's inverse.
    for (size_t c = 0; c < k; ++c) {
        double norm = 0;
        for (size_t i = c; i < k; ++i) {
            Complex sum = i == c ? Complex(1.0) : Complex{};
            for (size_t p = c; p < i; ++p) sum -= Factor[i * k + p] * Column[p];
            Column[i] = sum / Factor[i * k + i].real();
            norm += std::norm(Column[i]);
        }
        // The matrix's inverse is L^-H L^-1, so its diagonal entry is the squared length of this
        // column. With one input of loaded power 4, L is 2, the column 0.5 and the entry 0.25.
        InverseDiagonal[c] = norm;
    }
}

void SyncorArrivalSystem::WeighFilters(size_t b, const Complex* withFar, double loudest) {
    const auto k = static_cast<size_t>(Inputs);
    double explained = 0;
    for (size_t i = 0; i < k; ++i) explained += (std::conj(withFar[i]) * Solution[i]).real();
    // What the inputs together leave unexplained of the far track's power. Rounding can make it
    // negative, hence a floor relative to the loudest bin.
    const double residual = std::max(FarPower[b] - explained, 1e-30 * loudest);
    for (size_t i = 0; i < k; ++i) {
        const double size = std::abs(Solution[i]);
        // One over the inverse's diagonal is the power that an input has beyond what the others
        // can imitate. Times the filter's squared size, it is that part's share in the far track,
        // here set against the residual.
        const double ratio = size * size / std::max(InverseDiagonal[i], 1e-300) / residual;
        // Keeps the filter's phase, which holds the delay, and replaces its size by a weight below
        // 1: a ratio of 3 weighs 0.75, a ratio of 1 weighs 0.5.
        Weighed[i * static_cast<size_t>(Bins) + b] = Solution[i] / (size + 1e-30) * (ratio / (1 + ratio));
    }
}

// Packs the bins the way `Unpack` reads them and transforms in place. `k` is one input's index
// here, not the number of inputs. `ReadPeak` uses only positions, signs and ratios, so the
// response's scale does not matter.
void SyncorArrivalSystem::InvertFilter(int32_t k) {
    const Complex* filter = Weighed.data() + static_cast<size_t>(k) * static_cast<size_t>(Bins);
    Response[0] = static_cast<float>(filter[0].real());
    Response[1] = static_cast<float>(filter[Bins - 1].real());
    for (int32_t b = 1; b < Bins - 1; ++b) {
        Response[static_cast<size_t>(2 * b)] = static_cast<float>(filter[b].real());
        Response[static_cast<size_t>(2 * b + 1)] = static_cast<float>(filter[b].imag());
    }
    Fft.Inverse(Response.data());
}

SyncorArrivalSystem::Arrival SyncorArrivalSystem::ReadPeak(int32_t k, double rate) {
    InvertFilter(k);
    // At 48000 Hz this is 1200 samples either way. The cap keeps positive and negative lags from
    // meeting in the circular response.
    const int32_t reach = std::min(static_cast<int32_t>(kSearchSeconds * rate), Length / 2 - 2);
    // The search from -reach to reach, by size: Frame serves as the scratch.
    std::vector<float>& sizes = Frame;
    sizes.resize(static_cast<size_t>(2 * reach + 1));
    size_t top = 0;
    for (int32_t lag = -reach; lag <= reach; ++lag) {
        const auto at = static_cast<size_t>(lag + reach);
        // Negative lags lie at the end of the response: with 16384 samples, lag -3 is read at
        // 16381.
        sizes[at] = std::fabs(Response[static_cast<size_t>((lag + Length) % Length)]);
        if (sizes[at] > sizes[top]) top = at;
    }
    // At 48000 Hz, 4.8 samples round to a guard of 5; low rates still leave out two on each side.
    const auto guard = static_cast<size_t>(std::max<int64_t>(2, std::llround(kGuardSeconds * rate)));
    const double rms = MeasureRest(sizes, top, guard);
    // Grows the lobe outwards while its neighbours hold half the peak: sizes 0.2, 0.6, 1.0, 0.7,
    // 0.4 give a width of 3.
    size_t low = top, high = top;
    while (low > 0 && sizes[low - 1] >= 0.5f * sizes[top]) --low;
    while (high + 1 < sizes.size() && sizes[high + 1] >= 0.5f * sizes[top]) ++high;
    const int32_t topLag = static_cast<int32_t>(top) - reach;
    // The sign is taken from `Response`, since `sizes` holds magnitudes only.
    Arrival found = {.Lag = topLag + Vertex(sizes, top),
                     .Inverted = Response[static_cast<size_t>((topLag + Length) % Length)] < 0,
                     .Confidence = sizes[top] / (rms + 1e-30),
                     .Width = static_cast<int32_t>(high - low + 1)};
    // `Solve` sizes `Frame` only when the frame length changes, and `AddFrame` writes `Length`
    // samples into it, so the full size must be restored here.
    sizes.resize(static_cast<size_t>(Length));
    return found;
}
