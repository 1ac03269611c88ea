/*
 * Drives the test effect's parameters through the plug-in as a host does, with normalised values
 * and texts, and compares them with the records the effect reads. The tests cover the mapping of
 * each kind, bad input, and which changes are passed on to the effect. Setting a parameter
 * notifies the effect at once, whereas its update is left pending until a block is processed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plugin/parameters/automation_adapter.h"
#include "support/core/printers.h"
#include "support/plugin/test_plugin.h"

namespace {

class ParametersTest : public testing::Test {
protected:
    RPluginParameterDescription& Record(TestEffect::Index index) { return Effect.Records[index]; }

    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin = MakeTestPlugin();
    TestEffect& Effect = GetTestEffect(*Plugin);
};

TEST_F(ParametersTest, ValuesFromTheHostAreClampedAndNaNIsIgnored) {
    // Clamping comes before scaling: 1.5 becomes 1, the top of a range from 0 to 2.
    Plugin->SetParameter(TestEffect::kGain, 1.5);
    EXPECT_EQ(Record(TestEffect::kGain).Float.Value, 2.0);
    Plugin->SetParameter(TestEffect::kGain, -3);
    EXPECT_EQ(Record(TestEffect::kGain).Float.Value, 0.0);
    // NaN fails each comparison and could slip through a clamp, so it is dropped and the earlier
    // value stays.
    Plugin->SetParameter(TestEffect::kGain, NAN);
    EXPECT_EQ(Record(TestEffect::kGain).Float.Value, 0.0);
    Plugin->SetParameter(TestEffect::kOffset, 7.0);
    EXPECT_EQ(Record(TestEffect::kOffset).Int.Value, 32);
}

TEST_F(ParametersTest, KindsMapNormalisedValues) {
    // The offset runs from -32 to 32: 0.51 * 64 - 32 = 0.64, rounded to 1. The next value lands on
    // -31.5 and the tie goes up to -31.
    Plugin->SetParameter(TestEffect::kOffset, 0.51);
    EXPECT_EQ(Record(TestEffect::kOffset).Int.Value, 1);
    Plugin->SetParameter(TestEffect::kOffset, 0.0078125);
    EXPECT_EQ(Record(TestEffect::kOffset).Int.Value, -31);
    Plugin->SetParameter(TestEffect::kLevel, 0.5);
    // 0.0625 is 0.5 to the fourth power.
    EXPECT_DOUBLE_EQ(Record(TestEffect::kLevel).Float.Value, 0.0625);
    // The time runs from 0.0001 to 1 along a square curve, so 0.01 sits at the root of (0.01 -
    // 0.0001) / (1 - 0.0001).
    EXPECT_NEAR(Plugin->GetParameterDefaultValue(TestEffect::kTime), std::sqrt(0.0099 / 0.9999), 1e-12);
    Plugin->SetParameter(TestEffect::kTime, std::sqrt(0.0099 / 0.9999));
    EXPECT_NEAR(Record(TestEffect::kTime).Float.Value, 0.01, 1e-12);
    Plugin->SetParameter(TestEffect::kMode, 1.0);
    EXPECT_EQ(Record(TestEffect::kMode).Enum.Value, 2);
    EXPECT_EQ(Plugin->GetParameterDefaultValue(TestEffect::kInvert), 0.5);
    // Names a value that is passed in, without setting the parameter to it.
    EXPECT_EQ(Plugin->GetParameterValueNameFrom01(TestEffect::kInvert, 0.3), "Off");
    EXPECT_EQ(Plugin->GetParameterValueName(TestEffect::kOffset), "-31 samples");
}

TEST_F(ParametersTest, SwitchesReadTheirOwnTexts) {
    for (const auto& [text, value] : {std::pair{"On", 1.0}, {"off", 0.0}, {"ON", 1.0}, {"1", 1.0}, {"0", 0.0}}) {
        EXPECT_EQ(Plugin->ParseParameterValueName(TestEffect::kInvert, text), value) << text;
        // The band is a group, yet its switch reads the same texts.
        EXPECT_EQ(Plugin->ParseParameterValueName(TestEffect::kBand, text), value) << text;
    }
}

TEST_F(ParametersTest, ParsingATextChangesNoParameter) {
    const double before = Record(TestEffect::kTime).Float.Value;
    const double parsed = Plugin->ParseParameterValueName(TestEffect::kTime, "250");
    // The text is in milliseconds and the record in seconds, so "250" stands for 0.25 before it is
    // normalised.
    EXPECT_NEAR(parsed, Record(TestEffect::kTime).Float.Normalize(0.25), 1e-12);
    EXPECT_EQ(Record(TestEffect::kTime).Float.Value, before);
    EXPECT_EQ(Plugin->ParseParameterValueName(TestEffect::kMode, "hard"), 1.0);
    EXPECT_EQ(Plugin->ParseParameterValueName(TestEffect::kMode, "none"), 0.0);
}

TEST_F(ParametersTest, AnIndexOutsideTheParametersGivesNeutralAnswers) {
    const int32_t count = Plugin->GetParameterCount();
    const RString gain = Plugin->GetParameterValueName(TestEffect::kGain);
    // Covers one below, one past the end, far past it, and the lowest integer, with which careless
    // index arithmetic would overflow.
    for (const int32_t index : {-1, count, count + 100, INT32_MIN}) {
        Plugin->SetParameter(index, 0.0);
        EXPECT_EQ(Plugin->GetParameter(index), 0.0);
        EXPECT_TRUE(Plugin->GetParameterName(index).IsEmpty());
        EXPECT_EQ(Plugin->GetParameterDefaultValue(index), 0.5);
    }
    // The writes of 0.0 in the loop must not have landed on the first parameter instead.
    EXPECT_EQ(Plugin->GetParameterValueName(TestEffect::kGain), gain);
    EXPECT_EQ(Plugin->GetParameterValueName(count - 1), "0.000000");
}

TEST_F(ParametersTest, ChangesReachTheEffectUnlessQuiet) {
    // No parameter has this index, so any notification would replace it.
    Effect.LastChanged = -100;
    const int32_t updates = Effect.Updates;
    Plugin->SetParameter(TestEffect::kGain, 0.2, true);
    EXPECT_EQ(Effect.LastChanged, -100);
    Plugin->SetParameter(TestEffect::kMode, 0.0);
    EXPECT_EQ(Effect.LastChanged, TestEffect::kMode);
    EXPECT_EQ(Effect.Updates, updates);
    Plugin->SetParameter(TestEffect::kGain, 0.6);
    EXPECT_EQ(Effect.LastChanged, TestEffect::kGain);
    // The update waits for the next block.
    EXPECT_TRUE(Effect.Description.UpdatePending);
    EXPECT_EQ(Effect.Updates, updates);
}

TEST_F(ParametersTest, RandomSettingsMoveOnlyRandomizableParameters) {
    const int32_t count = Plugin->GetParameterCount();
    const double trigger = Plugin->GetParameter(count - 1);
    Plugin->GenerateRandomSettings(1.0);
    // The last parameter is a preset trigger; randomising it could switch the preset.
    EXPECT_EQ(Plugin->GetParameter(count - 1), trigger);
    const double gain = Plugin->GetParameter(TestEffect::kGain);
    Plugin->GenerateRandomSettings(0.0);
    // With amount 0 the value goes through the mapping and back, hence the tolerance.
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), gain, 1e-12);
    // Without stored presets to mix there is nothing to do, and the count returned is 0.
    EXPECT_EQ(Plugin->GenerateRandomSettingsSmart(), 0);
}

}  // namespace
