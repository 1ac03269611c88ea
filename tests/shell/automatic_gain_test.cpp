/*
 * Checks that the automatic gain moves a measured level difference into the output gain parameter,
 * both for the live settings and for a whole preset file. The fixture owns a plug-in with an open
 * editor and supplies a callback that stands in for the host: whenever the code under test waits,
 * the callback feeds noise through ProcessAudio and records the cursor and any progress window.
 * Preset tests write a file, run the pass with that callback, then load each stored preset to read
 * its gain back. The preset file is deleted both before and after a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "dialogs/message_dialog_window.h"
#include "dialogs/progress_window.h"
#include "gui_controls/controls/button.h"
#include "gui_core/windows.h"
#include "io/file.h"
#include "io/xml_item.h"
#include "plugin/effect/store_request.h"
#include "presets/preset_manager_base.h"
#include "shell/automatic_gain.h"
#include "shell/header_bar.h"
#include "support/plugin/test_plugin.h"
#include "support/shell/editor_fixture.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 441;
/// What the gain of a factor 2 adds, in decibels.
const double kDouble = 20.0 * std::log10(2.0);

/// The test effect multiplies by "Gain", so with a gain below 1 the automatic gain measures its inverse. A second
/// record, in decibels, stands for the output gain that the measurement moves into.
class AutomaticGain : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Plugin = MakeTestPlugin();
        // The running test's name is part of the word, so each test binds the preset manager under
        // a name of its own.
        KindWord = "GainTest"_s + RString(testing::UnitTest::GetInstance()->current_test_info()->name());
        Plugin->BindPresetManager(KindWord);
        // A file left by an interrupted run would otherwise be played by tests that expect no
        // presets. The path comes from the preset manager, so this follows the binding.
        RemovePresets();
        TestEffect& effect = GetTestEffect(*Plugin);
        // The flag moves from kGain to kTime, so the result lands in kTime and the multiplier
        // under test stays as it was set.
        effect.Records[TestEffect::kGain].OutputGain = false;
        RPluginParameterDescription& output = effect.Records[TestEffect::kTime];
        // The range has to hold the largest expected result, 2 * kDouble or about 12.04 dB.
        output.Float.Setup(-24, 24, 0);
        output.TextCallback = nullptr;
        output.OutputGain = true;
        SetMultiplier(0.5);
        Editor = OpenEditor(*Plugin);
        // An exception here makes the test fail before its body can use the null editor.
        if (!Editor) throw std::runtime_error("no editor");
    }
    void TearDown() override {
        // Needs the plug-in for the file path, so it comes before the reset.
        RemovePresets();
        Plugin.reset();
        EditorTest::TearDown();
    }

    // The parameter holds half the multiplier: 0.5 is set as 0.25, and 2 would be the full 1.0.
    void SetMultiplier(double gain) { Plugin->SetParameter(TestEffect::kGain, gain / 2); }
    double GetOutputGain() const { return GetTestEffect(*Plugin).Records[TestEffect::kTime].Float.Value; }

    /// Plays noise, as the host does meanwhile, and notes what the windows show.
    void Play(int32_t milliseconds) {
        // Direct calls from a test count as well, so tests that play beforehand set Waits back to
        // 0.
        ++Waits;
        // Noted during the wait because the forced cursor is gone again once the run has ended.
        Cursors.push_back(RWindows::Get().GetForcedCursor());
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* progress = dynamic_cast<RProgressWindow*>(top); progress && progress->IsShown()) {
                Progress = progress;
            }
        }
        TestChannels inputs(1, 2, kBlock), outputs(1, 2, kBlock);
        // Compares in samples: 100 ms are 4410 samples, so 10 blocks of 441. A duration that is no
        // multiple of 10 ms is rounded up to a whole block.
        for (int32_t played = 0; played < milliseconds * kRate / 1000; played += kBlock) {
            // Each block gets the next seed, so the noise does not repeat, yet every run of a test
            // hears the same sequence.
            inputs.FillNoise(static_cast<uint32_t>(Seed++));
            Plugin->ProcessAudio(inputs.GetTable(), outputs.GetTable(), kBlock, true);
        }
    }
    RAudioWait Player() {
        return [this](int32_t milliseconds) { Play(milliseconds); };
    }

    // The preset file

    void RemovePresets() {
        const RString path = Plugin->PresetManager.GetPresetsFilePath();
        if (RFile::Exists(path)) RFile::Delete(path);
    }
    /// One preset of each multiplier, the second in a folder, each with the output gain at 0 dB.
    void WritePresets(const std::vector<double>& multipliers) {
        RXmlItem root(KindWord + "presets"_s);
        for (size_t i = 0; i < multipliers.size(); ++i) {
            // Only index 1 goes into the folder. With three multipliers, presets 0 and 2 sit at
            // the root and preset 1 below it.
            RXmlItem& folder = i == 1 ? root.AddSubItem("Directory"_s) : root;
            if (i == 1) folder.SetAttribute("Name"_s, "Folder"_s);
            RXmlItem& preset = folder.AddSubItem("preset"_s);
            preset.SetAttribute("name"_s, "Preset " + RString::Number(static_cast<int64_t>(i)));
            // An arbitrary mark that lets a test see whether the attributes survive when a preset
            // is stored again.
            preset.SetAttribute("ExchangeIndex"_s, "7"_s);
            SetMultiplier(multipliers[i]);
            Plugin->StoreSettings(RStoreRequest::Save(preset));
        }
        RPresetManagerBase::WritePresetFile(Plugin->PresetManager.GetPresetsFilePath(), root);
    }
    /// The output gain that each preset of the file holds, and its name and exchange mark.
    std::vector<double> StoredOutputGains(std::vector<std::string>* marks = nullptr) {
        auto root = RPresetManagerBase::ReadFileForChange(Plugin->PresetManager.GetPresetsFilePath(), "x"_s);
        std::vector<RXmlItem*> presets;
        RPresetManagerBase::CollectPresets(*root, presets);
        std::vector<double> gains;
        for (RXmlItem* preset : presets) {
            RXmlItem plain;
            RPresetManagerBase::ExpandPresetItem(*preset, plain);
            Plugin->StoreSettings(RStoreRequest::Load(plain));
            gains.push_back(GetOutputGain());
            if (marks)
                marks->push_back((plain.GetAttribute("name"_s) + "/" + plain.GetAttribute("ExchangeIndex"_s)).ToUtf8());
        }
        return gains;
    }

    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin;
    // Not owned here; it must not be used once Plugin has been reset.
    RCustomEditor* Editor = nullptr;
    RString KindWord;
    int32_t Waits = 0;
    int32_t Seed = 1;
    std::vector<std::optional<RStdCursor>> Cursors;
    // Compared with null only, since the window may be gone when the test looks at it.
    RProgressWindow* Progress = nullptr;
};

TEST_F(AutomaticGain, WithTheCompensationOffItRunsForFourSecondsUnderAProgressWindow) {
    RComputeAutomaticGain(*Plugin, *Editor, Player());
    EXPECT_EQ(Waits, 40);
    // A multiplier of 0.5 needs a factor of 2, which is about 6.02 dB.
    EXPECT_NEAR(GetOutputGain(), kDouble, 0.05);
    EXPECT_FALSE(Plugin->AutoGainEnabled);
    // With the factor still at 2, the level would be corrected twice, once by it and once by the
    // output gain.
    EXPECT_EQ(Plugin->GetAutoGainFactor(), 1.0) << "processing no longer compensates";
    for (const auto& cursor : Cursors) EXPECT_EQ(cursor, RStdCursor::Wait);
    EXPECT_EQ(RWindows::Get().GetForcedCursor(), std::nullopt);
    EXPECT_NE(Progress, nullptr) << "a progress window was shown";
}

TEST_F(AutomaticGain, WithTheCompensationOnTheGainMovesAtOnce) {
    Plugin->AutoGainEnabled = true;
    Plugin->InitProcessing();
    // Gives the running compensation 300 blocks to measure, so that the call below has a result at
    // hand and need not wait.
    Play(3000);
    Waits = 0;
    RComputeAutomaticGain(*Plugin, *Editor, Player());
    EXPECT_EQ(Waits, 0);
    EXPECT_NEAR(GetOutputGain(), kDouble, 0.05);
    EXPECT_TRUE(Plugin->AutoGainEnabled);
}

TEST_F(AutomaticGain, WithoutAudioNothingChanges) {
    // The player returns without processing a block, so there is no measurement to apply.
    RComputeAutomaticGain(*Plugin, *Editor, [](int32_t) {});
    EXPECT_EQ(GetOutputGain(), 0.0);
    EXPECT_FALSE(Plugin->AutoGainEnabled);
}

TEST_F(AutomaticGain, CtrlAltAndShiftTogetherLevelThePresets) {
    WritePresets({0.5});
    // Without Shift the live settings are measured, which takes 40 waits and leaves the
    // compensation off. The same call with Shift waits once per preset and leaves it on, so the
    // two paths can be told apart.
    RSetAutomaticGain(*Plugin, *Editor, RModifier::Ctrl | RModifier::Alt, Player());
    EXPECT_FALSE(Plugin->AutoGainEnabled) << "the live settings were measured";
    EXPECT_EQ(Waits, 40);
    Waits = 0;
    RSetAutomaticGain(*Plugin, *Editor, RModifier::Ctrl | RModifier::Alt | RModifier::Shift, Player());
    EXPECT_EQ(Waits, 1) << "the one preset played";
    EXPECT_TRUE(Plugin->AutoGainEnabled);
}

TEST_F(AutomaticGain, ThePassLevelsEveryPresetAndStoresItAgain) {
    WritePresets({0.5, 0.25, 1.0});
    RProcessPresetGains(*Plugin, *Editor, Player());
    EXPECT_EQ(Waits, 3);
    EXPECT_TRUE(Plugin->AutoGainEnabled) << "left on";
    EXPECT_EQ(Plugin->AutoGainWindowSeconds, 3.0);
    EXPECT_EQ(Plugin->PresetManager.CurrentIndex, 2);
    // The presets of a folder come after those beside it.
    EXPECT_NEAR(Plugin->GetParameter(TestEffect::kGain), 0.125, 1e-6) << "the last preset stays loaded";

    std::vector<std::string> marks;
    const std::vector<double> gains = StoredOutputGains(&marks);
    ASSERT_EQ(gains.size(), 3u);
    // The gains follow the collected order 0, 2, 1: multiplier 0.5 gives 6.02 dB, 1.0 gives 0 dB
    // and 0.25 gives 12.04 dB.
    EXPECT_NEAR(gains[0], kDouble, 0.05);
    EXPECT_NEAR(gains[1], 0.0, 0.05);
    EXPECT_NEAR(gains[2], 2 * kDouble, 0.05);
    EXPECT_EQ(marks, (std::vector<std::string>{"Preset 0/7", "Preset 2/7", "Preset 1/7"}));
}

TEST_F(AutomaticGain, APresetThatCannotBeLoadedIsSkippedAndNothingIsStoredOverAnother) {
    WritePresets({0.5, 0.25, 1.0});
    bool first = true;
    RProcessPresetGains(*Plugin, *Editor, [&](int32_t milliseconds) {
        Play(milliseconds);
        // True on the first call only, so the file is cut down once.
        if (!std::exchange(first, false)) return;
        // The file loses the two later presets while the first one plays.
        auto root = RPresetManagerBase::ReadFileForChange(Plugin->PresetManager.GetPresetsFilePath(), "x"_s);
        root->RemoveSubItems("Directory"_s);
        std::vector<RXmlItem*> presets;
        RPresetManagerBase::CollectPresets(*root, presets);
        // With the folder gone, presets 0 and 2 are left, and the last of them is preset 2.
        presets.back()->Detach();
        RPresetManagerBase::WritePresetFile(Plugin->PresetManager.GetPresetsFilePath(), *root);
    });
    EXPECT_EQ(Waits, 1);
    const std::vector<double> gains = StoredOutputGains();
    ASSERT_EQ(gains.size(), 1u);
    // Applied twice, the gain would be near 12.04 dB.
    EXPECT_NEAR(gains[0], kDouble, 0.05) << "its gain was applied once";
}

TEST_F(AutomaticGain, AnErrorEndsThePassWithAMessage) {
    WritePresets({0.5, 0.25, 1.0});
    RString shown;
    bool progressShown = false;
    // Runs while the message box is open. Ending the box lets the pass return, and the same look
    // at the top windows tells whether the progress window is still shown.
    System->Script([&] {
        for (RControl* top : RWindows::Get().GetTopWindows()) {
            if (auto* progress = dynamic_cast<RProgressWindow*>(top); progress && progress->IsShown()) {
                progressShown = true;
            }
            if (auto* box = dynamic_cast<RMessageDialogWindow*>(top); box && box->GetWindowState().IsOpenAsDialog()) {
                shown = box->GetText();
                box->EndModal(RModalValue::Ok);
            }
        }
    });
    RProcessPresetGains(*Plugin, *Editor, [&](int32_t milliseconds) {
        Play(milliseconds);
        // A file that cannot be read whole must not be written back.
        WriteFile(Plugin->PresetManager.GetPresetsFilePath(), "<?xml version=\"1.0\"?><broken");
    });
    EXPECT_EQ(Waits, 1);
    EXPECT_FALSE(shown.IsEmpty());
    EXPECT_FALSE(progressShown) << "the progress closed before the message";
    EXPECT_EQ(System->GetPendingSteps(), 0u) << "the error was shown";
}

TEST_F(AutomaticGain, TheSetButtonWithTheCompensationOnAppliesItsGain) {
    Plugin->AutoGainEnabled = true;
    Plugin->InitProcessing();
    Play(3000);
    // The button takes no player, so the noise has to be played before it is pressed.
    Editor->GetHeaderBar()->OnSetAGC();
    EXPECT_NEAR(GetOutputGain(), kDouble, 0.05);
}

TEST_F(AutomaticGain, TheSetButtonReadsTheKeysThatAreHeldWhenItRuns) {
    // Without a preset file the pass has nothing to play, so the button's real waiting takes no time.
    System->HoldKeys(RModifier::Ctrl | RModifier::Alt | RModifier::Shift);
    Editor->GetHeaderBar()->OnSetAGC();
    // Releases the keys so that they do not affect what follows.
    System->HoldKeys({});
    EXPECT_TRUE(Plugin->AutoGainEnabled);
    EXPECT_EQ(Plugin->AutoGainWindowSeconds, 3.0);
    // The switch is brought up to date by the editor's refresh timer, so one interval has to pass
    // first.
    System->AdvanceTime(RCustomEditor::kRefreshInterval);
    EXPECT_TRUE(Editor->GetHeaderBar()->GetAGCButton()->IsSwitched()) << "the switch shows it on";
}

}  // namespace
