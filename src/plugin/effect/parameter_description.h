#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "core/string.h"
#include "plugin/effect/live_value.h"

class ParameterBaseCustom;
class RBitmap;
class RControl;
class RPresetManagerBase;

enum class RParameterType : int32_t { None, Float, Int, Enum, Switch, Group, Button, Text };

/// How a normalised value n is spread over a range: as n, n^2 or n^4.
enum class RParameterScale : int32_t { Linear, Square, FourthPower };

// The value of a parameter record, by type. `Normalize` maps a plain value to 0..1 and gives 0 for a range that holds
// a single value; `Denormalize` is its inverse. Neither clamps, except that an item index is always valid.

struct RFloatParameter {
    /// Sets the range, and every value to the default.
    void Setup(double minimum, double maximum, double defaultValue, RParameterScale scale = RParameterScale::Linear);
    double Normalize(double value) const;
    double Denormalize(double normalized) const;

    double Minimum = 0;
    double Maximum = 0;
    double DefaultValue = 0;
    RLiveValue<double> Value;
    /// Stands in for `Value` while the record is ramping.
    RLiveValue<double> RampValue;
    /// Where the effect's own smoothing of the value starts.
    RLiveValue<double> SnappedValue;
    RParameterScale Scale = RParameterScale::Linear;
};

struct RIntParameter {
    /// Sets the range, and every value to the default.
    void Setup(int32_t minimum, int32_t maximum, int32_t defaultValue);
    double Normalize(int32_t value) const;
    int32_t Denormalize(double normalized) const;

    int32_t Minimum = 0;
    int32_t Maximum = 0;
    int32_t DefaultValue = 0;
    RLiveValue<int32_t> Value;
    /// Stands in for `Value` while the record is ramping.
    RLiveValue<int32_t> RampValue;
    /// Shown as a switcher in every editor mode.
    bool AsSwitcher = false;
};

struct REnumParameter {
    /// Borrows the names, and selects the default.
    void Setup(std::span<const char* const> names, int32_t defaultValue);
    double Normalize(int32_t index) const;
    int32_t Denormalize(double normalized) const;

    int32_t GetItemCount() const { return static_cast<int32_t>(Names.size()); }
    /// The nearest valid index; 0 without items.
    int32_t ClampIndex(int64_t index) const;
    /// The name of the nearest item; empty without items.
    RString GetName(int32_t index) const;
    /// The first item of that name, regardless of case and accents, else `fallback`.
    int32_t FindName(const RString& name, int32_t fallback) const;

    std::span<const char* const> Names;
    int32_t DefaultValue = 0;
    RLiveValue<int32_t> Value;
    /// Shown as a selector instead of a switcher.
    bool AsSelector = false;
    /// The last load found the item's name, not just its index.
    bool LoadedByName = false;
};

struct RSwitchParameter {
    bool DefaultValue = false;
    RLiveValue<bool> Value;
    /// Shown as a push button instead of a check box.
    bool AsButton = false;
    /// Shown in the caption bar of the enclosing framed group.
    bool InGroupCaption = false;
};

/// A header that gathers the records after it.
struct RGroupParameter {
    /// The group's on/off switch, if it has one.
    RLiveValue<bool>* Enabled = nullptr;
    bool EnabledByDefault = false;
    /// The group's own presets, whose owner is the group; null when it has none.
    std::shared_ptr<RPresetManagerBase> Presets;
    /// Shown at the group's right edge.
    RBitmap* Icon = nullptr;
    /// Drawn as a panel with a caption bar.
    bool Framed = true;
    bool Collapsable = false;
};

/// Where the parameter panel puts a record in one editor mode.
struct RParameterPlacement {
    /// Above 0, a grid with so many parameter columns (at most 16) starts at this record.
    int32_t Columns = 0;
    /// By how many places the record moves in the list; negative is towards the start.
    int32_t Move = 0;
    /// A group joins the block before it.
    bool Beside = false;
};

/// Describes one scalar parameter, setting or text, and holds its value. Only the value member that `Type` names is
/// in use. A copy shares what the record points to.
struct RPluginParameterDescription {
    /// With an empty `input`, returns the display text of the record's value. Otherwise parses `input` into the
    /// record's value and returns an empty text.
    using TextCallbackFunction = RString (*)(RPluginParameterDescription& record, const RString& input);

    /// The value that the processing follows: the ramp's while the record is ramping.
    double GetProcessedFloat() const { return Ramping ? Float.RampValue : Float.Value; }

    // How the record would show, or read, a value of its own type. None of these changes the record.
    RString FormatFloat(double value) const;
    RString FormatInt(int32_t value) const;
    RString FormatEnum(int32_t index) const;
    double ParseFloat(const RString& text) const;
    int32_t ParseInt(const RString& text) const;
    int32_t ParseEnum(const RString& text) const;

    RParameterType Type = RParameterType::None;
    /// The display name.
    RString Name;
    /// Forms the settings key, and is the id of the control.
    RString Key;
    /// STML.
    RString Help;
    /// The two parts of the qualifier in the identity that the host sees.
    RString Qualifier;
    RString SubQualifier;
    /// Makes the value texts; without it they come from `Format`.
    TextCallbackFunction TextCallback = nullptr;
    /// A pattern such as "{0.2} samples"; empty for the plain number.
    RString Format;
    /// Host indices are given out in the order of this tag.
    int32_t DescriptionTag = 0;

    RFloatParameter Float;
    RIntParameter Int;
    REnumParameter Enum;
    RSwitchParameter Switch;
    RGroupParameter Group;
    /// What a button does; gets the record's index.
    std::function<void(int32_t)> Action;
    RString Text;

    /// The host sees the parameter. Must be cleared for a button.
    bool HostParameter = true;
    /// The plug-in may ramp a number across a block, which it cuts into pieces for that.
    bool Interpolatable = false;
    RLiveValue<bool> Ramping;
    /// A change by the host or the editor is followed by the effect's `Update`.
    bool UpdateAfterChange = true;
    bool Randomizable = true;
    /// This record and those after it are in no group.
    bool EndsGroup = false;
    /// Randomizing rounds the floating-point value.
    bool WholeNumber = false;
    /// The automatic gain adjustment changes the first record with this mark.
    bool OutputGain = false;

    bool Hidden = false;
    bool ControlEnabled = true;
    bool BoldLabel = false;
    /// A record is shown in the main panel, in the advanced settings window, or, when these two agree, in both.
    bool MainPanel = true;
    bool Advanced = false;
    /// For the editor modes sliders, knobs and buttons.
    std::array<RParameterPlacement, 3> Placement;

    /// Set by the parameter panel; valid until it is cleared.
    RControl* Control = nullptr;
    RControl* AdvancedControl = nullptr;
    /// Set by `CreateCustomParameter`.
    ParameterBaseCustom* CustomParameter = nullptr;
};

/// Moves a randomizable record's value by up to `amount` of its travel; an amount of 1 picks any value.
void RandomizeDescriptionRecord(RPluginParameterDescription& record, double amount);

/// Whether `amount` asks for values that do not depend on the present ones.
constexpr bool IsFullRandomization(double amount) {
    return amount == 1;
}

/// The next draw of the process-wide random sequence, from 0 to 1 inclusive.
double DrawRandomFraction();
