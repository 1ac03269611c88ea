/*
 * Runs a test plug-in against a host that records what it is sent. Host indices go through the
 * adapter whose range holds them to the effect's records or objects, while edits, notes and
 * latency changes come back as recorded entries. The fixture connects the recorder in SetUp, after
 * the plug-in is built, so nothing sent during construction is recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "plugin/parameters/automation_adapter.h"
#include "support/plugin/recording_host.h"
#include "support/plugin/test_plugin.h"

namespace {

class AutomationTest : public testing::Test {
protected:
    void SetUp() override { Plugin->HostAdapter = &Host; }

    RAudioPlugin::AutomationAdapter& AdapterOf(int32_t index) {
        for (RAudioPlugin::AutomationAdapter* adapter : Plugin->GetAutomationAdapters()) {
            if (index >= adapter->FirstIndex && index < adapter->FirstIndex + adapter->Count) return *adapter;
        }
        throw std::out_of_range("no adapter");
    }

    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin = MakeTestPlugin();
    TestEffect& Effect = GetTestEffect(*Plugin);
    RecordingHost Host;
};

TEST_F(AutomationTest, AnObjectAdapterCoversItsRunOfHostIndices) {
    RAudioPlugin::AutomationAdapter& macros = AdapterOf(TestEffect::kLevel + 1);
    EXPECT_EQ(&macros, &Effect.Macros);
    EXPECT_EQ(macros.FirstIndex, TestEffect::kLevel + 1);
    // The macros start at 7, so index 8 is their second value: Values[1], shown as "Value 2".
    Plugin->SetParameter(TestEffect::kLevel + 2, 0.75);
    EXPECT_EQ(Effect.Macros.Values[1], 0.75);
    EXPECT_EQ(Plugin->GetParameterName(TestEffect::kLevel + 2), "Value 2");

    macros.SendAllAutomation();
    const std::vector<std::pair<int32_t, double>> all = {{7, 0.0}, {8, 0.75}};
    EXPECT_EQ(Host.Sent, all);
}

TEST_F(AutomationTest, AChangeIsSentWithANudgeFirst) {
    RAudioPlugin::AutomationAdapter& gain = AdapterOf(TestEffect::kGain);
    // The nudge goes down by 1e-10 for values above 1e-10 and up otherwise, which keeps it within
    // 0 to 1: 1.0 follows 1 - 1e-10, 0.0 follows 1e-10, and 1e-10 follows 2e-10.
    for (const double value : {0.0, 1.0, 1e-10}) {
        Host.Sent.clear();
        gain.SendAutomationValueWithChange(0, value);
        ASSERT_EQ(Host.Sent.size(), 2u);
        EXPECT_DOUBLE_EQ(Host.Sent[0].second, value > 1e-10 ? value - 1e-10 : value + 1e-10);
        EXPECT_EQ(Host.Sent[1].second, value);
    }
}

TEST_F(AutomationTest, EditingARecordReportsItsParameter) {
    // Writing the record directly tells the host nothing. OnParameterEdited does that, and sends
    // 16 in normalised form as 0.75.
    Effect.Records[TestEffect::kOffset].Int.Value = 16;
    Plugin->OnParameterEdited(TestEffect::kOffset);
    ASSERT_EQ(Host.Sent.size(), 1u);
    EXPECT_EQ(Host.Sent[0].first, TestEffect::kOffset);
    EXPECT_DOUBLE_EQ(Host.Sent[0].second, 0.75);
}

TEST_F(AutomationTest, IdentitiesJoinPrefixQualifierAndName) {
    EXPECT_EQ(Plugin->GetParameterID(TestEffect::kGain), "Gain");
    EXPECT_EQ(Plugin->GetParameterID(TestEffect::kLevel), "Side - Left - Band 1 - Level 1");
    EXPECT_EQ(Plugin->GetParameterID(9), "MIDI controllers - Controller 1 Enabled");
    EXPECT_EQ(Plugin->FindParameterByID("Side - Left - Band 1 - Level 1"), TestEffect::kLevel);
    EXPECT_EQ(Plugin->FindParameterByName("Level 1"), TestEffect::kLevel);
}

TEST_F(AutomationTest, NotesGoOutToTheHost) {
    Plugin->SendNote(5, 2, 60, 0.5, true);
    Plugin->SendNote(6, 2, 60, 1.0, false);
    ASSERT_EQ(Host.Messages.size(), 2u);
    // Channel 2 sits in the low half of the status byte, and velocity 0.5 gives 63.5, which is cut
    // to 63.
    EXPECT_EQ(Host.Messages[0].second, (RMIDIMessage{0x92, 60, 63, 1}));
    EXPECT_EQ(Host.Messages[1].second, (RMIDIMessage{0x82, 60, 127, 1}));
}

TEST_F(AutomationTest, AChangedLatencyIsReportedOnce) {
    Effect.Latency = 64;
    Plugin->InitProcessing();
    Plugin->InitProcessing();
    EXPECT_EQ(Host.LatencyReports, 1);
    EXPECT_EQ(Plugin->ComputeLatency(), 64);
}

TEST_F(AutomationTest, TheOutputGainMovesByDecibels) {
    Effect.Records[TestEffect::kGain].Float.Value = 1.0;
    EXPECT_TRUE(Plugin->ApplyOutputGain(std::pow(10.0, 0.5 / 20)));
    EXPECT_NEAR(Effect.Records[TestEffect::kGain].Float.Value, 1.5, 1e-12);
    // A factor of 10 is 20 dB. From 1.5 that would leave the range, so the record stops at 2.0 and
    // the call still reports success.
    EXPECT_TRUE(Plugin->ApplyOutputGain(10.0));
    EXPECT_EQ(Effect.Records[TestEffect::kGain].Float.Value, 2.0);
}

}  // namespace
