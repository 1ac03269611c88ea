/*
 * Checks the values that carry a unit: how numbers become text, how typed text becomes a number
 * again, and how positions, increments and snapping behave. The static ToText functions are tested
 * without a value object, and typed texts go through SetFromDisplayText on a default-constructed
 * value. A sweep over the whole range then ties both directions together by requiring that a shown
 * text, typed again, shows the same.
 */
#include "values/value_units.h"

#include "support/core/printers.h"
#include "support/io/bytes.h"

namespace {

template <typename Value>
double Typed(const char* text) {
    // Text that is refused leaves the number the type starts with, so "Hz" yields 1000 for
    // RValueFrequencyLinear.
    Value value;
    value.SetFromDisplayText(text);
    return value.GetNumber();
}

template <typename Value>
void ExpectTextsReadBack(Value value) {
    constexpr int32_t kPositions = 4001;
    // The bound is inclusive so that both ends, 0 and 1, are visited.
    for (int32_t i = 0; i <= kPositions; ++i) {
        value.SetNormalized(static_cast<double>(i) / kPositions);
        const RString text = value.GetDisplayText();
        value.SetFromDisplayText(text);
        // Texts are compared rather than numbers, because showing a number rounds it. ASSERT ends
        // the sweep at the first mismatch.
        ASSERT_EQ(value.GetDisplayText(), text);

        // From elsewhere in the range, too, the text leads here.
        const double position = value.GetNormalized();
        // The first reading would also pass if the text were ignored, as the value already stood
        // there. Starting from the opposite end, at least half the range away, rules that out.
        value.SetNormalized(position < 0.5 ? 1 : 0);
        value.SetFromDisplayText(text);
        // The position was read back from the value, not taken from i, since snapping and
        // whole-number kinds do not stand exactly where they were put. The tolerance covers the
        // rounding in the text.
        ASSERT_NEAR(value.GetNormalized(), position, 0.006) << text;
    }
}

}  // namespace

TEST(ValueUnits, Texts) {
    // Decimals shrink as the shown number grows. Volume uses the magnitude, so -0.01 is 20 *
    // log10(0.01) = -40 dB. Pan drops the fraction, -0.259 giving 25%, but 0.29 must still give 29
    // although 0.29 * 100 falls just below it in floating point. RValueFrequencyLog holds a power
    // of ten, RValueTimeMS holds seconds, and RValueDegreesFrom01 a part of a full turn.
    const std::tuple<RString (*)(double), double, RString> cases[] = {
        {RValuePercents::ToText, 0.005, "0.50%"},
        {RValuePercents::ToText, -0.5, "-50.0%"},
        {RValueVolume::ToText, 0, "silence"},
        {RValueVolume::ToText, 1, "0.00 dB"},
        {RValueVolume::ToText, -0.01, "-40.0 dB"},
        {RValuePan::ToText, 0, "center"},
        {RValuePan::ToText, -0.259, "25% left"},
        {RValuePan::ToText, 0.29, "29% right"},
        {RValueFrequency::ToText, 0.000001, "0 Hz"},
        {RValueFrequency::ToText, 0.5, "0.5000 Hz"},
        {RValueFrequency::ToText, 1, "1.00 Hz"},
        {RValueFrequency::ToText, 10, "10.0 Hz"},
        {RValueFrequency::ToText, 998.5, "999 Hz"},
        {RValueFrequency::ToText, 15000, "15.0 kHz"},
        {RValueFrequencyLog::ToText, 3, "1000 Hz"},
        {RValueTimeMS::ToText, 0, "0 ms"},
        {RValueTimeMS::ToText, 0.00005, "0.050 ms"},
        {RValueTimeMS::ToText, 0.0005, "0.50 ms"},
        {RValueTimeMS::ToText, -0.005, "-5.0 ms"},
        {RValueTimeMS::ToText, 0.0123, "12 ms"},
        {RValueDegreesFrom01::ToText, 0, u"0\u00B0 (0%)"},
        {RValueDegreesFrom01::ToText, 0.25, u"90\u00B0 (25.0%)"},
    };
    for (const auto& [toText, number, text] : cases) EXPECT_EQ(toText(number), text);
    EXPECT_EQ(RValuePitch().GetDisplayText(), "+1.00");
}

TEST(ValueUnits, TypedTexts) {
    EXPECT_DOUBLE_EQ(Typed<RValuePercents>("25 percent"), 0.25);
    EXPECT_DOUBLE_EQ(Typed<RValueDegreesFrom01>("180"), 0.5);
    EXPECT_DOUBLE_EQ(Typed<RValueTimeMS>("250"), 0.25);
    EXPECT_DOUBLE_EQ(Typed<RValueTimeMS>("soon"), 0);
    // Decibels are turned back into a factor: 10^(-20 / 20) = 0.1.
    EXPECT_DOUBLE_EQ(Typed<RValueVolume>("-20"), 0.1);
    // Leading spaces and letter case do not matter.
    EXPECT_DOUBLE_EQ(Typed<RValueVolume>(" Silence"), 0);
    EXPECT_DOUBLE_EQ(Typed<RValuePan>("-50"), -0.5);
    // The word "left" supplies the minus sign; a bare number such as -50 carries its own.
    EXPECT_DOUBLE_EQ(Typed<RValuePan>("25% left"), -0.25);
    EXPECT_DOUBLE_EQ(Typed<RValueFrequency>("1.5khz"), 1500);
    // The suffix "khz" multiplies by 1000, but a lone "k" does not: the result is 20, the lower
    // end of the range.
    EXPECT_DOUBLE_EQ(Typed<RValueFrequency>("1.5k"), 20);
    EXPECT_DOUBLE_EQ(Typed<RValueFrequencyLinear>("440"), 440);
    EXPECT_DOUBLE_EQ(Typed<RValueFrequencyLinear>("Hz"), 1000);
    EXPECT_DOUBLE_EQ(Typed<RValueFrequencyLog>("10 kHz"), 4);
    EXPECT_DOUBLE_EQ(Typed<RValueFrequencyLog>("-5"), 2);
    // An octave has twelve notes, so C#5 is 5 * 12 + 1 = 61. A bare number is the note itself.
    EXPECT_EQ(Typed<RValueMIDINote>("c#5"), 61);
    EXPECT_EQ(Typed<RValueMIDINote>("69"), 69);
}

TEST(ValueUnits, EveryDisplayTextReadsBack) {
    ExpectTextsReadBack(RValuePercents());
    ExpectTextsReadBack(RValueStepDouble());
    ExpectTextsReadBack(RValueStepPercents(0.0, 0, 1));
    ExpectTextsReadBack(RValueDegreesFrom01());
    ExpectTextsReadBack(RValueFrequency());
    ExpectTextsReadBack(RValueFrequencyLinear());
    ExpectTextsReadBack(RValueFrequencyLog());
    ExpectTextsReadBack(RValueVolume());
    ExpectTextsReadBack(RValuePan());
    ExpectTextsReadBack(RValuePitch());
    ExpectTextsReadBack(RValueTimeMS());
    ExpectTextsReadBack(RValueMIDINote());
}

TEST(ValueUnits, IncrementsFitTheRange) {
    // Taking the base class by reference avoids slicing, and the returned pair copies the sizes
    // before the temporary value is gone.
    const auto increments = [](const RValueNumber<double>& value) {
        return std::pair(value.IncrementSize, value.MaxIncrementSize);
    };
    EXPECT_EQ(increments(RValueFrequency()), std::pair(1.0, 100.0));
    // The range is 50 wide, and a hundredth and a tenth of it give 0.5 and 5. The wide default
    // range stops at 1 and 100.
    EXPECT_EQ(increments(RValueFrequency(1.0, 1, 51)), std::pair(0.5, 5.0));
    // These are 0.0004 and 0.1 in float precision widened to double, so an exact comparison needs
    // the long digits.
    EXPECT_EQ(increments(RValueVolume()), std::pair(0.00039999998989515007, 0.10000000149011612));
    EXPECT_EQ(increments(RValuePitch()), std::pair(0.0375, 0.375));
}

TEST(ValueUnits, FrequencyHasALogarithmicPosition) {
    RValueFrequency value(200.0);
    // The range runs from 20 to 20000, so the position is log(200 / 20) / log(20000 / 20) = 1/3.
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 1.0 / 3);
    EXPECT_EQ(value.GetTextAt(2.0 / 3), "2000 Hz");

    RXmlItem definition;
    LoadXmlText(definition, "<value min=1 max=10000 value=10/>");
    value.LoadDefinition(definition);
    // From 10 in 1 to 10000 the position is 0.25; 250 steps of 0.001 bring it to 0.5, which is 100
    // Hz. Increment adds 1 Hz to the number instead.
    value.Step(250);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 100);
    value.Increment(1, 0);
    EXPECT_DOUBLE_EQ(value.GetNumber(), 101);
    // Equal ends make the logarithm of their ratio 0, so this case cannot be divided out; the
    // position is 1.
    EXPECT_EQ(RValueFrequency(50.0, 50, 50).GetNormalized(), 1);
}

TEST(ValueUnits, StepValuesSnapAndThenClamp) {
    RValueStepDouble value(0.0, 0, 0.995);
    // Snapping rounds to the nearest 0.01, halves upward. 0.995 snaps to 1 and is then clamped to
    // the maximum, so the result need not be a multiple of the step.
    for (const auto& [number, snapped] : {std::pair(0.123, 0.12), {0.125, 0.13}, {0.995, 0.995}}) {
        value.SetNumber(number);
        EXPECT_DOUBLE_EQ(value.GetNumber(), snapped);
    }

    RXmlItem definition;
    // A step of 0 turns snapping off, so no division by it may take place.
    definition.SetAttribute("step", 0);
    value.LoadDefinition(definition);
    value.SetNumber(0.123);
    EXPECT_EQ(value.GetNumber(), 0.123);
}

TEST(ValueUnits, NoteItemsFollowTheNoteNumber) {
    const RValueMIDINote value(60, 48, 72);
    EXPECT_EQ(value.GetDisplayText(), "C5");
    // Items count from note 0 and ignore the range of 48 to 72, unlike plain whole numbers, whose
    // item 0 is the minimum. Outside 0 to 127 the name is empty, even for a number the range
    // allows, such as -1.
    EXPECT_EQ(value.GetItemText(0), "C0");
    EXPECT_EQ(value.GetItemText(127), "G10");
    EXPECT_EQ(value.GetItemText(128), "");
    EXPECT_EQ(RValueMIDINote(-1, -5, 5).GetDisplayText(), "");
}
