#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/event.h"
#include "core/geometry.h"
#include "core/string_list.h"
#include "gui_core/window.h"
#include "plugin/midi/midi_control_settings.h"
#include "presets/preset_manager.h"
#include "presets/preset_owner.h"
#include "shell/midi_controller_lists.h"

class RButton;
class RCaptionButton;
class RCheckBox;
class RControlValue;
class RCustomEditor;
class RKorvaneAudioEffectPlugin;
class RPanel;
class RScroller;
class RValue;

/// The "MIDI settings" window: which MIDI controller or note drives which parameter of the plug-in and how, and which
/// controller steps through the presets. It keeps no copy of what it shows: every control edits the plug-in's records
/// in place, at once, and those are saved with the plug-in's state. The controls beside each list edit the record of
/// the list's current row. Rows, the trigger and the controller rows learn from the MIDI that the plug-in receives
/// while their Learn switch is on; the window's own presets hold both tables of records.
///
/// It lives only while the host shows the editor, which holds it in an `RMIDISettingsWindowPtr`. GUI thread only.
class RMIDISettingsWindow final : public RWindow, public RPresetOwner {
public:
    static constexpr const char* kId = "MIDISettings";
    static constexpr int32_t kRowCount = RMIDIControlSettings::kTableSize;
    /// MIDI channels 1 to 16, and 0 for all.
    static constexpr int32_t kChannelItemCount = RMIDIMapping::kLastChannel + 1;
    /// The controllers 0 to 127 and the four pseudo-controllers.
    static constexpr int32_t kSourceCount = kLastController + 1;

    /// Builds the whole window, still hidden. With `initialRow` from 0 to 31 that row of the controller list is
    /// current and, with `learn`, learns; otherwise both lists start on their first row.
    RMIDISettingsWindow(RKorvaneAudioEffectPlugin& plugin, int32_t initialRow = -1, bool learn = false);
    ~RMIDISettingsWindow() override;

    /// The texts of the Controller switchers, by source number: the number, and the controller's name where it has one.
    static RStringList MakeSourceTexts();

    // The controls, for whoever needs to look at them.

    RControllerList& GetControllerList() const { return *Controllers.List; }
    RNoteControllerList& GetNoteList() const { return *Notes.List; }
    RButton& GetControllerParameterButton() const { return *Controllers.Parameter; }
    RPanel& GetControllerPanel() const { return *Controllers.Panel; }
    RPanel& GetNotePanel() const { return *Notes.Panel; }
    RPanel& GetTriggerPanel() const { return *Trigger.Panel; }
    RCaptionButton& GetControllerLearnButton() const { return *Controllers.Learn; }
    RCaptionButton& GetNoteLearnButton() const { return *Notes.Learn; }
    RCaptionButton& GetTriggerLearnButton() const { return *Trigger.Learn; }
    bool IsLearningController(int32_t row) const { return ControllerLearning[row]; }
    bool IsLearningNote(int32_t row) const { return NoteLearning[row]; }
    bool IsTriggerLearning() const { return TriggerLearning; }
    RPresetManagerT<RMIDISettingsWindow>& GetPresetManager() { return PresetManager; }

    /// Binds the controls to the records of the two current rows, and has them show what those hold.
    void InvalidateOnChange() override;
    /// Also ends learning for good: a closed window learns nothing, and is not shown again.
    void OnClosed() override;

    // The handlers

    /// Every learning controller row and the learning trigger take the channel (x) and source (y) of a message.
    void OnControllerLearn(const ROnItemParams<RPoint>& message);
    /// Every learning note row takes the channel (x) and note (y).
    void OnNoteLearn(const ROnItemParams<RPoint>& message);
    /// One of the three Enable switches flipped its flag: the panels enable their children accordingly.
    void OnEnable();
    void OnRowSelected();
    /// The user chooses the parameter that the current row drives.
    void OnControllerParameterButton();
    void OnNoteParameterButton();

    // The window's presets, which hold both tables

    bool GetPresetName(const RXmlItem& preset, RString& name) override;
    bool SavePreset(RXmlItem& preset, int32_t index, RControl* parent, bool keepName) override;
    bool LoadPreset(RXmlItem& preset, RControl* parent) override;

private:
    friend struct RMIDISettingsWindowDeleter;

    /// The controls of one panel of records.
    template <typename Record>
    struct TablePanel {
        RPanel* Panel = nullptr;
        RCaptionButton* Enable = nullptr;
        RMIDIMappingList<Record>* List = nullptr;
        RButton* Parameter = nullptr;
        RCaptionButton* Learn = nullptr;
        RControlValue* Channel = nullptr;
        /// The Controller or Note switcher.
        RControlValue* Source = nullptr;
        RControlValue* Low = nullptr;
        RControlValue* High = nullptr;
    };

    struct TriggerPanel {
        RPanel* Panel = nullptr;
        RCaptionButton* Enable = nullptr;
        RCaptionButton* Learn = nullptr;
        RControlValue* Channel = nullptr;
        RControlValue* Source = nullptr;
    };

    void BuildControllerPanel();
    void BuildNotePanel();
    void BuildTriggerPanel();
    RPanel& AddTablePanel(const RString& id, const char* caption, const char* help);
    RCaptionButton& AddEnableButton(RPanel& panel, RLiveValue<bool>& enabled);
    RCaptionButton& AddLearnButton(RPanel& panel);
    RPanel& AddSubPanel(RPanel& parent, const RString& id, const char* caption);
    RControlValue& AddSwitcher(RControl& parent, const RString& id, const char* label, const char* help);
    RControlValue& AddTracker(RControl& parent, const RString& id, const char* label, const char* help);
    RButton& AddParameterButton(RPanel& panel, void (RMIDISettingsWindow::*handler)());

    std::unique_ptr<RValue> MakeChannelValue(RLiveValue<int32_t>& channel) const;
    std::unique_ptr<RValue> MakeSourceValue(RLiveValue<int32_t>& source) const;
    /// A value of one of the record's fractions, shown and read in the units of the parameter that the record drives.
    std::unique_ptr<RValue> MakeTargetValue(RMIDIMapping& record, RPluginParameterDescription RMIDIMapping::*field);

    RMIDIController& GetCurrentController() const;
    RNoteController& GetCurrentNote() const;
    /// Runs the parameter selector for `record` and binds it to the choice; false when nothing changed.
    bool ChooseParameter(RMIDIMapping& record, RButton& button);
    /// Clears every learn flag and stops listening to the plug-in's MIDI.
    void StopLearning();
    /// Each panel enables its contents while its table, or the trigger, is on.
    void EnablePanels();

    /// Takes the window out of use at once, whatever still runs: no more learning, no more plug-in, no dialogs.
    void Retire();
    /// Whether a modal loop of the window or of one it owns, directly or not, has yet to return.
    bool HasModalLoopRunning() const;
    /// Deletes the retired window once nothing of it is on the stack any more.
    void DeleteWhenIdle();

    RKorvaneAudioEffectPlugin& Plugin;
    RMIDIControlSettings& Settings;
    /// Holds the three panels; a child of the window.
    RScroller* Panels = nullptr;
    RStringList SourceTexts;
    TablePanel<RMIDIController> Controllers;
    TablePanel<RNoteController> Notes;
    TriggerPanel Trigger;
    RCheckBox* Invert = nullptr;
    RControlValue* Depth = nullptr;
    RControlValue* RangeMode = nullptr;
    RControlValue* NoteMode = nullptr;
    std::array<bool, kRowCount> ControllerLearning{};
    std::array<bool, kRowCount> NoteLearning{};
    bool TriggerLearning = false;
    bool Retired = false;
    /// Carries the deletion of a retired window to a later pass over the GUI queue.
    REvent<> OnRetire;
    RPresetManagerT<RMIDISettingsWindow> PresetManager;
};

/// Closes and deletes the window, or, while one of its handlers or dialogs still runs, ends its dialogs as cancelled at
/// once and deletes it when they have returned.
struct RMIDISettingsWindowDeleter {
    void operator()(RMIDISettingsWindow* window) const;
};

using RMIDISettingsWindowPtr = std::unique_ptr<RMIDISettingsWindow, RMIDISettingsWindowDeleter>;

/// Opens a new "MIDI settings" window for the plug-in of `editor`, in place of one that is open. With `initialRow`
/// from 0 to 31 that row of the controller list is current and, with `learn`, it learns from the next MIDI message; a
/// negative row leaves both lists on their first row. The window lives only while the host shows the editor. GUI
/// thread; never throws.
void ShowControllerEditor(RCustomEditor& editor, int32_t initialRow = -1, bool learn = false);
