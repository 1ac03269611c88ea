// The sanitizers' allocators tell how much memory is in use, so this runs in the native builds.

#include <gtest/gtest.h>
#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "hosts/plugin_object.h"
#include "hosts/vst2/vst2_adapter.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/audio_plugin.h"
#include "shell/custom_editor.h"
#include "support/hosts/vst2_host.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

constexpr int64_t kKiB = 1 << 10;
constexpr int64_t kMiB = 1 << 20;

Vst2::VstTimeInfo PlayedTime{};

/// A host whose transport plays at `PlayedTime`.
Vst2::VstIntPtr PlayingHost(Vst2::AEffect*, int32_t opcode, int32_t, Vst2::VstIntPtr, void*, float) {
    if (opcode == Vst2::audioMasterVersion) return 2400;
    if (opcode == Vst2::audioMasterGetTime) return reinterpret_cast<Vst2::VstIntPtr>(&PlayedTime);
    return 0;
}

class EditorMemory : public EditorTest {
protected:
    EditorMemory() { RSetProductEffect(&SyncorAudioEffectPluginInterface); }
    ~EditorMemory() override { RSetProductEffect(nullptr); }

    static int64_t InUse() { return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes()); }

    Vst2::VstIntPtr Dispatch(Vst2::AEffect* effect, int32_t opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    }

    /// The host opens the editor, which is painted once, and closes it again.
    void ShowOnce(Vst2::AEffect* effect) {
        ASSERT_EQ(Dispatch(effect, Vst2::effEditOpen, &HostWindow), 1);
        RAudioPlugin& plugin = static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
        dynamic_cast<RCustomEditor&>(plugin.GetEditor()->GetWindow()).UpdateNow();
        Dispatch(effect, Vst2::effEditClose);
    }

    static SyncorAudioEffectPlugin& Effect(Vst2::AEffect* effect) {
        RAudioPlugin& plugin = static_cast<Vst2::RAudioPluginVSTAdapter*>(effect->object)->GetPlugin();
        return dynamic_cast<SyncorAudioEffectPlugin&>(dynamic_cast<RKorvaneAudioEffectPlugin&>(plugin).GetEffect());
    }
};

/// Two tracks of one group that play noise, the second a few samples behind the first.
class PlayedPair {
public:
    static constexpr int32_t kBlock = 512;
    static constexpr int32_t kLag = 7;

    PlayedPair() {
        for (Vst2::AEffect*& effect : Effects) {
            effect = RCreateVSTPluginMain(&PlayingHost);
            if (!effect) return;
            effect->dispatcher(effect, Vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
            effect->dispatcher(effect, Vst2::effSetBlockSize, 0, kBlock, nullptr, 0.0f);
            effect->dispatcher(effect, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        }
        // Made once, by the first pair, so that the second one measures the instances alone.
        if (Noise.empty()) {
            std::minstd_rand random(5);
            std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
            Noise.resize(size_t{1} << 16);
            for (float& sample : Noise) sample = noise(random);
            for (std::vector<float>& channel : Channels) channel.resize(kBlock);
        }
        PlayedTime = {};
        PlayedTime.sampleRate = 48000;
        PlayedTime.tempo = 120;
        PlayedTime.timeSigNumerator = PlayedTime.timeSigDenominator = 4;
        PlayedTime.flags = Vst2::kVstTransportPlaying | Vst2::kVstTempoValid | Vst2::kVstPpqPosValid;
    }
    ~PlayedPair() {
        for (Vst2::AEffect* effect : Effects) {
            if (effect) effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
        }
    }
    bool IsMade() const { return Effects[0] && Effects[1]; }
    Vst2::AEffect* operator[](size_t index) const { return Effects[index]; }

    /// One host block of both tracks.
    void Play() {
        const auto start = static_cast<size_t>(PlayedTime.samplePos);
        for (size_t track = 0; track < Effects.size(); ++track) {
            for (size_t i = 0; i < kBlock; ++i) {
                const size_t at = start + i + (track == 0 ? kLag : 0);
                Channels[0][i] = Channels[1][i] = Noise[at % Noise.size()];
            }
            float* inputs[2] = {Channels[0].data(), Channels[1].data()};
            float* outputs[2] = {Channels[2].data(), Channels[3].data()};
            Effects[track]->processReplacing(Effects[track], inputs, outputs, kBlock);
        }
        PlayedTime.samplePos += kBlock;
        PlayedTime.ppqPos = PlayedTime.samplePos / 24000.0;
    }

private:
    std::array<Vst2::AEffect*, 2> Effects{};
    static inline std::vector<float> Noise;
    static inline std::array<std::vector<float>, 4> Channels;
};

TEST_F(EditorMemory, AnEditorOpenedAndClosedAHundredTimesHoldsNothingAfterwards) {
    // The first editor of the process starts the window system and reads the style, which stay for the others.
    Vst2::AEffect* first = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(first, nullptr);
    ShowOnce(first);
    Dispatch(first, Vst2::effClose);

    const int64_t empty = InUse();
    Vst2::AEffect* effect = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(effect, nullptr);
    const int64_t before = InUse();
    EXPECT_LE(before - empty, 385 * kKiB) << "bytes for an instance whose editor never opened";
    for (int32_t round = 0; round < 100 && !HasFatalFailure(); ++round) ShowOnce(effect);
    const int64_t after = InUse();
    Dispatch(effect, Vst2::effClose);
    EXPECT_LT(after - before, kMiB) << "bytes still in use";
}

TEST_F(EditorMemory, AnInstanceThatPlayedAndWasAnalysedHoldsLittleOnceIdle) {
    // What a track holds once the transport stopped after "Analyse": its coherence frames and kept blocks, its delay
    // lines, its part of the group, but no capture and no transform. A first pair makes what the process keeps.
    const auto playAndAnalyse = [](PlayedPair& pair) {
        for (int32_t block = 0; block < 64; ++block) pair.Play();
        Effect(pair[0]).StartAnalysis();
        // Until the worker has measured the captures and a block has applied what it found.
        while (Effect(pair[0]).GetAnalysisState() == SyncorAudioEffectPlugin::AnalysisState::Capturing ||
               Effect(pair[0]).IsAnalysisPending())
            pair.Play();
        EXPECT_EQ(Effect(pair[0]).GetAnalysisState(), SyncorAudioEffectPlugin::AnalysisState::Measured);
        for (int32_t block = 0; block < 64; ++block) pair.Play();
        PlayedTime.flags &= ~Vst2::kVstTransportPlaying;
        for (int32_t block = 0; block < 8; ++block) pair.Play();
        // The worker lets the transform go once nothing waits for it.
        while (SyncorAudioEffectPlugin::HoldsAnalysisTransform()) std::this_thread::yield();
    };
    {
        PlayedPair first;
        ASSERT_TRUE(first.IsMade());
        playAndAnalyse(first);
    }
    Vst2::AEffect* kept = RCreateVSTPluginMain(&Vst2VersionHost);
    ASSERT_NE(kept, nullptr);
    const int64_t empty = InUse();
    {
        PlayedPair pair;
        ASSERT_TRUE(pair.IsMade());
        playAndAnalyse(pair);
        EXPECT_LE(InUse() - empty, 2 * 400 * kKiB) << "bytes for two instances that played and were analysed";
    }
    Dispatch(kept, Vst2::effClose);
}

}  // namespace
