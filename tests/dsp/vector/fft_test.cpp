#include "dsp/vector/fft.h"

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

TEST(Fft, MagnitudesWorkInPlace) {
    Signal spectrum = {3, 4, -5, 12};
    RFFT::Magnitudes(spectrum.data(), spectrum.data(), 4);
    EXPECT_EQ(spectrum, (Signal{5, 13, -5, 12}));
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
