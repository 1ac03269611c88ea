/*
 * Drives the VST 2 adapter through its AEffect, as a host does, and checks both what the effect
 * answers and what it tells the host. FakeHost supplies the callback; its state is static because
 * the callback is a plain function with no object of its own. The fixture resets that state, opens
 * one effect per test and closes it afterwards, while some tests open further effects and close
 * them themselves. Values such as the host's version are read during creation, so a test that
 * changes them does so before it calls Open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "plugin/audio_plugin.h"
#include "support/hosts/host_fixture.h"

using namespace Vst2;

namespace {

/// A host that answers the version and the time, and records what the plug-in tells it.
struct FakeHost {
    static inline int32_t Version = 2400;
    static inline VstTimeInfo Time{};
    // Serves as a sign that a block was really processed: a call that is turned away early leaves
    // it unchanged.
    static inline int32_t TimeRequests = 0;
    static inline std::vector<std::pair<int32_t, float>> Automated;
    static inline std::vector<VstMidiEvent> Sent;
    /// Set while the host echoes an automation back into the plug-in.
    static inline bool Echo = false;

    static VstIntPtr Callback(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr, void* ptr, float opt) {
        switch (opcode) {
            case audioMasterVersion: return Version;
            case audioMasterGetTime: ++TimeRequests; return reinterpret_cast<VstIntPtr>(&Time);
            case audioMasterAutomate:
                Automated.emplace_back(index, opt);
                // Calls back into the plug-in while it is still inside its own report. The report
                // is recorded first, so the list shows the value sent and not the echo.
                if (Echo) effect->setParameter(effect, index, 0.0f);
                return 0;
            case audioMasterProcessEvents: {
                const auto* events = static_cast<const VstEvents*>(ptr);
                for (int32_t event = 0; event < events->numEvents; ++event) {
                    // Copied, because the events belong to the sender. The cast holds for MIDI
                    // events, the kind the tests make the plug-in send.
                    Sent.push_back(*reinterpret_cast<const VstMidiEvent*>(events->events[event]));
                }
                return 0;
            }
            default: return 0;
        }
    }

    static void Reset() {
        Version = 2400;
        // Clears the positions, bar start and cycle that an earlier test may have left; the lines
        // below fill in what a playing host at 120 in 4/4 reports.
        Time = {};
        Time.tempo = 120;
        Time.timeSigNumerator = Time.timeSigDenominator = 4;
        Time.flags = kVstTransportPlaying;
        TimeRequests = 0;
        Automated.clear();
        Sent.clear();
        Echo = false;
    }
};

class Vst2Adapter : public HostTest {
protected:
    void SetUp() override {
        // Must come before Open, which already calls the host.
        FakeHost::Reset();
        Effect = Open();
        ASSERT_NE(Effect, nullptr);
    }
    void TearDown() override {
        // Null when SetUp failed, since TearDown runs even then, or when a test closed the effect
        // itself and could not open another.
        if (Effect) Close(Effect);
    }

    static AEffect* Open() { return RCreateVSTPluginMain(&FakeHost::Callback); }
    // The effect ends with this call, so the pointer must not be used afterwards.
    static void Close(AEffect* effect) { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
    static RAudioPlugin& PluginOf(AEffect* effect) {
        return static_cast<RAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
    }

    VstIntPtr Dispatch(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return Effect->dispatcher(Effect, opcode, index, value, ptr, opt);
    }
    std::string Text(int32_t opcode, int32_t index = 0) {
        // Zeroed first, so an opcode that writes nothing yields an empty string.
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }
    RAudioPlugin& Plugin() { return PluginOf(Effect); }

    /// One block with the host's arrays exactly as long as the channels it announced.
    std::vector<float> Render(int32_t frames, float level, bool replacing = true, float previous = 0.0f) {
        // Every output starts at the previous level, which lets a test tell adding from replacing.
        // Only the first output channel is returned, and with 0 frames it is empty and must not be
        // indexed.
        std::vector<std::vector<float>> in(Effect->numInputs, std::vector<float>(frames, level));
        std::vector<std::vector<float>> out(Effect->numOutputs, std::vector<float>(frames, previous));
        std::vector<float*> inputs, outputs;
        for (auto& channel : in) inputs.push_back(channel.data());
        for (auto& channel : out) outputs.push_back(channel.data());
        (replacing ? Effect->processReplacing : Effect->process)(Effect, inputs.data(), outputs.data(), frames);
        return out[0];
    }

    AEffect* Effect = nullptr;
};

TEST_F(Vst2Adapter, ShowsTheProductsIdentity) {
    EXPECT_EQ(Effect->magic, kEffectMagic);
    EXPECT_EQ(Effect->uniqueID, 0x53794B6F);
    EXPECT_EQ(Effect->version, 1);
    EXPECT_EQ(Effect->numPrograms, 0);
    EXPECT_EQ(Effect->numParams, Plugin().GetParameterCount());
    EXPECT_EQ(Effect->numInputs, 2);
    EXPECT_EQ(Effect->numOutputs, 2);
    EXPECT_EQ(Effect->ioRatio, 1.0f);
    // The mask picks three flags and the result must hold two of them: the effect replaces and has
    // chunks but does not offer double precision. Other flags are not looked at.
    EXPECT_EQ(Effect->flags & (effFlagsCanReplacing | effFlagsProgramChunks | effFlagsCanDoubleReplacing),
              effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(Text(effGetEffectName), "Syncor");
    EXPECT_EQ(Text(effGetProductString), "Syncor");
    EXPECT_EQ(Text(effGetVendorString), "Korvane");
    EXPECT_EQ(Dispatch(effGetVendorVersion), 1);
    EXPECT_EQ(Dispatch(effGetVstVersion), 2400);
    EXPECT_EQ(Dispatch(effGetPlugCategory), kPlugCategUnknown);
    EXPECT_EQ(Plugin().HostInterfaceName, "VST");
}

TEST_F(Vst2Adapter, AnswersCanDo) {
    // In VST 2, 1 means yes, -1 no and 0 don't know. The last case shows that upper and lower case
    // count: "canMono" gets 1 and "CanMono" 0.
    const std::pair<const char*, VstIntPtr> cases[] = {
        {"receiveVstMidiEvent", 1}, {"sendVstEvents", -1},     {"bypass", -1}, {"offline", 0}, {"canMono", 1},
        {"plugAsSend", 1},          {"receiveVstTimeInfo", 1}, {"CanMono", 0},
    };
    for (const auto& [text, answer] : cases) {
        EXPECT_EQ(Dispatch(effCanDo, 0, 0, const_cast<char*>(text)), answer) << text;
    }
}

TEST_F(Vst2Adapter, GivesOldHostsNoMoreThanTheyKnow) {
    const std::pair<int32_t, int32_t> versions[] = {{2400, 2}, {2200, 2}, {50, 2}};
    for (const auto& [version, channels] : versions) {
        FakeHost::Version = version;
        AEffect* effect = Open();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->numInputs, channels) << version;
        EXPECT_EQ(effect->numOutputs, 2) << version;
        EXPECT_EQ(PluginOf(effect).ChannelsPerGroup, 2);
        Close(effect);
    }
    FakeHost::Version = 0;
    // A host that answers 0 as its version gets no effect, so there is nothing to close.
    EXPECT_EQ(Open(), nullptr);
}

TEST_F(Vst2Adapter, GivesVeryOldHostsTwoInputsAtLeast) {
    for (const auto& [version, inputs] : {std::pair(50, 2), std::pair(2400, 1)}) {
        std::unique_ptr<RAudioPlugin> plugin = RCreatePluginObject();
        ASSERT_NE(plugin, nullptr);
        // Leaves one input name, and the adapter counts its inputs by the names: a 2400 host sees
        // one input, while version 50 is still given two.
        plugin->InputChannelNames.RemoveAt(1);
        FakeHost::Version = version;
        // The adapter takes the plug-in over and is itself ended by effClose, which is why nothing
        // is deleted here.
        auto* adapter = new RAudioPluginVSTAdapter(&FakeHost::Callback, std::move(plugin));
        EXPECT_EQ(adapter->GetAEffect()->numInputs, inputs) << version;
        Close(adapter->GetAEffect());
    }
}

/// Tests that change the user's preferences run alone.
using Vst2AdapterPreferences = Vst2Adapter;

// TEST_F names the suite after the alias as written, so these tests can be picked out by name
// although they share the fixture class.
TEST_F(Vst2AdapterPreferences, GivesSurroundOnlyToHostsThatKnowIt) {
    // Reaches beyond this test's effects, so it is set before the first Open and put back at the
    // end.
    RPluginConfiguration::SetSurround(true);
    struct Case {
        int32_t Version, Channels, Width;
    };
    for (const Case& test : {Case{2400, 8, 8}, Case{2200, 2, 2}}) {
        FakeHost::Version = test.Version;
        AEffect* effect = Open();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->numInputs, test.Channels) << test.Version;
        EXPECT_EQ(effect->numOutputs, test.Channels) << test.Version;
        EXPECT_EQ(PluginOf(effect).ChannelsPerGroup, test.Width);
        VstPinProperties pin{};
        // Index 1 is the second output pin, which belongs to the 8-channel bus in the first case
        // and to the stereo pair in the second.
        ASSERT_EQ(effect->dispatcher(effect, effGetOutputProperties, 1, 0, &pin, 0.0f), 1);
        EXPECT_EQ(pin.flags, test.Width == 8 ? kVstPinIsActive | kVstPinUseSpeaker : kVstPinIsActive | kVstPinIsStereo);
        EXPECT_EQ(pin.arrangementType, test.Width == 8 ? kSpeakerArr80Music : kSpeakerArrStereo);
        // Every channel of the wide bus passes.
        std::vector<std::vector<float>> in(effect->numInputs, std::vector<float>(64, 0.5f));
        std::vector<std::vector<float>> out(effect->numOutputs, std::vector<float>(64));
        std::vector<float*> inputs, outputs;
        for (auto& channel : in) inputs.push_back(channel.data());
        for (auto& channel : out) outputs.push_back(channel.data());
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        effect->processReplacing(effect, inputs.data(), outputs.data(), 64);
        // The last channel is the one a narrower bus would miss: the eighth for version 2400, the
        // second for 2200.
        EXPECT_NEAR(out.back()[10], 0.5f, 1e-6) << test.Version;
        Close(effect);
    }
    RPluginConfiguration::SetSurround(false);
}

TEST_F(Vst2Adapter, DescribesPinsAndRefusesWiderArrangements) {
    VstPinProperties pin{};
    ASSERT_EQ(Dispatch(effGetInputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "In R");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
    // Pins count from 0, so index 2 is the first one beyond the two outputs.
    EXPECT_EQ(Dispatch(effGetOutputProperties, 2, 0, &pin), 0);

    VstSpeakerArrangement six{};
    six.numChannels = 6;
    VstSpeakerArrangement stereo{};
    stereo.numChannels = 2;
    // The input arrangement travels in the integer argument and the output arrangement in the
    // pointer. Six inputs are refused even though the outputs are stereo.
    EXPECT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&six), &stereo), 0);
    EXPECT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&stereo), &stereo), 1);
    // Both start out pointing at something, so the nulls below show that the call wrote them
    // although it answers 0.
    VstSpeakerArrangement* in = &stereo;
    VstSpeakerArrangement* out = &stereo;
    EXPECT_EQ(Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST_F(Vst2Adapter, SetsParametersAndTurnsItsOwnEchoAway) {
    Effect->setParameter(Effect, TestEffect::kGain, 0.25f);
    EXPECT_FLOAT_EQ(Effect->getParameter(Effect, TestEffect::kGain), 0.25f);
    EXPECT_EQ(Text(effGetParamName, TestEffect::kGain), "Gain");
    EXPECT_LE(Text(effGetParamName, TestEffect::kLevel).size(), 24u);
    EXPECT_EQ(Dispatch(effCanBeAutomated, TestEffect::kGain), 1);

    FakeHost::Echo = true;
    // The host answers this 0.75 by setting the parameter to 0 before the call returns; the
    // adapter has to ignore that.
    Plugin().SendAutomationToHost(TestEffect::kGain, 0.75);
    ASSERT_FALSE(FakeHost::Automated.empty());
    EXPECT_EQ(FakeHost::Automated.back(), std::make_pair(int32_t(TestEffect::kGain), 0.75f));
    // The echo, 0, did not reach the parameter.
    EXPECT_NE(Effect->getParameter(Effect, TestEffect::kGain), 0.0f);
    FakeHost::Automated.clear();
    // Valid indices end at numParams - 1, so this one is the first beyond them and must not reach
    // the host.
    static_cast<RAudioPluginVSTAdapter*>(Effect->object)->SendAutomation(Effect->numParams, 0.5);
    EXPECT_TRUE(FakeHost::Automated.empty());
}

TEST_F(Vst2Adapter, ProcessesThroughCopiesOfTheHostsArrays) {
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(Plugin().SampleRate, 48000.0);
    // A rate of 50 is not taken over; the 48000 set before stays in force.
    Dispatch(effSetSampleRate, 0, 0, nullptr, 50.0f);
    EXPECT_EQ(Plugin().SampleRate, 48000.0);

    // Looks at the last of the 256 samples, so a block that stopped early would fail.
    EXPECT_NEAR(Render(256, 0.5f)[255], 0.5f, 1e-6);
    // Accumulating adds to what the outputs held.
    EXPECT_NEAR(Render(256, 0.5f, false, 0.25f)[10], 0.75f, 1e-6);

    // Neither a block of 0 frames nor one without outputs gets as far as asking the host for the
    // time.
    FakeHost::TimeRequests = 0;
    Render(0, 0.5f);
    Effect->processReplacing(Effect, nullptr, nullptr, 64);
    EXPECT_EQ(FakeHost::TimeRequests, 0);
    // Without inputs the plug-in reads silence.
    std::vector<float> out[2] = {std::vector<float>(64, 1.0f), std::vector<float>(64, 1.0f)};
    float* outputs[2] = {out[0].data(), out[1].data()};
    // The outputs were filled with 1, so a 0 proves that silence was written and not that the
    // block was skipped.
    Effect->processReplacing(Effect, nullptr, outputs, 64);
    EXPECT_NEAR(out[0][10], 0.0f, 1e-6);
}

TEST_F(Vst2Adapter, FollowsTheHostsTransport) {
    Dispatch(effMainsChanged, 0, 1);
    struct Step {
        double Position;
        bool HostPlays;
        bool Playing;
    };
    // The first block beyond two quarter notes from the start is a jump; so is 10 to 40.
    const Step steps[] = {{10.0, true, false},  {11.5, true, true}, {40.0, true, true},
                          {40.5, false, false}, {41.0, true, true}, {90.0, true, true}};
    // Playing does not simply repeat the host's flag: at 10.0 the host plays, but the plug-in is
    // expected to report a stop for that first block and to play from 11.5. At 40.5 the flag
    // itself is off.
    for (const Step& step : steps) {
        FakeHost::Time.ppqPos = step.Position;
        // 22050 samples make one quarter note at 120 beats per minute and 44100 Hz, so position 10
        // is sample 220500.
        FakeHost::Time.samplePos = step.Position * 22050.0;
        FakeHost::Time.barStartPos = 7.3;
        FakeHost::Time.timeSigDenominator = 8;
        FakeHost::Time.cycleStartPos = FakeHost::Time.cycleEndPos = 4.0;
        FakeHost::Time.flags = step.HostPlays ? kVstTransportPlaying : 0;
        Render(32, 0.0f);
        EXPECT_EQ(Plugin().Playing, step.Playing) << step.Position;
        EXPECT_EQ(Plugin().Position, step.Position);
        EXPECT_EQ(Plugin().SamplePosition, step.Position * 22050.0);
    }
    // In x/8 a beat is half a quarter note. The host's 7.3 is 14.6 such beats, which rounds to 15
    // and gives 7.5.
    EXPECT_EQ(Plugin().BarStart, 7.5);
    // The cycle starts and ends at 4.0 and the host does not flag it as active; -1 stands for no
    // loop.
    EXPECT_EQ(Plugin().LoopStart, -1.0);
    EXPECT_EQ(Plugin().LoopEnd, -1.0);
}

TEST_F(Vst2Adapter, SendsTheMIDIThatThePlugInMakesAfterTheBlock) {
    auto& adapter = *static_cast<RAudioPluginVSTAdapter*>(Effect->object);
    // Made outside a block, these wait in the adapter until the next block has run; the 5 and 9
    // arrive as deltaFrames.
    adapter.GenerateMIDIEvent(5, {0x90, 60, 100, 0});
    adapter.GenerateMIDIEvent(9, {0x80, 60, 0, 0});
    EXPECT_TRUE(FakeHost::Sent.empty());
    Render(32, 0.0f);
    ASSERT_EQ(FakeHost::Sent.size(), 2u);
    EXPECT_EQ(FakeHost::Sent[0].type, kVstMidiType);
    EXPECT_EQ(FakeHost::Sent[0].byteSize, 32);
    EXPECT_EQ(FakeHost::Sent[0].deltaFrames, 5);
    EXPECT_EQ(FakeHost::Sent[1].midiData[0], 0x80);
    // A second block sends nothing more, so the first one emptied the queue.
    Render(32, 0.0f);
    EXPECT_EQ(FakeHost::Sent.size(), 2u);

    // Events other than MIDI are passed over.
    VstMidiEvent note{kVstMidiType, 32, 0, 0, 0, 0, {0x90, 64, 90, 0}, 0, 0, 0, 0};
    // Placed before the note, so the test also shows that reading goes on after an event that is
    // skipped.
    VstEvent sysex{kVstSysExType, 32, 0, 0, {}};
    VstEvents events{2, 0, {&sysex, reinterpret_cast<VstEvent*>(&note)}};
    EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, &events), 1);
    // Note 64 came from the host and is held; the generated notes used 60, so they cannot be what
    // is counted.
    EXPECT_EQ(Plugin().GetHeldNotes(0, 64), 1);
}

TEST_F(Vst2Adapter, KeepsItsStateInAChunk) {
    Effect->setParameter(Effect, TestEffect::kGain, 0.25f);
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 2);
    EXPECT_EQ(static_cast<const uint8_t*>(data)[0], 0x78);
    // Copied at once, because the next effGetChunk may reuse the memory.
    const std::vector<uint8_t> first(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    // A bank chunk is the same; the bytes of the first stay valid only until this call.
    void* again = nullptr;
    ASSERT_EQ(Dispatch(effGetChunk, 1, 0, &again), size);
    const std::vector<uint8_t> chunk(static_cast<const uint8_t*>(again), static_cast<const uint8_t*>(again) + size);
    EXPECT_EQ(chunk, first);

    AEffect* other = Open();
    ASSERT_NE(other, nullptr);
    // The gain was set on the first effect alone, so 0.25 in this one can only come from the
    // chunk.
    EXPECT_EQ(other->dispatcher(other, effSetChunk, 0, size, const_cast<uint8_t*>(chunk.data()), 0.0f), 1);
    EXPECT_FLOAT_EQ(other->getParameter(other, TestEffect::kGain), 0.25f);
    // Bytes that are no state change nothing, and say so.
    char garbage[] = "not a state";
    EXPECT_EQ(other->dispatcher(other, effSetChunk, 0, sizeof(garbage), garbage, 0.0f), 0);
    // An empty chunk is refused like the garbage before it, and the gain loaded earlier has to
    // survive both.
    EXPECT_EQ(other->dispatcher(other, effSetChunk, 0, 0, garbage, 0.0f), 0);
    EXPECT_FLOAT_EQ(other->getParameter(other, TestEffect::kGain), 0.25f);
    Close(other);
}

TEST_F(Vst2Adapter, ClosingTheLastInstanceEndsTheModuleAndANewOneStartsIt) {
    // Effect is set to null before the close, so TearDown cannot close it a second time if a later
    // step fails. It is the only instance the test has open.
    Close(std::exchange(Effect, nullptr));
    EXPECT_EQ(RModule::Get(), nullptr);
    // Stored in Effect again so that TearDown closes the new instance.
    Effect = Open();
    ASSERT_NE(Effect, nullptr);
    EXPECT_NE(RModule::Get(), nullptr);
}

}  // namespace
