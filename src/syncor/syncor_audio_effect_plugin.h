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
#include "plugin/effect/audio_effect_multi_plugin.h"
#include "syncor/syncor_analysis_types.h"
#include "syncor/syncor_group_record.h"
#include "syncor/syncor_group_track.h"

class RPeakMeter;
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
/// Locks: the architecture notes (`docs/architecture.md`, "Locks, outermost first") list all eight in their order. The
/// effect's own come in this order: the instance lock (inside a plug-in the parameter lock, which every block holds),
/// the process-wide lock of `Shared`, which the groups run under, the coherence combiner's lock, a group record's
/// lock; the lock of the analysis' transform is taken alone.
class SyncorAudioEffectPlugin final : public RAudioEffectMultiPlugin<SyncorAudioEffectPlugin>, public SyncorGroupTrack {
public:
    static constexpr int32_t kMaxChannels = 8;
    /// The largest measured delay that a state may bring back; an analysis gives at most two seconds.
    static constexpr int32_t kMaxRequestedDelay = 1 << 21;

    /// The records, in this order.
    enum Index : int32_t { kGroup, kAlgorithm, kMaxDelay, kDelay, kNoiseFloor, kRecordCount };
    enum class Algorithm : int32_t { Standard, StandardWithPhase };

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
    /// For tests and benchmarks: whether captures or a transform that a press asked for are still being made: until
    /// then the tracks that wait for them capture nothing. Any thread; takes no lock.
    static bool IsMakingCaptures();
    AnalysisState GetAnalysisState() const override { return State; }
    /// Set with `AnalysisState::NotDone`.
    SyncorAnalysisReason GetAnalysisReason() const { return Reason; }
    /// For tests: with `SyncorAnalysisReason::BeyondMaximumDelay`, by how many samples the track lags behind the
    /// reference there (negative: ahead of it).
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

    int32_t GetComputedDelay() const override { return ComputedDelay; }
    /// For tests: the measured delay that the present block plays with: `GetComputedDelay` as it was when the track's
    /// host block began, or before the group's latest results while they wait for their place on the timeline. Audio
    /// thread.
    int32_t GetPlayedDelay() const { return MemberRecord.BlockDelay; }
    bool IsPhaseInverted() const override { return InvertPhase; }
    /// The "INV" button's switch is the flag itself.
    bool* GetPhaseInvertedStorage() { return InvertPhase.GetStorage(); }
    bool IsMainTrack() const override { return MainTrack; }
    /// Whether the worker is analysing the group's captures. Any thread; takes no lock.
    bool IsAnalysing() const;
    /// For tests and benchmarks: whether the process holds the delay analysis' transform, which it keeps from a press
    /// of "Analyse" until no press waits for its captures' analysis any more. Any thread.
    static bool HoldsAnalysisTransform();
    /// Whether the group's captures went to the worker and no block has applied what it found yet. Any thread; takes
    /// no lock.
    bool IsAnalysisPending() const;
    bool IsGroupBypassed() const { return GetGroupRecord(GetGroup()).Bypass; }
    double GetSampleRate() const override { return SampleRate; }
    static SyncorGroupRecord& GetGroupRecord(int32_t group);
    /// For tests: whether the spectra of the group's last complete frame wait for the thread that adds them up, or it
    /// is adding them up. Any thread.
    static bool IsAddingUpCoherence(int32_t group);
    /// For tests: whether the group's record lacks its last complete frame. The closing call of the next cycle blends
    /// it in once it is added up, and adds it up itself when the thread that does so is a block late; the next frame's
    /// closing call does so in any case. Any thread.
    static bool IsCoherenceBehind(int32_t group);
    /// The meters "In", "C" and "CM", in this order.
    enum MeterItem : int32_t { kInputMeter, kCoherenceMeter, kMinCoherenceMeter };
    RPeakMeter& GetMeters() { return *Meters; }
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

    // What the instance's group reads of it and tells it (`SyncorGroupTrack`), under the group's lock, which the
    // group's calls check: the process-wide lock, unless a test runs a group of its own.

    int32_t GetUserDelay() const override { return Records[kDelay].Int.Value; }
    bool IsHostBypassed() const override;
    int32_t GetChannelCount() const override { return ChannelCount; }
    int32_t GetCaptureChannels() const override { return std::min<int32_t>(ChannelCount, kMaxChannels); }
    double GetNoiseFloorAmplitude() const override;
    int32_t GetMaxLag() const override;
    /// "Standard with phase".
    bool AnalysesWithPhase() const override { return AnalysisAlgorithm == Algorithm::StandardWithPhase; }
    void SetMeasured(int32_t delay, bool inverted) override;
    void SetAnalysisReference(bool reference) override { AnalysisReference = reference; }
    /// `lag` as `GetReasonLag` gives it.
    void SetNotDone(SyncorAnalysisReason why, int32_t lag = 0) override;

private:
    /// The record is the group's to write: the instance writes only the fields that the record says its own thread
    /// writes.
    using SyncorGroupTrack::GetGroupPart;

    void DescribeParameters();
    void RegisterInstance();
    void UnregisterInstance();
    /// Moves the instance into the group that its parameter selects. Under the process-wide lock.
    SyncorGroup& JoinGroup();
    /// `SyncGroup` of a block that stays in its group, captures nothing and closes no cycle, on the shared side of
    /// the process-wide lock; nothing, having done nothing, when the block needs the lock itself.
    std::optional<uint32_t> SyncSteady(double position, int32_t frames, bool hostBlockStart,
                                       const float* const* inputs);

    /// Where a block lies on the host's timeline, in samples: the host's samples where it gives them, else its
    /// quarter notes at the present tempo; -1 while the transport is stopped.
    double GetBlockSample(const RTimeInfo& time) const;

    /// The channels that the lines delay and the coherence measurement keeps: as many as the host processes, up to
    /// those that there are lines for.
    int32_t GetLineChannels() const { return std::clamp<int32_t>(ChannelCount, 0, kMaxChannels); }
    void FeedMeters(const float* const* inputs, int32_t frames, int32_t group);
    void KeepOutputBlock(const float* const* outputs, int32_t frames);

    void FormatLogView() const;
    /// `samples` at the track's rate, in milliseconds; 0 before the host gave a rate.
    double ToMilliseconds(double samples) const;

    /// The groups of the process, and the maker of their captures.
    static SyncorGroups& GetGroups();
    static SyncorCaptureMaker& GetCaptureMaker();

    /// The analysis that the instance captures for, as "Analyse" set it. Under the process-wide lock.
    Algorithm AnalysisAlgorithm = Algorithm::StandardWithPhase;
    /// "Maximum delay" when the analysis began. Each capture counts it in samples of the rate that it ran at.
    double MaxDelaySeconds = 0;

    // Read without a lock.

    std::atomic<AnalysisState> State = AnalysisState::Idle;
    std::atomic<SyncorAnalysisReason> Reason = SyncorAnalysisReason::None;
    std::atomic<int32_t> ReasonLag = 0;
    std::atomic<bool> AnalysisReference = false;
    /// The delay that the track kept when it was left out: once "Delay" moves it, the log view shows the delay again.
    std::atomic<int32_t> NotDoneDelay = 0;
    RLiveValue<int32_t> ComputedDelay = 0;
    RLiveValue<bool> InvertPhase = false;
    RLiveValue<bool> MainTrack = false;
    RLiveValue<bool> SettingsChanged = false;

    /// The audio thread's own: the lines. The delay and polarity that they play with are the record's.
    std::array<RAudioFilters::Delay<float>, kMaxChannels> Lines;
    /// Where the last block's first input channel ended. While a parameter ramps, the plug-in cuts the host's block
    /// into pieces of its buffers, one after the other: a block that starts there is a further piece of the same.
    const float* PieceEnd = nullptr;

    /// The meters "In", "C" and "CM", which the blocks feed while an editor is open.
    std::unique_ptr<RPeakMeter> Meters;
    /// Changed under the instance lock, which every block holds.
    std::atomic<SyncorEditorLink*> EditorLink = nullptr;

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
