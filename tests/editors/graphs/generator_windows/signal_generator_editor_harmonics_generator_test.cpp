/*
 * Drives the harmonics generator window with simulated input and compares what it writes into the
 * generator that the editor shows. A test prepares files, locks and dialog answers first, then
 * calls Open, which builds the window on the editor, and after that acts on its controls or
 * handlers. Values land in the generator directly, while the counted notices are read after
 * System.ProcessMessages. The last suite stands apart from that fixture: it builds its own owner,
 * editor and window and checks a picture of them in each shipped style.
 */
#include "editors/graphs/generator_windows/signal_generator_editor_harmonics_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/library.h"
#include "editors/graphs/generator_windows/generator_windows_fixture.h"
#include "editors/graphs/graph_editor.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/value_control.h"
#include "support/styles/shipped_style_test.h"

namespace {

using namespace generator_windows;
using RHarmonicsWindow = RSignalGeneratorEditorHarmonicsGenerator;

class HarmonicsGeneratorWindow : public GeneratorWindowsTest {
protected:
    // A second call replaces the window in Harmonics, so references taken from an earlier Open or
    // Value must not be used after it. Messages are processed here so that those from showing the
    // window do not reach counters a test sets up later.
    RHarmonicsWindow& Open(int32_t controlKind = 0) {
        Harmonics = MakeWindow<RHarmonicsWindow>(*Editor, controlKind);
        Harmonics->ShowModeless(Editor);
        System.ProcessMessages();
        return *Harmonics;
    }
    // Works on the window opened last, so Open must come first. The cast gives null both for an
    // unknown id and for a control of another type. It throws because ASSERT macros only work in
    // functions that return void.
    RControlValue& Value(const char* id) const {
        auto* control = dynamic_cast<RControlValue*>(Harmonics->FindControl(RString(id)));
        if (control == nullptr) throw std::logic_error(std::string("no value control ") + id);
        return *control;
    }

    // As a member of the derived fixture it is destroyed before the base's members, so the window
    // goes before the editor it was built on.
    RWindowPtr<RHarmonicsWindow> Harmonics;
};

TEST_F(HarmonicsGeneratorWindow, EachValueIsBoundToItsSettingAndResetsToItsDefault) {
    struct Case {
        const char* Id;
        // A pointer to member lets one loop read a different field of the generator for each row.
        double RSignalGenerator::*Field;
        double Default;
    };
    const Case cases[] = {
        {"Harmonicity", &RSignalGenerator::Harmonicity, 0.5},
        {"Slope", &RSignalGenerator::Slope, -0.5},
        {"Fullness", &RSignalGenerator::Fullness, 0.5},
        {"FundamentalMinimum", &RSignalGenerator::FundamentalMinimum, 0.75},
        {"Sharpen", &RSignalGenerator::PostSharpen, 0},
        {"Noise", &RSignalGenerator::PostNoise, 0},
        {"Clean", &RSignalGenerator::PostClean, 0},
        {"Compress", &RSignalGenerator::PostCompress, 0},
        {"Harmonize", &RSignalGenerator::PostHarmonize, 0},
        {"SampleRatio", &RSignalGenerator::SampleRatio, 1},
    };
    Open();
    // Counting starts after Open, so only the changes made by the loop are counted. Count returns
    // a reference, through which the later total is read.
    int32_t& randomized = Count(Editor->OnHarmonicsGeneratorChanged);
    int32_t& notified = Count(Editor->OnNotify);
    for (const Case& test : cases) {
        RControlValue& control = Value(test.Id);
        EXPECT_TRUE(dynamic_cast<RTracker*>(&control)) << test.Id;
        // Moves the value first so that the reset has something to undo.
        control.SetNormalizedValue(0.6, false);
        control.ResetToDefault();
        EXPECT_DOUBLE_EQ(Generator().*test.Field, test.Default) << test.Id;
        // A control that never writes its field could still pass the reset check, as the field may
        // have held its default from the start. This second move rules that out.
        control.SetNormalizedValue(0.9, false);
        EXPECT_NE(Generator().*test.Field, test.Default) << test.Id;
    }
    System.ProcessMessages();
    // Lower bounds only: ten rows must give at least ten changes, while a single notice may cover
    // many of them.
    EXPECT_GE(randomized, 10);
    EXPECT_GE(notified, 1);
}

TEST_F(HarmonicsGeneratorWindow, TheControlKindChoosesTrackersKnobsOrValueButtons) {
    for (const int32_t kind : {1, 2}) {
        Open(kind);
        RControlValue& control = Value("Slope");
        // Comparing the cast's result with the kind checks both directions: kind 1 must be a knob
        // and no value button, kind 2 the reverse.
        EXPECT_EQ(dynamic_cast<RKnob*>(&control) != nullptr, kind == 1) << kind;
        EXPECT_EQ(dynamic_cast<RValueButton*>(&control) != nullptr, kind == 2) << kind;
    }
}

TEST_F(HarmonicsGeneratorWindow, ARandomSeedFollowsTheSharedSequenceAndMakesNewHarmonics) {
    Open();
    int32_t& notified = Count(Editor->OnNotify);
    // The seed is shared static state. Setting it after Open keeps anything drawn during opening
    // from shifting the sequence.
    RLibrary::RandomSeed64 = 12345;
    const auto before = Generator().Magnitudes;
    auto* seed = dynamic_cast<RButton*>(Harmonics->FindControl("NewSeed"_s));
    ASSERT_NE(seed, nullptr);
    seed->Press(seed->GetWindowPosition());
    System.ProcessMessages();
    EXPECT_EQ(Generator().Seed, RLibrary::AdvanceSeed<uint64_t>(12345));
    Harmonics->OnNewSeed();
    // The press took one step from 12345 and the direct call takes the next, so the expected seed
    // is the step applied twice.
    EXPECT_EQ(Generator().Seed, RLibrary::AdvanceSeed(RLibrary::AdvanceSeed<uint64_t>(12345)));
    EXPECT_NE(Generator().Magnitudes, before);
    // The editor's bars show the new harmonics, not the ones it last read.
    EXPECT_EQ(Editor->Magnitudes, Generator().Magnitudes);
    EXPECT_EQ(Editor->Phases, Generator().Phases);
    System.ProcessMessages();
    EXPECT_EQ(notified, 2);
}

TEST_F(HarmonicsGeneratorWindow, ALoadedToneIsAnalysedAndTheMarkMovesTheAnalysis) {
    Write("saw.wav"_s, ToneWav(44100, 220, true));
    // Under the lock of a host that automates the generator.
    Editor->SetSettingsLock(&HostLock);
    Open();
    int32_t& notified = Count(Editor->OnNotify);
    // The answer is prepared beforehand because the dialog runs inside OnLoadFile.
    ChooseFile("saw.wav");
    Harmonics->OnLoadFile();
    ASSERT_EQ(Dialogs, std::vector<std::string>{"Analyse audio file"});
    EXPECT_EQ(Generator().SampleFilePath, At("saw.wav"_s));
    // Comparing addresses shows that the images look at the generator's own audio and not at a
    // copy.
    EXPECT_EQ(Harmonics->GetSampleImage().GetAudio(), &Generator().Sample);
    EXPECT_EQ(Harmonics->GetPeriodImage().GetAudio(), &Generator().SampleCycle);
    EXPECT_EQ(Generator().Mode, RSignalGeneratorMode::Harmonics);
    const std::string report = Generator().SampleAnalysisText.ToUtf8();
    EXPECT_NE(report.find("pitch "), std::string::npos) << report;
    EXPECT_EQ(Harmonics->GetLog().GetText().ToUtf8(), report);
    System.ProcessMessages();
    EXPECT_EQ(notified, 1);

    // Dragging the mark analyses another period.
    const auto table = Generator().Table;
    // Writes the fields directly and then fires the mark's change event, which stands in for a
    // drag.
    Generator().SamplePosition = 0.7;
    Generator().SampleRatio = 0.5;
    Harmonics->GetPositionMark().OnChange.Execute({});
    EXPECT_NE(Generator().Table, table);
    System.ProcessMessages();
    EXPECT_EQ(notified, 2);
}

/// A settings lock on one thread that tells whether the sample position changed while nobody held it.
class PositionWatch final : public RSynchronizer {
public:
    // Takes the current position as the last released one, so the position must have its starting
    // value before the watch is built.
    explicit PositionWatch(const double& position) : Position(position), Released(position) {}

    // Only the outermost Acquire compares, since the holder may change the position between nested
    // ones. If 0.5 was released and 0.47 is found here, somebody wrote without the lock. On one
    // thread there is nobody to wait for, so it grants at once.
    RWaitResult Acquire(int32_t /*timeout*/) override {
        if (Depth++ == 0 && Position != Released) ChangedUnheld = true;
        return RWaitResult::Acquired;
    }
    void Release() override {
        if (--Depth == 0) Released = Position;
    }
    // The second part catches a change after the last Release, which no later Acquire would
    // notice.
    bool WasChangedUnheld() const { return ChangedUnheld || (Depth == 0 && Position != Released); }

private:
    const double& Position;
    double Released;
    int32_t Depth = 0;
    bool ChangedUnheld = false;
};

TEST_F(HarmonicsGeneratorWindow, TheMarkMovesThePositionUnderTheSettingsLock) {
    Generator().SamplePosition = 0.5;
    PositionWatch watch(Generator().SamplePosition);
    Editor->SetSettingsLock(&watch);
    Open();
    RGraphEditor& graph = Harmonics->GetSampleGraph();
    auto& mark = Harmonics->GetPositionMark();
    const RRect& plot = graph.GetPlotRect();
    const int32_t column = mark.ToPixel(mark.XToPixel(0.5));
    const RPoint at = graph.GetWindowPosition() + RPoint{column, (plot.Top + plot.Bottom) / 2};
    System.Press(*Harmonics, at);
    // Moves left in steps of 4 pixels to 20 in all, where the button is then released.
    for (int32_t step = 1; step <= 5; ++step) System.MoveMouse(*Harmonics, at - RPoint{step * 4, 0});
    System.Release(*Harmonics, at - RPoint{20, 0});
    System.ProcessMessages();
    // Proves that the drag took hold; otherwise the lock check would pass on a mark that never
    // moved.
    EXPECT_LT(Generator().SamplePosition, 0.5);
    EXPECT_FALSE(watch.WasChangedUnheld());
    // The watch is a local while the editor belongs to the fixture, so the window goes and the
    // lock is detached before the watch does.
    Harmonics.reset();
    Editor->SetSettingsLock(nullptr);
}

TEST_F(HarmonicsGeneratorWindow, ABrokenFileShowsTheErrorAndACancelledDialogChangesNothing) {
    Write("tone.wav"_s, ToneWav(4410, 10));
    Write("broken.wav"_s, kBrokenWav);
    Open();
    Harmonics->LoadSample(At("tone.wav"_s));
    const auto magnitudes = Generator().Magnitudes;
    const std::string report = Generator().SampleAnalysisText.ToUtf8();

    ChooseFile("broken.wav");
    Acknowledge();
    Harmonics->OnLoadFile();
    ASSERT_EQ(Messages.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(Messages[0].rfind("Error: ", 0), 0u) << Messages[0];
    ChooseFile(nullptr);
    Harmonics->OnLoadFile();
    EXPECT_EQ(Dialogs.size(), 2u);
    EXPECT_EQ(Generator().SampleFilePath, At("tone.wav"_s));
    EXPECT_EQ(Generator().Sample.Length, 4410);
    EXPECT_EQ(Generator().Magnitudes, magnitudes);
    EXPECT_EQ(Generator().SampleAnalysisText.ToUtf8(), report);
    // No prepared dialog answer is left over.
    EXPECT_EQ(System.GetPendingSteps(), 0u);
}

TEST_F(HarmonicsGeneratorWindow, OpeningReadsTheRememberedFileOnlyWhenItCan) {
    Write("tone.wav"_s, ToneWav(4410, 10));
    Generator().SampleFilePath = At("tone.wav"_s);
    Open();
    EXPECT_EQ(Generator().Sample.Length, 4410);
    EXPECT_EQ(Harmonics->GetSampleImage().GetAudio(), &Generator().Sample);

    // A held sample is not read again, and a file that went leaves the sample empty.
    Generator().SampleFilePath = At("gone.wav"_s);
    Open();
    EXPECT_EQ(Generator().Sample.Length, 4410);
    // With the sample emptied, the next Open turns to the remembered path again.
    Generator().Sample.Create(1, 0);
    Open();
    EXPECT_EQ(Generator().Sample.Length, 0);
    EXPECT_EQ(Harmonics->GetSampleImage().GetAudio(), nullptr);
    EXPECT_EQ(Generator().SampleFilePath, At("gone.wav"_s));
}

class HarmonicsGeneratorPicture : public RShippedStyleTest {};

TEST_P(HarmonicsGeneratorPicture, TheWindowWithAnAnalysedSample) {
    RSignalGenerator::FillShapeNames();
    // Declared first so that the folder outlives the windows that use its file.
    ScratchFolder scratch;
    const RString path = RFile::NormalizePath(scratch.GetPath()) + u"/saw.wav";
    ScratchTest::WriteFile(path, ToneWav(44100, 220, true));
    RSignalGenerator given;
    auto owner = MakeWindow<RTestWindow>("Owner", RSize{300, 200});
    auto& editor = owner->Add<RSignalGeneratorEditor>("Generator"_s, given);
    owner->Show();
    auto window = MakeWindow<RHarmonicsWindow>(editor, 0);
    window->ShowModeless(&editor);
    window->LoadSample(path);
    System->ProcessMessages();
    System->SavePicture(*window, PictureName("harmonics_generator"));
    EXPECT_GE(window->GetSampleGraph().GetPlotRect().GetWidth(), 150);
    // The dense waveform is a solid band in the text colour, which stands out in a dark plot as in a light one.
    const RGraphEditor& graph = window->GetSampleGraph();
    const RColor text = graph.GetStyle().GetColor(RStdColor::Text, &graph, graph.GetDrawState());
    const RBitmap& image = window->GetSampleImage().GetImage();
    const RColor band = image.GetPixel(image.GetWidth() / 2, image.GetHeight() / 2);
    EXPECT_NEAR(band.Red, text.Red, 16);
    EXPECT_NEAR(band.Green, text.Green, 16);
    EXPECT_GT(band.Alpha, 200);
    // The window was built on the editor, which the owner holds, so it goes first.
    window.reset();
    owner.reset();
}

// Without this instantiation the parameterised test would not run.
INSTANTIATE_TEST_SUITE_P(Styles, HarmonicsGeneratorPicture, R_SHIPPED_STYLES);

}  // namespace
