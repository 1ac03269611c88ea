/*
 * Stores a number and converts it to texts, positions and steps and back. Typed text, loaded
 * attributes, positions and steps all end in Assign, which stores the number and then calls the
 * virtual Validate, where a subclass can add a rule such as snapping. SetText and LoadDefinition
 * write to the storage directly and leave the range check to their caller. Integer steps and
 * positions are computed in a wider type and brought back by Narrow, so that extreme ranges stop
 * at the limits of T.
 */
#include "values/value_number.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/formatter.h"
#include "core/scan_result.h"
#include "io/xml_item.h"

namespace {

constexpr int32_t kPlainDecimals = 6;

/// Integers are computed in a type that cannot overflow, and then `Narrow`ed.
template <typename T>
using Wide = std::conditional_t<std::integral<T>, __int128, T>;

// Saturates integers where a bare cast would wrap: 40000 becomes 32767 for int16_t and not -25536.
// Floating-point numbers are only cast.
template <typename T>
T Narrow(Wide<T> number) {
    if constexpr (std::integral<T>) {
        number = std::clamp<Wide<T>>(number, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    }
    return static_cast<T>(number);
}

template <typename T>
double Difference(T a, T b) {
    // Widened before subtracting, because the distance from the lowest to the highest int32_t does
    // not fit in int32_t.
    return static_cast<double>(Wide<T>{a} - b);
}

template <typename T>
T ReadPlain(const RString& text) {
    if constexpr (std::integral<T>) {
        return Narrow<T>(text.ToInteger());
    } else {
        return static_cast<T>(text.ToDouble());
    }
}

/// Whether the next argument of a scan begins with a number.
template <typename T>
bool HasNumber(RScanResult scan) {
    if constexpr (std::integral<T>) {
        int32_t number = 0;
        return (scan >> number).GetCount() > 0;
    } else {
        RString argument;
        scan >> argument;
        int32_t consumed = 0;
        // Only the count of characters consumed matters here: it tells a real 0 from a word that
        // reads as 0.
        argument.ToDouble(&consumed);
        return consumed > 0;
    }
}

/// The one number that `text` holds by `format`. Where no number is required, any other word reads as 0.
template <typename T>
std::optional<T> ScanNumber(const RString& format, const RString& text, bool numberRequired) {
    RScanResult scan = RString::Scan(format, text);
    if (scan.GetCount() != 1 || (numberRequired && !HasNumber<T>(scan))) return std::nullopt;
    std::conditional_t<std::integral<T>, int64_t, double> number = 0;
    scan >> number;
    return Narrow<T>(static_cast<Wide<T>>(number));
}

}  // namespace

template <typename T>
RValueNumber<T>::RValueNumber(RValueStorage<T> storage, T minimum, T maximum)
    : Storage(storage), Minimum(minimum), Maximum(maximum) {
    // Read before clamping. A number of the value's own keeps its original start as Default: 150
    // in a range of 0 to 100 becomes 100, but Default stays 150. A bound variable gives the
    // clamped number.
    const T start = GetNumber();
    // Clamp and not Validate, since a virtual call in a constructor would not reach a subclass's
    // override.
    Clamp();
    Default = Storage.IsBound() ? GetNumber() : start;

    // For integers the cast truncates: a range of 0 to 100 gives 0.1, thus 0, which the next line
    // raises to 1. An inverted or empty range ends at 1 too.
    IncrementSize = static_cast<T>(Difference(maximum, minimum) * 0.001);
    if (IncrementSize <= 0) IncrementSize = 1;
    MaxIncrementSize = static_cast<T>(IncrementSize * 10);
}

template <typename T>
bool RValueNumber<T>::SetNumber(T number) {
    const T before = GetNumber();
    Assign(number);
    // Compares the numbers before and after validation. At a maximum of 100, setting 150 returns
    // false here, whereas Assign returns true.
    return GetNumber() != before;
}

template <typename T>
void RValueNumber<T>::SetRange(T minimum, T maximum) {
    Minimum = minimum;
    Maximum = maximum;
}

template <typename T>
RString RValueNumber<T>::GetText() const {
    if constexpr (std::integral<T>) {
        return RString::Number(GetNumber());
    } else {
        return RString::Number(GetNumber(), kPlainDecimals);
    }
}

template <typename T>
void RValueNumber<T>::SetText(const RString& text) {
    // Leaves the changed mark as it was, unlike the other ways of setting the number.
    Storage.SetUnmarked(ReadPlain<T>(text));
}

template <typename T>
bool RValueNumber<T>::SetDefault() {
    return Assign(Default);
}

template <typename T>
bool RValueNumber<T>::SaveToXml(RXmlItem& item) const {
    if constexpr (std::same_as<T, double>) {
        // A double is passed on as a number, because the text of GetText is limited to
        // kPlainDecimals. The other kinds are stored as that text.
        item.SetAttribute(Name, GetNumber());
        return true;
    } else {
        return RValue::SaveToXml(item);
    }
}

template <typename T>
void RValueNumber<T>::LoadFromXml(const RXmlItem& item) {
    // True for int16_t and int32_t, where an attribute without a number is ignored. For the other
    // kinds a word counts as 0.
    constexpr bool kNumberRequired = std::integral<T> && sizeof(T) < sizeof(int64_t);
    const RString* text = item.FindAttribute(Name);
    if (!text) {
        SetDefault();
    } else if (const auto number = ScanNumber<T>("{0}"_s, *text, kNumberRequired)) {
        Assign(*number);
    }
}

template <typename T>
void RValueNumber<T>::LoadDefinition(const RXmlItem& item) {
    const auto read = [&](const RString& key, T& field) {
        const RString* text = item.FindAttribute(key);
        if (text) field = ReadPlain<T>(*text);
        return text != nullptr;
    };

    RValue::LoadDefinition(item);
    read("min"_s, Minimum);
    read("max"_s, Maximum);
    const bool hasDefault = read("default"_s, Default);
    // A default also becomes the current number, until a value attribute replaces it. A value
    // without a default becomes the default as well.
    if (hasDefault) Storage.Set(Default);
    if (T number{}; read("value"_s, number)) {
        Storage.SetUnmarked(number);
        if (!hasDefault) Default = number;
    }
    read("inc"_s, IncrementSize);
    // Increment never exceeds MaxIncrementSize, so a larger "inc" given alone has to raise it:
    // with "inc" 20 and a limit of 10, increments would stay at 10.
    if (!read("maxinc"_s, MaxIncrementSize)) MaxIncrementSize = std::max(MaxIncrementSize, IncrementSize);
    Format = item.GetAttribute("format"_s, Format);
}

template <typename T>
const RCharFilter::Interface* RValueNumber<T>::GetCharFilter() const {
    return std::integral<T> ? &RCharFilter::IntegerFilter : &RCharFilter::FloatFilter;
}

template <typename T>
RString RValueNumber<T>::GetValueText() const {
    return FormatNumber(GetNumber());
}

template <typename T>
bool RValueNumber<T>::ParseText(const RString& text) {
    const auto number = ScanNumber<T>(Format, text, true);
    return number && SetNumber(*number);
}

template <typename T>
RString RValueNumber<T>::GetTextAt(double position) const {
    return FormatNumber(GetNumberAt(position));
}

template <typename T>
void RValueNumber<T>::Validate() {
    Clamp();
}

template <typename T>
bool RValueNumber<T>::Increment(int32_t steps, int32_t level) {
    constexpr int32_t kHighestLevel = 62;
    // With size 1 and limit 10, level 3 gives 8 and level 4 gives 16, cut to 10. The highest level
    // keeps the product of a 64-bit increment and the factor within 128 bits.
    const auto factor = static_cast<Wide<T>>(std::ldexp(1.0, std::min(level, kHighestLevel)));
    const Wide<T> size = std::min(Narrow<T>(IncrementSize * factor), MaxIncrementSize);
    return SetNumber(Narrow<T>(GetNumber() + steps * size));
}

template <typename T>
bool RValueNumber<T>::Step(int32_t steps) {
    if constexpr (std::integral<T>) {
        // An integer's increment is coarse, so a drag takes four steps for each one beyond the first.
        constexpr int32_t kStepsPerIncrement = 4;
        // Three steps divide to 0, and the clamp turns them into 1 in their own direction. Eight
        // steps give 2, and none gives 0.
        steps = steps / kStepsPerIncrement != 0 ? steps / kStepsPerIncrement : std::clamp(steps, -1, 1);
    }
    return SetNumber(Narrow<T>(GetNumber() + steps * Wide<T>{IncrementSize}));
}

template <typename T>
double RValueNumber<T>::GetNormalized() const {
    // Avoids dividing by zero.
    if (Maximum == Minimum) return 0;
    // The number may lie outside the range, after SetText or when the owner changes a bound
    // variable, so the position is clamped.
    return std::clamp(Difference(GetNumber(), Minimum) / Difference(Maximum, Minimum), 0.0, 1.0);
}

template <typename T>
bool RValueNumber<T>::SetNormalized(double position) {
    return Assign(GetNumberAt(position));
}

template <typename T>
int32_t RValueNumber<T>::GetItemCount() const {
    return std::integral<T> ? static_cast<int32_t>(Wide<T>{Maximum} - Minimum + 1) : 0;
}

// Produces both the value text and the texts along the range. An override with another notation
// needs a ParseText that reads it.
template <typename T>
RString RValueNumber<T>::FormatNumber(T number) const {
    return RFormat(Format, number);
}

// Serves SetNormalized and GetTextAt. An override must be the inverse of GetNormalized, or a
// control would jump after being set.
template <typename T>
T RValueNumber<T>::GetNumberAt(double position) const {
    double offset = Difference(Maximum, Minimum) * position;
    if constexpr (std::integral<T>) {
        constexpr double kBeyondAnyRange = 1e20;
        // The added half rounds to the nearest integer: item 29 of 0 to 100 may come to 28.999...,
        // plus 0.5 is 29.499..., cut to 29. The bound lies beyond 64 bits yet fits the wide type,
        // so the cast is defined, and Narrow does the rest. A NaN gives the minimum.
        offset = std::isnan(offset) ? 0 : std::clamp(offset + 0.5, -kBeyondAnyRange, kBeyondAnyRange);
    }
    return Narrow<T>(static_cast<Wide<T>>(offset) + Minimum);
}

template <typename T>
bool RValueNumber<T>::Assign(T number) {
    const bool differed = Storage.Set(number);
    Validate();
    return differed;
}

// Writes only when the number is out of range, so that a check alone does not mark it as changed.
// The minimum is tested last and therefore wins in an inverted range, which std::clamp would not
// allow.
template <typename T>
void RValueNumber<T>::Clamp() {
    if (GetNumber() > Maximum) Storage.Set(Maximum);
    // In this form the test also catches a NaN.
    if (!(GetNumber() >= Minimum)) Storage.Set(Minimum);
}

// The member functions are defined in this file, so another T needs a line here and its extern
// counterpart in the header.
template class RValueNumber<double>;
template class RValueNumber<float>;
template class RValueNumber<int16_t>;
template class RValueNumber<int32_t>;
template class RValueNumber<int64_t>;
