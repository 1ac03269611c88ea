#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/lock.h"
#include "plugin/effect/live_value.h"
#include "plugin/effect/parameter_description.h"
#include "values/enumerations.h"

class RAudioPlugin;
struct RStoreRequest;

/// The pseudo-controllers that stand for sources other than controllers, beyond the controllers 0 to 127.
enum RPseudoController : int32_t {
    kAftertouchController = 128,
    /// Fed with (bend + 1) / 2.
    kPitchBendController = 129,
    /// The velocity of note-ons and note-offs.
    kVelocityOnOffController = 130,
    /// The velocity of note-ons only.
    kVelocityOnController = 131,
    kLastController = kVelocityOnController,
};

/// What both kinds of record share: they set one parameter of the plug-in from MIDI of one channel or of all. Their
/// editable fields are records, so that they can be host parameters of their own. The audio thread reads them; other
/// threads change them under the plug-in's locks, and the MIDI settings window changes them in place, each number as a
/// whole.
struct RMIDIMapping {
    /// The highest channel; 0 stands for all.
    static constexpr int32_t kLastChannel = 16;

    /// Whether the record takes part and listens to `channel`, from 1 to 16.
    bool Hears(int32_t channel) const { return Enabled.Switch.Value && (Channel == 0 || Channel == channel); }
    /// Finds the parameter again from `ParameterName`, after the plug-in renumbered its parameters.
    void FindParameter(RAudioPlugin& owner);

    RPluginParameterDescription Enabled;
    /// The lower end of the mapping; the kinds say more.
    RPluginParameterDescription Value;
    /// The upper end of the mapping.
    RPluginParameterDescription MaxValue;
    /// The host index of the parameter, found again from `ParameterName` when the record is loaded.
    std::atomic<int32_t> ParameterIndex = 0;
    /// 1 to 16, or 0 for all.
    RLiveValue<int32_t> Channel = 0;

    /// The ID of the target parameter. Any thread: the window paints it while a state load on another thread replaces
    /// it, so it has a lock of its own, under which no other lock is taken.
    RString GetParameterName() const;
    void SetParameterName(const RString& name);

protected:
    RMIDIMapping();

private:
    RString ParameterName;
    mutable RLock ParameterNameLock;
};

/// Maps one controller onto one parameter. `Value` is the centre, start or lower end of the range, by the mode;
/// `MaxValue` is its upper end in the Interval mode.
struct RMIDIController : RMIDIMapping {
    RMIDIController();

    /// The value in 0..1 that a controller position `x` from -1 to +1 gives, by the range rule.
    double Compute(double x) const;
    void Store(const RStoreRequest& request, RAudioPlugin& owner);

    /// The width in the modes other than Interval.
    RPluginParameterDescription Range;
    RPluginParameterDescription Invert;
    RLiveValue<RRangeMode> RangeMode = RRangeMode::Interval;
    /// 0 to 127, or a `RPseudoController`.
    RLiveValue<int32_t> Controller = 1;
};

/// Maps notes onto one parameter. `Value` is for the lowest point of the mapping, or for "off"; `MaxValue` for the
/// highest, or for "on".
struct RNoteController : RMIDIMapping {
    void Store(const RStoreRequest& request, RAudioPlugin& owner);

    static constexpr int32_t kDefaultNote = 48;

    RLiveValue<RNoteControllerMode> Mode = RNoteControllerMode::Logarithmic;
    /// The note of the on/off and switch modes.
    RLiveValue<int32_t> Note = kDefaultNote;
};

/// The range rule on its own: `x` runs from -1 to +1.
double ComputeControllerValue(double x, double value, double maxValue, double range, RRangeMode mode, bool invert);

/// The switches and tables of MIDI control. The switches and the preset controller belong to the plug-in's state, the
/// tables to its settings too.
struct RMIDIControlSettings {
    static constexpr int32_t kTableSize = 32;

    /// One controller that steps through the presets.
    struct PresetController {
        RLiveValue<bool> Enabled = false;
        /// 0 to 127, or a `RPseudoController`.
        RLiveValue<int32_t> Controller = 0;
        /// 1 to 16, or 0 for all.
        RLiveValue<int32_t> Channel = 0;
        /// The controller's previous value. Audio thread.
        double LastValue = 0.5;
    };

    /// Saves or loads "Controllers" and "NoteControllers". Never throws; a failure ends it where it happened.
    void StoreControllers(const RStoreRequest& request, RAudioPlugin& owner);
    /// Finds the parameter of every record again by its `ParameterName`, after the owner renumbered its parameters.
    void FindParameters(RAudioPlugin& owner);

    RLiveValue<bool> ControllersEnabled = false;
    RLiveValue<bool> NoteControllersEnabled = false;
    PresetController PreviousNextPreset;
    std::array<RMIDIController, kTableSize> Controllers;
    std::array<RNoteController, kTableSize> NoteControllers;
};
