#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dsp/filters/delay.h"
#include "editors/graphs/axis_renderers.h"
#include "editors/graphs/peak_meter.h"
#include "plugin/effect/audio_effect_multi_plugin.h"
#include "syncor/editor/reduction_graph.h"
#include "syncor/syncor_analysis_types.h"
#include "syncor/syncor_capture.h"
#include "syncor/syncor_coherence_track.h"
#include "syncor/syncor_group_record.h"

class RXmlItem;
class SyncorCaptureMaker;
class SyncorEditor;
class SyncorEditorLink;
class SyncorGroup;
class SyncorGroups;

/// The effect: one instance per track. The instances of a group (`SyncorGroup`) meet at every block; after "Analyse"
/// they capture their input, the worker of the plug-in measures every track's offset and polarity against a reference
/// track, and each then delays and inverts its own track so that all of them line up with the latest one.
///
/// Locks, in this order: the instance lock (inside a plug-in the parameter lock, which every block holds), the
/// process-wide lock of `Shared`, which the groups run under, a group record's lock.
class SyncorAudioEffectPlugin : public RAudioEffectMultiPlugin<SyncorAudioEffectPlugin> {
public:
    static constexpr int32_t kMaxChannels = 8;
    /// The value of `CaptureStart` while the instance is not capturing.
    static constexpr int32_t kNotCapturing = INT32_MAX;
    /// The largest measured delay that a state may bring back; an analysis gives at most two seconds.
    static constexpr int32_t kMaxRequestedDelay = 1 << 21;

    /// The records, in this order.
    enum Index : int32_t { kGroup, kAlgorithm, kMaxDelay, kDelay, kNoiseFloor, kRecordCount };
    enum class Algorithm : int32_t { Standard, StandardWithPhase };

    /// How the last "Analyse" that reached this instance went.
    enum class AnalysisState : int32_t {
        Idle,       ///< none since the instance was created
        Capturing,  ///< waiting for the transport, capturing, or waiting for the other tracks
        Measured,   ///< the delay and polarity are new
        NotDone,    ///< the capture ended without a measurement; the old settings stand, and the reason says why
    };

    SyncorAudioEffectPlugin();
    ~SyncorAudioEffectPlugin() override;

    // The effect interface

    void Update() override;
    int32_t GetDelay() override;
    int32_t Prepare(int32_t channels, double sampleRate) override;
    void Process(const RTimeInfo& time, const float* const* inputs, float* const* outputs, int32_t frames) override;
    void ProcessUpdate() override;
    /// Builds Syncor's controls into the context's container. GUI thread.
    void CreateEditor(RPluginEditorContext& context) override;
    /// Forgets every control before the frame deletes them. GUI thread.
    void EditorClosed(RPluginEditorContext& context) override;
    bool SaveSettings(RXmlItem& item) override;
    bool LoadSettings(RXmlItem& item) override;

    // The group

    /// Takes part in the group's cycle, and captures the block's `frames` of `inputs` while the instance captures;
    /// returns the cycle's number. First step of every block, and its one critical section under the process-wide
    /// lock: on its shared side when the block changes only this instance's part of the group.
    int32_t SyncGroup(const RTimeInfo& time, const float* const* inputs = nullptr, int32_t frames = 0);
    /// Calls `visit` for every instance of this instance's group, this one included, in registration order, under the
    /// process-wide lock.
    template <typename Visitor>
    void ForEachGroupInstance(Visitor visit) const;

    // The editor's commands. GUI thread.

    /// Has every instance of the group capture, with this instance's algorithm and maximum delay: from its next played
    /// block on once its capture is made. The captures and the transform are made on a thread of their own, where no
    /// thread waits for them; the measurement follows on the worker.
    void StartAnalysis();
    /// Whether captures or a transform that a press asked for are still being made: until then the tracks that wait
    /// for them capture nothing. Any thread; takes no lock.
    static bool IsMakingCaptures();
    AnalysisState GetAnalysisState() const { return State; }
    /// Set with `AnalysisState::NotDone`.
    SyncorAnalysisReason GetAnalysisReason() const { return Reason; }
    /// For `SyncorAnalysisReason::BeyondMaximumDelay`: by how many samples the track lags behind the reference there
    /// (negative: ahead of it).
    int32_t GetReasonLag() const { return ReasonLag; }
    /// Whether the last analysis of the group measured the other tracks against this one. For tests.
    bool IsAnalysisReference() const { return AnalysisReference; }
    /// The text of a reason, for the log view and the message box.
    RString GetReasonText() const;
    /// The same for a track `milliseconds` from where it was measured against, which was the `reference` or not, and
    /// was the main track or not.
    static RString FormatReason(SyncorAnalysisReason reason, double milliseconds, bool reference, bool mainTrack);
    /// What kept the group of this instance from completing its captures.
    SyncorCaptureTrouble GetCaptureTrouble() const;
    /// The message box's text after an analysis, or empty when every track of the group was measured.
    RString GetAnalysisReport() const;
    static RString GetTroubleText(SyncorCaptureTrouble trouble);
    /// Calls `round`, one round of the wait of "Analyse", until the analysis has run: at most `kWaitRounds` times while
    /// the group captures, and then as long as the worker holds the captures, whose work is bounded, and a few rounds
    /// more for a block to apply what it found. `round` answers false once this instance may be gone: then this
    /// returns false at once, touching nothing.
    bool AwaitAnalysis(const std::function<bool()>& round) const;
    static constexpr int32_t kWaitRounds = 80;
    /// After a finished analysis: refreshes the group's log views and ends every capture of the same press that is
    /// left.
    void FinishAnalysis();
    /// "Analyse": starts the analysis, waits in a progress window (up to eight seconds for the captures, and then for
    /// the worker) owned by the window of `clicked`, and tells the user when the transport did not play. The host may
    /// close the editor, or remove this very instance, while the window runs its messages: nothing is touched after
    /// that.
    void OnAnalyse(RControl& clicked);
    /// "Bypass all".
    void ToggleGroupBypass();
    /// "Main track": at most one instance of the group has the mark.
    void ToggleMainTrack();

    // What the editor shows and changes. Any thread.

    int32_t GetComputedDelay() const { return ComputedDelay; }
    /// The measured delay that the present block plays with: `GetComputedDelay` as it was when the track's host block
    /// began, or before the group's latest results while they wait for their place on the timeline. Audio thread.
    int32_t GetPlayedDelay() const { return BlockDelay; }
    bool IsPhaseInverted() const { return InvertPhase; }
    /// The "INV" button's switch is the flag itself.
    bool* GetPhaseInvertedStorage() { return InvertPhase.GetStorage(); }
    bool IsMainTrack() const { return MainTrack; }
    bool IsCapturing() const { return CaptureStart != kNotCapturing; }
    /// Whether the worker is analysing the group's captures. Any thread; takes no lock.
    bool IsAnalysing() const;
    /// Whether the process holds the delay analysis' transform, which it keeps from a press of "Analyse" until no
    /// press waits for its captures' analysis any more. Any thread.
    static bool HoldsAnalysisTransform();
    /// Whether the group's captures went to the worker and no block has applied what it found yet. Any thread; takes
    /// no lock.
    bool IsAnalysisPending() const;
    bool IsGroupBypassed() const { return GetGroupRecord(GetGroup()).Bypass; }
    double GetSampleRate() const { return SampleRate; }
    static SyncorGroupRecord& GetGroupRecord(int32_t group);
    /// Whether the spectra of the group's last complete frame wait for the thread that adds them up, or it is adding
    /// them up. Any thread.
    static bool IsAddingUpCoherence(int32_t group);
    /// Whether the group's record lacks its last complete frame. The closing call of the next cycle blends it in
    /// once it is added up, and adds it up itself when the thread that does so is a block late; the next frame's
    /// closing call does so in any case. Any thread.
    static bool IsCoherenceBehind(int32_t group);
    /// The meters "In", "C" and "CM", in this order.
    enum MeterItem : int32_t { kInputMeter, kCoherenceMeter, kMinCoherenceMeter };
    RPeakMeter& GetMeters() { return Meters; }
    /// The editor's count of meter channels.
    void SetViewIndex(int32_t count);
    /// Installed by the editor while it is open; null clears it. Under the instance lock.
    void SetEditorLink(SyncorEditorLink* link);
    /// The open editor's controls, or null.
    SyncorEditor* GetEditor() const { return Editor.get(); }
    /// The log view's text: the delay in samples, milliseconds, centimetres and inches, or why the last analysis left
    /// the track out.
    RString GetLogViewText() const;
    /// The log view's row of the delay, even while it says why the track was left out.
    RString GetDelayRowText() const;
    /// Every row that says why a track was left out, each reason in each of its forms with the longest distance: the
    /// log view keeps room for the longest of them.
    static std::vector<RString> GetNotMeasuredRows();
    /// The delay that the track gets, in samples: the measured one plus "Delay", never below 0.
    int32_t GetAppliedDelay() const;

    std::array<RPluginParameterDescription, kRecordCount> Records;

    RReductionGraph& GetReductionGraph(int32_t index) { return ReductionGraphs[index]; }
    /// The axes of the graph display.
    RAxisRendererFrequencyLog FrequencyAxis{RReductionGraph::kLowDecade, RReductionGraph::kHighDecade};
    RAxisRendererVolumedBValues DecibelAxis;

private:
    void DescribeParameters();
    void RegisterInstance();
    void UnregisterInstance();
    /// Moves the instance into the group that its parameter selects. Under the process-wide lock.
    SyncorGroup& JoinGroup();
    /// `SyncGroup` of a block that stays in its group, captures nothing and closes no cycle, on the shared side of
    /// the process-wide lock; nothing, having done nothing, when the block needs the lock itself.
    std::optional<uint32_t> SyncSteady(double position, int32_t frames, bool hostBlockStart,
                                       const float* const* inputs);

    /// Where a block lies on the host's timeline, in samples; -1 while the transport is stopped. The host's samples
    /// where it gives them, else its quarter notes at the present tempo.
    double GetBlockSample(const RTimeInfo& time) const;
    void FeedMeters(const float* const* inputs, int32_t frames, int32_t group);
    void KeepOutputBlock(const float* const* outputs, int32_t frames);

    /// "Maximum delay" in samples of the capture.
    int32_t GetMaxLag() const;
    /// Frees the capture; the instance is "not done", for `why`, unless it was measured.
    void EndCapture(SyncorAnalysisReason why);
    void SetNotDone(SyncorAnalysisReason why, int32_t lag = 0);

    double GetNoiseFloorAmplitude() const;
    void FormatLogView() const;

    friend class SyncorGroup;
    friend class SyncorCaptureMaker;
    /// The groups of the process, and the maker of their captures.
    static SyncorGroups& GetGroups();
    static SyncorCaptureMaker& GetCaptureMaker();
    /// The length of a capture's arrays at `sampleRate`: it holds half as many samples, about three seconds.
    static int32_t GetCaptureLength(double sampleRate);
    /// The channels that a capture adds up: as many as the instance processes.
    int32_t GetCaptureChannels() const { return std::min<int32_t>(ChannelCount, kMaxChannels); }

    // Under the process-wide lock unless said otherwise.

    /// The position that the instance last brought to its group's cycle, and where that block ended; -1 while the
    /// transport was stopped. On one line with the rest of the instance's part in the cycle, which a closing call
    /// reads of every track.
    alignas(64) double LastPosition = kNoBlockTime;
    double LastEnd = kNoBlockTime;
    /// While the instance plays on with the delay and polarity from before its group's latest results: the host
    /// position from which it plays the new ones. -1 when it waits for none.
    double SwitchAt = kNoBlockTime;
    /// The group's cycle at the instance's last block: a capture whose instance stopped calling does not grow.
    uint32_t LastCycle = 0;
    /// The instance took part in its group's cycle numbered `CountedCycle`: in the open one while that is still the
    /// group's cycle. Written by the instance's own block, and as it joins or leaves a group or is prepared; the call
    /// that closes a cycle moves the group's number on instead of clearing the flag, and so leaves this line to the
    /// track, but for a track that it settles or that belongs to the new cycle already.
    uint32_t CountedCycle = 0;
    bool Counted = false;
    /// While the transport is stopped: the instance came since the host's present block began.
    bool PassedStopped = false;
    /// The group that the instance belongs to, until its group parameter moves it at its next block. Changed under
    /// the lock; read without it to ask whether the worker holds the group's captures.
    std::atomic<SyncorGroup*> Member = nullptr;
    /// Where the capture started on the group's timeline, against the first track of the analysis.
    int32_t StartOffset = 0;
    /// The processed output, from which the coherence measurement takes its frames.
    SyncorCoherenceTrack Coherence;
    double CoherenceDecay = 0;
    double WeightedCoherenceDecay = 0;
    SyncorCapture CaptureData;
    Algorithm AnalysisAlgorithm = Algorithm::StandardWithPhase;
    /// "Maximum delay" when the analysis began. Each capture counts it in samples of the rate that it ran at.
    double MaxDelaySeconds = 0;

    // Read without a lock.

    std::atomic<int32_t> CaptureStart = kNotCapturing;
    /// Cleared by "Analyse" for a track whose capture is still to be made, set once it is there; the track captures
    /// nothing, and the group hands no capture over, meanwhile. Written under the process-wide lock.
    std::atomic<bool> CaptureMade = true;
    std::atomic<AnalysisState> State = AnalysisState::Idle;
    std::atomic<SyncorAnalysisReason> Reason = SyncorAnalysisReason::None;
    std::atomic<int32_t> ReasonLag = 0;
    std::atomic<bool> AnalysisReference = false;
    /// The delay that the track kept when it was left out: once "Delay" moves it, the log view shows the delay again.
    std::atomic<int32_t> NotDoneDelay = 0;
    /// The "Analyse" that the instance last took part in: one that joined later was added during it.
    std::atomic<uint32_t> AnalysisNumber = 0;
    RLiveValue<int32_t> ComputedDelay = 0;
    RLiveValue<bool> InvertPhase = false;
    RLiveValue<bool> MainTrack = false;
    RLiveValue<bool> SettingsChanged = false;

    /// The audio thread's own: the lines, and the measured delay and polarity that the present block plays with,
    /// taken when it joined the cycle.
    std::array<RAudioFilters::Delay<float>, kMaxChannels> Lines;
    int32_t BlockDelay = 0;
    bool BlockInverted = false;
    /// Where the last block's first input channel ended. While a parameter ramps, the plug-in cuts the host's block
    /// into pieces of its buffers, one after the other: a block that starts there is a further piece of the same.
    const float* PieceEnd = nullptr;

    RPeakMeter Meters{{RPeakMeter::Kind::Level, RPeakMeter::Kind::Reduction, RPeakMeter::Kind::Reduction}};
    /// Changed under the instance lock, which every block holds.
    std::atomic<SyncorEditorLink*> EditorLink = nullptr;

    std::array<RReductionGraph, 2> ReductionGraphs{RReductionGraph(*this, 0), RReductionGraph(*this, 1)};
    /// The controls of the open editor. GUI thread.
    std::unique_ptr<SyncorEditor> Editor;
};

template <typename Visitor>
void SyncorAudioEffectPlugin::ForEachGroupInstance(Visitor visit) const {
    const RSynchronizer::Locker shared(Shared.Lock);
    const int32_t group = GetGroup();
    for (SyncorAudioEffectPlugin* instance : Shared.Instances) {
        if (instance->GetGroup() == group) visit(*instance);
    }
}

/// The effect interface entry: a null object creates an effect.
extern "C" int64_t SyncorAudioEffectPluginInterface(void* object, uint64_t opcode, RPluginArgs* args);
