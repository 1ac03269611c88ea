/*
 * Drives the advanced settings window of the signal generator editor as a user would and checks
 * the generator behind it. A moved control or a toggled button writes its setting, then posted
 * events announce the change and recompute the waveform table, so the tests run the message queue
 * before they look. File loading goes through modal dialogs whose answers must be scripted before
 * the call that opens them. A last, parameterized test saves a picture of the window in the
 * shipped styles.
 */
#include "editors/graphs/generator_windows/signal_generator_editor_advanced.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "editors/graphs/envelope_editors/envelope_editor_control.h"
#include "editors/graphs/generator_windows/generator_windows_fixture.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "gui_core/panel.h"
#include "support/styles/shipped_style_test.h"

namespace {

using namespace generator_windows;

// Opens the advanced window over the editor that the base fixture has already shown.
class AdvancedGeneratorWindow : public GeneratorWindowsTest {
protected:
    AdvancedGeneratorWindow() {
        Advanced = MakeWindow<RSignalGeneratorEditorAdvanced>(*Editor);
        Advanced->ShowModeless(Editor);
        System.ProcessMessages();
    }

    // Finds a value control by its id and throws on a missing or different control, so a wrong id
    // fails with its name in the message.
    RControlValue& Value(const RString& id) const {
        auto* control = dynamic_cast<RControlValue*>(Advanced->FindControl(id));
        if (control == nullptr) throw std::logic_error("no value control " + id.ToUtf8());
        return *control;
    }
    /// Moves a control as the user does, and lets the posted events run.
    void Move(RControlValue& control, double position) {
        control.SetNormalizedValue(position, false);
        System.ProcessMessages();
    }

    // As a member of the derived class it is destroyed before the base destructor resets the owner
    // window, so the advanced window never outlives the editor it refers to.
    RWindowPtr<RSignalGeneratorEditorAdvanced> Advanced;
};

TEST_F(AdvancedGeneratorWindow, EachTrackerWritesItsSettingAndTheEditorRecomputes) {
    struct Case {
        const char* Id;
        // A pointer to member, so that one loop can read a different setting in each case.
        double RSignalGenerator::*Field;
        bool Transformation;  ///< Also announced as a shape transformation.
    };
    const Case cases[] = {
        {"Phase", &RSignalGenerator::Phase, true},
        {"Skew", &RSignalGenerator::Skew, true},
        {"FullSkew", &RSignalGenerator::FullSkew, true},
        {"Halve", &RSignalGenerator::Halve, true},
        {"Depth", &RSignalGenerator::CustomSampleDepth, false},
    };
    // Count returns a reference that keeps following the event, so the numbers are read again
    // after each move.
    int32_t& transformations = Count(Editor->OnTransformationChanged);
    int32_t& notified = Count(Editor->OnNotify);
    int32_t expectedTransformations = 0;
    int32_t expectedNotifications = 0;
    for (const Case& test : cases) {
        RControlValue& control = Value(RString(test.Id));
        EXPECT_TRUE(dynamic_cast<RTracker*>(&control)) << test.Id;
        Move(control, 0.75);
        // A depth without a custom sample is kept at 0.
        if (test.Transformation) {
            // The trackers are signed: position 0.75 gives 2 * 0.75 - 1 = 0.5.
            EXPECT_DOUBLE_EQ(Generator().*test.Field, 0.5) << test.Id;
        }
        // The flag adds 1 or 0, so moving the depth must raise only the general notification and
        // not the transformation event.
        expectedTransformations += test.Transformation;
        EXPECT_EQ(transformations, expectedTransformations) << test.Id;
        EXPECT_EQ(notified, ++expectedNotifications) << test.Id;
    }
    // A phase of 0.5 is half a turn, and finding "180" at position 0 means that the text starts
    // with it.
    EXPECT_EQ(Value("Phase"_s).GetValue()->GetValueText().ToUtf8().find("180"), 0u);
}

TEST_F(AdvancedGeneratorWindow, AnAddedHarmonicRaisesItsItemEventAndRecomputes) {
    std::vector<std::pair<std::string, int32_t>> items;
    Editor->OnShapeHarmonicLevelChanged.Connect(
        [&](const ROnItemParams<int32_t>& change) { items.emplace_back("level", change.Item); });
    Editor->OnShapeHarmonicPhaseChanged.Connect(
        [&](const ROnItemParams<int32_t>& change) { items.emplace_back("phase", change.Item); });
    int32_t& notified = Count(Editor->OnNotify);
    // A copy, not a reference, because the generator's own table is about to change.
    const auto table = Generator().Table;

    // The ids count from the second harmonic, so "5" is stored at index 3. Its level is signed, 2
    // * 0.8 - 1 = 0.6, while the phase below is stored as it is.
    Move(Value("5"_s), 0.8);
    EXPECT_NEAR(Generator().HarmonicLevels[3], 0.6, 1e-9);
    EXPECT_NE(Generator().Table, table) << "the waveform follows the harmonic";
    const auto levelled = Generator().Table;
    Move(Value("5phase"_s), 0.25);
    EXPECT_NEAR(Generator().HarmonicPhases[3], 0.25, 1e-9);
    EXPECT_NE(Generator().Table, levelled);
    // Controls alternate between level and phase, so the phase of item 3 is number 2 * 3 + 1 = 7.
    EXPECT_EQ(&Value("5phase"_s), &Advanced->GetHarmonicControl(7));

    const std::vector<std::pair<std::string, int32_t>> expected{{"level", 3}, {"phase", 3}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(notified, 2);
}

TEST_F(AdvancedGeneratorWindow, EnabledSwitchesTheTransformationAndItsGraphAtOnce) {
    for (const bool amplitude : {false, true}) {
        bool& enabled = amplitude ? Generator().AmplitudeTransformEnable : Generator().TransformEnable;
        RCaptionButton& button =
            amplitude ? Advanced->GetAmplitudeTransformEnableButton() : Advanced->GetTransformEnableButton();
        RControl& graph = amplitude ? static_cast<RControl&>(Advanced->GetAmplitudeTransformGraph())
                                    : static_cast<RControl&>(Advanced->GetTransformGraph());
        EXPECT_FALSE(graph.HasFlag(RControlFlag::ChildrenEnabled));
        // Counted anew for each of the two transformations, so both expect exactly two
        // notifications, one per toggle.
        int32_t& notified = Count(Editor->OnNotify);
        // The transformation curves differ from the identity, so that switching them changes the waveform.
        REnvelope& curve = amplitude ? Generator().AmplitudeTransform : Generator().Transform;
        curve.Points = {REnvelopePoint{.X = curve.MinX, .Y = curve.MinY},
                        REnvelopePoint{.X = curve.MaxX, .Y = curve.MinY}};
        // Copied after the curve is replaced, so the difference found below comes from switching
        // the transformation on.
        const auto table = Generator().Table;
        button.OnToggled(true);
        System.ProcessMessages();
        EXPECT_TRUE(enabled);
        EXPECT_TRUE(graph.HasFlag(RControlFlag::ChildrenEnabled));
        EXPECT_NE(Generator().Table, table);
        button.OnToggled(false);
        System.ProcessMessages();
        EXPECT_FALSE(enabled);
        EXPECT_FALSE(graph.HasFlag(RControlFlag::ChildrenEnabled));
        EXPECT_EQ(notified, 2);
    }
}

TEST_F(AdvancedGeneratorWindow, EveryReadableFormatBecomesTheCustomCycle) {
    // Under the lock of a host that automates the generator.
    Editor->SetSettingsLock(&HostLock);
    for (const char* name : {"pcm16.wav", "pcm24.flac", "cbr.mp3"}) {
        WriteFixture(name);
        RSignalGenerator& generator = Generator();
        // Cleared, together with the panel's flag below, so that each format has to set both
        // itself and cannot pass on the result of the one before.
        generator.HasCustomSample = false;
        Advanced->GetCustomSamplePanel().SetFlag(RControlFlag::ChildrenEnabled, false);
        int32_t& notified = Count(Advanced->OnNotify);
        // Scripted first, because the dialog is modal and the button's handler returns only after
        // it has closed.
        ChooseFile(name);
        Advanced->GetLoadButton().OnToggled(false);
        EXPECT_TRUE(generator.HasCustomSample) << name;
        EXPECT_TRUE(Advanced->GetCustomSamplePanel().HasFlag(RControlFlag::ChildrenEnabled)) << name;
        System.ProcessMessages();
        EXPECT_EQ(notified, 1) << name;
    }
    // The parentheses make this a vector of three equal titles, one for each format.
    EXPECT_EQ(Dialogs, std::vector<std::string>(3, "Load custom sample"));
    // With a depth, the cycle enters the waveform.
    const auto table = Generator().Table;
    Move(Value("Depth"_s), 1.0);
    EXPECT_DOUBLE_EQ(Generator().CustomSampleDepth, 1.0);
    EXPECT_NE(Generator().Table, table);
}

TEST_F(AdvancedGeneratorWindow, AFileThatCannotBeUsedShowsTheErrorAndChangesNothing) {
    Write("tone.wav"_s, ToneWav(4410, 10));
    Write("broken.wav"_s, kBrokenWav);
    // A data chunk too short for one frame.
    std::string empty = ToneWav(0, 1);
    // Byte 40 is the low byte of the data size, which follows the 36 bytes of RIFF and format
    // fields and the "data" tag. It now promises one byte, which is appended below, while a 16-bit
    // mono frame needs two.
    empty[40] = 1;
    Write("empty.wav"_s, empty + '\0');
    // Loads by path without a dialog, which gives the failures something to preserve and adds
    // nothing to Dialogs.
    Advanced->LoadCustomSample(At("tone.wav"_s));
    const auto cycle = Generator().CustomSample;
    const auto table = Generator().Table;

    for (const char* name : {"broken.wav", "empty.wav", "missing.wav"}) {
        // The steps run in the order in which they are scripted: the file dialog opens first, then
        // the error box.
        ChooseFile(name);
        Acknowledge();
        Advanced->OnLoadCustomSample();
    }
    // A cancelled dialog loads nothing and shows no error, hence four dialogs but three messages.
    ChooseFile(nullptr);
    Advanced->OnLoadCustomSample();
    ASSERT_EQ(Messages.size(), 3u);
    for (const std::string& message : Messages) EXPECT_EQ(message.rfind("Error: ", 0), 0u) << message;
    // Messages follow the order of the files, so index 1 belongs to "empty.wav".
    EXPECT_EQ(Messages[1], "Error: Empty audio file.");
    EXPECT_EQ(Dialogs.size(), 4u);
    EXPECT_TRUE(Generator().HasCustomSample);
    EXPECT_EQ(Generator().CustomSample, cycle);
    EXPECT_EQ(Generator().Table, table);
    // No scripted answer is left over, so the expected dialogs and boxes did open.
    EXPECT_EQ(System.GetPendingSteps(), 0u);
}

class AdvancedSettingsPicture : public RShippedStyleTest {};

// Sets the generator up before the window is made, so the window has to take its first state from
// the settings and not from change events.
TEST_P(AdvancedSettingsPicture, TheWindowWithItsCurves) {
    RSignalGenerator::FillShapeNames();
    RSignalGenerator given;
    auto owner = MakeWindow<RTestWindow>("Owner", RSize{300, 200});
    auto& editor = owner->Add<RSignalGeneratorEditor>("Generator"_s, given);
    owner->Show();
    RSignalGenerator& generator = editor.GetEditedGenerator();
    generator.TransformEnable = true;
    generator.Transform.Points = {REnvelopePoint{.X = 0, .Y = 0}, REnvelopePoint{.X = 0.4, .Y = 0.7},
                                  REnvelopePoint{.X = 1, .Y = 1}};
    generator.Skew = 0.3;
    generator.HarmonicLevels[1] = 0.5;
    auto window = MakeWindow<RSignalGeneratorEditorAdvanced>(editor);
    window->ShowModeless(&editor);
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("generator_advanced_settings"));
    // Only the first transformation was enabled, so its graph is active and the amplitude graph
    // stays disabled.
    EXPECT_TRUE(window->GetTransformGraph().HasFlag(RControlFlag::ChildrenEnabled));
    EXPECT_FALSE(window->GetAmplitudeTransformGraph().HasFlag(RControlFlag::ChildrenEnabled));
    // The window goes before its owner, because the owner holds the editor that the window works
    // on.
    window.reset();
    owner.reset();
}

// Runs the picture test once for each style in the list.
INSTANTIATE_TEST_SUITE_P(Styles, AdvancedSettingsPicture, R_SHIPPED_STYLES);

}  // namespace
