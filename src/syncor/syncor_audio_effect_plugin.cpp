/*
 * Connects one plugin instance to its host and its editor: it describes the parameters, reports
 * the delay, words the log view and manages the editor's lifetime. The delay comes from the
 * analysis' `ComputedDelay` plus the user's "Delay", joined in `GetAppliedDelay`, which both the
 * host's figure and the log view use. Refreshes and meter resets reach the editor through
 * `EditorLink`, which is set once the editor is complete and cleared before it is destroyed.
 */
#include "syncor/syncor_audio_effect_plugin.h"

#include <algorithm>
#include <cmath>

#include "core/entry_guard.h"
#include "core/formatter.h"
#include "core/thread_checks.h"
#include "core/translation.h"
#include "editors/graphs/peak_meter.h"
#include "syncor/editor/syncor_editor.h"
#include "syncor/syncor_editor_link.h"
#include "syncor/syncor_group_count.h"
#include "values/value_units.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

constexpr const char* kGroupNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                       "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
// A name's position is its `Algorithm` value: `DescribeParameters` casts the enumerator to an
// index to choose the default.
constexpr const char* kAlgorithmNames[] = {"Standard", "Standard with phase"};
// The names, the parameter's count and the process' count have to change together, or the build
// stops.
static_assert(std::size(kGroupNames) == Syncor::kGroupCount);
/// The groups of the process are those that the parameter offers.
static_assert(kSyncorGroupCount == Syncor::kGroupCount);

// Serves both ways: it turns typed milliseconds into seconds, and a sample rate into samples per
// millisecond, 48 at 48000 Hz.
constexpr double kSecondsPerMillisecond = 0.001;
/// Sound travels 343.2 m/s.
constexpr double kCentimetresPerMillisecond = 34.32;
constexpr double kInchesPerCentimetre = 0.393700787;

// `GetDelayRowText` fills the four places in this order, so a change of columns has to be made in
// both.
constexpr const char* kLogViewPattern =
    "<tr><td width=25%><center><l3>{0}</l3> samples</td><td width=25%><l3>{1}</l3> ms</td><td width=25%><l3>{2}</l3> "
    "cm</td><td width=25%><l3>{3}</l3> inch</td></tr>";

/// What a track's log view shows after an analysis that left it out.
constexpr const char* kNotMeasuredPattern = "<tr><td width=100%><center><l3>Not measured</l3> ({0})</td></tr>";
/// A track beyond "Maximum delay" lies within the capture, which lasts seconds: four figures of milliseconds.
constexpr double kWidestReasonDistance = 8888.0;

constexpr const char* kGroupHelp =
    "<name>Group</name> lets you use multiple sets of tracks to synchronize with each other. All tracks with the same "
    "group are analysed together.";
constexpr const char* kAlgorithmHelp =
    "<name>Algorithm</name> controls detection algorithm. <value>Standard</value> detects delays between tracks. "
    "<value>Standard with phase</value> detects also potential phase rotation and inverts channels if necessary.Note "
    "that this parameter is relevant only in the instance you click the <reference>Analyse button</reference> in.";
constexpr const char* kMaxDelayHelp =
    "<name>Maximum delay</name> defines maximum time offset to be detected. In most cases the delay between "
    "microphones is lower than 10ms and making this value higher can make the plugin generate higher delays due "
    "repeating sequences in the audio. Note that this parameter is relevant only in the instance you click the "
    "<reference>Analyse button</reference> in.";
constexpr const char* kDelayHelp =
    "<name>Delay</name> lets you manually move the computed offset. You can use this to fix the results if you are "
    "not satisfied with them. What you do is immediately updated in the log. You cannot have negative delay, since it "
    "is impossible without inducing latency. But note that the meters showing better values may not mean the results "
    "are actually better. You should always trust your ears.";
constexpr const char* kNoiseFloorHelp =
    "<name>Noise floor</name> controls the input volume considered noise floor, which helps the plugin distinguish "
    "between useful signal and noise during analysis. It has no effect on the audio or metering.";

/// "Maximum delay" is typed and shown in milliseconds.
RString MaxDelayText(RPluginParameterDescription& record, const RString& input) {
    // An empty input asks for the text of the current value; anything else is parsed and stored,
    // and returns an empty text. Typing 10 stores 0.01 seconds.
    if (input.IsEmpty()) return RValueTimeMS::ToText(record.Float.Value);
    record.Float.Value = input.ToDouble() * kSecondsPerMillisecond;
    return {};
}

/// "Noise floor" holds the square root of an amplitude, and is typed and shown in decibels of that amplitude.
RString NoiseFloorText(RPluginParameterDescription& record, const RString& input) {
    // A stored 0.5 is an amplitude of 0.25 and shows as about -12 dB; typing -12 leads back to
    // about 0.501.
    if (input.IsEmpty()) return RValueVolume::ToText(record.Float.Value * record.Float.Value);
    // The field offers the text that it shows: read as a number, "silence" would be 0 dB, the loudest floor.
    record.Float.Value =
        input.Trimmed().EqualsNoCase("silence") ? 0.0 : std::sqrt(std::pow(10.0, input.ToDouble() * 0.05));
    return {};
}

// Gives a record the settings that most parameters share and returns it, so that the caller can go
// on with the setup of its type. Exceptions such as `HostParameter` must be set after this call,
// which would overwrite them.
RPluginParameterDescription& Describe(RPluginParameterDescription& record, RParameterType type, const char* key,
                                      const char* name, const char* help) {
    record.Type = type;
    record.Key = key;
    record.Name = name;
    record.Help = help;
    record.HostParameter = false;
    record.UpdateAfterChange = false;
    record.Randomizable = true;
    return record;
}

}  // namespace

// The entry point with C linkage: it hands each opcode to the framework's template, which is given
// the concrete plugin class here.
extern "C" int64_t SyncorAudioEffectPluginInterface(void* object, uint64_t opcode, RPluginArgs* args) {
    return RPluginInterface<SyncorAudioEffectPlugin>(object, opcode, args);
}

SyncorAudioEffectPlugin::SyncorAudioEffectPlugin()
    : Meters(std::make_unique<RPeakMeter>(std::array<RPeakMeter::Kind, RPeakMeter::kItemCount>{
          RPeakMeter::Kind::Level, RPeakMeter::Kind::Reduction, RPeakMeter::Kind::Reduction})) {
    DescribeParameters();
    // Points into the parameter record itself, so a reader sees a change of group without being
    // told. The record must therefore keep its address.
    GroupIndex = &Records[kGroup].Enum.Value;
    Description.Parameters = Records;
    // The graph takes the editor's spare room: the panel must not scroll it away.
    Description.NoScroll = true;
    // Comes last: once registered, the instance can be reached by an analysis started in another
    // one, and its parameters and group must be in place by then.
    RegisterInstance();
}

SyncorAudioEffectPlugin::~SyncorAudioEffectPlugin() {
    // From here on no analysis of another instance reaches this one.
    UnregisterInstance();
}

void SyncorAudioEffectPlugin::DescribeParameters() {
    Describe(Records[kGroup], RParameterType::Enum, "Group", "Group", kGroupHelp).Enum.Setup(kGroupNames, 0);
    Describe(Records[kAlgorithm], RParameterType::Enum, "Algorithm", "Algorithm", kAlgorithmHelp)
        .Enum.Setup(kAlgorithmNames, static_cast<int32_t>(Algorithm::StandardWithPhase));

    auto& maxDelay = Describe(Records[kMaxDelay], RParameterType::Float, "MaxDelay", "Maximum delay", kMaxDelayHelp);
    // Held in seconds: 0.1 ms to 1 s, with 10 ms as the default.
    maxDelay.Float.Setup(0.0001, 1.0, 0.01, RParameterScale::Square);
    maxDelay.TextCallback = MaxDelayText;
    maxDelay.UpdateAfterChange = true;

    // Never interpolatable: a block cut into pieces would close a cycle per piece.
    auto& delay = Describe(Records[kDelay], RParameterType::Int, "Delay", "Delay", kDelayHelp);
    // Negative values can only take back part of a computed delay, as `GetAppliedDelay` stops at
    // zero.
    delay.Int.Setup(-32, 32, 0);
    delay.Format = "{0.2} samples";
    delay.HostParameter = true;
    delay.UpdateAfterChange = true;

    auto& noiseFloor =
        Describe(Records[kNoiseFloor], RParameterType::Float, "NoiseFloor", "Noise floor", kNoiseFloorHelp);
    // The range is that of the square root of the amplitude: the default 0.01 stands for an
    // amplitude of 0.0001, or -80 dB.
    noiseFloor.Float.Setup(0.0, 1.0, 0.01, RParameterScale::FourthPower);
    noiseFloor.TextCallback = NoiseFloorText;
}

// Only raises a flag, which `ProcessUpdate` passes to an open editor. Changes made before there is
// a sample rate are not flagged.
void SyncorAudioEffectPlugin::Update() {
    if (SampleRate > 0.0) SettingsChanged = true;
}

int32_t SyncorAudioEffectPlugin::GetDelay() {
    return GetAppliedDelay();
}

int32_t SyncorAudioEffectPlugin::GetAppliedDelay() const {
    // A computed delay of 100 with a "Delay" of -32 gives 68, while 10 with -32 gives 0, since
    // audio cannot be moved ahead of its input.
    return std::max(ComputedDelay + Records[kDelay].Int.Value, 0);
}

bool SyncorAudioEffectPlugin::IsHostBypassed() const {
    // The host may give no bypass flag; the track then counts as not bypassed. Where there is one,
    // it is read afresh on each call.
    const std::atomic<bool>* bypass = Description.HostBypass;
    return bypass && *bypass;
}

double SyncorAudioEffectPlugin::GetNoiseFloorAmplitude() const {
    const double value = Records[kNoiseFloor].Float.Value;
    // Undoes the square root in which `NoiseFloorText` stores the value, so callers get a linear
    // amplitude.
    return value * value;
}

RString SyncorAudioEffectPlugin::GetLogViewText() const {
    // The reason is shown only while the applied delay is the one that `SetNotDone` recorded. If
    // that was 5 and the user adds a sample, 6 differs and the delay row appears; going back to 5
    // brings the reason back. With an applied delay of 0, a lower "Delay" changes nothing, because
    // the sum is already clipped.
    if (State == AnalysisState::NotDone && Reason != SyncorAnalysisReason::None && GetAppliedDelay() == NotDoneDelay) {
        return RFormat(RTranslate(kNotMeasuredPattern), GetReasonText());
    }
    return GetDelayRowText();
}

double SyncorAudioEffectPlugin::ToMilliseconds(double samples) const {
    // At 48000 Hz, 96 samples are 2 ms. A rate of zero gives 0 and avoids the division.
    return SampleRate > 0.0 ? samples / (SampleRate * kSecondsPerMillisecond) : 0.0;
}

RString SyncorAudioEffectPlugin::GetDelayRowText() const {
    const int32_t samples = GetAppliedDelay();
    // Before the host gave a sample rate the delay has no duration yet.
    const double milliseconds = ToMilliseconds(samples);
    // The distance that sound covers in the delay: 2 ms make 68.64 cm, or about 27.02 inches,
    // before the pattern rounds them.
    const double centimetres = milliseconds * kCentimetresPerMillisecond;
    return RFormat(kLogViewPattern, samples, RFormat("{0;.2}", milliseconds), RFormat("{0;.1}", centimetres),
                   RFormat("{0;.1}", centimetres * kInchesPerCentimetre));
}

// Lists the rows that a track left out can show, four for each reason: with and without the
// reference, with and without the main track. The loop needs the reasons to be contiguous and ends
// at the last one by name, so a reason added after `CombsTheSum` has to move that bound. `None` is
// left out because it never shows such a row.
std::vector<RString> SyncorAudioEffectPlugin::GetNotMeasuredRows() {
    std::vector<RString> rows;
    for (auto reason = static_cast<int32_t>(SyncorAnalysisReason::NoCommonSignal);
         reason <= static_cast<int32_t>(SyncorAnalysisReason::CombsTheSum); ++reason) {
        for (const bool reference : {false, true}) {
            for (const bool mainTrack : {false, true}) {
                // The widest distance is passed for each reason, so a text that includes a
                // distance comes out at its full length.
                const RString text = FormatReason(static_cast<SyncorAnalysisReason>(reason), kWidestReasonDistance,
                                                  reference, mainTrack);
                rows.push_back(RFormat(RTranslate(kNotMeasuredPattern), text));
            }
        }
    }
    return rows;
}

void SyncorAudioEffectPlugin::FormatLogView() const {
    // The link is copied to a local first, so that the test and the call use the same pointer.
    // Without an open editor it is null and nothing happens.
    if (SyncorEditorLink* link = EditorLink) link->FormatLogView();
}

void SyncorAudioEffectPlugin::SetEditorLink(SyncorEditorLink* link) {
    // Whoever holds the instance's lock can rely on the link not changing until the lock is
    // released.
    const RSynchronizer::Locker locker(GetLock());
    EditorLink = link;
}

void SyncorAudioEffectPlugin::CreateEditor(RPluginEditorContext& context) {
    R_ASSERT_GUI_THREAD();
    if (!context.Container) return;
    // A frame that rebuilds its contents without closing first leaves the old controls to their container.
    if (Editor) EditorClosed(context);
    // Built in a local first: if the constructor throws, `Editor` stays empty and no link to a
    // half-built editor is published.
    auto editor = std::make_unique<SyncorEditor>(*this, *context.Container);
    Editor = std::move(editor);
    // Published once every control is set up: from here on blocks feed the meters and refreshes reach the controls.
    SetEditorLink(Editor.get());
    Editor->ShowLogView();
}

void SyncorAudioEffectPlugin::EditorClosed(RPluginEditorContext& /*context*/) {
    R_ASSERT_GUI_THREAD();
    // The link must go before the editor does. In the opposite order, a thread that holds the lock
    // could still find a link to a destroyed editor.
    SetEditorLink(nullptr);
    Editor.reset();
}

void SyncorAudioEffectPlugin::ProcessUpdate() {
    RGuardEntry("SyncorAudioEffectPlugin::ProcessUpdate", [&] {
        // `SettingsChanged` tells the editor whether `Update` has flagged a change of parameters.
        // With no editor open, the call does nothing.
        if (SyncorEditorLink* link = EditorLink) link->Refresh(SettingsChanged);
    });
}

void SyncorAudioEffectPlugin::SetViewIndex(int32_t count) {
    // The argument is used as a number of channels. The meters take the new count before the
    // editor hears of the reset, so that it finds them already changed.
    Meters->SetChannelCount(count);
    if (SyncorEditorLink* link = EditorLink) link->MetersReset();
}
