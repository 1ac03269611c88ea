#include "dsp/vector/fft.h"

#include <xmmintrin.h>

#include <array>
#include <complex>

#include "support/core/printers.h"
#include "support/dsp/signals.h"

namespace {

/// The packed spectrum, straight from the definition.
Signal PlainTransform(const Signal& x) {
    const size_t n = x.size();
    Signal packed(n);
    for (size_t bin = 0; bin <= n / 2; ++bin) {
        std::complex<double> sum;
        for (size_t i = 0; i < n; ++i) sum += std::polar(1.0, -2 * std::numbers::pi * bin * i / n) * double{x[i]};
        packed[bin == n / 2 ? 1 : 2 * bin] = static_cast<float>(sum.real());
        if (bin > 0 && bin < n / 2) packed[2 * bin + 1] = static_cast<float>(sum.imag());
    }
    return packed;
}

TEST(Fft, FollowsTheDefinitionBothWays) {
    RFFT fft;
    for (int32_t order = 1; order <= 10; ++order) {
        fft.Setup(1 << order);
        ASSERT_EQ(fft.GetOrder(), order);
        const Signal samples = Noise(1 << order, order);
        Signal x = samples;
        fft.Forward(x.data());
        EXPECT_LT(MaxDifference(x, PlainTransform(samples)), 2e-5) << order;
        fft.Inverse(x.data());
        EXPECT_LT(MaxDifference(x, samples), 1e-6) << order;
    }
}

TEST(Fft, ScalesTheInverseOnRequestInAnUnalignedBuffer) {
    RFFT fft(64);
    fft.DivideInverse = false;
    fft.Scale = 0.5f;
    Signal x(66, 1.0f), expected(66, 32.0f);
    expected.front() = expected.back() = 1;
    fft.Forward(&x[1]);
    fft.Inverse(&x[1]);
    EXPECT_EQ(x, expected);
}

TEST(Fft, ProductOfSpectraIsACircularConvolution) {
    RFFT fft(128);
    Signal x = Noise(128), impulse(128), expected = x;
    impulse[5] = 1;
    std::rotate(expected.begin(), expected.end() - 5, expected.end());

    fft.Forward(x.data());
    fft.Forward(impulse.data());
    RFFT::MultiplySpectra(x.data(), x.data(), impulse.data(), 128);
    fft.Inverse(x.data());
    EXPECT_LT(MaxDifference(x, expected), 1e-6);
}

TEST(Fft, ConjugateProductIsACircularCorrelation) {
    // Odd and even lengths of the vector part, and the tail that it leaves.
    for (const int32_t size : {16, 128}) {
        RFFT fft(size);
        const Signal a = Noise(size, 1), b = Noise(size, 2);
        Signal expected(size);
        for (int32_t k = 0; k < size; ++k) {
            double sum = 0;
            for (int32_t t = 0; t < size; ++t) sum += double(a[t]) * b[(t + k) % size];
            expected[k] = static_cast<float>(sum);
        }
        Signal x = a, y = b;
        fft.Forward(x.data());
        fft.Forward(y.data());
        RFFT::CorrelateSpectra(y.data(), x.data(), y.data(), size);
        fft.Inverse(y.data());
        EXPECT_LT(MaxDifference(y, expected), 1e-4) << size;
    }
}

TEST(Fft, InverseOfACorrelationIsTheInverseOfItsSpectrum) {
    // Shorter than the shortest plan, and long; into a third buffer and into either spectrum.
    for (const int32_t size : {2, 16, 64, 4096}) {
        RFFT fft(size);
        Signal a = Noise(size, 1), b = Noise(size, 2);
        fft.Forward(a.data());
        fft.Forward(b.data());
        Signal expected(size);
        RFFT::CorrelateSpectra(expected.data(), a.data(), b.data(), size);
        fft.Inverse(expected.data());

        Signal into(size);
        fft.InverseCorrelation(into.data(), a.data(), b.data());
        EXPECT_EQ(into, expected) << size;
        Signal first = a, second = b;
        fft.InverseCorrelation(first.data(), first.data(), b.data());
        EXPECT_EQ(first, expected) << size;
        fft.InverseCorrelation(second.data(), a.data(), second.data());
        EXPECT_EQ(second, expected) << size;
    }
}

// Only the samples asked for, as the whole inverse gives them: few or many, at either end and round it, at lengths
// whose passes end with radix 4 and with radix 2, and below the shortest plan; of a spectrum, and of a correlation
// into a third buffer and into one of its spectra.
TEST(Fft, InverseOfARangeIsThatOfTheWholeInverse) {
    for (const int32_t size : {2, 16, 64, 512, 4096, 1 << 15, 1 << 18}) {
        RFFT fft(size);
        Signal spectrum = Noise(size, static_cast<uint32_t>(size)), other = Noise(size, 1);
        fft.Forward(spectrum.data());
        fft.Forward(other.data());
        Signal whole = spectrum, correlation(size);
        fft.Inverse(whole.data());
        fft.InverseCorrelation(correlation.data(), spectrum.data(), other.data());
        const int32_t few = std::min(size, 81);
        for (const auto& [first, count] : {std::pair{0, 1},
                                           {size - 1, 2},
                                           {size - 40, few},
                                           {size / 3, few},
                                           {size / 2 - 1, 5},
                                           {size / 8, size / 4},
                                           {-3, 7},
                                           {0, size}}) {
            Signal part = spectrum, correlated(size), into = other;
            fft.InverseRange(part.data(), first, count);
            fft.InverseCorrelationRange(correlated.data(), spectrum.data(), other.data(), first, count);
            fft.InverseCorrelationRange(into.data(), spectrum.data(), into.data(), first, count);
            for (int32_t k = 0; k < count; ++k) {
                const int32_t at = ((first + k) % size + size) % size;
                ASSERT_EQ(part[at], whole[at]) << size << " " << first << " " << count << " " << at;
                ASSERT_EQ(correlated[at], correlation[at]) << size << " " << first << " " << count << " " << at;
                ASSERT_EQ(into[at], correlation[at]) << size << " " << first << " " << count << " " << at;
            }
        }
    }
}

TEST(Fft, SumsBandsAsTheDefinitionDoes) {
    // Bands that fill the lanes and bands that leave a tail, bands with gaps between them, lags either way.
    struct Case {
        int32_t Size, BandBins, BandStep, Lag;
    };
    for (const Case test : {Case{64, 8, 8, 3}, Case{1024, 24, 40, -7}, Case{1024, 64, 128, 300}}) {
        const Signal a = Noise(test.Size, 1), b = Noise(test.Size, 2);
        std::vector<RFFT::BandSums> sums(static_cast<size_t>((test.Size / 2 + test.BandStep - 1) / test.BandStep));
        RFFT::SumBands(sums.data(), a.data(), b.data(), test.Size, test.BandBins, test.BandStep, test.Lag);
        for (size_t band = 0; band < sums.size(); ++band) {
            RFFT::BandSums expected;
            const auto begin = static_cast<int32_t>(band) * test.BandStep;
            for (int32_t bin = std::max(begin, 2); bin < std::min(begin + test.BandBins, test.Size / 2); bin += 2) {
                const std::complex<double> x(a[2 * bin], a[2 * bin + 1]), y(b[2 * bin], b[2 * bin + 1]);
                const std::complex<double> shared =
                    std::conj(x) * y * std::polar(1.0, 2 * std::numbers::pi * bin * test.Lag / test.Size);
                expected.PowerA += std::norm(x);
                expected.PowerB += std::norm(y);
                expected.SharedReal += shared.real();
                expected.SharedImaginary += shared.imag();
            }
            SCOPED_TRACE(std::to_string(test.Size) + ", band " + std::to_string(band));
            EXPECT_NEAR(sums[band].PowerA, expected.PowerA, 1e-4 * expected.PowerA);
            EXPECT_NEAR(sums[band].PowerB, expected.PowerB, 1e-4 * expected.PowerB);
            EXPECT_NEAR(sums[band].SharedReal, expected.SharedReal, 1e-4 * expected.PowerA);
            EXPECT_NEAR(sums[band].SharedImaginary, expected.SharedImaginary, 1e-4 * expected.PowerA);
        }
    }

    // A signal delayed by the lag shares all of its power, in phase.
    RFFT fft(256);
    Signal x = Noise(256, 3), y(256);
    for (int32_t i = 0; i < 256; ++i) y[(i + 9) % 256] = x[i];
    fft.Forward(x.data());
    fft.Forward(y.data());
    RFFT::BandSums sums;
    RFFT::SumBands(&sums, x.data(), y.data(), 256, 128, 128, 9);
    EXPECT_NEAR(sums.SharedReal, sums.PowerA, 1e-4 * sums.PowerA);
    EXPECT_NEAR(sums.SharedImaginary, 0, 1e-4 * sums.PowerA);
}

// The copies of the bins read keep their bits, and so do the sums: bands in fours, with gaps, with bins left over
// one by one (a spectrum shorter than four lanes), lags either way.
TEST(Fft, SumsGatheredBandsToTheBitsOfTheSpectra) {
    for (const auto& [size, bandBins, bandStep, lag] :
         {std::array{8, 8, 8, 1}, {64, 8, 8, 3}, {1024, 24, 40, -7}, {1024, 64, 128, 300}, {262144, 256, 512, -4001}}) {
        const Signal a = Noise(size, 1), b = Noise(size, 2);
        const size_t bands = (size / 2 + bandStep - 1) / bandStep;
        std::vector<RFFT::BandSums> expected(bands), sums(bands);
        RFFT::SumBands(expected.data(), a.data(), b.data(), size, bandBins, bandStep, lag);
        Signal gatheredA(RFFT::GetGatheredSize(size, bandBins, bandStep)), gatheredB(gatheredA.size());
        RFFT::GatherBands(gatheredA.data(), a.data(), size, bandBins, bandStep);
        RFFT::GatherBands(gatheredB.data(), b.data(), size, bandBins, bandStep);
        RFFT::SumGatheredBands(sums.data(), gatheredA.data(), gatheredB.data(), size, bandBins, bandStep, lag);
        for (size_t band = 0; band < bands; ++band) {
            SCOPED_TRACE(std::to_string(size) + ", band " + std::to_string(band));
            EXPECT_EQ(sums[band].PowerA, expected[band].PowerA);
            EXPECT_EQ(sums[band].PowerB, expected[band].PowerB);
            EXPECT_EQ(sums[band].SharedReal, expected[band].SharedReal);
            EXPECT_EQ(sums[band].SharedImaginary, expected[band].SharedImaginary);
        }
    }
}

TEST(Fft, MagnitudesWorkInPlace) {
    Signal spectrum = {3, 4, -5, 12};
    RFFT::Magnitudes(spectrum.data(), spectrum.data(), 4);
    EXPECT_EQ(spectrum, (Signal{5, 13, -5, 12}));
}

/// The magnitude of each pair in double precision, rounded once.
Signal PlainMagnitudes(const Signal& spectrum, int32_t size) {
    Signal magnitudes(size / 2);
    for (int32_t bin = 0; bin < size / 2; ++bin) {
        const double real = spectrum[2 * bin], imaginary = spectrum[2 * bin + 1];
        magnitudes[bin] = static_cast<float>(std::sqrt(real * real + imaginary * imaginary));
    }
    return magnitudes;
}

/// Noise whose pairs span `scale` and, within each pair, parts of very different size, so that one square may
/// vanish beside the other.
Signal ScaledPairs(int32_t size, float scale, uint32_t seed) {
    Signal x = Noise(size, seed);
    for (int32_t i = 0; i < size; ++i) x[i] *= scale * (i % 6 == 1 ? 1e-30f : 1.0f);
    return x;
}

/// Flushes denormal results to zero, or not, for its scope.
struct FlushMode {
    explicit FlushMode(bool flushing) { _MM_SET_FLUSH_ZERO_MODE(flushing ? _MM_FLUSH_ZERO_ON : _MM_FLUSH_ZERO_OFF); }
    ~FlushMode() { _MM_SET_FLUSH_ZERO_MODE(Previous); }
    const unsigned Previous = _MM_GET_FLUSH_ZERO_MODE();
};

TEST(Fft, MagnitudesRoundAsTheExactOnesForEveryLengthAndScale) {
    // Sizes that leave 0 to 3 bins after the groups of four, an odd one that ends on half a pair, and none.
    const int32_t sizes[] = {0, 1, 2, 3, 6, 8, 10, 14, 17, 32, 1030};
    // Near 0, where a float's squares underflow; ordinary spectra; huge ones, whose squares overflow.
    const float scales[] = {0.0f, 1e-42f, 1e-30f, 1e-19f, 1.0f, 3e4f, 1e19f, 1e25f, 3e38f};
    for (const bool flushing : {false, true}) {
        // Hosts may flush denormal results to zero; they must not cost the small spectra their precision.
        const FlushMode mode(flushing);
        for (const int32_t size : sizes) {
            for (const float scale : scales) {
                const Signal spectrum = ScaledPairs(size, scale, size + 1);
                const Signal expected = PlainMagnitudes(spectrum, size);
                Signal magnitudes(size / 2 + 1, -1.0f);
                RFFT::Magnitudes(magnitudes.data(), spectrum.data(), size);
                EXPECT_EQ(magnitudes[size / 2], -1) << size;
                for (int32_t bin = 0; bin < size / 2; ++bin) {
                    // Beyond the largest float both agree on infinity.
                    if (std::isinf(expected[bin])) {
                        ASSERT_EQ(magnitudes[bin], expected[bin]);
                        continue;
                    }
                    const double difference = std::fabs(double{magnitudes[bin]} - expected[bin]);
                    const double relative = expected[bin] == 0 ? difference : difference / expected[bin];
                    // Two units of the last place: a float's squares, sum and root round three times.
                    ASSERT_LE(relative, 2.4e-7) << size << " " << scale << " " << bin << " " << flushing;
                }
            }
        }
    }
}

TEST(Fft, MagnitudesPassWhatIsNoNumber) {
    const float inf = INFINITY, nan = NAN;
    Signal spectrum = {inf, 0, 1, nan, -inf, inf, 3, 4, nan, 0};
    RFFT::Magnitudes(spectrum.data(), spectrum.data(), 10);
    EXPECT_EQ(spectrum[0], inf);
    EXPECT_TRUE(std::isnan(spectrum[1]));
    EXPECT_EQ(spectrum[2], inf);
    EXPECT_EQ(spectrum[3], 5);
    EXPECT_TRUE(std::isnan(spectrum[4]));
}

TEST(Fft, KeepsItsSetupUntilReleased) {
    RFFT fft(64);
    for (const int32_t size : {0, 1, -64, 100, INT32_MIN}) EXPECT_TRUE(Thrown([&] { fft.Setup(size); })) << size;
    EXPECT_EQ(fft.GetSize(), 64);
    fft.Release();
    EXPECT_EQ(fft.GetSize(), 0);
}

TEST(Fft, SetsUpLikeAnotherAndTransformsAsItDoes) {
    RFFT model(16);
    model.DivideInverse = false;
    model.Scale = 0.5f;
    RFFT copy(64);
    copy.SetupLike(model);
    EXPECT_EQ(copy.GetSize(), 16);
    Signal a = Noise(16, 3);
    Signal b = a;
    model.Inverse(a.data());
    copy.Inverse(b.data());
    EXPECT_EQ(a, b);

    copy.SetupLike(RFFT());
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_TRUE(copy.DivideInverse);
    EXPECT_EQ(copy.Scale, 1.0f);
}

}  // namespace
