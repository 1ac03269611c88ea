#include <gtest/gtest.h>

#include <string>

#include "bench/bench.h"
#include "editors/graphs/peak_meter.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "io/xml_item.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"
#include "support/syncor/syncor_track.h"
#include "syncor/editor/syncor_editor.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// The editor's refresh period.
constexpr double kTick = 0.050;
constexpr double kRate = 48000;
constexpr RSize kEditorSize{640, 420};

/// Syncor's controls as the host shows them, in each shipped style, with two tracks 1 ms apart playing.
class SyncorEditorBench : public RShippedStyleTest {
protected:
    SyncorEditorBench() {
        for (int64_t at = 0; at < 24000; at += 480) {
            Early.Process(at, 480);
            Late.Process(at, 480);
        }
    }

    /// An editor window around the effect's controls, shown and painted once.
    RWindowPtr<RTestWindow> Open(RPluginEditorContext& context) {
        auto window = MakeWindow<RTestWindow>("Editor", kEditorSize);
        context.Container = &window->AddLayout<RLayoutClient>(0).Add<RContainer>("userArea");
        Early.GetEffect().CreateEditor(context);
        window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        window->Show();
        window->UpdateNow();
        return window;
    }

    std::string Name(const char* what) const { return PictureName(what); }

    Signal Source = Noise(static_cast<size_t>(kRate));
    SyncorTrack Early{kRate, {Source, Source}};
    SyncorTrack Late{kRate, {Delayed(Source, 48), Delayed(Source, 48)}};
};

TEST_P(SyncorEditorBench, ARefreshAgainstTheEditorsTick) {
    SyncorAudioEffectPlugin& effect = Early.GetEffect();
    RPluginEditorContext context;
    auto window = Open(context);
    RPeakMeter& meters = effect.GetMeters();
    int32_t round = 0;
    const double seconds = bench::Seconds([&] {
        // The audio thread's share between two ticks, and a delay that changes every time: the log row is laid out
        // anew at each refresh.
        const double level = 0.1 + 0.01 * (++round % 80);
        meters.SetPeak1(SyncorAudioEffectPlugin::kInputMeter, 0, level, 2400);
        meters.SetPeak1(SyncorAudioEffectPlugin::kCoherenceMeter, 0, level, 2400);
        meters.SetPeak2(SyncorAudioEffectPlugin::kCoherenceMeter, 0, level, 2400);
        effect.Records[SyncorAudioEffectPlugin::kDelay].Int.Value = round % 2;
        effect.ProcessUpdate();
        window->UpdateNow();
    });
    effect.EditorClosed(context);
    bench::Report(Name("syncor_editor_refresh_per_50ms_tick"), seconds / kTick, 0.05);
}

TEST_P(SyncorEditorBench, BuildingAndShowingTheControlsAgainstTheEditorsTick) {
    SyncorAudioEffectPlugin& effect = Early.GetEffect();
    const double seconds = bench::Seconds([&] {
        RPluginEditorContext context;
        auto window = Open(context);
        effect.EditorClosed(context);
    });
    bench::Report(Name("syncor_editor_opening_per_50ms_tick"), seconds / kTick, 0.12);
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, SyncorEditorBench, R_SHIPPED_STYLES);

}  // namespace
