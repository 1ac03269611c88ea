/*
 * Checks how the adapters that expose a signal generator's settings to a host convert between
 * normalized 0 to 1 values, stored units and texts. Most tests build an adapter over a plain
 * generator and a test effect, store through it, and read back the generator's field or what the
 * effect was told. The editor tests use a fake editor reached through a shared slot pointer, which
 * may be null until an editor opens. The last test sends editor events through a real plugin to a
 * recording host, to see which parameter indexes come out.
 */
#include "plugin/parameters/signal_generator_parameters.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/library.h"
#include "gui_controls/controls/controls_fixture.h"
#include "support/plugin/test_effect.h"
#include "support/plugin/test_plugin.h"

namespace {

/// The events and refresh that the parameters expect of a generator's editor, and a record of the refreshes.
class FakeGeneratorEditor : public RControl {
public:
    using RControl::RControl;

    // Keeps the order of refreshes as well as their kinds, so a test can compare the whole
    // sequence with one vector.
    void RefreshView(RSignalGeneratorView view) { Refreshed.push_back(view); }
    void SetSettingsLock(RSynchronizer* lock) { SettingsLock = lock; }

    // Stays null until an adapter hands over a lock, which shows whether connecting did so.
    RSynchronizer* SettingsLock = nullptr;

    // The adapters are templates over the editor type and these events are not virtual, so the
    // fake fits by having members of the same names and argument types.
    REvent<> OnGeneratorChanged, OnTransformationChanged, OnPhaseChanged, OnHarmonicsGeneratorChanged;
    REvent<ROnItemParams<int32_t>> OnStepValueChanged, OnStepShapeChanged;
    REvent<ROnItemParams<int32_t>> OnShapeHarmonicLevelChanged, OnShapeHarmonicPhaseChanged;
    REvent<ROnItemParams<int32_t>> OnHarmonicLevelChanged, OnHarmonicPhaseChanged;
    std::vector<RSignalGeneratorView> Refreshed;
};

using Main = ParameterSignalGeneratorT<FakeGeneratorEditor>;
using Steps = ParameterSignalGeneratorStepSequencerT<FakeGeneratorEditor>;
using StepShapes = ParameterSignalGeneratorStepSequencerTypesT<FakeGeneratorEditor>;
using Transformations = ParameterSignalGeneratorTransformationsT<FakeGeneratorEditor>;
using ShapeHarmonics = ParameterSignalGeneratorShapeHarmonicsT<FakeGeneratorEditor>;
using Harmonics = ParameterSignalGeneratorHarmonicsT<FakeGeneratorEditor>;

// Covers the adapters with no editor: the slot passed to them is null, and only the effect and the
// generator show what a call did.
class SignalGeneratorParametersTest : public testing::Test {
protected:
    // The shape names are static data, filled here before a test compares texts made from them.
    SignalGeneratorParametersTest() { RSignalGenerator::FillShapeNames(); }

    // Builds an adapter of the given kind over the shared effect and generator, so several
    // adapters made in one test act on the same settings.
    template <typename Kind>
    Kind Make() {
        Kind kind("Generator", Effect, Generator, nullptr);
        // The Id becomes the prefix of the identity: "LFO" and "Generator" give "LFO - Generator".
        kind.Id = "LFO";
        return kind;
    }

    TestEffect Effect;
    RSignalGenerator Generator;
};

// A store changes the field and marks the effect, but the waveform table keeps its old content,
// because recomputing is left to the effect.
TEST_F(SignalGeneratorParametersTest, StoresReportTheWholeObjectAndLeaveTheTableToTheEffect) {
    Main main = Make<Main>();
    const float before = Generator.Table[100];
    // A marker value, so that the later check proves the store itself wrote LastChanged.
    Effect.LastChanged = 7;
    main.SetValue(Main::kShape, 1.0 / 3, false);
    // The shape position runs from 0 to 15, so a third of the way is 5.
    EXPECT_DOUBLE_EQ(Generator.ShapePosition, 5.0);
    EXPECT_EQ(Effect.LastChanged, RPlugin::kObjectChanged);
    EXPECT_TRUE(Effect.Description.UpdatePending);
    EXPECT_EQ(Generator.Table[100], before);

    // Out of range or NaN: nothing stored, the change still reported.
    Effect.LastChanged = 7;
    main.SetValue(9, 0.5, false);
    EXPECT_EQ(Effect.LastChanged, RPlugin::kObjectChanged);
    main.SetValue(Main::kSmoothness, std::nan(""), false);
    EXPECT_EQ(Generator.Smoothness, 0);
    // A number above the range is not dropped like NaN but limited: 3 is stored as 1.
    main.SetValue(Main::kSmoothness, 3, false);
    EXPECT_EQ(Generator.Smoothness, 1);
    // Reading a setting that does not exist gives 0 and an empty name rather than touching memory
    // outside the settings.
    EXPECT_EQ(main.GetValue(9), 0);
    EXPECT_TRUE(main.GetName(9).IsEmpty());
}

// Identities and names are what a host shows or stores, so they are compared literally; the texts
// are checked in both directions, from value to text and back.
TEST_F(SignalGeneratorParametersTest, NamesIdentitiesTextsAndParsing) {
    Main main = Make<Main>();
    Steps steps = Make<Steps>();
    StepShapes shapes = Make<StepShapes>();
    ShapeHarmonics shapeHarmonics = Make<ShapeHarmonics>();
    Harmonics harmonics = Make<Harmonics>();
    Transformations transformations = Make<Transformations>();

    EXPECT_EQ(main.GetID(0), "LFO - Generator");
    EXPECT_EQ(steps.GetID(3), "LFO - Generator - Step sequencer");
    EXPECT_EQ(transformations.GetID(0), "LFO - Generator - Transformations");
    EXPECT_EQ(shapeHarmonics.GetID(0), "LFO - Generator - Shape harmonics");
    EXPECT_EQ(harmonics.GetID(0), "LFO - Generator");
    EXPECT_EQ(main.GetValueNameFrom01(Main::kShape, 1.0 / 3), RSignalGenerator::FormatShapeMix(5));
    // Parsing returns the normalized value, not the stored one: 7.5 of 15 is 0.5, and 25 percent
    // is 0.25.
    EXPECT_DOUBLE_EQ(main.ParseValueName(Main::kShape, "7.5"), 0.5);
    EXPECT_DOUBLE_EQ(main.ParseValueName(Main::kStepSequencer, "25"), 0.25);

    struct Case {
        RAudioPlugin::AutomationAdapter& Adapter;
        int32_t Sub;
        const char* Name;
    };
    // Levels and phases alternate, so an even offset is a level and an odd one a phase. Shape
    // harmonic 13 is the phase of item 13 / 2 = 6, shown as "Phase 7". Harmonics have ten settings
    // first, so 137 is offset 127, item 63, shown as "Phase 64".
    for (const Case& c : std::vector<Case>{{steps, 0, "Value 1"},
                                           {steps, 31, "Value 32"},
                                           {shapes, 4, "Shape 5"},
                                           {transformations, 2, "Full skew"},
                                           {shapeHarmonics, 0, "Level 1"},
                                           {shapeHarmonics, 13, "Phase 7"},
                                           {harmonics, 3, "Generator - Fundamental minimum"},
                                           {harmonics, 9, "Post-processor - Harmonize"},
                                           {harmonics, 10, "Harmonics - Level 1"},
                                           {harmonics, 137, "Harmonics - Phase 64"}}) {
        EXPECT_EQ(c.Adapter.GetName(c.Sub), c.Name);
    }
    EXPECT_EQ(steps.Count, 32);
    // Ten settings plus a level and a phase for 64 harmonics: 10 + 2 * 64 = 138, so 137 is the
    // last valid index and 138 the first invalid one.
    EXPECT_EQ(harmonics.Count, 138);
    EXPECT_EQ(harmonics.GetValue(138), 0);
    EXPECT_TRUE(harmonics.GetName(138).IsEmpty());
    EXPECT_EQ(harmonics.GetDefaultValue(5), 0.5);

    // Step values are signed.
    Generator.StepValues[0] = -1;
    Generator.StepValues[1] = 1;
    // The stored range of -1 to 1 maps to 0 to 1 as (v + 1) / 2. The text "-50" means -0.5, which
    // gives 0.25.
    EXPECT_EQ(steps.GetValue(0), 0.0);
    EXPECT_EQ(steps.GetValue(1), 1.0);
    EXPECT_DOUBLE_EQ(steps.ParseValueName(0, "-50"), 0.25);
    EXPECT_EQ(steps.GetValueNameFrom01(0, 0.25), RValuePercents::ToText(-0.5));

    // Shape harmonics parse in stored units.
    Generator.HarmonicLevels[0] = 0.5;
    EXPECT_EQ(shapeHarmonics.GetValueName(0), RValuePercents::ToText(0.5));
    // The text is the level itself and not a percentage: 0.5 gives (0.5 + 1) / 2 = 0.75.
    EXPECT_DOUBLE_EQ(shapeHarmonics.ParseValueName(0, "0.5"), 0.75);
    shapeHarmonics.SetValue(1, 0.1, false);
    // The phase passes through float on its way into the double field, so the expected value is
    // 0.1 rounded to float and an exact comparison holds.
    EXPECT_EQ(Generator.HarmonicPhases[0], double(0.1f));

    // Harmonics: signed and direct settings.
    EXPECT_DOUBLE_EQ(harmonics.ParseValueName(0, "50"), 0.75);
    // Setting 0 is signed, so 50 percent gives 0.75; setting 2 is direct, so the same text gives
    // 0.5.
    EXPECT_DOUBLE_EQ(harmonics.ParseValueName(2, "50"), 0.5);
    // Index 11 is offset 1 after the ten settings, the phase of the first harmonic.
    harmonics.SetValue(11, 0.25, false);
    EXPECT_EQ(Generator.Phases[0], 0.25f);
}

// There are 37 step shapes, 0 to 36, and a normalized value is the shape's number divided by 37.
TEST_F(SignalGeneratorParametersTest, StepShapesRoundHalfUpAndStopAtTheLast) {
    StepShapes shapes = Make<StepShapes>();
    // 1.0 * 37 would be shape 37, one past the end, so it is held at 36. Reading back therefore
    // gives 36 / 37 and not 1.
    shapes.SetValue(0, 1.0, false);
    EXPECT_EQ(Generator.StepTypes[0], 36);
    EXPECT_DOUBLE_EQ(shapes.GetValue(0), 36.0 / 37);
    // 2.5 / 37 lands exactly between shapes 2 and 3, and the half goes up to 3.
    shapes.SetValue(1, 2.5 / 37, false);
    EXPECT_EQ(Generator.StepTypes[1], 3);
    EXPECT_DOUBLE_EQ(shapes.ParseValueName(0, "12"), 12.0 / 37);
    EXPECT_EQ(shapes.ParseValueName(0, "Ramp up"), 0.0);
    EXPECT_EQ(shapes.GetValueNameFrom01(0, 1.0), RSignalGenerator::GetStepShapeName(36));
    Generator.StepTypes[2] = 90;  // damaged
    // A stored number beyond the last shape is limited when its name is looked up, so 90 reads as
    // shape 36.
    EXPECT_EQ(shapes.GetValueName(2), RSignalGenerator::GetStepShapeName(36));
}

TEST_F(SignalGeneratorParametersTest, RandomizeKeepsWhatItShouldAndTheStepDepthWithinRange) {
    Steps steps = Make<Steps>();
    StepShapes shapes = Make<StepShapes>();
    ShapeHarmonics shapeHarmonics = Make<ShapeHarmonics>();
    Main main = Make<Main>();
    Generator.StepValues[3] = 0.25f;
    Generator.StepTypes[3] = 7;
    Generator.HarmonicLevels[2] = 0.5;
    // With an amount of 1 these three adapters must leave the values set above as they are.
    steps.Randomize(1);
    shapes.Randomize(1);
    shapeHarmonics.Randomize(1);
    EXPECT_EQ(Generator.StepValues[3], 0.25f);
    EXPECT_EQ(Generator.StepTypes[3], 7);
    EXPECT_EQ(Generator.HarmonicLevels[2], 0.5);

    // A fixed seed makes the random run repeat exactly, so a failure can be reproduced.
    RLibrary::RandomSeed = 1234;
    Generator.Smoothness = 0.3;
    // Starting at both ends of the range means that a random shift in either direction would leave
    // it if it were not limited. The depth is set again before each draw, so the draws do not
    // drift away from the ends.
    for (double start : {0.0, 1.0}) {
        for (int32_t i = 0; i < 200; ++i) {
            Generator.StepDepth = start;
            main.Randomize(0.9);
            EXPECT_GE(Generator.StepDepth, 0.0);
            EXPECT_LE(Generator.StepDepth, 1.0);
            EXPECT_GE(Generator.ShapePosition, 0.0);
            EXPECT_LE(Generator.ShapePosition, 15.0);
        }
    }
    // Smoothness is not among the settings that randomizing changes, even after 400 draws.
    EXPECT_EQ(Generator.Smoothness, 0.3);
    main.Randomize(1);
    EXPECT_LE(Generator.StepDepth, 1.0);
}

class SignalGeneratorParametersEditorTest : public RControlsTest {
protected:
    SignalGeneratorParametersEditorTest() { RSignalGenerator::FillShapeNames(); }

    TestEffect Effect;
    RSignalGenerator Generator;
    RControl* Slot = nullptr;
};

// The adapters hold the address of Slot, not an editor, so they follow an editor that opens after
// they were made.
TEST_F(SignalGeneratorParametersEditorTest, TheOpenEditorIsRefreshedInTheViewOfEachKind) {
    Harmonics harmonics("Generator", Effect, Generator, &Slot);
    Steps steps("Generator", Effect, Generator, &Slot);
    Main main("Generator", Effect, Generator, &Slot);
    // Connecting while the slot is null must be harmless, since an effect can exist without an
    // open editor.
    harmonics.ConnectEditor();
    main.ConnectEditor();
    harmonics.UpdateEditor();  // closed: nothing to do

    auto& editor = Window->Add<FakeGeneratorEditor>();
    Slot = &editor;
    // The editor reads and writes the generator under the lock under which the host automates it.
    main.ConnectEditor();
    EXPECT_EQ(editor.SettingsLock, &Effect.GetLock());
    harmonics.UpdateEditor();
    steps.UpdateEditor();
    // Exactly two entries: neither connecting nor the update made while the editor was closed adds
    // a refresh.
    EXPECT_EQ(editor.Refreshed, (std::vector{RSignalGeneratorView::Harmonics, RSignalGeneratorView::StepSequencer}));
}

/// Records what the plug-in tells the host.
class RecordingHost : public RAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { Sent.emplace_back(index, value); }
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t, const RMIDIMessage&) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(RSize) override { return false; }

    std::vector<std::pair<int32_t, double>> Sent;
};

// The editor's harmonic graphs show 256 harmonics, the host sees 64: an edit beyond them reports nothing, rather than
// some other parameter of the effect.
TEST(SignalGeneratorParametersHostTest, HarmonicEditsBeyondTheHostsReportNothing) {
    RSignalGenerator::FillShapeNames();
    RSignalGenerator generator;
    RControl* slot = nullptr;
    std::unique_ptr<RKorvaneAudioEffectPlugin> plugin = MakeTestPlugin();
    RecordingHost host;
    plugin->HostAdapter = &host;
    // The reference below stays valid after the move, because moving a unique_ptr hands over the
    // pointer and leaves the object where it is.
    auto owned = std::make_unique<Harmonics>("Generator", GetTestEffect(*plugin), generator, &slot);
    Harmonics& harmonics = *owned;
    plugin->AddAutomationAdapter(std::move(owned));
    plugin->UpdateAutomationAdapters();
    FakeGeneratorEditor editor(nullptr);
    slot = &editor;
    harmonics.ConnectEditor();
    // Item 3 is visible to the host, 64 is the first that is not, and 255 is the graphs' last.
    // Unchecked, item 64 would give offset 10 + 128 = 138, just past this adapter's own
    // parameters.
    for (const int32_t item : {3, Harmonics::kHarmonicCount, 255}) {
        editor.OnHarmonicLevelChanged.Execute({&editor, item});
        editor.OnHarmonicPhaseChanged.Execute({&editor, item});
    }
    // Only item 3 reports, once for its level and once for its phase. The size is asserted because
    // the lines below index the vector.
    ASSERT_EQ(host.Sent.size(), 2u);
    // Item 3 has its level at 2 * 3 = 6 after the settings and its phase at 7.
    EXPECT_EQ(host.Sent[0].first, harmonics.FirstIndex + Harmonics::kSettingCount + 6);
    EXPECT_EQ(host.Sent[1].first, harmonics.FirstIndex + Harmonics::kSettingCount + 7);
}

}  // namespace
