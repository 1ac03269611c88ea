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
        NotDone,    ///< the capture ended without a measurement; the old settings stand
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
    void ForEachGroupInstance(Visitor visit);

    // The editor's commands. GUI thread.

    /// Has every instance of the group capture from its next played block on, with this instance's algorithm and
    /// maximum delay. The measurement follows on the audio threads.
    void StartAnalysis();
    AnalysisState GetAnalysisState() const { return State; }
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
    /// The audio that one instance collects for the delay analysis, and where in the host's time it lies.
    struct CaptureBuffer {
        /// One per channel, each of the capture length: the first half holds the audio.
        std::array<std::vector<float>, kMaxChannels> Channels;
        int32_t Fill = 0;
        /// In quarter notes: the host position of the first sample, and where the next block must start.
        double StartPosition = 0;
        double NextPosition = 0;
        /// What the positions are measured against.
        double Tempo = 0;
        double Rate = 0;

        int32_t GetLength() const { return static_cast<int32_t>(Channels[0].size()); }
        int32_t GetHalf() const { return GetLength() / 2; }
        bool IsComplete() const { return GetLength() > 0 && Fill == GetHalf(); }
        /// Of one length, and measured at one rate and tempo: two such captures can be correlated.
        bool IsComparable(const CaptureBuffer& other) const;
        /// Sizes the first `channels` channels to `length` samples and frees the others; empties the capture.
        void Reset(int32_t length, int32_t channels);
        /// Whether it is sized as `Reset` would size it.
        bool Fits(int32_t length, int32_t channels) const;
    };

    void DescribeParameters();
    void RegisterInstance();
    void UnregisterInstance();
    void CloseCycle(int32_t group, double position);

    /// The capture of one block. Under the process-wide lock.
    void Capture(const RTimeInfo& time, const float* const* inputs, int32_t frames, int32_t cycle);
    /// Starts the capture of every capturing instance of the group afresh.
    static void RestartCaptures(int32_t group);
    void FeedMeters(const float* const* inputs, int32_t frames, int32_t group);
    void KeepOutputBlock(const float* const* outputs, int32_t frames);

    using Instances = std::vector<SyncorAudioEffectPlugin*>;

    void MeasureCoherence(Instances& instances);
    bool FillFrames(Instances& instances, int32_t offset, int32_t& taken);
    void BlendSpectra(Instances& instances, int32_t group);
    void MeasureDelays(int32_t group);
    /// Whether any capture of the group's instances still grows.
    static bool WaitForCaptures(const Instances& members);
    /// The largest set of complete captures that can be measured together; on a tie, the one with this instance.
    Instances FindComparableCaptures(const Instances& members) const;
    /// Takes the group's main track out of `tracks`, else a random one.
    static SyncorAudioEffectPlugin& TakeReference(Instances& tracks);
    /// By how many samples each track's capture started after the reference's. False when one of them lies between
    /// two samples, or so far off that too little audio is common to both.
    static bool FindStartOffsets(const SyncorAudioEffectPlugin& reference, const Instances& tracks, int32_t maxLag,
                                 std::vector<int32_t>& offsets);
    /// Sets each track's raw delay, and its polarity when `withPhase`, from the peak of its correlation with the
    /// reference within `maxLag` samples. Overwrites the captures' signals. Returns the least raw delay.
    static int32_t CorrelateWithReference(SyncorAudioEffectPlugin& reference, const Instances& tracks,
                                          const std::vector<int32_t>& starts, int32_t length, int32_t maxLag,
                                          bool withPhase);
    /// Shifts the raw delays so that none is negative, and marks the group measured.
    static void SetMeasuredDelays(SyncorAudioEffectPlugin& reference, const Instances& tracks, int32_t earliest);
    static void EndCaptures(const Instances& members);
    /// Frees the capture; the instance is "not done" unless it was measured.
    void EndCapture();
    /// Mixes the channels of the capture into channel 0 and gates it by the noise floor; false when nothing is left.
    bool PrepareCaptureSignal();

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
    };
    static Groups& GetGroups();

    // Under the process-wide lock unless said otherwise.

    /// The position that the instance last brought to its group's cycle.
    double LastPosition = kNoBlockTime;
    /// The group's cycle at the instance's last block: a capture whose instance stopped calling does not grow.
    uint32_t LastCycle = 0;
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
void SyncorAudioEffectPlugin::ForEachGroupInstance(Visitor visit) {
    const RSynchronizer::Locker shared(Shared.Lock);
    const int32_t group = GetGroup();
    for (SyncorAudioEffectPlugin* instance : Shared.Instances) {
        if (instance->GetGroup() == group) visit(*instance);
    }
}

/// The effect interface entry: a null object creates an effect.
extern "C" int64_t SyncorAudioEffectPluginInterface(void* object, uint64_t opcode, RPluginArgs* args);
