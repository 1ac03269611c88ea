#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/lock.h"
#include "core/thread.h"
#include "core/thread_checks.h"
#include "syncor/syncor_arrival_system.h"
#include "syncor/syncor_audio_effect_plugin.h"

/// The tracks of one group and what they do together: they meet once per host block in a cycle, capture their input
/// after "Analyse", and have their delays measured against each other. A group knows only its own tracks; the table
/// of the process, `SyncorGroups`, owns every group and hands each the lock that it runs under.
///
/// The delay analysis runs on the table's worker thread, never in an audio block: the block that closes a cycle in
/// which every capture is complete swaps the captures into the group's analysis and returns. The worker correlates
/// them, publishes what it found and then frees them, and the block that closes the next cycle applies it. The group
/// then fixes the place on the host's timeline from which the results play: where the track furthest ahead ended its
/// last block, since a host may run some tracks blocks ahead of the others. Every track takes its new delay and
/// polarity at the start of its host block that reaches that place (`SyncorAudioEffectPlugin::SyncGroup`), so that each
/// place of the song plays with the old results on every track or with the new ones on every track, on whichever host
/// threads the tracks run and whenever.
class SyncorGroup {
public:
    /// The worker is woken when captures are handed over; without one, `RunAnalysis` must be called. The closing
    /// calls of groups that share one lock may share `sums` and `combiner`; without them the group makes its own.
    SyncorGroup(int32_t index, RSynchronizer& lock, RThread* worker = nullptr, SyncorCoherenceSums* sums = nullptr,
                SyncorCoherenceCombiner* combiner = nullptr);

    int32_t GetIndex() const { return Index; }
    /// Guards everything of the group but the record's spectra, which have a lock of their own, and the record's
    /// values that are read without a lock.
    RSynchronizer& GetLock() const { return Lock; }

    SyncorGroupRecord Record;

    // The tracks. Under the lock.

    /// Room for this many tracks, so that a track that moves here from another group allocates nothing.
    void Reserve(size_t tracks);
    void Join(SyncorAudioEffectPlugin& track);
    /// The track is forgotten, also by an analysis under way. A capture that leaves with it wakes the worker, which
    /// lets the transform go once no capture of the group is left for it.
    void Leave(SyncorAudioEffectPlugin& track);
    const std::vector<SyncorAudioEffectPlugin*>& GetTracks() const { return Tracks; }

    // The cycles. Under the lock, on the audio thread of `track`.

    /// Takes `track`'s block of `frames` samples into the cycle of the host sample `position` (-1 while the transport
    /// is stopped), closing the open cycle first when the track took part in it and now brings a new position.
    /// Returns the cycle's number. Without `hostBlockStart` the call is a further piece of a host block that the
    /// plug-in cut up: a track takes new results only at the start of a host block, so that all of its pieces play
    /// alike. The track's `SwitchAt` then says whether it waits for its place on the timeline.
    uint32_t Sync(SyncorAudioEffectPlugin& track, double position, int32_t frames, bool hostBlockStart = true);
    /// `Sync` of a block that changes nothing of the group but the track's own part in it: a cycle is open, and the
    /// track does not close it. Nothing, having done nothing, for any other block. Under the lock, or beside other
    /// tracks' blocks under the shared side of the process's `RReadMostlyLock`.
    std::optional<uint32_t> SyncSteady(SyncorAudioEffectPlugin& track, double position, int32_t frames,
                                       bool hostBlockStart);
    /// No cycle is open: the next block opens one.
    void ResetCycle() { BlockTime = kNoBlockTime; }
    /// Whether `track` took part in the open cycle. Under the lock, or on the shared side for the track's own block.
    bool IsCounted(const SyncorAudioEffectPlugin& track) const {
        R_ASSERT_HELD_OR_SHARED(Lock);
        return track.Counted && track.CountedCycle == Record.Cycle;
    }
    /// Makes `track`'s part of the steady cycle that it took part in, if it has not made it yet: before anything else
    /// reads or changes its frame. Under the lock, or on the shared side for the track's own block.
    void SettleSteady(SyncorAudioEffectPlugin& track);

    // The coherence spectra of a closed cycle, added up outside the lock by the combiner's thread, and blended into the
    // record by the closing call of a later cycle, in the order of the frames. No audio call waits for that thread.

    /// Whether the cycle that `closing` just closed lent spectra, which `HandOverSpectra` hands over. Under the lock.
    bool HasLentSpectra(const SyncorAudioEffectPlugin& closing) const;
    /// Wakes the thread that adds up the lent spectra. On the audio thread of the track that closed the cycle, once it
    /// let the lock go.
    void HandOverSpectra();
    /// Adds up the lent spectra, unless nobody waits for it or a closing call took them. On the combiner's thread.
    void AddUpLent();
    /// Whether lent spectra wait for that thread, or it is adding them up. Any thread; takes no lock.
    bool IsCombining() const;
    /// Whether the record lacks the last complete frame, which a later block blends into it. Any thread; takes no
    /// lock.
    bool IsRecordBehind() const;
    /// Blends every frame lent into the record, waiting for the thread that is adding one up, so that no spectrum
    /// that a track lent is read any more. Under the lock, and never on an audio thread.
    void FinishCombining();
    /// For tests: how many of its blocks a cycle leaves the combiner's thread to add up what it lent before a later
    /// closing call adds it up itself; the next complete frame does so in any case. Any thread.
    static inline std::atomic<double> AdderPatience = 1.0;

    // The captures. Under the lock.

    /// The analysis' places for the captures of its tracks. Made outside the lock, since every audio thread waits while
    /// it is held, and freed there too: a press makes them (`SyncorHandOver`), and so does the worker.
    struct Slot;
    using Room = std::vector<Slot>;
    /// The capture of one block of `track`. Audio thread.
    void Capture(SyncorAudioEffectPlugin& track, const RTimeInfo& time, const float* const* inputs, int32_t frames,
                 int32_t cycle);
    SyncorCaptureTrouble GetCaptureTrouble() const;
    /// Whether the worker holds captures of the group: its results apply at a cycle that opens after it.
    /// Any thread; takes no lock.
    bool IsAnalysing() const { return Job.Step == Stage::HandedOver || Job.Step == Stage::Running; }
    /// Whether captures wait for the worker. Any thread; takes no lock.
    bool IsHandedOver() const { return Job.Step == Stage::HandedOver; }
    /// From the hand-over until a block applies what the worker found. Any thread; takes no lock.
    bool IsAnalysisPending() const { return Job.Step != Stage::Idle; }

    /// Correlates the captures handed over, if there are any and `worker` is not asked to stop, with `correlator`,
    /// publishes the results and then frees the captures. On the worker thread; takes the lock only to take the work
    /// and to hand the results back, and makes the correlator, when there is none, outside it. False when there was no
    /// work. An analysis that fails publishes results too: no track measured, for `SyncorAnalysisReason::Failed`.
    bool RunAnalysis(const RThread& worker, std::unique_ptr<SyncorCorrelator>& correlator);
    /// The press whose captures the last `RunAnalysis` that had work took, for `SyncorHandOver::GiveBack`. On the
    /// thread that ran it.
    uint32_t GetTakenPress() const { return TakenPress; }
    /// Whether the captures of the press of "Analyse" numbered `press`, or of a later one, may still reach the worker:
    /// that press has yet to start them, a track of the group captures, or the worker has them. Takes the lock.
    bool AwaitsCaptures(uint32_t press) const;
    /// Frees any captures that no worker took: once no instance is left and the worker has stopped. Takes the lock.
    void ReleaseAnalysis();
    /// For tests: the next analysis of the group throws where it sets up its transform, as a lack of memory does
    /// there. Any thread.
    void FailNextSetup() { FailingSetup = true; }
    /// For tests: whether a group whose tracks all plainly hear one source is measured from the whole captures
    /// alone. Cleared, the short frames measure every group, so that a test can hold the two answers to each other.
    /// Any thread; read once per analysis.
    static inline std::atomic<bool> AnswersOneSource = true;
    /// For tests: cleared, the thread that adds up lent spectra leaves them, as when the system does not run it, and
    /// the closing calls add them up once it is late. Any thread.
    static inline std::atomic<bool> AddsUpAside = true;

private:
    /// "Analyse" starts the group's captures through the hand-over alone.
    friend class SyncorHandOver;

    static constexpr double kNoBlockTime = -1.0;
    /// A track that has not come for more cycles than this has stopped: its host no longer calls it.
    static constexpr uint32_t kStalledCycles = 2;

    using Syncor = SyncorAudioEffectPlugin;
    using Instances = std::vector<Syncor*>;

    /// Where the group's capturing tracks last met: the cycle, the host's position of its block and where that block
    /// ended, and the host's shift against the timeline.
    struct Timeline {
        bool Known = false;
        uint32_t Cycle = 0;
        double Host = 0;
        double Next = 0;
        double Shift = 0;
        /// The captures went on at some time since "Analyse", and what restarted them last.
        bool Played = false;
        SyncorCaptureTrouble Trouble = SyncorCaptureTrouble::None;
    };

    /// A jump of the host's positions that a capturing track made: where on the timeline, and by how many samples.
    /// Every other capture that plays past that place must make the same jump there, as the tracks of a loop do,
    /// though a track that the host runs ahead passes the seam some blocks before the others.
    struct Seam {
        double At = 0;
        double By = 0;
    };
    static constexpr size_t kSeams = 8;

public:
    /// One track's part in a delay analysis: its capture, taken over by a swap, what the worker needs to know of the
    /// track, and what it found.
    struct Slot {
        /// Null once the track has gone. The worker never reads it.
        Syncor* Track = nullptr;
        SyncorCapture Capture;
        /// Its capture is measured with the others; else `Measured.Why` says why not.
        bool Analysed = false;
        bool Main = false;
        float NoiseFloor = 0;
        /// Where the capture started on the group's timeline, against the first track of the analysis.
        int32_t StartOffset = 0;
        /// How the track plays when the captures are handed over, and the user's "Delay" on top of the analysis'.
        SyncorSourceMap::Shift Played;
        int32_t UserDelay = 0;
        SyncorMeasurement Measured;
    };

private:
    /// Handed over to the worker, correlated by it, results waiting for the next cycle.
    enum class Stage : int32_t { Idle, HandedOver, Running, Done };
    using Slots = std::vector<Slot*>;

    /// The delay analysis. The slots and the results belong to whoever the step gives them to: the closing block
    /// until it hands them over, the worker while it runs, the closing block again once it is done.
    /// The solves of one analysis (`SolveTheReference`): each track's passage back from its spectrum, made when a
    /// solve first needs it, and each solve by its far track and the tracks that it left out.
    struct Solves {
        struct Solve {
            int32_t Far = -1;
            std::vector<bool> Dropped;
            std::vector<size_t> InputTracks;
            std::vector<SyncorArrivalSystem::Arrival> Arrivals;
        };
        std::vector<Solve> Done;
        std::vector<std::vector<float>> Passages;
        RFFT Fft;
        SyncorArrivalSystem System;
    };
    struct Analysis {
        /// Changed under the lock.
        std::atomic<Stage> Step = Stage::Idle;
        /// "Analyse" was pressed again while the worker ran: its results are dropped.
        bool Superseded = false;
        /// The worker's analysis threw: its results measure nobody, and it did not finish.
        bool Failed = false;
        /// The press of "Analyse" whose captures these are.
        uint32_t Press = 0;
        std::vector<Slot> Members;
        size_t Count = 0;
        int32_t MaxLag = 0;
        bool WithPhase = true;
        /// The worker's while it runs.
        SyncorCorrelator* Correlator = nullptr;
        Slots Tracks;
        std::vector<SyncorSourceMap::Placement> Placements;
        /// The track that the others were measured against, once the worker has chosen it.
        const Slot* Reference = nullptr;
        /// What `SolveTheReference` solved, for the next rule that asks the same, and the passages that it solved
        /// from: the worker's, freed when the analysis ends.
        Solves Solved;
    };

    // The cycles.

    void CloseCycle(Syncor& closing, double position);
    /// Counts the track's block in the open cycle, with the delay and polarity that it plays; returns the cycle. Writes
    /// only the track.
    uint32_t Count(Syncor& track, double position, int32_t frames, bool hostBlockStart);
    /// While the transport is stopped: a track that comes again begins the next host block, and results that are
    /// ready apply there, to every track at its next block.
    void PassStopped(Syncor& track);
    /// Fixes where on the timeline the results that are ready play from, and applies them. While playing.
    void SwitchResults();
    /// Whether a track that waits for new results takes them with its host block of `frames` at `position`.
    static bool ReachesSwitch(const Syncor& track, double position, int32_t frames);
    /// False when no track gets new results: they were superseded, or their tracks have gone.
    bool ApplyResults();

    // The coherence measurement, in every cycle.

    void MeasureCoherence(Syncor& closing, Instances& instances);
    /// The cycle's part of the measurement when it is steady (`SyncorCoherenceTrack::ContinuesSteadily`): writes none
    /// of the tracks, and publishes what their frames did in `Steady`. False, having changed no track, when the cycle
    /// is not steady.
    bool CloseSteadily(Syncor& closing, const Instances& instances);
    /// Lends the first `count` spectra of `Lent.Spectra` to the combiner's thread.
    void LendSpectra(const Syncor& closing, size_t count);
    bool FillFrames(Instances& instances, int32_t offset, int32_t& taken);
    /// Adds up the spectra of the complete frames, or lends them to `HandOverSpectra` when every track holds its own.
    void BlendSpectra(Syncor& closing, Instances& instances);
    /// Blends the frame lent last into the record where it is added up, or, when `now` or when the combiner's thread
    /// is late, adds it up here; true when the record holds it. Under the lock; waits for nobody.
    bool BlendLent(bool now);
    /// Adds up the lent spectra into `sums`, in the order of the cycle, and measures how they cohere.
    void AddUpLentInto(SyncorSpectrumSums& sums) const;
    /// What `sums` added up, as ratios per bin, plain and weighted.
    static void MeasureRatios(SyncorSpectrumSums& sums);
    /// Blends the ratios of `sums` into the record's spectra and meter values.
    void BlendRatios(const SyncorSpectrumSums& sums, double decay, double weightedDecay);
    /// Lets go of the spectra lent as number `number`: their tracks may write their frames again.
    void ReleaseLent(uint32_t number);

    // The captures.

    /// The host position at which this block continues the capture, and the host's shift against the group's
    /// timeline; false when the capture must start afresh.
    bool FollowTimeline(const SyncorCapture& capture, uint32_t cycle, int32_t frames, double& at, double& shift,
                        double tolerance);
    /// Whether a capture that jumps by `by` at `along` on the timeline makes the seam that the other captures made
    /// there, or they passed there without one; records a new seam.
    bool MatchSeam(const SyncorCapture& capture, double along, double by, double tolerance);
    /// Whether a capture that plays on from `along` for `frames` samples passes a seam of the others without its jump.
    bool PassesSeam(double along, int32_t frames, double tolerance) const;
    /// Starts the capture of every capturing track afresh.
    void RestartCaptures(SyncorCaptureTrouble why);
    /// Hands the captures over to the worker once every one is complete.
    void HandOver(const Syncor& closing);
    /// Takes the spare room when `members` need more slots than the analysis has; the tracks beyond the room that is
    /// left capture no more and are left out of this analysis, as tracks added during it.
    void LeaveOutBeyondRoom(Instances& members);
    /// Whether any capture of `members` still grows.
    bool WaitForCaptures(const Instances& members) const;
    /// The largest set of complete captures that can be measured together, into `comparable`; on a tie, the one with
    /// the track that closed the cycle.
    static void FindComparableCaptures(const Syncor& closing, const Instances& members, Instances& comparable);
    /// The start of each capture on the group's timeline, against the first one's, into `StartOffset`; what is
    /// wrong with them when they cannot be compared.
    static SyncorCaptureTrouble FindStarts(const Instances& tracks, int32_t maxLag);
    /// Marks the tracks of the group that joined it after the captures of the analysis began.
    void ExplainAdded(uint32_t number);
    /// Moves the slots into `room` when it has more of them, leaving the former ones there. Only while no worker
    /// holds the slots.
    void Grow(Room& room);
    static Room MakeRoom(size_t tracks);
    /// "Analyse" was pressed: the group's tracks capture from the next cycle on, each once its capture is sized. Takes
    /// `room` when the analysis has less and may change it, leaving what it had there; drops the results of an
    /// analysis under way. `press` is the press's number (`SyncorHandOver`). GUI thread, under the lock.
    void StartAnalysis(Room& room, uint32_t press);

    // The delay analysis, on the worker.

    void Analyse(const RThread& worker);
    /// After an analysis that threw, as when memory ran out: it measured none of its tracks, and `correlator` goes.
    void Fail(std::unique_ptr<SyncorCorrelator>& correlator);
    /// Gates the capture by the noise floor and sums its energy; false when nothing is left.
    static bool PrepareCaptureSignal(Slot& slot);
    /// Measures every track against the main track, or against the one that measures most of them.
    void MeasureTracks(const RThread& worker);
    /// Whether track `j` peaks against `reference` in the whole captures as where every track hears one source and no
    /// other: once, placed to the sample, far above the rest of the window and above everything beyond it. Correlates
    /// them into `result`.
    bool StandsAlone(int32_t reference, int32_t j, SyncorCorrelator::Result& result);
    /// Whether the whole captures place `result` to the sample as the short frames' lag would be settled there.
    static bool IsPlacedAlone(const SyncorCorrelator::Result& result);
    /// Where every track stands alone against the main track or the first (`main` is -1 without one), each as
    /// `against` holds, and where the tracks among them agree: measures every track as the short frames would, and
    /// says so; else measures nothing.
    bool MeasureOneSource(int32_t main, const std::vector<SyncorCorrelator::Result>& against);
    static SyncorCorrelator::Track GetCorrelatorTrack(const Slot& slot);
    /// Where track `j`, which lines up with nothing within the search or was `placed` beyond it, lies against
    /// `reference` beyond the search, if the short frames, or they and the whole captures together, say so clearly,
    /// or the frames' correlations arrive there and `j` shares sound with `reference` or a track of `partners`; else
    /// `placed`, or several sources where that was beyond.
    SyncorSourceMap::Placement FindBeyond(SyncorSourceMap& map, int32_t reference, int32_t j,
                                          const SyncorSourceMap::Placement& placed, const std::vector<bool>& partners);
    /// Among several instruments found beside microphones of their own, the tracks that hold no waveform in common
    /// with any other track of the group: of another performance, whatever their rhythm or level shares.
    std::vector<bool> FindUnrelated(int32_t reference);
    /// Whether the whole capture of track `j` shares sound with `reference`'s, or with that of any track of `partners`,
    /// within `reach` samples either way.
    bool SharesSound(int32_t reference, int32_t j, int32_t reach, const std::vector<bool>& partners);
    /// Where at most one track hears a source first and the short frames left tracks out, whether the whole captures
    /// say that every track hears one source, and if so, places those tracks on it.
    void PlaceOnOneSource(int32_t reference, std::vector<SyncorSourceMap::Placement>& placements);
    /// Of a group of two tracks that the short frames left apart, places the other track where both directions'
    /// peaks agree, one of them stands clear towards the earlier track, and the whole captures find it too.
    void PlaceOnePair(int32_t reference, std::vector<SyncorSourceMap::Placement>& placements);
    /// Tells each of the tracks that `unplaced` marks and that lines up with nothing that it lies beyond the search,
    /// where the close microphones that line up with `reference` agree on where, or fewer of them say so and its own
    /// far peak there agrees, and it shares sound with `reference` or a track of `partners`; and tells a track that its
    /// far peak told lies beyond the middle of those sums where they agree with that peak. With `surest`, tells only
    /// the tracks still left out, where sums that their arrivals confirm say so.
    void TellTheFar(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& unplaced,
                    const std::vector<bool>& partners, bool surest = false);
    /// Tells each track that is still left out with no reason of distance that it lies beyond the search, where the
    /// far peaks and arrivals of its correlations, against `reference` and through the tracks that line up with it,
    /// agree on where, and it shares sound with `reference` or a track of `partners`. With `level`, the estimates that
    /// stand level with the rest count too, and no other way is tried.
    void TellTheFarByConsensus(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners,
                               bool level = false);
    /// Tells each close microphone that is still left out with no reason of distance that it lies beyond the search,
    /// where its estimates through the tracks that hear its instrument clearly agree on where, and it shares sound
    /// with `reference` or a track of `partners`.
    void TellTheFarThroughPartners(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Tells each track without an instrument of its own that is still left out with no reason of distance that it
    /// lies beyond the search, where the tracks told so that line up with it within the search agree on where, and it
    /// shares sound with `reference` or a track of `partners`.
    void TellTheFarThroughTheTold(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Tells each track without an instrument of its own that is still left out, for several sources or no common
    /// signal, that it lies just beyond the search where `reference` is a close microphone that most tracks hear
    /// upright and the track's three own estimates against it lie within a sample of each other there, with no other
    /// track's estimate near, and it shares sound with `reference` or a track of `partners`.
    void TellTheFarAtTheEdge(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Tells each close microphone of a drum other than a kick that is still left out, for several sources or no
    /// common signal, that it lies just beyond the search where `reference` is no close microphone and the track's
    /// three own estimates against it, the frames' far peak, their energy's arrival and the whole captures' far peak,
    /// lie together there, on its drum's arrival, and stand out together, and it shares sound with `reference` or a
    /// track of `partners`.
    void TellTheCloseAtTheEdge(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Leaves out each track lined up past the search window against `reference`, and each lined up on its outermost
    /// lag where the whole captures do not peak there but rise on past the lags about it, or peak elsewhere: the
    /// search's edge stopped it, not a peak. A track so left out may be told its distance by the rules that follow.
    void LeaveOutAtTheEdge(int32_t reference);
    /// Leaves out, for hearing several sources, each close microphone but a kick drum's that is lined up further behind
    /// `reference` than its own instrument can reach it after the reference hears it: it is lined up on another
    /// instrument's sound. And, for its own instrument hardly playing, each track but a low drum's lined up behind a
    /// close reference of a kit further than a second microphone of the reference's drum would lie, and sooner than a
    /// track above the kit would: it stands beside another drum and lies on the reference's sound.
    void LeaveOutBehindTheReference(int32_t reference);
    /// Whether track `i`, not found close, has an instrument of its own: with another track not found close, other
    /// than `reference`, each hears what it holds loudest before the other does, clearly, by more than
    /// `kOwnBehindSeconds`, within `kAmongTheCloseSeconds` and by about as much as the other
    /// (`kOwnFirstAlikeSeconds`), as two spot microphones of neighbouring singers do. A pair's or a hall
    /// microphone hears no instrument before a spot microphone does. Such a track, lined up behind a close reference
    /// by more than `kOwnBehindSeconds`, lies on the reference's instrument: the mirror of its own.
    bool HearsItsOwnFirst(const SyncorSourceMap& map, int32_t reference, int32_t i) const;
    /// Lines up each close microphone but a kick drum's still left out against `reference`, a track back from the kit
    /// that is no close microphone, where the far track solved as every other track through its own filter
    /// (`SyncorArrivalSystem`) places it clearly, and the clear close microphones place the reference above the kit,
    /// not in the room; and, at high rates, moves a close microphone already lined up a sample or more off where the
    /// system places it clearly and sharply onto that place. The tracks in `unrelated` are left as they are.
    void PlaceCloseBySystem(int32_t reference, const std::vector<bool>& unrelated);
    /// Lines up each track left out against `reference`, a track that is no close microphone, for hearing several
    /// sources, whose own peak against it stood nearly clear enough (`kNearMissClear`), where the reference solved as
    /// every other track through its own filter (`SyncorArrivalSystem`) places it there too, clearly and with its sign;
    /// and each such track beside the reference, neither of them with an instrument of its own, as a pair's second
    /// microphone, where its peak, the reference's against it and the system agree (`kPairTwinSeconds`). The tracks in
    /// `unrelated` are left as they are.
    void ConfirmNearMisses(int32_t reference, const std::vector<bool>& unrelated);
    /// Of the tracks that no microphone of one drum shares with another, which are `twinned` (each of two microphones
    /// that stand beside one instrument) and which are `dropped` (the second of them, which the system leaves out).
    void FindTwins(int32_t reference, std::vector<bool>& twinned, std::vector<bool>& dropped) const;
    /// Solves `reference` as every other track but the `dropped` through its own filter (`SyncorArrivalSystem`), over
    /// the passage that every capture holds: `arrivals` for the tracks `inputTracks`. The same solve asked again
    /// within one analysis is answered from the first.
    void SolveTheReference(int32_t reference, const std::vector<bool>& dropped, std::vector<size_t>& inputTracks,
                           std::vector<SyncorArrivalSystem::Arrival>& arrivals);
    /// Frees what the analysis' solves hold.
    void DropTheSolves();
    /// Tells each track still left out for several sources or imprecision against `reference`, which is no close
    /// microphone and stands in the room, that it lies where the reference, solved as every other track through
    /// its own filter (`SyncorArrivalSystem`), places it clearly past the search. The tracks in `unrelated` are left as
    /// they are.
    void TellTheFarBySystem(int32_t reference, const std::vector<bool>& unrelated);
    /// Lines up each track back from the instruments that is still left out for several sources against `reference`,
    /// a close microphone, where that track, solved as the close microphones through their own filters
    /// (`SyncorArrivalSystem`), shows the reference's filter clearly and sharply within the search, and it and the
    /// other clear filters place the track in the room; where that filter lies clearly past the search, tells the track
    /// that it lies there. The tracks in `unrelated` are left as they are.
    void PlaceFarBySystem(int32_t reference, const std::vector<bool>& unrelated);
    /// Tells each track still left out for several sources or imprecision against `reference` that it lies beyond the
    /// search where a track that stands beside one instrument with it (`SyncorSourceMap::StandBesideOneInstrument`),
    /// as a pair's other microphone does, was told so: as far as that one, plus the offset at which the two hear each
    /// other. The tracks in `unrelated` are left as they are.
    void TellTheFarBesideTheTold(int32_t reference, const std::vector<bool>& unrelated);
    /// Tells each track without an instrument of its own that is still left out, for several sources, no common signal
    /// or imprecision, that it lies beyond the search where `reference` is a close microphone that most tracks hear
    /// upright, the track's far peak against it stands out well beyond the search and none of its other estimates
    /// lies much nearer, and it shares sound with `reference` or a track of `partners`.
    void TellTheFarWithNothingNearer(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Which tracks but `reference` were told they lie beyond the search and are close microphones or spot microphones
    /// that hear their own sound first: each such distance is its own instrument's.
    std::vector<bool> ToldFarOnTheirOwn(SyncorSourceMap& map, int32_t reference) const;
    /// Tells each close microphone that is still left out, for several sources or imprecision, that it lies beyond
    /// the search as far as the other close microphones told so before this pass (and the spot microphones that hear
    /// their own sound first), where at least `kFarAmongTold` of
    /// them lie within `kFarAmongAgree` of the middle one's distance, at least `kFarOwnReach` times "Maximum delay"
    /// away, and it shares sound with `reference` or a track of `partners`; and each close microphone told a distance
    /// further than `kFarAmongStray` from such a middle one of the others, that it lies as far as they do.
    void TellTheFarAmongTheOthers(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Tells each track without an instrument of its own that is still left out, for several sources, imprecision or
    /// no common signal, that it lies beyond the search where at least `kFarChains` close or spot microphones told so
    /// before this pass hear it clearly and upright within the search, and their distances less its lag behind each
    /// lie on one side, within `kSingersSpread` of each other and past the search: as far as the middle one, where
    /// its correlation's energy against `reference` arrives nearest to one within `kChainsAgree` of that one, and it
    /// shares sound with `reference` or a track of `partners`.
    void TellTheFarThroughTheSingers(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Against a `reference` that is no close microphone, tells each track without an instrument of its own that is
    /// still left out, for several sources or imprecision, that it lies as far as the arrival of its frames' energy
    /// against `reference`, where that arrival stands out at least `kFarOwnReach` times "Maximum delay" away and the
    /// whole captures' far peak lies on it (`kArrivalStandsOut`), and it shares sound with `reference` or a track of
    /// `partners`.
    void TellTheFarByTheArrival(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Against a close `reference`, tells each track without an instrument of its own that is still left out that it
    /// lies beyond the search as far as it hears the instrument of the close microphone lined up nearest to
    /// `reference`, within `kNearestSinger` of it, where its frames' far peak and arrival against that microphone
    /// agree (`kFarPeakPair`), at least `kFarOwnReach` times "Maximum delay" away, and it shares sound with
    /// `reference` or a track of `partners`.
    void TellTheFarThroughTheNearest(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Against a close `reference`, tells each track without an instrument of its own that is still left out that it
    /// lies as far as its frames' far peak against `reference`, standing `kFarPeakPair` times above the rest at least
    /// `kFarOwnReach` times "Maximum delay" away, where against a close microphone that lines up its frames' far peak
    /// and arrival agree and lie within `kCloseConfirms` of it, and it shares sound with `reference` or a track of
    /// `partners`.
    void TellTheFarConfirmedByTheClose(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Tells each track without an instrument of its own that is still left out, for several sources, imprecision or
    /// no common signal, that it lies as far as the whole captures' far peak against `reference`, where that peak
    /// stands out well beyond the search, one of the frames' estimates that stands out lies a little short of it, on
    /// its side, and it shares sound with `reference` or a track of `partners`.
    void TellTheFarByTheWhole(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Where track `j`, still left out for several sources against `reference` with at least `lowShare` of its power
    /// below `kLowDrumBand`, is heard past the search by the frames: their far peak and their energy's arrival agree
    /// within a sample, both standing out `kPastTheEdgeClear`, from `nearest` to `farthest` samples away.
    std::optional<int32_t> FindLowDrumPastTheEdge(SyncorSourceMap& map, int32_t reference, int32_t j, double lowShare,
                                                  double nearest, double farthest) const;
    /// Tells each kick drum's microphone still left out for several sources against `reference`, which is no close
    /// microphone, that it lies as far as the frames' far peak, where their energy's arrival and the whole captures'
    /// far peak agree with it well past the search and no other track so left out lies there.
    void TellTheFarPastTheEdgeAlone(SyncorSourceMap& map, int32_t reference);
    /// Tells each low drum's microphone still left out for several sources against `reference`, which is no close
    /// microphone, that it lies as far as the frames' far peak, where their energy's arrival and the attacks of its
    /// own hits, between the first capture start `earliest` and the last `latest`, agree with it just past the search.
    void TellTheLowDrumsPastTheEdge(int32_t reference, int32_t earliest, int32_t latest);
    /// Tells each kick drum's microphone still left out for several sources against `reference`, which is no close
    /// microphone, that it lies as far as its own hits' attacks, between the first capture start `earliest` and the
    /// last `latest`, where they agree past the search and the frames' three estimates agree a little behind them.
    void TellTheKicksByTheirAttacks(int32_t reference, int32_t earliest, int32_t latest);
    /// Tells each track without an instrument of its own that is still left out, for several sources or imprecision,
    /// against `reference`, which is no close microphone nor stands among them, that it lies as far as the sums
    /// through the close microphones that line up say, where at least `kFarChains` of them, each one's far peak and
    /// arrival on one sample beyond the search standing `kFarConfirmedSum` times above the rest, lie beyond it and
    /// agree within a tenth, and it shares sound with `reference` or a track of `partners`.
    void TellTheFarByConfirmedSums(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Whether more of the tracks that hear `reference` clearly hear it upright than inverted.
    bool MostHearUpright(SyncorSourceMap& map, int32_t reference) const;
    /// What a track's far estimate against `partner`, which lines up, adds to name its distance from `reference`:
    /// the partner's lag behind it, or nothing where both are close microphones.
    int32_t BehindForItsOwn(const SyncorSourceMap& map, int32_t reference, int32_t partner) const;
    /// Whether track `j`, not found close, lines up with a close microphone as near as the close ones stand to each
    /// other (`kAmongTheCloseSeconds`): a spot microphone among them, whose own instrument it hears loudest.
    bool StandsAmongTheClose(const SyncorSourceMap& map, int32_t j) const;
    /// The tracks other than `reference` without an instrument of their own that are still left out, for several
    /// sources, no common signal or imprecision: the ones that may lie beyond the search with nothing of theirs nearer.
    std::vector<int32_t> FindLeftOutWithoutOwn(const SyncorSourceMap& map, int32_t reference) const;
    /// Whether close microphone `j`, left out, lies beyond "Maximum delay" by its own estimates against `reference`
    /// alone; if so, its state says how far.
    bool TellTheFarOnItsOwn(SyncorSourceMap& map, int32_t reference, int32_t j, const std::vector<bool>& partners);
    /// Whether track `j`, left out, lies beyond "Maximum delay" where its far peak against `reference` and one more
    /// estimate of its own agree on one sample; if so, its state says how far.
    bool TellTheFarByItsPeak(SyncorSourceMap& map, int32_t reference, int32_t j, const std::vector<bool>& partners);
    /// Of `lags`, the lag about which most others lie within `tolerance` of its distance, outside the search window,
    /// and how many do.
    std::pair<int32_t, size_t> FindConsensus(const std::vector<int32_t>& lags, double tolerance) const;
    /// Leaves out, as lining up with the close `reference` but not with the others, each track without an instrument
    /// of its own lined up behind it on its instrument that the whole captures did not find there (`confirmed`), where
    /// the tracks so lined up that they did find there each put it elsewhere through its own peak against them.
    void LeaveOutOffThePartners(int32_t reference, const std::vector<SyncorSourceMap::Placement>& placements,
                                const std::vector<bool>& confirmed);
    /// Leaves out measured tracks, one by one, for as long as what was measured would make the comb filtering of the
    /// group's sum deeper than it was before; then, where few enough tracks were lined up before to weigh every choice
    /// of them, keeps the largest choice that does not.
    void KeepTheSum(int32_t reference);
    /// Lines up the low drums' microphones left out against `reference`, a track without an instrument of its own, for
    /// hearing several sources, where their own hits place them, and tells any close microphone so left out how far it
    /// lies where its hits agree just past the search; `earliest` and `latest` are the tracks' capture starts.
    void PlaceLowDrumsOnOwnHits(int32_t reference, int32_t earliest, int32_t latest);
    /// Leaves out the kick drums' microphones lined up against `reference`, a track without an instrument of its own,
    /// that their own hits' clicks place elsewhere: the close microphones that hold a kick drum's spectrum, however
    /// little the drum plays. `earliest` and `latest` are the tracks' capture starts.
    void LeaveOutOffTheClick(int32_t reference, int32_t earliest, int32_t latest);
    /// Tells each track that `heldBack` places through the instrument of `heldThrough`, one that lines up so with
    /// `reference` but is held back as it would lag every track measured, that lining it up would comb the sum, where
    /// its deepest notch comes out deeper than with the tracks as they will play by more than the sum check's
    /// tolerance, lined up at that place and at every place that another instrument both hear puts it. Else it keeps
    /// its reason.
    void TellTheHeldBack(int32_t reference, const std::vector<SyncorSourceMap::Placement>& heldBack,
                         const std::vector<int32_t>& heldThrough);
    /// Whether instrument `chosen`, that `found` places track `i` through against `reference`, weighs most in both by
    /// the whole captures' correlation with its microphone, every other at most `kOutweighedBy` as much, and the whole
    /// captures find the two within a sample of `found` with its sign.
    bool WeighsMostThrough(int32_t i, int32_t reference, int32_t chosen, const SyncorSourceMap::Placement& found);
    /// Gives a reference that lines up with no track the reason that the others' final reasons make true of it.
    void ExplainTheReference(int32_t reference);
    int32_t Index;
    RSynchronizer& Lock;
    RThread* Worker;

    Instances Tracks;
    /// The host position of the open cycle.
    double BlockTime = kNoBlockTime;
    Timeline Line;
    std::array<Seam, kSeams> Seams;
    size_t SeamCount = 0;
    /// The closed cycle's tracks, the capturing ones and the comparable ones, kept as long as the track list so that
    /// closing allocates nothing.
    Instances CycleList, CaptureList, MeasureList;
    /// The coherence measurement's sums: the process's, or the group's own.
    std::unique_ptr<SyncorCoherenceSums> OwnSums;
    SyncorCoherenceSums* Sums;
    std::unique_ptr<SyncorCoherenceCombiner> OwnCombiner;
    SyncorCoherenceCombiner* Combiner;

    /// Where the spectra that a closing call lent stand. `None`: no spectrum is lent, and the list is free. `Waiting`:
    /// lent, for the combiner's thread. `Adding`: that thread adds them up. `Added`: its sum waits in `AddedUp` for a
    /// closing call to blend it. `TakenOver`: a closing call added them up itself and blended them, while the
    /// combiner's thread still reads them; that thread lets them go.
    enum class LentStep : int32_t { None, Waiting, Adding, Added, TakenOver };
    /// The spectra that a closing call lent. The list and the numbers are written under the lock while the step is
    /// `None`.
    struct LentSpectra {
        std::atomic<LentStep> Step = LentStep::None;
        std::vector<SyncorCoherenceTrack::LentSpectrum> Spectra;
        size_t Count = 0;
        const Syncor* Closing = nullptr;
        double Decay = 0;
        double WeightedDecay = 0;
        /// Counts the lendings; the tracks write their frames again once `Released` has reached the number that they
        /// lent theirs under.
        uint32_t Number = 0;
        std::atomic<uint32_t> Released = 0;
        /// When they were lent, and the duration of the block that closed the cycle: the combiner's thread is late
        /// once that much time has passed, as the host then plays the next cycle.
        std::chrono::steady_clock::time_point At;
        std::chrono::steady_clock::duration Patience{};
    };
    LentSpectra Lent;
    /// The steady cycle closed last, and what its tracks' frames did. The closing call writes it under the lock; each
    /// track of that cycle reads it at its next block, in `Count`, and makes its own part of the cycle from it, so
    /// that no closing call writes a line of a track in step. A track makes its part, or has it made, before any
    /// later closing call reads its frame: at its next block, which comes before it takes part in another cycle, or
    /// in the next closing call of the group when it took part in none since, or as it leaves the group or is
    /// prepared.
    struct SteadyCycle {
        bool Valid = false;
        uint32_t Cycle = 0;
        SyncorCoherenceTrack::SteadyClose Close;
    };
    SteadyCycle Steady;
    /// The combiner thread's sum of the spectra lent last: made by that thread when it first adds up the group's.
    std::unique_ptr<SyncorSpectrumSums> AddedUp;
    /// The tracks that the sum check left out so far in this analysis, each with what had been measured of it: a later
    /// check weighs them again beside the tracks lined up since.
    std::vector<std::pair<size_t, SyncorMeasurement>> LeftForTheSum;
    Analysis Job;
    /// The room of a press that came while the worker held the slots, for the hand-over after it.
    Room Spare;
    /// The last press of "Analyse", whose captures the next hand-over takes. Under the lock.
    uint32_t Press = 0;
    /// The worker's: the press of the captures that it took last.
    uint32_t TakenPress = 0;
    std::atomic<bool> FailingSetup = false;
};
