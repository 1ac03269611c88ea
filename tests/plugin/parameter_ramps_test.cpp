/*
 * Plays the part of a processing loop around RParameterRamps: set a value, call Prepare for the
 * block, Advance after each piece, then Finish. Prepare compares the value with the one it noted
 * before and returns true when the block has to be ramped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plugin/parameters/automation_adapter.h"
#include "plugin/processing/parameter_ramps.h"

namespace {

/// One value that may be ramped, and what was done to it.
class RampedValue : public RAudioPlugin::AutomationAdapter {
public:
    void SetValue(int32_t /*sub*/, double value, bool quiet) override {
        Value = value;
        // Ramp steps have to be written quietly. The tests assign Value directly, so this checks
        // just the writes made by the ramps.
        EXPECT_TRUE(quiet);
    }
    double GetValue(int32_t /*sub*/) const override { return Value; }
    bool CanInterpolate(int32_t /*sub*/) const override { return true; }
    void SetInterpolating(int32_t /*sub*/, bool on) override { Interpolating = on; }

    double Value = 0.2;
    bool Interpolating = false;
};

class ParameterRampsTest : public testing::Test {
protected:
    void SetUp() override {
        const std::vector<RAudioPlugin::AutomationAdapter*> adapters = {&Fixed, &Ramped};
        // The vector dies with SetUp while the adapters stay; being declared before Ramps, they
        // also outlive it.
        Ramps.Rebuild(adapters);
    }

    RAudioPlugin::AutomationAdapter Fixed;
    RampedValue Ramped;
    RParameterRamps Ramps;
};

TEST_F(ParameterRampsTest, TheFirstBlockOnlyTakesNoteAndAMoveRampsInEvenSteps) {
    Ramped.Value = 0.4;
    EXPECT_FALSE(Ramps.Prepare(1024));
    EXPECT_EQ(Ramped.Value, 0.4);

    Ramped.Value = 0.8;
    // Prepare puts the value back to the old 0.4, where the first piece starts. Each 256 of the
    // 1024 frames then adds a quarter of the move, 0.1.
    ASSERT_TRUE(Ramps.Prepare(1024));
    EXPECT_TRUE(Ramped.Interpolating);
    std::vector<double> seen = {Ramped.Value};
    for (int32_t piece = 0; piece < 3; ++piece) {
        Ramps.Advance(256);
        seen.push_back(Ramped.Value);
    }
    const std::vector<double> expected = {0.4, 0.5, 0.6, 0.7};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-12) << i;
    // Finish sets the target itself, which is why this comparison can be exact.
    Ramps.Finish();
    EXPECT_EQ(Ramped.Value, 0.8);
    EXPECT_FALSE(Ramped.Interpolating);
}

TEST_F(ParameterRampsTest, SmallMovesAddUpAndAOneFrameBlockNeverRamps) {
    Ramped.Value = 0.25;
    EXPECT_FALSE(Ramps.Prepare(512));
    constexpr double kSmall = 1.0 / (1 << 17);  // below the least ramped move, and exact
    Ramped.Value = 0.25 + kSmall;
    EXPECT_FALSE(Ramps.Prepare(512));
    // The ignored move did not shift the noted value, so the distance is now 2^-16 from 0.25 and
    // enough for a ramp. Otherwise a slow drift would never be ramped.
    Ramped.Value = 0.25 + 2 * kSmall;
    EXPECT_TRUE(Ramps.Prepare(512));
    EXPECT_EQ(Ramped.Value, 0.25);
    Ramps.Finish();

    Ramped.Value = 0.75;
    EXPECT_FALSE(Ramps.Prepare(1));
    EXPECT_EQ(Ramped.Value, 0.75);
    EXPECT_FALSE(Ramped.Interpolating);
}

TEST_F(ParameterRampsTest, ARestartTakesTheValuesAsTheyAre) {
    EXPECT_FALSE(Ramps.Prepare(512));
    Ramped.Value = 0.9;
    // Without the restart the move to 0.9 would be ramped.
    Ramps.RequestRestart();
    EXPECT_FALSE(Ramps.Prepare(512));
    EXPECT_EQ(Ramped.Value, 0.9);
    EXPECT_FALSE(Ramps.Prepare(512));
}

}  // namespace
