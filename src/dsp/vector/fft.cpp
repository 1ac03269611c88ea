#include "dsp/vector/fft.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <type_traits>

#include "core/exception.h"
#include "dsp/vector/complex_fft.h"

using fft::Complex4;
using fft::LoadPairs;
using fft::SplitArray;
using fft::StorePairs;

namespace {

/// Shorter transforms borrow this length: the spectrum of a signal padded with zeros holds that of the signal itself
/// in evenly spaced bins.
constexpr int32_t kMinPlanSize = 2 * fft::ComplexTransform::kMinSize;

/// The complex conjugates of four bins of `a` times those of `b`.
Complex4 CorrelatePairs(const float* a, const float* b) {
    const Complex4 x = LoadPairs(a);
    return Complex4{x.Re, Float4(0.0f) - x.Im} * LoadPairs(b);
}

/// The sum of squares of a bin keeps a float's precision from here to the largest float: a square that underflows,
/// even to zero where the host flushes denormals, then loses less than 2^-26 of it.
constexpr float kLeastPrecisePower = 0x1p-100f;

/// The magnitude in double precision, whose squares never overflow nor underflow.
float PreciseMagnitude(double real, double imaginary) {
    return static_cast<float>(std::sqrt(real * real + imaginary * imaginary));
}

/// The power of each of four bins, and whether single precision holds every one: none overflowed or underflowed.
Float4 Power(const Complex4& bins, bool& precise) {
    const Float4 power = bins.Re * bins.Re + bins.Im * bins.Im;
    const __m128 inRange = _mm_and_ps(_mm_cmpge_ps(power.Lanes, _mm_set1_ps(kLeastPrecisePower)),
                                      _mm_cmple_ps(power.Lanes, _mm_set1_ps(std::numeric_limits<float>::max())));
    precise = _mm_movemask_ps(inRange) == 0xF;
    return power;
}

/// Writes the magnitudes of the first `count` of four bins one by one. A float's root of the power differs from the
/// exact magnitude by float rounding only; where the power leaves a float's range, and the bin is not zero, the
/// magnitude is taken in double precision.
void StoreEachMagnitude(float* dst, const Complex4& bins, Float4 power, int32_t count) {
    float re[4], im[4], magnitudes[4], powers[4];
    bins.Re.Store(re);
    bins.Im.Store(im);
    power.Store(powers);
    Sqrt(power).Store(magnitudes);
    for (int32_t i = 0; i < count; ++i) {
        const bool inRange = powers[i] >= kLeastPrecisePower && powers[i] <= std::numeric_limits<float>::max();
        dst[i] = inRange || (re[i] == 0 && im[i] == 0) ? magnitudes[i] : PreciseMagnitude(re[i], im[i]);
    }
}

/// Spreads the packed spectrum of `size` floats over evenly spaced bins of a longer, empty one.
void SpreadBins(float* wide, const float* spectrum, int32_t size) {
    for (int32_t i = 0; i < size; i += 2) std::copy_n(spectrum + i, 2, wide + i * (kMinPlanSize / size));
}

void GatherBins(float* spectrum, const float* wide, int32_t size) {
    for (int32_t i = 0; i < size; i += 2) std::copy_n(wide + i * (kMinPlanSize / size), 2, spectrum + i);
}

/// The bins of the cross spectrum of `A` and `B`, four from `bin` on.
struct CorrelatedBins {
    Complex4 operator()(int64_t bin) const { return CorrelatePairs(A + 2 * bin, B + 2 * bin); }

    const float* A;
    const float* B;
};

}  // namespace

/// Transforms the even samples as the real and the odd samples as the imaginary parts of half as many complex points.
/// Bin k and its mirror image, bin N/2 - k, of that spectrum together yield the same two bins of the real one.
class RFFT::Plan {
public:
    explicit Plan(int32_t size)
        : Size(size),
          Half(std::max(size, kMinPlanSize) / 2),
          Transform(Half),
          Work(4 * (Half + kArrayGap)),
          PartWork(Half) {
        const fft::UnitRoots roots(2 * Half);
        Twiddles.reserve(Half / 8);
        for (int32_t bin = 1; bin < Half / 2; bin += 4) Twiddles.push_back(roots.GetFour(bin, 1));
    }

    void Forward(float* buffer) {
        if (Size >= kMinPlanSize) return ForwardWhole(buffer);
        float wide[kMinPlanSize] = {};
        std::copy_n(buffer, Size, wide);
        ForwardWhole(wide);
        GatherBins(buffer, wide, Size);
    }

    void Inverse(float* buffer, float scale) {
        if (Size >= kMinPlanSize) return InverseWhole(buffer, scale);
        float wide[kMinPlanSize] = {};
        SpreadBins(wide, buffer, Size);
        InverseWhole(wide, scale);
        std::copy_n(wide, Size, buffer);
    }

    void InverseRange(float* buffer, int32_t first, int32_t count, float scale) {
        if (Size < kMinPlanSize) return Inverse(buffer, scale);
        const SplitArray z = GetWorkArray(0);
        z.Re[0] = buffer[0] + buffer[1];
        z.Im[0] = buffer[0] - buffer[1];
        MakePoints(z, [buffer](int64_t bin) { return LoadPairs(buffer + 2 * bin); });
        Transform.RunIntoSwappedPairsPart(z.Swapped(), GetWorkArray(1), buffer, scale, first, count, PartWork);
    }

    void InverseCorrelation(float* dst, const float* a, const float* b, float scale) {
        if (Size < kMinPlanSize) {
            float spectrum[kMinPlanSize];
            RFFT::CorrelateSpectra(spectrum, a, b, Size);
            Inverse(spectrum, scale);
            std::copy_n(spectrum, Size, dst);
            return;
        }
        InverseOf(dst, a[0] * b[0], a[1] * b[1], CorrelatedBins{a, b}, scale);
    }

    void InverseCorrelationRange(float* dst, const float* a, const float* b, int32_t first, int32_t count,
                                 float scale) {
        if (Size < kMinPlanSize) return InverseCorrelation(dst, a, b, scale);
        // As `InverseOf` makes them; every bin is loaded into the work arrays before `dst` is written.
        const float firstBin = a[0] * b[0], lastBin = a[1] * b[1];
        const SplitArray z = GetWorkArray(0);
        z.Re[0] = firstBin + lastBin;
        z.Im[0] = firstBin - lastBin;
        MakePoints(z, CorrelatedBins{a, b});
        Transform.RunIntoSwappedPairsPart(z.Swapped(), GetWorkArray(1), dst, scale, first, count, PartWork);
    }

    const int32_t Size;

private:
    /// Keeps the four work arrays, which are walked in step, out of each other's cache sets.
    static constexpr int64_t kArrayGap = 272;

    SplitArray GetWorkArray(int32_t index) {
        float* real = Work.data() + 2 * index * (Half + kArrayGap);
        return {real, real + Half + kArrayGap};
    }

    void ForwardWhole(float* buffer) {
        const int64_t half = Half;
        const SplitArray z = Transform.RunOnPairs(buffer, GetWorkArray(0), GetWorkArray(1));

        buffer[0] = z.Re[0] + z.Im[0];
        buffer[1] = z.Re[0] - z.Im[0];
        const Complex4* twiddle = Twiddles.data();
        for (int64_t bin = 1, mirror = half - 4; bin < half / 2; bin += 4, mirror -= 4, ++twiddle) {
            const Complex4 a = z.Load(bin), b = z.Load(mirror).Reversed();
            const Complex4 even = {(a.Re + b.Re) * 0.5f, (a.Im - b.Im) * 0.5f};
            const Complex4 odd = Complex4{(a.Im + b.Im) * 0.5f, (b.Re - a.Re) * 0.5f} * *twiddle;
            StorePairs(buffer + 2 * bin, even + odd);
            StorePairs(buffer + 2 * mirror, Complex4{even.Re - odd.Re, odd.Im - even.Im}.Reversed());
        }
    }

    void InverseWhole(float* buffer, float scale) {
        InverseOf(
            buffer, buffer[0], buffer[1], [buffer](int64_t bin) { return LoadPairs(buffer + 2 * bin); }, scale);
    }

    /// The points from 1 to `Half` - 1 of the complex transform that `InverseOf` makes, from the bins that `load`
    /// gives.
    template <typename Load>
    void MakePoints(SplitArray z, const Load& load) const {
        const int64_t half = Half;
        const Complex4* twiddle = Twiddles.data();
        for (int64_t bin = 1, mirror = half - 4; bin < half / 2; bin += 4, mirror -= 4, ++twiddle) {
            const Complex4 a = load(bin), b = load(mirror).Reversed();
            const Complex4 even = {a.Re + b.Re, a.Im - b.Im};
            const Complex4 odd = Complex4{a.Re - b.Re, a.Im + b.Im} * Complex4{twiddle->Re, 0.0f - twiddle->Im};
            z.Store(bin, {even.Re - odd.Im, even.Im + odd.Re});
            z.Store(mirror, Complex4{even.Re + odd.Im, odd.Re - even.Im}.Reversed());
        }
    }

    void MakePoints(SplitArray z, const CorrelatedBins& load) const {
        if (!Transform.WideVectors) return MakePoints<CorrelatedBins>(z, load);
        fft::WideCorrelationPoints(z, load.A, load.B, Twiddles.data(), Half);
    }

    /// The inverse of the spectrum whose bin 0 and bin N/2 are `first` and `last`, and whose four bins from `bin` on
    /// `load(bin)` gives, into `buffer`. Every bin is loaded before `buffer` is written.
    template <typename Load>
    void InverseOf(float* buffer, float first, float last, const Load& load, float scale) {
        const SplitArray z = GetWorkArray(0);
        z.Re[0] = first + last;
        z.Im[0] = first - last;
        MakePoints(z, load);

        Transform.RunIntoSwappedPairs(z.Swapped(), GetWorkArray(1), buffer, scale);
    }

    const int32_t Half;
    const fft::ComplexTransform Transform;
    /// exp(-2 pi i k / N) for the bins k from 1 to N/4.
    std::vector<Complex4> Twiddles;
    std::vector<float> Work;
    fft::ComplexTransform::PartWork PartWork;
};

RFFT::RFFT() = default;
RFFT::RFFT(RFFT&&) noexcept = default;
RFFT& RFFT::operator=(RFFT&&) noexcept = default;
RFFT::~RFFT() = default;

RFFT::RFFT(int32_t size) {
    Setup(size);
}

void RFFT::Setup(int32_t size) {
    if (size < 2 || !std::has_single_bit(static_cast<uint32_t>(size))) {
        RThrow(RErrorCode::InvalidArgument, "Invalid FFT size.");
    }
    if (size != GetSize()) CurrentPlan = std::make_unique<Plan>(size);
}

void RFFT::Release() {
    CurrentPlan.reset();
}

void RFFT::SetupLike(const RFFT& other) {
    DivideInverse = other.DivideInverse;
    Scale = other.Scale;
    if (other.GetSize() > 0) {
        Setup(other.GetSize());
    } else {
        Release();
    }
}

int32_t RFFT::GetSize() const {
    return CurrentPlan ? CurrentPlan->Size : 0;
}

int32_t RFFT::GetOrder() const {
    return CurrentPlan ? std::countr_zero(static_cast<uint32_t>(CurrentPlan->Size)) : 0;
}

void RFFT::Forward(float* buffer) {
    if (CurrentPlan) CurrentPlan->Forward(buffer);
}

void RFFT::Inverse(float* buffer) {
    if (CurrentPlan) CurrentPlan->Inverse(buffer, DivideInverse ? Scale / static_cast<float>(GetSize()) : Scale);
}

void RFFT::InverseRange(float* buffer, int32_t first, int32_t count) {
    if (CurrentPlan) {
        CurrentPlan->InverseRange(buffer, first, count, DivideInverse ? Scale / static_cast<float>(GetSize()) : Scale);
    }
}

void RFFT::InverseCorrelation(float* dst, const float* a, const float* b) {
    if (CurrentPlan) {
        CurrentPlan->InverseCorrelation(dst, a, b, DivideInverse ? Scale / static_cast<float>(GetSize()) : Scale);
    }
}

void RFFT::InverseCorrelationRange(float* dst, const float* a, const float* b, int32_t first, int32_t count) {
    if (CurrentPlan) {
        CurrentPlan->InverseCorrelationRange(dst, a, b, first, count,
                                             DivideInverse ? Scale / static_cast<float>(GetSize()) : Scale);
    }
}

void RFFT::MultiplySpectra(float* dst, const float* a, const float* b, int32_t size) {
    dst[0] = a[0] * b[0];
    dst[1] = a[1] * b[1];
    int32_t i = 2;
    for (; i + 8 <= size; i += 8) StorePairs(dst + i, LoadPairs(a + i) * LoadPairs(b + i));
    for (; i < size; i += 2) {
        const float real = a[i] * b[i] - a[i + 1] * b[i + 1];
        dst[i + 1] = a[i] * b[i + 1] + a[i + 1] * b[i];
        dst[i] = real;
    }
}

void RFFT::CorrelateSpectra(float* dst, const float* a, const float* b, int32_t size) {
    dst[0] = a[0] * b[0];
    dst[1] = a[1] * b[1];
    int32_t i = 2;
    for (; i + 8 <= size; i += 8) {
        const Complex4 x = LoadPairs(a + i);
        StorePairs(dst + i, Complex4{x.Re, Float4(0.0f) - x.Im} * LoadPairs(b + i));
    }
    for (; i < size; i += 2) {
        const float real = a[i] * b[i] + a[i + 1] * b[i + 1];
        dst[i + 1] = a[i] * b[i + 1] - a[i + 1] * b[i];
        dst[i] = real;
    }
}

namespace {

/// The bins 0, 2, 4 and 6 of eight complex numbers that lie in memory as pairs.
Complex4 LoadEvenPairs(const float* pairs) {
    const __m128 low = _mm_movelh_ps(_mm_loadu_ps(pairs), _mm_loadu_ps(pairs + 4));
    const __m128 high = _mm_movelh_ps(_mm_loadu_ps(pairs + 8), _mm_loadu_ps(pairs + 12));
    return {_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))};
}

/// The factors e^(2 pi i k lag / size) of the bins k = `first`, `first` + 2, + 4 and + 6, through their angles in
/// double precision.
Complex4 EvenTurns(int64_t lag, int64_t first, int64_t size) {
    float real[4], imaginary[4];
    for (int64_t lane = 0; lane < 4; ++lane) {
        const double angle = 2 * std::numbers::pi * static_cast<double>((lag * (first + 2 * lane)) % size) / size;
        real[lane] = static_cast<float>(std::cos(angle));
        imaginary[lane] = static_cast<float>(std::sin(angle));
    }
    return {Float4::Load(real), Float4::Load(imaginary)};
}

double Total(Float4 lanes) {
    float values[4];
    lanes.Store(values);
    return static_cast<double>(values[0]) + values[1] + values[2] + values[3];
}

}  // namespace

namespace {

/// The even bins that `SumBands` reads, straight from two packed spectra.
struct SpectrumBins {
    Complex4 Four(const float* x, int32_t, int32_t bin) const { return LoadEvenPairs(x + 2 * bin); }
    std::complex<double> One(const float* x, int32_t, int32_t bin) const { return {x[2 * bin], x[2 * bin + 1]}; }
};

/// The same bins from the copies that `GatherBands` makes: per band, `BandBins` floats, whose first part holds the
/// even bins in fours, their real parts and then their imaginary ones, and whose rest holds the even bins left over
/// as pairs, each where it lies in the band.
struct GatheredBins {
    Complex4 Four(const float* x, int32_t band, int32_t bin) const {
        const float* at = x + static_cast<int64_t>(band) * BandBins + (bin - band * BandStep);
        return {Float4::Load(at), Float4::Load(at + 4)};
    }
    std::complex<double> One(const float* x, int32_t band, int32_t bin) const {
        // Bin 0 is the first of the first four.
        if (bin == 0) return {x[0], x[4]};
        const float* at = x + static_cast<int64_t>(band) * BandBins + (bin - band * BandStep);
        return {at[0], at[1]};
    }

    int32_t BandBins;
    int32_t BandStep;
};

/// The first even bin of band `begin` to `end` that `SumBands` adds one by one, after `fours` of them in fours.
int32_t GetFirstSingle(int32_t begin, int32_t fours) {
    const int32_t bin = begin + 8 * fours;
    return std::max(bin + (bin & 1), 2);
}

template <typename Bins>
void SumBandsOf(RFFT::BandSums* sums, const float* a, const float* b, int32_t size, int32_t bandBins, int32_t bandStep,
                int32_t lag, const Bins& source) {
    const int32_t bins = size / 2;
    const double turn = 2 * std::numbers::pi / size;
    // The even bins in four lanes, each turned by its own factor, which moves on by eight bins at a step. Each band
    // starts its factors afresh, so that no error grows; in floats over a band, the sums lose nothing that a
    // coherence would show.
    const double stepAngle = turn * static_cast<double>((8 * static_cast<int64_t>(lag)) % size);
    const Complex4 step{Float4(static_cast<float>(std::cos(stepAngle))),
                        Float4(static_cast<float>(std::sin(stepAngle)))};
    for (int32_t band = 0; band * bandStep < bins; ++band) {
        const int32_t begin = band * bandStep, end = std::min(bins, begin + bandBins);
        Complex4 turned = EvenTurns(lag, begin, size);
        Float4 powerA(0.0f), powerB(0.0f), sharedReal(0.0f), sharedImaginary(0.0f);
        int32_t bin = begin;
        for (; bin + 8 <= end; bin += 8) {
            const Complex4 x = source.Four(a, band, bin), y = source.Four(b, band, bin);
            powerA = powerA + x.Re * x.Re + x.Im * x.Im;
            powerB = powerB + y.Re * y.Re + y.Im * y.Im;
            const Complex4 shared = Complex4{x.Re, Float4(0.0f) - x.Im} * y * turned;
            sharedReal = sharedReal + shared.Re;
            sharedImaginary = sharedImaginary + shared.Im;
            turned = turned * step;
        }
        RFFT::BandSums& into = sums[band];
        into = {Total(powerA), Total(powerB), Total(sharedReal), Total(sharedImaginary)};
        // What the lanes took at bin 0, where the packing holds bin 0 and bin N/2, is taken back; the even bins left
        // over are added one by one.
        const auto one = [&](int32_t at, double sign) {
            const std::complex<double> x = source.One(a, band, at), y = source.One(b, band, at);
            const double ar = x.real(), ai = x.imag(), br = y.real(), bi = y.imag();
            const double angle = turn * static_cast<double>((static_cast<int64_t>(lag) * at) % size);
            const double crossReal = ar * br + ai * bi, crossImaginary = ar * bi - ai * br;
            into.PowerA += sign * (ar * ar + ai * ai);
            into.PowerB += sign * (br * br + bi * bi);
            into.SharedReal += sign * (crossReal * std::cos(angle) - crossImaginary * std::sin(angle));
            into.SharedImaginary += sign * (crossReal * std::sin(angle) + crossImaginary * std::cos(angle));
        };
        if (begin == 0 && bin > 0) one(0, -1);
        for (bin = GetFirstSingle(begin, (end - begin) / 8); bin < end; bin += 2) one(bin, 1);
    }
}

}  // namespace

void RFFT::SumBands(BandSums* sums, const float* a, const float* b, int32_t size, int32_t bandBins, int32_t bandStep,
                    int32_t lag) {
    SumBandsOf(sums, a, b, size, bandBins, bandStep, lag, SpectrumBins{});
}

size_t RFFT::GetGatheredSize(int32_t size, int32_t bandBins, int32_t bandStep) {
    return static_cast<size_t>((size / 2 + bandStep - 1) / bandStep) * static_cast<size_t>(bandBins);
}

void RFFT::GatherBands(float* dst, const float* spectrum, int32_t size, int32_t bandBins, int32_t bandStep) {
    const int32_t bins = size / 2;
    for (int32_t band = 0; band * bandStep < bins; ++band) {
        const int32_t begin = band * bandStep, end = std::min(bins, begin + bandBins);
        float* into = dst + static_cast<int64_t>(band) * bandBins - begin;
        int32_t bin = begin;
        for (; bin + 8 <= end; bin += 8) {
            const Complex4 four = LoadEvenPairs(spectrum + 2 * bin);
            four.Re.Store(into + bin);
            four.Im.Store(into + bin + 4);
        }
        for (bin = GetFirstSingle(begin, (end - begin) / 8); bin < end; bin += 2) {
            std::copy_n(spectrum + 2 * bin, 2, into + bin);
        }
    }
}

void RFFT::SumGatheredBands(BandSums* sums, const float* a, const float* b, int32_t size, int32_t bandBins,
                            int32_t bandStep, int32_t lag) {
    SumBandsOf(sums, a, b, size, bandBins, bandStep, lag, GatheredBins{bandBins, bandStep});
}

void RFFT::Magnitudes(float* dst, const float* spectrum, int32_t size) {
    const int64_t bins = size / 2;
    int64_t bin = 0;
    for (; bin + 4 <= bins; bin += 4) {
        const Complex4 four = LoadPairs(spectrum + 2 * bin);
        bool precise = false;
        const Float4 power = Power(four, precise);
        if (precise) {
            Sqrt(power).Store(dst + bin);
        } else {
            StoreEachMagnitude(dst + bin, four, power, 4);
        }
    }
    if (bin == bins) return;
    // The last few bins are measured as the others are, so that a bin's value never depends on where it lies.
    float tail[8] = {};
    std::copy_n(spectrum + 2 * bin, 2 * (bins - bin), tail);
    const Complex4 last = LoadPairs(tail);
    bool precise = false;
    const Float4 power = Power(last, precise);
    StoreEachMagnitude(dst + bin, last, power, static_cast<int32_t>(bins - bin));
}
