/*
 * Saves, loads and steps through presets, both of the whole plug-in and of a parameter group, with
 * a test shell that supplies the names a user would type. Presets differ in their offset, so the
 * offset shows which one is loaded. The requests to step come from direct calls, from the two
 * trigger parameters and from a MIDI controller; the last two take effect as a block runs, so
 * those tests process a block after each change.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/library.h"
#include "io/file.h"
#include "io/xml_item.h"
#include "plugin/effect/audio_effect_plugin_host.h"
#include "plugin/effect/plugin_group_presets.h"
#include "plugin/effect/store_request.h"
#include "plugin/state_chunk.h"
#include "support/core/printers.h"
#include "support/plugin/plugin_preset_fixture.h"

namespace {

class PluginPresets : public PluginPresetTest {
protected:
    /// Presets "P0" and on, whose "Offset" rises from 0 in steps of a quarter of its range.
    void AddPresets(int32_t count) {
        // The offset is set before the preset is added because the preset captures the current
        // settings. Quarters are exact in binary, so the tests can compare without a tolerance; a
        // sixth preset would be clamped to the fifth's offset.
        for (int32_t index = 0; index < count; ++index) {
            Plugin->SetParameter(TestEffect::kOffset, index / 4.0);
            AddPreset("P"_s + RString::Number(index));
        }
    }

    double Offset() const { return Plugin->GetParameter(TestEffect::kOffset); }
    int32_t Current() const { return Plugin->PresetManager.CurrentIndex; }

    /// The current preset before the first block and after every block that changed it.
    std::vector<int32_t> Positions;
    void BlockAndNote() {
        Block();
        // An unchanged position is not repeated, so a missing or a doubled step shows up in the
        // list.
        if (Positions.empty() || Positions.back() != Current()) Positions.push_back(Current());
    }
};

TEST_F(PluginPresets, APresetAddedThroughThePluginIsLoadedByIndexAndSteppedTo) {
    AddPresets(3);
    EXPECT_EQ(Plugin->PresetManager.GetPresetCount(), 3);
    // The prompt offers a name of its own; the user's stays on the preset.
    EXPECT_EQ(Shell.Offered, (std::vector<RString>(3, "Preset 1")));
    RXmlItem root;
    // Reads the file itself, which shows that the presets were written and not merely kept in
    // memory.
    root.LoadFromFile(Plugin->PresetManager.GetPresetsFilePath());
    EXPECT_EQ(root.GetName(), KindWord + "presets");
    ASSERT_EQ(root.GetSubItemCount(), 3);
    EXPECT_EQ(root.GetSubItem(2).GetAttribute("name"), "P2");

    // Moves the offset away from all three presets, so that a load which does nothing cannot pass.
    Plugin->SetParameter(TestEffect::kOffset, 1.0);
    ASSERT_TRUE(Plugin->PresetManager.LoadPresetAt(nullptr, 1));
    EXPECT_EQ(Offset(), 0.25);
    EXPECT_EQ(Current(), 1);
    EXPECT_FALSE(Plugin->PresetManager.LoadPresetAt(nullptr, 3));

    // The host moves the trigger "next".
    Plugin->SetParameter(Plugin->GetParameterCount() - 1, 1.0);
    // Setting the trigger only asks for the step; the block carries it out.
    Block();
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Offset(), 0.5);

    // The position travels with the state into another instance, which steps on from there.
    auto sibling = MakeSibling();
    ASSERT_TRUE(LoadStateChunk(*sibling, SaveStateChunk(*Plugin)));
    EXPECT_EQ(sibling->PresetManager.CurrentIndex, 2);
    // The third preset is the last, so stepping forward wraps round to the first.
    ASSERT_TRUE(sibling->PresetManager.SwitchPreset(nullptr, +1));
    EXPECT_EQ(sibling->PresetManager.CurrentIndex, 0);
    EXPECT_EQ(sibling->GetParameter(TestEffect::kOffset), 0.0);
}

TEST_F(PluginPresets, APresetThatNobodyNamesIsNotWritten) {
    RPresetShell::Install(nullptr);
    EXPECT_FALSE(Plugin->PresetManager.AddCurrentPreset());
    EXPECT_FALSE(RFile::Exists(Plugin->PresetManager.GetPresetsFilePath()));

    RPresetShell::Install(&Shell);
    AddPresets(1);
    // An empty answer stands for a prompt that was cancelled.
    Shell.Answers.emplace_back(std::nullopt);
    EXPECT_FALSE(Plugin->PresetManager.AddCurrentPreset());
    EXPECT_EQ(Plugin->PresetManager.GetPresetCount(), 1);
}

TEST_F(PluginPresets, AStoredPositionFarOutsideTheFileStillSteps) {
    AddPresets(3);
    RXmlItem settings("settings");
    Plugin->Store(RStoreRequest::Save(settings));
    settings.SetAttribute("CurrentPresetIndex", std::numeric_limits<int32_t>::max());
    Plugin->Store(RStoreRequest::Load(settings));
    // Loading keeps the position as it was stored; it is brought into range when the next step is
    // taken.
    EXPECT_EQ(Current(), std::numeric_limits<int32_t>::max());
    // Adding 1 to the largest 32-bit integer overflows, so the step needs wider arithmetic or a
    // reduction beforehand.
    ASSERT_TRUE(Plugin->PresetManager.SwitchPreset(nullptr, +1));
    // 2^31 modulo 3.
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Offset(), 0.5);
}

TEST_F(PluginPresets, RandomSettingsCrossTheStoredPresetsAndTheGroupsPresets) {
    AddPresets(3);
    // The group "Band 1" keeps presets of its own, two of them.
    TextPresetOwner band;
    auto bandPresets = std::make_shared<RPresetManagerT<TextPresetOwner>>();
    bandPresets->Owner = &band;
    // A word of its own gives the group a separate presets file, which the test deletes at the
    // end.
    bandPresets->KindWord = KindWord + "Band";
    for (const char* value : {"low", "high"}) {
        band.Value = value;
        Shell.Answers.emplace_back(RString(value));
        ASSERT_TRUE(bandPresets->AddCurrentPreset());
    }
    GetTestEffect(*Plugin).Records[TestEffect::kBand].Group.Presets = bandPresets;

    // No preset holds 1.0, so finding it afterwards would mean that the offset was not taken from
    // a preset.
    Plugin->SetParameter(TestEffect::kOffset, 1.0);
    for (const uint32_t seed : {0u, 1u, 12345u}) {
        RLibrary::RandomSeed = seed;
        // The return value is the number of the plug-in's stored presets, 3, and not the group's
        // 2.
        EXPECT_EQ(Plugin->GenerateRandomSettingsSmart(), 3) << seed;
        EXPECT_TRUE(Offset() == 0.0 || Offset() == 0.25 || Offset() == 0.5) << Offset();
    }
    // Each of the three calls loaded one preset of the group.
    EXPECT_EQ(band.Loaded.size(), 3u);
    RFile::Delete(bandPresets->GetPresetsFilePath());
}

// A group's presets hold the group's parameters and no others; loading one lets the effect update and tells it
// that its settings changed, and a preset that nobody names is not written.
TEST_F(PluginPresets, AGroupsPresetsHoldItsParametersOnly) {
    TestEffect& effect = GetTestEffect(*Plugin);
    RPresetManagerPluginGroupBase band(Plugin->GetEffectHost(), TestEffect::kBand);
    RPresetManagerT<RPresetManagerPluginGroupBase> presets;
    presets.Owner = &band;
    presets.KindWord = KindWord + "Band";
    // The offset lies outside the band while time and level belong to it, so each call changes
    // both sides.
    const auto set = [&](double offset, double time, double level) {
        Plugin->SetParameter(TestEffect::kOffset, offset);
        Plugin->SetParameter(TestEffect::kTime, time);
        Plugin->SetParameter(TestEffect::kLevel, level);
    };
    set(0.25, 0.5, 0.75);
    Shell.Answers.emplace_back(RString("Bright"));
    ASSERT_TRUE(presets.AddCurrentPreset());
    Shell.Answers.emplace_back(std::nullopt);
    EXPECT_FALSE(presets.AddCurrentPreset());
    ASSERT_EQ(presets.GetPresetCount(), 1);

    set(1, 0, 0);
    // Taken after the values are moved away, so that just the load is counted. It may update the
    // effect more than once but reports the change of settings exactly once.
    const int32_t updates = effect.Updates, changes = effect.SettingsChanges;
    ASSERT_TRUE(presets.LoadPresetAt(nullptr, 0));
    EXPECT_EQ(Plugin->GetParameter(TestEffect::kTime), 0.5);
    EXPECT_EQ(Plugin->GetParameter(TestEffect::kLevel), 0.75);
    EXPECT_EQ(Offset(), 1.0);  // outside the group
    EXPECT_GT(effect.Updates, updates);
    EXPECT_EQ(effect.SettingsChanges, changes + 1);
    RFile::Delete(presets.GetPresetsFilePath());
}

TEST_F(PluginPresets, RandomSettingsNeedTwoPresets) {
    AddPresets(1);
    Plugin->SetParameter(TestEffect::kOffset, 1.0);
    // A single preset has no partner to be crossed with, so nothing is touched.
    EXPECT_EQ(Plugin->GenerateRandomSettingsSmart(), 0);
    EXPECT_EQ(Offset(), 1.0);
}

TEST_F(PluginPresets, TriggerParametersStepWhenTheyRiseToTwoThirds) {
    AddPresets(5);
    const int32_t count = Plugin->GetParameterCount();
    // The triggers are the last two parameters, "previous" before "next".
    const int32_t previous = count - 2, next = count - 1;
    EXPECT_EQ(Plugin->GetParameterName(previous), "Preset trigger - previous");
    Plugin->PresetManager.CurrentIndex = 0;
    // 0.5 is below two thirds; 0.7 crosses it and steps to 1; 0.9 is already above and does
    // nothing; 0.1 rearms the trigger, and the second 0.7 steps to 2.
    for (const double value : {0.5, 0.7, 0.9, 0.1, 0.7}) {
        Plugin->SetParameter(next, value);
        BlockAndNote();
    }
    Plugin->SetParameter(previous, 0.8);
    BlockAndNote();
    EXPECT_EQ(Positions, (std::vector<int32_t>{0, 1, 2, 1}));
    EXPECT_EQ(Offset(), 0.25);
}

TEST_F(PluginPresets, TheMIDIPresetControllerStepsOncePerCrossing) {
    AddPresets(5);
    Plugin->MIDIControl.PreviousNextPreset.Enabled = true;
    Plugin->MIDIControl.PreviousNextPreset.Controller = 1;
    Plugin->PresetManager.CurrentIndex = 0;
    BlockAndNote();
    // The two low values together step back once and the two high ones forward once: a further
    // value on the same side is not a new crossing.
    for (const uint8_t value : {25, 32, 89, 114}) {
        const uint8_t message[] = {0xB0, 1, value};
        Plugin->ProcessMIDIEvent(0, message);
        BlockAndNote();
    }
    // Back to the last preset, then forward to the first.
    EXPECT_EQ(Positions, (std::vector<int32_t>{0, 4, 0}));
}

}  // namespace
