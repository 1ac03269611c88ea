#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/delay.h"
#include "graphs/axis_renderers.h"
#include "graphs/graph.h"
#include "graphs/peak_meter.h"
#include "plugin/effect/audio_effect_multi_plugin.h"
#include "syncor/syncor_group_record.h"

class RXmlItem;
class SyncorEditor;
class SyncorEditorLink;

/// The effect: one instance per track. The instances of a group meet at every block; after "Analyse" they capture
/// their input, one of them measures every track's offset and polarity against a reference track, and each then
/// delays and inverts its own track so that all of them line up with the latest one.
///
/// Locks, in this order: the instance lock (inside a plug-in the parameter lock, which every block holds), the
/// process-wide lock of `Shared`, a group record's lock.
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
    /// Why a track was left out of an analysis.
    enum class AnalysisReason : int32_t {
        None,
        NoCommonSignal,       ///< no correlation peak that stands out in the search window
        BeyondMaximumDelay,   ///< the clearly strongest peak lies outside it: `GetReasonLag` says where
        Bypassed,             ///< the host bypassed the track during the capture
        NotPlayed,            ///< the host stopped calling the track during the capture
        OtherSampleRate,      ///< its capture ran at another rate than the others'
        BelowNoiseFloor,      ///< nothing of its capture rose above "Noise floor"
        AddedDuringAnalysis,  ///< it joined the group after "Analyse"
        Inconsistent,         ///< its delay disagreed with another track's by more than a sample
        Alone,                ///< no other track of the group could be measured with it
        Imprecise,            ///< it shares too little with the reference to place its delay to the sample
    };
    /// What stopped the group's captures from completing, when something did.
    enum class CaptureTrouble : int32_t {
        None,
        NotPlaying,   ///< the transport never played
        Stopped,      ///< the transport stopped before the captures were complete
        Jumped,       ///< the tracks did not play the same audio together
        FarApart,     ///< the tracks started capturing too far apart to be compared
        RateChanged,  ///< the sample rate changed during the capture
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
    /// Runs on the audio thread that closed the cycle, under both locks.
    void Analyse(std::vector<SyncorAudioEffectPlugin*>& instances) override;

    // The group

    /// Takes part in the group's cycle; returns its number. First step of every block.
    int32_t SyncGroup(const RTimeInfo& time);
    /// Calls `visit` for every instance of this instance's group, this one included, in registration order, under the
    /// process-wide lock.
    template <typename Visitor>
    void ForEachGroupInstance(Visitor visit) const;

    // The editor's commands. GUI thread.

    /// Has every instance of the group capture from its next played block on, with this instance's algorithm and
    /// maximum delay. The measurement follows on the audio threads.
    void StartAnalysis();
    AnalysisState GetAnalysisState() const { return State; }
    /// Set with `AnalysisState::NotDone`.
    AnalysisReason GetAnalysisReason() const { return Reason; }
    /// For `AnalysisReason::BeyondMaximumDelay`: by how many samples the track lags behind the reference there
    /// (negative: ahead of it).
    int32_t GetReasonLag() const { return ReasonLag; }
    /// The text of a reason, for the log view and the message box.
    RString GetReasonText() const;
    /// What kept the group of this instance from completing its captures.
    CaptureTrouble GetCaptureTrouble() const;
    /// The message box's text after an analysis, or empty when every track of the group was measured.
    RString GetAnalysisReport() const;
    static RString GetTroubleText(CaptureTrouble trouble);
    /// After a finished analysis: refreshes the group's log views and ends every capture that is left.
    void FinishAnalysis();
    /// "Analyse": starts the analysis, waits up to eight seconds in a progress window owned by the window of
    /// `clicked`, and tells the user when the transport did not play. The host may close the editor, or remove this
    /// very instance, while the window runs its messages: nothing is touched after that.
    void OnAnalyse(RControl& clicked);
    /// "Bypass all".
    void ToggleGroupBypass();
    /// "Main track": at most one instance of the group has the mark.
    void ToggleMainTrack();

    // What the editor shows and changes. Any thread.

    int32_t GetComputedDelay() const { return ComputedDelay; }
    bool IsPhaseInverted() const { return InvertPhase; }
    /// The "INV" button.
    void SetPhaseInverted(bool inverted) { InvertPhase = inverted; }
    /// The "INV" button's switch is the flag itself.
    bool* GetPhaseInvertedStorage() { return InvertPhase.GetStorage(); }
    bool IsMainTrack() const { return MainTrack; }
    bool IsCapturing() const { return CaptureStart != kNotCapturing; }
    bool IsGroupBypassed() const { return GetGroupRecord(GetGroup()).Bypass; }
    double GetSampleRate() const { return SampleRate; }
    static SyncorGroupRecord& GetGroupRecord(int32_t group);
    /// The meters "In", "C" and "CM", in this order.
    enum MeterItem : int32_t { kInputMeter, kCoherenceMeter, kMinCoherenceMeter };
    RPeakMeter& GetMeters() { return Meters; }
    /// The editor's count of meter channels.
    void SetViewIndex(int32_t count);
    /// Installed by the editor while it is open; null clears it. Under the instance lock.
    void SetEditorLink(SyncorEditorLink* link);
    /// The open editor's controls, or null.
    SyncorEditor* GetEditor() const { return Editor.get(); }
    /// The log view's text: the delay in samples, milliseconds, centimetres and inches.
    RString GetLogViewText() const;
    /// The delay that the track gets, in samples: the measured one plus "Delay", never below 0.
    int32_t GetAppliedDelay() const;

    std::array<RPluginParameterDescription, kRecordCount> Records;

    /// How well the group's tracks add up, per frequency: graph 0 draws the plain cancellation in blue, graph 1 the
    /// cancellation weighted by loudness in red. Three decades from 20 Hz across, -40 to 0 dB up.
    class RReductionGraph : public RGraph {
    public:
        static constexpr double kLowDecade = 1.3010299956639813;  ///< log10 of 20 Hz
        static constexpr double kHighDecade = 4.301029995663981;  ///< log10 of 20000 Hz
        static constexpr double kFloorDecibels = -40.0;

        RReductionGraph(SyncorAudioEffectPlugin& owner, int32_t index);

        void GetRange(double& minimumX, double& maximumX, double& minimumY, double& maximumY) const override;
        void OnViewChanged(RGraphEditor& editor) override;
        /// Draws the spectrum's 2048 bins, copied under the group record's lock.
        void Draw(RGraphEditor& editor, RDrawer& drawer) override;

        /// Maps decades and decibels to the editor's plot and zoom; false while the plot is too small to map.
        bool PrepareTransform(const RGraphEditor& editor);
        /// The pixel of a decade and a level in dB, after `PrepareTransform`.
        RPointF Map(double decade, double decibels) const;

    private:
        SyncorAudioEffectPlugin& Owner;
        int32_t Index;
        struct Transform {
            double OffsetX = 0, ScaleX = 0, Left = 0;
            double OffsetY = 0, ScaleY = 0, Bottom = 0;
        } Mapping;
    };
    RReductionGraph& GetReductionGraph(int32_t index) { return ReductionGraphs[index]; }
    /// The axes of the graph display.
    RAxisRendererFrequencyLog FrequencyAxis{RReductionGraph::kLowDecade, RReductionGraph::kHighDecade};
    RAxisRendererVolumedBValues DecibelAxis;

private:
    /// The audio that one instance collects for the delay analysis, and where it lies on the group's timeline: the
    /// host's samples, with the jumps taken out that every track of the group made together (a loop's seam).
    struct CaptureBuffer {
        /// One per channel, each of the capture length: the first half holds the audio.
        std::array<std::vector<float>, kMaxChannels> Channels;
        /// The running energy of the gated mono signal, as the correlator sums it.
        std::vector<double> Energy;
        int32_t Fill = 0;
        /// On the group's timeline, the place of the first sample.
        double Start = 0;
        /// The host's position of the next sample that continues the capture, and by how much the host's positions
        /// lie beyond the timeline's.
        double Next = 0;
        double Shift = 0;
        /// The rate that the capture ran at.
        double Rate = 0;

        int32_t GetLength() const { return static_cast<int32_t>(Channels[0].size()); }
        int32_t GetHalf() const { return GetLength() / 2; }
        bool IsComplete() const { return GetLength() > 0 && Fill == GetHalf(); }
        /// Of one length, and measured at one rate: two such captures can be correlated.
        bool IsComparable(const CaptureBuffer& other) const;
        /// Sizes the first `channels` channels to `length` samples and frees the others; empties the capture.
        void Reset(int32_t length, int32_t channels);
        /// Whether it is sized as `Reset` would size it.
        bool Fits(int32_t length, int32_t channels) const;
    };

    /// Where the group's capturing tracks last met: the cycle, the host's position of its block and where that block
    /// ended, and the host's shift against the timeline. Under the process-wide lock.
    struct Timeline {
        bool Known = false;
        uint32_t Cycle = 0;
        double Host = 0;
        double Next = 0;
        double Shift = 0;
        /// The captures went on at some time since "Analyse", and what restarted them last.
        bool Played = false;
        CaptureTrouble Trouble = CaptureTrouble::None;
    };

    void DescribeParameters();
    void RegisterInstance();
    void UnregisterInstance();
    void CloseCycle(int32_t group, double position);

    /// Where a block lies on the host's timeline, in samples; -1 while the transport is stopped. The host's samples
    /// where it gives them, else its quarter notes at the present tempo.
    double GetBlockSample(const RTimeInfo& time) const;
    /// The capture of one block. Under the process-wide lock.
    void Capture(const RTimeInfo& time, const float* const* inputs, int32_t frames, int32_t cycle);
    /// The host position at which this block continues the capture, and the host's shift against the group's
    /// timeline; false when the capture must start afresh.
    bool FollowTimeline(Timeline& line, uint32_t cycle, double& at, double& shift, double tolerance);
    /// Starts the capture of every capturing instance of the group afresh.
    static void RestartCaptures(int32_t group, CaptureTrouble why);
    void FeedMeters(const float* const* inputs, int32_t frames, int32_t group);
    void KeepOutputBlock(const float* const* outputs, int32_t frames);

    using Instances = std::vector<SyncorAudioEffectPlugin*>;

    /// What the delay analysis found for one track against a reference.
    struct Measurement {
        bool Found = false;
        AnalysisReason Why = AnalysisReason::None;
        int32_t Lag = 0;  ///< samples by which the track lags behind the reference
        bool Inverted = false;
        /// The normalised height of the correlation peak that it was measured by.
        double Height = 0;
        /// Two references measured it alike: no pair check need look at it again.
        bool Verified = false;
    };
    /// How well a reference measures the other tracks: how many are measured, itself included, and the sum of their
    /// peaks' heights. Both come from the audio alone, never from the order in which references are tried.
    struct ReferenceScore {
        int32_t Count = 0;
        double Heights = 0;
        bool Beats(const ReferenceScore& other) const {
            return Count != other.Count ? Count > other.Count : Heights > other.Heights;
        }
    };
    /// What the correlation of two measured tracks says of the delays found for them.
    enum class PairCheck : int32_t { Confirmed, Disagrees, NoEvidence };

    void MeasureCoherence(Instances& instances);
    bool FillFrames(Instances& instances, int32_t offset, int32_t& taken);
    void BlendSpectra(Instances& instances, int32_t group);
    void MeasureDelays(int32_t group);
    /// Whether any capture of the group's instances still grows.
    static bool WaitForCaptures(const Instances& members);
    /// The largest set of complete captures that can be measured together; on a tie, the one with this instance.
    Instances FindComparableCaptures(const Instances& members) const;
    /// The start of each capture on the group's timeline, against the first one's, into `StartOffset`; what is
    /// wrong with them when they cannot be compared.
    static CaptureTrouble FindStarts(const Instances& tracks, int32_t maxLag);
    /// Measures every track against the best reference, checks pairs of them, and applies what was found.
    static void MeasureTracks(Instances& tracks, int32_t maxLag);
    /// Correlates every track with `reference` into its `Measured`.
    static ReferenceScore MeasureAgainst(SyncorAudioEffectPlugin& reference, const Instances& tracks, int32_t maxLag);
    /// Compares a few pairs of measured tracks, other than the reference, with each other: a pair that disagrees with
    /// the delays found is measured no more. A pair that shows no common signal confirms nothing; the next pair is
    /// tried in its place. Pairs of verified tracks are passed over.
    static void CheckPairs(SyncorAudioEffectPlugin& reference, const Instances& tracks, int32_t maxLag);
    static PairCheck CheckPair(const SyncorAudioEffectPlugin& first, const SyncorAudioEffectPlugin& second,
                               int32_t maxLag);
    /// After a second reference: each track measured against both must lie where the first measurement says, once the
    /// lag of the second reference behind the first, `second`, is taken off, and with the polarity that both say.
    static void CompareReferences(const Instances& tracks, const std::vector<Measurement>& before,
                                  const Measurement& second);
    /// New delays and polarities for the measured tracks; the others are "not done".
    static void ApplyMeasurements(const Instances& tracks, bool withPhase);
    SyncorCorrelator::Track GetCorrelatorTrack() const;
    /// "Maximum delay" in samples of the capture.
    int32_t GetMaxLag() const;
    /// Marks why each member that is not among `measurable` was left out.
    static void ExplainLeftOut(const Instances& members, const Instances& measurable);
    /// Ends every capture; a member that is still "capturing" was not played to the end.
    static void EndCaptures(const Instances& members);
    /// Marks the tracks of the group that joined it after the captures of `members` began.
    static void ExplainAdded(const Instances& members, int32_t group);
    /// Frees the capture; the instance is "not done", for `why`, unless it was measured.
    void EndCapture(AnalysisReason why);
    /// Mixes the channels of the capture into channel 0, gates it by the noise floor and sums its energy; false when
    /// nothing is left.
    bool PrepareCaptureSignal();
    void SetNotDone(AnalysisReason why, int32_t lag = 0);

    double GetNoiseFloorAmplitude() const;
    void FormatLogView() const;

    /// The process-wide state beyond the template's.
    struct Groups {
        std::array<SyncorGroupRecord, kGroupCount> Records;
        SyncorAnalysisSpace Space;
        /// The closed cycle's instances, kept as long as the instance list so that closing allocates nothing.
        std::vector<SyncorAudioEffectPlugin*> CycleList;
        /// The instances of the group whose captures the delay analysis looks at, kept likewise.
        std::vector<SyncorAudioEffectPlugin*> CaptureList;
        /// The tracks of the delay analysis, and the best results found so far while references are tried.
        std::vector<SyncorAudioEffectPlugin*> MeasureList;
        std::vector<Measurement> Results;
        std::vector<Measurement> FirstResults;
        std::array<Timeline, kGroupCount> Timelines;
    };
    static Groups& GetGroups();

    // Under the process-wide lock unless said otherwise.

    /// The position that the instance last brought to its group's cycle.
    double LastPosition = kNoBlockTime;
    /// The group's cycle at the instance's last block: a capture whose instance stopped calling does not grow.
    uint32_t LastCycle = 0;
    /// The delay analysis's result for this track against the present reference.
    Measurement Measured;
    /// Where the capture started on the group's timeline, against the first track of the analysis.
    int32_t StartOffset = 0;
    /// Pairs of tracks checked against each other, how many pairs are tried for them, and by how many samples they
    /// may disagree.
    static constexpr int32_t kPairChecks = 3;
    static constexpr int32_t kPairTries = 2 * kPairChecks;
    static constexpr int32_t kPairTolerance = 1;
    std::array<std::vector<float>, kMaxChannels> LastBlock;
    int32_t LastBlockLength = 0;
    std::vector<float> CoherenceFrame;
    int32_t CoherenceFill = 0;
    double CoherenceDecay = 0;
    double WeightedCoherenceDecay = 0;
    CaptureBuffer CaptureData;
    int32_t RawDelay = 0;
    Algorithm AnalysisAlgorithm = Algorithm::StandardWithPhase;
    /// "Maximum delay" when the analysis began. Each capture counts it in samples of the rate that it ran at.
    double MaxDelaySeconds = 0;

    // Read without a lock.

    std::atomic<int32_t> CaptureStart = kNotCapturing;
    std::atomic<AnalysisState> State = AnalysisState::Idle;
    std::atomic<AnalysisReason> Reason = AnalysisReason::None;
    std::atomic<int32_t> ReasonLag = 0;
    /// The delay that the track kept when it was left out: once "Delay" moves it, the log view shows the delay again.
    std::atomic<int32_t> NotDoneDelay = 0;
    /// The "Analyse" that the instance last took part in: one that joined later was added during it.
    std::atomic<uint32_t> AnalysisNumber = 0;
    RLiveValue<int32_t> ComputedDelay = 0;
    RLiveValue<bool> InvertPhase = false;
    RLiveValue<bool> MainTrack = false;
    RLiveValue<bool> SettingsChanged = false;

    /// The audio thread's own.
    std::array<RAudioFilters::Delay<float>, kMaxChannels> Lines;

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
