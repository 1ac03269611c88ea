/*
 * Converts parameter values between their plain, normalised and text forms, and randomizes them.
 * The value types do the numeric conversions; the record's format and parse methods prefer its
 * text callback and otherwise fall back on the pattern, the plain number or the item names.
 * `RandomizeDescriptionRecord` picks a routine by the record's type. Numeric conversions may leave
 * the range, so the randomizers limit their results before storing them.
 */
#include "plugin/effect/parameter_description.h"

#include <algorithm>
#include <cmath>

#include "core/formatter.h"
#include "core/library.h"

namespace {

constexpr int32_t kPlainDecimals = 6;

/// Where `value` lies between `minimum` and `maximum`.
double Fraction(double value, double minimum, double maximum) {
    // An empty range would divide by zero. Nothing is clamped: 15 in a range of 0 to 10 gives 1.5.
    return maximum == minimum ? 0 : (value - minimum) / (maximum - minimum);
}

// Halves go up for negative values too: -2.5 becomes -2, where `std::round` would give -3.
double RoundHalfUp(double value) {
    const double whole = std::floor(value);
    return value - whole >= 0.5 ? whole + 1 : whole;
}

/// Unlike `std::clamp`, this bears with an empty range, and turns NaN into `minimum`.
double Limit(double value, double minimum, double maximum) {
    // The argument order matters. Both functions return their first argument when the comparison
    // fails, so NaN passes through `min` and then loses to `minimum` in `max`.
    return std::max(minimum, std::min(value, maximum));
}

int32_t Saturate(double value) {
    // Converting a double that does not fit into an integer is undefined, so it is limited first.
    // A fraction is cut off, and NaN ends as `INT32_MIN`.
    return static_cast<int32_t>(Limit(value, INT32_MIN, INT32_MAX));
}

/// The callbacks work on the record that they are given, so they get a copy.
template <typename Block, typename Value>
RString FormatByCallback(RPluginParameterDescription copy, Block RPluginParameterDescription::*block, Value value) {
    (copy.*block).Value = value;
    return copy.TextCallback(copy, {});
}

template <typename Block>
auto ParseByCallback(RPluginParameterDescription copy, Block RPluginParameterDescription::*block, const RString& text) {
    // The callback stores the parsed value in the copy, so the record stays as it is. If the
    // callback leaves the value alone, the caller gets the record's present one.
    copy.TextCallback(copy, text);
    return (copy.*block).Value.Get();
}

/// A random step of at most `reach` in either direction.
double DrawStep(double reach) {
    // A draw of 0 gives `-reach`, 0.5 gives no step and 1 gives `reach`.
    return 2 * DrawRandomFraction() * reach - reach;
}

void RandomizeFloat(RFloatParameter& number, double amount, bool wholeNumber) {
    // The step is taken along the scale, as a hand would move the control.
    const double position =
        IsFullRandomization(amount) ? DrawRandomFraction() : number.Normalize(number.Value) + DrawStep(amount);
    // A step can overshoot the scale: 0.9 plus 0.3 is 1.2, which is taken as 1.
    const double value = number.Denormalize(Limit(position, 0, 1));
    // Rounding can leave the range, so the value is limited again: with a maximum of 2.5, a value
    // of 2.5 rounds to 3 and is brought back to 2.5.
    number.Value = Limit(wholeNumber ? RoundHalfUp(value) : value, number.Minimum, number.Maximum);
    // Moving the start of the smoothing along keeps the effect from gliding from the old value to
    // the new one.
    number.SnappedValue = number.Value;
}

void RandomizeInt(RIntParameter& number, double amount) {
    // The subtraction is done in double because the distance between two 32-bit limits may
    // overflow an `int32_t`.
    const double range = static_cast<double>(number.Maximum) - number.Minimum;
    // Steps are whole numbers. In a range of 0 to 100 an amount of 0.1 moves the value by up to
    // 10; in a range of 0 to 4 the step is at most 0.4 and rounds to 0.
    const double value = IsFullRandomization(amount) ? number.Denormalize(DrawRandomFraction())
                                                     : number.Value + RoundHalfUp(DrawStep(range * amount));
    number.Value = static_cast<int32_t>(Limit(value, number.Minimum, number.Maximum));
}

void RandomizeEnum(REnumParameter& list, double amount) {
    const double count = list.GetItemCount();
    const double index =
        IsFullRandomization(amount) ? DrawRandomFraction() * count : list.Value + RoundHalfUp(DrawStep(count * amount));
    // With four items, a full draw of 0.6 gives 2.4 and selects item 2. A draw of 1 gives 4, which
    // is clamped to item 3.
    list.Value = list.ClampIndex(Saturate(index));
}

void RandomizeSwitch(RLiveValue<bool>* state, double amount) {
    // An amount below 0.5 leaves switches alone; from there on the new state is an even toss that
    // may repeat the old one. The pointer is null for a group without a switch.
    if (state && amount >= 0.5) *state = (RLibrary::NextRandom15() & 1) != 0;
}

}  // namespace

void RFloatParameter::Setup(double minimum, double maximum, double defaultValue, RParameterScale scale) {
    Minimum = minimum;
    Maximum = maximum;
    Value = RampValue = SnappedValue = DefaultValue = defaultValue;
    Scale = scale;
}

double RFloatParameter::Normalize(double value) const {
    const double fraction = Fraction(value, Minimum, Maximum);
    switch (Scale) {
        // A value below the minimum has a negative fraction, whose root would be NaN, so it counts
        // as 0.
        case RParameterScale::Square: return std::sqrt(std::max(fraction, 0.0));
        case RParameterScale::FourthPower: return std::pow(std::max(fraction, 0.0), 0.25);
        default: return fraction;
    }
}

double RFloatParameter::Denormalize(double normalized) const {
    const double square = normalized * normalized;
    const double fraction = Scale == RParameterScale::Square        ? square
                            : Scale == RParameterScale::FourthPower ? square * square
                                                                    : normalized;
    return Minimum + (Maximum - Minimum) * fraction;
}

void RIntParameter::Setup(int32_t minimum, int32_t maximum, int32_t defaultValue) {
    Minimum = minimum;
    Maximum = maximum;
    Value = RampValue = DefaultValue = defaultValue;
}

double RIntParameter::Normalize(int32_t value) const {
    return Fraction(value, Minimum, Maximum);
}

int32_t RIntParameter::Denormalize(double normalized) const {
    // Halves round up, so 0.5 in a range of 0 to 5 gives 3. Input outside 0..1 may give a value
    // outside the range, though never an overflow.
    return Saturate(RoundHalfUp(Minimum + (static_cast<double>(Maximum) - Minimum) * normalized));
}

void REnumParameter::Setup(std::span<const char* const> names, int32_t defaultValue) {
    Names = names;
    Value = DefaultValue = defaultValue;
}

double REnumParameter::Normalize(int32_t index) const {
    return Fraction(index, 0, std::max(GetItemCount() - 1, 0));
}

int32_t REnumParameter::Denormalize(double normalized) const {
    // Every item gets an equal slice of 0..1. With four items, 0.3 becomes 0.7 and rounds to item
    // 1, while 1 becomes 3.5, rounds to 4 and is clamped to item 3.
    return ClampIndex(Saturate(RoundHalfUp(GetItemCount() * normalized - 0.5)));
}

int32_t REnumParameter::ClampIndex(int64_t index) const {
    // `std::clamp` needs an upper bound that is not below the lower one, hence the `max` for an
    // empty list.
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, std::max(GetItemCount() - 1, 0)));
}

RString REnumParameter::GetName(int32_t index) const {
    return Names.empty() ? RString() : RString(Names[ClampIndex(index)]);
}

int32_t REnumParameter::FindName(const RString& name, int32_t fallback) const {
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        if (name.EqualsNoCase(Names[i])) return i;
    }
    return fallback;
}

RString RPluginParameterDescription::FormatFloat(double value) const {
    if (TextCallback) return FormatByCallback(*this, &RPluginParameterDescription::Float, value);
    return Format.IsEmpty() ? RString::Number(value, kPlainDecimals) : RFormat(Format, value);
}

RString RPluginParameterDescription::FormatInt(int32_t value) const {
    if (TextCallback) return FormatByCallback(*this, &RPluginParameterDescription::Int, value);
    return Format.IsEmpty() ? RString::Number(value) : RFormat(Format, value);
}

RString RPluginParameterDescription::FormatEnum(int32_t index) const {
    return TextCallback ? FormatByCallback(*this, &RPluginParameterDescription::Enum, index) : Enum.GetName(index);
}

double RPluginParameterDescription::ParseFloat(const RString& text) const {
    return TextCallback ? ParseByCallback(*this, &RPluginParameterDescription::Float, text) : text.ToDouble();
}

int32_t RPluginParameterDescription::ParseInt(const RString& text) const {
    if (TextCallback) return ParseByCallback(*this, &RPluginParameterDescription::Int, text);
    // A number too large for 32 bits ends at the nearest limit instead of wrapping round.
    return Saturate(static_cast<double>(text.ToInteger()));
}

int32_t RPluginParameterDescription::ParseEnum(const RString& text) const {
    // Without a callback, an unknown name selects the first item.
    return TextCallback ? ParseByCallback(*this, &RPluginParameterDescription::Enum, text) : Enum.FindName(text, 0);
}

void RandomizeDescriptionRecord(RPluginParameterDescription& record, double amount) {
    if (!record.Randomizable) return;
    switch (record.Type) {
        case RParameterType::Float: return RandomizeFloat(record.Float, amount, record.WholeNumber);
        case RParameterType::Int: return RandomizeInt(record.Int, amount);
        case RParameterType::Enum: return RandomizeEnum(record.Enum, amount);
        case RParameterType::Switch: return RandomizeSwitch(&record.Switch.Value, amount);
        case RParameterType::Group: return RandomizeSwitch(record.Group.Enabled, amount);
        // Buttons, texts and records without a type have nothing to randomize.
        default: break;
    }
}

double DrawRandomFraction() {
    // Dividing by the largest possible draw makes 1 itself reachable, so code that scales the
    // result to an index has to clamp it.
    return static_cast<double>(RLibrary::NextRandom15()) / RLibrary::kMaxRandom15;
}
