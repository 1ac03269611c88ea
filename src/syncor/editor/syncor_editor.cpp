/*
 * Builds the plug-in's controls into the frame's container and keeps them in step with the effect.
 * Clicks go from the buttons to the effect, and the effect's state comes back through ShowLogView,
 * MetersReset and Refresh. The controls are held by weak pointers, which are tested before use
 * because the container may delete them first. FormatLogView always goes through a posted event,
 * MetersReset only when called off the GUI thread, and both events are connected before the
 * controls are built.
 */
#include "syncor/editor/syncor_editor.h"

#include <vector>

#include "core/thread.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "editors/graphs/graph_editor.h"
#include "editors/graphs/peak_meter.h"
#include "gui_controls/controls/button.h"
#include "gui_controls/controls/spacer.h"
#include "gui_controls/controls/static.h"
#include "gui_core/layout_corner.h"
#include "gui_core/layout_side.h"
#include "gui_core/panel.h"
#include "plugin/plugin_shell.h"
#include "syncor/editor/syncor_log_view.h"
#include "syncor/editor/syncor_reduction_display.h"
#include "syncor/syncor_audio_effect_plugin.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

constexpr int32_t kCommandHeight = 32;
constexpr int32_t kGraphHeight = 200;
// This and the next value go into Placement.Ratio.X of the two controls that share the log row,
// 400 for the log against 100 for the switch.
constexpr int32_t kLogRatio = 400;
constexpr int32_t kInvertRatio = 100;
constexpr RSize kSpacerSize{2, 2};
/// Around the meters: room above their names and below their buttons.
constexpr int32_t kMetersTop = 4;
constexpr int32_t kMetersBottom = 10;

// The help texts are kept untranslated and pass through RTranslate when a control is built.
// Adjacent literals are joined without a separator, so a piece that ends between two words needs
// its trailing space.
constexpr const char* kAnalyseHelp =
    "<name>Analyse button</name> starts the analysis. Start playback in your host at an averagely loud position and "
    "press this button. The processing will take a few seconds and new settings will appear immediately. If you won't "
    "be satisfied with the results, you can just press the button again to proceed with another analysis. The reason "
    "is, that in most real cases there is no perfect solution and results highly depend on actual part of the song "
    "being played during the analysis.";
constexpr const char* kBypassAllHelp =
    "<name>Bypass all button</name> bypasses all plugins in the group as opposed to standard bypass, which overrides "
    "just the single instance. Bypassing all lets you check how all tracks sounded without the automatic alignment.";
constexpr const char* kMainTrackHelp =
    "<name>Main track button</name> enables or disables this button as main track, which is considered the most "
    "relevant during the analysis. Generally the main track should contain all of the audio sources, for example the "
    "room microphone when processing drums, but a different track may work in each particular case. If you don't "
    "select any of the tracks, a random one will be chosen.";
constexpr const char* kLogViewHelp =
    "<name>Log view</name> displays performed delay in samples, milliseconds, and approximated distance in "
    "centimeters and inches.";
constexpr const char* kInvertHelp =
    "<name>INV button</name> is blacken out if the phase has been inverted. You can change the state by clicking on "
    "it.";
constexpr const char* kMetersHelp =
    "<name>Meters</name> provide useful information about audio being processed. With the exception of the In meter, "
    "the meters are derived from the spectral analyser on the left. <p><p><value>In</value> shows input level of the "
    "track the plugin is placed on and it is the only meter relevant for the single track only. You can use it "
    "configure noise floor. <p><p><value>C</value> displays how much of the signal is cancelled. It is basically an "
    "average between all relevant frequencies. Similarly to the spectral analyzer there are 2 part available - a red "
    "one and a blue one. The <value>red part</value> of the meter is more important and shows current amount of "
    "cancellation, while <value>blue part</value> displays reduction of even the inaudible frequencies. Please refer "
    "to the spectrum analyzer for more information about red and blue graphs.<p><p><value>CM</value> is similar to C "
    "meter, but it shows the reduction of the most cancelled frequency. Therefore it is basically the maximum of all "
    "frequencies. Red and blue parts have the same meaning again.<p><p>If C or CM is more suitable depends on each "
    "particular audio material. In most cases C meter will be more reliable, since it averages the whole spectrum, "
    "while CM meter only shows the most affected frequency. <p>In the ideal case, when nothing is cancelled and "
    "everything is perfectly in phase, these meters show nothing. In the extreme case, where the signals are "
    "completely cancelled by each other, CM will show silence and C will be very low.Usually the close they are to "
    "0dB, the better, because then there is less cancellation between tracks. But note that you should always trust "
    "your ears. For example, in several cases you may smaller the cancellation using the <reference>Delay</reference> "
    "parameter, but this may cause decorellation between tracks, so that when panned to left and right, it creates an "
    "illusion that the instrument is placed on one side instead of in the center.<p><p>The numbers under the meters "
    "hold their extremes until you click them: under <value>In</value> the highest input level, under "
    "<value>C</value> and <value>CM</value> the lowest level that the cancellation left. So they still tell how much "
    "was cancelled before <reference>Analyse</reference> lined the tracks up, while the bars have risen to 0dB. Click "
    "a number to start all three afresh, or hold Ctrl as you click to start only that one.";
constexpr const char* kGraphHelp =
    "<name>Graph display</name> shows frequency cancellation. If this is not easy to read for you, you can watch the "
    "<reference>C and CM meters</reference> on the right instead. Graphs are computed using audio from all tracks in "
    "the group, therefore there is basically no need to open editors of multiple instances as they would show the "
    "same data.Note again, that you should trust your ears and not only the meters.There are 2 graphs available - "
    "blue and red.<p><p><value>Blue</value> graph shows approximate cancellations of each frequency. For broad-band "
    "audio materials it is usually pretty stable and gives you the idea of potential delay problems.<p><p><value>Red"
    "</value> graph shows approximate cancellations of each frequency weighted by their levels. Therefore this graph "
    "shows actual cancellations at the given moment and is rarely stable. This graph is usually more important, "
    "because it is more relevant to your current audio material as opposed to the blue graph, which shows reduction "
    "of frequencies that are almost silent. Therefore even if the blue graph looks scary, the red one may show no "
    "important cancellations, because the reduced frequencies are just not audible.<p><p>In ideal case nothing will "
    "be lost, so both graphs will show a horizontal line at 0dB. This would usually mean that the signals are "
    "identical, so you cannot expect it.However your goal will be to make the red graph as close to 0dB as possible "
    "for most frequencies.";

/// A command button in the large font. Its state, where it has one, is the plug-in's, never the window's.
RButton& AddCommand(RLayout& row, const char* id, const char* text, const char* help) {
    // The id names the control and the text is what the user sees; only the text is translated.
    // The reference returned lets the caller connect the click and keep a weak pointer.
    auto& button = row.Add<RButton>(id, RContentData::CreateFromText(RTranslate(text)));
    button.SetFont(RStdFont::Large1);
    button.MinimalClientSize.Height = kCommandHeight;
    button.SetHelp(RTranslate(help));
    return button;
}

/// A switch whose "on" shows its text in green.
void MakeSwitch(RButton& button, const char* text) {
    // Both faces carry the same words, so a toggle changes the colour and not the label. Which
    // face shows is set by ShowLogView from the effect's state.
    button.SetSwitchable(true);
    auto switched = RContentData::CreateFromText(RTranslate(text));
    switched.MakeUnique().TextColor = RStdColor::Green;
    button.SetSwitchedContent(std::move(switched));
    // The flag it shows lives in the plug-in's state: a saved window must not bring back another instance's.
    button.ClearFlag(RControlFlag::EnableSaveState);
}

}  // namespace

// The build calls add their layouts in the order used here: two rows at the top, the meters at the
// right, then the graph as the client control.
SyncorEditor::SyncorEditor(SyncorAudioEffectPlugin& effect, RControl& container) : Effect(effect) {
    R_ASSERT_GUI_THREAD();
    // The handler calls ShowLogView and not FormatLogView, which would only post the request
    // again.
    OnFormatPosted.Connect(this, [this] { ShowLogView(); });
    // Delivered on the GUI thread, this call takes the direct branch of MetersReset and does the
    // work that the posting thread could not.
    OnMetersResetPosted.Connect(this, [this] { MetersReset(); });
    BuildCommands(container);
    BuildLogRow(container);
    BuildMeters(container);
    BuildGraph(container);
}

// The meter group is reached through the effect and outlives this editor, so it must let go of a
// container that belongs to the window. If the container is already gone, the weak pointer is null
// and the group is not called.
SyncorEditor::~SyncorEditor() {
    R_ASSERT_GUI_THREAD();
    // The meters stay attached only as long as they live; the container must no longer be repainted through us.
    if (MetersContainer) Effect.GetMeters().SetContainer(nullptr);
}

// Analyse is a plain command whose handler also receives its button. The other two are switches
// that only ask the effect to toggle; their look follows from IsGroupBypassed and IsMainTrack when
// ShowLogView next runs.
void SyncorEditor::BuildCommands(RControl& container) {
    auto& row = container.AddLayout<RLayoutTop>();
    RButton& analyse = AddCommand(row, "Analyse", "Analyse", kAnalyseHelp);
    // The handler belongs to the effect and dies with either side; a click is posted, so the button still exists.
    analyse.OnClick.Connect(&Effect, [&effect = Effect, &analyse] { effect.OnAnalyse(analyse); });
    AnalyseButton = &analyse;

    RButton& bypass = AddCommand(row, "GroupBypass", "Bypass all", kBypassAllHelp);
    MakeSwitch(bypass, "Bypass all");
    bypass.OnClick.Connect(&Effect, &Syncor::ToggleGroupBypass);
    BypassAllButton = &bypass;

    RButton& mainTrack = AddCommand(row, "MainTrack", "Main track", kMainTrackHelp);
    MakeSwitch(mainTrack, "Main track");
    mainTrack.OnClick.Connect(&Effect, &Syncor::ToggleMainTrack);
    MainTrackButton = &mainTrack;
}

void SyncorEditor::BuildLogRow(RControl& container) {
    // The panel is first created in the container and then placed by a layout of its own; the log
    // and the switch go into a row inside the panel.
    auto& panel = container.Add<RPanel>("panel", RPanel::Framed);
    container.AddLayout<RLayoutTop>().AddControl(panel);
    auto& row = panel.AddLayout<RLayoutTop>();

    auto& log = row.Add<SyncorLogView>("Log");
    log.Placement.Ratio.X = kLogRatio;
    // As wide as the delay row, and room for every reason that an analysis may give at that width.
    std::vector<RString> rows = {Effect.GetDelayRowText()};
    // Moving the strings out relies on GetNotMeasuredRows returning a fresh list by value; a list
    // shared between calls would be left with moved-from strings. These rows only serve as size
    // models, while the text on display comes from ShowLogView.
    for (RString& reason : Syncor::GetNotMeasuredRows()) rows.push_back(std::move(reason));
    log.SetModelRows(rows);
    log.SetHelp(RTranslate(kLogViewHelp));
    LogView = &log;

    // Unlike the switches made by MakeSwitch, this one has no click handler here and is never
    // given its state by SetSwitched. It reads and writes the effect's storage directly, so that
    // storage has to live as long as the button does.
    auto& invert = row.Add<RButton>("INV", RContentData::CreateFromText(RTranslate("INV")));
    invert.SetFont(RStdFont::Large3);
    invert.SetControlType(RControlType::NoBackground);
    invert.SetSwitchable(true);
    // The switch is the effect's flag itself: the button shows it, and a click flips it.
    invert.AttachSwitchedValue(Effect.GetPhaseInvertedStorage());
    invert.Placement.Ratio.X = kInvertRatio;
    invert.SetHelp(RTranslate(kInvertHelp));
    InvertButton = &invert;
}

// The controls are created here, but the group that feeds them is the effect's. Each control is
// attached under an index constant of the effect, and that index decides which reading it shows:
// changing the order of the row is harmless to the readings, while swapping two indices is not.
void SyncorEditor::BuildMeters(RControl& container) {
    auto& meters = container.Add<RContainer>("Meters");
    meters.SetHelp(RTranslate(kMetersHelp));
    container.AddLayout<RLayoutRight>().AddControl(meters);
    meters.AddLayout<RLayoutOccupyBorder>(0, kMetersTop, 0, kMetersBottom);
    auto& row = meters.AddLayout<RLayoutHorizontal>();
    MetersContainer = &meters;

    RPeakMeter& group = Effect.GetMeters();
    group.SetContainer(&meters);
    auto addSpacer = [&row] {
        auto& spacer = row.Add<RSpacer>("Spacer", kSpacerSize);
        spacer.SetControlType(RControlType::Empty);
        spacer.Placement.Ratio = {0, 0};
    };
    // A scale stands at each end of the row, the three meters between them, and a spacer separates
    // neighbouring meters.
    row.Add<RPeakMeter::AxisdB>(false, false);
    group.Attach(row.Add<RPeakMeter::IOPeakMeter>("In"), Syncor::kInputMeter);
    addSpacer();
    // Blue comes first and red second for both double meters. The help text explains the parts by
    // these colours, so a change here has to be made there too.
    group.Attach(row.Add<RPeakMeter::GainReductionDoubleMeter>("C", RStdColor::Blue, RStdColor::Red),
                 Syncor::kCoherenceMeter);
    addSpacer();
    group.Attach(row.Add<RPeakMeter::GainReductionDoubleMeter>("CM", RStdColor::Blue, RStdColor::Red),
                 Syncor::kMinCoherenceMeter);
    row.Add<RPeakMeter::AxisdB>(true, false);
    Effect.SetViewIndex(1);
    // The link is not published yet: the meters take their channels and readings here, before the first paint.
    MetersReset();
}

// The display gets the effect itself, because it draws the group's data and not something that
// this editor passes on. The minimum height of 200 is a lower limit; as the client control it
// takes the room that the other layouts leave.
void SyncorEditor::BuildGraph(RControl& container) {
    auto& graph = container.Add<SyncorReductionDisplay>("Graph", Effect);
    graph.SetHelp(RTranslate(kGraphHelp));
    graph.MinimalClientSize.Height = kGraphHeight;
    container.SetClientLayoutControl(&graph);
    GraphDisplay = &graph;
}

// Defined here and not in the header, because turning the pointer into one to its base needs the
// complete display type, which the header only declares. A display that is gone gives null.
RGraphEditor* SyncorEditor::GetGraphEditor() const {
    return GraphDisplay.Get();
}

// The request carries no text: ShowLogView reads the effect when it runs, so a refresh already
// waiting will show the newest state and a second one would add nothing. The GUI thread is woken
// only when a new request was really posted.
void SyncorEditor::FormatLogView() {
    // Posted also on the GUI thread: the commands ask under the process-wide lock, and the row's layout takes longer
    // than a block may wait. One waiting refresh serves every request that follows it.
    if (!OnFormatPosted.HasPosted() && OnFormatPosted.Post({this})) WakeGuiThread();
}

// Each control is looked up on its own, so one that has been deleted does not keep the others from
// being updated.
void SyncorEditor::ShowLogView() {
    if (RStatic* log = LogView.Get()) {
        RString text = Effect.GetLogViewText();
        // Parsing and laying out the content is the costly part, so an unchanged text is skipped.
        // The remembered text changes only together with the control, which keeps the comparison
        // true to what is on display.
        if (text != ShownLogText) {
            log->SetContent(RContentData::CreateFromSTML(text));
            ShownLogText = std::move(text);
        }
    }
    // This button reads the effect's flag by itself and needs only a repaint. The next two hold a
    // state of their own, which has to be copied from the effect.
    if (RButton* invert = InvertButton.Get()) invert->Invalidate();
    if (RButton* bypass = BypassAllButton.Get()) bypass->SetSwitched(Effect.IsGroupBypassed());
    if (RButton* mainTrack = MainTrackButton.Get()) mainTrack->SetSwitched(Effect.IsMainTrack());
}

// May be called from any thread. Off the GUI thread it only leaves a request, and several calls in
// a row collapse into one, which is enough because the run that follows updates every item of the
// group.
void SyncorEditor::MetersReset() {
    if (!RGuiThread::IsCalling()) {
        if (!OnMetersResetPosted.HasPosted() && OnMetersResetPosted.Post({this})) WakeGuiThread();
        return;
    }
    RPeakMeter& group = Effect.GetMeters();
    // Walks all places of the group, including those without an item, for which GetItem gives
    // null. The channels are updated before the display is refreshed, so the repaint already works
    // with the new channels.
    for (int32_t index = 0; index < RPeakMeter::kItemCount; ++index) {
        if (RPeakMeter::Item* item = group.GetItem(index)) item->UpdateChannels();
    }
    group.RefreshDisplay();
}

// Runs directly on the calling thread and posts nothing, so it belongs on the GUI thread. With the
// log view requested it also comes under the locking rule of ShowLogView: the caller may hold no
// lock that an audio block waits for.
void SyncorEditor::Refresh(bool withLogView) {
    if (SyncorReductionDisplay* graph = GraphDisplay.Get()) graph->Invalidate();
    // The group exists without an editor window, so the container tells whether there are meters
    // to repaint.
    if (MetersContainer) Effect.GetMeters().RefreshDisplay();
    if (withLogView) ShowLogView();
}
