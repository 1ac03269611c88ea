#include <cmath>

#include "plugin/adapter/effect_adapter.h"
#include "plugin/parameters/parameter_base.h"
#include "plugin/plugin_shell.h"

namespace {

using EffectAdapter = RAudioEffectPluginToAudioPluginAdapter;

/// The pitch of note 60, one octave above the usual tuning, as stored settings expect.
const double kNote60Frequency = 440.0 * std::pow(2.0, 0.25);
constexpr double kLowestFrequency = 20.0;
constexpr double kFrequencySpan = 19980.0;
constexpr double kDecadeSpan = 3.0;
constexpr int32_t kOctave = 12;
constexpr int32_t kLearnNoteController = kVelocityOnController;

bool MatchesChannel(int32_t recordChannel, int32_t channel) {
    return recordChannel == 0 || recordChannel == channel;
}

/// A note's place between 20 Hz (0) and 20 kHz (1), unclamped.
double MapNote(int32_t note, double bend, RNoteControllerMode mode) {
    const double frequency = kNote60Frequency * std::pow(2.0, (note + bend - 60) / kOctave);
    if (mode == RNoteControllerMode::Logarithmic) {
        return (std::log10(frequency) - std::log10(kLowestFrequency)) / kDecadeSpan;
    }
    return (frequency - kLowestFrequency) / kFrequencySpan;
}

bool MatchesNote(const RNoteController& record, int32_t note, bool allOctaves) {
    return allOctaves ? note % kOctave == record.Note % kOctave : note == record.Note;
}

}  // namespace

void EffectAdapter::CreateControllerParameters() {
    for (int32_t n = 1; n <= RMIDIControlSettings::kTableSize; ++n) {
        RMIDIController& controller = MIDIControl.Controllers[n - 1];
        const RString prefix = "Controller " + RString::Number(n) + " ";
        for (RPluginParameterDescription* record :
             {&controller.Enabled, &controller.Value, &controller.MaxValue, &controller.Range, &controller.Invert}) {
            AddControllerParameter(*record, prefix, "MIDI controllers");
        }
    }
    for (int32_t n = 1; n <= RMIDIControlSettings::kTableSize; ++n) {
        RNoteController& controller = MIDIControl.NoteControllers[n - 1];
        const RString prefix = "Note controller " + RString::Number(n) + " ";
        for (RPluginParameterDescription* record : {&controller.Enabled, &controller.Value, &controller.MaxValue}) {
            AddControllerParameter(*record, prefix, "MIDI note controllers");
        }
    }
}

void EffectAdapter::AddControllerParameter(RPluginParameterDescription& record, const RString& prefix,
                                           const RString& idPrefix) {
    record.Name = prefix + record.Name;
    ParameterBaseCustom& parameter = CreateCustomParameter(*this, record, idPrefix);
    parameter.OnChange.Connect(this, [this] { OnControllerSettingsChanged.Execute({this}); });
}

void EffectAdapter::PostLearn(REvent<ROnItemParams<RPoint>>& event, RObject* sender, int32_t channel, int32_t number) {
    if (GetRunningPluginShell()) event.Post({sender, RPoint{channel, number}});
}

void EffectAdapter::ProcessControllers(int32_t channel, int32_t controller, double value) {
    if (!MIDIControl.ControllersEnabled) return;
    for (const RMIDIController& record : MIDIControl.Controllers) {
        if (record.Hears(channel) && record.Controller == controller) {
            SetParameter(record.ParameterIndex, record.Compute(2 * value - 1));
        }
    }
}

void EffectAdapter::TestPresetController(int32_t channel, int32_t controller, double value) {
    RMIDIControlSettings::PresetController& trigger = MIDIControl.PreviousNextPreset;
    if (!trigger.Enabled || !MatchesChannel(trigger.Channel, channel) || trigger.Controller != controller) return;
    constexpr double kLow = 1.0 / 3.0;
    constexpr double kHigh = 2.0 / 3.0;
    if (trigger.LastValue >= kLow && value < kLow) {
        RequestPresetSwitch(-1);
    } else if (trigger.LastValue < kHigh && value >= kHigh) {
        RequestPresetSwitch(+1);
    }
    trigger.LastValue = value;
}

bool EffectAdapter::ProcessMIDIController(int32_t offset, double time, uint8_t channel, uint8_t controller,
                                          double value) {
    RAudioPlugin::ProcessMIDIController(offset, time, channel, controller, value);
    ProcessControllers(channel + 1, controller, value);
    TestPresetController(channel + 1, controller, value);
    PostLearn(OnMIDIController, this, channel + 1, controller);
    return true;
}

void EffectAdapter::ProcessAftertouch(int32_t offset, double time, uint8_t channel, uint8_t note, double value) {
    RAudioPlugin::ProcessAftertouch(offset, time, channel, note, value);
    ProcessControllers(channel + 1, kAftertouchController, value);
    TestPresetController(channel + 1, kAftertouchController, value);
    PostLearn(OnMIDIController, this, channel + 1, kAftertouchController);
}

void EffectAdapter::ProcessPitchBend(int32_t offset, double time, uint8_t channel, double bend) {
    RAudioPlugin::ProcessPitchBend(offset, time, channel, bend);
    const int32_t c = channel + 1;
    const double value = (bend + 1) / 2;
    ProcessControllers(c, kPitchBendController, value);
    TestPresetController(c, kPitchBendController, value);
    if (MIDIControl.NoteControllersEnabled && HeldNoteCount > 0) {
        for (const RNoteController& record : MIDIControl.NoteControllers) {
            const RNoteControllerMode mode = record.Mode;
            if (!record.Hears(c)) continue;
            if (mode != RNoteControllerMode::Linear && mode != RNoteControllerMode::Logarithmic) continue;
            const double low = record.Value.Float.Value;
            SetParameter(record.ParameterIndex,
                         low + (record.MaxValue.Float.Value - low) * MapNote(LastNote, bend, mode));
        }
    }
    PostLearn(OnMIDIController, this, c, kPitchBendController);
}

void EffectAdapter::ProcessNote(RMIDINoteEvent& event) {
    RAudioPlugin::ProcessNote(event);
    const int32_t c = event.Channel + 1;
    const auto drives = [&](int32_t controller) {
        return controller == kVelocityOnOffController || (controller == kVelocityOnController && event.On);
    };
    if (MIDIControl.ControllersEnabled) {
        for (const RMIDIController& record : MIDIControl.Controllers) {
            if (record.Hears(c) && drives(record.Controller)) {
                SetParameter(record.ParameterIndex, record.Compute(2 * event.Velocity - 1));
            }
        }
    }
    const RMIDIControlSettings::PresetController& trigger = MIDIControl.PreviousNextPreset;
    if (trigger.Enabled && MatchesChannel(trigger.Channel, c) && drives(trigger.Controller)) RequestPresetSwitch(+1);
    PostLearn(OnMIDIController, this, c, kLearnNoteController);
    if (MIDIControl.NoteControllersEnabled) ApplyNoteControllers(event, c);
    PostLearn(OnMIDINote, this, c, event.Note);
}

void EffectAdapter::ApplyNoteControllers(const RMIDINoteEvent& event, int32_t channel) {
    // A note-off that the pedal defers comes again at the pedal's release; only that one ends the note.
    if (event.On) {
        ++HeldNoteCount;
    } else if (!event.Sustain && HeldNoteCount > 0) {
        --HeldNoteCount;
    }
    for (const RNoteController& record : MIDIControl.NoteControllers) {
        if (!record.Hears(channel)) continue;
        const double low = record.Value.Float.Value;
        const double high = record.MaxValue.Float.Value;
        const RNoteControllerMode mode = record.Mode;
        switch (mode) {
            case RNoteControllerMode::Linear:
            case RNoteControllerMode::Logarithmic:
                if (!event.On) break;
                SetParameter(record.ParameterIndex, low + (high - low) * MapNote(event.Note, PitchBend, mode));
                LastNote = event.Note;
                break;
            case RNoteControllerMode::OnOff:
            case RNoteControllerMode::OnOffAllOctaves:
                if (MatchesNote(record, event.Note, mode == RNoteControllerMode::OnOffAllOctaves)) {
                    SetParameter(record.ParameterIndex, event.On ? high : low);
                }
                break;
            case RNoteControllerMode::Switch:
            case RNoteControllerMode::SwitchAllOctaves:
                if (event.On && MatchesNote(record, event.Note, mode == RNoteControllerMode::SwitchAllOctaves)) {
                    SetParameter(record.ParameterIndex, GetParameter(record.ParameterIndex) >= 0.5 ? low : high);
                }
                break;
            case RNoteControllerMode::Count: break;
        }
    }
}
