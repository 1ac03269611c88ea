/*
 * Drives the default editor's panel over a complete test plug-in and follows each change in both
 * directions. Mouse and keyboard input goes through the window to a control, from there to the
 * effect's record, and on to a recording host as a normalized value. The other way, a parameter
 * set on the plug-in reaches its control when the automation adapter updates the editor. Messages
 * must be processed after the window is shown and after some of the inputs before the results can
 * be read.
 */
#include "shell/parameters/plugin_parameters_ext.h"

#include <utility>
#include <vector>

#include "gui_controls/controls/check_box.h"
#include "gui_controls/controls/edit.h"
#include "gui_controls/controls/value_control.h"
#include "gui_core/caption_button.h"
#include "gui_core/layout_side.h"
#include "plugin/effect/audio_effect_plugin_host.h"
#include "support/gui_controls/controls/entry_recorder.h"
#include "support/plugin/recording_host.h"
#include "support/plugin/test_plugin.h"

namespace {

/// The default editor's panel over the test plug-in: every change by mouse or keyboard must reach the host.
class ParameterPanelOfThePlugin : public RGuiTest {
protected:
    // The editor mode is set before the effect's host is attached, because the controls are chosen
    // then. Sliders make the numbers trackers, the kind the tests ask for.
    ParameterPanelOfThePlugin() {
        Plugin->HostAdapter = &Host;
        Plugin->EditorMode = REditorMode::Sliders;
        Panel = &Window->AddLayout<RLayoutClient>(0).Add<PluginParametersExt>("MainPluginParameters", *Plugin);
        Panel->SetEffectHost(&Plugin->GetEffectHost());
        Window->Show();
        System.ProcessMessages();
    }

    // Throws for a missing control or one of another kind, so a test ends with a message and never
    // gets a reference to nothing.
    template <typename T>
    T& ControlOf(TestEffect::Index index) {
        auto* control = dynamic_cast<T*>(Panel->FindParameterControl(index));
        if (!control) throw std::runtime_error("no control of that kind");
        return *control;
    }
    static RPoint At(const RControl& control, RPoint offset = {4, 4}) { return control.GetWindowPosition() + offset; }

    /// Opens the text entry of a value control with a Shift click, and confirms `text`.
    void Type(RControl& control, const RString& text) { TypeIntoEntry(System, *Window, At(control), text); }

    // Members are destroyed in reverse order, so the window and its panel go before the plug-in
    // they refer to. Panel doesn't own what it points to.
    std::unique_ptr<RKorvaneAudioEffectPlugin> Plugin = MakeTestPlugin();
    TestEffect& Effect = GetTestEffect(*Plugin);
    RecordingHost Host;
    RWindowPtr<RTestWindow> Window = MakeWindow<RTestWindow>("Editor", RSize{600, 500});
    PluginParametersExt* Panel = nullptr;
};

TEST_F(ParameterPanelOfThePlugin, TheHostSeesWhatTheMouseChanges) {
    EXPECT_EQ(Plugin->ParameterPanel, Panel);
    auto& gain = ControlOf<RTracker>(TestEffect::kGain);
    // Three pixels from the right edge is close to the maximum. The exact value depends on the
    // width, so the test only asks for more than 1.5 and compares the host with the plug-in.
    System.Click(*Window, At(gain, {gain.GetWidth() - 3, 4}));
    EXPECT_GT(Effect.Records[TestEffect::kGain].Float.Value, 1.5);
    EXPECT_DOUBLE_EQ(Host.LastFor(TestEffect::kGain), Plugin->GetParameter(TestEffect::kGain));
    EXPECT_EQ(Effect.LastChanged, TestEffect::kGain);

    auto& mode = ControlOf<RSwitcher>(TestEffect::kMode);
    // One notch of the wheel. The test leaves the direction open and only asks that the mode is no
    // longer 1.
    System.Wheel(*Window, At(mode), 120);
    EXPECT_NE(Effect.Records[TestEffect::kMode].Enum.Value, 1);
    EXPECT_DOUBLE_EQ(Host.LastFor(TestEffect::kMode), Plugin->GetParameter(TestEffect::kMode));

    auto& invert = ControlOf<RCheckBox>(TestEffect::kInvert);
    System.Click(*Window, At(invert));
    EXPECT_TRUE(Effect.Records[TestEffect::kInvert].Switch.Value);
    EXPECT_EQ(Host.LastFor(TestEffect::kInvert), 1);

    // The band's switch, in its caption.
    RControl& band = *Panel->FindParameterControl(TestEffect::kBand);
    band.GetSpecialCaptionButtons().front()->OnToggled(false);
    System.ProcessMessages();
    EXPECT_FALSE(Effect.BandEnabled);
    EXPECT_EQ(Host.LastFor(TestEffect::kBand), 0);
}

TEST_F(ParameterPanelOfThePlugin, TheHostSeesWhatIsTyped) {
    Type(ControlOf<RTracker>(TestEffect::kGain), "0.5");
    EXPECT_DOUBLE_EQ(Effect.Records[TestEffect::kGain].Float.Value, 0.5);
    // The host receives the share of the range: 0.5 out of 2 is 0.25.
    EXPECT_DOUBLE_EQ(Host.LastFor(TestEffect::kGain), 0.25);

    Type(ControlOf<RTracker>(TestEffect::kOffset), "8 samples");
    EXPECT_EQ(Effect.Records[TestEffect::kOffset].Int.Value, 8);
    // The typed unit is accepted, and 8 lies 40 steps above the minimum of a range that is 64
    // wide.
    EXPECT_DOUBLE_EQ(Host.LastFor(TestEffect::kOffset), 40.0 / 64);

    // The time shows milliseconds, and reads what is typed as such.
    Type(ControlOf<RTracker>(TestEffect::kTime), "5");
    EXPECT_DOUBLE_EQ(Effect.Records[TestEffect::kTime].Float.Value, 0.005);
    EXPECT_DOUBLE_EQ(Host.LastFor(TestEffect::kTime), Plugin->GetParameter(TestEffect::kTime));

    auto& comment = ControlOf<REdit>(TestEffect::kComment);
    System.Click(*Window, At(comment));
    for (const char16_t character : u"Hi") {
        // The loop over the literal also meets its closing zero, which must not be typed.
        if (character) System.TypeCharacter(character);
    }
    System.ProcessMessages();
    EXPECT_EQ(Effect.Records[TestEffect::kComment].Text, "Hi");
}

TEST_F(ParameterPanelOfThePlugin, AChangeByTheHostRefreshesItsControl) {
    RAudioPlugin::AutomationAdapter* gain = nullptr;
    for (RAudioPlugin::AutomationAdapter* adapter : Plugin->GetAutomationAdapters()) {
        if (adapter->FirstIndex == TestEffect::kGain) gain = adapter;
    }
    ASSERT_NE(gain, nullptr);
    // The normalized 0.75 becomes 1.5 in the record at once, while the control waits for
    // UpdateEditor.
    Plugin->SetParameter(TestEffect::kGain, 0.75);
    EXPECT_DOUBLE_EQ(Effect.Records[TestEffect::kGain].Float.Value, 1.5);
    // What the update thread has the GUI thread do some time later.
    gain->UpdateEditor();
    EXPECT_EQ(ControlOf<RTracker>(TestEffect::kGain).GetShownContent()->GetText(), "1.5000");

    // Without the panel the plug-in refreshes nothing.
    Window->DeleteChildren();
    EXPECT_EQ(Plugin->ParameterPanel, nullptr);
    gain->UpdateEditor();
}

}  // namespace
