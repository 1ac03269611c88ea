/*
 * Plays the same steady load through the VST 2 entry point and through the VST 3 component, and
 * requires that a running block allocates nothing. Each test builds its buffers, events and
 * parameter changes up front, and a lambda then rewrites them in place, so the test's own side
 * adds no allocation while blocks are counted. Blocks 0 to 3 run uncounted; blocks 4 to 19 run
 * inside a CountedScope and must leave Allocations at zero.
 */
#include <gtest/gtest.h>

#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_adapter.h"
#include "hosts/vst3/vst3_factory.h"
#include "support/counting_allocator.h"
#include "support/hosts/host_fixture.h"

using CountingAllocator::Allocations;
using CountingAllocator::CountedScope;

namespace {

// Host gives out the address of this object as an integer, so it has to outlive the effect; the
// test changes its fields between blocks.
Vst2::VstTimeInfo Time{};

Vst2::VstIntPtr Host(Vst2::AEffect*, int32_t opcode, int32_t, Vst2::VstIntPtr, void*, float) {
    if (opcode == Vst2::audioMasterVersion) return 2400;
    if (opcode == Vst2::audioMasterGetTime) return reinterpret_cast<Vst2::VstIntPtr>(&Time);
    return 0;
}

class SteadyHostBlock : public HostTest {};

TEST_F(SteadyHostBlock, Vst2AllocatesNothing) {
    Vst2::AEffect* effect = RCreateVSTPluginMain(&Host);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> channels[4] = {std::vector<float>(512, 0.1f), std::vector<float>(512, 0.1f),
                                      std::vector<float>(512), std::vector<float>(512)};
    float* inputs[2] = {channels[0].data(), channels[1].data()};
    float* outputs[2] = {channels[2].data(), channels[3].data()};
    Vst2::VstMidiEvent note{Vst2::kVstMidiType, 32, 0, 0, 0, 0, {0x90, 60, 100, 0}, 0, 0, 0, 0};
    Vst2::VstEvents events{1, 0, {reinterpret_cast<Vst2::VstEvent*>(&note), nullptr}};
    Time.tempo = 120;
    Time.timeSigNumerator = Time.timeSigDenominator = 4;
    Time.flags = Vst2::kVstTransportPlaying;
    // Block 5, for example, stands at 1.25 quarter notes, sends status 0x80, sets the gain to 0.55
    // and has 507 frames. Block 4 sends 0x90, so notes start and end in turn.
    auto block = [&](int32_t index) {
        Time.ppqPos = index * 0.25;
        note.midiData[0] = index % 2 ? 0x80 : 0x90;
        effect->dispatcher(effect, Vst2::effProcessEvents, 0, 0, &events, 0.0f);
        effect->setParameter(effect, TestEffect::kGain, 0.5f + index * 0.01f);
        effect->processReplacing(effect, inputs, outputs, 512 - index);
    };
    // Memory that is taken at first use may be taken here. Later blocks are shorter than these, so
    // they never need more than the 512 frames already seen.
    for (int32_t index = 0; index < 4; ++index) block(index);
    {
        const CountedScope counting;
        for (int32_t index = 4; index < 20; ++index) block(index);
        EXPECT_EQ(Allocations, 0);
    }
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(SteadyHostBlock, Vst3AllocatesNothing) {
    RVST3Factory* factory = RVST3Factory::Get();
    void* object = nullptr;
    factory->createInstance(RVST3Factory::kClassID, reinterpret_cast<const char*>(Vst3::IComponent::kIID.data()),
                            &object);
    // Released before the assertion, which would otherwise leave the function with the factory
    // still held.
    factory->release();
    ASSERT_NE(object, nullptr);
    // The void pointer stands for an IComponent, so it must become that type first; a direct cast
    // to the adapter would skip the adjustment between base and derived class.
    auto* adapter = static_cast<RAudioPluginVST3Adapter*>(static_cast<Vst3::IComponent*>(object));
    static_cast<Vst3::IComponent*>(adapter)->initialize(nullptr);
    static_cast<Vst3::IComponent*>(adapter)->setActive(1);

    std::vector<float> channels[4] = {std::vector<float>(512, 0.1f), std::vector<float>(512, 0.1f),
                                      std::vector<float>(512), std::vector<float>(512)};
    float* in[2] = {channels[0].data(), channels[1].data()};
    float* out[2] = {channels[2].data(), channels[3].data()};
    Vst3::AudioBusBuffers input{2, 0, {in}};
    Vst3::AudioBusBuffers output{2, 0, {out}};
    FakeVst3::Changes changes;
    changes.Add(TestEffect::kGain, {0.5});
    changes.Add(RAudioPluginVST3Adapter::kControllerID + 7, {0.5});
    FakeVst3::Events events;
    Vst3::Event note{};
    note.type = Vst3::Event::kNoteOnEvent;
    note.noteOn = {0, 60, 0.0f, 0.8f, 0, -1};
    events.List = {note};
    Vst3::ProcessContext context{};
    context.state = Vst3::ProcessContext::kPlaying | Vst3::ProcessContext::kProjectTimeMusicValid |
                    Vst3::ProcessContext::kTempoValid | Vst3::ProcessContext::kBarPositionValid;
    context.tempo = 120;
    context.timeSigDenominator = 4;
    Vst3::ProcessData data{};
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = &changes;
    data.inputEvents = &events;
    data.processContext = &context;
    auto block = [&](int32_t index) {
        data.numSamples = 512 - index;
        context.projectTimeMusic = index * 0.25;
        // Block 19 sends 0.69 here, while the second queue keeps its 0.5 throughout.
        changes.Queues[0].Values[0] = 0.5 + index * 0.01;
        events.List[0].type = index % 2 ? Vst3::Event::kNoteOffEvent : Vst3::Event::kNoteOnEvent;
        static_cast<Vst3::IAudioProcessor*>(adapter)->process(data);
    };
    for (int32_t index = 0; index < 4; ++index) block(index);
    {
        const CountedScope counting;
        for (int32_t index = 4; index < 20; ++index) block(index);
        EXPECT_EQ(Allocations, 0);
    }
    static_cast<Vst3::IComponent*>(adapter)->terminate();
    static_cast<Vst3::IComponent*>(adapter)->release();
}

}  // namespace
