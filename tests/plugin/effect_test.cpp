/*
 * Tests the opcode interface from both sides: first on a bare TestEffect without a host, then
 * inside a plug-in, where CallHost carries the effect's requests the other way. The bare tests
 * write records directly and check how they are prepared, saved and loaded. In the plug-in tests a
 * changed Description is announced by a CallHost, after which the parameter list or the block
 * limit is expected to follow. Counters and last seen values in the effect show what a block did.
 */
#include <gtest/gtest.h>

#include "plugin/effect/plugin.h"
#include "support/core/printers.h"
#include "support/plugin/test_plugin.h"

namespace {

// The arguments are a copy that lives until the call returns, so callers can pass temporaries
// although the interface takes a pointer.
int64_t Call(TestEffect& effect, RPluginOpcode opcode, RPluginArgs args = RPluginArgs()) {
    return TestEffect::Interface(&effect, static_cast<uint64_t>(opcode), &args);
}

TEST(EffectInterfaceTest, AnswersItsOpcodes) {
    TestEffect effect;
    EXPECT_EQ(Call(effect, RPluginOpcode::GetDescription), reinterpret_cast<intptr_t>(&effect.Description));
    // An unknown number needs an answer of its own, because 0 is a proper result: GetLatency and
    // Prepare both return it below.
    for (const uint64_t unknown : {8u, 9u, 10u, 16u, 19u, 99u, 108u}) {
        RPluginArgs none;
        EXPECT_EQ(TestEffect::Interface(&effect, unknown, &none), kUnknownOpcode) << unknown;
    }
    EXPECT_EQ(Call(effect, RPluginOpcode::GetDelay), -1);
    EXPECT_EQ(Call(effect, RPluginOpcode::GetLatency), 0);

    const double rate = 48000.0;
    const int32_t updates = effect.Updates;
    effect.Records[TestEffect::kGain].Float.Value = 1.5;
    // The rate is passed by pointer. Preparing runs one update and also snaps the records, so the
    // gain of 1.5 is in SnappedValue before any block has played.
    EXPECT_EQ(Call(effect, RPluginOpcode::Prepare, RPluginArgs(2, &rate)), 0);
    EXPECT_EQ(effect.SampleRate, 48000.0);
    EXPECT_EQ(effect.Updates, updates + 1);
    EXPECT_EQ(effect.Records[TestEffect::kGain].Float.SnappedValue, 1.5);

    // Preparing takes the instance out of its group's present cycle.
    effect.CountedInCycle = true;
    EXPECT_EQ(Call(effect, RPluginOpcode::Prepare, RPluginArgs(2, &rate)), 0);
    EXPECT_FALSE(effect.CountedInCycle);

    // Index -1 names no single parameter and runs an update. With the two Prepare calls that makes
    // updates + 3, and the change of kMode afterwards adds none.
    Call(effect, RPluginOpcode::ParameterChanged, RPluginArgs(-1));
    EXPECT_EQ(effect.LastChanged, -1);
    EXPECT_EQ(effect.Updates, updates + 3);
    Call(effect, RPluginOpcode::ParameterChanged, RPluginArgs(TestEffect::kMode));
    EXPECT_EQ(effect.Updates, updates + 3);
}

TEST(EffectInterfaceTest, TheInterfaceFunctionCreatesAnEffectWithoutAHost) {
    const int32_t alive = TestEffect::Alive;
    RPluginArgs none;
    // Without an object, GetEffect creates one and returns its address as an integer. It then
    // belongs to the caller, and Release destroys it.
    auto* effect = reinterpret_cast<TestEffect*>(
        TestEffect::Interface(nullptr, static_cast<uint64_t>(RPluginOpcode::GetEffect), &none));
    ASSERT_TRUE(effect);
    EXPECT_EQ(TestEffect::Alive, alive + 1);
    EXPECT_EQ(effect->CallHost(RPluginHostOpcode::StateChanged), kUnknownOpcode);
    Call(*effect, RPluginOpcode::Release);
    EXPECT_EQ(TestEffect::Alive, alive);
}

TEST(EffectInterfaceTest, GroupsKeepTheirRecordsForPresets) {
    TestEffect effect;
    effect.Records[TestEffect::kTime].Float.Value = 0.5;
    RXmlItem item("group");
    effect.SaveParameters(TestEffect::kBand, item);
    EXPECT_EQ(item.GetAttribute("parameterTime"), "0.5");
    EXPECT_EQ(item.GetAttribute("parameterBand"), "1");
    // Only records of the group are written, and the gain lies outside it.
    EXPECT_FALSE(item.FindAttribute("parameterGain"));

    effect.Records[TestEffect::kTime].Float.Value = 0.1;
    item.SetAttribute("parameterLevel", 7.0);
    effect.LoadParameters(TestEffect::kBand, item);
    EXPECT_EQ(effect.Records[TestEffect::kTime].Float.Value, 0.5);
    EXPECT_EQ(effect.Records[TestEffect::kLevel].Float.Value, 1.0);
}

TEST(EffectInterfaceTest, ListsAreStoredByName) {
    TestEffect effect;
    effect.Records[TestEffect::kMode].Enum.Value = 2;
    RXmlItem item("settings");
    effect.SaveSettings(item);
    EXPECT_EQ(item.GetAttribute("parameterModeEnum"), "Hard");
    item.SetAttribute("parameterModeEnum", "soft");
    effect.LoadSettings(item);
    EXPECT_EQ(effect.Records[TestEffect::kMode].Enum.Value, 0);
    // With the name gone the number is read instead, and 9 is brought down to 2.
    item.RemoveAttribute("parameterModeEnum");
    item.SetAttribute("parameterMode", 9);
    effect.LoadSettings(item);
    EXPECT_EQ(effect.Records[TestEffect::kMode].Enum.Value, 2);
}

class EffectPluginTest : public testing::Test {
protected:
    void Block(int32_t frames) {
        TestChannels inputs(1, 2, frames), outputs(1, 2, frames);
        Plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), frames, true);
    }

    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin = MakeTestPlugin();
    // Initialised from Plugin, so it has to be declared after it. The plug-in owns the effect.
    TestEffect& Effect = GetTestEffect(*Plugin);
};

TEST_F(EffectPluginTest, AnExtensibleListIsRebuiltOnRequest) {
    const int32_t count = Plugin->GetParameterCount();
    RPluginParameterDescription extra;
    extra.Type = RParameterType::Float;
    extra.Name = "Extra";
    extra.Float.Setup(0, 1, 0.5);
    Effect.Description.ExtraParameters.push_back(&extra);
    Effect.CallHost(RPluginHostOpcode::ParameterListChanged);
    // The list is not marked extensible yet, so the request leaves the extra parameter out.
    EXPECT_EQ(Plugin->GetParameterCount(), count);

    // With an extensible list the objects' adapters are temporary too, and the parameters behind them move down.
    RMIDIController& controller = Plugin->MIDIControl.Controllers[0];
    controller.SetParameterName(Plugin->GetParameterID(count - 1));
    controller.ParameterIndex = count - 1;
    Effect.Description.ExtensibleParameters = true;
    Effect.CallHost(RPluginHostOpcode::ParameterListChanged);
    // The two macro values at 7 and 8 leave the count, so what follows them moves down by two:
    // "Controller 1 Enabled" goes from 9 to 7. The last parameter goes from count - 1 to count -
    // 3, and the MIDI controller assigned to it has to move along.
    EXPECT_EQ(Plugin->GetParameterCount(), count - 2);
    EXPECT_EQ(controller.ParameterIndex, count - 3);
    EXPECT_EQ(Plugin->GetParameterID(count - 3), controller.GetParameterName());
    // The temporary ones lie beyond what the host counts.
    EXPECT_EQ(Plugin->GetParameterName(count - 2), "Extra");
    const std::vector<RAudioPlugin::AutomationAdapter*>& adapters = Plugin->GetAutomationAdapters();
    const auto temporary = std::ranges::count_if(adapters, [](auto* adapter) { return adapter->Temporary; });
    // One adapter covers both macro values and the other the extra parameter.
    EXPECT_EQ(temporary, 2);
    Plugin->SetParameter(TestEffect::kGain, 0.75);
    EXPECT_EQ(Effect.Records[TestEffect::kGain].Float.Value, 1.5);

    const size_t before = adapters.size();
    Plugin->DestroyTemporaryAutomationAdapters();
    EXPECT_EQ(Plugin->GetAutomationAdapters().size(), before - 2);
    // The count stays as it was, since the temporary adapters were not part of it.
    EXPECT_EQ(Plugin->GetParameterCount(), count - 2);
    // The description points to the local extra, which dies before the fixture's plug-in. It has
    // to leave the list, and the plug-in has to rebuild without it.
    Effect.Description.ExtraParameters.clear();
    Effect.CallHost(RPluginHostOpcode::ParameterListChanged);
}

TEST_F(EffectPluginTest, TheHostAnswersTheEffectsOpcodes) {
    const int32_t count = Plugin->GetParameterCount();
    EXPECT_EQ(Effect.CallHost(RPluginHostOpcode::Query), -1);
    for (const auto opcode : {RPluginHostOpcode::Notify, RPluginHostOpcode::StateChanged,
                              RPluginHostOpcode::ParameterChanged, RPluginHostOpcode::EditorConnectionsChanged}) {
        EXPECT_EQ(Effect.CallHost(opcode, RPluginArgs(TestEffect::kGain)), 0);
    }
    EXPECT_EQ(Effect.CallHost(RPluginHostOpcode{8}), kUnknownOpcode);
    EXPECT_EQ(Plugin->GetParameterCount(), count);

    // The effect takes its records back: their parameters go, and the framework's own stay.
    EXPECT_EQ(Effect.CallHost(RPluginHostOpcode::ReleaseParameters), 0);
    EXPECT_EQ(Plugin->GetParameterCount(), count - TestEffect::kHostParameterCount);
    // The index no longer leads to the effect's gain. If it did, 0.0 would replace the 1.0
    // expected below.
    Plugin->SetParameter(TestEffect::kGain, 0.0);
    EXPECT_EQ(Effect.Records[TestEffect::kGain].Float.Value, 1.0);
}

TEST_F(EffectPluginTest, AnEffectsBlockLimitCutsTheBlockAndMovesThePosition) {
    Effect.Description.MaxBlockSize = 100;
    Effect.CallHost(RPluginHostOpcode::MaxBlockSizeChanged);
    Plugin->Playing = true;
    Plugin->Tempo = 120.0;
    Plugin->Position = 2.0;
    Plugin->SamplePosition = 44100.0;
    const int32_t blocks = Effect.Blocks;
    Block(256);
    // 256 frames are cut into 100 + 100 + 56, so the effect sees three blocks and the last has 56
    // frames.
    EXPECT_EQ(Effect.Blocks, blocks + 3);
    EXPECT_EQ(Effect.LastFrames, 56);
    // The last piece starts 200 samples in. At 120 beats per minute, 2 beats a second, that is 200
    // * 2 / 44100 beats past 2.0.
    EXPECT_DOUBLE_EQ(Effect.LastTime.Position, 2.0 + 200 * 2.0 / 44100.0);
    EXPECT_EQ(Effect.LastTime.SamplePosition, 44100.0 + 200);

    // Taken literally, a limit of 0 would never get through a block. The three frames are still
    // played, ending with a piece of one frame.
    Effect.Description.MaxBlockSize = 0;
    Effect.CallHost(RPluginHostOpcode::MaxBlockSizeChanged);
    Block(3);
    EXPECT_EQ(Effect.LastFrames, 1);
}

TEST_F(EffectPluginTest, TheTransportStoppedGivesNoPosition) {
    Plugin->Playing = false;
    Plugin->Tempo = 100.0;
    Block(16);
    EXPECT_EQ(Effect.LastTime.Tempo, 100.0);
    // The tempo is still passed on while stopped, but -1 marks the position, the sample position
    // and the numerator as not given.
    EXPECT_EQ(Effect.LastTime.Position, -1.0);
    EXPECT_EQ(Effect.LastTime.SamplePosition, -1.0);
    EXPECT_EQ(Effect.LastTime.Numerator, -1);
}

TEST_F(EffectPluginTest, APendingUpdateRunsOnceBeforeTheNextBlock) {
    Plugin->SetParameter(TestEffect::kGain, 0.3);
    EXPECT_TRUE(Effect.Description.UpdatePending);
    // Read after SetParameter, which only marks the update as pending. The first block runs it and
    // clears the mark, so the second adds nothing.
    const int32_t updates = Effect.Updates;
    Block(16);
    Block(16);
    EXPECT_EQ(Effect.Updates, updates + 1);
    EXPECT_FALSE(Effect.Description.UpdatePending);
}

TEST_F(EffectPluginTest, TheEffectsLockIsTheParameterLock) {
    // Compared by address, because two separate locks would not keep the effect and the plug-in
    // from changing parameters at the same time.
    EXPECT_EQ(&Effect.GetLock(), &Plugin->ParameterLock);
}

}  // namespace
