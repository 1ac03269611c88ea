// The product's own editor, in both formats, while audio plays and states load: the meters are fed from the audio
// thread while the GUI thread opens, resizes, rebuilds and closes the editor.

#include <gtest/gtest.h>

#include <vector>

#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_adapter.h"
#include "plugin/audio_plugin.h"
#include "support/hosts/busy_thread.h"
#include "support/hosts/host_fixture.h"
#include "support/hosts/vst2_host.h"
#include "support/plugin/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

using namespace Vst3;

namespace {

constexpr int32_t kRounds = 12;
constexpr int32_t kFrames = 256;

class SyncorEditorThreads : public EditorTest {
protected:
    SyncorEditorThreads() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~SyncorEditorThreads() override { RSetProductEffect(nullptr); }
};

TEST_F(SyncorEditorThreads, Vst3) {
    RAudioPluginVST3Adapter* adapter = RCreateVST3Instance();
    ASSERT_NE(adapter, nullptr);
    IComponent& component = *adapter;
    IAudioProcessor& processor = *adapter;
    IEditController& controller = *adapter;
    ASSERT_EQ(component.initialize(nullptr), kResultOk);
    ProcessSetup setup{0, kSample32, kFrames, 48000.0};
    processor.setupProcessing(setup);
    component.setActive(true);
    FakeVst3::Stream saved;
    ASSERT_EQ(component.getState(&saved), kResultOk);
    {
        int64_t position = 0;
        const BusyThread audio([&] {
            std::vector<float> in(kFrames), out(kFrames);
            for (int32_t frame = 0; frame < kFrames; ++frame) in[frame] = 0.5f * ((position + frame) % 97 < 48);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {out.data(), out.data()};
            AudioBusBuffers input{2, 0, {inputs}};
            AudioBusBuffers output{2, 0, {outputs}};
            ProcessContext context{};
            context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
            context.sampleRate = 48000.0;
            context.tempo = 120.0;
            context.projectTimeSamples = position;
            position += kFrames;
            ProcessData data{};
            data.numSamples = kFrames;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &input;
            data.outputs = &output;
            data.processContext = &context;
            processor.process(data);
        });
        const BusyThread states([&] {
            FakeVst3::Stream stream;
            stream.Bytes = saved.Bytes;
            component.setState(&stream);
        });
        for (int32_t round = 0; round < kRounds; ++round) {
            IPlugView* view = controller.createView("editor");
            ASSERT_NE(view, nullptr);
            ViewRect size{};
            ASSERT_EQ(view->getSize(&size), kResultOk);
            ASSERT_EQ(view->attached(&HostWindow, kPlatformTypeHWND), kResultOk);
            if (System) System->AdvanceTime(120);
            ViewRect larger{0, 0, size.right + 40 * (round % 3), size.bottom + 30 * (round % 2)};
            view->checkSizeConstraint(&larger);
            view->onSize(&larger);
            if (System) System->AdvanceTime(60);
            if (round % 4 == 3) {
                EXPECT_TRUE(adapter->GetPlugin().RebuildEditor());
            }
            view->removed();
            view->release();
        }
    }
    component.setActive(false);
    component.terminate();
    component.release();
}

TEST_F(SyncorEditorThreads, Vst2) {
    Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(effect, nullptr);
    const auto dispatch = [effect](int32_t opcode, Vst2::VstIntPtr value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    };
    dispatch(Vst2::effMainsChanged, 1);
    void* chunk = nullptr;
    const auto length = dispatch(Vst2::effGetChunk, 0, &chunk);
    ASSERT_GT(length, 0);
    const std::vector<uint8_t> saved(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + length);
    RAudioPlugin& plugin = static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
    {
        const BusyThread audio([&] {
            std::vector<float> in(kFrames, 0.25f), out(kFrames);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {out.data(), out.data()};
            effect->processReplacing(effect, inputs, outputs, kFrames);
        });
        const BusyThread states([&] {
            std::vector<uint8_t> copy = saved;
            dispatch(Vst2::effSetChunk, static_cast<Vst2::VstIntPtr>(copy.size()), copy.data());
        });
        for (int32_t round = 0; round < kRounds; ++round) {
            Vst2::ERect* rect = nullptr;
            ASSERT_EQ(dispatch(Vst2::effEditGetRect, 0, &rect), 1);
            ASSERT_EQ(dispatch(Vst2::effEditOpen, 0, &HostWindow), 1);
            dispatch(Vst2::effEditIdle);
            if (System) System->AdvanceTime(120);
            plugin.ResizeEditor({rect->right + 40 * (round % 3), rect->bottom});
            dispatch(Vst2::effEditIdle);
            if (round % 4 == 3) {
                EXPECT_TRUE(plugin.RebuildEditor());
            }
            dispatch(Vst2::effEditClose);
        }
    }
    dispatch(Vst2::effClose);
}

}  // namespace
