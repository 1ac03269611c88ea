#include "dsp/vector/complex_fft.h"

#include <gtest/gtest.h>

#include "support/dsp/signals.h"

namespace {

/// The spectrum that `transform` makes of `points` complex points of noise, real parts first, then as pairs.
Signal Spectrum(const fft::ComplexTransform& transform, int32_t points) {
    Signal data = Noise(2 * static_cast<size_t>(points), static_cast<uint32_t>(points)), spare(data.size());
    const fft::SplitArray result =
        transform.Run({data.data(), data.data() + points}, {spare.data(), spare.data() + points});
    Signal spectrum(result.Re, result.Re + points);
    spectrum.insert(spectrum.end(), result.Im, result.Im + points);
    // The same spectrum, scaled, as the inverse transform writes it.
    Noise(2 * static_cast<size_t>(points), static_cast<uint32_t>(points)).swap(data);
    Signal pairs(2 * static_cast<size_t>(points));
    transform.RunIntoSwappedPairs({data.data(), data.data() + points}, {spare.data(), spare.data() + points},
                                  pairs.data(), 0.5f);
    spectrum.insert(spectrum.end(), pairs.begin(), pairs.end());
    // And only a few of its bins, round the end.
    Noise(2 * static_cast<size_t>(points), static_cast<uint32_t>(points)).swap(data);
    fft::ComplexTransform::PartWork work(points);
    transform.RunIntoSwappedPairsPart({data.data(), data.data() + points}, {spare.data(), spare.data() + points},
                                      pairs.data(), 0.5f, -5, 11, work);
    spectrum.insert(spectrum.end(), pairs.end() - 5, pairs.end());
    spectrum.insert(spectrum.end(), pairs.begin(), pairs.begin() + 6);
    return spectrum;
}

// The registers of eight floats are a fast path of the same arithmetic: it must give the same bits as the four-float
// one, at every length and so for every mix of passes. Where the processor lacks them, both runs take the same path.
TEST(ComplexFft, WideRegistersGiveTheSameBits) {
    for (int32_t points = fft::ComplexTransform::kMinSize; points <= 1 << 17; points *= 2) {
        fft::ComplexTransform transform(points);
        const Signal wide = Spectrum(transform, points);
        transform.WideVectors = false;
        EXPECT_EQ(Spectrum(transform, points), wide) << points;
    }
}

}  // namespace
