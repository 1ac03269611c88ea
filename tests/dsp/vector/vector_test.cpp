/*
 * Checks the vector routines, the polynomial tables and the denormal guard against results that
 * can be worked out by hand or by a plain loop. The first test drives a table of routines, each
 * paired with its one-element formula, through short lengths and shifted start addresses. The
 * others use small inputs whose results floats hold exactly, so they compare for equality rather
 * than within a tolerance.
 */
#include "dsp/vector/vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "dsp/vector/denormal_flush.h"
#include "dsp/vector/polynomial.h"
#include "support/dsp/signals.h"

namespace {

// Fast works on n elements in place; Plain gives one element from the old destination value and
// the two inputs. A routine that ignores an argument drops it in its lambda, and constants such as
// 3 must be the same in both.
struct Routine {
    const char* Name;
    std::function<void(float* dst, const float* a, const float* b, int32_t n)> Fast;
    std::function<float(float dst, float a, float b)> Plain;
};

TEST(Vector, MatchesPlainLoopsAtEveryLengthAndAlignment) {
    using namespace RVector;
    const Routine routines[] = {
        {"AddConstant", [](auto d, auto, auto, auto n) { AddConstant(d, n, 3); },
         [](auto d, auto, auto) { return d + 3; }},
        {"Add", [](auto d, auto a, auto, auto n) { Add(d, a, n); }, [](auto d, auto a, auto) { return d + a; }},
        {"Scale", [](auto d, auto, auto, auto n) { Scale(d, n, 3); }, [](auto d, auto, auto) { return d * 3; }},
        {"ScaleCopy", [](auto d, auto a, auto, auto n) { ScaleCopy(d, a, n, 3); },
         [](auto, auto a, auto) { return a * 3; }},
        {"MulAdd", [](auto d, auto a, auto, auto n) { MulAdd(d, a, n, 3); },
         [](auto d, auto a, auto) { return d + a * 3; }},
        {"Multiply", Multiply, [](auto, auto a, auto b) { return a * b; }},
        {"AddProduct", AddProduct, [](auto d, auto a, auto b) { return d + a * b; }},
        {"Blend", [](auto d, auto a, auto b, auto n) { Blend(d, a, 3, b, 5, n); },
         [](auto, auto a, auto b) { return a * 3 + b * 5; }},
        {"BlendInto", [](auto d, auto a, auto b, auto n) { BlendInto(d, a, b, n, 0.25f); },
         [](auto, auto a, auto b) { return a * 0.25f + b * 0.75f; }},
        {"Clamp", [](auto d, auto, auto, auto n) { Clamp(d, n, -0.5f, 0.25f); },
         [](auto d, auto, auto) { return std::clamp(d, -0.5f, 0.25f); }},
    };
    // The furthest index touched is 3 + 39 = 42, so floats remain behind the worked range to
    // reveal a write past the end.
    const Signal start = Noise(48, 1), a = Noise(48, 2), b = Noise(48, 3);
    for (const Routine& routine : routines) {
        for (int32_t n = 0; n <= 40; ++n) {
            for (int32_t shifts = 0; shifts < 16; ++shifts) {
                // Splits one counter into two offsets from 0 to 3: shifts = 7 gives to = 3 and
                // from = 1. The second input stays at offset 1.
                const int32_t to = shifts % 4, from = shifts / 4;
                Signal actual = start, expected = start;
                routine.Fast(&actual[to], &a[from], &b[1], n);
                for (int32_t i = 0; i < n; ++i) expected[to + i] = routine.Plain(start[to + i], a[from + i], b[1 + i]);
                // Compares whole buffers, so a change before the first or after the last of the n
                // elements fails too, as does any write at n = 0.
                ASSERT_EQ(actual, expected) << routine.Name << " of " << n;
            }
        }
    }
}

TEST(Vector, ReductionsSeeEveryValue) {
    EXPECT_EQ(RVector::PeakAbs(nullptr, 0), 0);
    for (int32_t n = 1; n <= 21; ++n) {
        for (int32_t peak = 0; peak < n; ++peak) {
            Signal x(n, 0.5f);
            // The one odd value visits each index in turn, so a skipped element shows. It is
            // negative, so PeakAbs must take the magnitude. For n = 3 the results are 2, -1 and
            // 4.5.
            x[peak] = -2;
            ASSERT_EQ(RVector::PeakAbs(x.data(), n), 2);
            ASSERT_EQ(RVector::Sum(x.data(), n), 0.5f * (n - 1) - 2);
            ASSERT_EQ(RVector::DotProduct(x.data(), x.data(), n), 0.25f * (n - 1) + 4);
        }
    }
}

TEST(Vector, RampsAndConverts) {
    const Signal twos(4, 2);
    Signal out(4);
    // The gain starts at 0 and rises by 0.25 a sample, giving 2 * 0, 2 * 0.25, 2 * 0.5 and 2 *
    // 0.75.
    RVector::RampMultiply(out.data(), twos.data(), 4, 0, 0.25f);
    EXPECT_EQ(out, (Signal{0, 0.5f, 1, 1.5f}));
    RVector::RampMultiply(out.data(), twos.data(), 4, 1, 0);
    EXPECT_EQ(out, twos);
    // Source and destination may be the same buffer.
    RVector::RampMultiply(out.data(), out.data(), 4, 3, 0);
    EXPECT_EQ(out, Signal(4, 6));

    const int32_t integers[] = {-32768, 0, 16384, 8192};
    RVector::ConvertInt32(out.data(), integers, 4, 1.0f / 32768);
    EXPECT_EQ(out, (Signal{-1, 0, 0.5f, 0.25f}));
}

TEST(Vector, ResizeLinearLeavesDegenerateSizesAlone) {
    // Equal lengths, a target of one value and an empty source have nothing to interpolate, so the
    // buffer must stay untouched.
    for (const auto& [from, to] : {std::pair{3, 3}, {3, 1}, {0, 3}}) {
        Signal x = {1, 5, 2};
        RVector::ResizeLinear(x.data(), from, to);
        EXPECT_EQ(x, (Signal{1, 5, 2}));
    }
}

TEST(Polynomial, TabulatesCurves) {
    const double c[] = {1, 2, 3, 4, 5};
    std::vector<double> out(3);
    // Coefficients run from the highest power down, and the arguments are start, step and count: x
    // * x + 2x + 3 at 0, 1 and 2 gives 3, 6 and 11.
    RVector::PolyQuadratic(c, out.data(), 0, 1, 3);
    EXPECT_EQ(out, (std::vector<double>{3, 6, 11}));
    RVector::PolyCubic(c, out.data(), 0, 1, 3);
    EXPECT_EQ(out, (std::vector<double>{4, 10, 26}));

    Signal floats(3);
    // A negative step walks backwards over x = 2, 1, 0; at 2 the sum is 16 + 16 + 12 + 8 + 5 = 57.
    RVector::PolyQuartic(c, floats.data(), 2, -1, 3);
    EXPECT_EQ(floats, (Signal{57, 15, 5}));

    // u = 1 + 0.5 * sqrt(2t - 4); at t = 0 the root is of a negative number.
    const double p[] = {1, -4, 2, 0.5};
    // The negative root counts as 0, so t = 0 and t = 2 both give u = 1 and 1 + 2 + 3 = 6; t = 4
    // gives u = 2 and 11.
    RVector::PolyBezier(c, p, floats.data(), 0, 2, 3);
    EXPECT_EQ(floats, (Signal{6, 6, 11}));
}

TEST(DenormalFlush, ReadsAndFlushesDenormalNumbersAsZeroInItsScopeAlone) {
    // Volatile, so that the compiler leaves the arithmetic to the processor.
    volatile float denormal = std::numeric_limits<float>::denorm_min() * 8;
    // The smallest normal number: halving it tests a denormal result, while the variable above
    // tests a denormal operand.
    volatile float smallest = std::numeric_limits<float>::min();
    // The register also holds sticky exception flags, so the later comparison covers those as
    // well. It comes before the last two checks, whose denormal arithmetic may set such flags
    // itself.
    const unsigned mode = _mm_getcsr();
    {
        const RDenormalFlush flush;
        EXPECT_EQ(denormal * 1.0f, 0.0f);
        EXPECT_EQ(smallest * 0.5f, 0.0f);
    }
    // The thread's whole mode is as it was.
    EXPECT_EQ(_mm_getcsr(), mode);
    EXPECT_GT(denormal * 1.0f, 0.0f);
    EXPECT_GT(smallest * 0.5f, 0.0f);
}

}  // namespace
