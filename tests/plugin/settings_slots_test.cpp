/*
 * Checks what reaches a plug-in's settings from program changes, random presets and the clipboard.
 * A program change arrives as raw MIDI and takes effect only once the queued events are run, and
 * only if somebody listens for slot changes. The other tests make sure that a zero divisor and a
 * cut-off clipboard text change nothing.
 */
#include <gtest/gtest.h>

#include "core/event_base.h"
#include "io/clipboard.h"
#include "plugin/state_chunk.h"
#include "support/io/fake_clipboard.h"
#include "support/plugin/test_plugin.h"

namespace {

TEST(SettingsSlotsTest, AProgramChangeSwitchesTheSlotOnTheGuiSide) {
    auto plugin = MakeTestPlugin();
    // 0xC0 is a MIDI program change on the first channel, here to program 10; the message has two
    // bytes, so the third is filler. Program 10 lies past the last slot and comes out as slot 2.
    const uint8_t change[] = {0xC0, 10, 0};
    plugin->ProcessMIDIEvent(0, change);
    RExecuteQueuedEvents();
    EXPECT_EQ(plugin->GetCurrentSettingsSlot(), 0);

    // A slot selector listens.
    plugin->OnSettingsSlotChanged.Connect([] {});
    plugin->ProcessMIDIEvent(0, change);
    EXPECT_EQ(plugin->GetCurrentSettingsSlot(), 0);
    RExecuteQueuedEvents();
    EXPECT_EQ(plugin->GetCurrentSettingsSlot(), 2);
}

TEST(SettingsSlotsTest, RandomPresetsOfModulatorsNeedADivisor) {
    TestEffect effect;
    for (auto& automation : effect.Automations) automation.RandomPresetDivisor = 0;
    EXPECT_EQ(effect.RandomizeParameters(1.0), 0);
}

TEST(SettingsSlotsTest, PastingTakesOnlyWholeSettings) {
    FakeClipboard clipboard;
    auto source = MakeTestPlugin();
    source->SetParameter(TestEffect::kOffset, 1.0);
    source->CopySettings();
    auto target = MakeTestPlugin();
    target->ChannelModeSetting = RChannelMode::Left;
    ASSERT_TRUE(target->PasteSettings());
    EXPECT_EQ(target->GetParameter(TestEffect::kOffset), 1.0);
    // The clipboard carries the settings, not the whole state.
    EXPECT_EQ(target->ChannelModeSetting, RChannelMode::Left);

    const std::vector<uint8_t> before = SaveStateChunk(*target);
    // The text begins like real settings, with an offset other than the target's 1.0, and then
    // breaks off. Applying attributes before the whole text has been parsed would show in the
    // chunk comparison. The size leaves out the terminating zero.
    const char garbage[] = "<RAudioPluginSettings parameterOffset=\"0\"><Controllers";
    RClipboard::SetData(RClipboard::RegisterFormat("RAudioPluginSettings"),
                        RShared<RBuffer>::Create(garbage, static_cast<int32_t>(sizeof garbage - 1)));
    EXPECT_FALSE(target->PasteSettings());
    EXPECT_EQ(SaveStateChunk(*target), before);
}

}  // namespace
