/*
 * Creates effects through their interface functions and follows what the plug-in makes of them:
 * channel names and counts, MIDI routing, failures and lifetime. The variants differ from
 * TestEffect only in their description or in the answer to one opcode. Where lifetime matters,
 * TestEffect::Alive is compared with its value before the creation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/exception.h"
#include "plugin/effect/audio_effect_plugin_host.h"
#include "support/plugin/test_plugin.h"

namespace {

/// An effect that refuses to describe itself.
int64_t RefusingInterface(void* object, uint64_t opcode, RPluginArgs* args) {
    // The other opcodes, creation and release among them, still reach TestEffect.
    if (RPluginOpcode{opcode} == RPluginOpcode::GetDescription) return 0;
    return TestEffect::Interface(object, opcode, args);
}

/// An effect with two side-chains, of which the plug-in may offer only one.
class SideChainEffect : public TestEffect {
public:
    SideChainEffect() {
        Description.InputBusCount = 3;
        Description.MaxInputBusCount = 2;
    }

    // Instantiated for the derived class, so that creation makes a SideChainEffect. The inherited
    // function would make a plain TestEffect.
    static int64_t Interface(void* object, uint64_t opcode, RPluginArgs* args) {
        return RPluginInterface<SideChainEffect>(object, opcode, args);
    }
};

TEST(EffectCreationTest, SideChainsAreNamedAndLimitedByTheEffect) {
    RKorvaneAudioEffectPlugin plugin;
    plugin.Initialize("Test", "Korvane", &SideChainEffect::Interface, {450, 0});
    const char* const inputs[] = {"In L", "In R", "Sidechain L 1", "Sidechain R 1", "Sidechain L 2", "Sidechain R 2"};
    // The names cover all three buses, 3 * 2 = 6 channels, although the limit of two leaves only
    // two input groups below.
    ASSERT_EQ(plugin.InputChannelNames.GetCount(), std::ssize(inputs));
    for (int32_t i = 0; i < std::ssize(inputs); ++i) EXPECT_EQ(plugin.InputChannelNames[i], inputs[i]) << i;
    EXPECT_EQ(plugin.OutputChannelNames.GetCount(), 2);
    EXPECT_EQ(plugin.ChannelsPerGroup, 2);
    EXPECT_EQ(plugin.GetInputGroupCount(), 2);
    EXPECT_EQ(plugin.GetOutputGroupCount(), 1);
}

/// An effect that listens to MIDI on every channel.
class ListeningEffect : public TestEffect {
public:
    class Listener : public RMIDIProcessor {
    public:
        void ProcessNote(RMIDINoteEvent& event) override { Channels |= 1u << event.Channel; }
        uint32_t Channels = 0;
    };

    // The description holds a pointer to a member, so the listener lives as long as the effect
    // that offers it.
    ListeningEffect() { Description.MidiListener = &Notes; }

    static int64_t Interface(void* object, uint64_t opcode, RPluginArgs* args) {
        return RPluginInterface<ListeningEffect>(object, opcode, args);
    }

    Listener Notes;
};

TEST(EffectCreationTest, TheEffectsMIDIListenerHearsEveryChannel) {
    RKorvaneAudioEffectPlugin plugin;
    plugin.Initialize("Test", "Korvane", &ListeningEffect::Interface, {450, 0});
    for (const uint8_t channel : {0, 9, 15}) {
        const uint8_t noteOn[] = {static_cast<uint8_t>(0x90 | channel), 60, 100};
        plugin.ProcessMIDIEvent(0, noteOn);
    }
    // One bit for each channel heard: 0, 9 and 15 give 0x0001 | 0x0200 | 0x8000 = 0x8201.
    EXPECT_EQ(static_cast<ListeningEffect&>(plugin.GetEffect()).Notes.Channels, 0x8201u);
}

TEST(EffectCreationTest, AnEffectWithoutDescriptionIsReleased) {
    const int32_t alive = TestEffect::Alive;
    std::unique_ptr<RAudioEffectPluginHost> host;
    EXPECT_EQ(RAudioEffectPluginHost::Create("Test", &RefusingInterface, host),
              RAudioEffectPluginHost::CreateResult::NoDescription);
    EXPECT_FALSE(host);
    // The effect was created before its description was asked for, so the failing path has to
    // release it as well.
    EXPECT_EQ(TestEffect::Alive, alive);
    EXPECT_EQ(RAudioEffectPluginHost::Create("Test", nullptr, host), RAudioEffectPluginHost::CreateResult::NoInterface);
}

TEST(EffectCreationTest, AFailedCreationReachesTheCreator) {
    RKorvaneAudioEffectPlugin plugin;
    // Initialize has no result to inspect, so a failed creation arrives as an exception.
    EXPECT_THROW(plugin.Initialize("Test", "Korvane", &RefusingInterface, {450, 0}), RException);
}

TEST(EffectCreationTest, TheEffectDiesWithThePlugin) {
    const int32_t alive = TestEffect::Alive;
    {
        auto plugin = MakeTestPlugin();
        EXPECT_EQ(TestEffect::Alive, alive + 1);
        EXPECT_GT(GetTestEffect(*plugin).Prepares, 0);
        EXPECT_TRUE(plugin->HasMIDIInput);
        EXPECT_EQ(plugin->GetInputGroupCount(), 1);
        EXPECT_EQ(plugin->InputChannelNames[1], "In R");
    }
    EXPECT_EQ(TestEffect::Alive, alive);
}

TEST(EffectCreationTest, UndeclaredInputsReadSilence) {
    auto plugin = MakeTestPlugin();
    plugin->SetChannelCounts(0, 2);
    // A table of null pointers: with no input channels declared, the plug-in has to supply silence
    // itself rather than read through them.
    float* inputs[kChannelSlots] = {};
    // NAN fails any EXPECT_NEAR, so a checked sample that was never written cannot pass as
    // silence.
    TestChannels outputs(1, 2, 32, NAN);
    plugin->ProcessAudio(inputs, outputs.GetTable(), 32, true);
    EXPECT_NEAR(outputs.Get(0, 0)[5], 0.0f, 1e-6);
    EXPECT_NEAR(outputs.Get(0, 1)[31], 0.0f, 1e-6);
}

}  // namespace
