#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hosts/plugin_object.h"
#include "hosts/vst3/vst3_interface.h"
#include "support/plugin/test_effect.h"
#include "support/scratch_folder.h"

/// Every host test makes plug-ins around a `TestEffect`, with the settings files in a scratch folder.
class HostTest : public testing::Test {
protected:
    HostTest() { RSetProductEffect(&TestEffect::Interface); }
    ~HostTest() override { RSetProductEffect(nullptr); }

    ScratchFolder Scratch;
};

/// Host objects of the VST 3 interface. Their references are not counted: the tests keep them alive.
namespace FakeVst3 {

template <typename Interface>
class Uncounted : public Interface {
public:
    Vst3::TResult queryInterface(const Vst3::TUID iid, void** object) override {
        const bool known = Vst3::SameID(iid, Interface::kIID) || Vst3::SameID(iid, Vst3::FUnknown::kIID);
        *object = known ? this : nullptr;
        return known ? Vst3::kResultOk : Vst3::kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
};

/// Reads in pieces of at most `Piece` bytes.
class Stream final : public Uncounted<Vst3::IBStream> {
public:
    Vst3::TResult read(void* buffer, int32_t bytes, int32_t* bytesRead) override {
        const size_t taken = std::min({Bytes.size() - Position, static_cast<size_t>(std::max(bytes, 0)), Piece});
        if (taken > 0) std::memcpy(buffer, Bytes.data() + Position, taken);
        Position += taken;
        if (bytesRead) *bytesRead = static_cast<int32_t>(taken);
        return Vst3::kResultOk;
    }
    Vst3::TResult write(void* buffer, int32_t bytes, int32_t* written) override {
        if (FailWrites) return Vst3::kResultFalse;
        const auto* data = static_cast<const uint8_t*>(buffer);
        Bytes.insert(Bytes.end(), data, data + bytes);
        if (written) *written = bytes;
        return Vst3::kResultOk;
    }
    Vst3::TResult seek(int64_t position, int32_t, int64_t* result) override {
        Position = static_cast<size_t>(position);
        if (result) *result = position;
        return Vst3::kResultOk;
    }
    Vst3::TResult tell(int64_t* position) override {
        *position = static_cast<int64_t>(Position);
        return Vst3::kResultOk;
    }

    std::vector<uint8_t> Bytes;
    size_t Position = 0;
    size_t Piece = 1024;
    bool FailWrites = false;
};

class Queue final : public Uncounted<Vst3::IParamValueQueue> {
public:
    Queue(Vst3::ParamID id, std::vector<double> values) : ID(id), Values(std::move(values)) {}
    Vst3::ParamID getParameterId() override { return ID; }
    int32_t getPointCount() override { return static_cast<int32_t>(Values.size()); }
    Vst3::TResult getPoint(int32_t index, int32_t& offset, Vst3::ParamValue& value) override {
        if (index < 0 || index >= getPointCount()) return Vst3::kInvalidArgument;
        offset = index;
        value = Values[index];
        return Vst3::kResultOk;
    }
    Vst3::TResult addPoint(int32_t, Vst3::ParamValue, int32_t&) override { return Vst3::kNotImplemented; }

    Vst3::ParamID ID;
    std::vector<double> Values;
};

class Changes final : public Uncounted<Vst3::IParameterChanges> {
public:
    void Add(Vst3::ParamID id, std::vector<double> values) { Queues.emplace_back(id, std::move(values)); }
    int32_t getParameterCount() override { return static_cast<int32_t>(Queues.size()); }
    Vst3::IParamValueQueue* getParameterData(int32_t index) override { return &Queues.at(index); }
    Vst3::IParamValueQueue* addParameterData(const Vst3::ParamID&, int32_t&) override { return nullptr; }

    std::vector<Queue> Queues;
};

class Events final : public Uncounted<Vst3::IEventList> {
public:
    int32_t getEventCount() override { return static_cast<int32_t>(List.size()); }
    Vst3::TResult getEvent(int32_t index, Vst3::Event& event) override {
        event = List.at(index);
        return Vst3::kResultOk;
    }
    Vst3::TResult addEvent(Vst3::Event& event) override {
        List.push_back(event);
        return Vst3::kResultOk;
    }

    std::vector<Vst3::Event> List;
};

class Handler final : public Uncounted<Vst3::IComponentHandler> {
public:
    Vst3::TResult beginEdit(Vst3::ParamID) override { return Vst3::kResultOk; }
    Vst3::TResult performEdit(Vst3::ParamID id, Vst3::ParamValue value) override {
        Edits.emplace_back(id, value);
        return Vst3::kResultOk;
    }
    Vst3::TResult endEdit(Vst3::ParamID) override { return Vst3::kResultOk; }
    Vst3::TResult restartComponent(int32_t flags) override {
        Restarts.push_back(flags);
        return Vst3::kResultOk;
    }

    std::vector<std::pair<Vst3::ParamID, double>> Edits;
    std::vector<int32_t> Restarts;
};

class Application final : public Uncounted<Vst3::IHostApplication> {
public:
    Vst3::TResult getName(Vst3::String128 name) override {
        std::u16string_view text = u"Fake host";
        std::copy(text.begin(), text.end(), name);
        name[text.size()] = 0;
        return Vst3::kResultOk;
    }
    Vst3::TResult createInstance(Vst3::TUID, Vst3::TUID, void** object) override {
        *object = nullptr;
        return Vst3::kNoInterface;
    }
};

}  // namespace FakeVst3
