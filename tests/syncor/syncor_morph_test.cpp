/*
 * Sets a different "Delay" in each of the slots A to D, opens the ABCD editor on another slot and
 * moves its point over the unit square, comparing the effect's delay in samples with the bilinear
 * blend. The slots must be filled before the first move, since they are the corners of the blend.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "plugin/adapter/korvane_plugin.h"
#include "shell/abcd_editor.h"
#include "support/shell/editor_fixture.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

class SyncorMorph : public EditorTest {};

TEST_F(SyncorMorph, DelayIsBlendedBilinearlyBetweenTheSlotsAToD) {
    auto plugin = std::make_unique<RKorvaneAudioEffectPlugin>();
    plugin->Initialize("Syncor", "Korvane", &SyncorAudioEffectPluginInterface, {400, 300});
    plugin->SetSampleRate(48000);
    plugin->SetChannelCounts(2, 2);
    plugin->InitProcessing();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    const int32_t delay = plugin->FindParameterByName("Delay"_s);
    ASSERT_GE(delay, 0);
    auto& effect = static_cast<Syncor&>(plugin->GetEffect());
    const auto samples = [&] { return effect.Records[Syncor::kDelay].Int.Value.Get(); };

    // In samples, from -32 to 32: A, B, C and D.
    constexpr std::array<int32_t, 4> kCorners = {-32, 32, 0, 16};
    for (int32_t slot = 0; slot < 4; ++slot) {
        plugin->SwitchSettingsSlot(slot);
        // Maps -32 to 32 samples onto 0 to 1: the corners become 0, 1, 0.5 and 0.75.
        plugin->SetParameter(delay, (kCorners[slot] + 32) / 64.0);
        ASSERT_EQ(samples(), kCorners[slot]);
    }
    plugin->SwitchSettingsSlot(6);
    auto window = MakeWindow<RABCDEditor>(editor, *plugin);
    EXPECT_EQ(samples(), 0) << "slot G holds the initial settings";

    // Points at which the blend falls on whole samples.
    struct Case {
        RPointF Point;
        int32_t Samples;
    };
    // X runs from A to B and from C to D, Y from the first pair to the second. At {0.25, 0.5}, A
    // and B give -16, C and D give 4, and half-way between lies -6.
    for (const Case& test : {Case{{0, 0}, -32}, Case{{1, 0}, 32}, Case{{0, 1}, 0}, Case{{1, 1}, 16},
                             Case{{0.5, 0.5}, 4}, Case{{0.25, 0.5}, -6}, Case{{0.5, 0}, 0}, Case{{1, 0.5}, 24}}) {
        window->MoveTo(test.Point);
        EXPECT_EQ(samples(), test.Samples) << test.Point.X << "," << test.Point.Y;
    }
    // The window was given the plugin by reference, so it goes first.
    window.reset();
    plugin.reset();
}

}  // namespace
