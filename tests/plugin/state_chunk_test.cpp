/*
 * Checks that a plug-in's state survives saving and loading, both as a chunk of bytes and as an
 * XML item passed to Store. Some tests compare whole chunks, which finds a changed value without
 * naming it, while others look at single attributes to fix what is written and what is left out.
 * The rest load partial, old, out-of-range and broken input. Missing keys have defaults of their
 * own, numbers are brought into range, and a refused chunk must leave the state as it was.
 */
#include <gtest/gtest.h>

#include <random>

#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/effect/store_request.h"
#include "plugin/state_chunk.h"
#include "support/core/printers.h"
#include "support/plugin/test_plugin.h"

namespace {

class StateChunkTest : public testing::Test {
protected:
    /// A plug-in whose state differs from a new one's nearly everywhere.
    void Change(RKorvaneAudioEffectPlugin& plugin) {
        // This gain belongs to slot 0, which is current at first. After the switch the remaining
        // parameters go to slot 2, among them the gain of 0.9 at the end, so the two gains tell
        // the slots apart once the state has been loaded.
        plugin.SetParameter(TestEffect::kGain, 0.3);
        plugin.SwitchSettingsSlot(2);
        plugin.SetParameter(TestEffect::kOffset, 0.75);
        plugin.SetParameter(TestEffect::kMode, 1.0);
        plugin.SetParameter(TestEffect::kInvert, 1.0);
        plugin.SetParameter(TestEffect::kLevel, 0.5);
        // Extra is set on the effect directly and not through a parameter, so it shows whether the
        // effect's own data are stored too.
        GetTestEffect(plugin).Extra = 5;
        plugin.ChannelModeSetting = RChannelMode::Stereo;
        plugin.BypassFlag = true;
        plugin.AutoGainEnabled = true;
        plugin.MIDIControl.ControllersEnabled = true;
        RMIDIController& controller = plugin.MIDIControl.Controllers[3];
        controller.Enabled.Switch.Value = true;
        controller.Controller = 7;
        controller.Channel = 2;
        // The target is given by name; after loading, the test expects it as an index again.
        controller.SetParameterName(plugin.GetParameterID(TestEffect::kOffset));
        controller.Value.Float.Value = 0.25;
        plugin.MIDIControl.NoteControllers[0].Enabled.Switch.Value = true;
        plugin.MIDIControl.NoteControllers[0].Mode = RNoteControllerMode::Switch;
        plugin.MIDIControl.PreviousNextPreset.Enabled = true;
        plugin.MIDIControl.PreviousNextPreset.Controller = 64;
        plugin.PresetManager.CurrentIndex = 12;
        plugin.SetParameter(TestEffect::kGain, 0.9);
    }

    // GoogleTest builds a new fixture object for each test, so none sees the changes of another.
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin = MakeTestPlugin();
};

TEST_F(StateChunkTest, SavingALoadedChunkGivesTheSameChunk) {
    Change(*Plugin);
    const std::vector<uint8_t> saved = SaveStateChunk(*Plugin);

    auto copy = MakeTestPlugin();
    ASSERT_TRUE(LoadStateChunk(*copy, saved));

    // Equal bytes cover the many fields that are not named below. They would also be equal if a
    // field were missing from both chunks, which is why some values are read directly as well.
    EXPECT_EQ(SaveStateChunk(*copy), saved);
    EXPECT_DOUBLE_EQ(copy->GetParameter(TestEffect::kGain), Plugin->GetParameter(TestEffect::kGain));
    EXPECT_EQ(copy->GetCurrentSettingsSlot(), 2);
    EXPECT_EQ(GetTestEffect(*copy).Extra, 5);
    EXPECT_EQ(copy->MIDIControl.Controllers[3].ParameterIndex, TestEffect::kOffset);
    EXPECT_TRUE(copy->BypassFlag);
    EXPECT_EQ(copy->PresetManager.CurrentIndex, 12);

    // The other slots came along.
    copy->SwitchSettingsSlot(0);
    // The current slot is part of the state, so both plug-ins must make the same switch before
    // their chunks can be compared again.
    Plugin->SwitchSettingsSlot(0);
    EXPECT_DOUBLE_EQ(copy->GetParameter(TestEffect::kGain), 0.3);
    EXPECT_EQ(SaveStateChunk(*copy), SaveStateChunk(*Plugin));
}

TEST_F(StateChunkTest, ANewPluginSavesTheKeysOfItsDefaults) {
    RXmlItem item("settings");
    Plugin->Store(RStoreRequest::Save(item));
    EXPECT_EQ(item.GetAttribute("Version"), "461312");
    EXPECT_EQ(item.GetAttribute("ChannelMode"), "Left + Right");
    EXPECT_EQ(item.GetAttribute("MaxLFOBlockSize"), "32");
    EXPECT_TRUE(item.FindAttribute("CurrentPresetIndex"));
    // Switches that are off are left out, so a missing key has to load as off. The items for
    // sub-records are written even when they hold nothing.
    EXPECT_FALSE(item.FindAttribute("Bypass"));
    EXPECT_FALSE(item.FindAttribute("ControllersEnabled"));
    ASSERT_TRUE(item.FindSubItem("PreviousNextPresetController"));
    EXPECT_TRUE(item.FindSubItem("PreviousNextPresetController")->GetAttributes().empty());
    ASSERT_TRUE(item.FindSubItem("Controllers"));
    EXPECT_EQ(item.FindSubItem("Controllers")->GetSubItemCount(), 0);

    // The MIDI settings window fills in the name of the parameter that a record leads to when it shows it: a record
    // so shown is still a new one, and one that leads elsewhere is kept.
    auto shown = MakeTestPlugin();
    RMIDIControlSettings& records = shown->MIDIControl;
    for (auto& record : records.Controllers) record.SetParameterName(shown->GetParameterID(0));
    for (auto& record : records.NoteControllers) record.SetParameterName(shown->GetParameterID(0));
    // A new record leads to parameter 0, so the names filled in above change nothing. This one
    // leads to parameter 1 and is the single note record that gets stored.
    records.NoteControllers[3].SetParameterName(shown->GetParameterID(1));
    RXmlItem shownItem("settings");
    shown->Store(RStoreRequest::Save(shownItem));
    EXPECT_EQ(shownItem.FindSubItem("Controllers")->GetSubItemCount(), 0);
    EXPECT_EQ(shownItem.FindSubItem("NoteControllers")->GetSubItemCount(), 1);
    auto restored = MakeTestPlugin();
    ASSERT_TRUE(LoadStateChunk(*restored, SaveStateChunk(*shown)));
    EXPECT_EQ(restored->MIDIControl.NoteControllers[3].ParameterIndex, 1);
}

TEST_F(StateChunkTest, AbsentKeysLoadTheirOwnDefaults) {
    RXmlItem item("settings");
    item.SetAttribute("EnableSurroundProcessing", 1);
    Plugin->Store(RStoreRequest::Load(item));
    RXmlItem saved("settings");
    Plugin->Store(RStoreRequest::Save(saved));
    // An item without Version leaves the plug-in with this number, and the next save writes it
    // instead of the 461312 of a new plug-in.
    EXPECT_EQ(saved.GetAttribute("Version"), "328448");
    // Surround needs at least three channels in a group.
    EXPECT_EQ(saved.GetAttribute("ChannelMode"), "Left + Right");
    // A new plug-in writes 32 here. The value loaded for a missing key is therefore another one,
    // and as its own default it is left out again.
    EXPECT_FALSE(saved.FindAttribute("MaxLFOBlockSize"));
}

TEST_F(StateChunkTest, SurroundChannelsAreKeptOnlyInTheSurroundMode) {
    RXmlItem saved("settings");
    Plugin->Store(RStoreRequest::Save(saved));
    EXPECT_FALSE(saved.FindAttribute("SurroundChannelsEnable"));

    auto surround = MakeTestPlugin(true);
    // All channels start off, so a 1 in the saved text can only come from the loaded item.
    for (auto& enabled : surround->SurroundChannelsEnable) enabled = false;
    RXmlItem item("settings");
    item.SetAttribute("ChannelMode", "Surround");
    // One character stands for one channel. The text gives four of the eight, and the other four
    // come out as 0: "1011" is saved as "10110000".
    item.SetAttribute("SurroundChannelsEnable", "1011");
    surround->Store(RStoreRequest::Load(item));
    EXPECT_EQ(surround->ChannelModeSetting, RChannelMode::Surround);
    RXmlItem again("settings");
    surround->Store(RStoreRequest::Save(again));
    EXPECT_EQ(again.GetAttribute("SurroundChannelsEnable"), "10110000");

    // The old switch wins over the mode.
    item.SetAttribute("EnableSurroundProcessing", 0);
    surround->Store(RStoreRequest::Load(item));
    EXPECT_EQ(surround->ChannelModeSetting, RChannelMode::LeftRight);
}

TEST_F(StateChunkTest, ControllerRecordsKeepOnlyWhatDiffersFromTheirDefaults) {
    RMIDIController& controller = Plugin->MIDIControl.Controllers[0];
    controller.Enabled.Switch.Value = true;
    controller.Channel = 2;
    controller.Controller = 7;
    controller.Value.Float.Value = 0.25;
    RXmlItem item("settings");
    Plugin->Store(RStoreRequest::Save(item));
    const RXmlItem* stored = item.FindSubItem("Controllers")->FindSubItem("Controller0");
    ASSERT_TRUE(stored);
    // FullRange and MaxValue are written although the test never touched them. They have to be,
    // since a missing key does not load as a new record's value: the old record below comes back
    // with UpOnly and a maximum of 0.
    EXPECT_EQ(stored->GetAttribute("FullRange"), "4");
    EXPECT_EQ(stored->GetAttribute("Channel"), "2");
    EXPECT_EQ(stored->GetAttribute("MaxValue"), "1");
    EXPECT_FALSE(stored->FindAttribute("Range"));
    EXPECT_FALSE(stored->FindAttribute("Invert"));

    RXmlItem old("controller0");
    old.SetAttribute("Enabled", 1);
    old.SetAttribute("ParameterName", "");
    RMIDIController loaded;
    loaded.Store(RStoreRequest::Load(old), *Plugin);
    EXPECT_EQ(loaded.RangeMode, RRangeMode::UpOnly);
    EXPECT_EQ(loaded.MaxValue.Float.Value, 0.0);
    EXPECT_EQ(loaded.ParameterIndex, 0);

    RXmlItem note("NoteController0");
    note.SetAttribute("Mode", "Switch");
    // This key wins over Mode: its 0 gives Linear although Mode says Switch, much as
    // EnableSurroundProcessing wins over ChannelMode.
    note.SetAttribute("Logarithmic", 0);
    RNoteController noteController;
    noteController.Store(RStoreRequest::Load(note), *Plugin);
    EXPECT_EQ(noteController.Mode, RNoteControllerMode::Linear);
    // A missing MaxValue means 1 for a note controller but 0 for the MIDI controller above, so the
    // two kinds of record cannot share one default.
    EXPECT_EQ(noteController.MaxValue.Float.Value, 1.0);
}

TEST_F(StateChunkTest, EveryHostParameterComesBack) {
    // Disabled controllers among them: their settings are host parameters too.
    std::mt19937 random(11);
    const int32_t count = Plugin->GetParameterCount();
    std::vector<double> set(count);
    for (int32_t index = 0; index < count; ++index) {
        Plugin->SetParameter(index, std::uniform_real_distribution<double>(0.0, 1.0)(random));
        // The value is read back instead of keeping the drawn number, because a parameter with few
        // steps may settle on a value near the one it was given.
        set[index] = Plugin->GetParameter(index);
    }
    RMIDIControlSettings& midi = Plugin->MIDIControl;
    midi.NoteControllers[4].Note = 60;
    midi.Controllers[6].Channel = 3;
    const std::vector<uint8_t> saved = SaveStateChunk(*Plugin);

    // Into a new plug-in, and into one whose settings are all elsewhere.
    auto fresh = MakeTestPlugin();
    auto changed = MakeTestPlugin();
    // A parameter set to 0.3 in the source stands at 0.7 here, so one that loading passes over
    // shows up as a difference.
    for (int32_t index = 0; index < count; ++index) changed->SetParameter(index, 1.0 - set[index]);
    changed->MIDIControl.Controllers[9].Range.Float.Value = 0.125;
    for (RKorvaneAudioEffectPlugin* plugin : {fresh.get(), changed.get()}) {
        ASSERT_TRUE(LoadStateChunk(*plugin, saved));
        for (int32_t index = 0; index < count; ++index) {
            // A trigger is an action, not a setting; the test effect keeps no state of its macros.
            const RString id = plugin->GetParameterID(index);
            if (id.StartsWith("Preset trigger") || id.StartsWith("Macros")) continue;
            EXPECT_NEAR(plugin->GetParameter(index), set[index], 1e-9) << id;
        }
        EXPECT_EQ(plugin->MIDIControl.NoteControllers[4].Note, 60);
        EXPECT_EQ(plugin->MIDIControl.Controllers[6].Channel, 3);
        // For the changed plug-in this also shows that nothing of its earlier state has slipped
        // into what it saves.
        EXPECT_EQ(SaveStateChunk(*plugin), saved);
    }

    // A record at its defaults is left out, as before, and one that a state lacks is a new one.
    ASSERT_TRUE(LoadStateChunk(*changed, SaveStateChunk(*MakeTestPlugin())));
    // The new plug-in's chunk has no entry for controller 9, so loading must reset the record and
    // not merely skip it; otherwise an earlier range would remain.
    EXPECT_EQ(changed->MIDIControl.Controllers[9].Range.Float.Value, 1.0);
    RXmlItem item("settings");
    changed->Store(RStoreRequest::Save(item));
    EXPECT_EQ(item.FindSubItem("Controllers")->GetSubItemCount(), 0);
}

TEST_F(StateChunkTest, DamagedMIDINumbersLoadWithinTheirRanges) {
    // The MIDI settings show these numbers through tables of texts, which a number outside them would overrun.
    struct Case {
        const char* Text;
        int32_t Channel, Controller;
        RRangeMode Mode;
    };
    // Each text goes into every key, and each key brings it into its own range. "-1" ends at the
    // lowest value everywhere. "17" is cut to channel 16 but is a valid controller, and as a mode
    // it ends at Interval. "999999999999" does not fit into 32 bits and must end at the upper
    // limits, not wrap round. "3" is kept as it is.
    const Case cases[] = {{"-1", 0, 0, RRangeMode::UpAndDown},
                          {"17", 16, 17, RRangeMode::Interval},
                          {"999999999999", 16, kVelocityOnController, RRangeMode::Interval},
                          {"3", 3, 3, RRangeMode::DownOnly}};
    for (const Case& c : cases) {
        // The item is new for each case but the plug-in is not, so each load also has to replace
        // what the case before left behind.
        RXmlItem settings("settings");
        RXmlItem& stored = settings.GetOrCreateSubItem("Controllers").GetOrCreateSubItem("Controller0");
        stored.SetAttribute("Enabled", 1);
        for (const char* key : {"Channel", "Controller", "FullRange"}) stored.SetAttribute(key, c.Text);
        RXmlItem& note = settings.GetOrCreateSubItem("NoteControllers").GetOrCreateSubItem("NoteController0");
        note.SetAttribute("Channel", c.Text);
        RXmlItem& trigger = settings.GetOrCreateSubItem("PreviousNextPresetController");
        trigger.SetAttribute("Channel", c.Text);
        trigger.SetAttribute("Controller", c.Text);
        Plugin->Store(RStoreRequest::Load(settings));

        const RMIDIControlSettings& midi = Plugin->MIDIControl;
        EXPECT_EQ(midi.Controllers[0].Channel, c.Channel) << c.Text;
        EXPECT_EQ(midi.Controllers[0].Controller, c.Controller) << c.Text;
        EXPECT_EQ(midi.Controllers[0].RangeMode, c.Mode) << c.Text;
        EXPECT_EQ(midi.NoteControllers[0].Channel, c.Channel) << c.Text;
        EXPECT_EQ(midi.PreviousNextPreset.Channel, c.Channel) << c.Text;
        EXPECT_EQ(midi.PreviousNextPreset.Controller, c.Controller) << c.Text;
    }
}

TEST_F(StateChunkTest, AGarbageChunkChangesNothing) {
    // The state is moved away from the defaults first, so that a failed load which resets the
    // plug-in would be noticed.
    Change(*Plugin);
    const std::vector<uint8_t> before = SaveStateChunk(*Plugin);

    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::vector<uint8_t> noise(300);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    const std::string wrongTag = "<?xml version=\"1.0\"?><preset ChannelMode=\"Left\"/>";
    // The root is the right one and its attributes differ from the plug-in's state, which is
    // Stereo with the bypass on. A loader that applied them before reaching the broken end would
    // fail the comparison. The text before it is a complete document but has the wrong root.
    const std::string unfinished = "<settings ChannelMode=\"Left\" Bypass=\"0\"><Controllers>";
    std::vector<uint8_t> truncated(before.begin(), before.begin() + static_cast<ptrdiff_t>(before.size() / 2));
    const std::vector<std::vector<uint8_t>> chunks = {
        {}, noise, {wrongTag.begin(), wrongTag.end()}, {unfinished.begin(), unfinished.end()}, truncated};

    for (const std::vector<uint8_t>& chunk : chunks) {
        EXPECT_FALSE(LoadStateChunk(*Plugin, chunk));
        // Compared after each chunk, always with the same first state, so that a change is blamed
        // on the chunk that caused it.
        EXPECT_EQ(SaveStateChunk(*Plugin), before);
    }
}

TEST_F(StateChunkTest, APlainDocumentLoadsToo) {
    const std::string plain = "<settings ChannelMode=\"Left\" parameterGain=\"0.5\"/>";
    EXPECT_TRUE(LoadStateChunk(*Plugin, std::vector<uint8_t>(plain.begin(), plain.end())));
    EXPECT_EQ(Plugin->ChannelModeSetting, RChannelMode::Left);
}

TEST_F(StateChunkTest, PresetsHoldTheSettingsAndWithoutANameNothingIsWritten) {
    // Without a GUI nobody can name a preset.
    Plugin->SetParameter(TestEffect::kOffset, 1.0);
    RXmlItem preset("preset");
    EXPECT_FALSE(Plugin->SavePreset(preset, 0, nullptr, false));
    EXPECT_TRUE(preset.GetAttributes().empty());
    EXPECT_TRUE(Plugin->SavePreset(preset, 0, nullptr, true));
    // A preset holds the parameter's own value and not the host's share between 0 and 1: the
    // host's 1.0 is written as 32. The channel mode belongs to the whole state and stays out.
    EXPECT_EQ(preset.GetAttribute("parameterOffset"), "32");
    EXPECT_FALSE(preset.FindAttribute("ChannelMode"));

    // Moved away first, so that the 1.0 below can only come from the preset.
    Plugin->SetParameter(TestEffect::kOffset, 0.0);
    EXPECT_TRUE(Plugin->LoadPreset(preset, nullptr));
    EXPECT_EQ(Plugin->GetParameter(TestEffect::kOffset), 1.0);
}

TEST_F(StateChunkTest, APresetIndexOutsideTheSlotsIsIgnored) {
    RXmlItem item("settings");
    // One index above the slots and one below them are tried. Each must leave the current slot at
    // 0.
    item.SetAttribute("PresetIndex", 9);
    Plugin->Store(RStoreRequest::Load(item));
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), 0);
    item.SetAttribute("PresetIndex", -1);
    Plugin->Store(RStoreRequest::Load(item));
    EXPECT_EQ(Plugin->GetCurrentSettingsSlot(), 0);
}

TEST_F(StateChunkTest, SettingsSlotsKeepTheirOwnSettings) {
    Plugin->SetParameter(TestEffect::kOffset, 1.0);
    Plugin->SwitchSettingsSlot(1);
    // A slot used for the first time has the default of 0.5 and not a copy of the 1.0 set in slot
    // 0.
    EXPECT_EQ(Plugin->GetParameter(TestEffect::kOffset), 0.5);
    Plugin->SetParameter(TestEffect::kOffset, 0.0);
    Plugin->SwitchSettingsSlot(0);
    EXPECT_EQ(Plugin->GetParameter(TestEffect::kOffset), 1.0);
    Plugin->SwitchSettingsSlot(1);
    EXPECT_EQ(Plugin->GetParameter(TestEffect::kOffset), 0.0);
    // The last switch went from slot 0 to slot 1, so 0 is the previous one.
    EXPECT_EQ(Plugin->GetPreviousSettingsSlot(), 0);
}

}  // namespace
