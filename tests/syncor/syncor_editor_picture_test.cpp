#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/graphs/graph_editor.h"
#include "editors/graphs/peak_meter.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "io/xml_item.h"
#include "support/core/printers.h"
#include "support/editors/graphs/label_fit.h"
#include "support/graphics/pictures.h"
#include "support/gui_core/gui_fixture.h"
#include "support/styles/shipped_style_test.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_track.h"
#include "syncor/editor/syncor_editor.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

/// Whether `inner` lies wholly inside `outer`.
bool Inside(const RRect& inner, const RRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

bool Overlap(const RRect& a, const RRect& b) {
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

/// Syncor's controls at the editor's default size and enlarged, in each shipped style, with two tracks 1 ms apart
/// playing: the graph shows their notches, the meters their levels.
class SyncorEditorPicture : public RShippedStyleTest {
protected:
    /// The effect's controls in a window of `size`, in the container of `context`, as the editor frame opens them.
    RWindowPtr<RTestWindow> OpenEditor(SyncorAudioEffectPlugin& effect, RSize size, RPluginEditorContext& context) {
        auto window = MakeWindow<RTestWindow>("Editor", size);
        context.Container = &window->AddLayout<RLayoutClient>(0).Add<RContainer>("userArea");
        effect.CreateEditor(context);
        window->SetFlag(RControlFlag::AutoDetectMinimalSize);
        window->Show();
        return window;
    }
};

TEST_P(SyncorEditorPicture, DefaultAndEnlarged) {
    const Signal source = Noise(static_cast<size_t>(kRate));
    SyncorTrack early(kRate, {source, source});
    SyncorTrack late(kRate, {Delayed(source, 48), Delayed(source, 48)});
    early.ChangeSettings([](RXmlItem& item) {
        item.SetAttribute("RequestedDelay", 7);
        item.SetAttribute("MainTrack", 1);
        item.SetAttribute("InvertPhase", 1);
    });
    SyncorAudioEffectPlugin& effect = early.GetEffect();
    for (const RSize size : {RSize{560, 380}, RSize{960, 640}}) {
        RPluginEditorContext context;
        auto window = OpenEditor(effect, size, context);
        for (int64_t at = 0; at < 24000; at += 480) {
            early.Process(at, 480);
            late.Process(at, 480);
        }
        effect.ProcessUpdate();
        System->ProcessMessages();
        SavePicture(System->Capture(*window), PictureName(("syncor-editor-" + std::to_string(size.Width)).c_str()));

        // Nothing clipped or overlapping: every control lies inside the container, apart from its neighbours.
        const RRect area = context.Container->GetFullClientRect();
        SyncorEditor& editor = *effect.GetEditor();
        const std::vector<RControl*> controls = {editor.GetAnalyseButton(),   editor.GetBypassAllButton(),
                                                 editor.GetMainTrackButton(), editor.GetLogView()->GetParent(),
                                                 editor.GetMetersContainer(), editor.GetGraphEditor()};
        for (size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(Inside(controls[i]->GetRectInParent(), area)) << controls[i]->GetId();
            for (size_t j = i + 1; j < controls.size(); ++j) {
                EXPECT_FALSE(Overlap(controls[i]->GetRectInParent(), controls[j]->GetRectInParent()))
                    << controls[i]->GetId() << " " << controls[j]->GetId();
            }
        }
        // The texts fit their buttons, and the log row shows all four cells.
        for (RButton* button : {editor.GetAnalyseButton(), editor.GetBypassAllButton(), editor.GetMainTrackButton()}) {
            EXPECT_GE(button->GetClientRect().GetWidth(), button->ComputeContentSize().Width) << button->GetId();
        }
        EXPECT_GE(editor.GetLogView()->GetClientRect().GetHeight(), editor.GetLogView()->ComputeContentSize().Height);
        EXPECT_GE(editor.GetGraphEditor()->GetPlotRect().GetHeight(), 100);
        // A cleared reading reads "silence" without moving the meters.
        const RRect meters = editor.GetMetersContainer()->GetRectInParent();
        effect.GetMeters().ResetAllHolds();
        effect.ProcessUpdate();
        System->ProcessMessages();
        EXPECT_EQ(editor.GetMetersContainer()->GetRectInParent(), meters);
        effect.EditorClosed(context);
    }
}

/// A track that an analysis left out says why in its log view, whole, at each size of the editor and without widening
/// it: a track 12.4 ms behind the main track, further than "Maximum delay", and then every other reason in its longest
/// form. Those that advise the user are photographed.
TEST_P(SyncorEditorPicture, EveryReasonReadsWhole) {
    const Signal source = Noise(static_cast<size_t>(4 * kRate));
    SyncorTrack main(kRate, {source, source});
    SyncorTrack far(kRate, {Delayed(source, 595), Delayed(source, 595)});
    main.ChangeSettings([](RXmlItem& item) { item.SetAttribute("MainTrack", 1); });
    PressAnalyse(main.GetEffect());
    for (int64_t at = 0; at < 3 * static_cast<int64_t>(kRate); at += 480) {
        main.Process(at, 480);
        far.Process(at, 480);
    }
    SyncorAudioEffectPlugin& effect = far.GetEffect();
    ASSERT_EQ(effect.GetAnalysisReason(), SyncorAnalysisReason::BeyondMaximumDelay);
    std::vector<RString> rows = {effect.GetLogViewText()};
    for (const RString& row : SyncorAudioEffectPlugin::GetNotMeasuredRows()) {
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
    for (const RSize size : {RSize{560, 380}, RSize{960, 640}}) {
        RPluginEditorContext context;
        auto window = OpenEditor(effect, size, context);
        effect.ProcessUpdate();
        System->ProcessMessages();
        EXPECT_EQ(window->GetSize().Width, size.Width);
        RStatic& log = *effect.GetEditor()->GetLogView();
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].ToUtf8());
            // The analysis's own row first, as the editor shows it; the others as it would.
            if (i > 0) log.SetContent(RContentData::CreateFromSTML(rows[i]));
            System->ProcessMessages();
            if (i == 0 || rows[i].Find(RString(":")) >= 0) {
                SavePicture(
                    System->Capture(*window),
                    PictureName(("syncor-reason-" + std::to_string(size.Width) + "-" + std::to_string(i)).c_str()));
            }
            for (const RCutLabel& cut : FindCutLabels(*window)) ADD_FAILURE() << cut;
        }
        effect.EditorClosed(context);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStyles, SyncorEditorPicture, R_SHIPPED_STYLES);

}  // namespace
