// The editor comes and goes on the host's GUI thread while its audio thread plays and another thread saves and loads
// the state, in both formats.

#include <gtest/gtest.h>

#include <vector>

#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_adapter.h"
#include "plugin/audio_plugin.h"
#include "support/hosts/busy_thread.h"
#include "support/hosts/editor_shell.h"
#include "support/hosts/host_fixture.h"
#include "support/hosts/vst2_host.h"

using namespace Vst3;

namespace {

constexpr int32_t kRounds = 25;
constexpr int32_t kFrames = 64;

class EditorThreads : public EditorHostTest {};

TEST_F(EditorThreads, Vst3ViewsWhileAudioPlaysAndStatesLoad) {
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
        const BusyThread audio([&] {
            std::vector<float> in(kFrames, 0.25f), out(kFrames);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {out.data(), out.data()};
            AudioBusBuffers input{2, 0, {inputs}};
            AudioBusBuffers output{2, 0, {outputs}};
            ProcessData data{};
            data.numSamples = kFrames;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &input;
            data.outputs = &output;
            processor.process(data);
        });
        const BusyThread states([&] {
            FakeVst3::Stream stream;
            stream.Bytes = saved.Bytes;
            component.setState(&stream);
            FakeVst3::Stream written;
            component.getState(&written);
        });
        int32_t host = 0;
        for (int32_t round = 0; round < kRounds; ++round) {
            IPlugView* view = controller.createView("editor");
            ASSERT_NE(view, nullptr);
            ViewRect size{};
            EXPECT_EQ(view->getSize(&size), kResultOk);
            EXPECT_EQ(view->attached(&host, kPlatformTypeHWND), kResultOk);
            ViewRect larger{0, 0, size.right + round, size.bottom + round};
            view->onSize(&larger);
            if (round % 5 == 4) {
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

TEST_F(EditorThreads, Vst2EditorWhileAudioPlaysAndChunksLoad) {
    Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(effect, nullptr);
    const auto dispatch = [effect](int32_t opcode, Vst2::VstIntPtr value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    };
    dispatch(Vst2::effMainsChanged, 1);
    void* chunk = nullptr;
    const auto size = dispatch(Vst2::effGetChunk, 0, &chunk);
    ASSERT_GT(size, 0);
    const std::vector<uint8_t> saved(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + size);
    RAudioPlugin& plugin = static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
    {
        const BusyThread audio([&] {
            std::vector<float> in(kFrames, 0.25f), out(kFrames);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {out.data(), out.data()};
            effect->processReplacing(effect, inputs, outputs, kFrames);
        });
        // The chunk that `effGetChunk` hands out lives until the next call, so only this thread asks for one.
        const BusyThread states([&] {
            std::vector<uint8_t> copy = saved;
            dispatch(Vst2::effSetChunk, static_cast<Vst2::VstIntPtr>(copy.size()), copy.data());
        });
        int32_t host = 0;
        for (int32_t round = 0; round < kRounds; ++round) {
            Vst2::ERect* rect = nullptr;
            EXPECT_EQ(dispatch(Vst2::effEditGetRect, 0, &rect), 1);
            EXPECT_EQ(dispatch(Vst2::effEditOpen, 0, &host), 1);
            dispatch(Vst2::effEditIdle);
            plugin.GetEditor()->SetSize({rect->right + round, rect->bottom + round});
            if (round % 5 == 4) {
                EXPECT_TRUE(plugin.RebuildEditor());
            }
            dispatch(Vst2::effEditClose);
        }
    }
    dispatch(Vst2::effClose);
}

}  // namespace
