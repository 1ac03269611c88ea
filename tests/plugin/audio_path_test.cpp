/*
 * Runs blocks of audio through the plug-in with a simple gain effect inside and compares the
 * samples with values worked out by hand or by a small model. The parameterised tests cross the
 * channel modes with block lengths, in-place buffers, and replacing or adding output. The others
 * take up single matters such as bypass, locking, missing channels, ramps, latency and time.
 * Settings that shape the processing are made before InitProcessing, which precedes the first
 * block measured with them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/plugin/test_plugin.h"

namespace {

constexpr float kGain = 0.5f;
constexpr float kTolerance = 1e-5f;
// Has to remain half of kGain, since the model uses the one and the plug-in gets the other.
constexpr double kHalfGain = 0.25;  // normalised: the gain runs from 0 to 2

// The flag picks the plug-in's width and is independent of the mode, so the Surround mode also
// runs on a stereo plug-in.
struct Case {
    RChannelMode Mode;
    bool Surround;
};

/// What the test effect, halving what it gets, makes of channel `channel` in `mode`. `input(c)` is channel c's sample.
template <typename Input>
float Expected(RChannelMode mode, RSurroundChannels enabled, int32_t channel, Input input) {
    // Both are read in every mode, so the input needs at least two channels.
    const float left = input(0), right = input(1);
    const float mid = (left + right) / 2, side = (left - right) / 2;
    if (mode == RChannelMode::Surround) return enabled[channel] ? kGain * input(channel) : input(channel);
    // Outside the Surround mode, only the first pair is processed and further channels pass
    // unchanged.
    if (channel >= 2) return input(channel);
    const bool first = channel == 0;
    switch (mode) {
        case RChannelMode::LeftRight:
        case RChannelMode::MonoStereo: return kGain * input(channel);
        case RChannelMode::Left: return first ? kGain * left : right;
        case RChannelMode::Right: return first ? left : kGain * right;
        // Only the mid is halved and the side is added back whole. With left 1 and right 0, both
        // are 0.5, which gives 0.75 and -0.25.
        case RChannelMode::Mono: return first ? kGain * mid + side : kGain * mid - side;
        case RChannelMode::Stereo: return first ? mid + kGain * side : mid - kGain * side;
        // The right channel comes out inverted: two inputs of 1 give 0.5 and -0.5.
        case RChannelMode::LeftRightNegative: return first ? kGain * left : -kGain * right;
        default: return 0;
    }
}

class ChannelModeTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        Plugin = MakeTestPlugin(GetParam().Surround);
        Plugin->ChannelModeSetting = GetParam().Mode;
        for (int32_t channel = 0; channel < kGroupStride; ++channel) {
            Plugin->SurroundChannelsEnable[channel] = Enabled[channel];
        }
        Plugin->SetParameter(TestEffect::kGain, kHalfGain);
        // A changed gain would otherwise ramp over the first block, and the model expects the
        // final value from the first frame on.
        Plugin->RequestSnap();
        Plugin->InitProcessing();
    }

    // Channels 0, 2 and 5. A stereo plug-in has only the first of them, so its effect sees one
    // channel.
    RSurroundChannels Enabled{0b00100101};
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
};

TEST_P(ChannelModeTest, GivesTheModesChannelsInEveryKindOfCall) {
    const int32_t width = Plugin->ChannelsPerGroup;
    if (GetParam().Mode == RChannelMode::Surround) {
        // Only the enabled channels that the host has reach the effect.
        EXPECT_EQ(GetTestEffect(*Plugin).ChannelCount,
                  static_cast<int32_t>((Enabled & RSurroundChannels((1u << width) - 1)).count()));
    }
    for (const int32_t frames : {1, 64, 441, 4096}) {
        for (const bool inPlace : {false, true}) {
            for (const bool replacing : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << frames << " frames, in place " << inPlace << ", replacing " << replacing);
                TestChannels inputs(1, width, frames);
                inputs.FillNoise(frames);
                // Filled from the same seed as the inputs, because processing in place overwrites
                // those and the model still needs the original samples.
                TestChannels original(1, width, frames);
                original.FillNoise(frames);
                // When replacing, NAN exposes any sample that was not written or was added to.
                // When adding, 0.25 is what must still be contained in the result.
                TestChannels outputs(1, width, frames, replacing ? NAN : 0.25f);
                // Input and output are now one memory, so adding starts from the input sample
                // instead of 0.25, as the expected value below allows for.
                if (inPlace) outputs.ShareWith(inputs);

                Plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), frames, replacing);

                for (int32_t channel = 0; channel < width; ++channel) {
                    for (int32_t i = 0; i < frames; ++i) {
                        float expected = Expected(GetParam().Mode, Enabled, channel,
                                                  [&](int32_t c) { return original.Get(0, c)[i]; });
                        if (!replacing) expected += inPlace ? original.Get(0, channel)[i] : 0.25f;
                        ASSERT_NEAR(outputs.Get(0, channel)[i], expected, kTolerance)
                            << "channel " << channel << ", frame " << i;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stereo, ChannelModeTest,
                         testing::Values(Case{RChannelMode::LeftRight, false}, Case{RChannelMode::Left, false},
                                         Case{RChannelMode::Right, false}, Case{RChannelMode::Mono, false},
                                         Case{RChannelMode::Stereo, false}, Case{RChannelMode::MonoStereo, false},
                                         Case{RChannelMode::LeftRightNegative, false},
                                         Case{RChannelMode::Surround, false}));
INSTANTIATE_TEST_SUITE_P(Surround, ChannelModeTest,
                         testing::Values(Case{RChannelMode::LeftRight, true}, Case{RChannelMode::Left, true},
                                         Case{RChannelMode::Right, true}, Case{RChannelMode::Mono, true},
                                         Case{RChannelMode::Stereo, true}, Case{RChannelMode::MonoStereo, true},
                                         Case{RChannelMode::LeftRightNegative, true},
                                         Case{RChannelMode::Surround, true}));

/// The plug-in around a stereo test effect, ready for one kind of block.
class AudioPathTest : public testing::Test {
protected:
    void Process(int32_t frames, bool replacing = true) {
        Plugin->ProcessAudio(Inputs.GetTable(), Outputs.GetTable(), frames, replacing);
    }

    // Has to be declared before the reference below, which is taken from it during construction.
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin = MakeTestPlugin();
    TestEffect& Effect = GetTestEffect(*Plugin);
    TestChannels Inputs{1, 2, 256, 0.5f};
    TestChannels Outputs{1, 2, 256, 0.125f};
};

TEST_F(AudioPathTest, SurroundWithNoChannelEnabledPassesEverythingThrough) {
    // The fixture's own plug-in is stereo, so this test makes a wider one.
    auto plugin = MakeTestPlugin(true);
    TestEffect& effect = GetTestEffect(*plugin);
    plugin->ChannelModeSetting = RChannelMode::Surround;
    for (auto& enabled : plugin->SurroundChannelsEnable) enabled = false;
    plugin->SetParameter(TestEffect::kGain, kHalfGain);
    plugin->InitProcessing();
    TestChannels inputs(1, 8, 64), outputs(1, 8, 64, NAN);
    inputs.FillNoise(7);
    // Read after the initialisation, so that only blocks from the call below could raise it. The
    // effect must not be called at all.
    const int32_t blocks = effect.Blocks;

    plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), 64, true);

    EXPECT_EQ(effect.Blocks, blocks);
    for (int32_t channel = 0; channel < 8; ++channel) {
        for (int32_t i = 0; i < 64; ++i) EXPECT_NEAR(outputs.Get(0, channel)[i], inputs.Get(0, channel)[i], kTolerance);
    }
}

TEST_F(AudioPathTest, BypassAddsWhenAccumulatingAndCopiesWhenReplacing) {
    Plugin->SetParameter(TestEffect::kGain, kHalfGain);
    Plugin->BypassFlag = true;
    Process(64, false);
    // 0.125 was there and the input of 0.5 is added without the gain, which makes 0.625.
    EXPECT_NEAR(Outputs.Get(0, 0)[10], 0.625f, kTolerance);
    Process(64, true);
    EXPECT_NEAR(Outputs.Get(0, 1)[10], 0.5f, kTolerance);
}

TEST_F(AudioPathTest, ABlockDuringReinitialisationIsSilencedOnlyWhenReplacing) {
    const RSynchronizer::Locker busy(Plugin->ProcessingLock);
    // The lock is held until the test ends, so the block needs a thread of its own, and it must
    // return without waiting or the join would never end.
    std::thread audio([&] {
        Process(64, false);
        EXPECT_EQ(Outputs.Get(0, 0)[3], 0.125f);
        Process(64, true);
        EXPECT_EQ(Outputs.Get(0, 0)[3], 0.0f);
    });
    audio.join();
}

TEST_F(AudioPathTest, MissingInputsReadSilenceAndMissingOutputsAreSkipped) {
    TestChannels outputs(1, 2, 64, NAN);
    // There is no table of inputs at all, and the outputs start as NAN, so zeros prove that
    // silence was written.
    Plugin->ProcessAudio(nullptr, outputs.GetTable(), 64, true);
    EXPECT_NEAR(outputs.Get(0, 0)[0], 0.0f, kTolerance);
    EXPECT_NEAR(outputs.Get(0, 1)[63], 0.0f, kTolerance);

    // Here the table exists but all its pointers are null; the call only has to return.
    float* noOutputs[kChannelSlots] = {};
    Plugin->ProcessAudio(Inputs.GetTable(), noOutputs, 64, true);
}

TEST_F(AudioPathTest, AnInterpolatedParameterRampsAcrossTheBlock) {
    Plugin->SetParameter(TestEffect::kGain, 0.5);
    // Lets the gain settle at 1 (0.5 of a range up to 2), so that the ramp begins from a known
    // value.
    Process(256);
    Plugin->SetParameter(TestEffect::kGain, 0.0);
    Process(256);
    // The gain falls from 1 to 0 in steps of 32 frames.
    EXPECT_NEAR(Outputs.Get(0, 0)[0], 0.5f, 1e-3);
    // Frame 128 is the middle of the ramp: a gain of about 0.5 on an input of 0.5 gives about
    // 0.25.
    EXPECT_LT(Outputs.Get(0, 0)[128], 0.3f);
    EXPECT_GT(Outputs.Get(0, 0)[128], 0.2f);
    EXPECT_EQ(Effect.LastFrames, 32);
    Process(256);
    EXPECT_NEAR(Outputs.Get(0, 0)[0], 0.0f, kTolerance);
    // Once the ramp is over, the block is no longer divided.
    EXPECT_EQ(Effect.LastFrames, 256);
}

TEST_F(AudioPathTest, WhatPassesByTheEffectIsDelayedByItsLatency) {
    constexpr int32_t kLatency = 10;
    // Set before InitProcessing, so that the delay for the bypassing signal is made for this
    // length.
    Effect.Latency = kLatency;
    // In this mode the right channel goes round the effect, and it has to arrive as late as the
    // left one.
    Plugin->ChannelModeSetting = RChannelMode::Left;
    Plugin->InitProcessing();
    Inputs.FillNoise(4);
    for (const bool bypassed : {false, true}) {
        Plugin->BypassFlag = bypassed;
        Process(128);
        // The first ten frames of the bypassed block still carry the end of the block before it,
        // so they are left out. In the very first block they are silent.
        for (int32_t i = bypassed ? kLatency : 0; i < 128; ++i) {
            for (int32_t channel = 0; channel < 2; ++channel) {
                const float expected = i < kLatency ? 0.0f : Inputs.Get(0, channel)[i - kLatency];
                ASSERT_NEAR(Outputs.Get(0, channel)[i], expected, kTolerance) << bypassed << channel << i;
            }
        }
        Process(128);
    }
}

TEST_F(AudioPathTest, AStereoModeOnOneSharedInputConvertsNothingAndWritesEveryOutput) {
    Plugin->SetParameter(TestEffect::kGain, kHalfGain);
    // Two entries, one buffer: the host has a mono signal on a stereo track.
    float* shared[kChannelSlots] = {Inputs.Get(0, 0), Inputs.Get(0, 0)};
    for (const RChannelMode mode :
         {RChannelMode::Left, RChannelMode::Right, RChannelMode::Mono, RChannelMode::Stereo}) {
        Plugin->ChannelModeSetting = mode;
        Plugin->InitProcessing();
        Outputs.Fill(NAN);
        Plugin->ProcessAudio(shared, Outputs.GetTable(), 64, true);
        // All four modes give the same here: the first output is halved and the second gets the
        // plain input. With separate buffers, Right would halve the second, and Mono would turn
        // equal inputs into 0.25 on both.
        EXPECT_NEAR(Outputs.Get(0, 0)[9], 0.25f, kTolerance);
        EXPECT_NEAR(Outputs.Get(0, 1)[9], 0.5f, kTolerance);
    }
}

TEST_F(AudioPathTest, AMonoInputFeedsBothChannelsAndAMissingChannelRepeatsTheOneBefore) {
    // The remaining entries are null, so the second channel has no buffer.
    float* mono[kChannelSlots] = {Inputs.Get(0, 0)};
    Plugin->SetChannelCounts(1, 2);
    Plugin->ProcessAudio(mono, Outputs.GetTable(), 64, true);
    EXPECT_NEAR(Outputs.Get(0, 1)[20], 0.5f, kTolerance);

    Plugin->SetChannelCounts(-1, -1);
    // Clears the result of the first call, which would otherwise satisfy the next check by itself.
    Outputs.Fill(NAN);
    Plugin->ProcessAudio(mono, Outputs.GetTable(), 64, true);
    EXPECT_NEAR(Outputs.Get(0, 1)[20], 0.5f, kTolerance);
}

TEST_F(AudioPathTest, TheEffectGetsTheHostsPositionWithAWholeBlock) {
    Plugin->Playing = true;
    Plugin->Position = 8.0;
    Plugin->Tempo = 90.0;
    Process(256);
    // The block arrived undivided, so the time noted last belongs to its first frame and equals
    // the host's position.
    EXPECT_EQ(Effect.LastFrames, 256);
    EXPECT_EQ(Effect.LastTime.Position, 8.0);
    EXPECT_EQ(Effect.LastTime.Tempo, 90.0);
}

}  // namespace
