#include "dsp/vector/complex_fft.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/dsp/signals.h"

namespace {

/// The spectra that `transform` makes of `points` complex points of noise, through each of its entries.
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
    // From points that lie in memory as pairs.
    const Signal pairedPoints = Noise(2 * static_cast<size_t>(points), static_cast<uint32_t>(points) + 1);
    const fft::SplitArray fromPairs = transform.RunOnPairs(pairedPoints.data(), {data.data(), data.data() + points},
                                                           {spare.data(), spare.data() + points});
    spectrum.insert(spectrum.end(), fromPairs.Re, fromPairs.Re + points);
    spectrum.insert(spectrum.end(), fromPairs.Im, fromPairs.Im + points);
    // And only a few of its bins, round the end, into pairs that hold none of them yet: the same floats as the whole.
    Noise(2 * static_cast<size_t>(points), static_cast<uint32_t>(points)).swap(data);
    const Signal whole = pairs;
    std::fill(pairs.begin(), pairs.end(), 0.0f);
    fft::ComplexTransform::PartWork work(points);
    transform.RunIntoSwappedPairsPart({data.data(), data.data() + points}, {spare.data(), spare.data() + points},
                                      pairs.data(), 0.5f, -5, 11, work);
    for (size_t k = 0; k < 11; ++k) {
        const size_t at = (pairs.size() - 5 + k) % pairs.size();
        EXPECT_EQ(pairs[at], whole[at]) << points << " " << at;
    }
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
