/*
 * Tests the VST3 adapter and its factory through the interfaces that a host uses. The fixture has
 * the factory make one object, initialises it as component and as controller, and ends it with
 * terminate and release. Its helpers build the data of one block, hand it to the processor side,
 * and the tests read the effect back through the controller side, the plug-in or a fake host
 * object. Tests that need another product effect or a preference in place before creation start
 * from HostTest and make their own instances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <thread>

#include "core/exception.h"
#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_adapter.h"
#include "hosts/vst3/vst3_factory.h"
#include "io/web_form.h"
#include "plugin/adapter/effect_adapter.h"
#include "support/hosts/host_fixture.h"

using namespace Vst3;

namespace {

/// An adapter as the factory makes it, initialised for both sides as hosts do.
class Vst3Adapter : public HostTest {
protected:
    // Component and controller are one object here, yet a host initialises each side, so both
    // calls must succeed on it.
    void SetUp() override {
        Adapter = Create();
        ASSERT_NE(Adapter, nullptr);
        ASSERT_EQ(Component().initialize(&Host), kResultOk);
        ASSERT_EQ(Controller().initialize(&Host), kResultOk);
    }
    void TearDown() override {
        if (Adapter) {
            // One terminate serves both sides, and the release gives back the reference that
            // createInstance handed out.
            Component().terminate();
            Component().release();
        }
    }

    // Returns null when the factory makes nothing, which SetUp checks before it uses the adapter.
    static RAudioPluginVST3Adapter* Create() {
        RVST3Factory* factory = RVST3Factory::Get();
        void* object = nullptr;
        factory->createInstance(RVST3Factory::kClassID, reinterpret_cast<const char*>(IComponent::kIID.data()),
                                &object);
        factory->release();
        // The void pointer holds the address of the IComponent part, so it must become an
        // IComponent first. With several base classes, a cast straight to the adapter could give a
        // wrong address.
        return object ? static_cast<RAudioPluginVST3Adapter*>(static_cast<IComponent*>(object)) : nullptr;
    }

    // These conversions pick the base class of the same object, so calls that a derived-class name
    // would leave ambiguous go to the wanted interface.
    IComponent& Component() { return *Adapter; }
    IAudioProcessor& Processor() { return *Adapter; }
    IEditController& Controller() { return *Adapter; }
    RAudioPlugin& Plugin() { return Adapter->GetPlugin(); }

    /// One block of `frames` frames, written to a single output bus, with these event lists, changes and context.
    TResult ProcessEvents(IEventList* input, IEventList* output, int32_t frames = 32,
                          IParameterChanges* changes = nullptr, ProcessContext* context = nullptr) {
        std::vector<float> channel(frames);
        // Both channels share one buffer, because the tests that use this helper look at events
        // and parameters and not at the sound.
        float* pointers[2] = {channel.data(), channel.data()};
        AudioBusBuffers bus{2, 0, {pointers}};
        // Zeroed first, so that what is not set below reads as absent: no input buses here, and
        // null for each list that was not passed.
        ProcessData data{};
        data.numSamples = frames;
        data.numOutputs = 1;
        data.outputs = &bus;
        data.inputEvents = input;
        data.outputEvents = output;
        data.inputParameterChanges = changes;
        data.processContext = context;
        return Processor().process(data);
    }

    /// One block of `frames` of stereo audio with these changes and no context.
    void Process(int32_t frames, IParameterChanges* changes = nullptr, ProcessContext* context = nullptr) {
        // At least one sample each, so the channel pointers are real even for a block of 0 frames.
        // The left input is 0.25 throughout and the right -0.25.
        std::vector<float> channels[4] = {
            std::vector<float>(std::max(frames, 1), 0.25f), std::vector<float>(std::max(frames, 1), -0.25f),
            std::vector<float>(std::max(frames, 1)), std::vector<float>(std::max(frames, 1))};
        float* in[2] = {channels[0].data(), channels[1].data()};
        float* out[2] = {channels[2].data(), channels[3].data()};
        AudioBusBuffers input{2, 0, {in}};
        AudioBusBuffers output{2, 0, {out}};
        ProcessData data{};
        data.numSamples = frames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        data.inputParameterChanges = changes;
        data.processContext = context;
        EXPECT_EQ(Processor().process(data), kResultOk);
        // The left output; where the effect leaves the sound as it is, 0.25 is expected in it.
        LastOutput = channels[2];
    }

    // The plug-in's own parameters, then one for bypass, then 130 for MIDI controllers. The list
    // keeps this order, so bypass sits at the index that equals the plug-in's own count.
    int32_t AllParameters() { return Plugin().GetParameterCount() + 1 + 130; }

    std::vector<ParameterInfo> Parameters() {
        std::vector<ParameterInfo> list(Controller().getParameterCount());
        for (int32_t index = 0; index < static_cast<int32_t>(list.size()); ++index) {
            // The check does not stop the loop, so a failure leaves a default entry in the list
            // and the test goes on.
            EXPECT_EQ(Controller().getParameterInfo(index, list[index]), kResultOk);
        }
        return list;
    }

    FakeVst3::Application Host;
    RAudioPluginVST3Adapter* Adapter = nullptr;
    std::vector<float> LastOutput;
};

// The title is a zero-terminated UTF-16 array; the view ends at the terminator and not at the end
// of the array.
RString Title(const ParameterInfo& info) {
    return RString(std::u16string_view(info.title));
}

TEST(Vst3Factory, IsOneObjectThatOutlivesTheHostsReferences) {
    RVST3Factory* first = RVST3Factory::Get();
    const uint32_t count = first->addRef();
    first->release();
    RVST3Factory* second = RVST3Factory::Get();
    EXPECT_EQ(first, second);
    // Get adds a reference of its own. After the first addRef gave count, the release leaves count
    // - 1, the second Get makes it count again, and this addRef answers count + 1.
    EXPECT_EQ(second->addRef(), count + 1);
    second->release();
    // The host lets go of every reference it had; the next one still finds a working factory.
    first->release();
    second->release();
    RVST3Factory* third = RVST3Factory::Get();
    PFactoryInfo info{};
    EXPECT_EQ(third->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Korvane");
    // The maker's addresses are settings of the build.
    EXPECT_EQ(std::string_view(info.url), "https://" + RWebForm::GetHost().ToUtf8());
    EXPECT_EQ(std::string_view(info.email), "mailto:" + RWebForm::GetSupportAddress().ToUtf8());
    EXPECT_EQ(info.flags, 16);
    third->release();
}

TEST(Vst3Factory, ListsTheOneClass) {
    RVST3Factory* factory = RVST3Factory::Get();
    EXPECT_EQ(factory->countClasses(), 1);
    PClassInfo2 info{};
    ASSERT_EQ(factory->getClassInfo2(0, &info), kResultOk);
    // A class ID is 16 bytes without a terminator, so it is compared as memory and not as a
    // string.
    EXPECT_EQ(std::memcmp(info.cid, "KorvSyncVst3Cls0", 16), 0);
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Syncor");
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_STREQ(info.subCategories, "Fx|Tools");
    EXPECT_STREQ(info.vendor, "");
    EXPECT_STREQ(info.version, "7.10");
    EXPECT_STREQ(info.sdkVersion, "VST 3.5.2");
    EXPECT_EQ(factory->getClassInfo2(1, &info), kInvalidArgument);

    // Starts as a non-null pointer, so that null afterwards proves that the refusal cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(
        factory->createInstance("KorvSyncVst3Cls1", reinterpret_cast<const char*>(IComponent::kIID.data()), &object),
        kNoInterface);
    EXPECT_EQ(object, nullptr);
    factory->release();
}

/// An effect interface that creates nothing.
int64_t NoEffect(void*, uint64_t, RPluginArgs*) {
    return 0;
}

TEST_F(HostTest, NoInstanceWithoutItsEffect) {
    for (const RPluginEntry entry : {RPluginEntry(nullptr), &NoEffect}) {
        // Set before each creation, because the instance gets its effect from this entry.
        RSetProductEffect(entry);
        RVST3Factory* factory = RVST3Factory::Get();
        void* object = nullptr;
        EXPECT_NE(factory->createInstance(RVST3Factory::kClassID,
                                          reinterpret_cast<const char*>(IComponent::kIID.data()), &object),
                  kResultOk);
        EXPECT_EQ(object, nullptr);
        factory->release();
        // The callback answers 2400 to every opcode, so the refusal does not come from a host
        // without a version. A lambda without captures converts to the plain function pointer
        // needed here.
        EXPECT_EQ(RCreateVSTPluginMain([](Vst2::AEffect*, int32_t, int32_t, Vst2::VstIntPtr, void*, float) {
                      return Vst2::VstIntPtr(2400);
                  }),
                  nullptr);
    }
    // Failed creations must leave no module behind, in either format.
    EXPECT_EQ(RModule::Get(), nullptr);
}

TEST_F(Vst3Adapter, AnswersItsInterfacesWithOneCount) {
    void* processor = nullptr;
    ASSERT_EQ(Component().queryInterface(IAudioProcessor::kIID.data(), &processor), kResultOk);
    EXPECT_EQ(processor, static_cast<IAudioProcessor*>(Adapter));
    void* mapping = nullptr;
    // Asked through the processor and not the component, since any interface of the object must
    // lead to the others.
    ASSERT_EQ(static_cast<IAudioProcessor*>(processor)->queryInterface(IMidiMapping::kIID.data(), &mapping), kResultOk);
    void* nothing = reinterpret_cast<void*>(1);
    EXPECT_EQ(Component().queryInterface(IPluginFactory::kIID.data(), &nothing), kNoInterface);
    EXPECT_EQ(nothing, nullptr);
    // Two more references, whichever interface they came through.
    EXPECT_EQ(Component().addRef(), 4u);
    Component().release();
    static_cast<IAudioProcessor*>(processor)->release();
    static_cast<IMidiMapping*>(mapping)->release();
}

TEST_F(Vst3Adapter, ListsTheParametersInTheirOrder) {
    const std::vector<ParameterInfo> list = Parameters();
    ASSERT_EQ(static_cast<int32_t>(list.size()), AllParameters());
    const int32_t count = Plugin().GetParameterCount();
    for (int32_t index = 0; index < count; ++index) {
        EXPECT_EQ(list[index].id, static_cast<ParamID>(index));
        // The title shown to the host is the parameter's ID in the plug-in, not a separate name.
        EXPECT_EQ(Title(list[index]), Plugin().GetParameterID(index));
        EXPECT_EQ(list[index].flags, ParameterInfo::kCanAutomate);
    }
    EXPECT_EQ(list[TestEffect::kInvert].stepCount, 1);
    EXPECT_EQ(list[TestEffect::kOffset].stepCount, 0);
    EXPECT_EQ(list[TestEffect::kGain].defaultNormalizedValue, 0.5);
    const ParameterInfo& bypass = list[count];
    EXPECT_EQ(bypass.id, 32767u);
    EXPECT_EQ(Title(bypass), "Bypass");
    EXPECT_EQ(bypass.flags, 0x10001);
    EXPECT_EQ(bypass.stepCount, 1);
    EXPECT_EQ(list[count + 1].id, 10000u);
    // Titles count from 1 while IDs count from 10000, so ID 10129 is "Controller 130".
    EXPECT_EQ(Title(list[count + 1]), "Controller 1");
    EXPECT_EQ(list.back().id, 10129u);
    EXPECT_EQ(Title(list.back()), "Controller 130");
    EXPECT_EQ(list.back().flags, 0);

    ParamID id = 0;
    // Bus 0, channel 5, controller 7 gives 10000 + 7. The channel does not enter the ID.
    EXPECT_EQ(Adapter->getMidiControllerAssignment(0, 5, 7, id), kResultOk);
    EXPECT_EQ(id, 10007u);
    EXPECT_EQ(Controller().getParamNormalized(10005), 0.0);
    // Bypass is a switch, so 0.7 becomes fully on instead of staying between its two steps.
    EXPECT_EQ(Controller().normalizedParamToPlain(32767, 0.7), 1.0);
}

TEST_F(Vst3Adapter, TerminateAndInitializeAgainDoubleNothing) {
    const int32_t buses = Component().getBusCount(kAudio, kOutput);
    EXPECT_EQ(buses, 1);
    EXPECT_EQ(Component().getBusCount(kAudio, kInput), 1);
    // Also a host without a context initialises both sides.
    EXPECT_EQ(Component().terminate(), kResultOk);
    EXPECT_EQ(Component().initialize(nullptr), kResultOk);
    EXPECT_EQ(Controller().initialize(nullptr), kResultOk);
    EXPECT_EQ(Controller().getParameterCount(), AllParameters());
    // Two rounds, so that buses or parameters added again by each initialisation would show as a
    // growing count.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Component().terminate(), kResultOk);
        // Terminate takes the buses away, which is why the next initialisation can add them
        // without doubling.
        EXPECT_EQ(Component().getBusCount(kAudio, kOutput), 0);
        EXPECT_EQ(Component().initialize(&Host), kResultOk);
        EXPECT_EQ(Controller().initialize(&Host), kResultOk);
        EXPECT_EQ(Component().getBusCount(kAudio, kOutput), buses);
        EXPECT_EQ(Component().getBusCount(kEvent, kInput), 1);
        EXPECT_EQ(Controller().getParameterCount(), AllParameters());
    }
    BusInfo info{};
    ASSERT_EQ(Component().getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(RString(std::u16string_view(info.name)), "Stereo In");
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.flags, kDefaultActive);
    // One past the last input bus is refused.
    EXPECT_EQ(Component().getBusInfo(kAudio, kInput, 1, info), kInvalidArgument);
}

/// An effect with a side-chain.
class SideChainEffect : public TestEffect {
public:
    // Both the present and the largest number of input buses are 2, so the second one is there
    // from the start.
    SideChainEffect() { Description.InputBusCount = Description.MaxInputBusCount = 2; }

    // Binds the generic plug-in interface to this derived class, as a plain function that
    // RSetProductEffect can take.
    static int64_t Interface(void* object, uint64_t opcode, RPluginArgs* args) {
        return RPluginInterface<SideChainEffect>(object, opcode, args);
    }
};

TEST_F(HostTest, Vst3NamesASecondInputGroupTheSidechainAndNumbersSeveralOutputs) {
    // Has to come before the instance is made; the fixture's usual effect has no second input.
    RSetProductEffect(&SideChainEffect::Interface);
    RAudioPluginVST3Adapter* adapter = RCreateVST3Instance();
    ASSERT_NE(adapter, nullptr);
    auto& component = static_cast<IComponent&>(*adapter);
    // Added before initialize, which builds the buses. Four more names make two more stereo pairs,
    // hence the three output buses below.
    for (const char* name : {"Out L 2", "Out R 2", "Out L 3", "Out R 3"})
        adapter->GetPlugin().OutputChannelNames.Add(name);
    ASSERT_EQ(component.initialize(nullptr), kResultOk);
    struct Expected {
        int32_t Direction, Index;
        const char* Name;
        int32_t Type;
        uint32_t Flags;
    };
    // An output's number is its index plus 1, so index 2 is "Stereo Out 3". The side-chain is an
    // auxiliary bus and is not active by default, unlike the main ones.
    const Expected buses[] = {{kInput, 0, "Stereo In", kMain, kDefaultActive},
                              {kInput, 1, "Sidechain", kAux, 0},
                              {kOutput, 0, "Stereo Out 1", kMain, kDefaultActive},
                              {kOutput, 2, "Stereo Out 3", kMain, kDefaultActive}};
    EXPECT_EQ(component.getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 3);
    for (const Expected& bus : buses) {
        BusInfo info{};
        ASSERT_EQ(component.getBusInfo(kAudio, bus.Direction, bus.Index, info), kResultOk) << bus.Name;
        EXPECT_EQ(RString(std::u16string_view(info.name)), bus.Name);
        EXPECT_EQ(info.busType, bus.Type) << bus.Name;
        EXPECT_EQ(info.flags, bus.Flags) << bus.Name;
        EXPECT_EQ(info.channelCount, 2) << bus.Name;
    }
    component.terminate();
    component.release();
}

/// A host context that fails when asked anything.
class FailingContext final : public FUnknown {
public:
    // The exception has to be caught inside initialize and turned into a result, because a host
    // cannot be expected to handle it.
    TResult queryInterface(const TUID, void**) override { throw RException("No interfaces today"); }
    // The object lives on the test's stack, so the count is a constant and a release destroys
    // nothing.
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
};

TEST_F(Vst3Adapter, AnInitializationThatFailedSaysSoAndMayBeRepeated) {
    // The fixture has already initialised the adapter, so it is taken back first.
    Component().terminate();
    FailingContext failing;
    EXPECT_EQ(Component().initialize(&failing), kResultFalse);
    ASSERT_EQ(Component().initialize(&Host), kResultOk);
    // Complete and undoubled counts show that the failed attempt left nothing half added.
    EXPECT_EQ(Controller().getParameterCount(), AllParameters());
    EXPECT_EQ(Component().getBusCount(kAudio, kOutput), 1);
}

TEST_F(Vst3Adapter, NegotiatesBusArrangements) {
    struct Case {
        SpeakerArrangement In, Out;
        TResult Result;
        SpeakerArrangement Kept;
    };
    // The cases build on each other. The refusal after mono leaves stereo, so it does not just
    // keep the previous arrangement; a repeated request is refused again, and stereo is accepted
    // afterwards.
    const Case cases[] = {
        {SpeakerArr::kStereo, SpeakerArr::kStereo, kResultOk, SpeakerArr::kStereo},
        {SpeakerArr::kMono, SpeakerArr::kMono, kResultOk, SpeakerArr::kMono},
        // Wider than the plug-in: stereo buses, and a refusal.
        {SpeakerArr::k51, SpeakerArr::k51, kResultFalse, SpeakerArr::kStereo},
        {SpeakerArr::k51, SpeakerArr::k51, kResultFalse, SpeakerArr::kStereo},
        {SpeakerArr::kStereo, SpeakerArr::kStereo, kResultOk, SpeakerArr::kStereo},
    };
    for (const Case& test : cases) {
        // Copies, because the call takes pointers to values that it could change, while the cases
        // are constant.
        SpeakerArrangement in = test.In, out = test.Out;
        EXPECT_EQ(Processor().setBusArrangements(&in, 1, &out, 1), test.Result);
        SpeakerArrangement kept = 0;
        ASSERT_EQ(Processor().getBusArrangement(kOutput, 0, kept), kResultOk);
        EXPECT_EQ(kept, test.Kept);
    }
}

/// Tests that change the user's preferences run alone.
using HostPreferences = HostTest;

TEST_F(HostPreferences, Vst3TakesSurroundArrangementsWhenTheUserChoseSurround) {
    // The configuration is written through the module, which lives while an instance does.
    RAudioPluginVST3Adapter* keeper = RCreateVST3Instance();
    RPluginConfiguration::SetSurround(true);
    // Made after the choice, so that it starts with surround and can accept six channels in and
    // out.
    RAudioPluginVST3Adapter* adapter = RCreateVST3Instance();
    ASSERT_NE(adapter, nullptr);
    auto& component = static_cast<IComponent&>(*adapter);
    auto& processor = static_cast<IAudioProcessor&>(*adapter);
    component.initialize(nullptr);
    SpeakerArrangement in = SpeakerArr::k51, out = SpeakerArr::k51;
    EXPECT_EQ(processor.setBusArrangements(&in, 1, &out, 1), kResultOk);
    BusInfo info{};
    ASSERT_EQ(component.getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 6);
    component.setActive(1);
    // The first six are inputs and the last six outputs. The vectors must not be resized after
    // this, since the pointer lists refer to their samples.
    std::vector<std::vector<float>> channels(12, std::vector<float>(64, 0.5f));
    std::vector<float*> inputs, outputs;
    for (int32_t channel = 0; channel < 6; ++channel) inputs.push_back(channels[channel].data());
    for (int32_t channel = 6; channel < 12; ++channel) outputs.push_back(channels[channel].data());
    AudioBusBuffers input{6, 0, {inputs.data()}};
    AudioBusBuffers output{6, 0, {outputs.data()}};
    ProcessData data{};
    data.numSamples = 64;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    // Outputs start silent, so the 0.5 checked below must come from processing.
    for (auto& channel : std::span(channels).subspan(6)) std::fill(channel.begin(), channel.end(), 0.0f);
    EXPECT_EQ(processor.process(data), kResultOk);
    // Index 11 is the sixth output, which shows that the channels beyond a stereo pair are carried
    // through as well.
    EXPECT_NEAR(channels[11][10], 0.5f, 1e-6);
    component.terminate();
    component.release();
    // The preference outlives this instance, so it is put back for the tests that follow.
    RPluginConfiguration::SetSurround(false);
    static_cast<IComponent*>(keeper)->release();
}

TEST_F(Vst3Adapter, RoundsTheSampleRateAndTakesOnly32Bits) {
    // Halves round up, as 44100.5 gives 44101. The order matters: 96.0 is not taken, so the rate
    // stays at the 44101 of the entry before it.
    const std::pair<double, double> rates[] = {
        {44100.6, 44101.0}, {44100.4, 44100.0}, {44100.5, 44101.0}, {96.0, 44101.0}, {1234.0, 1234.0},
    };
    for (const auto& [given, taken] : rates) {
        ProcessSetup setup{0, kSample32, 512, given};
        EXPECT_EQ(Processor().setupProcessing(setup), kResultOk);
        EXPECT_EQ(Plugin().SampleRate, taken) << given;
    }
    ProcessSetup doubles{0, kSample64, 512, 48000.0};
    // The sample size is refused, yet the sample rate of the same setup is taken.
    EXPECT_EQ(Processor().setupProcessing(doubles), kResultFalse);
    EXPECT_EQ(Plugin().SampleRate, 48000.0);
    EXPECT_EQ(Processor().canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(Processor().canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(Processor().getTailSamples(), kInfiniteTail);
}

TEST_F(Vst3Adapter, ProcessesAtExtremeRatesAndWithMissingParts) {
    for (const double rate : {1234.0, 1234567.0}) {
        ProcessSetup setup{0, kSample32, 4096, rate};
        Processor().setupProcessing(setup);
        Component().setActive(1);
        Process(4096);
        EXPECT_NEAR(LastOutput[100], 0.25f, 1e-6) << rate;
        // Switched off before the next rate is set up, in the order that hosts follow.
        Component().setActive(0);
    }
    Component().setActive(1);
    // A block of 0 frames must pass as well; Process itself checks the result.
    Process(0);
    // No buffers at all, and buses without channel arrays.
    ProcessData empty{};
    empty.numSamples = 64;
    EXPECT_EQ(Processor().process(empty), kResultOk);
    // Each bus claims two channels but has no array of them, so the count alone must not lead to a
    // read through the pointer.
    AudioBusBuffers buses[2] = {{2, 0, {nullptr}}, {2, 0, {nullptr}}};
    ProcessData missing{};
    missing.numSamples = 64;
    missing.numInputs = missing.numOutputs = 1;
    missing.inputs = &buses[0];
    missing.outputs = &buses[1];
    EXPECT_EQ(Processor().process(missing), kResultOk);
}

TEST_F(Vst3Adapter, AppliesTheLastChangeAlsoInCallsWithoutSamples) {
    Component().setActive(1);
    FakeVst3::Changes changes;
    // Three points in one block: the last one, 0.9, is what remains.
    changes.Add(TestEffect::kGain, {0.2, 0.4, 0.9});
    changes.Add(32767, {0.5000001});
    // Hosts may send changes in a call without samples, so an adapter that returned early at 0
    // frames would lose them.
    Process(0, &changes);
    EXPECT_DOUBLE_EQ(Controller().getParamNormalized(TestEffect::kGain), 0.9);
    EXPECT_EQ(Controller().getParamNormalized(32767), 1.0);

    FakeVst3::Changes off;
    // The threshold is strict: 0.5000001 above switched bypass on, and exactly 0.5 switches it
    // off.
    off.Add(32767, {0.5});
    Process(16, &off);
    EXPECT_EQ(Controller().getParamNormalized(32767), 0.0);
}

TEST_F(Vst3Adapter, AnswersTheValueItWasGivenAtOnce) {
    Component().setActive(1);
    // Kept to prove further down that the values set through the controller did not reach the
    // plug-in.
    const double before = Plugin().GetParameter(TestEffect::kOffset);
    for (const ParameterInfo& info : Parameters()) {
        // A switch gets an end value, since 0.375 lies between its two steps; the rest, the MIDI
        // controllers included, must give 0.375 back exactly.
        const double value = info.stepCount == 1 ? 1.0 : 0.375;
        ASSERT_EQ(Controller().setParamNormalized(info.id, value), kResultOk);
        EXPECT_EQ(Controller().getParamNormalized(info.id), value) << info.id;
    }
    // The plug-in itself has taken nothing yet.
    EXPECT_EQ(Plugin().GetParameter(TestEffect::kOffset), before);
    EXPECT_NE(before, 0.375);
    // No parameter has this ID, which lies just below the controllers that start at 10000.
    EXPECT_EQ(Controller().setParamNormalized(9999, 0.5), kResultFalse);

    // The processor takes the host's change with the next block, and then the plug-in's own value counts.
    FakeVst3::Changes changes;
    changes.Add(TestEffect::kOffset, {0.6});
    changes.Add(32767, {0.0});
    Process(16, &changes);
    EXPECT_EQ(Controller().getParamNormalized(TestEffect::kOffset), Plugin().GetParameter(TestEffect::kOffset));
    EXPECT_NE(Plugin().GetParameter(TestEffect::kOffset), 0.375);
    EXPECT_EQ(Controller().getParamNormalized(32767), 0.0);
    // So does a change that the plug-in's editor makes, and a state that the host loads.
    Plugin().SetParameter(TestEffect::kGain, 0.375);
    Plugin().SendAutomationToHost(TestEffect::kGain, 0.375);
    // Set on the controller side alone, so that loading the state further down has something to
    // undo.
    Controller().setParamNormalized(TestEffect::kMode, 1.0);
    FakeVst3::Stream saved;
    ASSERT_EQ(Component().getState(&saved), kResultOk);
    // The controller answers 0.125 while the plug-in still has 0.375. The plug-in's own automation
    // ends this, and after the next such change the loaded state does.
    Controller().setParamNormalized(TestEffect::kGain, 0.125);
    EXPECT_EQ(Controller().getParamNormalized(TestEffect::kGain), 0.125);
    Plugin().SendAutomationToHost(TestEffect::kGain, 0.375);
    EXPECT_EQ(Controller().getParamNormalized(TestEffect::kGain), 0.375);
    Controller().setParamNormalized(TestEffect::kGain, 0.125);
    // Rewound, so that the load starts at the first byte.
    saved.Position = 0;
    ASSERT_EQ(Component().setState(&saved), kResultOk);
    EXPECT_EQ(Controller().getParamNormalized(TestEffect::kGain), 0.375);
    EXPECT_EQ(Controller().getParamNormalized(TestEffect::kMode), Plugin().GetParameter(TestEffect::kMode));
}

TEST_F(Vst3Adapter, KeepsAChangeThatMetABusyLockForTheNextCall) {
    Component().setActive(1);
    FakeVst3::Changes changes;
    changes.Add(TestEffect::kGain, {0.25});
    {
        // A state being saved on another thread holds the processing lock.
        std::atomic<bool> held = false, done = false;
        // The thread reports through held that it has the lock and keeps it until done is set, so
        // the block below surely meets a taken lock.
        std::thread saver([&] {
            const RSynchronizer::Locker lock(Plugin().ProcessingLock);
            held = true;
            while (!done) std::this_thread::yield();
        });
        while (!held) std::this_thread::yield();
        // Must return without waiting for the lock: done is set after this call, so a blocking
        // adapter would hang the test.
        Process(16, &changes);
        // Still the default, since the change could not be applied.
        EXPECT_DOUBLE_EQ(Controller().getParamNormalized(TestEffect::kGain), 0.5);
        done = true;
        saver.join();
    }
    // Brings no changes of its own, so the 0.25 can come only from what the adapter kept.
    Process(16);
    EXPECT_DOUBLE_EQ(Controller().getParamNormalized(TestEffect::kGain), 0.25);
}

/// Keeps the notes that reach it.
class NoteListener : public RMIDIProcessor {
public:
    // Stores a copy, so the notes can be checked after the block has ended.
    void ProcessNote(RMIDINoteEvent& event) override { Notes.push_back(event); }
    void ProcessPitchBend(int32_t, double, uint8_t, double value) override { Bend = value; }
    std::vector<RMIDINoteEvent> Notes;
    double Bend = 0.0;
};

TEST_F(Vst3Adapter, IgnoresEmptyDataEventsAndPadsShortOnes) {
    NoteListener listener;
    Plugin().AddChild(listener);
    // Starts at the opposite end, so that -1 proves that the bend arrived; with both data bytes 0
    // it is the lowest bend.
    listener.Bend = 1.0;
    Component().setActive(1);
    FakeVst3::Events events;
    // Exactly one byte, so that reading a second one would be caught: a pitch bend whose missing bytes read as 0.
    auto* status = new uint8_t[1]{0xE0};
    Event shortEvent{};
    shortEvent.type = Event::kDataEvent;
    shortEvent.data = {1, 0, status};
    Event nullEvent{};
    nullEvent.type = Event::kDataEvent;
    // Claims three bytes but has no data, so it must be skipped on account of the pointer and not
    // of the size.
    nullEvent.data = {3, 0, nullptr};
    events.List = {shortEvent, nullEvent};
    EXPECT_EQ(ProcessEvents(&events, nullptr), kResultOk);
    EXPECT_DOUBLE_EQ(listener.Bend, -1.0);
    delete[] status;
    Plugin().RemoveChild(listener);
}

TEST_F(Vst3Adapter, HandsNotesAndControllersToTheMIDIProcessor) {
    NoteListener listener;
    Plugin().AddChild(listener);
    ProcessSetup setup{0, kSample32, 512, 48000.0};
    Processor().setupProcessing(setup);
    Component().setActive(1);

    FakeVst3::Events events;
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.sampleOffset = 64;
    on.noteOn = {2, 60, 0.0f, 0.5f, 0, -1};
    Event outside = on;
    // MIDI has 16 channels, so this note is dropped: three events go in and two notes are
    // expected.
    outside.noteOn.channel = 17;
    Event off{};
    // Its offset is 0 although the note on before it has 64; the listener still gets them in list
    // order, so Notes[1] is this one.
    off.type = Event::kNoteOffEvent;
    off.noteOff = {2, 60, 0.25f, -1, 0.0f};
    events.List = {on, outside, off};
    FakeVst3::Changes changes;
    // The last of the 130 controllers is the pitch bend. The host's range 0 to 1 becomes -1 to 1,
    // so 0.75 arrives as 2 * 0.75 - 1 = 0.5.
    changes.Add(RAudioPluginVST3Adapter::kControllerID + 129, {0.75});
    ProcessContext context{};
    // The flags tell which fields of the context count, so the musical position and the tempo need
    // theirs set.
    context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid;
    context.projectTimeMusic = 10.0;
    context.projectTimeSamples = 240000;
    context.tempo = 120.0;
    EXPECT_EQ(ProcessEvents(&events, nullptr, 128, &changes, &context), kResultOk);
    EXPECT_EQ(Plugin().SamplePosition, 240000.0);

    ASSERT_EQ(listener.Notes.size(), 2u);
    EXPECT_TRUE(listener.Notes[0].On);
    EXPECT_EQ(listener.Notes[0].Channel, 2);
    EXPECT_EQ(listener.Notes[0].Note, 60);
    EXPECT_DOUBLE_EQ(listener.Notes[0].Velocity, 0.5);
    // Time is in quarter notes: 64 frames at 120 beats a minute and 48000 Hz are 64 * 120 /
    // 2880000, about 0.00267, after the block's start at 10.
    EXPECT_DOUBLE_EQ(listener.Notes[0].Time, 10.0 + 64 * 120.0 / (48000.0 * 60.0));
    EXPECT_FALSE(listener.Notes[1].On);
    EXPECT_DOUBLE_EQ(listener.Notes[1].Velocity, 0.25);
    EXPECT_DOUBLE_EQ(listener.Bend, 0.5);
    Plugin().RemoveChild(listener);
}

TEST_F(Vst3Adapter, GivesTheHostTheNotesThatThePlugInMakes) {
    // Set before the events are generated, because without an output they are dropped at that
    // moment.
    Plugin().HasMIDIOutput = true;
    Component().setActive(1);
    // The upper half of the status byte, 9, is a note on and the lower half is channel 3. The
    // velocity 127 becomes 1.0.
    Adapter->GenerateMIDIEvent(5, {0x93, 64, 127, 0});
    Adapter->GenerateMIDIEvent(9, {0x83, 64, 0, 0});
    FakeVst3::Events output;
    EXPECT_EQ(ProcessEvents(nullptr, &output), kResultOk);
    ASSERT_EQ(output.List.size(), 2u);
    EXPECT_EQ(output.List[0].type, Event::kNoteOnEvent);
    EXPECT_EQ(output.List[0].busIndex, 0);
    EXPECT_EQ(output.List[0].sampleOffset, 5);
    EXPECT_EQ(output.List[0].noteOn.channel, 3);
    EXPECT_EQ(output.List[0].noteOn.pitch, 64);
    EXPECT_EQ(output.List[0].noteOn.noteId, -1);
    EXPECT_FLOAT_EQ(output.List[0].noteOn.velocity, 1.0f);
    EXPECT_EQ(output.List[1].type, Event::kNoteOffEvent);
    EXPECT_EQ(output.List[1].sampleOffset, 9);
    // The same list goes in again without being cleared, so a size still at 2 shows that each
    // event is handed over once.
    EXPECT_EQ(ProcessEvents(nullptr, &output), kResultOk);
    EXPECT_EQ(output.List.size(), 2u);

    // Nothing is kept for a host that could never take it.
    Plugin().HasMIDIOutput = false;
    Adapter->GenerateMIDIEvent(1, {0x90, 60, 100, 0});
    EXPECT_EQ(ProcessEvents(nullptr, &output), kResultOk);
    EXPECT_EQ(output.List.size(), 2u);
}

TEST_F(Vst3Adapter, KeepsTheStateAcrossInstances) {
    Component().setActive(1);
    FakeVst3::Changes changes;
    changes.Add(TestEffect::kGain, {0.75});
    changes.Add(32767, {1.0});
    // Saving reads the plug-in's own values, so a block has to bring the changes there first.
    Process(16, &changes);

    // A stream that cannot be written says so through the answer.
    FakeVst3::Stream full;
    full.FailWrites = true;
    EXPECT_EQ(Component().getState(&full), kResultFalse);
    FakeVst3::Stream saved;
    ASSERT_EQ(Component().getState(&saved), kResultOk);
    ASSERT_GT(saved.Bytes.size(), 2u);
    EXPECT_EQ(saved.Bytes[0], 0x78);

    RAudioPluginVST3Adapter* other = Create();
    ASSERT_NE(other, nullptr);
    // Initialised as a component alone, which has to be enough for loading a state.
    static_cast<IComponent*>(other)->initialize(&Host);
    saved.Position = 0;
    saved.Piece = 100;
    // Loaded through the controller, though the component saved it: both sides understand the same
    // state.
    EXPECT_EQ(static_cast<IEditController*>(other)->setState(&saved), kResultOk);
    // Before any block.
    EXPECT_DOUBLE_EQ(static_cast<IEditController*>(other)->getParamNormalized(TestEffect::kGain), 0.75);
    EXPECT_EQ(static_cast<IEditController*>(other)->getParamNormalized(32767), 1.0);

    // Neither garbage nor nothing changes it, and both are refused.
    FakeVst3::Stream garbage;
    garbage.Bytes = {'n', 'o', 'p', 'e'};
    EXPECT_EQ(static_cast<IComponent*>(other)->setState(&garbage), kResultFalse);
    FakeVst3::Stream empty;
    EXPECT_EQ(static_cast<IComponent*>(other)->setState(&empty), kResultFalse);
    EXPECT_EQ(static_cast<IComponent*>(other)->setState(nullptr), kInvalidArgument);
    // Still the loaded value, so a refused state is turned down before it alters anything.
    EXPECT_DOUBLE_EQ(static_cast<IEditController*>(other)->getParamNormalized(TestEffect::kGain), 0.75);
    // The fixture ends its own adapter alone, so this second one is ended here.
    static_cast<IComponent*>(other)->terminate();
    static_cast<IComponent*>(other)->release();
}

TEST_F(Vst3Adapter, ReportsLatencyOnlyOutsideActivation) {
    FakeVst3::Handler handler;
    Controller().setComponentHandler(&handler);
    // Unchecked casts: they hold as long as the fixture's plug-in wraps a TestEffect in this
    // adapter.
    auto& effect = static_cast<TestEffect&>(static_cast<RAudioEffectPluginToAudioPluginAdapter&>(Plugin()).GetEffect());
    effect.Latency = 64;
    Component().setActive(1);
    // Activation takes the new latency of 64 without asking the host to restart, and the host can
    // read it right after.
    EXPECT_TRUE(handler.Restarts.empty());
    EXPECT_EQ(Processor().getLatencySamples(), 64u);
    effect.Latency = 32;
    ProcessSetup setup{0, kSample32, 512, 48000.0};
    Processor().setupProcessing(setup);
    // Here the change from 64 to 32 is reported, once.
    EXPECT_EQ(handler.Restarts, std::vector<int32_t>{kLatencyChanged});

    Plugin().SendAutomationToHost(TestEffect::kGain, 0.5);
    // This index is one past the plug-in's own parameters, so no edit may reach the host; bypass
    // has its own call, which sends 1.0 to ID 32767.
    Adapter->SendAutomation(Plugin().GetParameterCount(), 0.5);
    Adapter->SendBypassAutomation(true);
    ASSERT_EQ(handler.Edits.size(), 2u);
    EXPECT_EQ(handler.Edits[0], std::make_pair(ParamID(TestEffect::kGain), 0.5));
    EXPECT_EQ(handler.Edits[1], std::make_pair(ParamID(32767), 1.0));
}

}  // namespace
