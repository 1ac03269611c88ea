#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "hosts/vst2/vst2_adapter.h"
#include "hosts/vst3/vst3_adapter.h"
#include "plugin/audio_plugin.h"
#include "support/hosts/host_fixture.h"
#include "support/hosts/vst2_host.h"

/// A VST 3 instance as a host starts it: initialised, set up for blocks of `frames` samples at 48 kHz and active, with
/// the state it began with. The destructor takes it down again. Throws where the instance refuses to start.
class Vst3Session {
public:
    explicit Vst3Session(int32_t frames)
        : Adapter(Created()), Component(*Adapter), Processor(*Adapter), Controller(*Adapter) {
        if (Component.initialize(nullptr) != Vst3::kResultOk) throw std::runtime_error("initialize failed");
        Vst3::ProcessSetup setup{0, Vst3::kSample32, frames, 48000.0};
        Processor.setupProcessing(setup);
        Component.setActive(true);
        if (Component.getState(&Saved) != Vst3::kResultOk) throw std::runtime_error("getState failed");
    }
    ~Vst3Session() {
        Component.setActive(false);
        Component.terminate();
        Component.release();
    }
    Vst3Session(const Vst3Session&) = delete;
    Vst3Session& operator=(const Vst3Session&) = delete;

    /// Processes `input` on both channels of the one bus, with the transport of `context` where it is given.
    void ProcessStereo(std::vector<float>& input, Vst3::ProcessContext* context = nullptr) {
        std::vector<float> output(input.size());
        float* inputs[2] = {input.data(), input.data()};
        float* outputs[2] = {output.data(), output.data()};
        Vst3::AudioBusBuffers inputBus{2, 0, {inputs}};
        Vst3::AudioBusBuffers outputBus{2, 0, {outputs}};
        Vst3::ProcessData data{};
        data.numSamples = static_cast<int32_t>(input.size());
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.processContext = context;
        Processor.process(data);
    }

    /// Gives the instance the state it began with.
    void LoadSavedState() {
        FakeVst3::Stream stream;
        stream.Bytes = Saved.Bytes;
        Component.setState(&stream);
    }

    RAudioPluginVST3Adapter* const Adapter;
    Vst3::IComponent& Component;
    Vst3::IAudioProcessor& Processor;
    Vst3::IEditController& Controller;
    FakeVst3::Stream Saved;

private:
    static RAudioPluginVST3Adapter* Created() {
        RAudioPluginVST3Adapter* adapter = RCreateVST3Instance();
        if (!adapter) throw std::runtime_error("no VST 3 instance");
        return adapter;
    }
};

/// A VST 2 instance as a host starts it: switched on, with the chunk it began with. The destructor closes it. Throws
/// where the instance refuses to start.
class Vst2Session {
public:
    Vst2Session() : Effect(RCreateVSTPluginMain(&Vst2VersionHost)) {
        if (!Effect) throw std::runtime_error("no VST 2 instance");
        Dispatch(Vst2::effMainsChanged, 1);
        void* chunk = nullptr;
        const auto length = Dispatch(Vst2::effGetChunk, 0, &chunk);
        if (length <= 0) throw std::runtime_error("no chunk");
        Saved.assign(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + length);
    }
    ~Vst2Session() { Dispatch(Vst2::effClose); }
    Vst2Session(const Vst2Session&) = delete;
    Vst2Session& operator=(const Vst2Session&) = delete;

    Vst2::VstIntPtr Dispatch(int32_t opcode, Vst2::VstIntPtr value = 0, void* ptr = nullptr) {
        return Effect->dispatcher(Effect, opcode, 0, value, ptr, 0.0f);
    }

    /// Processes `frames` samples of a steady signal on both channels.
    void ProcessSteady(int32_t frames) {
        std::vector<float> input(frames, 0.25f), output(frames);
        float* inputs[2] = {input.data(), input.data()};
        float* outputs[2] = {output.data(), output.data()};
        Effect->processReplacing(Effect, inputs, outputs, frames);
    }

    /// Gives the instance the chunk it began with. The chunk that `effGetChunk` hands out lives until the next call,
    /// so only the thread that owns the session asks for one.
    void LoadSavedChunk() {
        std::vector<uint8_t> copy = Saved;
        Dispatch(Vst2::effSetChunk, static_cast<Vst2::VstIntPtr>(copy.size()), copy.data());
    }

    RAudioPlugin& GetPlugin() const { return static_cast<Vst2::RAudioPluginVSTAdapter*>(Effect->object)->GetPlugin(); }

    Vst2::AEffect* const Effect;
    std::vector<uint8_t> Saved;
};
