/*
 * Checks the way from numbers, dates and durations to text and back, the patterns that place or
 * pick out arguments, and the lookup of translations. Most tests run a table of inputs and
 * expected results through one loop; printf and the calendar of std::chrono serve as references
 * where a table would cover too little. Readers are also checked for how many characters they
 * consume. The translation dictionary is shared state, so its test removes it again at the end.
 */
#include "core/date_time.h"
#include "core/formatter.h"
#include "core/geometry.h"
#include "core/scan_result.h"
#include "core/translation_dictionary.h"
#include "support/core/printers.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <random>

namespace {

// Shared by the tests of RFormat and Scan, which both throw it for a placeholder that is never
// closed.
constexpr const char* kOpenPlaceholder = "Formatting string ends in an argument specification.";

RString Repeat(char character, size_t count) {
    return RString(std::string(count, character));
}

TEST(NumberText, Integers) {
    EXPECT_EQ(RString::Number(0), "0");
    // The width counts digits and not the sign: three digits plus the minus make four characters.
    EXPECT_EQ(RString::Number(-5, 10, 3, u'0'), "-005");
    EXPECT_EQ(RString::Number(255, 16), "FF");
    EXPECT_EQ(RString::Number(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(RString::Number(UINT64_MAX, 2), Repeat('1', 64));
    EXPECT_EQ(RString::Number(7, 10, 99), Repeat(' ', 98) + "7");

    // Text, base, value, characters consumed. Reading stops at the first character that is no
    // digit of the base: "-102" in base 2 reads "-10", which is -2 from 3 characters. A lone minus
    // is consumed, a plus or a leading space is not accepted, and 2^64 - 1 wraps to -1.
    const std::tuple<const char*, int32_t, int64_t, int32_t> readings[] = {
        {"12ab", 10, 12, 2},
        {"12aB", 16, 4779, 4},
        {"-102", 2, -2, 3},
        {"-", 10, 0, 1},
        {"+5", 10, 0, 0},
        {" 5", 10, 0, 0},
        {"18446744073709551615", 10, -1, 20},
    };
    for (const auto& [text, base, value, length] : readings) {
        // Starts at a value no reading gives, so a call that leaves it unset is noticed.
        int32_t consumed = -1;
        EXPECT_EQ(RString(text).ToInteger(base, &consumed), value) << text;
        EXPECT_EQ(consumed, length) << text;
    }
    EXPECT_EQ(RString::ToNumber(u'f'), 15);
    EXPECT_EQ(ThrownMessage([] { RString::ToNumber(u'g'); }), "Invalid character to be converted to a number.");
}

TEST(NumberText, DoublesAgreeWithPrintfAndReadBack) {
    // The fixed seed gives the same values on every run.
    std::mt19937_64 random(1);
    for (int i = 0; i < 3000; ++i) {
        // Any double, and binary fractions, which often lie exactly between two roundings.
        const double value = i % 2 ? std::bit_cast<double>(random()) : static_cast<int16_t>(random()) / 64.0;
        // Random bits can also form an infinity or a NaN.
        if (!std::isfinite(value)) continue;
        for (int precision : {0, 1, 4, 9, 10, 12, 99}) {
            // Below 10 the precision counts decimals, from 10 on significant digits. An example of
            // a tie is 16 / 64 = 0.25, which with one decimal lies exactly between 0.2 and 0.3.
            ASSERT_EQ(RString::Number(value, precision),
                      RString::Printf(precision < 10 ? "%.*f" : "%.*g", precision, value));
        }
        // 17 significant digits are enough to get any finite double back exactly.
        ASSERT_EQ(RString::Number(value, 17).ToDouble(), value);
    }
    EXPECT_EQ(RString::Number(0.1, 5000), RString::Number(0.1, 99));
    // A negative precision gives the same text as zero decimals.
    EXPECT_EQ(RString::Number(2.75, -3), "3");
    // Printf cuts its text at 8191 characters.
    EXPECT_EQ(RString::Printf("%9000d", 1).GetLength(), 8191);
}

TEST(NumberText, ReadsAsMuchOfADoubleAsFits) {
    // Text, value, characters consumed. Leading blanks are skipped but counted: two of them and
    // "+1.5e2" make 8. An exponent without digits is left unread, so "2e+" consumes 1. Values out
    // of range become infinite or zero, yet all their characters are consumed.
    const std::tuple<RString, double, int32_t> cases[] = {
        {" \t+1.5e2x", 150, 8},
        {"-.5", -0.5, 3},
        {"1,5", 1, 1},
        {"2e+", 2, 1},
        {"0x10", 0, 1},
        {"", 0, 0},
        {".", 0, 0},
        {"+-1", 0, 0},
        {"nan", 0, 0},
        {"inf", 0, 0},
        {"-1e999", -HUGE_VAL, 6},
        {"1e-999", 0, 6},
        {Repeat('9', 400) + "e-1", HUGE_VAL, 403},
        {"0." + Repeat('0', 400) + "1e1", 0, 405},
    };
    for (const auto& [text, value, length] : cases) {
        int32_t consumed = -1;
        EXPECT_EQ(text.ToDouble(&consumed), value) << text;
        EXPECT_EQ(consumed, length) << text;
    }
}

TEST(Formatter, Flags) {
    // Zeros fill up only where the width starts with 0: "{0:10}" leaves 42 as it is, "{0:010}"
    // makes ten digits. A plus is left out for zero and for 1e-21, which rounds to 0.00. A width
    // has no effect on text, and a precision given to AddDouble goes before the one in the
    // pattern.
    const std::pair<RString, const char*> cases[] = {
        {RFormat("{0 5}", 42), "   42"},
        {RFormat("{0:05}", -42), "-00042"},
        {RFormat("{0:10}", 42), "42"},
        {RFormat("{0:010}", 42), "0000000042"},
        {RFormat("{0 -5}", 42), "42"},
        {RFormat("{0x;04}", 255u), "00FF"},
        {RFormat("{0+} {1+} {2+} {3+03}", 5, 0, -5, 7u), "+5 0 -5 +007"},
        {RFormat("{0} {1.2} {2.12} {3 9.1}", 0.5, 3.14159f, 2.5, 1.0), "0.5000 3.14 2.5 1.0"},
        {RFormat("{0;+.1} {1;+.02}", 2.0, 1e-21), "+2.0 0.00"},
        {(RFormatter("{0+.1}").AddDouble(0.25, 3)).ToString(), "+0.250"},
        {RFormat("{0 5}{1.6}{2}", "a", 7, 'c'), "a7c"},
        {RFormat("{0}", UINT64_MAX), "18446744073709551615"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

TEST(Formatter, PlacesArguments) {
    // The first argument looks like a placeholder itself and must come out as it stands, not be
    // replaced again. Placeholders without an argument vanish, as does a closing brace on its own.
    // Of two with the same number only the last is filled.
    const std::pair<const char*, const char*> cases[] = {
        {"{1}-{0}", "b-{1}"}, {"{2}{0}{1}", "c{1}b"},    {"{1}{2}{0}", "bc{1}"},
        {"{{0}}", "{0}"},     {"{1}|{1}", "|b"},         {"<{2}{5}>", "<c>"},
        {"x", "x"},           {"{32}{-1}{999}{1}", "b"}, {"a}bc}", "abc"},
    };
    for (const auto& [pattern, expected] : cases) EXPECT_EQ(RFormat(pattern, "{1}", "b", "c"), expected) << pattern;

    RFormatter formatter("{31}");
    // Only the argument numbered 31 has a place; the others leave no trace.
    for (int i = 0; i < 40; ++i) formatter << i;
    EXPECT_EQ(formatter.ToString(), "31");
    for (const char* pattern : {"a{0", "{", "{0."}) {
        EXPECT_EQ(ThrownMessage([&] { RFormat(pattern); }), kOpenPlaceholder);
    }
}

TEST(Scan, SplitsTheTextByThePattern) {
    // Results are listed by placeholder number, each followed by a bar, so "{1},{0}" gives the
    // second part first. In that row the last placeholder stops at the blank and yields "c", while
    // the one before it runs on to the comma and yields "a b". Numbers out of range match text but
    // store nothing.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"{0}:{1}.{2}", "10:20", "10|20|"},
        {"{0} kHz", "5 \t kHz", "5|"},
        {"{1},{0}", "a b,c d", "c|a b|"},
        {"{{{0}}}", "{7}", "7|"},
        {"x{0}", "y1", ""},
        {"a {0}", "a1", ""},
        {"{0}", "", ""},
        {"{40},{-1},{0}", "a,b,c", "c|"},
        {"{0},}", "1,2", "1|"},
    };
    for (const auto& [pattern, text, expected] : cases) {
        RScanResult scan = RString::Scan(pattern, text);
        RString all;
        for (int32_t i = 0; i < scan.GetCount(); ++i) {
            RString argument;
            scan >> argument;
            all += argument + "|";
        }
        EXPECT_EQ(all, expected) << pattern;
    }
    EXPECT_EQ(ThrownMessage([] { RString::Scan("{0", "1"); }), kOpenPlaceholder);
}

TEST(Scan, ReadsNumbers) {
    uint8_t cut = 0;
    int32_t hex = 0;
    double real = 0;
    int32_t missing = 9;
    // 258 does not fit a uint8_t and keeps its low byte, 258 - 256 = 2. The fourth variable has no
    // argument and stays as it was.
    RString::Scan("{0},{1x},{2}", "258,-fF,1.5") >> cut >> hex >> real >> missing;
    EXPECT_EQ(std::tuple(cut, hex, real, missing), std::tuple(2, -255, 1.5, 9));

    int64_t wide = 9;
    int32_t narrow = 9;
    int32_t behind = 9;
    // Text that is no number is stored as 0, so the first two lose their 9. The third keeps it,
    // although the text ends in a 3.
    RString::Scan("{0},{1},{2}", "x,y,3") >> wide >> narrow >> behind;
    EXPECT_EQ(std::tuple(wide, narrow, behind), std::tuple(0, 0, 9));
}

TEST(Scan, ReadsPairsWithACommaOrASemicolon) {
    for (const char* text : {"3,4", "3;4", "3,4,5"}) {
        const RVector2DT<int32_t> pair = RVector2DT<int32_t>::FromText(RString(text));
        EXPECT_EQ(pair.X, 3) << text;
        EXPECT_EQ(pair.Y, 4) << text;
    }
    const RVector2DT<double> pair = RVector2DT<double>::FromText("-1.5;2e1"_s);
    EXPECT_EQ(pair.X, -1.5);
    EXPECT_EQ(pair.Y, 20);
    // Without a number to read, the result is zero and nothing is thrown.
    const RVector2DT<int32_t> none = RVector2DT<int32_t>::FromText("x"_s);
    EXPECT_EQ(none.Y, 0);
    const RVector2DT<int32_t> size{640, 480};
    EXPECT_EQ(RVector2DT<int32_t>::FromText(size.ToText()).Y, 480);
}

TEST(DateTime, Texts) {
    const RDateTime time{9, 5, 0, 7000, {2013, 6, 17}};
    EXPECT_EQ(time.ToText(), "2013-06-17 09:05:00");
    EXPECT_EQ(time.TimeText(true), "09:05:00.7000");

    RDateTime parsed;
    EXPECT_EQ(parsed.ToText(), "1980-01-01 00:00:00");
    // Sets the fraction, which ToText leaves out and Parse therefore cannot supply. The hour,
    // minute and second are replaced by Parse.
    parsed.TimeFromText("1:2:3.7000");
    parsed.Parse(" " + time.ToText() + "\n");
    EXPECT_EQ(parsed, time);
    EXPECT_EQ(ThrownMessage([&] { parsed.Parse(" 2013-06-17 "); }), "Invalid datetime format.");

    EXPECT_EQ(RDateTime::FormatDuration(90), "1 min, 30 sec");
    EXPECT_EQ(RDateTime::FormatDuration(3600), "1 hours, 0 min");
    EXPECT_EQ(RDateTime::FormatDuration(2 * 86400 + 7300), "2 days, 2 hours");
}

TEST(DateTime, AgreesWithTheStandardCalendar) {
    using namespace std::chrono;
    // Day numbers count from 1 January of the year 1, which is day 0.
    const sys_days first = year(1) / 1 / 1;
    for (int16_t y : {1, 4, 1900, 2000, 2023, 2024}) {
        for (uint8_t m = 1; m <= 12; ++m) {
            // Every month has a day 28. Of the years, 1900 is no leap year but 2000 is. The extra
            // parentheses keep the macro from splitting its argument at the commas in the braces.
            EXPECT_EQ((RDate{y, m, 28}.ToDayNumber()), (sys_days(year(y) / m / 28) - first).count());
        }
    }
    // A month above 12 counts as 12.
    EXPECT_EQ((RDate{2000, 200, 1}.ToDayNumber()), (RDate{2000, 12, 1}.ToDayNumber()));
    // The two clocks are read one after the other, so some distance is allowed.
    EXPECT_NEAR(RDateTime::NowUTC().ToSeconds(), (floor<seconds>(system_clock::now()) - first).count(), 60);
}

TEST(Translation, GoesByTextAndContext) {
    EXPECT_EQ(RTranslate("Open", "menu"), "Open");

    auto dictionary = std::make_unique<RTranslationDictionary>();
    dictionary->Add({"Open", "menu", "Offen"});
    // Differs from the entry before only in case, so it replaces that one: 1 + 3 + 1 makes the
    // count of 5 below.
    dictionary->Add({"OPEN", "menu", "Laden"});
    // These share a bucket.
    for (const RString context : {"a long context, no. 2", "a long context, no. 1", "a long context, no. 3"}) {
        // The translation is the last character of the context, which shows which entry of the
        // bucket was found.
        dictionary->Add({"No {0}.", context, context.Right(1)});
    }
    dictionary->Add({"No {0}.", "", "Kein {0}."});
    EXPECT_EQ(dictionary->GetCount(), 5);
    RSetTranslationDictionary(std::move(dictionary));

    EXPECT_EQ(RTranslate("open", "Menu"), "Laden");
    // "Open" is known only with the context "menu"; without it the text comes back unchanged.
    EXPECT_EQ(RTranslate("Open"), "Open");
    EXPECT_EQ(RTranslate("No {0}.", "a long context, no. 1"), "1");
    // The pattern is translated first, with an empty context, and only then filled with the
    // argument.
    const auto exception = Thrown([] { RThrow(RErrorCode::Network, "No {0}.", "host"); });
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->Message, "Kein host.");
    EXPECT_EQ(exception->Code, RErrorCode::Network);

    RSetTranslationDictionary(nullptr);
    EXPECT_EQ(RTranslate("Open", "menu"), "Open");
}

TEST(NumberText, DurationsInTheTwoLargestUnits) {
    const struct {
        int64_t Seconds;
        const char* Text;
    } cases[] = {{0, "0 min, 0 sec"},         {3599, "59 min, 59 sec"},   {3600, "1 hours, 0 min"},
                 {86399, "23 hours, 59 min"}, {86400, "1 days, 0 hours"}, {200000, "2 days, 7 hours"}};
    // 200000 seconds are 2 days and 27200 seconds, which is 7 hours; the rest is dropped, not
    // rounded.
    for (const auto& test : cases) EXPECT_EQ(RString::FromDuration(test.Seconds), test.Text) << test.Seconds;
}

}  // namespace
