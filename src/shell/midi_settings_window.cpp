/*
 * Builds the window that edits the plug-in's MIDI controller, note and preset-switching records,
 * and keeps its fields in step with them. The constructor creates the panels once;
 * InvalidateOnChange then binds the controller and note fields to the records of the current rows,
 * so most edits go straight into the plug-in's settings with no apply step. While learning is on,
 * incoming MIDI messages are written to the armed rows and the trigger. Because a dialog may still
 * be running when the editor drops the window, going is split in two: Retire cuts the ties to the
 * plug-in at once, and the object itself is deleted only when no modal loop is left.
 */
#include "shell/midi_settings_window.h"

#include <algorithm>
#include <cmath>

#include "core/entry_guard.h"
#include "core/translation.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/dialog_button_row.h"
#include "gui_controls/controls/scroller.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_grid.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "plugin/adapter/korvane_plugin.h"
#include "plugin/effect/store_request.h"
#include "plugin/plugin_shell.h"
#include "preset_windows/preset_buttons.h"
#include "preset_windows/preset_view.h"
#include "shell/custom_editor.h"
#include "shell/parameter_selector.h"
#include "values/value_enum.h"
#include "values/value_list.h"
#include "values/value_units.h"

namespace {

constexpr int32_t kMinimalWidth = 600;
constexpr int32_t kMIDIGridColumns = 4;

// "All" takes index 0, so each channel's text sits at the index equal to its number: index 10
// reads "10". Inserting an entry would break that match.
constexpr const char* kChannelItems[RMIDISettingsWindow::kChannelItemCount] = {
    "All", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"};

/// The names of the controllers that have one, by number.
constexpr const char* ControllerName(int32_t controller) {
    // A number without a common name gives null, and MakeSourceTexts then shows the number alone:
    // 3 stays "3", while 7 becomes "7 - Main volume".
    switch (controller) {
        case 0: return "Bank select";
        case 1: return "Modulation wheel";
        case 2: return "Breath controller";
        case 4: return "Foot controller";
        case 5: return "Portamento time";
        case 6: return "Data entry MSB";
        case 7: return "Main volume";
        case 8: return "Balance";
        case 10: return "Pan";
        case 12: return "Effect control 1";
        case 13: return "Effect control 2";
        case 16: return "General purpose 1";
        case 17: return "General purpose 2";
        case 18: return "General purpose 3";
        case 19: return "General purpose 4";
        case 64: return "Damper pedal";
        case 65: return "Portamento";
        case 66: return "Sostenuto";
        case 67: return "Soft pedal";
        case 68: return "Legato footswitch";
        case 69: return "Hold 2";
        case 70: return "Sound variation";
        case 71: return "Timbre/harmonic content";
        case 72: return "Release time";
        case 73: return "Attack time";
        case 74: return "Brightness";
        case 80: return "General purpose 5";
        case 81: return "General purpose 6";
        case 82: return "General purpose 7";
        case 83: return "General purpose 8";
        case 84: return "Portamento control";
        case 91: return "Effects 1 depth";
        case 92: return "Effects 2 depth";
        case 93: return "Effects 3 depth";
        case 94: return "Effects 4 depth";
        case 95: return "Effects 5 depth";
        case 96: return "Data increment";
        case 97: return "Data decrement";
        case 121: return "Reset controllers";
        case 122: return "Local control";
        case 123: return "All notes off";
        case 124: return "Omni off";
        case 125: return "Omni on";
        case 126: return "Mono on";
        case 127: return "Poly on";
        default: return nullptr;
    }
}

// The order matters: these texts follow the numbered controllers, so entry i stands for source
// number kAftertouchController + i. Swapping two of them would change what an already stored
// number is shown as.
constexpr const char* kPseudoControllerNames[] = {"Aftertouch", "Pitch-bend", "Velocity (on & off)", "Velocity (on)"};

/// Every text of the window's own passes through the translation.
RShared<RContentData> Text(const char* text) {
    return RContentData::CreateFromText(RTranslate(text));
}

// Looks through the whole tree of owned windows, so a dialog opened from another dialog counts
// too. A window that owns nothing and runs no loop gives false.
bool HasModalLoop(const RControl& window) {
    if (window.GetWindowState().IsInModalLoop()) return true;
    const auto& owned = window.GetWindowState().GetOwnedWindows();
    return std::any_of(owned.begin(), owned.end(), [](const RControl* other) { return HasModalLoop(*other); });
}

}  // namespace

RMIDISettingsWindow::RMIDISettingsWindow(RKorvaneAudioEffectPlugin& plugin, int32_t initialRow, bool learn)
    : RWindow(kId), Plugin(plugin), Settings(plugin.MIDIControl), SourceTexts(MakeSourceTexts()) {
    // It has no owner, so a click on the editor may put the host's window over it: its button on the taskbar brings it
    // back.
    Create(nullptr, RTranslate("MIDI settings"), {.TaskBarButton = true, .Position = {0, 0}, .Size = {1, 1}});
    // Held to the end of the constructor, so a learn handler called on another thread, which takes
    // the same lock, waits until the panels are built. InvalidateOnChange below takes it again on
    // this thread, so the lock has to be re-enterable.
    const auto lock = LockExclusive();
    // The suffix keeps these presets' kind apart from that of the plug-in's own presets. All of
    // PresetManager's fields are set before CreatePresetButtons is given the manager.
    PresetManager.KindWord = Plugin.PresetManager.KindWord + "Controllers"_s;
    PresetManager.Owner = this;
    PresetManager.RefreshControl = this;
    SetHelp(
        RTranslate("<name>MIDI settings</name> window lets you configure, how the plugin reacts to various MIDI "
                   "messages. You can use MIDI controllers, MIDI notes and you can also configure a controller to "
                   "switch between presets, which is especially useful for realtime performances."));
    // The sub-controls edit the plug-in's records, whose values belong to the project and not to
    // the window's own state.
    ClearFlag(RControlFlag::SaveSubControlState);
    // The deleter posts this event when it can't delete the window at once; see DeleteWhenIdle.
    OnRetire.Connect(this, &RMIDISettingsWindow::DeleteWhenIdle);
    Plugin.OnMIDIController.Connect(this, &RMIDISettingsWindow::OnControllerLearn);
    Plugin.OnMIDINote.Connect(this, &RMIDISettingsWindow::OnNoteLearn);
    // A host or a preset changed a record's fields that are also parameters of the plug-in.
    Plugin.OnControllerSettingsChanged.Connect(this, [this] {
        // A full rebinding and not just a repaint, because the parameter buttons' captions and the
        // Invert box hold copies of the records' fields, which only InvalidateOnChange renews.
        if (!IsShown()) return;
        InvalidateOnChange();
        Repaint();
    });
    CreatePresetButtons(PresetManager, *this, true, false, RPresetView::ByName());

    // Taller or wider than a small screen, the panels scroll above the button row.
    RDialogButtonRow().CreateOkCancel(*this, false);
    // Has to exist before the three builders run, as AddTablePanel puts each panel into its
    // container.
    Panels = &Add<RScroller>("scroller"_s, RScroller::HorizontalBar | RScroller::VerticalBar);
    SetClientLayoutControl(Panels);
    Panels->GetContainer().MinimalClientSize.Width = kMinimalWidth;
    BuildControllerPanel();
    BuildNotePanel();
    BuildTriggerPanel();

    // Comes before InvalidateOnChange, which binds the fields to the current row and the Learn
    // button to that row's flag. An index outside the table, such as -1, leaves the selection as
    // it is and drops `learn`.
    if (initialRow >= 0 && initialRow < kRowCount) {
        Controllers.List->SetCurrentItem(initialRow, false);
        ControllerLearning[initialRow] = learn;
    }
    // The first binding: the builders leave the controller and note fields without values, and
    // only the trigger's fields already have theirs.
    InvalidateOnChange();
    // Measured once the fields hold their values: the controller's name and the targets' units widen the panels.
    Panels->FitBarsToWorkArea();
}

RMIDISettingsWindow::~RMIDISettingsWindow() = default;

// A text's index is the source number it stands for, so no number may be skipped, named or not. It
// reads no member of the window, which lets the constructor call it from the initialiser list.
RStringList RMIDISettingsWindow::MakeSourceTexts() {
    RStringList texts;
    for (int32_t controller = 0; controller < kAftertouchController; ++controller) {
        RString text = RString::Number(controller);
        if (const char* name = ControllerName(controller)) text += " - "_s + name;
        texts.Add(text);
    }
    for (const char* name : kPseudoControllerNames) texts.Add(RTranslate(name));
    return texts;
}

// Building

RPanel& RMIDISettingsWindow::AddTablePanel(const RString& id, const char* caption, const char* help) {
    // Caption and help arrive untranslated and are translated here, so callers pass the plain
    // literals.
    auto& panel = Panels->GetContainer().AddLayout<RLayoutTop>().Add<RPanel>(id, RPanel::Framed);
    panel.SetText(RTranslate(caption), RCaptionType::Normal);
    panel.SetHelp(RTranslate(help));
    return panel;
}

// The button works on the storage of `enabled` itself, so a click changes the plug-in's switch
// directly and OnEnable has nothing to copy. `enabled` must therefore outlive the button.
RCaptionButton& RMIDISettingsWindow::AddEnableButton(RPanel& panel, RLiveValue<bool>& enabled) {
    auto& button = panel.AddCaptionButton(
        std::make_unique<RCaptionButton>("Enable"_s, Text("Enable"), true, RValueStorage<bool>(enabled.GetStorage())));
    // The switch is the plug-in's: the window's state must never overwrite what a project holds.
    button.EnableSaveState = false;
    button.Separated = true;
    button.OnClick.Connect(this, &RMIDISettingsWindow::OnEnable);
    // Sets the state the panel starts with; later changes go through EnablePanels.
    panel.SetFlag(RControlFlag::ChildrenEnabled, enabled);
    return button;
}

// The button starts with an empty storage. Its caller or InvalidateOnChange must point `State` at
// a learning flag before it can arm anything.
RCaptionButton& RMIDISettingsWindow::AddLearnButton(RPanel& panel) {
    auto& button =
        panel.AddCaptionButton(std::make_unique<RCaptionButton>("Learn"_s, Text("Learn"), true, RValueStorage<bool>()));
    // Learning lasts only as long as the window is open, so a restored window state must not arm
    // it.
    button.EnableSaveState = false;
    button.SetHelp(RTranslate("<name>Learn</name> enables or disables MIDI learn."));
    return button;
}

RPanel& RMIDISettingsWindow::AddSubPanel(RPanel& parent, const RString& id, const char* caption) {
    auto& panel = parent.AddLayout<RLayoutTop>().Add<RPanel>(id, RPanel::Framed);
    panel.SetText(RTranslate(caption), RCaptionType::Small);
    return panel;
}

// The control is returned without a value. BuildTriggerPanel sets one right away, while those that
// depend on the selected row wait for InvalidateOnChange.
RControlValue& RMIDISettingsWindow::AddSwitcher(RControl& parent, const RString& id, const char* label,
                                                const char* help) {
    auto& control = parent.Add<RSwitcher>(id);
    control.SetHelp(RTranslate(help));
    parent.AddLabel(Text(label), control);
    return control;
}

// Like AddSwitcher, it leaves the value to InvalidateOnChange; here that is a number within a
// range instead of a choice from a list.
RControlValue& RMIDISettingsWindow::AddTracker(RControl& parent, const RString& id, const char* label,
                                               const char* help) {
    auto& control = parent.Add<RTracker>(id);
    control.SetHelp(RTranslate(help));
    parent.AddLabel(Text(label), control);
    return control;
}

// The handler is passed in because each panel takes its record from its own list; both handlers
// end in ChooseParameter.
RButton& RMIDISettingsWindow::AddParameterButton(RPanel& panel, void (RMIDISettingsWindow::*handler)()) {
    auto& button = panel.AddLayout<RLayoutTop>().Add<RButton>("Parameter"_s);
    button.SetHelp(
        RTranslate("<name>Parameter button</name> lets you choose the parameter being controlled. The set "
                   "contains all automatable parameters."));
    button.OnClick.Connect(this, handler);
    return button;
}

void RMIDISettingsWindow::BuildControllerPanel() {
    RPanel& panel = AddTablePanel("Controllers"_s, "Controllers",
                                  "<name>Controllers panel</name> contains settings of MIDI controllers.");
    Controllers.Panel = &panel;
    Controllers.Enable = &AddEnableButton(panel, Settings.ControllersEnabled);
    // The rows keep references to the records in this array, so the table must stay where it is
    // for as long as the list exists.
    Controllers.List = &panel.AddLayout<RLayoutLeft>().Add<RControllerList>("Controllers"_s, Settings.Controllers);
    Controllers.List->OnSelectionChange.Connect(this, &RMIDISettingsWindow::OnRowSelected);
    // No row is left blank.
    for (RMIDIController& record : Settings.Controllers) {
        // This fills the plug-in's record itself, not just the row. It may come after the list is
        // made, since a row asks its record for the name each time it is shown.
        if (record.GetParameterName().IsEmpty()) record.SetParameterName(Plugin.GetParameterID(record.ParameterIndex));
    }
    Controllers.Parameter = &AddParameterButton(panel, &RMIDISettingsWindow::OnControllerParameterButton);

    RPanel& midi = AddSubPanel(panel, "MIDI"_s, "MIDI");
    Controllers.Learn = &AddLearnButton(midi);
    midi.AddLayout<RLayoutGrid>(kMIDIGridColumns);
    Controllers.Channel =
        &AddSwitcher(midi, "Channel"_s, "Channel", "<name>Channel</name> defines controller MIDI channel.");
    Controllers.Source =
        &AddSwitcher(midi, "Controller"_s, "Controller", "<name>Controller</name> defines source controller.");

    RPanel& values = AddSubPanel(panel, "Values"_s, "Values");
    Controllers.Low = &AddTracker(values, "Value"_s, "Value",
                                  "<name>Value</name> defines center value (or minimum in case <reference>interval "
                                  "mode</reference> is used).");
    // Low and High become bound to the record's Value and MaxValue, the same pair of fields that
    // the note panel uses.
    Controllers.High = &AddTracker(
        values, "MaxValue"_s, "Max value",
        "<name>Max value</name> defines maximum value in case <reference>interval mode</reference> is used.");
    Depth =
        &AddTracker(values, "Depth"_s, "Depth",
                    "<name>Depth</name> defines the value range, size of the interval from which the values are used.");
    RangeMode = &AddSwitcher(
        values, "Range mode"_s, "Range mode",
        "<name>Range mode</name> defines how the parameter range is deduced. <p><value>Up and down</value> mode makes "
        "the values go above and below selected <reference>Value</reference>, which is considered the center. The "
        "interval is compressed if necessary. For example, when value is 10% and range 100%, possible outputs are "
        "going from 0% to 20%, thus maximal interval around 10%.<p><value>Full range mode</value> is similar, except "
        "the interval is never compressed, so the selected value may not be the center anymore. For example, when "
        "value is 10% and range 50%, possible outputs are going from 0% to 50%. But if value is 50%, then the interval "
        "is from 25% to 75%.<p><value>Up/down only modes</value> goes from the selected value up/down only. For "
        "example, when value is 10% and range 50%, possible outputs are going from 10% to 60% in up only "
        "mode.<p><value>Interval mode</value> is the most simple and goes between specified value and maximal value.");
    Invert = &values.AddLayout<RLayoutTop>().Add<RCheckBox>("Invert"_s, Text("Invert"));
    Invert->SetHelp(
        RTranslate("<name>Invert</name> checkbox inverts the controller shape, so minimum becomes maximum etc."));
    // The box shows a copy of the record's switch, so each click is written back.
    Invert->OnNotify.Connect(
        this, [this] { GetCurrentController().Invert.Switch.Value = Invert->GetState() != RCheckBoxState::Off; });
}

// Built like the controller panel, but the source is a note number, and a single mode switcher
// takes the place of depth, range mode and inversion.
void RMIDISettingsWindow::BuildNotePanel() {
    RPanel& panel = AddTablePanel("Notes"_s, "Notes",
                                  "<name>Notes panel</name> contains settings of MIDI note controllers, thus if you "
                                  "want to control parameters using MIDI keys.");
    Notes.Panel = &panel;
    Notes.Enable = &AddEnableButton(panel, Settings.NoteControllersEnabled);
    Notes.List =
        &panel.AddLayout<RLayoutLeft>().Add<RNoteControllerList>("NoteControllers"_s, Settings.NoteControllers);
    Notes.List->OnSelectionChange.Connect(this, &RMIDISettingsWindow::OnRowSelected);
    for (RNoteController& record : Settings.NoteControllers) {
        if (record.GetParameterName().IsEmpty()) record.SetParameterName(Plugin.GetParameterID(record.ParameterIndex));
    }
    Notes.Parameter = &AddParameterButton(panel, &RMIDISettingsWindow::OnNoteParameterButton);

    RPanel& midi = AddSubPanel(panel, "MIDI"_s, "MIDI");
    Notes.Learn = &AddLearnButton(midi);
    midi.AddLayout<RLayoutGrid>(kMIDIGridColumns);
    Notes.Channel = &AddSwitcher(midi, "Channel"_s, "Channel", "<name>Channel</name> defines controller MIDI channel.");
    Notes.Source =
        &AddSwitcher(midi, "Note"_s, "Note",
                     "<name>Note</name> defines controller's target MIDI note. It is used only in On/off mode.");

    RPanel& values = AddSubPanel(panel, "Values"_s, "Values");
    NoteMode = &AddSwitcher(
        values, "Mode"_s, "Mode",
        "<name>Mode</name> controls how the controller works. <value>Logarithmic</value> scale is useful for "
        "oscillator frequencies, however may not be useful for general parameters. <value>On/off</value> modes react "
        "only to single notes and can be used for triggers. <value>Switch</value> modes are similar, but only "
        "recognize when a note is pressed. In all octaves mode it doesn't matter which octave is used. So this is "
        "useful, when you for example want use any note C to switch something on and off.");
    Notes.Low = &AddTracker(values, "MinValue"_s, "Min value",
                            "<name>Min value</name> defines minimum value for the target parameter.");
    // InvalidateOnChange tests this pointer before it binds the controller and note fields, so it
    // must stay the last of them to be created. A field added after it could still be null when
    // the binding runs.
    Notes.High = &AddTracker(values, "MaxValue"_s, "Max value",
                             "<name>Max value</name> defines maximum value for the target parameter.");
}

// There is just one trigger record and no list to choose it from, so its fields are bound here
// once, and InvalidateOnChange leaves their bindings alone.
void RMIDISettingsWindow::BuildTriggerPanel() {
    RPanel& panel =
        AddTablePanel("PresetSwitchTrigger"_s, "Preset switch trigger",
                      "<name>Preset switch trigger panel</name> lets you select a MIDI controller, which will switch "
                      "presets. It provides the same action as clicking the arrows next to the main preset button. "
                      "When the controller value gets below 33%, previous preset is loaded. When the controller value "
                      "gets above 66%, next preset is loaded.");
    Trigger.Panel = &panel;
    RMIDIControlSettings::PresetController& trigger = Settings.PreviousNextPreset;
    Trigger.Enable = &AddEnableButton(panel, trigger.Enabled);
    Trigger.Learn = &AddLearnButton(panel);
    // Points at a member of the window, not of the plug-in: that learning is on is never part of
    // the settings.
    Trigger.Learn->State = RValueStorage<bool>(&TriggerLearning);
    Trigger.Channel =
        &AddSwitcher(panel, "Channel"_s, "Channel", "<name>Channel</name> defines controller MIDI channel.");
    Trigger.Channel->SetValue(MakeChannelValue(trigger.Channel));
    Trigger.Source =
        &AddSwitcher(panel, "Controller"_s, "Controller", "<name>Controller</name> defines source controller.");
    Trigger.Source->SetValue(MakeSourceValue(trigger.Controller));
}

// Values

std::unique_ptr<RValue> RMIDISettingsWindow::MakeChannelValue(RLiveValue<int32_t>& channel) const {
    // Made over the record's own storage, so a choice in the switcher writes the record, and a
    // learnt channel shows up once the switcher is invalidated.
    return std::make_unique<RValueList>(RValueStorage<int32_t>(channel.GetStorage()), kChannelItems);
}

std::unique_ptr<RValue> RMIDISettingsWindow::MakeSourceValue(RLiveValue<int32_t>& source) const {
    // SourceTexts holds kAftertouchController numbered entries plus the four pseudo controllers.
    // Another pseudo controller would need kSourceCount to cover it too.
    return std::make_unique<RValueList>(RValueStorage<int32_t>(source.GetStorage()), SourceTexts, kSourceCount);
}

// Makes the value for one end of a record's target range. The number is kept normalised, from 0 to
// 1, while the user reads and types it in the units of the parameter that the record controls.
std::unique_ptr<RValue> RMIDISettingsWindow::MakeTargetValue(RMIDIMapping& record,
                                                             RPluginParameterDescription RMIDIMapping::*field) {
    RLiveValue<double>& number = (record.*field).Float.Value;
    auto value = std::make_unique<RValueNumber<double>>(RValueStorage<double>(number.GetStorage()), 0.0, 1.0);
    // The defaults span the parameter's whole range: 0 for the lower field, 1 for the upper one.
    value->Default = field == &RMIDIMapping::Value ? 0.0 : 1.0;
    // Serves both directions: an empty text asks for the present number's wording, any other text
    // is parsed and stored. It keeps references to the record and its number, so both must outlive
    // the value object.
    value->SetTextCallback([this, &record, &number](const RString& typed) {
        // Read at each call and not captured, so the units follow at once when another parameter
        // is chosen for the record.
        const int32_t parameter = record.ParameterIndex;
        if (typed.IsEmpty()) return Plugin.GetParameterValueNameFrom01(parameter, number);
        const double parsed = Plugin.ParseParameterValueName(parameter, typed);
        // NaN has to be caught first, because std::clamp would let it through: its comparisons
        // with both limits are false. So text that parses to NaN stores 0, a result of 1.7 stores
        // 1 and one of -0.2 stores 0.
        number = std::isnan(parsed) ? 0.0 : std::clamp(parsed, 0.0, 1.0);
        return typed;
    });
    return value;
}

// Binding

RMIDIController& RMIDISettingsWindow::GetCurrentController() const {
    // The clamp moves an index outside the table to the nearest row, so -1 gives row 0 and callers
    // get a record even when no row is current.
    return Controllers.List->GetItem(std::clamp(Controllers.List->GetCurrentIndex(), 0, kRowCount - 1))->GetRecord();
}

// Clamped with the same kRowCount as the controllers, so both tables need at least that many rows.
RNoteController& RMIDISettingsWindow::GetCurrentNote() const {
    return Notes.List->GetItem(std::clamp(Notes.List->GetCurrentIndex(), 0, kRowCount - 1))->GetRecord();
}

void RMIDISettingsWindow::InvalidateOnChange() {
    // Gives the controller and note fields new value objects over the records of the current rows.
    // It runs when a row is selected, a preset is loaded or the plug-in reports changed settings.
    // A retired window skips the binding, since the records may be gone with the plug-in, and only
    // runs the base class's part.
    const auto lock = LockExclusive();
    // The framework may ask while the constructor is still building the panels.
    if (!Notes.High || Retired) return RWindow::InvalidateOnChange();

    RMIDIController& controller = GetCurrentController();
    // The caption is a copy of the name, so it has to be set again whenever the row or the
    // record's parameter changes.
    Controllers.Parameter->SetContent(RContentData::CreateFromText(controller.GetParameterName()));
    Controllers.Channel->SetValue(MakeChannelValue(controller.Channel));
    Controllers.Source->SetValue(MakeSourceValue(controller.Controller));
    Controllers.Learn->State = RValueStorage<bool>(&ControllerLearning[Controllers.List->GetCurrentIndex()]);
    Controllers.Low->SetValue(MakeTargetValue(controller, &RMIDIMapping::Value));
    Controllers.High->SetValue(MakeTargetValue(controller, &RMIDIMapping::MaxValue));
    auto depth = std::make_unique<RValuePercents>(RValueStorage<double>(controller.Range.Float.Value.GetStorage()));
    depth->Default = 1.0;
    Depth->SetValue(std::move(depth));
    auto rangeMode =
        std::make_unique<RValueEnum<RRangeMode>>(RValueStorage<RRangeMode>(controller.RangeMode.GetStorage()));
    rangeMode->Default = RRangeMode::Interval;
    RangeMode->SetValue(std::move(rangeMode));
    // The record holds a bool and the check box an int8_t, so the box gets a snapshot, 1 or 0,
    // instead of the record's storage. The OnNotify handler set in BuildControllerPanel carries
    // clicks back, counting any state but Off as inverted.
    Invert->AttachValue(RValueStorage<int8_t>(static_cast<int8_t>(controller.Invert.Switch.Value ? 1 : 0)));

    RNoteController& note = GetCurrentNote();
    Notes.Parameter->SetContent(RContentData::CreateFromText(note.GetParameterName()));
    Notes.Channel->SetValue(MakeChannelValue(note.Channel));
    auto noteNumber = std::make_unique<RValueMIDINote>(RValueStorage<int32_t>(note.Note.GetStorage()));
    noteNumber->Default = RNoteController::kDefaultNote;
    Notes.Source->SetValue(std::move(noteNumber));
    Notes.Learn->State = RValueStorage<bool>(&NoteLearning[Notes.List->GetCurrentIndex()]);
    auto mode =
        std::make_unique<RValueEnum<RNoteControllerMode>>(RValueStorage<RNoteControllerMode>(note.Mode.GetStorage()));
    mode->Default = RNoteControllerMode::Linear;
    NoteMode->SetValue(std::move(mode));
    Notes.Low->SetValue(MakeTargetValue(note, &RMIDIMapping::Value));
    Notes.High->SetValue(MakeTargetValue(note, &RMIDIMapping::MaxValue));
    // A loaded state may have switched the tables on or off.
    EnablePanels();
    // Comes last, so that the base class finds the fields already bound to the new records.
    RWindow::InvalidateOnChange();
}

// Handlers

void RMIDISettingsWindow::OnControllerLearn(const ROnItemParams<RPoint>& message) {
    // The message's X is the channel and its Y the source number: X 1 with Y 7 stores channel 1
    // and controller 7. Each armed row takes it, selected or not, and stays armed, so the latest
    // message wins until learning is turned off.
    const auto lock = LockExclusive();
    bool learnt = false;
    for (int32_t row = 0; row < kRowCount; ++row) {
        if (!ControllerLearning[row]) continue;
        RMIDIController& record = Settings.Controllers[row];
        record.Channel = message.Item.X;
        record.Controller = message.Item.Y;
        learnt = true;
    }
    // A turned knob sends many messages: only the switchers are painted anew, without a layout pass.
    if (learnt) {
        Controllers.Channel->InvalidateOnChange();
        Controllers.Source->InvalidateOnChange();
    }
    // The trigger has its own flag, so one message can teach armed rows and the trigger alike.
    if (!TriggerLearning) return;
    Settings.PreviousNextPreset.Channel = message.Item.X;
    Settings.PreviousNextPreset.Controller = message.Item.Y;
    Trigger.Channel->InvalidateOnChange();
    Trigger.Source->InvalidateOnChange();
}

void RMIDISettingsWindow::OnNoteLearn(const ROnItemParams<RPoint>& message) {
    // Works like OnControllerLearn, except that Y is a note number and the trigger takes no part,
    // as it has no note to learn.
    const auto lock = LockExclusive();
    bool learnt = false;
    for (int32_t row = 0; row < kRowCount; ++row) {
        if (!NoteLearning[row]) continue;
        RNoteController& record = Settings.NoteControllers[row];
        record.Channel = message.Item.X;
        record.Note = message.Item.Y;
        learnt = true;
    }
    if (!learnt) return;
    Notes.Channel->InvalidateOnChange();
    Notes.Source->InvalidateOnChange();
}

// Relies on the button having written the plug-in's switch through its storage before the click is
// reported; only the panels' look is left to follow. All three buttons share this handler, because
// EnablePanels reads every switch anew.
void RMIDISettingsWindow::OnEnable() {
    const auto lock = LockExclusive();
    EnablePanels();
    Repaint();
}

// Takes the flags from the plug-in's switches and not from the buttons, so it serves a loaded
// state as well as a click and may be repeated freely.
void RMIDISettingsWindow::EnablePanels() {
    Controllers.Panel->SetFlag(RControlFlag::ChildrenEnabled, Settings.ControllersEnabled);
    Notes.Panel->SetFlag(RControlFlag::ChildrenEnabled, Settings.NoteControllersEnabled);
    Trigger.Panel->SetFlag(RControlFlag::ChildrenEnabled, Settings.PreviousNextPreset.Enabled);
}

// Shared by both lists. A selection in one also rebinds the other's fields, to the row they were
// already showing.
void RMIDISettingsWindow::OnRowSelected() {
    InvalidateOnChange();
    Repaint();
}

void RMIDISettingsWindow::OnControllerParameterButton() {
    ChooseParameter(GetCurrentController(), *Controllers.Parameter);
}

void RMIDISettingsWindow::OnNoteParameterButton() {
    ChooseParameter(GetCurrentNote(), *Notes.Parameter);
}

// Gives false and leaves the record alone when no parameter is chosen, which SelectParameter
// reports as a negative number.
bool RMIDISettingsWindow::ChooseParameter(RMIDIMapping& record, RButton& button) {
    // The call returns only once the selection is over, and Retire may have run by then. The
    // window itself still exists, because its deleter waits for modal loops to end, but `record`
    // belongs to the plug-in and must not be touched before `Retired` is tested.
    const int32_t chosen = SelectParameter(*this, Plugin, record.ParameterIndex);
    // The editor may have closed meanwhile, and its plug-in may be gone.
    if (Retired || chosen < 0) return false;
    record.ParameterIndex = chosen;
    // The name must change along with the index: the list row and the button show the name, while
    // the target's units come from the index.
    record.SetParameterName(Plugin.GetParameterID(chosen));
    button.SetContent(RContentData::CreateFromText(record.GetParameterName()));
    Repaint();
    return true;
}

// Both OnClosed and Retire run this, possibly one after the other, so every step in it has to bear
// repeating.
void RMIDISettingsWindow::StopLearning() {
    ControllerLearning.fill(false);
    NoteLearning.fill(false);
    TriggerLearning = false;
    // A closed window is never shown again, and without a listener the audio thread posts nothing for it.
    Plugin.OnMIDIController.RemoveHandlersOf(this);
    Plugin.OnMIDINote.RemoveHandlersOf(this);
}

// Closing ends the learning but not the object. The handler of OnControllerSettingsChanged stays
// connected until Retire and does nothing while the window isn't shown.
void RMIDISettingsWindow::OnClosed() {
    StopLearning();
    RWindow::OnClosed();
}

// Presets

bool RMIDISettingsWindow::GetPresetName(const RXmlItem& preset, RString& name) {
    return RPresetManagerBase::GetPresetName(preset, name);
}

// The name is asked for first, and nothing of the records is stored if that is given up. `Retired`
// is tested again afterwards because the editor may close while the question is open. Without a
// parent, the question belongs to this window.
bool RMIDISettingsWindow::SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) {
    if (Retired) return false;
    const bool named = RPresetManagerBase::AskNewPresetName(preset, index, parent ? parent : this, keepName);
    if (!named || Retired) return false;
    Settings.StoreControllers(RStoreRequest::Save(preset), Plugin);
    return true;
}

bool RMIDISettingsWindow::LoadPreset(RXmlItem& preset, RControl* /*parent*/) {
    if (Retired) return false;
    // The same call as in SavePreset, with the request deciding the direction: here the preset's
    // content goes into the plug-in's records. The rebinding that follows renews the copied
    // captions and the Invert box.
    Settings.StoreControllers(RStoreRequest::Load(preset), Plugin);
    InvalidateOnChange();
    Repaint();
    return true;
}

// Going

void RMIDISettingsWindow::Retire() {
    // The exchange makes a second call do nothing, and it sets the flag before anything else, so
    // that code resumed by the cancelling below already finds the window retired. The plug-in must
    // still exist during this call, since handlers are removed from its events.
    if (std::exchange(Retired, true)) return;
    StopLearning();
    Plugin.OnControllerSettingsChanged.RemoveHandlersOf(this);
    // The preset window must not hand a preset to a plug-in that may be gone.
    PresetManager.Owner = nullptr;
    // Comes last: dialogs may start to unwind from here, and by then no tie to the plug-in may be
    // left for them to use.
    CancelWindowTree();
}

bool RMIDISettingsWindow::HasModalLoopRunning() const {
    return HasModalLoop(*this);
}

void RMIDISettingsWindow::DeleteWhenIdle() {
    // A dialog's loop that was ended is still on the stack until it returns to the handler that opened it.
    if (HasModalLoopRunning()) {
        // Tries again by posting the event anew and returning, which lets the thread go back to
        // its loops so that the ended dialog can unwind. Waiting here would keep that dialog on
        // the stack for good.
        OnRetire.Post({this});
        return;
    }
    // The object is gone after this line, so nothing may follow that uses a member.
    RWindowDeleter()(this);
}

// Retires the window in every case, so the plug-in is let go of at once even if the memory is
// freed later.
void RMIDISettingsWindowDeleter::operator()(RMIDISettingsWindow* window) const {
    window->Retire();
    if (!window->HasModalLoopRunning()) {
        RWindowDeleter()(window);
        return;
    }
    // The smart pointer has given the window up by now. Only the posted event, answered by
    // DeleteWhenIdle, will free it.
    window->OnRetire.Post({window});
    WakeGuiThread();
}

void ShowControllerEditor(RCustomEditor& editor, int32_t initialRow, bool learn) {
    // The window goes straight into the pointer type with its own deleter and is handed to the
    // editor, so when that pointer lets go, the window is retired before it is deleted.
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::ShowControllerEditor", [&] {
        editor.ShowMIDISettingsWindow(
            RMIDISettingsWindowPtr(new RMIDISettingsWindow(editor.GetPlugin(), initialRow, learn)));
    });
}
