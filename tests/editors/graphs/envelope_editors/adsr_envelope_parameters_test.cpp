/*
 * Drives the ADSR and envelope parameters as a host would, through numbered subs with values from
 * 0 to 1, and checks what reaches the stored objects. The parameters work on the fixture's own
 * ADSR and graph, so a test can set a value through the parameter and read the field directly, or
 * the reverse. The effect records the last change reported to it; tests put 7 there first when
 * they need to see whether a call reports anything. Small fakes stand in for the editor and the
 * graph that the parameter templates take as type arguments.
 */
#include "plugin/parameters/adsr_envelope_parameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/event.h"
#include "core/library.h"
#include "gui_core/control.h"
#include "support/plugin/test_effect.h"

namespace {

/// What the ADSR parameters expect of the ADSR's editor, and a count of its refreshes.
class FakeADSREditor : public RControl {
public:
    using RControl::RControl;
    void InvalidateOnChange() override { ++Refreshes; }
    REvent<ROnNotifyParams> OnChange;
    int32_t Refreshes = 0;
};

/// What the envelope parameters expect of a graph: its envelope and its change event.
struct FakeGraph {
    REnvelope& GetEnvelope() { return Envelope; }
    void ResetVisibleRange(RControl&) { ++Resets; }
    REnvelope Envelope;
    REvent<ROnNotifyParams> OnChange;
    int32_t Resets = 0;
};

using ADSR = ParameterADSRT<FakeADSREditor>;
using EnvelopeOfGraph = ParameterEnvelopeT<ParameterEnvelopeBase_GraphT<FakeGraph, RControl>>;

class ADSREnvelopeParametersTest : public testing::Test {
protected:
    ADSREnvelopeParametersTest() {
        // Three points in X order, the middle one with a neighbour on either side. With four subs
        // to a point, the middle point owns subs 4 to 7.
        Graph.Envelope.Points = {REnvelopePoint{.X = 0, .Y = 0}, REnvelopePoint{.X = 0.5, .Y = 0.5},
                                 REnvelopePoint{.X = 1, .Y = 1}};
    }

    TestEffect Effect;
    RADSR Adsr;
    FakeGraph Graph;
};

TEST_F(ADSREnvelopeParametersTest, ADSRTimesRunOnAFourthPowerTravelInMilliseconds) {
    ADSR adsr("ADSR", Effect, Adsr, nullptr);
    adsr.SetValue(ADSR::kAttack, 0.5, false);
    // The travel is raised to the fourth power and scaled by ten: 0.5^4 = 0.0625, times 10 is
    // 0.625 seconds. Text is in milliseconds, so parsing "625" must run the same curve backwards
    // to 0.5.
    EXPECT_DOUBLE_EQ(Adsr.Attack, 0.625);
    EXPECT_DOUBLE_EQ(adsr.GetValue(ADSR::kAttack), 0.5);
    EXPECT_EQ(adsr.GetValueName(ADSR::kAttack), RValueTimeMS::ToText(0.625));
    EXPECT_DOUBLE_EQ(adsr.ParseValueName(ADSR::kAttack, "625"), 0.5);
    EXPECT_EQ(Effect.LastChanged, RPlugin::kObjectChanged);
    // The envelope was rebuilt from the new attack.
    EXPECT_GT(Adsr.AttackEnd, 0.6);

    // Shapes are signed and parse in stored units.
    adsr.SetValue(ADSR::kDecayShape, 0.25, false);
    // A shape maps 0..1 onto -1..1, so 0.25 becomes 0.25 * 2 - 1 = -0.5, and parsing "-0.5" leads
    // back to 0.25.
    EXPECT_DOUBLE_EQ(Adsr.DecayShape, -0.5);
    EXPECT_DOUBLE_EQ(adsr.ParseValueName(ADSR::kDecayShape, "-0.5"), 0.25);
    EXPECT_DOUBLE_EQ(adsr.ParseValueName(ADSR::kSustain, "0.5"), 0.5);
    EXPECT_EQ(adsr.GetName(ADSR::kReleaseShape), "Release shape");
    EXPECT_FALSE(adsr.CanInterpolate(0));
}

TEST_F(ADSREnvelopeParametersTest, TheReservedValueIsStoredAndNeverReported) {
    ADSR adsr("ADSR", Effect, Adsr, nullptr);
    Effect.LastChanged = 7;
    const double attackEnd = Adsr.AttackEnd;
    // Subs past the named settings behave like the reserved one: they read back what was set, yet
    // leave both the effect's record and the computed attack end as they were.
    for (int32_t sub : {10, 11, 40}) {
        adsr.SetValue(sub, 0.25, false);
        EXPECT_DOUBLE_EQ(adsr.GetValue(sub), 0.25);
    }
    EXPECT_EQ(Effect.LastChanged, 7);
    EXPECT_EQ(Adsr.AttackEnd, attackEnd);
    EXPECT_EQ(adsr.GetValueName(ADSR::kReserved), "0.250000");
}

TEST_F(ADSREnvelopeParametersTest, RandomizeKeepsTheDelayAndDrawsWithinTheRanges) {
    ADSR adsr("ADSR", Effect, Adsr, nullptr);
    Adsr.Delay = 0.3;
    // A fixed seed makes the draw repeatable. The delay is set beforehand to a value of its own,
    // so that an overwritten delay would show.
    RLibrary::RandomSeed = 1234;
    adsr.Randomize(0.1);
    EXPECT_DOUBLE_EQ(Adsr.Delay, 0.3);
    EXPECT_LE(Adsr.Attack, 0.1);
    EXPECT_LE(Adsr.Hold, 0.01);
    EXPECT_LE(Adsr.Release, 10);
    for (double shape : {Adsr.AttackShape, Adsr.DecayShape, Adsr.ReleaseShape}) EXPECT_LE(std::abs(shape), 1);
    EXPECT_EQ(Effect.LastChanged, RPlugin::kObjectChanged);
}

TEST_F(ADSREnvelopeParametersTest, EnvelopePointsOutsideTheListReadAsNothing) {
    EnvelopeOfGraph envelope("Envelope", Effect, Graph, nullptr, nullptr);
    // Five points of four subs each make 20. Sub 13 is 3 * 4 + 1, the second value of the fourth
    // point, hence "Point 4 Y".
    EXPECT_EQ(envelope.Count, 20);
    EXPECT_EQ(envelope.GetName(13), "Point 4 Y");
    // Subs 12 to 19 belong to points 4 and 5, while the envelope holds three. Reading them gives 0
    // and an empty text, and writing one neither adds a point nor reports a change.
    for (int32_t sub = 12; sub < 20; ++sub) {
        EXPECT_EQ(envelope.GetValue(sub), 0);
        EXPECT_TRUE(envelope.GetValueName(sub).IsEmpty());
    }
    Effect.LastChanged = 7;
    envelope.SetValue(13, 0.9, false);
    EXPECT_EQ(Effect.LastChanged, 7);
    EXPECT_EQ(Graph.Envelope.Points.size(), 3u);

    // Only the first five points are the host's, however many the envelope has.
    REnvelopePoints& points = Graph.Envelope.Points;
    for (double x = 0.05; points.size() < 7; x += 0.01) points.push_back(REnvelopePoint{.X = x, .Y = 0.5});
    Graph.Envelope.SortPoints();
    // After sorting, the four added points lie between the first and the old middle one, so index
    // 5 is the point at X 0.5. Sub 21 = 5 * 4 + 1 would be its Y.
    const REnvelopePoint sixth = points[5];
    EXPECT_EQ(envelope.GetValue(21), 0);
    EXPECT_TRUE(envelope.GetValueName(21).IsEmpty());
    envelope.SetValue(21, 0.9, false);
    EXPECT_EQ(points[5].Y, sixth.Y);
    EXPECT_EQ(Effect.LastChanged, 7);
}

TEST_F(ADSREnvelopeParametersTest, AMovedXStopsShortOfItsNeighbours) {
    EnvelopeOfGraph envelope("Envelope", Effect, Graph, nullptr, nullptr);
    REnvelopePoints& points = Graph.Envelope.Points;
    envelope.SetValue(4, 1.0, false);  // point 2 X, beyond the last point
    // A gap of 1e-10 is kept to either neighbour, so a move cannot make two points share an X or
    // change their order.
    EXPECT_DOUBLE_EQ(points[1].X, 1 - 1e-10);
    envelope.SetValue(4, 0.0, false);
    EXPECT_DOUBLE_EQ(points[1].X, 1e-10);
    // The second point still stands at 1e-10 from the call above; less the gap of 1e-10 that
    // leaves 0, so 0.3 is cut back to 0.
    envelope.SetValue(0, 0.3, false);  // the first point has no left neighbour, and stops at the second
    EXPECT_DOUBLE_EQ(points[0].X, 0.0);
    EXPECT_EQ(Effect.LastChanged, RPlugin::kObjectChanged);
}

TEST_F(ADSREnvelopeParametersTest, FixedAndLockedPointsTakeOnlyWhatTheirFlagsAllow) {
    EnvelopeOfGraph envelope("Envelope", Effect, Graph, nullptr, nullptr);
    REnvelopePoint& middle = Graph.Envelope.Points[1];
    middle.Flags = kEnvelopeFixedX;
    envelope.SetValue(4, 0.8, false);
    envelope.SetValue(5, 0.8, false);
    envelope.SetValue(6, 0.75, false);
    envelope.SetValue(7, 0.3, false);
    EXPECT_DOUBLE_EQ(middle.X, 0.5);
    EXPECT_DOUBLE_EQ(middle.Y, 0.8);
    // Curvature is signed like the ADSR shapes: 0.75 * 2 - 1 = 0.5. The one smoothing sub writes
    // both smoothing fields with the same value.
    EXPECT_DOUBLE_EQ(middle.Curvature, 0.5);
    EXPECT_DOUBLE_EQ(middle.SmoothX1, 0.3);
    EXPECT_DOUBLE_EQ(middle.SmoothX2, 0.3);

    middle.Flags = kEnvelopeLocked;
    const REnvelopePoint before = middle;
    Effect.LastChanged = 7;
    for (int32_t sub = 4; sub < 8; ++sub) envelope.SetValue(sub, 0.1, false);
    EXPECT_EQ(middle, before);
    // A locked point keeps all its values, but the write is still reported to the effect, unlike a
    // write to a point that does not exist.
    EXPECT_EQ(Effect.LastChanged, RPlugin::kObjectChanged);
}

TEST_F(ADSREnvelopeParametersTest, EnvelopeTexts) {
    EnvelopeOfGraph envelope("Envelope", Effect, Graph, nullptr, nullptr);
    Graph.Envelope.MinY = -1;
    Graph.Envelope.Points[1].Curvature = -0.5;
    // Y is reported as a share of the limits: (0.5 + 1) / 2 = 0.75. Curvature keeps its sign in
    // the text, so -0.5 is shown as such while its value is 0.25.
    EXPECT_DOUBLE_EQ(envelope.GetValue(5), 0.75);
    EXPECT_EQ(envelope.GetValueName(5), RValuePercents::ToText(0.75));
    EXPECT_EQ(envelope.GetValueName(6), RValuePercents::ToText(-0.5));
    EXPECT_DOUBLE_EQ(envelope.GetValue(6), 0.25);
    EXPECT_EQ(envelope.GetValueNameFrom01(6, 0.25), RValuePercents::ToText(-0.5));
    EXPECT_DOUBLE_EQ(envelope.ParseValueName(6, "-50"), 0.25);
    EXPECT_DOUBLE_EQ(envelope.ParseValueName(5, "75"), 0.75);
    EXPECT_EQ(envelope.GetID(0), JoinIdentity(RString(), "Envelope"_s));
}

}  // namespace
