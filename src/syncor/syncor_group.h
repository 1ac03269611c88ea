#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/lock.h"
#include "core/owned.h"
#include "core/thread.h"
#include "core/thread_checks.h"
#include "syncor/syncor_analysis_types.h"
#include "syncor/syncor_capture.h"
#include "syncor/syncor_coherence_track.h"
#include "syncor/syncor_delay_analysis.h"
#include "syncor/syncor_group_record.h"
#include "syncor/syncor_group_track.h"
#include "syncor/syncor_member_record.h"

class SyncorCorrelator;

/// The tracks of one group and what they do together: they meet once per host block in a cycle, capture their input
/// after "Analyse", and have their delays measured against each other. A group knows only its own tracks; the table
/// of the process, `SyncorGroups`, owns every group and hands each the lock that it runs under.
///
/// The delay analysis runs on the table's worker thread, never in an audio block: the block that closes a cycle in
/// which every capture is complete swaps the captures into the group's analysis and returns. The worker correlates
/// them, publishes what it found and then frees them, and the block that closes the next cycle applies it. The group
/// then fixes the place on the host's timeline from which the results play: where the track furthest ahead ended its
/// last block, since a host may run some tracks blocks ahead of the others. Every track takes its new delay and
/// polarity at the start of its host block that reaches that place (`Count`, `ReachesSwitch`), so that each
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
    /// Makes `track` a member of this group, the one that its record names: it leaves the group that it was a member
    /// of, and a capture that it made for that group's analysis ends there. Its buffer stays until the next "Analyse",
    /// so that a block frees nothing.
    void Enrol(SyncorGroupTrack& track);
    /// The track is a member of no group any more: it leaves the one that it was a member of.
    static void Withdraw(SyncorGroupTrack& track);
    /// The track's part in the cycles and in the coherence measurement starts afresh, its spectra following with
    /// `coherenceDecay` per frame: the spectra that its group lent are added up first, and its part of a steady cycle
    /// is made, as its next block would have made it. Under the lock, and never on an audio thread.
    static void StartTrackAfresh(SyncorGroupTrack& track, double coherenceDecay);
    /// Takes the track into the list, counted in the open cycle, without making it a member: `Enrol` does both.
    void Join(SyncorGroupTrack& track);
    /// The track is forgotten, also by an analysis under way. A capture that leaves with it wakes the worker, which
    /// lets the transform go once no capture of the group is left for it.
    void Leave(SyncorGroupTrack& track);
    const std::vector<SyncorGroupTrack*>& GetTracks() const {
        R_ASSERT_HELD(Lock);
        return Tracks;
    }

    // The cycles. Under the lock, on the audio thread of `track`.

    /// Takes `track`'s block of `frames` samples into the cycle of the host sample `position` (-1 while the transport
    /// is stopped), closing the open cycle first when the track took part in it and now brings a new position.
    /// Returns the cycle's number. Without `hostBlockStart` the call is a further piece of a host block that the
    /// plug-in cut up: a track takes new results only at the start of a host block, so that all of its pieces play
    /// alike. The track's `SwitchAt` then says whether it waits for its place on the timeline.
    uint32_t Sync(SyncorGroupTrack& track, double position, int32_t frames, bool hostBlockStart = true);
    /// `Sync` of a block that changes nothing of the group but the track's own part in it: a cycle is open, and the
    /// track does not close it. Nothing, having done nothing, for any other block. Under the lock, or beside other
    /// tracks' blocks under the shared side of the process's `RReadMostlyLock`.
    std::optional<uint32_t> SyncSteady(SyncorGroupTrack& track, double position, int32_t frames, bool hostBlockStart);
    /// No cycle is open: the next block opens one.
    void ResetCycle() {
        R_ASSERT_HELD(Lock);
        BlockTime = SyncorMemberRecord::kNoBlockTime;
    }
    /// Whether the track of `part` took part in the open cycle. Under the lock, or on the shared side for the track's
    /// own block.
    bool IsCounted(const SyncorMemberRecord& part) const {
        R_ASSERT_HELD_OR_SHARED(Lock);
        return part.Counted && part.CountedCycle == Record.Cycle;
    }
    /// Makes `track`'s part of the steady cycle that it took part in, if it has not made it yet: before anything else
    /// reads or changes its frame. Under the lock, or on the shared side for the track's own block.
    void SettleSteady(SyncorGroupTrack& track);

    // The coherence spectra of a closed cycle, added up outside the lock by the combiner's thread, and blended into the
    // record by the closing call of a later cycle, in the order of the frames. No audio call waits for that thread.

    /// Whether the cycle that `closing` just closed lent spectra, which `HandOverSpectra` hands over. Under the lock.
    bool HasLentSpectra(const SyncorGroupTrack& closing) const;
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

    // The captures. Under the lock.

    /// The analysis' places for the captures of its tracks. Made outside the lock, since every audio thread waits while
    /// it is held, and freed there too: a press makes them (`SyncorHandOver`), and so does the worker.
    using Slot = SyncorAnalysisSlot;
    using Room = std::vector<Slot>;
    /// Slots for `tracks` tracks, made outside the lock by a press (`SyncorHandOver::Prepare`). Any thread.
    static Room MakeRoom(size_t tracks);
    /// "Analyse" was pressed: the group's captures from the next cycle on are those of press number `press`
    /// (`SyncorHandOver`), which `Enlist` marks its tracks for. Takes `room` when the analysis has less and may change
    /// it, leaving what it had there, to be freed outside the lock; drops the results of an analysis under way. Through
    /// `SyncorHandOver::Press::Start` alone, on the GUI thread, under the lock.
    void StartAnalysis(Room& room, uint32_t press);
    /// Has `track`, a member of this group, capture for the press that `StartAnalysis` started: from the next cycle
    /// on, once its capture is made, unless it captures already into one of its rate and channels, which it keeps
    /// with its start. Stamps the track with the press's number, which tells later whether it took part in the press.
    /// GUI thread, under the lock, after `StartAnalysis`.
    void Enlist(SyncorGroupTrack& track);
    /// Hands `capture`, made outside the lock, to `track` if it is still a track of the group that waits for a capture
    /// of that size: they swap, leaving what it had in `capture`. False when the track does not take it.
    bool GiveCapture(SyncorGroupTrack& track, SyncorCapture& capture);
    /// Ends the track's capture for this group's analysis: it is "not done", for `why`, unless it was measured. The
    /// audio goes into `left` while that has room, to be freed outside the lock, else here. Under the lock. The track
    /// need not be a member any more: its record may name another group already.
    void EndCapture(SyncorGroupTrack& track, SyncorAnalysisReason why, std::vector<SyncorCapture>* left = nullptr);
    /// The capture of one block of `track`, at the host sample `position` that it brought to the cycle (-1 while the
    /// transport is stopped). `quarterTempo`: the tempo when the host gave the position in quarter notes alone, which
    /// it may have rounded; 0 when it gave samples. Audio thread.
    void Capture(SyncorGroupTrack& track, double position, double quarterTempo, const float* const* inputs,
                 int32_t frames, int32_t cycle);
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
    /// that press has yet to start them (a press later than the group's last one has not started), a track of the
    /// group captures, or the worker has them. Takes the lock.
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

private:
    /// A track that has not come for more cycles than this has stopped: its host no longer calls it.
    static constexpr uint32_t kStalledCycles = 2;
    /// Two positions closer than this, in samples, are the same block.
    static constexpr double kSamePosition = 0.5;
    static bool IsSamePosition(double a, double b);

    using Track = SyncorGroupTrack;
    using Instances = std::vector<Track*>;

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

    /// Handed over to the worker, correlated by it, results waiting for the next cycle.
    enum class Stage : int32_t { Idle, HandedOver, Running, Done };

    /// The delay analysis. The slots and the results belong to whoever the step gives them to: the closing block
    /// until it hands them over, the worker while it runs, the closing block again once it is done.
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
        /// What the worker measures of the slots, and what it found.
        SyncorDelayAnalysis Measurement;
    };

    // The cycles.

    void CloseCycle(Track& closing, double position);
    /// Counts the track's block in the open cycle, with the delay and polarity that it plays; returns the cycle. Writes
    /// only the track.
    uint32_t Count(Track& track, double position, int32_t frames, bool hostBlockStart);

    // The results, once the worker is done (`syncor_group_results.cpp`).

    /// While the transport is stopped: a track that comes again begins the next host block, and results that are
    /// ready apply there, to every track at its next block.
    void PassStopped(Track& track);
    /// Fixes where on the timeline the results that are ready play from, and applies them. While playing.
    void SwitchResults();
    /// Whether a track that waits for new results takes them with its host block of `frames` at `position`.
    static bool ReachesSwitch(const Track& track, double position, int32_t frames);
    /// False when no track gets new results: they were superseded, or their tracks have gone.
    bool ApplyResults();
    /// Marks the tracks of the group that joined it after the captures of the analysis began.
    void ExplainAdded(uint32_t number);

    // The coherence measurement, in every cycle.

    void MeasureCoherence(Track& closing, Instances& instances);
    /// The cycle's part of the measurement when it is steady (`SyncorCoherenceTrack::ContinuesSteadily`): writes none
    /// of the tracks, and publishes what their frames did in `Steady`. False, having changed no track, when the cycle
    /// is not steady.
    bool CloseSteadily(Track& closing, const Instances& instances);
    /// Lends the first `count` spectra of `Lent.Spectra` to the combiner's thread.
    void LendSpectra(const Track& closing, size_t count);
    bool FillFrames(Instances& instances, int32_t offset, int32_t& taken);
    /// Adds up the spectra of the complete frames, or lends them to `HandOverSpectra` when every track holds its own.
    void BlendSpectra(Track& closing, Instances& instances);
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
    void HandOver(const Track& closing);
    /// Takes the spare room when `members` need more slots than the analysis has; the tracks beyond the room that is
    /// left capture no more and are left out of this analysis, as tracks added during it.
    void LeaveOutBeyondRoom(Instances& members);
    /// Whether any capture of `members` still grows.
    bool WaitForCaptures(const Instances& members) const;
    /// The largest set of complete captures that can be measured together, into `comparable`; on a tie, the one with
    /// the track that closed the cycle.
    static void FindComparableCaptures(const Track& closing, const Instances& members, Instances& comparable);
    /// The start of the capture of each of `tracks`, some of `members` in their order, on the group's timeline, against
    /// the first one's, into the `StartOffset` of the slot that the member takes; what is wrong with them when they
    /// cannot be compared. Only while no worker holds the slots.
    SyncorCaptureTrouble FindStarts(const Instances& members, const Instances& tracks, int32_t maxLag);
    /// Moves the slots into `room` when it has more of them, leaving the former ones there. Only while no worker
    /// holds the slots.
    void Grow(Room& room);

    // The delay analysis, on the worker.

    /// After an analysis that threw, as when memory ran out: it measured none of its tracks, and `correlator` goes.
    void Fail(std::unique_ptr<SyncorCorrelator>& correlator);

    int32_t Index;
    RSynchronizer& Lock;
    RThread* Worker;

    Instances Tracks;
    /// The host position of the open cycle.
    double BlockTime = SyncorMemberRecord::kNoBlockTime;
    Timeline Line;
    std::array<Seam, kSeams> Seams;
    size_t SeamCount = 0;
    /// The closed cycle's tracks, the capturing ones and the comparable ones, kept as long as the track list so that
    /// closing allocates nothing.
    Instances CycleList, CaptureList, MeasureList;
    /// The coherence measurement's sums and combiner: the process's, or the group's own.
    ROwnedPtr<SyncorCoherenceSums> Sums;
    ROwnedPtr<SyncorCoherenceCombiner> Combiner;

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
        const Track* Closing = nullptr;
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
    Analysis Job;
    /// The room of a press that came while the worker held the slots, for the hand-over after it.
    Room Spare;
    /// The last press of "Analyse", whose captures the next hand-over takes, and the group's cycle when it came. Under
    /// the lock.
    uint32_t Press = 0;
    uint32_t PressCycle = 0;
    /// The worker's: the press of the captures that it took last.
    uint32_t TakenPress = 0;
    std::atomic<bool> FailingSetup = false;
};
