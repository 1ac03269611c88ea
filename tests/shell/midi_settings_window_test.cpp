/*
 * Checks the MIDI settings window against the records of the plug-in that it edits: controllers,
 * notes and the preset switch trigger. Its controls write into those records directly, and
 * learning fills them from messages that the plug-in posts to the GUI queue, so the tests run that
 * queue before they look. Dialogs run a loop of their own inside the call that opens them; a
 * scripted step queued beforehand acts in that loop. Further groups end the window in the middle
 * of such a loop, save pictures in two styles and try small screens.
 */
#include "shell/midi_settings_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/event_base.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/scroll_bar.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/value_control.h"
#include "gui_controls/lists/string_list_box_with_tree.h"
#include "gui_core/caption_button.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"
#include "io/xml_item.h"
#include "plugin/effect/store_request.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"
#include "preset_windows/preset_window.h"
#include "preset_windows/preset_window_shell.h"
#include "presets/preset_manager_base.h"
#include "shell/style_configuration.h"
#include "support/gui_controls/controls/frame_fit.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"
#include "values/value_units.h"

namespace {

// Holds a plug-in with an open editor and a preset shell, from which the tests open the window
// themselves, since some want to change the records first.
class MIDISettingsWindow : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The shell is in place before the plug-in and its editor are made, and is taken out again
        // after the plug-in has gone.
        RPresetShell::Install(&Presets);
        Plugin = MakeTestPlugin();
        Editor = OpenEditor(*Plugin);
        ASSERT_NE(Editor, nullptr);
    }
    void TearDown() override {
        // Runs what is still queued while the plug-in and the window's owner exist.
        RunPostedEvents();
        Plugin.reset();
        RPresetShell::Install(nullptr);
        EditorTest::TearDown();
    }

    // Opens the window and lets its posted work finish. A row of -1 asks for no particular row. It
    // throws when there is no window, since a function that returns a reference cannot use ASSERT.
    RMIDISettingsWindow& Open(int32_t row = -1, bool learn = false) {
        ShowControllerEditor(*Editor, row, learn);
        RMIDISettingsWindow* window = Editor->GetMIDISettingsWindow();
        if (!window) throw std::runtime_error("no window");
        RunPostedEvents();
        return *window;
    }

    // Four rounds, so that events posted by other events are run as well.
    static void RunPostedEvents() {
        for (int32_t round = 0; round < 4; ++round) RExecuteQueuedEvents();
    }

    /// What the plug-in posts for MIDI learn, as the audio thread does when a message arrives.
    void SendController(int32_t channel, int32_t controller, double value = 0.5) {
        // Here `channel` counts from 1 too, while the plug-in counts from 0: channel 16 is sent as
        // 15. The events are run at once, so a learning row has its new values when this returns.
        Plugin->ProcessMIDIController(0, 0, static_cast<uint8_t>(channel - 1), static_cast<uint8_t>(controller), value);
        RunPostedEvents();
    }
    /// `channel` counts from 1, as the window shows it.
    void SendNoteOn(int32_t channel, int32_t key, double velocity) {
        RMIDINoteEvent note{};
        note.Channel = static_cast<uint8_t>(channel - 1);
        note.Note = static_cast<uint8_t>(key);
        note.Velocity = velocity;
        note.On = true;
        Plugin->ProcessNote(note);
        RunPostedEvents();
    }

    /// The dialog that runs a modal loop over `owner`, or null.
    static RControl* FindModal(const RControl& owner) {
        // Goes through the owned windows in depth, because a dialog may belong to a window that is
        // itself owned, such as a name prompt over the preset window.
        for (RControl* owned : owner.GetWindowState().GetOwnedWindows()) {
            if (owned->GetWindowState().IsInModalLoop()) return owned;
            if (RControl* deeper = FindModal(*owned)) return deeper;
        }
        return nullptr;
    }

    // Finds the value behind a control. A missing control, one without a value and one of another
    // kind all throw with the path as the message, so that a wrong ID is easy to spot. The path is
    // looked up below `parent`, as IDs such as "Controller" occur in more than one panel.
    static RValue& ValueOf(RControl& parent, const char* path) {
        RControl* control = parent.FindControl(RString(path));
        auto* valued = dynamic_cast<RControlValue*>(control);
        if (!valued || !valued->GetValue()) throw std::runtime_error(path);
        return *valued->GetValue();
    }

    /// What the control shows, which it renews only when told.
    static RString ShownText(RControl& parent, const char* path) {
        // Reads the text last given to the control, unlike ValueOf(), which asks the value itself.
        // It therefore shows whether the window has renewed its display.
        auto* control = dynamic_cast<RControlContent*>(parent.FindControl(RString(path)));
        if (!control) throw std::runtime_error(path);
        return control->GetContentData()->GetText();
    }

    // The reference lies inside the plug-in and is good for as long as that exists.
    RMIDIControlSettings& Settings() const { return Plugin->MIDIControl; }

    // Declared before the plug-in, so that it is destroyed after it.
    RPresetWindowShell Presets;
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
    RCustomEditor* Editor = nullptr;
};

TEST_F(MIDISettingsWindow, ShowsThePanelsAndTheSourceTexts) {
    RMIDISettingsWindow& window = Open();
    EXPECT_EQ(window.GetText(), "MIDI settings"_s);
    EXPECT_TRUE(window.IsShown());
    for (const char* id : {"Controllers", "Notes", "PresetSwitchTrigger", "okbutton", "NoteControllers"}) {
        EXPECT_NE(window.FindControl(RString(id)), nullptr) << id;
    }
    EXPECT_EQ(window.GetTriggerPanel().GetText(), "Preset switch trigger"_s);

    const RStringList texts = RMIDISettingsWindow::MakeSourceTexts();
    // The 128 controller numbers from 0 to 127, followed by four further sources at 128 to 131.
    ASSERT_EQ(texts.GetCount(), 132);
    EXPECT_EQ(texts[0], "0 - Bank select"_s);
    // A number without a name stands alone, without a dash.
    EXPECT_EQ(texts[3], "3"_s);
    EXPECT_EQ(texts[127], "127 - Poly on"_s);
    EXPECT_EQ(texts[128], "Aftertouch"_s);
    EXPECT_EQ(texts[131], "Velocity (on)"_s);

    // No row is blank: an unnamed record shows the ID of its parameter.
    EXPECT_EQ(window.GetControllerList().GetItemId(5), Plugin->GetParameterID(0));
    // The records start out bound to parameter 0, so the button shows that parameter's ID just as
    // the row does.
    EXPECT_EQ(window.GetControllerParameterButton().GetContentData()->GetText(), Plugin->GetParameterID(0));
    EXPECT_EQ(ValueOf(window.GetTriggerPanel(), "Controller").GetDisplayText(), "0 - Bank select"_s);
}

TEST_F(MIDISettingsWindow, TheControlsEditTheRecordOfTheCurrentRow) {
    RMIDIController& third = Settings().Controllers[3];
    // Set before the window opens, to see that it takes over what is already in the record.
    third.Controller = 74;
    third.Channel = 2;
    RMIDISettingsWindow& window = Open();
    window.GetControllerList().SetCurrentItem(3, true);
    RunPostedEvents();

    // The search starts at this group, as the trigger panel has a "Controller" and a "Channel" of
    // its own.
    RControl& midi = *window.GetControllerPanel().FindControl("MIDI"_s);
    EXPECT_EQ(ValueOf(midi, "Controller").GetDisplayText(), "74 - Brightness"_s);
    EXPECT_EQ(ValueOf(midi, "Channel").GetDisplayText(), "2"_s);
    ValueOf(midi, "Channel").SelectItem(0);
    EXPECT_EQ(third.Channel, 0) << "the control writes into the record itself";
    ValueOf(window.GetControllerPanel(), "Range mode").SelectItem(1);
    EXPECT_EQ(third.RangeMode, RRangeMode::FullRange);

    // A change behind the window's back shows at the next refresh.
    third.Controller = kPitchBendController;
    // The record was written directly, which the window cannot notice; this call is what makes it
    // look again.
    window.InvalidateOnChange();
    EXPECT_EQ(ValueOf(midi, "Controller").GetDisplayText(), "Pitch-bend"_s);
    // Row 0 was current when the window opened, so an edit sent to the wrong record would most
    // likely land there.
    EXPECT_EQ(Settings().Controllers[0].Channel, 0) << "row 0 was left alone";

    // The invert box shows a copy, and writes what the user clicks.
    auto& invert = dynamic_cast<RCheckBox&>(*window.GetControllerPanel().FindControl("Invert"_s));
    invert.Toggle();
    // The click reaches the record through a posted event, unlike the values above, which are
    // written at once.
    RunPostedEvents();
    EXPECT_TRUE(third.Invert.Switch.Value);
}

TEST_F(MIDISettingsWindow, ValueTextsAreThoseOfTheTargetParameter) {
    RMIDIController& record = Settings().Controllers[0];
    record.ParameterIndex = TestEffect::kTime;
    // Records hold values between 0 and 1; the parameter turns 0.25 into the text that is shown.
    record.Value.Float.Value = 0.25;
    RMIDISettingsWindow& window = Open();
    RValue& value = ValueOf(window.GetControllerPanel(), "Value");
    EXPECT_EQ(value.GetDisplayText(), Plugin->GetParameterValueNameFrom01(TestEffect::kTime, 0.25));

    // Typed text is read by the parameter and kept within 0 to 1.
    value.SetFromDisplayText(Plugin->GetParameterValueNameFrom01(TestEffect::kTime, 0.5));
    // The way back goes through a text with limited digits, so the value may be off by a little.
    EXPECT_NEAR(record.Value.Float.Value, 0.5, 1e-3);
    // Bound to another parameter while the window is open: the next text must be read by the new
    // one.
    record.ParameterIndex = TestEffect::kOffset;
    ValueOf(window.GetControllerPanel(), "MaxValue").SetFromDisplayText("100000"_s);
    // Far above the parameter's range, so it ends at the upper limit of 1 instead of being stored
    // as typed.
    EXPECT_EQ(record.MaxValue.Float.Value, 1.0);
}

TEST_F(MIDISettingsWindow, LearningRowsTakeEveryMessageUntilTheWindowCloses) {
    // Opens with row 2 selected and already learning, which is what the two arguments ask for.
    RMIDISettingsWindow& window = Open(2, true);
    EXPECT_EQ(window.GetControllerList().GetCurrentIndex(), 2);
    EXPECT_TRUE(window.GetControllerLearnButton().State.Get());
    // Two rows learn at once.
    window.GetControllerList().SetCurrentItem(6, true);
    RunPostedEvents();
    // Learning belongs to the row and not to the switch: row 2 goes on learning, while the switch
    // shows row 6, which does not learn yet.
    EXPECT_FALSE(window.GetControllerLearnButton().State.Get()) << "the switch follows the current row";
    window.GetControllerLearnButton().OnToggled(true);
    EXPECT_TRUE(window.IsLearningController(6));

    // One message must reach both learning rows, not just the current one.
    SendController(5, 7);
    for (int32_t row : {2, 6}) {
        EXPECT_EQ(Settings().Controllers[row].Channel, 5) << row;
        EXPECT_EQ(Settings().Controllers[row].Controller, 7) << row;
    }
    // Its controller is still 1 and not 7, so the message went to no other row.
    EXPECT_EQ(Settings().Controllers[3].Controller, 1) << "a row that does not learn stays";
    RControl& midi = *window.GetControllerPanel().FindControl("MIDI"_s);
    // No refresh is asked for here: learning itself has to renew the text shown.
    EXPECT_EQ(ShownText(midi, "Controller"), "7 - Main volume"_s);

    // Learning stays on, and any note rebinds the row to the velocity of note-ons.
    SendNoteOn(2, 60, 0.5);
    // The row takes over the note's channel and the source "velocity of note-ons"; the key 60 is
    // not kept. Row 2 had learnt controller 7 before, so learning did not stop after the first
    // message.
    EXPECT_EQ(Settings().Controllers[2].Controller, kVelocityOnController);
    EXPECT_EQ(Settings().Controllers[2].Channel, 2);

    // A closed window learns nothing.
    window.RequestClose();
    EXPECT_FALSE(window.IsShown());
    EXPECT_FALSE(window.IsLearningController(2));
    // Closing must disconnect the handlers and not just ignore what arrives, as the plug-in posts
    // for as long as there is a handler.
    EXPECT_FALSE(Plugin->OnMIDIController.HasHandlers()) << "the audio thread posts nothing for a closed window";
    EXPECT_FALSE(Plugin->OnMIDINote.HasHandlers());
    SendController(9, 10);
    // Controller 10 on channel 9 was sent after the closing and must have left the row as it was.
    EXPECT_EQ(Settings().Controllers[2].Controller, kVelocityOnController);
}

TEST_F(MIDISettingsWindow, NotesAndTheTriggerLearnToo) {
    RMIDISettingsWindow& window = Open();
    window.GetNoteList().SetCurrentItem(4, true);
    RunPostedEvents();
    // Two learners at once: a note row and the trigger. Each is then fed by its own kind of
    // message, a note-on for the row and a controller for the trigger.
    window.GetNoteLearnButton().OnToggled(true);
    window.GetTriggerLearnButton().OnToggled(true);
    EXPECT_TRUE(window.IsLearningNote(4));
    EXPECT_TRUE(window.IsTriggerLearning());

    SendNoteOn(4, 61, 1);
    EXPECT_EQ(Settings().NoteControllers[4].Note, 61);
    EXPECT_EQ(Settings().NoteControllers[4].Channel, 4);
    EXPECT_EQ(ShownText(*window.GetNotePanel().FindControl("MIDI"_s), "Note"), RValueMIDINote::ToText(61));

    SendController(16, 64);
    // The highest channel makes the whole way round: shown as 16, sent as 15 and stored as 16
    // again.
    EXPECT_EQ(Settings().PreviousNextPreset.Channel, 16);
    EXPECT_EQ(Settings().PreviousNextPreset.Controller, 64);
    EXPECT_EQ(ShownText(window.GetTriggerPanel(), "Controller"), "64 - Damper pedal"_s);
}

TEST_F(MIDISettingsWindow, EnableSwitchesDisableTheirPanelsContentsButNotThemselves) {
    RMIDISettingsWindow& window = Open();
    RControl& list = window.GetControllerList();
    // The list is disabled but the switch in the panel's caption is not, since otherwise the panel
    // could not be turned on again.
    EXPECT_FALSE(list.IsEnabled()) << "the plug-in starts with its controllers off";
    RCaptionButton& enable = *window.GetControllerPanel().GetSpecialCaptionButtons().front();
    EXPECT_EQ(enable.Name, "Enable"_s);
    EXPECT_TRUE(enable.Separated);
    enable.OnToggled(true);
    EXPECT_TRUE(Settings().ControllersEnabled);
    EXPECT_TRUE(list.IsEnabled());
    // The controllers' switch must leave the note panel alone.
    EXPECT_FALSE(window.GetNoteList().IsEnabled());

    Settings().PreviousNextPreset.Enabled = true;
    // The flag was set behind the window's back, so the window is told to enable or disable its
    // panels anew.
    window.OnEnable();
    EXPECT_TRUE(window.GetTriggerPanel().FindControl("Channel"_s)->IsEnabled());
}

TEST_F(MIDISettingsWindow, TheParameterSelectorBindsTheChosenParameter) {
    RMIDISettingsWindow& window = Open();
    RMIDIController& record = Settings().Controllers[0];
    // The user picks the entry of "Offset" and confirms.
    System->Script([&] {
        // Runs inside the selector's loop, which the button pressed further down starts. A dialog
        // of another type makes the cast throw.
        auto& selector = dynamic_cast<RStringListBoxWithTreeWindow&>(*FindModal(window));
        EXPECT_EQ(selector.GetText(), "Select parameter"_s);
        // The record is bound to parameter 0, and the entry selected at the start must be that
        // one.
        EXPECT_EQ(selector.GetEntries()[selector.GetCurrentEntryIndex()].Value, 0) << "the record's own comes first";
        selector.SelectItemByValue(TestEffect::kOffset);
        System->SavePicture(selector, "midi-settings-parameter-selector");
        // Selecting an entry changes nothing in the record yet; ending the loop with Ok makes the
        // handler store it.
        selector.EndModal(RModalValue::Ok);
    });
    window.OnControllerParameterButton();
    EXPECT_EQ(record.ParameterIndex, TestEffect::kOffset);
    // Index and name are stored together, as the list and the button show the name and the
    // processing goes by the index.
    EXPECT_EQ(record.GetParameterName(), Plugin->GetParameterID(TestEffect::kOffset));
    EXPECT_EQ(window.GetControllerParameterButton().GetContentData()->GetText(), record.GetParameterName());

    // Cancelling changes nothing.
    System->Script([&] { FindModal(window)->EndModal(RModalValue::Cancel); });
    window.OnControllerParameterButton();
    EXPECT_EQ(record.ParameterIndex, TestEffect::kOffset);

    // A parameter that no longer exists still lets the row be bound anew: nothing is chosen at first, and confirming
    // that binds the first parameter.
    record.ParameterIndex = 99999;
    System->Script([&] {
        auto& selector = dynamic_cast<RStringListBoxWithTreeWindow&>(*FindModal(window));
        // An index below 0 means that no entry is selected, so it must not be used to look one up.
        EXPECT_LT(selector.GetCurrentEntryIndex(), 0);
        selector.EndModal(RModalValue::Ok);
    });
    window.OnControllerParameterButton();
    EXPECT_EQ(record.ParameterIndex, 0);
    EXPECT_EQ(record.GetParameterName(), Plugin->GetParameterID(0));
    // All three scripted steps were used up, which shows that each press of the button opened a
    // selector.
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

/// Whatever ends the window while one of its dialogs runs, the handler finds the window still there, and the window
/// goes once the handler has returned.
class MIDISettingsWindowEnds : public MIDISettingsWindow, public testing::WithParamInterface<const char*> {
protected:
    // Ends the window in the way that the parameter names. Whatever is neither of the two texts
    // compared here deletes the plug-in, so a new way needs a branch of its own and the same
    // spelling in the list below.
    void EndWhileOpen() {
        const std::string how = GetParam();
        if (how == "editor closes") {
            CloseEditor(*Plugin);
        } else if (how == "window reopens") {
            ShowControllerEditor(*Editor);
        } else {
            Plugin.reset();
        }
    }
};

TEST_P(MIDISettingsWindowEnds, WhileTheParameterSelectorIsOpen) {
    RMIDISettingsWindow& window = Open();
    // Tells when the window is deleted; the reference alone could not be asked.
    const RWeakPtr<RControl> watched(&window);
    const int32_t before = Settings().Controllers[0].ParameterIndex;
    // Taken now, because Settings() goes through the plug-in, which one of the ways deletes. The
    // pointer is then followed on the condition that the plug-in is still there.
    RMIDIControlSettings* settings = &Settings();
    System->Script([&] {
        EndWhileOpen();
        EXPECT_TRUE(watched) << "not while the dialog's loop runs";
    });
    window.OnControllerParameterButton();
    // The handler has returned and the window is hidden but still exists. Deleting it earlier
    // would pull the object away from under its own running handler.
    ASSERT_TRUE(watched);
    EXPECT_FALSE(window.IsShown());
    if (Plugin) {
        EXPECT_EQ(settings->Controllers[0].ParameterIndex, before) << "the selector ended as cancelled";
    }
    // The deletion was posted, so it takes effect when the queue runs.
    RunPostedEvents();
    EXPECT_FALSE(watched);
    EXPECT_EQ(System->GetPendingSteps(), 0u);
}

TEST_P(MIDISettingsWindowEnds, WhileThePresetNameIsAsked) {
    RMIDISettingsWindow& window = Open();
    const RWeakPtr<RControl> watched(&window);
    System->Script([&] { EndWhileOpen(); });
    RXmlItem preset("preset");
    // The last argument decides whether a name is asked for: with false a prompt opens, which the
    // step above then ends. A save given up in this way must return false and leave the preset
    // empty.
    EXPECT_FALSE(window.SavePreset(preset, 0, &window, false));
    EXPECT_TRUE(preset.GetAttributes().empty());
    EXPECT_EQ(preset.GetSubItemCount(), 0);
    ASSERT_TRUE(watched);
    RunPostedEvents();
    EXPECT_FALSE(watched);
}

TEST_P(MIDISettingsWindowEnds, WhileThePresetWindowAsksForAName) {
    RMIDISettingsWindow& window = Open();
    const RWeakPtr<RControl> watched(&window);
    // The preset window is owned by the settings window, and the prompt by the preset window,
    // which makes a chain of three.
    RPresetWindow* presets = ShowPresetWindow(window.GetPresetManager(), window, RPresetView::ByName());
    ASSERT_NE(presets, nullptr);
    const RWeakPtr<RControl> presetWindow(presets);
    System->Script([&] {
        // Found by going down through the owned windows, as the prompt does not belong to the
        // settings window directly.
        EXPECT_NE(FindModal(window), nullptr) << "the prompt runs over the preset window";
        EndWhileOpen();
    });
    RXmlItem preset("preset");
    // What the preset window's Add does.
    EXPECT_FALSE(window.GetPresetManager().SaveOwnerState(preset, 0, presets, false));
    EXPECT_EQ(preset.GetSubItemCount(), 0);
    ASSERT_TRUE(watched);
    RunPostedEvents();
    EXPECT_FALSE(watched);
    // The preset window goes together with its owner.
    EXPECT_FALSE(presetWindow);
}

INSTANTIATE_TEST_SUITE_P(Ways, MIDISettingsWindowEnds,
                         testing::Values("editor closes", "window reopens", "plug-in goes"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // A test's name may hold letters, digits and underscores, so blanks
                             // and dashes are taken out: "plug-in goes" becomes "plugingoes".
                             std::string name = info.param;
                             std::erase(name, ' ');
                             std::erase(name, '-');
                             return name;
                         });

TEST_F(MIDISettingsWindow, ClosingTheEditorDeletesTheWindowAndLaterMessagesFindNone) {
    // Row 0 is learning, so it would take the later message if any handler were left.
    Open(0, true);
    CloseEditor(*Plugin);
    EXPECT_EQ(Editor->GetMIDISettingsWindow(), nullptr);
    SendController(1, 20);
    // Still 1 and not 20: the message found nobody to learn it.
    EXPECT_EQ(Settings().Controllers[0].Controller, 1);
    EXPECT_FALSE(Plugin->OnMIDIController.HasHandlers());
}

TEST_F(MIDISettingsWindow, PresetsHoldBothTables) {
    RMIDISettingsWindow& window = Open();
    // The kind word is the plug-in's own with "Controllers" added, which keeps these presets apart
    // from those of the plug-in.
    EXPECT_EQ(window.GetPresetManager().KindWord, Plugin->PresetManager.KindWord + "Controllers"_s);
    RMIDIController& record = Settings().Controllers[1];
    record.Enabled.Switch.Value = true;
    record.Controller = 11;
    Settings().NoteControllers[0].Enabled.Switch.Value = true;
    // The trigger holds 5 while the preset is saved and 6 before it is loaded. If presets
    // contained it, the load would bring back 5.
    Settings().PreviousNextPreset.Controller = 5;
    RXmlItem preset("preset");
    // With true no name is asked for, so no step has to be queued.
    ASSERT_TRUE(window.SavePreset(preset, 0, &window, true));
    ASSERT_NE(preset.FindSubItem("Controllers"_s), nullptr);
    EXPECT_NE(preset.FindSubItem("Controllers"_s)->FindSubItem("Controller1"_s), nullptr);
    EXPECT_NE(preset.FindSubItem("NoteControllers"_s)->FindSubItem("NoteController0"_s), nullptr);

    // Undone before loading, since otherwise the values would match even if the load did nothing.
    record.Enabled.Switch.Value = false;
    record.Controller = 1;
    Settings().PreviousNextPreset.Controller = 6;
    // Makes row 1 current, so that the panel has to show the record that the load changes.
    window.GetControllerList().SetCurrentItem(1, true);
    RunPostedEvents();
    EXPECT_TRUE(window.LoadPreset(preset, &window));
    EXPECT_TRUE(record.Enabled.Switch.Value);
    EXPECT_EQ(record.Controller, 11);
    EXPECT_EQ(Settings().PreviousNextPreset.Controller, 6) << "the trigger is not part of the presets";
    EXPECT_EQ(ValueOf(*window.GetControllerPanel().FindControl("MIDI"_s), "Controller").GetDisplayText(), "11"_s);
}

TEST_F(MIDISettingsWindow, AStateLoadShowsInTheOpenWindow) {
    RMIDISettingsWindow& window = Open();
    RXmlItem state("settings");
    // A full state is saved and then altered in a few places, so the load sees the plug-in's own
    // format with these changes.
    Plugin->Store(RStoreRequest::Save(state));
    RXmlItem& stored = state.GetOrCreateSubItem("Controllers").GetOrCreateSubItem("Controller0");
    stored.SetAttribute("Enabled", 1);
    stored.SetAttribute("Controller", 10);
    state.SetAttribute("ControllersEnabled", 1);
    Plugin->Store(RStoreRequest::Load(state));
    Plugin->RepaintEditor();
    // Loading a state writes the records without calling the window. The window catches up with
    // the editor's timed refresh, for which the clock is moved on by two intervals.
    System->AdvanceTime(RCustomEditor::kRefreshInterval * 2);
    EXPECT_EQ(window.GetControllerList().GetItemFlags(0).GetCheck(), 1);
    EXPECT_TRUE(window.GetControllerList().IsEnabled());
    EXPECT_EQ(ShownText(window.GetControllerPanel(), "Controller"), "10 - Pan"_s);
}

TEST_F(MIDISettingsWindow, PicturesOfTheWindow) {
    // The controllers start switched off, which would show the list greyed out in the picture.
    Settings().ControllersEnabled = true;
    Settings().Controllers[0].Enabled.Switch.Value = true;
    RMIDISettingsWindow& window = Open();
    System->SavePicture(window, "midi-settings");
}

/// The window and its parameter selector in both shipped styles, for a person to look at in "pictures".
class MIDISettingsPicture : public EditorTest, public testing::WithParamInterface<const char*> {
protected:
    // Under Wine the user's style file outlives the test.
    void TearDown() override {
        ForgetStyleFile();
        EditorTest::TearDown();
    }
};

TEST_P(MIDISettingsPicture, ShowsTheWindowAndTheSelector) {
    const std::string style = GetParam();
    // Goes by the first letter: "Default" gives "-default", the other style "-silver".
    const std::string suffix = style[0] == 'D' ? "-default" : "-silver";
    // Written before the plug-in is made, so that the editor and its windows are built in this
    // style.
    WriteFile(RStyleConfiguration::GetFileName(), "<StyleConfiguration Style=\"" + style + "\"/>");
    RPresetWindowShell presets;
    RPresetShell::Install(&presets);
    auto plugin = MakeTestPlugin();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    plugin->MIDIControl.ControllersEnabled = true;
    plugin->MIDIControl.Controllers[0].Enabled.Switch.Value = true;
    // The index lets the selector open on this parameter, and the name is what the row shows; both
    // are set, as the window itself does after a choice.
    plugin->MIDIControl.Controllers[0].ParameterIndex = TestEffect::kOffset;
    plugin->MIDIControl.Controllers[0].SetParameterName(plugin->GetParameterID(TestEffect::kOffset));
    ShowControllerEditor(*editor, 0, true);
    RMIDISettingsWindow& window = *editor->GetMIDISettingsWindow();
    for (int32_t round = 0; round < 4; ++round) RExecuteQueuedEvents();
    System->SavePicture(window, "midi-settings" + suffix);
    ExpectControlsInsideFrames(window, "midi-settings" + suffix);
    // Queued before the button is pressed. It looks through the windows that the settings window
    // owns directly, which is enough for its selector, and skips those that run no loop.
    System->Script([&] {
        for (RControl* owned : window.GetWindowState().GetOwnedWindows()) {
            if (!owned->GetWindowState().IsInModalLoop()) continue;
            System->SavePicture(*owned, "midi-settings-parameter-selector" + suffix);
            ExpectControlsInsideFrames(*owned, "midi-settings-parameter-selector" + suffix);
            // Has to end the loop, or the button's handler would not return.
            owned->EndModal(RModalValue::Cancel);
        }
    });
    window.OnControllerParameterButton();
    // A step left over would mean that the selector did not open and its picture was not taken.
    EXPECT_EQ(System->GetPendingSteps(), 0u);
    // The plug-in goes first and the shell is taken out next, as `presets` is a local and must not
    // stay installed after the test returns.
    plugin.reset();
    RPresetShell::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Styles, MIDISettingsPicture, testing::Values("Default", "Silver (standard sliders)"));

}  // namespace

namespace {

/// On a small screen, at every size factor, the window stays inside the work area, and whatever of its panels lies
/// beyond its client area can be scrolled into view.
class MIDISettingsOnScreen : public EditorTest, public testing::WithParamInterface<RTestScreen> {};

TEST_P(MIDISettingsOnScreen, ThePanelsScrollWhereTheScreenCannotHoldThem) {
    // The screen is set before the plug-in is made, so that the windows are laid out for it from
    // the start. The name returned keeps the pictures of the different screens apart.
    const std::string name = "midi-settings-" + UseScreen(GetParam());
    RPresetWindowShell presets;
    RPresetShell::Install(&presets);
    auto plugin = MakeTestPlugin();
    RCustomEditor* editor = OpenEditor(*plugin);
    ASSERT_NE(editor, nullptr);
    ShowControllerEditor(*editor, -1, false);
    RMIDISettingsWindow& window = *editor->GetMIDISettingsWindow();
    for (int32_t round = 0; round < 4; ++round) RExecuteQueuedEvents();
    window.Repaint();
    System->SavePicture(window, name);
    ExpectControlsInsideFrames(window, name);
    // Position and size are both checked: a window can be small enough and still hang over the
    // edge.
    EXPECT_TRUE(WorkArea.Contains(System->GetWindowRect(window))) << name;
    EXPECT_LE(window.GetWidth(), WorkArea.GetWidth()) << name;
    EXPECT_LE(window.GetHeight(), WorkArea.GetHeight()) << name;

    auto& scroller = dynamic_cast<RScroller&>(*window.FindControl("scroller"_s));
    const RSize content = scroller.GetContainer().GetSize();
    // The container has the size of all the panels, and the client rectangle is the part of it
    // that can be seen.
    const RSize visible = scroller.GetClientRect().GetSize();
    // Width and height are judged separately, and a bar is demanded just where something is cut
    // off. Panels 900 wide in a view 700 wide need a visible horizontal bar with a maximum of at
    // least 900; panels 600 wide need none.
    if (content.Width > visible.Width) {
        ASSERT_TRUE(scroller.GetHorizontalBar().IsVisible()) << name << ": " << content.Width << "x" << content.Height
                                                             << " in " << visible.Width << "x" << visible.Height;
        // A smaller maximum would leave the right edge of the panels out of reach.
        EXPECT_GE(scroller.GetHorizontalBar().GetMaximum(), content.Width) << name;
    }
    if (content.Height > visible.Height) {
        ASSERT_TRUE(scroller.GetVerticalBar().IsVisible()) << name << ": " << content.Width << "x" << content.Height
                                                           << " in " << visible.Width << "x" << visible.Height;
        EXPECT_GE(scroller.GetVerticalBar().GetMaximum(), content.Height) << name;
    }
    plugin.reset();
    // As with the pictures, the shell is taken out after the plug-in has gone and before the local
    // `presets` ends.
    RPresetShell::Install(nullptr);
}

// Size of the screen and size factor in percent. A larger factor on the same screen leaves less
// room for the panels, so 1024 by 768 at 200 is the tightest case.
INSTANTIATE_TEST_SUITE_P(Screens, MIDISettingsOnScreen,
                         testing::Values(RTestScreen{{1366, 768}, 80}, RTestScreen{{1366, 768}, 100},
                                         RTestScreen{{1366, 768}, 150}, RTestScreen{{1366, 768}, 200},
                                         RTestScreen{{1024, 768}, 100}, RTestScreen{{1024, 768}, 200}));

}  // namespace
