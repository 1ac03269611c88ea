/*
 * Exercises RValueNumber for floating-point and whole-number types, then the scales that wrap one
 * and the parsing of point pairs. A number either owns its storage or writes through a pointer to
 * a variable, so many checks read that variable rather than the value. Loading and saving go
 * through a temporary RXmlItem built by the small helpers, while typing, stepping and positions
 * are driven directly. Most expectations sit at a range end, where clamping shows.
 */
#include "values/value_number.h"

#include <cmath>

#include "core/geometry.h"
#include "support/core/geometry_printers.h"
#include "support/core/printers.h"
#include "support/io/bytes.h"
#include "values/value_scale.h"

namespace {

void Define(RValue& value, const std::string& attributes) {
    RXmlItem item;
    LoadXmlText(item, "<value " + attributes + "/>");
    value.LoadDefinition(item);
}

/// What a value of 7, in the range -50 to 50, is after loading `text`.
template <typename T>
T Loaded(const char* text) {
    RXmlItem item;
    item.SetAttribute("value", text);
    // The start number is also the default, so a result of 7 means the text gave no number, 0
    // means it was read as zero, and -50 or 50 shows clamping.
    RValueNumber<T> value(T{7}, -50, 50);
    value.LoadFromXml(item);
    return value.GetNumber();
}

RString Stored(const RValue& value) {
    RXmlItem item;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(value.SaveToXml(item));
    return item.GetRequiredAttribute("value");
}

}  // namespace

TEST(ValueNumber, StartsInItsRange) {
    RValueNumber<double> own(5, 0, 1);
    EXPECT_EQ(own.GetNumber(), 1);
    // Only the number is clamped; Default keeps the 5 it was given. SetDefault then reports true
    // although clamping leaves the number at 1, so its result does not tell whether the number
    // moved.
    EXPECT_EQ(own.Default, 5);
    EXPECT_TRUE(own.SetDefault());
    EXPECT_EQ(own.GetNumber(), 1);

    double variable = 5;
    RValueNumber<double> bound(&variable, 0, 1);
    // Construction already writes the clamped number through the pointer, changing the caller's
    // variable from 5 to 1.
    EXPECT_EQ(variable, 1);
    EXPECT_FALSE(bound.SetDefault());
    bound.SetNormalized(0.25);
    EXPECT_EQ(variable, 0.25);

    // With a null pointer the number reads as 0, and SetDefault returns false yet still marks the
    // value as changed.
    RValueNumber<double> unbound(static_cast<double*>(nullptr), -1, 1);
    EXPECT_EQ(unbound.GetNumber(), 0);
    EXPECT_FALSE(unbound.IsChanged());
    EXPECT_FALSE(unbound.SetDefault());
    EXPECT_TRUE(unbound.IsChanged());
}

TEST(ValueNumber, IncrementsDoubleUpToTheirLimit) {
    RValueNumber<double> fraction(0, 0, 1);
    // The second argument counts doublings of the 0.001 increment: 3 gives 0.008. With 4 it would
    // be 0.016, but the limit of 0.01 holds, so two steps add 0.02.
    fraction.Increment(1, 3);
    EXPECT_DOUBLE_EQ(fraction.GetNumber(), 0.008);
    fraction.Increment(2, 4);
    EXPECT_DOUBLE_EQ(fraction.GetNumber(), 0.028);
    fraction.Step(-3);
    EXPECT_DOUBLE_EQ(fraction.GetNumber(), 0.025);
    EXPECT_TRUE(fraction.Step(-100));
    EXPECT_FALSE(fraction.Step(-1));

    // The base increment is 2 here, so two doublings give 8. A count of 1000 is held at the limit
    // of 20, which leads to 28.
    RValueNumber<int32_t> whole(0, 0, 2999);
    EXPECT_FALSE(whole.Increment(1, -1));
    whole.Increment(1, 2);
    EXPECT_EQ(whole.GetNumber(), 8);
    whole.Increment(1, 1000);
    EXPECT_EQ(whole.GetNumber(), 28);
}

TEST(ValueNumber, IntegersMoveOncePerFourSteps) {
    // Steps are divided by four and truncated toward zero, but a nonzero count moves by at least
    // one: 7 gives 1, -3 gives -1 and -9 gives -2.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 2}, {-3, -1}, {-9, -2}, {12, 3}};
    for (const auto& [steps, distance] : cases) {
        RValueNumber<int32_t> value(0, -10, 10);
        EXPECT_EQ(value.Step(steps), distance != 0);
        EXPECT_EQ(value.GetNumber(), distance) << steps;
    }
}

TEST(ValueNumber, IntegersStopAtTheEndsOfTheirType) {
    RValueNumber<int16_t> small(32'000, INT16_MIN, INT16_MAX);
    small.Increment(10, 5);
    EXPECT_EQ(small.GetNumber(), INT16_MAX);
    // Clamping has to come before narrowing: cut to 16 bits, -65537 would become -1 instead of the
    // minimum.
    small.ParseText("-65537");
    EXPECT_EQ(small.GetNumber(), INT16_MIN);

    RValueNumber<int64_t> large(0, INT64_MIN, INT64_MAX);
    // The width of this range does not fit in int64_t, so the position cannot come from a plain
    // integer subtraction of the ends.
    EXPECT_EQ(large.GetNormalized(), 0.5);
    large.Increment(INT32_MIN, INT32_MAX);
    EXPECT_EQ(large.GetNumber(), INT64_MIN);
    large.SetNormalized(1e300);
    EXPECT_EQ(large.GetNumber(), INT64_MAX);
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so both must be
    // caught first. NaN ends at the minimum.
    large.SetNormalized(NAN);
    EXPECT_EQ(large.GetNumber(), INT64_MIN);
}

TEST(ValueNumber, IntegersAreMenuItems) {
    RValueNumber<int32_t> value(1, 1, 128);
    ASSERT_EQ(value.GetItemCount(), 128);
    // Position 0.5 is 1 + 0.5 * 127 = 64.5, which rounds up to 65.
    EXPECT_EQ(value.GetTextAt(0.5), "65");
    // The value already stands on item 0, so from 1 on each selection changes the number. Item i
    // stands for minimum + i.
    for (int32_t i = 1; i < 128; ++i) {
        EXPECT_TRUE(value.SelectItem(i));
        EXPECT_EQ(value.GetItemText(i), RString::Number(i + 1));
        EXPECT_EQ(value.GetNumber(), i + 1);
    }

    RValueNumber<int32_t> single(3, 3, 3);
    EXPECT_EQ(single.GetItemText(0), "3");
    // A range of a single number has no width; its position is 0 instead of the result of 0 / 0.
    EXPECT_EQ(single.GetNormalized(), 0);
    EXPECT_EQ(RValueNumber<float>().GetItemCount(), 0);
}

TEST(ValueNumber, ParsesByItsFormat) {
    RValueNumber<double> value(1, -100, 100);
    value.Format = "x {0.2} samples";
    EXPECT_EQ(value.GetDisplayText(), "x 1.00 samples");
    // The text before the placeholder must be typed and a number must follow it; otherwise the
    // number stays at 1. The text after it may be left out, as "x 250" shows.
    for (const char* text : {"", "5", "x many samples"}) EXPECT_FALSE(value.SetFromDisplayText(text)) << text;
    EXPECT_EQ(value.GetNumber(), 1);
    EXPECT_TRUE(value.SetFromDisplayText("x 250"));
    EXPECT_EQ(value.GetNumber(), 100);

    // SetText does not clamp, so 250 stays above the maximum of 100, and GetText ignores Format.
    value.SetText("250");
    EXPECT_EQ(value.GetText(), "250.000000");
    EXPECT_FALSE(RValueNumber<int64_t>(7).ParseText("many"));
}

TEST(ValueNumber, TextCallbackReplacesShowingAndParsing) {
    double variable = 0.5;
    RValueNumber<double> value(&variable, 0, 1);
    value.SetTextCallback([&](const RString& typed) {
        if (typed == "more") variable = 9;
        return "shown"_s;
    });
    EXPECT_EQ(value.GetDisplayText(), "shown");
    EXPECT_EQ(value.GetValueText(), "0.5000");
    // Typed text goes to the callback alone. It ignores "0.25", so the variable keeps 0.5 even
    // though the call returns true.
    EXPECT_TRUE(value.SetFromDisplayText("0.25"));
    EXPECT_EQ(variable, 0.5);
    value.SetFromDisplayText("more");
    // The callback wrote 9 straight into the variable; the value clamps it to 1 afterwards.
    EXPECT_EQ(variable, 1);
}

TEST(ValueNumber, StoresTheTextOfItsKind) {
    // A double is stored with twelve significant digits and no trailing zeros, a float with six
    // fixed decimals.
    EXPECT_EQ(Stored(RValueNumber<double>(1.0 / 3)), "0.333333333333");
    EXPECT_EQ(Stored(RValueNumber<double>(100)), "100");
    EXPECT_EQ(Stored(RValueNumber<float>(0.5f)), "0.500000");
    EXPECT_EQ(Stored(RValueNumber<int16_t>(-1, -5, 5)), "-1");
}

TEST(ValueNumber, LoadsOnlyNumbersOfItsRange) {
    EXPECT_EQ(Loaded<double>("2.5x"), 2.5);
    EXPECT_EQ(Loaded<double>(""), 7);
    // Text without a number reads as 0 for double and int64_t, while the two smaller integer types
    // fall back to 7.
    EXPECT_EQ(Loaded<double>("abc"), 0);
    EXPECT_EQ(Loaded<int16_t>("abc"), 7);
    EXPECT_EQ(Loaded<int32_t>("abc"), 7);
    EXPECT_EQ(Loaded<int64_t>("abc"), 0);
    EXPECT_EQ(Loaded<int32_t>("-99"), -50);
    EXPECT_EQ(Loaded<float>("1e999"), 50);
    // Just the range is checked for "nan". A NaN result would fail too, since comparisons with it
    // are false.
    EXPECT_LE(std::abs(Loaded<double>("nan")), 50);

    RValueNumber<int32_t> value(7);
    value.SetNumber(9);
    // An item without the attribute brings back the default 7 rather than keeping 9.
    value.LoadFromXml(RXmlItem());
    EXPECT_EQ(value.GetNumber(), 7);
}

TEST(ValueNumber, ReadsItsDefinition) {
    RValueNumber<double> value;
    Define(value, "id=gain min=-1 max=1 value=3 inc=0.5 format={0.1}dB");
    EXPECT_EQ(value.Name, "gain");
    EXPECT_EQ(value.GetMinimum(), -1);
    EXPECT_EQ(value.GetMaximum(), 1);
    // Loading a definition does not clamp: 3 is shown although the maximum is 1. Without a default
    // attribute, value also sets Default.
    EXPECT_EQ(value.GetDisplayText(), "3.0dB");
    EXPECT_EQ(value.Default, 3);
    EXPECT_EQ(value.MaxIncrementSize, 1);

    // Attributes left out keep their earlier setting, such as the name. The number comes from
    // value when both it and default are given, and an inc of 2 lifts the limit to 2.
    Define(value, "default=0.25 value=0.5 inc=2");
    EXPECT_EQ(value.Name, "gain");
    EXPECT_EQ(value.Default, 0.25);
    EXPECT_EQ(value.GetNumber(), 0.5);
    EXPECT_EQ(value.MaxIncrementSize, 2);

    Define(value, "default=0.75 maxinc=0.1");
    EXPECT_EQ(value.GetNumber(), 0.75);
    // An explicit maxinc is taken as it is, even below the increment of 2.
    EXPECT_EQ(value.MaxIncrementSize, 0.1);
}

TEST(ValueScale, BendsThePositionAndNothingElse) {
    double variable = 0.0625;
    // Both scales wrap numbers bound to one variable, so a move through either shows in the other.
    // Positions are roots of the number: 0.0625 gives 0.25 for the square and 0.5 for the fourth
    // power.
    RValueScaleSqr square(std::make_unique<RValueNumber<double>>(&variable, 0, 1));
    RValueScalePower<4> fourth(std::make_unique<RValueNumber<double>>(&variable, 0, 1));
    EXPECT_EQ(square.GetNormalized(), 0.25);
    EXPECT_EQ(fourth.GetNormalized(), 0.5);
    EXPECT_EQ(square.GetTextAt(0.5), "0.2500");
    EXPECT_EQ(fourth.GetTextAt(0.5), "0.0625");
    EXPECT_EQ(Stored(square), "0.0625");

    // Steps move the position: 0.25 + 250 * 0.001 = 0.5, whose square is 0.25.
    EXPECT_TRUE(square.Step(250));
    EXPECT_EQ(variable, 0.25);
    // The position must be clamped before the power is taken, because an even power would turn a
    // negative position into a positive number.
    fourth.Step(-5000);
    EXPECT_EQ(variable, 0);
    // Increment acts on the number itself, adding 0.001; through the position it would have been
    // 0.000001.
    square.Increment(1, 0);
    EXPECT_EQ(variable, 0.001);
}

TEST(ValueNumber, PairsAreTypedWithACommaOrASemicolon) {
    EXPECT_EQ(RPoint::FromText("3,4"), (RPoint{3, 4}));
    EXPECT_EQ(RPoint::FromText("3;-4"), (RPoint{3, -4}));
    // A missing or unreadable part counts as 0.
    EXPECT_EQ(RPoint::FromText("3"), (RPoint{3, 0}));
    EXPECT_EQ(RPointF::FromText("0.5;1e2"), (RPointF{0.5, 100}));
    EXPECT_EQ(RPointF::FromText("x"), (RPointF{0, 0}));
}
