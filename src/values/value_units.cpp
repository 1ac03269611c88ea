/*
 * Converts fractions, angles, frequencies, volumes, pans, times and notes to texts with units and
 * back. The ToText functions round for display, so a text often holds less than the number. Typed
 * text is turned into a number, and for most units SetTyped then decides whether that number or
 * the present one goes to SetNumber, which validates it. Constructors replace the increments of
 * RValueNumber with sizes that suit the unit.
 */
#include "values/value_units.h"

#include <cmath>

#include "core/formatter.h"
#include "io/xml_item.h"

namespace {

/// Smaller magnitudes are shown as nothing at all.
constexpr double kNothing = 1e-50;

// Halves go up for negative numbers too: -2.5 becomes -2, where std::round gives -3. Comparing the
// fraction avoids adding 0.5 first, which would round the largest double below 0.5 up to 1.
double RoundHalfUp(double number) {
    const double floor = std::floor(number);
    return number - floor >= 0.5 ? floor + 1 : floor;
}

RString RoundedText(double number) {
    return RString::Number(RoundHalfUp(number), 0);
}

bool Mentions(const RString& text, const RString& word) {
    return text.FindNoCase(word) >= 0;
}

/// Sets the two increments, or finer ones where the range holds fewer than 100 of the smaller.
void FitIncrements(RValueNumber<double>& value, double increment, double maxIncrement) {
    // For a frequency range of 0 to 10, a hundredth is 0.1, so the increments 1 and 100 become 0.1
    // and 1. From 20 to 20000 they stay.
    const double hundredth = (value.GetMaximum() - value.GetMinimum()) * 0.01;
    const bool tooCoarse = increment > hundredth;
    value.IncrementSize = tooCoarse ? hundredth : increment;
    value.MaxIncrementSize = tooCoarse ? hundredth * 10 : maxIncrement;
}

/// Sets the `number` that was read from `typed` and that would be shown as `shown`.
///
/// The entry dialog offers the value's text for confirmation, and some rounded texts read back as a number that looks
/// different: "0% left" as "center", "10000 Hz" as "10.0 kHz". Confirming such a text keeps the number.
bool SetTyped(RValueNumber<double>& value, const RString& typed, double number, const RString& shown) {
    // Both tests are needed. A pan of -0.004 shows "0% left", which reads as 0 and would show
    // "center", so the number stays. A pan of -0.256 shows "25% left", which reads as -0.25 and
    // shows the same text, so -0.25 is stored.
    const bool keep = typed != shown && typed == value.GetValueText();
    return value.SetNumber(keep ? value.GetNumber() : number);
}

}  // namespace

// Reads with the unit's own ParseNumber and not by Format.
bool RValueUnit::ParseText(const RString& text) {
    const double number = ParseNumber(text);
    return SetTyped(*this, text, number, FormatNumber(number));
}

// Fractions

RString RValuePercents::ToText(double fraction) {
    return RFormat(std::abs(fraction) < 0.01 ? "{0.2}%"_s : "{0.1}%"_s, fraction * 100);
}

double RValuePercents::FromText(const RString& text) {
    return text.ToDouble() * 0.01;
}

void RValueStepDouble::LoadDefinition(const RXmlItem& item) {
    RValueNumber::LoadDefinition(item);
    if (const RString* step = item.FindAttribute("step"_s)) SnapStep = step->ToDouble();
}

void RValueStepDouble::Validate() {
    // Snaps to multiples counted from 0, not from the minimum; a step of 0 turns this off. With
    // step 0.25, 0.6 gives 2.4, rounded to 2, thus 0.5.
    if (SnapStep != 0) Storage.Set(RoundHalfUp(GetNumber() * (1 / SnapStep)) * SnapStep);
    // Clamping comes last, because snapping can leave the range: with step 0.6 and maximum 1, the
    // number 1 snaps to 1.2 and returns to 1. A limit may thus lie off the grid.
    RValueNumber::Validate();
}

bool RValueStepPercents::ParseText(const RString& text) {
    const double number = RValuePercents::FromText(text);
    return SetTyped(*this, text, number, FormatNumber(number));
}

RString RValueDegreesFrom01::ToText(double turns) {
    constexpr char16_t kDegreeSign = u'\u00B0';
    if (std::abs(turns) < kNothing) return RFormat("0{0} (0%)"_s, kDegreeSign);
    // A quarter turn, 0.25, shows 90 degrees and 25 percent. Only the degrees are rounded to whole
    // numbers.
    return RFormat("{0}{1} ({2.1}%)"_s, RoundedText(turns * 360), kDegreeSign, turns * 100);
}

double RValueDegreesFrom01::FromText(const RString& text) {
    return text.ToDouble() * (1.0 / 360);
}

// Frequencies

RValueFrequency::RValueFrequency(RValueStorage<double> storage, double minimum, double maximum)
    : RValueUnitT(storage, minimum, maximum) {
    FitIncrements(*this, 1, 100);
}

RString RValueFrequency::ToText(double hertz) {
    const double magnitude = std::abs(hertz);
    if (magnitude < 1e-5) return "0 Hz"_s;
    if (magnitude < 1) return RFormat("{0;.4} Hz"_s, hertz);
    if (magnitude < 10) return RFormat("{0;.2} Hz"_s, hertz);
    if (magnitude < 100) return RFormat("{0;.1} Hz"_s, hertz);
    // The limit is tested before rounding, so 9999.6 shows as "10000 Hz" although 10000 itself
    // shows in kHz. SetTyped handles the confirmation of such a text.
    if (magnitude < 10000) return RFormat("{0} Hz"_s, RoundedText(hertz));
    return RFormat("{0;.1} kHz"_s, hertz * 0.001);
}

double RValueFrequency::FromText(const RString& text) {
    // A number without a unit counts as hertz; "1.5 kHz" gives 1500.
    return text.ToDouble() * (Mentions(text, "kHz"_s) ? 1000 : 1);
}

// Equal ratios take equal distances: from 20 to 20000, the number 200 lies at one third. Both
// limits must be above 0 for their logarithms to be finite.
double RValueFrequency::GetNormalized() const {
    if (GetMaximum() == GetMinimum()) return 1;
    const double lowest = std::log10(GetMinimum());
    return (std::log10(GetNumber()) - lowest) / (std::log10(GetMaximum()) - lowest);
}

// The inverse of GetNormalized, which the base class uses for setting a position and for its text.
// From 20 to 20000, position 0.5 gives about 632, the geometric mean.
double RValueFrequency::GetNumberAt(double position) const {
    const double lowest = std::log10(GetMinimum());
    return std::pow(10.0, lowest + (std::log10(GetMaximum()) - lowest) * position);
}

bool RValueFrequencyLinear::ParseText(const RString& text) {
    int32_t digits = 0;
    text.ToDouble(&digits);
    // Text without a number or without the unit is left to Format. The test for "Hz" also covers
    // "kHz".
    if (digits == 0 || !Mentions(text, "Hz"_s)) return RValueNumber::ParseText(text);
    const double hertz = RValueFrequency::FromText(text);
    return SetTyped(*this, text, hertz, RValueFrequency::ToText(hertz));
}

// The number kept is the base-10 logarithm of the frequency: 3 shows as "1000 Hz".
RString RValueFrequencyLog::ToText(double logarithm) {
    return RValueFrequency::ToText(std::pow(10.0, logarithm));
}

bool RValueFrequencyLog::ParseText(const RString& text) {
    // Zero and negative frequencies have no logarithm, so they are refused before ParseNumber can
    // take one, and the number stays.
    return RValueFrequency::FromText(text) > 0 && RValueUnit::ParseText(text);
}

double RValueFrequencyLog::ParseNumber(const RString& text) const {
    return std::log10(RValueFrequency::FromText(text));
}

// Volume, panorama, pitch and time. Their increments are single-precision constants on purpose.

RValueVolume::RValueVolume(RValueStorage<double> storage, double minimum, double maximum)
    : RValueUnitT(storage, minimum, maximum) {
    FitIncrements(*this, 0.0004f, 0.1f);
}

RString RValueVolume::ToText(double amplitude) {
    // Zero has no finite decibel value, so it needs a word of its own.
    if (std::abs(amplitude) < kNothing) return "silence"_s;
    // The sign is dropped: 0.5 and -0.5 both come to about -6.02 dB.
    const double decibels = 20 * std::log10(std::abs(amplitude));
    return RFormat(std::abs(decibels) < 10 ? "{0;.2} dB"_s : "{0;.1} dB"_s, decibels);
}

double RValueVolume::FromText(const RString& text) {
    // The word is tested first, since a numeric 0 means 0 dB, which is amplitude 1. The factor
    // 0.05 divides by 20: -20 dB gives 0.1.
    return text.Trimmed().EqualsNoCase("silence") ? 0 : std::pow(10.0, text.ToDouble() * 0.05);
}

RValuePan::RValuePan(RValueStorage<double> storage, double minimum, double maximum)
    : RValueUnitT(storage, minimum, maximum) {
    FitIncrements(*this, 0.01f, 0.1f);
}

RString RValuePan::ToText(double pan) {
    if (std::abs(pan) < kNothing) return "center"_s;
    // 0.29 * 100 falls just short of 29, and would be truncated to 28.
    constexpr double kRoundingError = 1e-9;
    const RString percent = RString::Number(std::trunc(std::abs(pan) * 100 + kRoundingError), 0);
    return RFormat(pan < 0 ? "{0}% left"_s : "{0}% right"_s, percent);
}

double RValuePan::FromText(const RString& text) {
    const double pan = RValuePercents::FromText(text);
    // The word decides the side, so "30% left" and "-30% left" both give -0.3. Without it the sign
    // of the number counts.
    return Mentions(text, "left"_s) ? -std::abs(pan) : pan;
}

RString RValuePan::GetTextAt(double position) const {
    return ToText(static_cast<float>(GetNumberAt(position)));
}

RValuePitch::RValuePitch(RValueStorage<double> storage, double minimum, double maximum)
    : RValueNumber(storage, minimum, maximum) {
    FitIncrements(*this, 0.1f, 1);
    // Serves display and typed text alike, until a definition brings its own format.
    Format = "{0;+.02}"_s;
}

RValueTimeMS::RValueTimeMS(RValueStorage<double> storage, double minimum, double maximum)
    : RValueUnitT(storage, minimum, maximum) {
    // Set directly and not fitted to the range: one and ten milliseconds, as the number is in
    // seconds.
    IncrementSize = 0.001f;
    MaxIncrementSize = 0.01f;
}

RString RValueTimeMS::ToText(double seconds) {
    const double magnitude = std::abs(seconds);
    if (magnitude < kNothing) return "0 ms"_s;
    if (magnitude >= 0.01) return RoundedText(seconds * 1000) + " ms";
    // Shorter times get more decimals: 0.00234 s shows one, as 2.3 ms, and times below a tenth of
    // a millisecond show three.
    const int32_t decimals = magnitude < 0.0001 ? 3 : magnitude < 0.001 ? 2 : 1;
    return RString::Number(seconds * 1000, decimals) + " ms";
}

double RValueTimeMS::FromText(const RString& text) {
    return text.ToDouble() * 0.001;
}

// Notes

RString RValueMIDINote::ToText(int32_t note) {
    static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    constexpr int32_t kOctave = std::size(kNames);
    // Note 61 is 5 octaves of 12 and 1 more, thus "C#5". A negative note would index before the
    // first name, so it gives an empty text.
    return note < 0 ? RString() : kNames[note % kOctave] + RString::Number(note / kOctave);
}

// Compares the whole trimmed text with the name of each note from 0 up, ignoring case. What
// matches no name is read as a plain note number, and SetNumber keeps either within the range.
bool RValueMIDINote::ParseText(const RString& text) {
    const RString name = text.Trimmed();
    for (int32_t note = 0; note <= kHighestNote; ++note) {
        if (name.EqualsNoCase(ToText(note))) return SetNumber(note);
    }
    return RValueNumber::ParseText(text);
}

RString RValueMIDINote::GetItemText(int32_t index) const {
    return index <= kHighestNote ? ToText(index) : RString();
}
