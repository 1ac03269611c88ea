#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "gui_controls/controls/value_control.h"
#include "gui_core/layout_side.h"
#include "plugin/effect/audio_effect_plugin_host.h"
#include "shell/parameters/plugin_parameters_ext.h"
#include "support/gui_controls/controls/entry_recorder.h"
#include "support/gui_core/gui_fixture.h"
#include "support/plugin/recording_host.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

/// Syncor's parameter panel in each editor mode: every record must change by mouse and by typing, and the host must
/// hear of it.
class SyncorPanel : public RGuiTest, public testing::WithParamInterface<REditorMode> {
protected:
    SyncorPanel() : Track(kRate, {Signal(4800, 0.0f)}) {
        Plugin().HostAdapter = &Host;
        Plugin().EditorMode = GetParam();
        Panel = &Window->AddLayout<RLayoutClient>(0).Add<PluginParametersExt>("MainPluginParameters", Plugin());
        Panel->SetEffectHost(&Plugin().GetEffectHost());
        // As the editor frame does: the controls are measured at the first showing.
        Window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        Window->Show();
        System.ProcessMessages();
    }

    RKorvaneAudioEffectPlugin& Plugin() { return Track.GetPlugin(); }
    RPluginParameterDescription& Record(Syncor::Index index) { return Track.GetEffect().Records[index]; }

    RControlValue& ControlOf(Syncor::Index index) const {
        auto* control = dynamic_cast<RControlValue*>(Panel->FindParameterControl(index));
        if (!control) throw std::runtime_error("no value control");
        return *control;
    }
    RPoint Inside(const RControl& control) const { return control.GetWindowPosition() + RPoint{4, 4}; }

    /// The name of the host parameter that was told last, whether it was told the value that the host reads back,
    /// and that value.
    struct Sent {
        RString Name;
        bool Current = false;
        double Value = -1;
    };
    Sent LastSent() const {
        if (Host.Sent.empty()) return {};
        const auto [index, value] = Host.Sent.back();
        return {Track.GetPlugin().GetParameterName(index), value == Track.GetPlugin().GetParameter(index), value};
    }

    /// Opens the text entry with a Shift click, as every value control offers it, and confirms `text`.
    void Type(RControl& control, const RString& text) { TypeIntoEntry(System, *Window, Inside(control), text); }

    mutable SyncorTrack Track;
    RecordingHost Host;
    RWindowPtr<RTestWindow> Window = MakeWindow<RTestWindow>("Editor", RSize{900, 800});
    PluginParametersExt* Panel = nullptr;
};

TEST_P(SyncorPanel, TheHostSeesTheDelayMoveByMouseAndByTyping) {
    RControlValue& delay = ControlOf(Syncor::kDelay);
    System.Wheel(*Window, Inside(delay), 120);
    const int32_t wheeled = Record(Syncor::kDelay).Int.Value;
    EXPECT_GT(wheeled, 0);
    EXPECT_EQ(LastSent().Name, "Delay");
    EXPECT_TRUE(LastSent().Current);
    const double wheeledSent = LastSent().Value;

    Type(delay, "-7");
    EXPECT_EQ(Record(Syncor::kDelay).Int.Value, -7);
    EXPECT_EQ(LastSent().Name, "Delay");
    EXPECT_TRUE(LastSent().Current);
    EXPECT_LT(LastSent().Value, wheeledSent);
}

TEST_P(SyncorPanel, TheOtherRecordsTakeTheMouseAndTypedTextWithoutTellingTheHost) {
    struct Case {
        Syncor::Index Index;
        const char* Typed;
        double Stored;
    };
    // What is shown in milliseconds or decibels is also typed so.
    const Case cases[] = {{Syncor::kMaxDelay, "5", 0.005}, {Syncor::kNoiseFloor, "-40", 0.1}};
    for (const Case& c : cases) {
        RPluginParameterDescription& record = Record(c.Index);
        RControlValue& control = ControlOf(c.Index);
        const double before = record.Float.Value;
        System.Wheel(*Window, Inside(control), 120);
        EXPECT_GT(record.Float.Value, before) << record.Name.ToUtf8();
        Type(control, c.Typed);
        EXPECT_NEAR(record.Float.Value, c.Stored, 1e-12) << record.Name.ToUtf8();
    }

    // The lists step with the wheel, one way or the other.
    for (const Syncor::Index index : {Syncor::kAlgorithm, Syncor::kGroup}) {
        RPluginParameterDescription& record = Record(index);
        const int32_t chosen = record.Enum.Value;
        RControl& control = *Panel->FindParameterControl(index);
        System.Wheel(*Window, Inside(control), 120);
        if (record.Enum.Value == chosen) System.Wheel(*Window, Inside(control), -120);
        EXPECT_NE(record.Enum.Value, chosen) << record.Name.ToUtf8();
    }
    // Only "Delay" is automated.
    EXPECT_TRUE(Host.Sent.empty());
}

INSTANTIATE_TEST_SUITE_P(EditorModes, SyncorPanel,
                         testing::Values(REditorMode::Sliders, REditorMode::Knobs, REditorMode::Buttons));

}  // namespace
