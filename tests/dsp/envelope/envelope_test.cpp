/*
 * Checks the point list of an envelope: its validation, removing and appending points, the value
 * with fewer than two points, and the names of the types. ValidatePoints works on the list in
 * place and may move, reorder or drop points, so the tests compare the whole resulting list and
 * its length. Names and numbers are converted in both directions, with different answers to
 * unknown input.
 */
#include "dsp/envelope/envelope.h"

#include "core/exception.h"
#include "dsp/envelope/envelope_computer.h"

#include <gtest/gtest.h>

namespace {

REnvelopePoint Point(double x, double y, uint32_t extraFlags = 0) {
    REnvelopePoint point;
    point.X = x;
    point.Y = y;
    point.Flags |= extraFlags;
    return point;
}

std::vector<double> Xs(const REnvelope& envelope) {
    std::vector<double> xs;
    for (const REnvelopePoint& point : envelope.Points) xs.push_back(point.X);
    return xs;
}

TEST(Envelope, ValidationSeparatesClampsAndOrdersInTheListsOwnOrder) {
    // Of two points that clash, the earlier moves below the later one, unless it is locked: then
    // the later moves up, from 0.2 to 0.5 + d. A fixed point at the end of the range cannot move
    // down and its neighbour cannot move past 1, so only one of them stays.
    struct Case {
        const char* Name;
        REnvelopePoints Points;
        std::vector<double> Expected;
    };
    // The gap between separated points. Three equal points show one pass from left to right: the
    // first moves below the second, then the second below the third, and the first is not visited
    // again, so two share 0.3 - d.
    const double d = 1e-10;
    const Case cases[] = {
        {"three equal", {Point(0.3, 0), Point(0.3, 0), Point(0.3, 0)}, {0.3 - d, 0.3 - d, 0.3}},
        {"locked last", {Point(0.3, 0), Point(0.3, 0), Point(0.3, 0, kEnvelopeLocked)}, {0.3 - d, 0.3 - d, 0.3}},
        {"both at the end", {Point(1, 0), Point(1, 0)}, {1 - d, 1}},
        {"fixed then free at the end", {Point(1, 0, kEnvelopeFixedX), Point(1, 0)}, {1}},
        {"out of order", {Point(0.5, 0), Point(0.2, 0)}, {0.2 - d, 0.2}},
        {"locked out of order", {Point(0.5, 0, kEnvelopeLocked), Point(0.2, 0)}, {0.5, 0.5 + d}},
        {"below the range", {Point(-3, 0), Point(0.5, 0)}, {0, 0.5}},
    };
    for (const Case& c : cases) {
        REnvelope envelope;
        envelope.Points = c.Points;
        envelope.ValidatePoints();
        const std::vector<double> xs = Xs(envelope);
        ASSERT_EQ(xs.size(), c.Expected.size()) << c.Name;
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_DOUBLE_EQ(xs[i], c.Expected[i]) << c.Name << " " << i;
    }
}

TEST(Envelope, ValidationClampsYAndSortsFixedPointsFirstAtEqualX) {
    REnvelope envelope;
    envelope.Points = {Point(0.6, 7, kEnvelopeLocked), Point(0.4, -2, kEnvelopeLocked),
                       Point(0.4, 0.5, kEnvelopeLocked)};
    envelope.Points[2].Flags |= kEnvelopeFixedX | kEnvelopeFixedY;
    // A lock does not exempt a point from the Y range or from sorting: 7 becomes 1, -2 becomes 0,
    // and the point at 0.6 moves from first to last.
    envelope.ValidatePoints();
    ASSERT_EQ(envelope.Points.size(), 3u);
    EXPECT_EQ(envelope.Points[0].Y, 0.5);  // fixed in both axes: before its twin at equal X
    EXPECT_EQ(envelope.Points[1].Y, 0);
    EXPECT_EQ(envelope.Points[2].X, 0.6);
    EXPECT_EQ(envelope.Points[2].Y, 1);
}

TEST(Envelope, RemovePointAtHandsBackThePointOrThrows) {
    REnvelope envelope;
    envelope.Points = {Point(0.1, 0.2), Point(0.5, 0.6)};
    // An index equal to the size is already out of range, and a refused call removes nothing.
    EXPECT_THROW(envelope.RemovePointAt(2), RException);
    EXPECT_THROW(envelope.RemovePointAt(-1), RException);
    EXPECT_EQ(envelope.Points.size(), 2u);
    EXPECT_EQ(envelope.RemovePointAt(0), Point(0.1, 0.2));
    EXPECT_EQ(Xs(envelope), std::vector<double>{0.5});
    envelope.AppendPoints({Point(0.7, 0), Point(0.8, 0)});
    EXPECT_EQ(Xs(envelope), (std::vector<double>{0.5, 0.7, 0.8}));
}

TEST(Envelope, ValueOfAnEmptyOrSinglePointEnvelope) {
    REnvelope envelope;
    envelope.MinY = -2;
    // Without points the value is the middle of the Y range: (-2 + 1) / 2.
    EXPECT_EQ(envelope.GetValueAt(0.3), -0.5);
    envelope.Points = {Point(0.4, 0.7)};
    // A single point gives its own Y everywhere, on both sides and outside the X range.
    for (const double x : {-5.0, 0.0, 0.4, 3.0}) EXPECT_EQ(envelope.GetValueAt(x), 0.7);
}

TEST(Envelope, NamesAndTheirParsersAgree) {
    for (int32_t i = 0; i < REnvelope::kControlTypeCount; ++i)
        EXPECT_EQ(REnvelope::ParseControlType(REnvelope::GetControlTypeName(i)), i);
    // Parsing ignores case but needs the whole name: "Cosines" does not match "Sines". An unknown
    // name gives 0, which is also a valid number, so a caller cannot tell the two apart.
    EXPECT_EQ(REnvelope::ParseControlType(u"sines"), 11);
    EXPECT_EQ(REnvelope::ParseControlType(u"Cosines"), 0);
    EXPECT_EQ(REnvelope::ParseSmoothingType(u"MODE 2"), 1);
    EXPECT_EQ(REnvelope::ParseSmoothingType(u""), 0);
    EXPECT_EQ(REnvelope::GetControlTypeName(3), u"Free 1");
    EXPECT_EQ(REnvelope::GetControlTypeName(11), u"Sines");
    EXPECT_EQ(REnvelope::GetSmoothingTypeName(1), u"Mode 2");
    // In the other direction there is no fallback: a number outside the table throws.
    EXPECT_THROW(REnvelope::GetControlTypeName(12), RException);
    EXPECT_THROW(REnvelope::GetSmoothingTypeName(-1), RException);
}

}  // namespace
