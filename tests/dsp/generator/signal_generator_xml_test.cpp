/*
 * Checks the XML form of the signal generator's settings: what is written, what is read back, and
 * what happens to a generator when reading fails. Settings go through SaveToXml into an item and
 * return through LoadFromXml, which also brings them into range and renders the table. The form
 * has two layouts, one per mode, and each carries its own settings. Most tests compare generators
 * by their saved text, and add the table or single fields for what the text cannot show. Damaged
 * input must throw and leave the target generator untouched.
 */
#include "dsp/generator/signal_generator.h"

#include "core/exception.h"
#include "io/hex_text.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"

#include "support/core/printers.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<RSignalGenerator> NewGenerator() {
    return std::make_unique<RSignalGenerator>();
}

// Saves an item and strips the XML declaration and the line breaks, so that expected texts can be
// written as one plain string.
std::string Text(const RXmlItem& item) {
    RMemoryStream stream;
    item.Save(stream, true);
    const auto bytes = stream.GetBytes();
    std::string text(bytes.begin(), bytes.end());
    text = text.substr(text.find("?>") + 2);
    std::erase(text, '\n');
    return text;
}

std::unique_ptr<RXmlItem> Parse(const std::string& text) {
    auto item = std::make_unique<RXmlItem>();
    RMemoryStream stream({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    item->LoadFromStream(stream);
    return item;
}

std::unique_ptr<RXmlItem> ParseFixture(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadFixture("dsp/generator/" + name);
    return Parse(std::string(bytes.begin(), bytes.end()));
}

// Serves as a fingerprint of the settings: two generators with the same text hold the same saved
// settings. The table is not part of it.
std::string Saved(RSignalGenerator& g) {
    RXmlItem item("Generator"_s);
    g.SaveToXml(item);
    return Text(item);
}

/// Every setting that the form carries, changed from its default.
void ChangeEverything(RSignalGenerator& g) {
    g.ShapePosition = 7.12345678901;  // 12 significant digits, as written
    g.Smoothness = 0.25;
    g.EnvelopeDepth = 0.4;
    g.Envelope.Points[1].Y = 0.3;
    g.Envelope.Points[1].Curvature = 0.5;
    g.Envelope.SnapToGridX = 3;
    g.StepItemCount = 5;
    g.StepDepth = 0.6;
    g.StepBaseLowest = false;
    // The types become 0, 7, 14, 21 and 28 and the values run from -0.5 to 0.5, all within range,
    // so the computation does not alter them.
    for (int32_t i = 0; i < 5; ++i) g.StepValues[i] = 0.25f * i - 0.5f, g.StepTypes[i] = static_cast<int8_t>(i * 7);
    g.HasCustomSample = true;
    g.CustomSampleDepth = 0.7;
    for (int32_t i = 0; i < RSignalGenerator::kTableLength; ++i) g.CustomSample[i] = std::sin(i * 0.01f);
    g.Phase = 0.1, g.Skew = -0.2, g.FullSkew = 0.3, g.Halve = -0.4;
    g.HarmonicLevels[0] = 0.5, g.HarmonicLevels[6] = -0.5, g.HarmonicPhases[6] = 0.75;
    g.TransformEnable = g.AmplitudeTransformEnable = true;
    g.Transform.Points[1].Y = 0.5;
    g.AmplitudeTransform.Points[0].Type = static_cast<int32_t>(REnvelopeControlType::Sines);
    g.GetPresetManager().SetCurrentIndex(4);
}

// Covers what the harmonics layout carries. It leaves the settings of the normal layout alone, so
// both functions can be applied to one generator.
void ChangeHarmonics(RSignalGenerator& g) {
    g.Mode = RSignalGeneratorMode::Harmonics;
    g.HarmonicsCount = 40;
    for (int32_t k = 0; k < 40; ++k) g.Magnitudes[k] = 1.0f / (k + 1), g.Phases[k] = 0.01f * k;
    g.Harmonicity = -0.3, g.Slope = 0.2, g.Fullness = 0.9, g.FundamentalMinimum = 0.1;
    // The largest 64-bit number: written or read as a floating-point number it would lose its last
    // digits.
    g.Seed = 18446744073709551615u;
    g.SampleRatio = 0.3, g.SamplePosition = 0.6;
    // Holds backslashes, a space and a letter outside ASCII, all of which must come back
    // unchanged.
    g.SampleFilePath = u"C:\\Samples\\Ä voice.wav"_s;
    g.PostSharpen = -0.5, g.PostNoise = 0.1, g.PostClean = 0.2, g.PostCompress = 0.3, g.PostHarmonize = 0.4;
}

TEST(SignalGeneratorXml, ANewGeneratorWritesTheDocumentedForm) {
    const auto g = NewGenerator();
    RXmlItem item("Generator"_s);
    EXPECT_TRUE(g->SaveToXml(item));
    // Coordinates of 0 are left out, and just the 8 steps in use appear. Flags 12 are the locked
    // sides and the proportional bit, 13 adds the fixed X, and 15 the fixed Y as well.
    EXPECT_EQ(Text(item),
              R"(<Generator CurrentPresetIndex="0" EnvelopeDepth="0" Mode="Normal" Smoothness="0" value="5">)"
              R"(<Envelope>)"
              R"(<Point Flags="15"/>)"
              R"(<Point Flags="12" x="0.25" y="1"/>)"
              R"(<Point Flags="12" x="0.75" y="-1"/>)"
              R"(<Point Flags="15" x="1"/>)"
              R"(</Envelope>)"
              R"(<Step Item0="1.000000" Item1="-1.000000" Item2="1.000000" Item3="-1.000000")"
              R"( Item4="1.000000" Item5="-1.000000" Item6="1.000000" Item7="-1.000000")"
              R"( StepDepth="0" StepItemCount="8"/>)"
              R"(<Operations>)"
              R"(<Transform><Point Flags="13"/><Point Flags="13" x="1" y="1"/></Transform>)"
              R"(<AmplitudeTransform><Point Flags="13" x="-1" y="-1"/><Point Flags="13" x="1" y="1"/>)"
              R"(</AmplitudeTransform>)"
              R"(</Operations>)"
              R"(</Generator>)");

    // Read back, it is a new generator again.
    const auto again = NewGenerator();
    // Disturbed first, so that a load which skips the position or the envelope cannot pass by
    // finding the defaults already there.
    again->ShapePosition = 3;
    again->Envelope.Points.pop_back();
    again->LoadFromXml(item);
    EXPECT_EQ(Saved(*again), Text(item));
    EXPECT_EQ(again->Table, g->Table);
}

TEST(SignalGeneratorXml, EverySettingSurvivesARoundTrip) {
    for (const bool harmonics : {false, true}) {
        const auto g = NewGenerator();
        ChangeEverything(*g);
        if (harmonics) ChangeHarmonics(*g);
        RXmlItem item("Generator"_s);
        g->SaveToXml(item);
        const auto loaded = NewGenerator();
        // Both generators need the same normal settings beforehand, as the checks below compare
        // those as well.
        if (harmonics) ChangeEverything(*loaded);  // the harmonics form carries none of these
        loaded->LoadFromXml(item);
        EXPECT_EQ(Saved(*loaded), Saved(*g)) << harmonics;
        EXPECT_EQ(loaded->Envelope, g->Envelope);
        EXPECT_EQ(loaded->Transform, g->Transform);
        EXPECT_EQ(loaded->AmplitudeTransform, g->AmplitudeTransform);
        EXPECT_EQ(loaded->CustomSample, g->CustomSample);
        EXPECT_EQ(loaded->ShapePosition, g->ShapePosition);
        EXPECT_EQ(loaded->StepTypes, g->StepTypes);
        EXPECT_EQ(loaded->Magnitudes, g->Magnitudes);
        EXPECT_EQ(loaded->Phases, g->Phases);
        // The seed is written in the harmonics layout alone, so in the other mode each generator
        // keeps its own.
        if (harmonics) {
            EXPECT_EQ(loaded->Seed, g->Seed);
        }
        EXPECT_EQ(loaded->SampleFilePath, g->SampleFilePath);
        EXPECT_EQ(loaded->GetPresetManager().GetCurrentIndex(), 4);
        // Loading has already rendered the other table, but this generator's settings were changed
        // by hand and still need their computation.
        g->Compute();
        EXPECT_EQ(loaded->Table, g->Table);
    }
    const auto g = NewGenerator();
    ChangeHarmonics(*g);
    RXmlItem item("Generator"_s);
    g->SaveToXml(item);
    EXPECT_EQ(item.GetRequiredSubItem("Harmonics"_s).GetAttribute("Seed"_s), "18446744073709551615"_s);
}

TEST(SignalGeneratorXml, SettingsWrittenElsewhereLoad) {
    const auto g = NewGenerator();
    // The fixtures are loaded one after another into the same generator, so later ones also
    // replace settings of earlier ones.
    g->LoadFromXml(*ParseFixture("normal.xml"));
    EXPECT_EQ(g->ShapePosition, 12.5);
    EXPECT_EQ(g->Smoothness, 0.1);
    EXPECT_EQ(g->EnvelopeDepth, 0.5);
    EXPECT_EQ(g->Envelope.DrawingMode, 1);
    ASSERT_EQ(g->Envelope.Points.size(), 3u);
    EXPECT_EQ(g->Envelope.Points[1].Type, static_cast<int32_t>(REnvelopeControlType::Sines));
    EXPECT_EQ(g->StepItemCount, 3);
    EXPECT_EQ(g->StepValues[1], -0.25f);
    EXPECT_EQ(g->StepTypes[1], 12);
    EXPECT_FALSE(g->StepBaseLowest);
    EXPECT_TRUE(g->HasCustomSample);
    EXPECT_EQ(g->CustomSampleDepth, 0.5);
    EXPECT_FLOAT_EQ(g->CustomSample[2048], 1);
    // The stored cycle is a cubed sine: an eighth of the way round, the sine is the root of 0.5
    // and its cube is about 0.354.
    EXPECT_FLOAT_EQ(g->CustomSample[1024], static_cast<float>(std::pow(std::sqrt(0.5), 3)));
    EXPECT_EQ(g->Phase, 0.125);
    EXPECT_EQ(g->HarmonicLevels[1], 0.5);
    EXPECT_EQ(g->HarmonicPhases[1], 0.25);
    EXPECT_TRUE(g->TransformEnable && g->AmplitudeTransformEnable);
    EXPECT_EQ(g->AmplitudeTransform.Points.size(), 3u);
    EXPECT_EQ(g->GetPresetManager().GetCurrentIndex(), 3);
    for (const float v : g->Table) ASSERT_TRUE(std::isfinite(v));

    g->LoadFromXml(*ParseFixture("harmonics.xml"));
    EXPECT_EQ(g->Mode, RSignalGeneratorMode::Harmonics);
    EXPECT_EQ(g->HarmonicsCount, 8);
    EXPECT_EQ(g->Magnitudes[3], 0.25f);
    EXPECT_EQ(g->Phases[4], 0.25f);
    EXPECT_EQ(g->Seed, UINT64_MAX);
    EXPECT_EQ(g->SampleFilePath, u"C:\\Samples\\voice.wav"_s);
    EXPECT_EQ(g->PostSharpen, 0.5);
    EXPECT_EQ(g->PostNoise, 0);
    EXPECT_EQ(g->PostHarmonize, 0.25);

    // Here the harmonics are stored as single entries and not as blocks of hex text, and both
    // kinds fill the same arrays.
    g->LoadFromXml(*ParseFixture("older_harmonics.xml"));
    EXPECT_EQ(g->HarmonicsCount, 3);
    EXPECT_EQ(g->Magnitudes[0], 1);
    EXPECT_EQ(g->Phases[0], 0.25f);
    EXPECT_EQ(g->Magnitudes[1], 0);
    EXPECT_EQ(g->Phases[2], 0.75f);
}

TEST(SignalGeneratorXml, ReadingTakesNamesAndSwitchesAsTheFormSays) {
    const auto g = NewGenerator();
    // The mode name is read without regard to upper and lower case.
    g->LoadFromXml(*Parse(R"(<g Mode="harmonics"><Harmonics Count="1"/></g>)"));
    EXPECT_EQ(g->Mode, RSignalGeneratorMode::Harmonics);
    g->LoadFromXml(*Parse(R"(<g Mode="Triangle" Smoothness="2.5"><Step StepBaseLowest="0"/></g>)"));
    // An unknown mode name falls back to the normal mode and raises no error.
    EXPECT_EQ(g->Mode, RSignalGeneratorMode::Normal);
    EXPECT_EQ(g->Smoothness, 1);
    EXPECT_FALSE(g->StepBaseLowest);
    g->LoadFromXml(*Parse(R"(<g Smoothness="-1" value="abc"><Step/></g>)"));
    EXPECT_EQ(g->Smoothness, 0);
    // Text that is no number reads as 0, which puts the position on the first shape and not on the
    // default of 5.
    EXPECT_EQ(g->ShapePosition, 0);
    // An absent switch means true, even though the load before had set it to false.
    EXPECT_TRUE(g->StepBaseLowest);

    // Without "Operations" every operation is off, but the curves stay.
    ChangeEverything(*g);
    const REnvelope transform = g->Transform;
    g->LoadFromXml(*Parse(R"(<g/>)"));
    EXPECT_EQ(g->Phase + g->Skew + g->FullSkew + g->Halve + g->HarmonicLevels[0] + g->HarmonicPhases[6], 0);
    EXPECT_FALSE(g->TransformEnable || g->AmplitudeTransformEnable || g->HasCustomSample);
    EXPECT_EQ(g->CustomSampleDepth, 0);
    EXPECT_EQ(g->Transform, transform);
    // With no "Step" element the step settings are not touched, so the count of 5 remains.
    EXPECT_EQ(g->StepItemCount, 5);
}

TEST(SignalGeneratorXml, ACustomCycleLoadsOnlyWhenItsBlockIsWhole) {
    const auto g = NewGenerator();
    ChangeEverything(*g);
    RXmlItem item("g"_s);
    g->SaveToXml(item);
    item.GetRequiredSubItem("CustomSample"_s).RemoveAttribute("Depth"_s);
    const auto loaded = NewGenerator();
    loaded->CustomSampleDepth = 0.9;
    loaded->LoadFromXml(item);
    EXPECT_TRUE(loaded->HasCustomSample);
    // A missing depth keeps the value that the generator had, rather than setting it to 0.
    EXPECT_EQ(loaded->CustomSampleDepth, 0.9);

    const auto intact = NewGenerator();
    const std::vector<float> short_(100, 0.5f);
    // 100 floats make 400 bytes of valid hex, far fewer than the 8192 samples that a cycle needs.
    item.GetRequiredSubItem("CustomSample"_s).SetText(RBytesToHexText(short_.data(), 400, true));
    EXPECT_THROW(intact->LoadFromXml(item), RException);
    EXPECT_FALSE(intact->HasCustomSample);
    // The samples are still the initial zeros, so nothing of the short block was copied before the
    // length was refused.
    EXPECT_EQ(intact->CustomSample[0], 0);
    item.GetRequiredSubItem("CustomSample"_s).SetText("NOT HEX"_s);
    EXPECT_THROW(intact->LoadFromXml(item), RException);
    EXPECT_FALSE(intact->HasCustomSample);
}

TEST(SignalGeneratorXml, ADamagedBlockLeavesTheGeneratorExactlyAsItWas) {
    // Each damaged block comes after settings that the form reads first.
    struct Case {
        bool Harmonics;
        const char* Block;
        const char* Inner;
    };
    // A null inner name means that the block itself holds the hex text; otherwise the text sits
    // one level deeper.
    for (const Case& c : {Case{false, "CustomSample", nullptr}, Case{true, "Harmonics", "Magnitudes"},
                          Case{true, "Harmonics", "Phases"}}) {
        const auto source = NewGenerator();
        ChangeEverything(*source);
        if (c.Harmonics) ChangeHarmonics(*source);
        source->GetPresetManager().SetCurrentIndex(9);
        // The source has to be rendered here so that its table can be compared after the
        // successful load.
        source->Compute();
        RXmlItem item("g"_s);
        source->SaveToXml(item);
        RXmlItem* block = &item.GetRequiredSubItem(RString(c.Block));
        if (c.Inner) block = &block->GetRequiredSubItem(RString(c.Inner));
        block->SetText("NOT HEX"_s);

        const auto g = NewGenerator();
        // The analysed sample is not part of the form, so neither a failed nor a successful load
        // may clear it.
        g->Sample.Prepare(1, 44100, 16);
        const std::string before = Saved(*g);
        const auto table = g->Table;
        EXPECT_THROW(g->LoadFromXml(item), RException) << c.Block;
        EXPECT_EQ(Saved(*g), before) << c.Block;
        // The table is compared on its own, since equal settings would not reveal that it had been
        // rendered anew from half-read ones.
        EXPECT_EQ(g->Table, table) << c.Block;
        EXPECT_EQ(g->GetPresetManager().GetCurrentIndex(), 0) << c.Block;
        EXPECT_EQ(g->Sample.Length, 16) << c.Block;

        // Whole again, it loads, and the analysed sample stays.
        source->SaveToXml(item);
        g->LoadFromXml(item);
        EXPECT_EQ(Saved(*g), Saved(*source)) << c.Block;
        EXPECT_EQ(g->Table, source->Table) << c.Block;
        EXPECT_EQ(g->Sample.Length, 16) << c.Block;
    }
}

TEST(SignalGeneratorXml, CountsAreHeldWithinTheArraysBeforeAnyElementIsRead) {
    const auto g = NewGenerator();
    // The count is limited to 32 first. Item31 then fills the last element, and Item40, which
    // would lie past the array, is ignored.
    g->LoadFromXml(*Parse(R"(<g><Step StepItemCount="1000" Item31="0.5" Item40="0.7"/></g>)"));
    EXPECT_EQ(g->StepItemCount, 32);
    EXPECT_EQ(g->StepValues[31], 0.5f);
    g->LoadFromXml(*Parse(R"(<g><Step StepItemCount="-7" Item0="0.25"/></g>)"));
    // At least one step always remains, whereas a harmonics count of -3 becomes 0 below.
    EXPECT_EQ(g->StepItemCount, 1);
    EXPECT_EQ(g->StepValues[0], 0.25f);

    g->LoadFromXml(*Parse(R"(<g Mode="Harmonics"><Harmonics Count="99999" X255="0.5"/></g>)"));
    EXPECT_EQ(g->HarmonicsCount, 256);
    EXPECT_EQ(g->Magnitudes[255], 0.5f);
    g->LoadFromXml(*Parse(R"(<g Mode="Harmonics"><Harmonics Count="-3"/></g>)"));
    EXPECT_EQ(g->HarmonicsCount, 0);
}

TEST(SignalGeneratorXml, OnlyTheStepsAndHarmonicsInUseAreWrittenAndRead) {
    const auto g = NewGenerator();
    // Entries may be attributes or sub-items with a value attribute, and both kinds can be mixed
    // within one element.
    g->LoadFromXml(*Parse(R"(<g><Step StepItemCount="4" Item0="0.5" Types2="-3" Types3="200">)"
                          R"(<Types1 value="5"/></Step></g>)"));
    EXPECT_EQ(g->StepItemCount, 4);
    EXPECT_EQ(g->StepValues[0], 0.5f);
    EXPECT_EQ(g->StepValues[1], 0);  // an absent entry reads as 0
    EXPECT_EQ(g->StepValues[4], 1);  // beyond the count the old values stay
    EXPECT_EQ(g->StepValues[5], -1);
    EXPECT_EQ(g->StepTypes[1], 5);
    EXPECT_EQ(g->StepTypes[2], 0);   // read as -3, then brought into range by the computation
    // In a signed byte 200 would turn into -56 and end as shape 0, so the limit has to apply
    // before the value is narrowed.
    EXPECT_EQ(g->StepTypes[3], 36);  // beyond a byte: the last shape, not a wrapped number

    // The older form of the harmonics: one entry per harmonic.
    g->LoadFromXml(*Parse(R"(<g Mode="Harmonics"><Harmonics Count="2" X0="1" Y0="0.25"/></g>)"));
    EXPECT_EQ(g->Magnitudes[0], 1);
    EXPECT_EQ(g->Phases[0], 0.25f);
    EXPECT_EQ(g->Magnitudes[1], 0);
    // An entry that is absent reads as 0, but a sub-item that is there without its value counts as
    // damage and throws.
    EXPECT_THROW(g->LoadFromXml(*Parse(R"(<g><Step StepItemCount="2"><Item1/></Step></g>)")), RException);
}

TEST(SignalGeneratorXml, AShortHarmonicsBlockThrowsAndChangesNothing) {
    const auto g = NewGenerator();
    g->Mode = RSignalGeneratorMode::Harmonics;
    g->Compute();
    const auto table = g->Table;
    // Three floats give 12 bytes, while a count of 4 asks for 16.
    const float twelve[3] = {0.5f, 0.5f, 0.5f};
    auto item = Parse(R"(<g Mode="Harmonics"><Harmonics Count="4" Slope="0.9"><Magnitudes/></Harmonics></g>)");
    item->GetRequiredSubItem("Harmonics"_s)
        .GetRequiredSubItem("Magnitudes"_s)
        .SetText(RBytesToHexText(twelve, 12, true));
    try {
        g->LoadFromXml(*item);
        ADD_FAILURE();
    } catch (const RException& e) {
        EXPECT_EQ(e.Message, "Value doesn't have correct format."_s);
    }
    // Count and slope are valid and come before the damaged block, yet neither has reached the
    // generator: they are still 32 and -0.5.
    EXPECT_EQ(g->HarmonicsCount, 32);
    EXPECT_EQ(g->Magnitudes[0], 1);
    EXPECT_EQ(g->Slope, -0.5);
    EXPECT_EQ(g->Table, table);
}

TEST(SignalGeneratorXml, WritingIntoAUsedItemLeavesNothingOfTheOldSettings) {
    const auto g = NewGenerator();
    ChangeEverything(*g);
    // More steps than the default 8, so the entries from Item8 to Item11 would be left over if
    // saving merely overwrote what it writes.
    g->StepItemCount = 12;
    RXmlItem item("g"_s);
    // A sub-item the generator does not own; saving must remove its own old parts and leave this
    // one in place.
    item.AddSubItem("Other"_s);
    g->SaveToXml(item);
    const auto plain = NewGenerator();
    plain->SaveToXml(item);
    // The reference is an item that never held other settings: equal texts mean that no trace of
    // the first save is left.
    RXmlItem fresh("g"_s);
    fresh.AddSubItem("Other"_s);
    plain->SaveToXml(fresh);
    EXPECT_EQ(Text(item), Text(fresh));
    ChangeHarmonics(*g);
    g->SaveToXml(item);
    // Switching the layout also removes the elements that belong to the normal one.
    EXPECT_EQ(item.FindSubItem("Envelope"_s), nullptr);
    EXPECT_NE(item.FindSubItem("Harmonics"_s), nullptr);
}

}  // namespace
