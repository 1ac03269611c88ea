#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// The real FFT of one power-of-two length N, in place, on buffers of any alignment.
///
/// A spectrum is packed into N floats: the real values of bin 0 and of bin N/2, then the real and imaginary parts of
/// the bins 1 to N/2 - 1. The transforms allocate nothing, but they use work space inside the object, so an object
/// serves one thread at a time.
class RFFT {
public:
    RFFT();
    explicit RFFT(int32_t size);
    RFFT(RFFT&&) noexcept;
    RFFT& operator=(RFFT&&) noexcept;
    ~RFFT();

    /// Builds the tables for `size` points, unless they are there already. Throws unless `size` is 2, 4, 8, ...
    void Setup(int32_t size);
    /// Frees the tables; the transforms then do nothing until the next `Setup`.
    void Release();
    /// Takes the size and the scaling of `other`, for a copy of an object that holds both: builds tables of its own
    /// unless it has those of that size already, and frees them when `other` is not set up.
    void SetupLike(const RFFT& other);

    /// N, or 0 when not set up.
    int32_t GetSize() const;
    /// log2 N, or 0 when not set up.
    int32_t GetOrder() const;

    /// N samples to their packed spectrum, unscaled.
    void Forward(float* buffer);
    /// A packed spectrum to N samples, scaled as `DivideInverse` and `Scale` say.
    void Inverse(float* buffer);

    /// `Inverse`, but works out only the `count` samples from `first` on, taken round the end of the buffer: they are
    /// the same to the bit, at a part of the cost where they are few. The other samples are left undefined.
    void InverseRange(float* buffer, int32_t first, int32_t count);

    /// `Inverse` of the spectrum that `CorrelateSpectra` makes of `a` and `b`, into `dst`, without writing that
    /// spectrum out first: the same result at less memory traffic. `dst` may be `a` or `b`.
    void InverseCorrelation(float* dst, const float* a, const float* b);
    /// `InverseCorrelation`, but works out only the `count` samples from `first` on, as `InverseRange` does: the same
    /// bits there, the other samples undefined. `dst` may be `a` or `b`.
    void InverseCorrelationRange(float* dst, const float* a, const float* b, int32_t first, int32_t count);

    /// Multiplies two packed spectra of `size` floats bin by bin. `dst` may be `a` or `b`.
    static void MultiplySpectra(float* dst, const float* a, const float* b, int32_t size);
    /// Multiplies the complex conjugate of `a` by `b`, bin by bin: the spectrum of the cross-correlation of the two
    /// signals, whose value at `k` sums a[t] * b[t + k]. `dst` may be `a` or `b`.
    static void CorrelateSpectra(float* dst, const float* a, const float* b, int32_t size);
    /// The `size` / 2 magnitudes of a packed spectrum; the first one combines bin 0 and bin N/2. `dst` may be
    /// `spectrum`.
    static void Magnitudes(float* dst, const float* spectrum, int32_t size);

    /// What two packed spectra of `size` floats share, band by band: the power of each, and the sum of their cross
    /// spectrum, as `CorrelateSpectra` gives it, turned by `lag` samples (each bin k times e^(2 pi i k lag / size)),
    /// so that a common part that `b` delays by `lag` adds up in phase.
    struct BandSums {
        double PowerA = 0;
        double PowerB = 0;
        double SharedReal = 0;
        double SharedImaginary = 0;
    };
    /// Band j sums the even bins from j * `bandStep` to j * `bandStep` + `bandBins` - 1, less bin 0: of a spectrum
    /// padded by as many zeros as the signal holds, these are the spectrum of the signal alone, each bin independent
    /// of the others, while the odd ones only lie between them. `bandBins` and `bandStep` are multiples of 8, the
    /// step at least as large; `sums` holds (`size` / 2 + `bandStep` - 1) / `bandStep` bands.
    static void SumBands(BandSums* sums, const float* a, const float* b, int32_t size, int32_t bandBins,
                         int32_t bandStep, int32_t lag);
    /// Copies the bins of a packed spectrum that `SumBands` reads into `dst`, of `GetGatheredSize` floats: a quarter
    /// of the spectrum where the bands fill half of it. `SumGatheredBands` then sums two such copies to the same bits
    /// as `SumBands` sums the spectra, at a part of the memory traffic.
    static void GatherBands(float* dst, const float* spectrum, int32_t size, int32_t bandBins, int32_t bandStep);
    static size_t GetGatheredSize(int32_t size, int32_t bandBins, int32_t bandStep);
    static void SumGatheredBands(BandSums* sums, const float* a, const float* b, int32_t size, int32_t bandBins,
                                 int32_t bandStep, int32_t lag);

    /// `Inverse` divides by N, so that it undoes `Forward`.
    bool DivideInverse = true;
    /// A further factor on the result of `Inverse`.
    float Scale = 1.0f;

private:
    class Plan;
    std::unique_ptr<Plan> CurrentPlan;
};
