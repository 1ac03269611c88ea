#include "syncor/editor/syncor_editor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "dialogs/message_dialog_window.h"
#include "dialogs/progress_window.h"
#include "editors/graphs/graph_editor.h"
#include "editors/graphs/peak_meter.h"
#include "graphics/bitmap.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "gui_core/windows.h"
#include "io/xml_item.h"
#include "support/core/printers.h"
#include "support/gui_core/gui_fixture.h"
#include "support/syncor/rate_and_block.h"
#include "support/syncor/syncor_editor_fixture.h"
#include "support/syncor/syncor_track.h"
#include "syncor/editor/syncor_reduction_display.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

/// Syncor's controls in a plain window, as the frame hands the effect its container.
class SyncorEditorTest : public SyncorEditorFixture {
protected:
    void Open(SyncorTrack& track, RSize size = {640, 440}) { SyncorEditorFixture::Open(track.GetEffect(), size); }

    SyncorEditor& Editor() const { return *Effect->GetEditor(); }

    RControl& Find(const char* id) const {
        RControl* control = Window->FindControl(id);
        if (!control) throw std::logic_error(id);
        return *control;
    }

    void ClickOn(RControl& control) { System.Click(*Window, control.GetWindowPosition() + RPoint{4, 4}); }
};

TEST_F(SyncorEditorTest, TheControlsAndWhereTheyLie) {
    SyncorTrack track(kRate, {Noise(4096), Noise(4096, 2)});
    Open(track);
    RControl& container = *Context.Container;
    RControl& analyse = Find("Analyse");
    RControl& bypass = Find("GroupBypass");
    RControl& mainTrack = Find("MainTrack");
    RControl& panel = Find("panel");
    RControl& log = Find("Log");
    RControl& invert = Find("INV");
    RControl& meters = Find("Meters");
    auto& graph = dynamic_cast<RGraphEditor&>(Find("Graph"));

    // The three commands side by side along the top, the log row under them, the meters on the right and the graph
    // filling the rest.
    EXPECT_EQ(analyse.GetRectInParent().Top, bypass.GetRectInParent().Top);
    EXPECT_LT(analyse.GetRectInParent().Right, bypass.GetRectInParent().Left);
    EXPECT_LT(bypass.GetRectInParent().Right, mainTrack.GetRectInParent().Left);
    EXPECT_GE(analyse.GetClientRect().GetHeight(), 32);
    EXPECT_GT(panel.GetRectInParent().Top, analyse.GetRectInParent().Bottom);
    EXPECT_GT(meters.GetRectInParent().Top, panel.GetRectInParent().Bottom);
    EXPECT_LT(graph.GetRectInParent().Right, meters.GetRectInParent().Left);
    EXPECT_EQ(container.GetClientLayoutControl(), &graph);
    EXPECT_FALSE(graph.HasFlag(RControlFlag::OverlayControl));
    EXPECT_GE(graph.GetClientRect().GetHeight(), 200);
    // The log takes four fifths of its row.
    EXPECT_NEAR(log.GetWidth(), 4.0 * invert.GetWidth(), 0.1 * log.GetWidth());
    EXPECT_EQ(analyse.GetFont(), RStdFont::Large1);
    EXPECT_EQ(invert.GetFont(), RStdFont::Large3);
    EXPECT_EQ(invert.GetControlType(), RControlType::NoBackground);

    // In, a spacer, C, a spacer, CM, between two scales.
    const std::vector<RControl*>& row = meters.GetLayouts().back()->GetControls();
    ASSERT_EQ(row.size(), 7u);
    EXPECT_NE(dynamic_cast<RPeakMeter::AxisdB*>(row[0]), nullptr);
    EXPECT_EQ(row[1]->GetId(), RString("In"));
    EXPECT_EQ(row[2]->GetId(), RString("Spacer"));
    EXPECT_EQ(row[3]->GetId(), RString("C"));
    EXPECT_EQ(row[5]->GetId(), RString("CM"));
    EXPECT_NE(dynamic_cast<RPeakMeter::AxisdB*>(row[6]), nullptr);
    EXPECT_EQ(Effect->GetMeters().GetItem(Syncor::kInputMeter), row[1]);
    // Each reading shows from the first paint on.
    EXPECT_EQ(dynamic_cast<RPeakMeter::Item&>(*row[1]).GetValueButton().GetShownContent()->GetText().ToUtf8(),
              "silence");

    // The graph shows its own two curves over its own frequency and decibel axes, and no box under the mouse.
    const SyncorReductionGraphs& graphs = Editor().GetGraphDisplay()->GetReductionGraphs();
    EXPECT_EQ(Editor().GetGraphEditor(), &graph);
    ASSERT_EQ(graph.GetGraphs().size(), 2u);
    EXPECT_EQ(graph.GetGraphs()[0], &graphs.Graphs[0]);
    EXPECT_EQ(graph.GetGraphs()[1], &graphs.Graphs[1]);
    EXPECT_EQ(graph.GetGraphs()[0]->ColorIndex, RStdColor::Blue);
    EXPECT_EQ(graph.GetGraphs()[1]->ColorIndex, RStdColor::Red);
    EXPECT_EQ(graph.XRenderer, &graphs.FrequencyAxis);
    EXPECT_EQ(graph.YRenderer, &graphs.DecibelAxis);
    EXPECT_FALSE(graph.HasOption(RGraphEditorOption::HoverValue));
    EXPECT_EQ(graph.GetXValueText(3.0).ToUtf8(), "1000 Hz");
    EXPECT_EQ(graph.GetYValueText(0.25).ToUtf8(), "-30.00 dB");

    // The help texts stay as written.
    EXPECT_TRUE(analyse.GetHelp().StartsWith("<name>Analyse button</name> starts the analysis."));
    EXPECT_GE(invert.GetHelp().Find("is blacken out"), 0);
    EXPECT_GE(meters.GetHelp().Find("decorellation"), 0);
    EXPECT_GE(graph.GetHelp().Find("same data.Note again"), 0);
    Close();
}

TEST_F(SyncorEditorTest, ButtonsShowAndChangeTheFlags) {
    SyncorTrack first(kRate, {Noise(4096)}), second(kRate, {Noise(4096, 3)});
    first.ChangeSettings([](RXmlItem& item) {
        item.SetAttribute("MainTrack", 1);
        item.SetAttribute("GroupBypass", 1);
        item.SetAttribute("InvertPhase", 1);
    });
    Open(first);
    auto& bypass = dynamic_cast<RButton&>(Find("GroupBypass"));
    auto& mainTrack = dynamic_cast<RButton&>(Find("MainTrack"));
    auto& invert = dynamic_cast<RButton&>(Find("INV"));
    EXPECT_TRUE(mainTrack.IsSwitched());
    EXPECT_TRUE(bypass.IsSwitched());
    // Opening the editor changes none of the flags.
    EXPECT_TRUE(invert.IsSwitched());
    EXPECT_TRUE(first.GetEffect().IsPhaseInverted());
    // Their states are the plug-in's: no window state may bring back another instance's.
    EXPECT_FALSE(bypass.HasFlag(RControlFlag::EnableSaveState));
    EXPECT_FALSE(mainTrack.HasFlag(RControlFlag::EnableSaveState));

    ClickOn(invert);
    EXPECT_FALSE(first.GetEffect().IsPhaseInverted());
    EXPECT_FALSE(invert.IsSwitched());
    ClickOn(bypass);
    EXPECT_FALSE(first.GetEffect().IsGroupBypassed());
    EXPECT_FALSE(bypass.IsSwitched());

    // "Main track" on the other instance moves the mark, and this editor follows at the GUI thread's next pass: the
    // command holds the process-wide lock, under which no control is laid out.
    second.GetEffect().ToggleMainTrack();
    EXPECT_FALSE(first.GetEffect().IsMainTrack());
    EXPECT_TRUE(mainTrack.IsSwitched());
    System.ProcessMessages();
    EXPECT_FALSE(mainTrack.IsSwitched());
    ClickOn(mainTrack);
    EXPECT_TRUE(first.GetEffect().IsMainTrack());
    EXPECT_FALSE(second.GetEffect().IsMainTrack());
    EXPECT_TRUE(mainTrack.IsSwitched());
    ClickOn(mainTrack);
    EXPECT_FALSE(first.GetEffect().IsMainTrack());
    EXPECT_FALSE(mainTrack.IsSwitched());
    Close();
}

TEST_F(SyncorEditorTest, TheLogRowFollowsTheDelay) {
    SyncorTrack track(44100, {Noise(4096)});
    track.ChangeSettings([](RXmlItem& item) { item.SetAttribute("RequestedDelay", 44); });
    Open(track);
    RStatic& log = *Editor().GetLogView();
    const RSTML* first = log.GetShownContent()->GetSTML();
    ASSERT_NE(first, nullptr);
    EXPECT_GE(Effect->GetLogViewText().Find(RString(">1.00</l3> ms")), 0);

    // A refresh that changes nothing lays nothing out; a new delay shows at the next one.
    Effect->ProcessUpdate();
    EXPECT_EQ(log.GetShownContent()->GetSTML(), first);
    Effect->Records[Syncor::kDelay].Int.Value = 397;
    Effect->ProcessUpdate();
    EXPECT_NE(log.GetShownContent()->GetSTML(), first);
    for (const char* part : {">441</l3> samples", ">10.00</l3> ms", ">343.2</l3> cm", ">135.1</l3> inch"}) {
        EXPECT_GE(Effect->GetLogViewText().Find(RString(part)), 0) << part;
    }
    Effect->Records[Syncor::kDelay].Int.Value = -50;
    for (const char* part : {">0</l3> samples", ">0.00</l3> ms", ">0.0</l3> cm", ">0.0</l3> inch"}) {
        EXPECT_GE(Effect->GetLogViewText().Find(RString(part)), 0) << part;
    }
    Close();
}

TEST_F(SyncorEditorTest, AStateLoadedOnAnotherThreadIsShownByTheGuiThread) {
    SyncorTrack track(kRate, {Noise(4096)});
    Open(track);
    RStatic& log = *Editor().GetLogView();
    const RSTML* before = log.GetShownContent()->GetSTML();
    std::thread loader([&] { track.ChangeSettings([](RXmlItem& item) { item.SetAttribute("RequestedDelay", 96); }); });
    loader.join();
    // Nothing of the controls was touched on the loading thread.
    EXPECT_EQ(log.GetShownContent()->GetSTML(), before);
    System.ProcessMessages();
    EXPECT_NE(log.GetShownContent()->GetSTML(), before);
    EXPECT_GE(Effect->GetLogViewText().Find(RString(">96</l3> samples")), 0);

    // A post that the editor did not live to see goes with it.
    std::thread late([&] { track.ChangeSettings([](RXmlItem& item) { item.SetAttribute("RequestedDelay", 5); }); });
    late.join();
    Close();
    System.ProcessMessages();
}

TEST_F(SyncorEditorTest, ClosingForgetsEveryControl) {
    const Signal tone = Sine(static_cast<size_t>(kRate), 1000, kRate, 0.5);
    SyncorTrack track(kRate, {tone, tone});
    Open(track);
    track.Process(0, 4800);
    Close();
    EXPECT_EQ(Effect->GetEditor(), nullptr);
    EXPECT_EQ(Effect->GetMeters().GetItem(Syncor::kInputMeter), nullptr);
    // Blocks no longer feed the meters, and a refresh finds nothing to do.
    Effect->GetMeters().ResetHold(Syncor::kInputMeter);
    track.Process(4800, 4800);
    EXPECT_EQ(Effect->GetMeters().Get(Syncor::kInputMeter).Hold, 0.0);
    Effect->ProcessUpdate();

    // A second editor, also one built over a frame that did not close the first.
    Open(track);
    RWindowPtr<RTestWindow> old = std::move(Window);
    Open(track);
    EXPECT_EQ(Effect->GetMeters().GetItem(Syncor::kInputMeter)->GetTopWindow().GetId(), RString("Editor"));
    EXPECT_TRUE(Window->ContainsControl(Effect->GetMeters().GetItem(Syncor::kInputMeter)));
    // The old frame's graph display outlived its editor: it still draws its own graphs, and deletes them with itself.
    ASSERT_NE(old->FindControl("Graph"), nullptr);
    EXPECT_EQ(dynamic_cast<RGraphEditor&>(*old->FindControl("Graph")).GetGraphs().size(), 2u);
    track.Process(0, 4800);
    System.Capture(*old);
    old.reset();
    Effect->ProcessUpdate();
    Close();
}

TEST_F(SyncorEditorTest, ASineAtHalfScaleReadsMinus6OnIn) {
    const Signal tone = Sine(static_cast<size_t>(kRate), 1000, kRate, 0.5);
    SyncorTrack track(kRate, {tone, tone});
    Open(track);
    for (int64_t at = 0; at < 24000; at += 480) track.Process(at, 480);
    Effect->ProcessUpdate();
    auto& in = dynamic_cast<RPeakMeter::Item&>(Find("In"));
    EXPECT_EQ(in.GetValueButton().GetShownContent()->GetText().ToUtf8(), "-6.02");
    EXPECT_GT(in.GetBar().GetHeight(), 50);
    // A click on the reading clears it; the meters keep their places.
    const RRect meters = Editor().GetMetersContainer()->GetRectInParent();
    ClickOn(in.GetValueButton());
    Effect->ProcessUpdate();
    System.ProcessMessages();
    EXPECT_EQ(in.GetValueButton().GetShownContent()->GetText().ToUtf8(), "silence");
    EXPECT_EQ(Editor().GetMetersContainer()->GetRectInParent(), meters);
    Close();
}

TEST_F(SyncorEditorTest, TheReductionGraphMapsDecadesAndDecibelsOntoThePlotAndItsZoom) {
    SyncorTrack track(kRate, {Noise(4096)});
    Open(track);
    RGraphEditor& graph = *Editor().GetGraphEditor();
    SyncorReductionGraph curve(*Effect, 0);
    const RRect plot = graph.GetPlotRect();
    ASSERT_TRUE(curve.PrepareTransform(graph));
    const RPointF low = curve.Map(SyncorReductionGraph::kLowDecade, 0.0);
    const RPointF high = curve.Map(SyncorReductionGraph::kHighDecade, -40.0);
    EXPECT_DOUBLE_EQ(low.X, plot.Left);
    EXPECT_DOUBLE_EQ(low.Y, plot.Top);
    EXPECT_NEAR(high.X, plot.Right, 1e-9);
    EXPECT_NEAR(high.Y, plot.Bottom, 1e-9);

    // Zoomed into the middle decade and the lower half of the levels.
    graph.WindowStartX = 1.0 / 3;
    graph.WindowEndX = 2.0 / 3;
    graph.WindowStartY = 0.0;
    graph.WindowEndY = 0.5;
    ASSERT_TRUE(curve.PrepareTransform(graph));
    EXPECT_NEAR(curve.Map(std::log10(200.0), -20.0).X, plot.Left, 1e-9);
    EXPECT_NEAR(curve.Map(std::log10(2000.0), -20.0).Y, plot.Top, 1e-9);
    EXPECT_NEAR(curve.Map(std::log10(2000.0), -40.0).X, plot.Right, 1e-9);

    Close();
}

}  // namespace
