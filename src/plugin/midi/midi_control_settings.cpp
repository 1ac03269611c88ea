/*
 * Maps MIDI controllers and notes to plug-in parameters: it stores both tables of mappings as XML
 * and computes the value that a controller position gives. Saving and loading run through the same
 * `Store` functions, with `RecordStore` choosing the direction for each attribute, so the two stay
 * in step. `StoreTable` leaves out records that look new and, on loading, resets those that the
 * state lacks. A mapping is saved by parameter name, and its index is looked up from that name, so
 * the index has to be refreshed whenever the owner's parameters change.
 */
#include "plugin/midi/midi_control_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/entry_guard.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
#include "plugin/effect/store_request.h"
#include "values/enum_names.h"
#include "values/value_units.h"

namespace {

/// An empty name stands for no parameter, and gives the first.
int32_t FindControlledParameter(const RString& name, RAudioPlugin& owner) {
    return name.IsEmpty() ? 0 : owner.FindParameterByName(name);
}

/// Shows a fraction as a percentage, and reads a number of percent.
RString PercentText(RPluginParameterDescription& record, const RString& input) {
    // One callback serves both directions: empty input asks for the text, while "25" stores 0.25
    // and returns an empty string.
    if (input.IsEmpty()) return RValuePercents::ToText(record.Float.Value);
    record.Float.Value = input.ToDouble() * 0.01;
    return {};
}

void DescribeSwitch(RPluginParameterDescription& record, const char* name) {
    record.Type = RParameterType::Switch;
    record.Name = name;
}

void DescribeFraction(RPluginParameterDescription& record, const char* name, double defaultValue) {
    record.Type = RParameterType::Float;
    record.Name = name;
    record.Float.Setup(0.0, 1.0, defaultValue);
    // Set along with the default so that smoothing has no step to run through at the start.
    record.Float.SnappedValue = defaultValue;
    record.TextCallback = PercentText;
}

// Small enough to mean equality in practice: a value of exactly 1.0 is left out against 1.0, but
// its nearest neighbours, about 1e-16 away, are saved.
constexpr double kOmittedDifference = 1e-50;

// Takes 64 bits so that a huge number is limited before the cast can wrap it.
int32_t ClampToRange(int64_t number, int32_t lowest, int32_t highest) {
    return static_cast<int32_t>(std::clamp<int64_t>(number, lowest, highest));
}

/// One attribute of a record: saved unless it holds `omitted`, loaded as `absent` when missing.
class RecordStore {
public:
    RecordStore(const RStoreRequest& request) : Item(request.Item), Saving(request.IsSaving()) {}

    void Flag(const char* key, RLiveValue<bool>& value) {
        if (Saving) {
            if (value) {
                Item.SetAttribute(key, 1);
            } else {
                // Removed rather than skipped, so that a value already in the item cannot come
                // back on loading. A missing flag reads as false.
                Item.RemoveAttribute(key);
            }
        } else {
            value = Item.GetAttribute(key, "0").ToInteger() != 0;
        }
    }

    // `omitted` and `absent` must agree for a value to survive a round trip, because the omitted
    // value leaves no key behind.
    void Fraction(const char* key, RLiveValue<double>& value, double omitted, double absent) {
        if (Saving) {
            if (std::abs(value - omitted) < kOmittedDifference) {
                Item.RemoveAttribute(key);
            } else {
                Item.SetAttribute(key, value.Get());
            }
        } else {
            const RString* text = Item.FindAttribute(key);
            value = text ? text->ToDouble() : absent;
        }
    }

    /// A damaged file may hold any number: what is loaded is kept within `lowest` to `highest`.
    void Integer(const char* key, RLiveValue<int32_t>& value, int32_t omitted, int32_t lowest = INT32_MIN,
                 int32_t highest = INT32_MAX) {
        if (Saving) {
            if (value == omitted) {
                Item.RemoveAttribute(key);
            } else {
                Item.SetAttribute(key, value.Get());
            }
        } else {
            const RString* text = Item.FindAttribute(key);
            // Here `omitted` is also the value for a missing key, and it is not clamped, so it
            // must lie in the range itself.
            value = text ? ClampToRange(text->ToInteger(), lowest, highest) : omitted;
        }
    }

    // Only the name is stored; the index is looked up again on loading, which keeps a mapping on
    // its parameter when the owner's order changes.
    void Name(RMIDIMapping& record, RAudioPlugin& owner) {
        if (Saving) {
            Item.SetAttribute("ParameterName", record.GetParameterName());
            return;
        }
        const RString name = Item.GetAttribute("ParameterName");
        record.SetParameterName(name);
        record.ParameterIndex = FindControlledParameter(name, owner);
    }

    RXmlItem& Item;
    const bool Saving;
};

/// Whether a saved record holds nothing but what a new one holds. A name that leads to the same parameter as a new
/// record's empty one, as the MIDI settings window fills it in when it shows the record, counts as the same.
bool IsAsNew(const RXmlItem& stored, const RXmlItem& fresh, bool sameTarget) {
    // The kept attributes are compared as text and in order. That works because both items were
    // written by the same `Store`, which sets its keys in a fixed sequence.
    const auto settings = [&](const RXmlItem& item) {
        std::vector<std::pair<RString, RString>> kept;
        for (const RAttribute& attribute : item.GetAttributes()) {
            if (!sameTarget || attribute.Name != "ParameterName"_s) kept.emplace_back(attribute.Name, attribute.Value);
        }
        return kept;
    };
    return settings(stored) == settings(fresh);
}

/// A record is saved when it is enabled or differs from a new one in anything, so that every setting that a host
/// parameter shows comes back; a record that a state lacks is a new one.
template <typename Record>
void StoreTable(const RStoreRequest& request, std::span<Record> table, const char* prefix, RAudioPlugin& owner) {
    // This saved new record has two uses: the yardstick for leaving records out, and the source
    // from which missing ones are loaded.
    Record fresh;
    RXmlItem defaults;
    fresh.Store(RStoreRequest::Save(defaults), owner);
    for (size_t i = 0; i < table.size(); ++i) {
        const RString name = prefix + RString::Number(i);
        Record& record = table[i];
        if (request.IsSaving()) {
            // Old items of this name go first, or each save would add another "Controller0" beside
            // the previous one.
            request.Item.RemoveSubItems(name);
            RXmlItem& stored = request.Item.AddSubItem(name);
            record.Store(RStoreRequest::Save(stored), owner);
            const bool sameTarget = FindControlledParameter(record.GetParameterName(), owner) == fresh.ParameterIndex;
            // The record has to be written before it can be compared, so a superfluous one is
            // deleted again afterwards. An enabled record stays even if nothing else differs from
            // a new one.
            if (!record.Enabled.Switch.Value && IsAsNew(stored, defaults, sameTarget)) stored.Delete();
        } else if (RXmlItem* stored = request.Item.FindSubItem(name)) {
            record.Store(RStoreRequest::Load(*stored), owner);
        } else {
            // Loading the defaults, rather than skipping the record, clears whatever the table
            // held before this state.
            record.Store(RStoreRequest::Load(defaults), owner);
        }
    }
}

}  // namespace

RMIDIMapping::RMIDIMapping() {
    DescribeSwitch(Enabled, "Enabled");
    DescribeFraction(Value, "Value", 0.0);
    DescribeFraction(MaxValue, "MaxValue", 1.0);
}

void RMIDIMapping::FindParameter(RAudioPlugin& owner) {
    ParameterIndex = FindControlledParameter(GetParameterName(), owner);
}

RString RMIDIMapping::GetParameterName() const {
    // The text is copied out while the lock is held, so a concurrent `SetParameterName` cannot
    // replace it halfway.
    const RSynchronizer::Locker lock(ParameterNameLock);
    return ParameterName;
}

void RMIDIMapping::SetParameterName(const RString& name) {
    // The old text is freed after the lock is released.
    RString previous = name;
    // The copy of the new text is also made before this point, which leaves just the swap under
    // the lock.
    const RSynchronizer::Locker lock(ParameterNameLock);
    std::swap(ParameterName, previous);
}

RMIDIController::RMIDIController() {
    DescribeFraction(Range, "Range", 1.0);
    DescribeSwitch(Invert, "Invert");
}

double RMIDIController::Compute(double x) const {
    return ComputeControllerValue(x, Value.Float.Value, MaxValue.Float.Value, Range.Float.Value, RangeMode,
                                  Invert.Switch.Value);
}

void RMIDIController::Store(const RStoreRequest& request, RAudioPlugin& owner) {
    RecordStore store(request);
    store.Flag("Enabled", Enabled.Switch.Value);
    store.Name(*this, owner);
    store.Fraction("Value", Value.Float.Value, 0.0, 0.0);
    // The omitted value is 0, not the default of 1 from the constructor, so a stored controller
    // record without this key reads as 0. In a note record the missing key reads as 1.
    store.Fraction("MaxValue", MaxValue.Float.Value, 0.0, 0.0);
    store.Fraction("Range", Range.Float.Value, 1.0, 1.0);
    store.Integer("Channel", Channel, 0, 0, kLastChannel);
    store.Integer("Controller", Controller, 1, 0, kLastController);
    if (store.Saving) {
        // Written for every saved record, so the fallback below applies only to items without the
        // key.
        request.Item.SetAttribute("FullRange", static_cast<int32_t>(RangeMode.Get()));
    } else {
        const int64_t mode = request.Item.GetAttribute("FullRange", "2").ToInteger();
        // The number is limited to the enumeration's range before the cast, since the mode later
        // selects a formula.
        RangeMode = static_cast<RRangeMode>(ClampToRange(mode, 0, REnum<RRangeMode>::GetCount() - 1));
    }
    store.Flag("Invert", Invert.Switch.Value);
}

void RNoteController::Store(const RStoreRequest& request, RAudioPlugin& owner) {
    RecordStore store(request);
    store.Flag("Enabled", Enabled.Switch.Value);
    store.Name(*this, owner);
    RXmlItem& item = request.Item;
    if (store.Saving) {
        item.SetAttribute("Mode", REnum<RNoteControllerMode>::GetName(Mode.Get()));
    } else {
        // A missing mode gives `Logarithmic`. The older key is examined afterwards and therefore
        // wins when an item has both; its 0 selects `Linear`.
        const RString* mode = item.FindAttribute("Mode");
        Mode = mode ? REnum<RNoteControllerMode>::FromName(*mode) : RNoteControllerMode::Logarithmic;
        // Earlier versions knew only these two mappings.
        if (const RString* logarithmic = item.FindAttribute("Logarithmic")) {
            Mode = logarithmic->ToInteger() != 0 ? RNoteControllerMode::Logarithmic : RNoteControllerMode::Linear;
        }
    }
    store.Integer("Channel", Channel, 0, 0, kLastChannel);
    store.Integer("Note", Note, kDefaultNote);
    store.Fraction("Value", Value.Float.Value, 0.0, 0.0);
    store.Fraction("MaxValue", MaxValue.Float.Value, 1.0, 1.0);
}

// The formulas expect `x` from -1 to 1, and parameter values and `range` as fractions from 0 to 1.
// Inverting negates `x`, which exchanges the two ends of the travel.
double ComputeControllerValue(double x, double value, double maxValue, double range, RRangeMode mode, bool invert) {
    if (invert) x = -x;
    switch (mode) {
        // The swing is equal on both sides, so the nearer limit bounds it. With value 0.3 and
        // range 1 it is 0.3, and the result runs from 0 to 0.6.
        case RRangeMode::UpAndDown: return value + std::min({value, 1 - value, range / 2}) * x;
        case RRangeMode::FullRange: {
            // This mode keeps the full width and moves the centre instead. With value 0.1 and
            // range 0.4, half is 0.2, the centre moves to 0.2, and the result runs from 0 to 0.4.
            const double half = range / 2;
            double centre = value;
            if (value < half) {
                centre = half;
            } else if (value > 1 - half) {
                centre = 1 - half;
            }
            return centre + half * x;
        }
        // The value is the low end. With 0.7 and range 0.5 only 0.3 is left above it, so `x` of
        // -1, 0 and 1 gives 0.7, 0.85 and 1.
        case RRangeMode::UpOnly: return value + std::min(range, 1 - value) * (x + 1) / 2;
        // The value is the high end here: 0.7 with range 0.5 falls to 0.2 as `x` reaches 1.
        case RRangeMode::DownOnly: return value - std::min(range, value) * (x + 1) / 2;
        // Ignores `range`. A `maxValue` below `value` reverses the direction: 0.8 and 0.2 run from
        // 0.8 down to 0.2.
        case RRangeMode::Interval: return value + (maxValue - value) * (x + 1) / 2;
        case RRangeMode::Count: break;
    }
    return value;
}

void RMIDIControlSettings::StoreControllers(const RStoreRequest& request, RAudioPlugin& owner) {
    RGuardEntry("RAudioEffectPluginToAudioPluginAdapter::StoreControllers", [&] {
        // A state without this table gets an empty one, in which no record is found, so the whole
        // table loads as new.
        RXmlItem& controllers = request.Item.GetOrCreateSubItem("Controllers");
        StoreTable<RMIDIController>({request.Mode, controllers}, Controllers, "Controller", owner);
        RXmlItem& notes = request.Item.GetOrCreateSubItem("NoteControllers");
        StoreTable<RNoteController>({request.Mode, notes}, NoteControllers, "NoteController", owner);
    });
}

// Repeats the lookup by name for both tables, because the stored indices are only as good as the
// parameter list they were found in.
void RMIDIControlSettings::FindParameters(RAudioPlugin& owner) {
    for (RMIDIController& record : Controllers) record.FindParameter(owner);
    for (RNoteController& record : NoteControllers) record.FindParameter(owner);
}
