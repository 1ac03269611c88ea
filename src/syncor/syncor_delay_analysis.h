#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/thread.h"
#include "dsp/vector/fft.h"
#include "syncor/syncor_analysis_slot.h"
#include "syncor/syncor_arrival_system.h"
#include "syncor/syncor_correlator.h"
#include "syncor/syncor_source_map.h"

/// The delay analysis of one group's captures, on the worker thread: each track is cross-correlated with a reference
/// track, and gets a new delay only where the audio supports it; every other track keeps what it had, and its
/// measurement says why. The captures need not start on the same host sample: their starts on the group's timeline
/// say by how much they differ. The group hands the slots over, runs the analysis and applies what it measured: each
/// slot's `Measured`, and the reference (`GetReference`).
///
/// What `Run` does, in order, and where (`MeasureTracks` is the sequence of steps 2 to 9):
/// 1. Gates each capture by its noise floor; a track left alone is measured against nothing
///    (`syncor_delay_analysis.cpp`).
/// 2. Where every track plainly hears one source, the whole captures answer alone, against the main track or the first
///    (`AnswerOneSource`, `MeasureOneSource`: `syncor_delay_analysis_one_source.cpp`).
/// 3. Else the short frames map the sources (`SyncorSourceMap`), the reference is chosen where no main track is, and
///    the map places every track against it (`MapTheSources`, `MeasureAgainstTheReference`:
///    `syncor_delay_analysis.cpp`).
/// 4. What the map left out is looked at again: one source or one pair (`syncor_delay_analysis_one_source.cpp`), and
///    the second looks that place a track behind a nearer reference, on a nearer drum, through partners or on a peak
///    nearly clear, or mark it for later (`PlaceWhatTheMapLeftOut`: `syncor_delay_analysis_placements.cpp`).
/// 5. Each placement is checked against the whole captures and the map, and written into its track's measurement;
///    a track left out within the search is looked for beyond it (`CheckThePlacements`:
///    `syncor_delay_analysis_checks.cpp`, `FindBeyond`: `syncor_delay_analysis_far.cpp`).
/// 6. The tracks still left out are placed through a partner, a shared instrument or faint partners
///    (`PlaceThroughTheOthers`: `syncor_delay_analysis_placements.cpp`).
/// 7. Each track that lies beyond "Maximum delay" is told how far (the first tells, `TellTheFar` to
///    `TellTheFarAtTheEdge`: `syncor_delay_analysis_far.cpp`); the drums' microphones are placed or left out by their
///    own hits (`syncor_delay_analysis_own_hits.cpp`); the reference solved as every other track through its own
///    filter places the close microphones (`SyncorArrivalSystem`: `syncor_delay_analysis_system.cpp`); and the tracks
///    at the search's edge or behind the reference are left out (`syncor_delay_analysis_leave_out.cpp`).
///    (`TellTheFarAndPlaceTheDrums`.)
/// 8. The sum check leaves out the tracks that would comb the group's sum deeper than before (`KeepTheSum`:
///    `syncor_delay_analysis_sum.cpp`); the tracks placed from above or beside the reference line up after it, and the
///    sum is kept again (`LineUpFromAboveAndBeside`).
/// 9. The held back are told that they comb the sum, the last tells of distance follow: most of them in
///    `syncor_delay_analysis_far_last.cpp`, those of the drums' microphones (`TellTheFarPastTheEdgeAlone` among them)
///    in `syncor_delay_analysis_own_hits.cpp`, those through the arrival system (`TellTheFarBySystem`,
///    `TellTheFarBesideTheTold`) in `syncor_delay_analysis_system.cpp`; the unrelated share no sound (`TellTheLast`),
///    and a reference that lines up with no track gets its own reason (`ExplainTheReference`).
///
/// What the whole captures say of two tracks, which every step asks, is in `syncor_delay_analysis_whole_captures.cpp`.
/// The rules' constants that several files use, with the measurements that they were set by, are in
/// `syncor_delay_analysis_constants.h`; every other one stands beside its rule.
class SyncorDelayAnalysis {
public:
    using Slot = SyncorAnalysisSlot;

    /// What tests change of an analysis: whether a group whose tracks all plainly hear one source is measured from the
    /// whole captures alone, read once per analysis, and whether the next analysis throws where it sets up its
    /// transform (cleared as it does).
    struct Knobs {
        const std::atomic<bool>& AnswersOneSource;
        std::atomic<bool>& FailingSetup;
    };

    /// What the next analysis searches: lags up to `maxLag` samples either way, and whether a track may be found
    /// inverted. Only while no worker holds the slots.
    void Configure(int32_t maxLag, bool withPhase) {
        MaxLag = maxLag;
        WithPhase = withPhase;
    }
    bool IsWithPhase() const { return WithPhase; }

    /// Measures the analysed slots of `members` against each other with `correlator`, unless `worker` is asked to
    /// stop: each one's `Measured` says what was found. On the worker thread, which holds the slots meanwhile. Throws
    /// where memory runs out; `Finish` follows in any case.
    void Run(const RThread& worker, std::span<Slot> members, SyncorCorrelator& correlator, const Knobs& knobs);
    /// Lets the correlator go, and frees what the solves hold: a passage of every track.
    void Finish();
    /// The track that the others were measured against, once the analysis has chosen it.
    const Slot* GetReference() const { return Reference; }
    /// Forgets the slots of the last analysis, which are freed.
    void Forget() { Tracks.clear(); }

private:
    using Slots = std::vector<Slot*>;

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

    using Verdict = SyncorSourceMap::Verdict;

    /// What the passes of one measurement leave for the later ones, track by track, beside `Placements`.
    struct Marks {
        explicit Marks(const Slots& tracks);
        /// The first and the last capture start on the group's timeline.
        int32_t Earliest = INT32_MAX;
        int32_t Latest = INT32_MIN;
        /// The tracks whose whole capture is a spectrum now, and the samples of each that the spectrum overwrote, kept
        /// for the short frames while the whole captures may answer alone.
        std::vector<bool> Transformed;
        float* Kept = nullptr;
        /// Placed by the map's second looks: through the tracks that hear their instrument clearly (and at which
        /// lag), behind a reference nearer to its own sound, on the nearer drum, as a drum's second microphone, or on
        /// a peak nearly clear ahead of the reference.
        std::vector<bool> ThroughPartners;
        std::vector<int32_t> PartnersLag;
        std::vector<bool> BehindNearer, NearerDrum, Twinned, AheadNearly;
        /// Where a track lines up from above the kit on the reference's attack, or beside the reference by its lobe
        /// and its drum's body: applied once the sum has been kept.
        std::vector<SyncorSourceMap::Placement> FromAbove, FromBeside;
        /// Of another performance; the tracks with which another may share sound.
        std::vector<bool> Unrelated, Partners;
        /// Left out within the search where the far search found nothing; placed beside the reference by lobe and
        /// body; confirmed by the whole captures within a sample and with its sign.
        std::vector<bool> Unplaced, BesideReference, ConfirmedWhole;
        /// Some track was placed through others, so the reference measures what was placed against it.
        bool AnyChained = false;
        /// Placed through a shared instrument but held back, as it would lag every track measured, and through
        /// which instrument.
        std::vector<SyncorSourceMap::Placement> HeldBack;
        std::vector<int32_t> HeldThrough;
    };
    /// What the whole captures and the map say of a placement that the short frames measured, for its checks.
    struct Evidence {
        SyncorCorrelator::Result Exact;
        bool Broad, OwnInstrument, OwnSound, NoInstrument, Halfway, Nearer, Bleed, Confirmed, OtherAttack;
    };

    // The main sequence (syncor_delay_analysis.cpp).

    /// Adds every track to the source map, the whole captures that are spectra already from the samples kept; false
    /// where the worker is asked to stop.
    bool MapTheSources(const RThread& worker, Marks& marks);
    /// Maps the sources and places every track against the main track, `mainPlace`, or against the one that the map
    /// chooses; returns the reference.
    int32_t MeasureAgainstTheReference(int32_t mainPlace);
    /// The rules that tell the far tracks within the search's reach and place the drums, before the sum is kept.
    void TellTheFarAndPlaceTheDrums(int32_t reference, const Marks& marks);
    /// Lines up the tracks placed from above or beside the reference once the sum has been kept, and keeps it again.
    void LineUpFromAboveAndBeside(int32_t reference, const Marks& marks);
    /// The rules that come after the sum check: the held back, the last tells of distance, the unrelated.
    void TellTheLast(int32_t reference, const Marks& marks);
    /// Gates the capture by the noise floor and sums its energy; false when nothing is left.
    static bool PrepareCaptureSignal(Slot& slot);
    /// Measures every track against the main track, or against the one that measures most of them.
    void MeasureTracks(const RThread& worker, bool answersOneSource);
    /// Gives a reference that lines up with no track the reason that the others' final reasons make true of it.
    void ExplainTheReference(int32_t reference);

    // What the whole captures say, which every pass asks (syncor_delay_analysis_whole_captures.cpp).

    /// The whole capture of `slot` as the correlator takes it.
    static SyncorCorrelator::Track GetCorrelatorTrack(const Slot& slot);
    /// Makes the whole capture of track `j` its spectrum.
    void TransformWhole(size_t j, Marks& marks);
    /// The whole captures of track `j` against `reference`, searched `kPlacementReach` samples about `lag`: where they
    /// confirm a lag that the short frames found.
    SyncorCorrelator::Result CorrelateWholeAbout(int32_t reference, size_t j, int32_t lag);
    /// The whole captures' far peak of track `j` against `reference`, searched up to `farthest` samples away. It costs
    /// a transform of theirs.
    SyncorCorrelator::Far FindWholeFar(int32_t reference, int32_t j, int32_t farthest);
    /// Among several instruments found beside microphones of their own, the tracks that hold no waveform in common
    /// with any other track of the group: of another performance, whatever their rhythm or level shares.
    std::vector<bool> FindUnrelated(int32_t reference);
    /// Whether the whole capture of track `j` shares sound with `reference`'s, or with that of any track of `partners`,
    /// within `reach` samples either way.
    bool SharesSound(int32_t reference, int32_t j, int32_t reach, const std::vector<bool>& partners);

    // One source, one pair (syncor_delay_analysis_one_source.cpp).

    /// Where every track plainly hears one source, measures them from the whole captures alone (`MeasureOneSource`);
    /// true when that answered, or the worker is asked to stop.
    bool AnswerOneSource(const RThread& worker, int32_t mainPlace, bool answersOneSource, Marks& marks);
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
    /// Whether the whole captures place track `j` against `r` alone (`IsPlacedAlone`) within a sample of `lag`, with
    /// the polarity `inverted`, as two other placements say; correlates them into `result`.
    bool IsConfirmedAlone(int32_t r, int32_t j, int32_t lag, bool inverted, SyncorCorrelator::Result& result);
    /// Where at most one track hears a source first and the short frames left tracks out, whether the whole captures
    /// say that every track hears one source, and if so, places those tracks on it.
    void PlaceOnOneSource(int32_t reference, std::vector<SyncorSourceMap::Placement>& placements);
    /// Correlates the whole captures of every track with `reference`'s into `against`; false where one finds no peak,
    /// or one away from where `placements` put it.
    bool CorrelateWithTheReference(int32_t reference, const std::vector<SyncorSourceMap::Placement>& placements,
                                   std::vector<SyncorCorrelator::Result>& against);
    /// Correlates the whole captures of each pair of tracks but `reference` into `pairs`; false where a pair finds
    /// no peak where their results `against` the reference say that it lies.
    bool CorrelateThePairs(int32_t reference, const std::vector<SyncorCorrelator::Result>& against,
                           std::vector<SyncorCorrelator::Result>& pairs);
    /// Of a group of two tracks that the short frames left apart, places the other track where both directions'
    /// peaks agree, one of them stands clear towards the earlier track, and the whole captures find it too.
    void PlaceOnePair(int32_t reference, std::vector<SyncorSourceMap::Placement>& placements);

    // The map's placements looked at again, before and after their checks (syncor_delay_analysis_placements.cpp).

    /// Places the tracks that the map left out where one of its second looks places them, and marks the unrelated.
    void PlaceWhatTheMapLeftOut(int32_t reference, Marks& marks);
    void PlaceTheQuietFromTheBack(int32_t reference);
    void PlaceBehindTheNearer(int32_t reference, Marks& marks);
    void PlaceOnTheNearerDrum(int32_t reference, Marks& marks);
    void PlaceTheDrumsSecondMicrophones(int32_t reference, Marks& marks);
    void PlaceThroughThePartners(int32_t reference, Marks& marks);
    void PlaceTheNearlyClear(int32_t reference, Marks& marks);
    void FindFromAbove(int32_t reference, Marks& marks);
    void FindFromBeside(int32_t reference, Marks& marks);
    void LeaveOutTheUnrelated(int32_t reference, Marks& marks);
    /// After the checks: places the tracks still left out through a partner, a shared instrument or faint partners.
    void PlaceThroughTheOthers(int32_t reference, Marks& marks);
    void PlaceThroughThePartner(int32_t reference, Marks& marks);
    void PlaceOnTheSharedInstrument(int32_t reference, Marks& marks);
    void PlaceByTheFaintPartners(int32_t reference, Marks& marks);

    // Each placement checked, and written into its track's measurement (syncor_delay_analysis_checks.cpp).

    void CheckThePlacements(int32_t reference, Marks& marks);
    Evidence WeighTheMeasured(int32_t reference, size_t j, const SyncorSourceMap::Placement& placed, Marks& marks);
    /// Leaves out a measured placement that rests on another sound than the track's own, or settles its lag.
    void JudgeTheMeasured(int32_t reference, size_t j, SyncorSourceMap::Placement& placed, const Evidence& evidence,
                          Marks& marks);
    /// Leaves out a measured placement that rests on another sound than the track's own, by what `evidence` says;
    /// true where it did.
    bool LeaveOutOnAnotherSound(int32_t reference, size_t j, SyncorSourceMap::Placement& placed,
                                const Evidence& evidence, const Marks& marks);
    /// Settles the lag of a placement that the whole captures confirm: theirs, where its lobe is broad or every band
    /// agrees on one delay, unless their top lies half-way between two samples.
    void SettleTheConfirmed(int32_t reference, size_t j, SyncorSourceMap::Placement& placed, const Evidence& evidence);
    /// Leaves out a placement that the whole captures do not confirm, unless its own instrument's attack or its lobe
    /// places it.
    void JudgeTheUnconfirmed(int32_t reference, size_t j, SyncorSourceMap::Placement& placed, const Evidence& evidence,
                             Marks& marks);
    /// Leaves out a measured placement whose lobe its drum's attack does not bear out.
    void CheckTheLobe(int32_t reference, size_t j, SyncorSourceMap::Placement& placed, const Evidence& evidence,
                      Marks& marks);
    void ChainTheUnsure(int32_t reference, size_t j, SyncorSourceMap::Placement& placed, Marks& marks);
    /// Looks for a track left out within the search beyond it, and tells whether it shares sound at all.
    void LookBeyond(int32_t reference, size_t j, SyncorSourceMap::Placement& placed, Marks& marks);
    void WriteTheMeasurement(size_t j, const SyncorSourceMap::Placement& placed);

    // Placed through the others, or left out (syncor_delay_analysis_leave_out.cpp).

    /// Leaves out each track lined up past the search window against `reference`, and each lined up on its outermost
    /// lag where the whole captures do not peak there but rise on past the lags about it, or peak elsewhere: the
    /// search's edge stopped it, not a peak. A track so left out may be told its distance by the rules that follow.
    void LeaveOutAtTheEdge(int32_t reference);
    /// Whether track `i`, not found close, has an instrument of its own: with another track not found close, other
    /// than `reference`, each hears what it holds loudest before the other does, clearly, by more than
    /// `kOwnBehindSeconds`, within `kAmongTheCloseSeconds` and by about as much as the other
    /// (`kOwnFirstAlikeSeconds`), as two spot microphones of neighbouring singers do. A pair's or a hall
    /// microphone hears no instrument before a spot microphone does. Such a track, lined up behind a close reference
    /// by more than `kOwnBehindSeconds`, lies on the reference's instrument: the mirror of its own.
    bool HearsItsOwnFirst(const SyncorSourceMap& map, int32_t reference, int32_t i) const;
    /// Leaves out, for hearing several sources, each close microphone but a kick drum's that is lined up further behind
    /// `reference` than its own instrument can reach it after the reference hears it: it is lined up on another
    /// instrument's sound. And, for its own instrument hardly playing, each track but a low drum's lined up behind a
    /// close reference of a kit further than a second microphone of the reference's drum would lie, and sooner than a
    /// track above the kit would: it stands beside another drum and lies on the reference's sound.
    void LeaveOutBehindTheReference(int32_t reference);
    /// Leaves out, as lining up with the close `reference` but not with the others, each track without an instrument
    /// of its own lined up behind it on its instrument that the whole captures did not find there (`confirmed`), where
    /// the tracks so lined up that they did find there each put it elsewhere through its own peak against them.
    void LeaveOutOffThePartners(int32_t reference, const std::vector<SyncorSourceMap::Placement>& placements,
                                const std::vector<bool>& confirmed);
    /// Whether instrument `chosen`, that `found` places track `i` through against `reference`, weighs most in both by
    /// the whole captures' correlation with its microphone, every other at most `kOutweighedBy` as much, and the whole
    /// captures find the two within a sample of `found` with its sign.
    bool WeighsMostThrough(int32_t i, int32_t reference, int32_t chosen, const SyncorSourceMap::Placement& found);

    // The tracks beyond the search (syncor_delay_analysis_far.cpp).

    /// Where track `j`, which lines up with nothing within the search or was `placed` beyond it, lies against
    /// `reference` beyond the search, if the short frames, or they and the whole captures together, say so clearly,
    /// or the frames' correlations arrive there and `j` shares sound with `reference` or a track of `partners`; else
    /// `placed`, or several sources where that was beyond.
    SyncorSourceMap::Placement FindBeyond(SyncorSourceMap& map, int32_t reference, int32_t j,
                                          const SyncorSourceMap::Placement& placed, const std::vector<bool>& partners);
    /// The whole captures' far peak of a track against the reference, found when first asked.
    class WholeFarWhenAsked;
    /// Where the frames' far peak `far` of track `j` against `reference` and their energy's `arrival` place it beyond
    /// the search together, and it shares sound with `reference` or a track of `partners`: there, or on the whole
    /// captures' far peak where that is the direct sound, nearer; else nothing.
    std::optional<SyncorSourceMap::Placement> FindBeyondByTheArrival(SyncorSourceMap& map, int32_t reference, int32_t j,
                                                                     const SyncorSourceMap::Placement& far,
                                                                     const SyncorSourceMap::Arrival& arrival,
                                                                     WholeFarWhenAsked& whole,
                                                                     const std::vector<bool>& partners);
    /// Tells each of the tracks that `unplaced` marks and that lines up with nothing that it lies beyond the search,
    /// where the close microphones that line up with `reference` agree on where, or fewer of them say so and its own
    /// far peak there agrees, and it shares sound with `reference` or a track of `partners`; and tells a track that its
    /// far peak told lies beyond the middle of those sums where they agree with that peak. With `surest`, tells only
    /// the tracks still left out, where sums that their arrivals confirm say so.
    void TellTheFar(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& unplaced,
                    const std::vector<bool>& partners, bool surest = false);
    /// The sums through the close microphones that name a far track's distance, and the middle one of them.
    struct FarSums;
    /// `sums` sorted and their middle one; where twice as many agree closely as stray, and at least `kFarChains`,
    /// those alone.
    static FarSums FindTheMiddleSum(std::vector<int32_t> sums);
    /// The distance beyond the search that the sums `found` through the close microphones, or with `surest` the
    /// `sure` ones, name for track `j` against `reference`, where they agree or its own estimates lie there too.
    std::optional<int32_t> NameTheDistanceBySums(SyncorSourceMap& map, int32_t reference, int32_t j,
                                                 const FarSums& found, std::vector<int32_t>& sure, bool surest);
    /// Of the close microphones measured but `reference`, the sums through each of its far peak against track `j` and
    /// its lag: into `sums` where the peak stands out beyond the search, into `sure` where its arrival confirms it too.
    void AddTheSumsThroughTheClose(SyncorSourceMap& map, int32_t reference, int32_t j, std::vector<int32_t>& sums,
                                   std::vector<int32_t>& sure);
    /// Tells each track that is still left out with no reason of distance that it lies beyond the search, where the
    /// far peaks and arrivals of its correlations, against `reference` and through the tracks that line up with it,
    /// agree on where, and it shares sound with `reference` or a track of `partners`. With `level`, the estimates that
    /// stand level with the rest count too, and no other way is tried.
    void TellTheFarByConsensus(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners,
                               bool level = false);
    /// A left-out track's far peak and arrival against the reference, found once.
    struct FarEstimate;
    /// Into `lags`, every estimate of where track `j` lies beyond the search that stands a little above the rest, or
    /// with `level` level with it: its far peak and the arrival of its correlations' energy against `reference`, each
    /// of them against a track that lines up, plus that one's lag behind the reference (`BehindForItsOwn`), and
    /// those of the tracks left out that line up with it, less its lag behind them; those are kept in `estimates`.
    void GatherTheFarEstimates(SyncorSourceMap& map, int32_t reference, int32_t j, bool level,
                               std::vector<FarEstimate>& estimates, std::vector<int32_t>& lags);
    /// Whether track `j`, not found close, lines up with a close microphone as near as the close ones stand to each
    /// other (`kAmongTheCloseSeconds`): a spot microphone among them, whose own instrument it hears loudest.
    bool StandsAmongTheClose(const SyncorSourceMap& map, int32_t j) const;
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
    /// Whether another track but `reference`, left out, was told that it lies within `kEdgeShared` of `lag` against
    /// `reference`, or its frames' far peak or energy's arrival against it lies there, standing `kFarAtTheEdge` times
    /// above the rest, where track `j` hears a sound.
    bool IsHeardThereByAnother(SyncorSourceMap& map, int32_t reference, int32_t j, int32_t lag);
    /// Tells each close microphone of a drum other than a kick that is still left out, for several sources or no
    /// common signal, that it lies just beyond the search where `reference` is no close microphone and the track's
    /// three own estimates against it, the frames' far peak, their energy's arrival and the whole captures' far peak,
    /// lie together there, on its drum's arrival, and stand out together, and it shares sound with `reference` or a
    /// track of `partners`.
    void TellTheCloseAtTheEdge(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
    /// Whether more of the tracks that hear `reference` clearly hear it upright than inverted.
    bool MostHearUpright(SyncorSourceMap& map, int32_t reference) const;
    /// What a track's far estimate against `partner`, which lines up, adds to name its distance from `reference`:
    /// the partner's lag behind it, or nothing where both are close microphones.
    int32_t BehindForItsOwn(const SyncorSourceMap& map, int32_t reference, int32_t partner) const;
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

    // The drums' own hits (syncor_delay_analysis_own_hits.cpp).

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
    /// Lines up the low drums' microphones left out against `reference`, a track without an instrument of its own, for
    /// hearing several sources, where their own hits place them, and tells any close microphone so left out how far it
    /// lies where its hits agree just past the search; `earliest` and `latest` are the tracks' capture starts.
    void PlaceLowDrumsOnOwnHits(int32_t reference, int32_t earliest, int32_t latest);
    /// Leaves out the kick drums' microphones lined up against `reference`, a track without an instrument of its own,
    /// that their own hits' clicks place elsewhere: the close microphones that hold a kick drum's spectrum, however
    /// little the drum plays. `earliest` and `latest` are the tracks' capture starts.
    void LeaveOutOffTheClick(int32_t reference, int32_t earliest, int32_t latest);

    // The reference solved as every track through its own filter (syncor_delay_analysis_system.cpp).

    /// Lines up each close microphone but a kick drum's still left out against `reference`, a track back from the kit
    /// that is no close microphone, where the far track solved as every other track through its own filter
    /// (`SyncorArrivalSystem`) places it clearly, and the clear close microphones place the reference above the kit,
    /// not in the room; and, at high rates, moves a close microphone already lined up a sample or more off where the
    /// system places it clearly and sharply onto that place. The tracks in `unrelated` are left as they are.
    void PlaceCloseBySystem(int32_t reference, const std::vector<bool>& unrelated);
    /// Which close microphones the system may place or move.
    struct CloseBySystem;
    /// Moves each close microphone lined up a sample or more off where the system, solved into `arrivals` for
    /// `inputTracks`, places it clearly and sharply, onto that place.
    void MoveOntoTheSystem(const CloseBySystem& close, const std::vector<size_t>& inputTracks,
                           const std::vector<SyncorArrivalSystem::Arrival>& arrivals);
    /// Lines up each close microphone left out where the system places it clearly within the search; true where any.
    bool PlaceBySystem(const CloseBySystem& close, const std::vector<size_t>& inputTracks,
                       const std::vector<SyncorArrivalSystem::Arrival>& arrivals);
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
    /// Where track `j`, solved as the close microphones but the `dropped` through their own filters, shows the
    /// filter of the close `reference` clearly and sharply, and it and the other clear filters place the track
    /// further back than the kit's overheads: that filter's read-out.
    std::optional<SyncorArrivalSystem::Arrival> FindTheReferencesFilter(int32_t reference, size_t j,
                                                                        const std::vector<bool>& dropped);
    /// Tells each track still left out for several sources or imprecision against `reference` that it lies beyond the
    /// search where a track that stands beside one instrument with it (`SyncorSourceMap::StandBesideOneInstrument`),
    /// as a pair's other microphone does, was told so: as far as that one, plus the offset at which the two hear each
    /// other. The tracks in `unrelated` are left as they are.
    void TellTheFarBesideTheTold(int32_t reference, const std::vector<bool>& unrelated);
    /// Lines up each track left out against `reference`, a track that is no close microphone, for hearing several
    /// sources, whose own peak against it stood nearly clear enough (`kNearMissClear`), where the reference solved as
    /// every other track through its own filter (`SyncorArrivalSystem`) places it there too, clearly and with its sign;
    /// and each such track beside the reference, neither of them with an instrument of its own, as a pair's second
    /// microphone, where its peak, the reference's against it and the system agree (`kPairTwinSeconds`). The tracks in
    /// `unrelated` are left as they are.
    void ConfirmNearMisses(int32_t reference, const std::vector<bool>& unrelated);
    /// Which tracks the system may confirm on their own peak.
    struct NearMisses;

    // The sum check (syncor_delay_analysis_sum.cpp).

    /// Leaves out measured tracks, one by one, for as long as what was measured would make the comb filtering of the
    /// group's sum deeper than it was before; then, where few enough tracks were lined up before to weigh every choice
    /// of them, keeps the largest choice that does not.
    void KeepTheSum(int32_t reference);
    /// The weighings of the group's sum that the sum check makes.
    class SumCheck;
    /// Leaves out the measured tracks but `reference`, one by one, for as long as the sum combs; then lets back each
    /// that combs it no more without the others, the last to go first. Returns the tracks left out, with what had been
    /// measured of each.
    std::vector<std::pair<size_t, SyncorMeasurement>> LeaveOutWhileTheSumCombs(int32_t reference, SumCheck& check);
    /// Of `measuredFirst`, the tracks measured before the check, lines up the largest choice that combs the sum no
    /// more, the least deep notch among them; where none is larger than what is lined up, that stays.
    void KeepTheLargestChoice(const std::vector<std::pair<size_t, SyncorMeasurement>>& measuredFirst, SumCheck& check);
    /// Lets back the tracks that earlier checks left out where the sum no longer combs with them, leaves out a
    /// reference that measures nobody, and keeps in `LeftForTheSum` every track left out so far, with what had been
    /// measured of it (`entering`, for the ones that this check left out).
    void WeighTheEarlierAgain(SumCheck& check, const std::vector<SyncorMeasurement>& entering);
    /// Whether track `j` is left out as it would comb the sum.
    bool IsLeftForTheSum(size_t j) const;
    /// Tells each track that `heldBack` places through the instrument of `heldThrough`, one that lines up so with
    /// `reference` but is held back as it would lag every track measured, that lining it up would comb the sum, where
    /// its deepest notch comes out deeper than with the tracks as they will play by more than the sum check's
    /// tolerance, lined up at that place and at every place that another instrument both hear puts it. Else it keeps
    /// its reason.
    void TellTheHeldBack(int32_t reference, const std::vector<SyncorSourceMap::Placement>& heldBack,
                         const std::vector<int32_t>& heldThrough);
    /// The deepest notch of the sum as the tracks play with what is measured of them, as the sum check weighs them;
    /// `shifts` is where it makes how they play.
    double WeighAsMeasured(std::vector<SyncorSourceMap::Shift>& shifts);
    /// The places, lag and sign, where track `i`, placed at `held` through an instrument, would line up against
    /// `reference`: there, and through every other close or kick drum's microphone within the search.
    std::vector<std::pair<int32_t, bool>> FindWhereItWouldLineUp(int32_t reference, int32_t i,
                                                                 const SyncorSourceMap::Placement& held) const;

    // The last tells of distance (syncor_delay_analysis_far_last.cpp).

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
    /// Tells each track without an instrument of its own that is still left out, for several sources, imprecision or
    /// no common signal, that it lies as far as the whole captures' far peak against `reference`, where that peak
    /// stands out well beyond the search, one of the frames' estimates that stands out lies a little short of it, on
    /// its side, and it shares sound with `reference` or a track of `partners`.
    void TellTheFarByTheWhole(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);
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
    /// Tells each track without an instrument of its own that is still left out, for several sources or imprecision,
    /// against `reference`, which is no close microphone nor stands among them, that it lies as far as the sums
    /// through the close microphones that line up say, where at least `kFarChains` of them, each one's far peak and
    /// arrival on one sample beyond the search standing `kFarConfirmedSum` times above the rest, lie beyond it and
    /// agree within a tenth, and it shares sound with `reference` or a track of `partners`.
    void TellTheFarByConfirmedSums(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners);

    int32_t MaxLag = 0;
    bool WithPhase = true;
    /// The worker's while it runs.
    SyncorCorrelator* Correlator = nullptr;
    /// The analysed slots that have a signal, and what the short frames found of each against the reference.
    Slots Tracks;
    std::vector<SyncorSourceMap::Placement> Placements;
    /// The track that the others were measured against, once the worker has chosen it.
    const Slot* Reference = nullptr;
    /// What `SolveTheReference` solved, for the next rule that asks the same, and the passages that it solved from:
    /// the worker's, freed when the analysis ends.
    Solves Solved;
    /// The tracks that the sum check left out so far in this analysis, each with what had been measured of it: a later
    /// check weighs them again beside the tracks lined up since.
    std::vector<std::pair<size_t, SyncorMeasurement>> LeftForTheSum;
};
