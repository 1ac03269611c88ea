/*
 * Checks how phase settings become a list of envelope points, and that the built-in computer
 * renders the same curve. The tests start from one common set of phases, change some fields and
 * then call UpdateEnvelope, which rebuilds the points, ReleaseEnd and the computer together.
 * Results are therefore read only after that call. When the lock cannot be taken, the call must
 * throw and leave the points and ReleaseEnd as they were.
 */
#include "dsp/envelope/adsr.h"

#include "core/exception.h"
#include "core/lock.h"

#include <gtest/gtest.h>

namespace {

using Corners = std::vector<std::pair<double, double>>;

Corners CornersOf(const REnvelope& envelope) {
    Corners corners;
    for (const REnvelopePoint& point : envelope.Points) corners.emplace_back(point.X, point.Y);
    return corners;
}

RADSR Standard() {
    RADSR adsr;
    adsr.Attack = 1;
    adsr.Decay = 1;
    adsr.Sustain = 0.5;
    adsr.Release = 2;
    return adsr;
}

TEST(ADSR, FixedConstructionPlacesEveryPhase) {
    struct Case {
        const char* Name;
        void (*Change)(RADSR&);
        Corners Expected;
    };
    // In the plain case attack ends at 1, decay at 2, a fixed sustain stretch of 0.05 at 2.05 and
    // release at 4.05. TimeScale stretches that sustain as well, to 0.1. At full sustain the decay
    // would be flat, so its corner at 2 is left out.
    const Case cases[] = {
        {"plain", [](RADSR&) {}, {{0, 0}, {1, 1}, {2, 0.5}, {2.05, 0.5}, {4.05, 0}}},
        {"delay", [](RADSR& a) { a.Delay = 0.5; }, {{0, 0}, {0.5, 0}, {1.5, 1}, {2.5, 0.5}, {2.55, 0.5}, {4.55, 0}}},
        {"full sustain", [](RADSR& a) { a.Sustain = 1; }, {{0, 0}, {1, 1}, {2.05, 1}, {4.05, 0}}},
        {"hold", [](RADSR& a) { a.Hold = 0.3; }, {{0, 0}, {1, 1}, {1.3, 1}, {2.3, 0.5}, {2.35, 0.5}, {4.35, 0}}},
        {"scaled", [](RADSR& a) { a.TimeScale = 2; }, {{0, 0}, {2, 1}, {4, 0.5}, {4.1, 0.5}, {8.1, 0}}},
    };
    for (const Case& c : cases) {
        RADSR adsr = Standard();
        c.Change(adsr);
        adsr.UpdateEnvelope();
        const Corners corners = CornersOf(adsr.Envelope);
        ASSERT_EQ(corners.size(), c.Expected.size()) << c.Name;
        for (size_t i = 0; i < corners.size(); ++i) {
            EXPECT_DOUBLE_EQ(corners[i].first, c.Expected[i].first) << c.Name << " " << i;
            EXPECT_DOUBLE_EQ(corners[i].second, c.Expected[i].second) << c.Name << " " << i;
        }
        EXPECT_DOUBLE_EQ(adsr.Envelope.MaxX, c.Expected.back().first) << c.Name;
        EXPECT_DOUBLE_EQ(adsr.ReleaseEnd, c.Expected.back().first) << c.Name;
    }
}

TEST(ADSR, ShapesBendTheirSegmentsAndTheComputerFollows) {
    RADSR adsr = Standard();
    adsr.AttackShape = 0.5;
    adsr.DecayShape = 0.5;
    adsr.UpdateEnvelope();
    // The rising attack stores its shape negated, the falling decay stores it as given.
    EXPECT_EQ(adsr.Envelope.Points[0].Curvature, -0.5);
    EXPECT_EQ(adsr.Envelope.Points[1].Curvature, 0.5);
    // "Mode 2" with c = -0.5 at t = 0.5, and with c = 0.5 from 1 down to 0.5.
    const double rise = -0.5 * 0.0625 + 2 * 0.125 - 3 * 0.25 + 2.5 * 0.5;
    float values[2];
    // Two samples, at X 0.5 and 1.5: the middles of the attack and of the decay. They come to
    // 0.71875 and 0.859375.
    adsr.Computer.Render(values, 0.5, 1, 2);
    EXPECT_NEAR(values[0], rise, 1e-6);
    EXPECT_NEAR(values[1], 1 - 0.5 * (0.5 * 0.0625 + 0.25), 1e-6);
}

TEST(ADSR, DrawnShapesJoinTheReleaseToTheAttacksLevel) {
    RADSR adsr = Standard();
    adsr.CustomShapes = true;
    adsr.AttackEnvelope.Points = {{}, {}};
    adsr.AttackEnvelope.Points[1].X = 1;
    adsr.AttackEnvelope.Points[1].Y = 0.8;
    // The release is drawn from 1 to 0 and scaled to the level where the attack ended: its middle
    // 0.5 becomes 0.8 * 0.5 = 0.4. Its X is scaled by Release, so 0.5 lands at 1.05 + 2 * 0.5 =
    // 2.05.
    adsr.ReleaseEnvelope.Points = {{}, {}, {}};
    adsr.ReleaseEnvelope.Points[0].Y = 1;
    adsr.ReleaseEnvelope.Points[1].X = 0.5;
    adsr.ReleaseEnvelope.Points[1].Y = 0.5;
    adsr.ReleaseEnvelope.Points[2].X = 1;
    adsr.UpdateEnvelope();
    const Corners expected = {{0, 0}, {1, 0.8}, {1.05, 0.8}, {2.05, 0.4}, {3.05, 0}};
    const Corners corners = CornersOf(adsr.Envelope);
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_DOUBLE_EQ(corners[i].first, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(corners[i].second, expected[i].second) << i;
    }
}

/// A lock that refuses to be taken.
class Refusing final : public RSynchronizer {
public:
    // Reports failure instead of throwing, so the exception expected below has to come from
    // UpdateEnvelope's side.
    RWaitResult Acquire(int32_t) override { return RWaitResult::Failed; }
    void Release() override {}
};

TEST(ADSR, ALockThatCannotBeTakenChangesNothing) {
    RADSR adsr = Standard();
    Refusing lock;
    adsr.Lock = &lock;
    EXPECT_THROW(adsr.UpdateEnvelope(), RException);
    // Still empty, so nothing was written before the lock was asked for.
    EXPECT_TRUE(adsr.Envelope.Points.empty());
    EXPECT_EQ(adsr.ReleaseEnd, 0);
}

}  // namespace
