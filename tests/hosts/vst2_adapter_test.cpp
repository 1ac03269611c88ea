#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "support/plugin/test_effect.h"

using namespace Vst2;

namespace {

/// A host that answers the version and the time, and records what the plug-in tells it.
struct FakeHost {
    static inline int32_t Version = 2400;
    static inline VstTimeInfo Time{};
    static inline bool GivesTime = true;
    static inline std::vector<std::pair<int32_t, float>> Automated;
    static inline int32_t SentEvents = 0;

    static VstIntPtr Callback(AEffect*, int32_t opcode, int32_t index, VstIntPtr, void* ptr, float opt) {
        switch (opcode) {
            case audioMasterVersion: return Version;
            case audioMasterGetTime: return GivesTime ? reinterpret_cast<VstIntPtr>(&Time) : 0;
            case audioMasterAutomate: Automated.emplace_back(index, opt); return 0;
            case audioMasterProcessEvents: SentEvents += static_cast<VstEvents*>(ptr)->numEvents; return 0;
            default: return 0;
        }
    }
};

class Vst2Adapter : public testing::Test {
protected:
    void SetUp() override {
        RSetProductEffect(&TestEffect::Interface);
        FakeHost::Version = 2400;
        FakeHost::Time = {};
        FakeHost::Time.tempo = 120;
        FakeHost::Time.timeSigNumerator = FakeHost::Time.timeSigDenominator = 4;
        Effect = VSTPluginMainForTest();
        ASSERT_NE(Effect, nullptr);
    }
    void TearDown() override {
        if (Effect) Dispatch(effClose);
    }

    static AEffect* VSTPluginMainForTest() { return RCreateVSTPluginMain(&FakeHost::Callback); }

    VstIntPtr Dispatch(int32_t opcode, int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
        return Effect->dispatcher(Effect, opcode, index, value, ptr, opt);
    }
    std::string Text(int32_t opcode, int32_t index = 0) {
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }

    AEffect* Effect = nullptr;
};

TEST_F(Vst2Adapter, ShowsTheProductsIdentity) {
    EXPECT_EQ(Effect->magic, kEffectMagic);
    EXPECT_EQ(Effect->uniqueID, 0x53794B6F);
    EXPECT_EQ(Effect->version, 1);
    EXPECT_EQ(Effect->numPrograms, 0);
    EXPECT_EQ(Effect->numParams, TestEffect::kHostParameterCount);
    EXPECT_EQ(Effect->numInputs, 2);
    EXPECT_EQ(Effect->numOutputs, 2);
    EXPECT_EQ(Effect->flags & (effFlagsCanReplacing | effFlagsProgramChunks | effFlagsCanDoubleReplacing),
              effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(Text(effGetEffectName), "Syncor");
    EXPECT_EQ(Text(effGetProductString), "Syncor");
    EXPECT_EQ(Text(effGetVendorString), "Korvane");
    EXPECT_EQ(Dispatch(effGetVendorVersion), 1);
    EXPECT_EQ(Dispatch(effGetVstVersion), 2400);
}

TEST_F(Vst2Adapter, AnswersCanDo) {
    const std::pair<const char*, VstIntPtr> cases[] = {
        {"receiveVstMidiEvent", 1}, {"sendVstEvents", -1},     {"bypass", -1}, {"offline", 0}, {"canMono", 1},
        {"plugAsSend", 1},          {"receiveVstTimeInfo", 1}, {"CanMono", 0},
    };
    for (const auto& [text, answer] : cases) {
        EXPECT_EQ(Dispatch(effCanDo, 0, 0, const_cast<char*>(text)), answer) << text;
    }
}

}  // namespace
