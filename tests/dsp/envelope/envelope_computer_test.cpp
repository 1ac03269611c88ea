/*
 * Checks envelope evaluation, by single points and in blocks, against worked values, separately
 * computed curves and each other. Build turns a point list into a chain of items, each covering a
 * stretch of X. GetItemAt finds the item for an X, while Render and RenderDouble fill a block from
 * a start position in equal steps. The point at the left end of a segment decides its curve, so
 * the helpers put type and curvature there. The random tests use fixed seeds and report the round,
 * so a failure can be repeated.
 */
#include "dsp/envelope/envelope_computer.h"

#include "core/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The defaults give a straight line: Mode2 without curvature.
REnvelopePoint Point(double x, double y, REnvelopeControlType type = REnvelopeControlType::Mode2, double c = 0) {
    REnvelopePoint point;
    point.X = x;
    point.Y = y;
    point.Type = static_cast<int32_t>(type);
    point.Curvature = c;
    return point;
}

/// One segment from (x0, y0) to (x1, y1) of the given type.
REnvelope Segment(REnvelopeControlType type, double c, double x0 = 0, double y0 = 0, double x1 = 1, double y1 = 1) {
    REnvelope envelope;
    envelope.Points = {Point(x0, y0, type, c), Point(x1, y1)};
    return envelope;
}

TEST(EnvelopeComputer, SegmentsFollowTheirFormulasAtWorkedPoints) {
    using T = REnvelopeControlType;
    // Half a cosine wave, rising from 0 at t = 0 to 1 at t = 1.
    const auto sines = [](double t) { return 0.5 - 0.5 * std::cos(std::numbers::pi * t); };
    // With positive c, Mode1 is c * t^2 + (1 - c) * t and Mode2 has t^4 in place of t^2: at c = t
    // = 0.5 they give 0.375 and 0.28125. Double1 runs such a curve in each half, so X 0.25 is the
    // middle of the first half and gives half of 0.28125. An X outside the segment takes the value
    // of the nearer end.
    struct Case {
        T Type;
        double C, X, Expected;
    };
    // At c = 0.25 Saw has four teeth, so 0.375 is the middle of the second. With negative c the
    // teeth fall: 0.0625 into a tooth is a quarter of it, which gives 0.75. Triangles at 0.25 has
    // four rises and three falls, and 3.5 / 7 is the middle of the fourth of these pieces.
    const Case cases[] = {
        {T::Mode2, 0, 0.25, 0.25},
        {T::Mode2, 0, -1, 0},
        {T::Mode2, 0, 1, 1},
        {T::Mode2, 0, 7, 1},
        {T::Mode1, 0.5, 0.5, 0.375},
        {T::Mode2, 0.5, 0.5, 0.5 * 0.0625 + 0.5 * 0.5},
        {T::Mode2, -0.5, 0.5, -0.5 * 0.0625 + 2 * 0.125 - 3 * 0.25 + 2.5 * 0.5},
        {T::Mode3, 0, 0.3, 0.3},
        {T::Mode3, 1, 0.5, 1 - std::pow(1 - std::pow(0.5, std::exp(3.0)), std::exp(-3.0))},
        {T::Stairs, 0.1, 0.9, 0},
        {T::Stairs, 0.25, 0.3, 0.25},
        {T::Stairs, 0.25, 0.99, 0.75},
        {T::Pulses, 0, 0.3, 0},
        {T::Pulses, 0, 0.7, 1},
        {T::Pulses, 0.25, 0.05, 1},
        {T::Pulses, 0.25, 0.2, 0},
        {T::Sines, 0, 0.3, sines(0.3)},
        {T::Triangles, 0, 0.3, 0.3},
        {T::Triangles, 0.25, 3.5 / 7, 0.5},
        {T::Saw, 0.25, 0.375, 0.5},
        {T::Saw, -0.25, 0.375, 0.5},
        {T::Saw, -0.25, 0.25 + 0.0625, 0.75},
        {T::Double1, 0, 0.75, 0.75},
        {T::Double1, 0.5, 0.25, 0.5 * (0.5 * 0.0625 + 0.25)},
        {T::Free1, 0, 0.4, 0.4},
    };
    for (const Case& c : cases) {
        const REnvelope envelope = Segment(c.Type, c.C);
        EXPECT_NEAR(envelope.GetValueAt(c.X), c.Expected, 1e-12)
            << static_cast<int32_t>(c.Type) << " c " << c.C << " at " << c.X;
    }
}

// Values worked out by hand from the segment formulas, off the unit square and at awkward curvatures.
TEST(EnvelopeComputer, SegmentsOffTheUnitSquareFollowTheirFormulas) {
    using T = REnvelopeControlType;
    struct Case {
        T Type;
        double C, CX, X0, Y0, X1, Y1, X, Expected;
    };
    // Double1 at 0.6 is 0.6 of the way through its first half. Negative c mirrors the curve: 1 -
    // (0.7 * 0.4^4 + 0.3 * 0.4) = 0.86208, and 1 - 0.86208 = 0.13792. The second half bends the
    // other way, so X 1.5 gives 0.7 * 0.0625 + 0.15 = 0.19375 below zero. In Triangles, 6 rises
    // and 5 falls make 11 pieces: 0.4 * 11 = 4.4 lies 0.4 into the fifth, and 0.9 - 0.4 * 0.7 =
    // 0.62.
    const Case cases[] = {
        {T::Mode3, 0.4, 0, 0.2, 0.3, 0.7, -0.5, 0.385, 0.2910052464905944},
        {T::Free1, -0.6, 0.5, 0.1, 0.2, 0.9, 0.7, 0.33, 0.25386029839007374},
        {T::Double1, -0.7, 0, 0, 1, 2, -1, 0.6, 0.13792},
        {T::Double1, -0.7, 0, 0, 1, 2, -1, 1.5, -0.19375},
        {T::Sines, 0.5, 0, 0, 0, 1, 2, 0.123, 0.1676587261593372},  // 16 waves
        {T::Triangles, -0.3, 0, 0, 0.2, 1, 0.9, 0.4, 0.62},         // 6 rises, from 0.9 towards 0.2
    };
    for (const Case& c : cases) {
        REnvelope envelope = Segment(c.Type, c.C, c.X0, c.Y0, c.X1, c.Y1);
        // The segments reach X 2 and Y -1, so the ranges are widened to hold them.
        envelope.MinX = -5, envelope.MaxX = 5, envelope.MinY = -5, envelope.MaxY = 5;
        envelope.Points[0].CurvatureX = c.CX;
        EXPECT_NEAR(envelope.GetValueAt(c.X), c.Expected, 1e-12) << static_cast<int32_t>(c.Type) << " at " << c.X;
    }
}

TEST(EnvelopeComputer, AnUnevenCornerIsRoundedByEitherKindOfCurve) {
    // Zone 0.2 to 0.7 around the corner at 0.4; 0.6 of its left half and 0.3 of its right: 0.28 to 0.49.
    REnvelope envelope;
    envelope.Points = {Point(0, 0), Point(0.4, 1), Point(1, 0.4)};
    REnvelopePoint& corner = envelope.Points[1];
    corner.Flags = 0;
    corner.SmoothX1 = 0.6, corner.SmoothX2 = 0.3;
    struct Case {
        REnvelopeSmoothingType Kind;
        double At035, At045;
    };
    const Case cases[] = {
        {REnvelopeSmoothingType::Mode1, 0.84605066538391, 0.9306666392340823},    // Bezier, tangents meet at 0.4
        {REnvelopeSmoothingType::Mode2, 0.8477777777777779, 0.9316780045351474},  // cubic Hermite
    };
    for (const Case& c : cases) {
        corner.SmoothingType = static_cast<int32_t>(c.Kind);
        REnvelopeComputer computer;
        computer.Build(envelope);
        // The straight item ends where the rounding begins, and the rounding is one item up to
        // 0.49.
        EXPECT_NEAR(computer.GetItemAt(0.279).EndX, 0.28, 1e-15);
        EXPECT_NEAR(computer.GetItemAt(0.3).EndX, 0.49, 1e-15);
        EXPECT_NEAR(envelope.GetValueAt(0.35), c.At035, 1e-12);
        EXPECT_NEAR(envelope.GetValueAt(0.45), c.At045, 1e-12);
        // At both ends the rounding meets the straight lines: 0.28 / 0.4 = 0.7 on the way up, and
        // 1 - 0.09 = 0.91 on the way down, where the slope is -1.
        EXPECT_NEAR(envelope.GetValueAt(0.28), 0.7, 1e-12);
        EXPECT_NEAR(envelope.GetValueAt(0.49), 0.91, 1e-12);
    }
}

TEST(EnvelopeComputer, BezierMatchesItsParametricCurveAndStaysFiniteAtItsEnds) {
    // At -1 and 1 the control point has the X of an end point. There x(s) has a zero derivative,
    // so the slope is not finite, and dividing by that derivative would not give a usable value.
    for (const double cx : {-1.0, -0.4, 0.6, 1.0}) {
        REnvelope envelope = Segment(REnvelopeControlType::Free1, 0.3, 0.2, 0.1, 0.9, 0.8);
        envelope.Points[0].CurvatureX = cx;
        // The curve through parameter s: x(s), y(s) with the control point of the segment.
        const double xc = 0.2 + 0.7 * (cx + 1) / 2, yc = 0.1 + 0.7 * 1.3 / 2;
        // The test goes from s to x and y, whereas GetValueAt gets only x and has to find the
        // place on the curve, so the two ways check each other.
        for (const double s : {0.0, 0.2, 0.5, 0.9, 1.0}) {
            const double x = (1 - s) * (1 - s) * 0.2 + 2 * s * (1 - s) * xc + s * s * 0.9;
            const double y = (1 - s) * (1 - s) * 0.1 + 2 * s * (1 - s) * yc + s * s * 0.8;
            const double value = envelope.GetValueAt(x);
            ASSERT_TRUE(std::isfinite(value)) << cx << " " << s;
            EXPECT_NEAR(value, y, 1e-6) << cx << " " << s;
        }
        for (const double x : {0.2, 0.9 - 1e-12}) EXPECT_TRUE(std::isfinite(envelope.GetValueAt(x)));
    }
}

TEST(EnvelopeComputer, AShortCurvedSegmentFarFromZeroKeepsItsShape) {
    // The segment is 0.0001 wide and starts at 1. A fourth power written out in absolute X would
    // have coefficients near 1e16 that cancel each other and leave no correct digits in a double.
    // The curve keeps its shape only if it is worked out relative to the segment's start.
    for (const auto type : {REnvelopeControlType::Mode1, REnvelopeControlType::Mode2, REnvelopeControlType::Double1}) {
        REnvelope envelope = Segment(type, 0.7, 1, 0, 1.0001, 1);
        envelope.MaxX = 2;
        for (const double t : {0.1, 0.5, 0.9}) {
            const double value = envelope.GetValueAt(1 + t * 0.0001);
            EXPECT_GE(value, -1e-6);
            EXPECT_LE(value, 1 + 1e-6);
        }
        EXPECT_NEAR(envelope.GetValueAt(1 + 0.5 * 0.0001),
                    type == REnvelopeControlType::Mode1   ? 0.7 * 0.25 + 0.15
                    : type == REnvelopeControlType::Mode2 ? 0.7 * 0.0625 + 0.15
                                                          : 0.5,
                    1e-6);
    }
}

TEST(EnvelopeComputer, PointsAtTheSameXGiveAStepWithoutRounding) {
    REnvelope envelope;
    envelope.Points = {Point(0.2, 0.1), Point(0.2 + 1e-9, 0.9), Point(0.8, 0.3)};
    // Rounding is asked for at all three points, but the first two form a step, because 1e-9 apart
    // counts as the same X. Only the last point gets a rounding item.
    for (REnvelopePoint& point : envelope.Points) point.SmoothX1 = 0.5;
    REnvelopeComputer computer;
    computer.Build(envelope);
    // Exactly at the step the earlier point's value still holds.
    EXPECT_EQ(computer.GetItemAt(0.2).GetValue(0.2), 0.1);
    EXPECT_EQ(computer.GetItemCount(), 5);  // before, step, segment, rounding at the last point, after
}

TEST(EnvelopeComputer, TrailingZerosSetWhereTheCurveStaysZero) {
    REnvelope envelope;
    envelope.Points = {Point(0, 1), Point(0.4, 0.5), Point(0.6, 0), Point(1, 0)};
    REnvelopeComputer computer;
    computer.Build(envelope);
    // From the third point on every Y is zero, so the curve stays at zero from 0.6. A last point
    // above zero leaves no such place, and kEnd stands for that.
    EXPECT_EQ(computer.GetZeroFromX(), 0.6);
    envelope.Points[3].Y = 0.2;
    computer.Build(envelope);
    EXPECT_EQ(computer.GetZeroFromX(), REnvelopeComputer::kEnd);
}

TEST(EnvelopeComputer, SmoothSegmentsTakeTheirNeighboursSlopes) {
    REnvelope envelope;
    // The chord slopes are -0.4 / 0.3, then 2, then -0.7 / 0.3. Their sign changes at 0.3 and at
    // 0.7, which makes these the local minimum and maximum.
    envelope.Points = {Point(0, 0.5), Point(0.3, 0.1, REnvelopeControlType::Smooth2), Point(0.7, 0.9), Point(1, 0.2)};
    REnvelopeComputer computer;
    computer.Build(envelope);
    // A local minimum starts its smooth segment flat; the local maximum takes the mean of its chord slopes.
    EXPECT_NEAR(computer.GetItemAt(0.3).GetSlopeRight(0.3), 0, 1e-6);
    EXPECT_NEAR(computer.GetItemAt(0.5).GetSlopeLeft(0.7), (2.0 + (0.2 - 0.9) / 0.3) / 2, 1e-6);
    // Smooth1 takes the slope of the neighbouring chord at each end, without averaging and without
    // flattening the minimum.
    envelope.Points[1].Type = static_cast<int32_t>(REnvelopeControlType::Smooth1);
    computer.Build(envelope);
    EXPECT_NEAR(computer.GetItemAt(0.3).GetSlopeRight(0.3), -0.4 / 0.3, 1e-6);
    EXPECT_NEAR(computer.GetItemAt(0.5).GetSlopeLeft(0.7), 0.7 / -0.3, 1e-6);
}

TEST(EnvelopeComputer, ASmoothNeighbourAsCloseAsValidationAllowsMakesNoSwing) {
    // Validation separates equal points by 1e-10; such a neighbour is a jump, not a chord with a slope near 1e10.
    REnvelope envelope;
    envelope.Points = {Point(0.3, 0), Point(0.3 + 1e-10, 0.5, REnvelopeControlType::Smooth2), Point(1, 1)};
    envelope.ValidatePoints();
    REnvelopeComputer computer;
    computer.Build(envelope);
    std::vector<double> block(1000);
    computer.RenderDouble(block.data(), 0.3, 0.0007, 1000);
    // Starts at 1 because sample 0 lies on the jump itself. The other samples run from Y 0.5 to 1,
    // so a value outside these bounds would be an overshoot.
    for (size_t i = 1; i < block.size(); ++i) {
        ASSERT_GE(block[i], 0.5) << i;
        ASSERT_LE(block[i], 1.0) << i;
    }
}

TEST(EnvelopeComputer, AnUnknownControlTypeIsRefusedWhereASegmentUsesIt) {
    REnvelope envelope = Segment(REnvelopeControlType::Mode2, 0, 0, 0.2, 1, 0.6);
    envelope.Points[1].Type = -3;  // the last point starts no segment
    REnvelopeComputer computer;
    computer.Build(envelope);
    EXPECT_NEAR(computer.GetItemAt(0.5).GetValue(0.5), 0.4, 1e-12);
    // One past the last type, and one below the first.
    for (const int32_t type : {12, -1}) {
        envelope.Points[0].Type = type;
        // The chain built before does not survive the throw: its values ran from 0.2 to 0.6, not
        // at a constant 0.5.
        EXPECT_THROW(computer.Build(envelope), RException);
        // The chain left behind still answers, with the middle of the Y range.
        std::vector<float> block(16, -1.0f);
        // The block was filled with -1, so a sample that Render left out would show.
        computer.Render(block.data(), 0, 0.1, 16);
        for (const float value : block) EXPECT_EQ(value, 0.5f);
    }
}

/// A random envelope of every type, with rounded corners of both kinds.
REnvelope RandomEnvelope(std::mt19937& random, double smoothingLimit) {
    std::uniform_real_distribution<double> unit(0, 1), signedUnit(-1, 1);
    REnvelope envelope;
    // 2 to 10 points.
    const int32_t count = 2 + static_cast<int32_t>(random() % 9);
    for (int32_t i = 0; i < count; ++i) {
        REnvelopePoint point =
            Point(unit(random), unit(random), static_cast<REnvelopeControlType>(random() % 12), signedUnit(random));
        point.CurvatureX = signedUnit(random);
        point.SmoothX1 = unit(random) * smoothingLimit;
        point.SmoothX2 = unit(random) * smoothingLimit;
        point.Flags = static_cast<uint32_t>(random() % 16);
        point.SmoothingType = static_cast<int32_t>(random() % 2);
        envelope.Points.push_back(point);
    }
    // The X values were drawn in no order, so the list has to be validated before a computer is
    // built from it.
    envelope.ValidatePoints();
    return envelope;
}

// True for any X within a segment of type 4, 7 or 8, with 1e-6 added at both ends, not only close
// to a step. The caller leaves out such samples entirely.
bool OnStepBoundary(const REnvelope& envelope, double x) {
    for (size_t i = 0; i + 1 < envelope.Points.size(); ++i) {
        const REnvelopePoint &a = envelope.Points[i], &b = envelope.Points[i + 1];
        if (x < a.X - 1e-6 || x > b.X + 1e-6) continue;
        const int32_t type = a.Type;
        if (type == 7 || type == 8 || type == 4) return true;  // runs may give a boundary sample to the earlier step
    }
    return false;
}

TEST(EnvelopeComputer, BlocksEqualPointEvaluationAcrossItemBoundaries) {
    std::mt19937 random(7);
    for (int32_t round = 0; round < 200; ++round) {
        const REnvelope envelope = RandomEnvelope(random, 1);
        REnvelopeComputer computer;
        computer.Build(envelope);
        const int32_t n = 1000;
        // The 1000 samples run from -0.1 to about 1.1, so the stretches before the first point and
        // after the last are covered too.
        const double dx = 1.2 / n;
        std::vector<double> doubles(n);
        std::vector<float> floats(n);
        // Copied before any rendering, so the float block starts from a freshly built state, not
        // from where the double blocks stopped.
        REnvelopeComputer copy = computer;
        computer.RenderDouble(doubles.data(), -0.1, dx, n / 2);
        // Begins at 0.5, where the first half ended: a curve rendered in two calls must match
        // point evaluation just as the single float call must.
        computer.RenderDouble(doubles.data() + n / 2, -0.1 + n / 2 * dx, dx, n / 2);
        copy.Render(floats.data(), -0.1, dx, n);
        for (int32_t i = 0; i < n; ++i) {
            const double x = -0.1 + i * dx;
            if (OnStepBoundary(envelope, x)) continue;
            const double expected = computer.GetItemAt(x).GetValue(x);
            // The tolerance is absolute up to a value of 1 and relative above it. The float block
            // gets ten times as much because a float holds only about seven digits.
            ASSERT_NEAR(doubles[i], expected, 1e-7 * std::max(1.0, std::abs(expected))) << round << " at " << x;
            ASSERT_NEAR(floats[i], expected, 1e-6 * std::max(1.0, std::abs(expected))) << round << " at " << x;
        }
    }
}

TEST(EnvelopeComputer, SmoothingBeyondItsRangeNeverWritesOutsideTheBlock) {
    std::mt19937 random(11);
    for (int32_t round = 0; round < 200; ++round) {
        REnvelope envelope = RandomEnvelope(random, 1);
        // Applied after validation, so Build itself meets the amounts outside 0 to 1: up to 5 on
        // one side and down to -5 on the other.
        for (REnvelopePoint& point : envelope.Points) point.SmoothX1 *= 5, point.SmoothX2 = -point.SmoothX2 * 5;
        REnvelopeComputer computer;
        computer.Build(envelope);
        std::vector<float> block(512 + 2, 123.0f);
        // Rendering starts at the second element, which leaves one guard value on each side of the
        // 512 samples.
        computer.Render(block.data() + 1, 0, 1.0 / 512, 512);
        EXPECT_EQ(block.front(), 123.0f);
        EXPECT_EQ(block.back(), 123.0f);
        for (int32_t i = 1; i <= 512; ++i) ASSERT_TRUE(std::isfinite(block[i])) << round << " " << i;
        // 512 steps of 1 / 512 lead to 1, the X after the last sample.
        EXPECT_DOUBLE_EQ(computer.GetPosition(), 1.0);
    }
}

}  // namespace
