#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <span>

#include "dsp/vector/fft.h"
#include "syncor/syncor_arrival_system.h"
#include "syncor/syncor_delay_analysis.h"
#include "syncor/syncor_delay_analysis_constants.h"
#include "syncor/syncor_sum_notch.h"

using namespace syncor_delay;

namespace {

/// How clearly the reference, solved as every other track through its own filter (`SyncorArrivalSystem`), must place
/// a close microphone that nothing else lined up. (On the simulated sets at one capture start and on eight batches of
/// sets made after them, every press of the long ones counted, against an overhead: of the close microphones left out
/// so, kick drums' aside, 106 came out within a sample of their truth with the sign of it, 33 of them above 35, and the
/// clearest off it stood at 14.5, a choir's spot. With the kick drums' besides, 413 came out right, but the kicks'
/// two heads took turns from press to press, and toms' microphones found close whose drums hardly played stood at
/// 29.4 to 33.2 on the kick's bleed, holding 14 to 22 % of their power below `kKickBand` as a kick's microphone does.
/// Of the close microphones that the system placed clearly off their truth beside others, a snare's bottom
/// microphone solved beside its top one stood at 45.3: a drum's two microphones are kept apart.)
constexpr double kSystemClear = 35;

/// The close microphones that place the reference this clearly tell where it stands: above the kit, their median
/// lag lies below `kSystemAboveKitSeconds`, as an overhead does, where a room or a choir's pair lies further. (On the
/// same sets, the median lay 1.7 to 3.5 ms behind the close microphones for overheads, 7.1 ms or more for pairs and
/// 8.1 ms or more for rooms.)
constexpr double kSystemMedianClear = 15.45;
constexpr double kSystemAboveKitSeconds = 0.0054;

/// A close microphone that the correlations lined up may still sit a sample or two off its own drum: where the system
/// places it clearly (`kSystemMedianClear`), in the same polarity and within `kSystemNearSamples`, but at least
/// `kSystemFarEnough` away, it moves to the system's whole sample. (On the simulated recordings and sets made after
/// them, against an overhead, this put the close microphones lined up a sample or two off their truth on it at
/// sixteen analyses, and none off. Nearer than `kSystemFarEnough`, the two agree within rounding: a snare whose arrival
/// lay near a half sample took turns between two samples from press to press.)
constexpr double kSystemNearSamples = 8;
constexpr double kSystemFarEnough = 0.75;

/// A read-out that moves a track must be sharp: its lobe (`SyncorArrivalSystem::Arrival::Width`) no wider than this.
/// (On the simulated recordings at five capture starts and on sets made after them, the close microphones that
/// moved stood on lobes of one to three samples, at most 31 us; a track low-passed at 2 kHz, lined up exactly by the
/// correlations, stood on one of 23 samples at 96 kHz, 0.24 ms, its read-out two samples off its truth.)
constexpr double kSystemSharpSeconds = 0.0001;

/// Only at this rate and above does the system move a track: there a drum's lobe in the correlations spans two or
/// three samples, and they may settle on the wrong one. (On the same sets, every close microphone that the move put
/// from a sample or two off its truth onto it was recorded at 96 kHz: at 44.1 and 48 kHz it moved only tracks that
/// lay within a sample of their truth already, and the solve that it needs made an analysis of a kit half as dear
/// again.)
constexpr double kSystemMovesFromRate = 88200;

/// A track left out for hearing several sources, whose own peak against a reference that is no close microphone stood
/// at least `kNearMissClear` times above the rest but short of `SyncorSourceMap::kClear`, lines up on that peak where
/// the reference, solved as every other track through its own filter (`SyncorArrivalSystem`), places it within
/// `kNearMissAgreement` samples of it, with its sign, more clearly than `kNearMissConfirmed` and on a lobe as sharp as
/// `kSystemSharpSeconds` asks. (On the simulated recordings and sets made after them, every press of the long ones
/// counted: of the near-misses that the system placed so more clearly than 45, 79, at 45.4 to 59.9, all lay on their
/// truth: choirs' spot microphones and kick drums' microphones. Of the 477 whose peak lay off their truth and that the
/// system placed there too, none stood above 41.2: toms' microphones on another drum's bleed, most of them drums that
/// hardly play, which the system finds there as well. Below 1.17 times above the rest, a tom's microphone whose drum
/// hardly played stood at 70.3 on the snare's bleed. Against a close reference, the 77 placed so above 45 all lay off
/// their truth.)
constexpr double kNearMissClear = 1.17;
constexpr double kNearMissConfirmed = 45;
constexpr double kNearMissAgreement = 1;

/// A track without an instrument of its own, left out for hearing several sources against a reference that has none
/// either, that lies behind it by no more than `kPairTwinSeconds`, as the second microphone of an overhead or A-B pair
/// behind the first, lines up where its peak against the reference, the reference's against it and the solved
/// reference (`SyncorArrivalSystem`) all place it on one sample with one sign, more clearly than `kPairTwinConfirmed`
/// and on a lobe as sharp as `kSystemSharpSeconds` asks, however little each peak stands out: the two microphones
/// hear the kit from nearly one place, so every drum reaches them about equally apart, and no drum's offset stands
/// out of the rest in either. (On the simulated recordings and sets made after them, every press of the long ones
/// counted, the tracks so placed more clearly than 20 lay on their truth from 0.44 ms before the reference to 0.62 ms
/// after it, and one 1.54 ms after; the only others so placed were microphones of toms that hardly played, not found
/// to be close ones, on another drum's bleed 0.29 to 1.88 ms before an overhead, up to 35.2, and on a batch of short
/// sets one 0.45 ms before it at 26.4: none behind it. Above 24, 86 presses of overheads lined up on their truth, 75
/// of them behind the reference; every set's presses stood all above it, 25.4 to 43.7, or all below it, 21.6 to 23.2,
/// so that no set's answer turns with the press. On the corpus, the overheads so placed stood at 24.4 to 39.3.)
constexpr double kPairTwinSeconds = 0.0008;
constexpr double kPairTwinConfirmed = 24;

/// The median of `values`, which are not empty.
double GetMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

/// Whether the median of `lags`, each a close microphone's in seconds ahead of the reference, places the reference
/// above the kit (`kSystemAboveKitSeconds`): behind the microphones, and not as far as a room is.
bool LiesAboveTheKit(const std::vector<double>& lags) {
    if (lags.empty()) return false;
    const double median = GetMedian(lags);
    return median > 0 && median < kSystemAboveKitSeconds;
}

/// The close microphones lined up place the reference in the room where their median lag, as `LiesAboveTheKit` takes
/// them, reaches `kSystemInTheRoomSeconds`. (On the sets that chose `kSystemAboveKitSeconds`, rooms lay 8.1 ms or
/// more behind the close microphones, and pairs from 7.1 ms: a choir's pair whose spot microphones lie 7.1 to 7.9 ms
/// ahead of it is no room, and nothing that the system placed against a pair lay past the search.)
constexpr double kSystemInTheRoomSeconds = 0.0081;

/// Whether the median of `lags`, as `LiesAboveTheKit` takes them, places the reference in the room
/// (`kSystemInTheRoomSeconds`).
bool LiesInTheRoom(const std::vector<double>& lags) {
    return !lags.empty() && GetMedian(lags) >= kSystemInTheRoomSeconds;
}

/// How clearly the reference in the room, solved as every other track through its own filter, must place a track
/// still left out for several sources or imprecision past the search for it to be told that it lies there. Where the
/// track's own instrument plays, the filter's peak lands on that instrument's arrival even past the search; where it
/// does not, on another's, and lower. (On the simulated sets at one capture start and on five batches of sets made
/// after them, every press of the long ones counted: of the tracks that the system placed past the search, those
/// that it placed on no choice of their truth, or that truly lay inside the search, stood at 10.3 or less: kick and
/// snare microphones on another drum at 6.1 to 7.7, and a choir's bass microphone against the hall 13 ms past at one
/// press of ten at 10.3, where at the nine others it stood at 10.6 to 12.7 on its truth. Above this, each lay on a
/// choice of its truth past the search, choirs' microphones against the hall 10 to 15 ms past at 18.6 to 28.1 and
/// kick drums' inside microphones against the room just past it at 16.8 to 33.2, but three snares' microphones just
/// past its edge, below.)
constexpr double kSystemFarClear = 15;

/// How far past the search's edge such a track must lie to be told so, unless it holds a kick drum's spectrum
/// (`kKickBodyShare` of its power below `kKickBand`). A snare's microphone hears its drum's two heads, the bottom's
/// inverted, reaching the room up to 0.14 ms apart: where one lies just past the edge, the other may lie inside, and
/// the track is then not beyond. A kick drum lies further from the room than the drums above it. (On the sets above,
/// the snares' top and bottom microphones so placed 0.04 to 0.25 ms past the edge lay inside the search by their
/// truth at three of six, at 18.2 to 26.8; the kick drums' so placed, 0.08 to 0.21 ms past it, lay beyond at every
/// one of seven. Away from the edge, the nearest placed lay 5.7 ms past it, none of them above `kSystemFarClear`
/// nearer than 10 ms.)
constexpr double kSystemClearPastSeconds = 0.002;

/// How clearly a track back from the instruments, solved as the close microphones through their own filters, must show
/// the filter of a close reference's microphone for it to line up there, or be told that it lies past the search. The
/// filter carries the reference's instrument into the track, the source that weighs most in both. Only further back
/// than a kit's overheads: the filter and the median of the other close microphones' clear ones lie
/// `kSystemAboveKitSeconds` or more behind, as a room or a choir's pair does. Nearer, a tom's microphone whose drum
/// hardly plays, not found close, holds little but the snare's sound 1 to 4 ms behind it, on which it stood as clearly
/// as an overhead, up to 137. (On the simulated recordings at one capture start and on nine batches of sets made after
/// them, of 365 such tracks left out for several sources against a close microphone whose filter lay that far back, 333
/// lay on a choice of their truth: rooms against the snare's microphone at 8 to 79, and a choir's pair against the
/// tenor's spot microphone at 34 to 60. Of the 32 off it, a pair's microphone 8.4 ms behind the tenor's, on another
/// singer, stood clearest, at 34.0; overheads against a snare's bottom microphone placed 5.9 to 6.5 ms behind, nearly
/// twice their truth, at 26.9 and below, and rooms past the search by their filter, inside it by their truth, at 24.6
/// and below. Above 40, 63 lay on their truth and none off it; but a long kit's room, pressed at ten places of its
/// steady passage, stood at 36.6 to 40.0, and a choir's hall microphone past the search at 39.2 to 40.5, so that they
/// would line up, or be told their distance, at some presses and not at others. Above this, 51 lay on their truth.)
constexpr double kFarSystemClear = 42;

}  // namespace

/// Which close microphones the system may place or move against a reference back from the kit.
struct SyncorDelayAnalysis::CloseBySystem {
    const Slots& Tracks;
    const SyncorSourceMap& Map;
    size_t Reference;
    /// A drum's two microphones, and the tracks of another performance: neither is placed by the system.
    const std::vector<bool>& Twinned;
    const std::vector<bool>& Unrelated;
    double Rate;

    /// Only a close microphone: its own instrument plays, where a drum's microphone that hardly plays holds other
    /// drums' bleed, on which the system places it as clearly. Not a kick drum's (`IsKickDrum`, `HoldsAFaintKick`):
    /// its two heads reach the reference a few samples apart, and which of them the system finds, and how clearly,
    /// changes with where "Analyse" is pressed.
    bool IsPlaceable(size_t j) const {
        const auto i = static_cast<int32_t>(j);
        return j != Reference && !Twinned[j] && !Unrelated[j] && Map.IsClose(i) &&
               Map.GetShareBelow(i, kKickBand) < kKickBodyShare && !HoldsAFaintKick(Map, i) &&
               IsLeftOutFor(Tracks[j]->Measured,
                            {SyncorAnalysisReason::SeveralSources, SyncorAnalysisReason::Inconsistent,
                             SyncorAnalysisReason::Imprecise, SyncorAnalysisReason::NoCommonSignal});
    }
    /// A close microphone lined up already, which the system may move onto its own drum (`kSystemMovesFromRate`).
    bool IsMovable(size_t j) const {
        return Rate >= kSystemMovesFromRate && j != Reference && !Twinned[j] && !Unrelated[j] &&
               Map.IsClose(static_cast<int32_t>(j)) && Tracks[j]->Measured.Found;
    }
    /// The lags in seconds of the close microphones lined up already, as `LiesAboveTheKit` takes them.
    std::vector<double> GetLinedLags() const {
        std::vector<double> lined;
        for (size_t j = 0; j < Tracks.size(); ++j) {
            const SyncorMeasurement& result = Tracks[j]->Measured;
            if (j != Reference && result.Found && Map.IsClose(static_cast<int32_t>(j))) {
                lined.push_back(-result.Lag / Rate);
            }
        }
        return lined;
    }
};

void SyncorDelayAnalysis::PlaceCloseBySystem(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    const auto count = tracks.size();
    // A drum's two microphones carry one drum: the system could share it between them in any way. The first of them
    // stands for the drum, and neither is placed by the system.
    std::vector<bool> twinned, dropped;
    FindTwins(reference, twinned, dropped);
    const CloseBySystem close{tracks,  map,       static_cast<size_t>(reference),
                              twinned, unrelated, tracks.front()->Capture.Rate};
    bool wanted = false;
    for (size_t j = 0; j < count; ++j) wanted = wanted || close.IsPlaceable(j) || close.IsMovable(j);
    if (!wanted) return;
    // The close microphones lined up already tell, before anything is solved, whether the reference stands above the
    // kit. (On the simulated sets and five batches of sets made after them, of 601 analyses against a reference that
    // is no close microphone, this left 366 unsolved, none of them one where the system lined a track up.)
    if (!LiesAboveTheKit(close.GetLinedLags())) return;
    std::vector<size_t> inputTracks;
    std::vector<SyncorArrivalSystem::Arrival> arrivals;
    SolveTheReference(reference, dropped, inputTracks, arrivals);
    std::vector<double> clearLags;
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        if (map.IsClose(static_cast<int32_t>(inputTracks[k])) && arrivals[k].Confidence > kSystemMedianClear) {
            clearLags.push_back(arrivals[k].Lag / close.Rate);
        }
    }
    if (!LiesAboveTheKit(clearLags)) return;
    MoveOntoTheSystem(close, inputTracks, arrivals);
    if (PlaceBySystem(close, inputTracks, arrivals)) {
        SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
        if (!own.Found) own = {true, SyncorAnalysisReason::None, 0, false};
    }
}

void SyncorDelayAnalysis::MoveOntoTheSystem(const CloseBySystem& close, const std::vector<size_t>& inputTracks,
                                            const std::vector<SyncorArrivalSystem::Arrival>& arrivals) {
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        const size_t j = inputTracks[k];
        SyncorMeasurement& result = Tracks[j]->Measured;
        if (!close.IsMovable(j) || arrivals[k].Inverted != result.Inverted ||
            arrivals[k].Confidence <= kSystemMedianClear) {
            continue;
        }
        const double off = std::fabs(-arrivals[k].Lag - result.Lag);
        if (off < kSystemFarEnough || off > kSystemNearSamples ||
            arrivals[k].Width > kSystemSharpSeconds * close.Rate) {
            continue;
        }
        const auto lag = static_cast<int32_t>(std::lround(-arrivals[k].Lag));
        if (std::abs(lag - kWindowCentre) >= MaxLag) continue;
        result.Lag = lag;
        Placements[j].Lag = lag;
    }
}

bool SyncorDelayAnalysis::PlaceBySystem(const CloseBySystem& close, const std::vector<size_t>& inputTracks,
                                        const std::vector<SyncorArrivalSystem::Arrival>& arrivals) {
    bool any = false;
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        const size_t j = inputTracks[k];
        if (!close.IsPlaceable(j) || arrivals[k].Confidence <= kSystemClear) continue;
        const auto lag = static_cast<int32_t>(std::lround(-arrivals[k].Lag));
        if (std::abs(lag - kWindowCentre) >= MaxLag) continue;
        Placements[j] = {.Kind = SyncorSourceMap::Verdict::Measured, .Lag = lag, .Inverted = arrivals[k].Inverted};
        Tracks[j]->Measured = {true, SyncorAnalysisReason::None, lag, arrivals[k].Inverted};
        any = true;
    }
    return any;
}

void SyncorDelayAnalysis::FindTwins(int32_t reference, std::vector<bool>& twinned, std::vector<bool>& dropped) const {
    const SyncorSourceMap& map = Correlator->Sources;
    const size_t count = Tracks.size();
    twinned.assign(count, false);
    dropped.assign(count, false);
    for (size_t j = 0; j < count; ++j) {
        for (size_t k = 0; k < j; ++k) {
            if (k == static_cast<size_t>(reference) || j == static_cast<size_t>(reference) ||
                !map.StandBesideOneInstrument(static_cast<int32_t>(j), static_cast<int32_t>(k))) {
                continue;
            }
            twinned[j] = twinned[k] = true;
            dropped[j] = true;
        }
    }
}

void SyncorDelayAnalysis::SolveTheReference(int32_t reference, const std::vector<bool>& dropped,
                                            std::vector<size_t>& inputTracks,
                                            std::vector<SyncorArrivalSystem::Arrival>& arrivals) {
    Solves& solved = Solved;
    for (const Solves::Solve& done : solved.Done) {
        if (done.Far == reference && done.Dropped == dropped) {
            inputTracks = done.InputTracks;
            arrivals = done.Arrivals;
            return;
        }
    }
    const Slots& tracks = Tracks;
    const size_t count = tracks.size();
    const SyncorCapture& first = tracks.front()->Capture;
    int32_t earliest = INT32_MAX, latest = INT32_MIN;
    for (const Slot* slot : tracks) {
        earliest = std::min(earliest, slot->StartOffset);
        latest = std::max(latest, slot->StartOffset);
    }
    const int32_t common = first.GetHalf() - (latest - earliest);
    // The captures were turned into their spectra: back to the passage, each from where the latest one starts. Every
    // solve of the analysis reads the same passages.
    solved.Passages.resize(count);
    std::vector<const float*> inputs;
    inputTracks.clear();
    const float* far = nullptr;
    for (size_t j = 0; j < count; ++j) {
        if (dropped[j]) continue;
        std::vector<float>& passage = solved.Passages[j];
        if (passage.empty()) {
            solved.Fft.Setup(first.GetLength());
            passage = tracks[j]->Capture.Samples;
            solved.Fft.Inverse(passage.data());
        }
        const float* begin = passage.data() + (latest - tracks[j]->StartOffset);
        if (j == static_cast<size_t>(reference)) {
            far = begin;
        } else {
            inputs.push_back(begin);
            inputTracks.push_back(j);
        }
    }
    solved.System.Solve(inputs, far, common, first.Rate, arrivals);
    solved.Done.push_back({.Far = reference, .Dropped = dropped, .InputTracks = inputTracks, .Arrivals = arrivals});
}

void SyncorDelayAnalysis::DropTheSolves() {
    Solved = {};
}

void SyncorDelayAnalysis::TellTheFarBySystem(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    const size_t count = tracks.size();
    if (map.IsClose(reference)) return;
    // Not a track whose own instrument was found hardly to play: what the system finds of it is other instruments'.
    const auto candidate = [&](size_t j) {
        return j != static_cast<size_t>(reference) && !unrelated[j] &&
               IsLeftOutFor(tracks[j]->Measured,
                            {SyncorAnalysisReason::SeveralSources, SyncorAnalysisReason::Imprecise});
    };
    bool wanted = false;
    for (size_t j = 0; j < count; ++j) wanted = wanted || candidate(j);
    if (!wanted) return;
    const double rate = tracks.front()->Capture.Rate;
    // Only where the reference stands in the room, as the tracks lined up and told already say before anything is
    // solved: the close microphones lined up place it there, or no more tracks lined up than were told that they lie
    // beyond the search.
    std::vector<double> lined;
    size_t found = 0, told = 0;
    for (size_t j = 0; j < count; ++j) {
        const SyncorMeasurement& result = tracks[j]->Measured;
        if (j == static_cast<size_t>(reference)) continue;
        found += result.Found;
        told += !result.Found && result.Why == SyncorAnalysisReason::BeyondMaximumDelay;
        if (result.Found && map.IsClose(static_cast<int32_t>(j))) lined.push_back(-result.Lag / rate);
    }
    if (!LiesInTheRoom(lined) && told < found) return;
    std::vector<bool> twinned, dropped;
    FindTwins(reference, twinned, dropped);
    std::vector<size_t> inputTracks;
    std::vector<SyncorArrivalSystem::Arrival> arrivals;
    SolveTheReference(reference, dropped, inputTracks, arrivals);
    const double clearPast = kSystemClearPastSeconds * rate;
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        const size_t j = inputTracks[k];
        const auto i = static_cast<int32_t>(j);
        if (!candidate(j) || !(arrivals[k].Confidence > kSystemFarClear)) continue;
        const auto lag = static_cast<int32_t>(std::lround(-arrivals[k].Lag));
        const int32_t past = std::abs(lag - kWindowCentre) - MaxLag;
        if (past <= 1 || (past < clearPast && map.GetShareBelow(i, kKickBand) < kKickBodyShare)) continue;
        Placements[j] = {.Kind = SyncorSourceMap::Verdict::Beyond, .Lag = lag};
        tracks[j]->Measured = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorDelayAnalysis::PlaceFarBySystem(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    const size_t count = tracks.size();
    if (!map.IsClose(reference)) return;
    const double rate = tracks.front()->Capture.Rate;
    // Only a track back from the instruments: no close microphone, none that hears its own instrument before the
    // others do, as a spot microphone not found close does, and none whose own instrument was found hardly to play.
    const auto candidate = [&](size_t j) {
        const auto i = static_cast<int32_t>(j);
        return j != static_cast<size_t>(reference) && !unrelated[j] && !map.IsClose(i) &&
               IsLeftOutFor(tracks[j]->Measured, {SyncorAnalysisReason::SeveralSources}) &&
               !HearsItsOwnFirst(map, reference, i);
    };
    std::vector<bool> twinned, dropped;
    bool any = false, placed = false;
    for (size_t j = 0; j < count; ++j) {
        if (!candidate(j)) continue;
        if (!any) FindTwins(reference, twinned, dropped);
        any = true;
        const std::optional<SyncorArrivalSystem::Arrival> found = FindTheReferencesFilter(reference, j, dropped);
        if (!found) continue;
        const SyncorArrivalSystem::Arrival& arrival = *found;
        const auto lag = static_cast<int32_t>(std::lround(arrival.Lag));
        const int32_t past = std::abs(lag - kWindowCentre) - MaxLag;
        if (past < 0) {
            Placements[j] = {.Kind = SyncorSourceMap::Verdict::Measured, .Lag = lag, .Inverted = arrival.Inverted};
            tracks[j]->Measured = {true, SyncorAnalysisReason::None, lag, arrival.Inverted};
            placed = true;
        } else if (past > kSystemClearPastSeconds * rate) {
            Placements[j] = {.Kind = SyncorSourceMap::Verdict::Beyond, .Lag = lag};
            tracks[j]->Measured = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
        }
    }
    if (!placed) return;
    SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
    if (!own.Found) own = {true, SyncorAnalysisReason::None, 0, false};
    LeaveOutAtTheEdge(reference);
    LeaveOutBehindTheReference(reference);
    KeepTheSum(reference);
}

std::optional<SyncorArrivalSystem::Arrival> SyncorDelayAnalysis::FindTheReferencesFilter(
    int32_t reference, size_t j, const std::vector<bool>& dropped) {
    const SyncorSourceMap& map = Correlator->Sources;
    const size_t count = Tracks.size();
    const double rate = Tracks.front()->Capture.Rate;
    // The far track as the close microphones through their filters: the reference's own filter carries its
    // instrument's way into the far track.
    std::vector<bool> left = dropped;
    for (size_t k = 0; k < count; ++k) left[k] = k != j && (left[k] || !map.IsClose(static_cast<int32_t>(k)));
    std::vector<size_t> inputTracks;
    std::vector<SyncorArrivalSystem::Arrival> arrivals;
    SolveTheReference(static_cast<int32_t>(j), left, inputTracks, arrivals);
    // The other close microphones that the system places clearly must place the track further back than the kit's
    // overheads, and so must the reference's filter, clearly and sharply.
    std::vector<double> clearLags;
    size_t mine = inputTracks.size();
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        if (inputTracks[k] == static_cast<size_t>(reference)) {
            mine = k;
        } else if (arrivals[k].Confidence > kSystemMedianClear) {
            clearLags.push_back(arrivals[k].Lag / rate);
        }
    }
    if (mine == inputTracks.size() || clearLags.empty() || GetMedian(clearLags) < kSystemAboveKitSeconds)
        return std::nullopt;
    const SyncorArrivalSystem::Arrival& arrival = arrivals[mine];
    if (!(arrival.Confidence > kFarSystemClear) || arrival.Width > kSystemSharpSeconds * rate ||
        arrival.Lag < kSystemAboveKitSeconds * rate) {
        return std::nullopt;
    }
    return arrival;
}

/// A pair's second microphone stands beside its first one, and the group's solve leaves it out as that one's twin:
/// where the first was told that it lies beyond the search, nothing told the second, which lies as far. Only where both
/// lie past the edge by more than two such tracks can lie apart, so that a snare's two microphones, whose drum's heads
/// may reach the room on either side of the edge, are not told so. (On the simulated recordings at five capture
/// starts and on eighteen batches of sets made after them, every press of the long ones counted, 2 tracks at each start
/// and 17 on the batches were so told, each within a tenth of one of the choices of its truth: pairs' right
/// microphones against the left hall microphone, 635 samples for a truth of 554 to 653 in one choir, a long choir's
/// room and pair microphones beside each other at 11 presses, and snares' bottom microphones against the room. One at
/// each start and 4 on the batches had been told a reason that was untrue; none lies within reach.)
void SyncorDelayAnalysis::TellTheFarBesideTheTold(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    const size_t count = tracks.size();
    const double rate = tracks.front()->Capture.Rate;
    // Two such tracks lie within this of each other, so that one told just past the edge may lie inside.
    const double apart = SyncorSourceMap::GetTogetherSeconds() * rate;
    std::vector<SyncorMeasurement> told(count);
    for (size_t j = 0; j < count; ++j) {
        const auto i = static_cast<int32_t>(j);
        if (j == static_cast<size_t>(reference) || unrelated[j] ||
            !IsLeftOutFor(tracks[j]->Measured,
                          {SyncorAnalysisReason::SeveralSources, SyncorAnalysisReason::Imprecise})) {
            continue;
        }
        for (size_t k = 0; k < count; ++k) {
            const auto other = static_cast<int32_t>(k);
            const SyncorMeasurement& far = tracks[k]->Measured;
            if (k == j || k == static_cast<size_t>(reference) || unrelated[k] || far.Found ||
                far.Why != SyncorAnalysisReason::BeyondMaximumDelay || !map.StandBesideOneInstrument(i, other)) {
                continue;
            }
            const auto lag = static_cast<int32_t>(std::lround(far.Lag + map.GetPeak(i, other).Lag));
            const int32_t past = std::abs(lag - kWindowCentre) - MaxLag;
            const int32_t farPast = std::abs(far.Lag - kWindowCentre) - MaxLag;
            if (std::min(past, farPast) <= apart) continue;
            told[j] = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
            break;
        }
    }
    for (size_t j = 0; j < count; ++j) {
        if (told[j].Why != SyncorAnalysisReason::BeyondMaximumDelay) continue;
        Placements[j] = {.Kind = SyncorSourceMap::Verdict::Beyond, .Lag = told[j].Lag};
        tracks[j]->Measured = told[j];
    }
}

/// Which tracks left out against a reference that is no close microphone the system may confirm on their own peak.
struct SyncorDelayAnalysis::NearMisses {
    const Slots& Tracks;
    const SyncorSourceMap& Map;
    int32_t Reference;
    const std::vector<bool>& Unrelated;
    double Rate;

    /// Only a track whose own peak against the reference stood just short of placing it, or a pair's second
    /// microphone: the solve is paid for those alone.
    bool IsNearMiss(size_t j) const {
        if (j == static_cast<size_t>(Reference) || Unrelated[j] ||
            !IsLeftOutFor(Tracks[j]->Measured, {SyncorAnalysisReason::SeveralSources})) {
            return false;
        }
        const SyncorSourceMap::Peak& own = Map.GetPeak(static_cast<int32_t>(j), Reference);
        return own.Valid && own.Clearance >= kNearMissClear && own.Clearance < SyncorSourceMap::kClear;
    }
    /// Or a track just behind the reference, neither of them with an instrument of its own, whose peak against it and
    /// the reference's against it agree (`kPairTwinSeconds`). Not one before it: a microphone beside the kit, as a
    /// tom's whose drum hardly plays, hears every drum before the overheads do.
    bool IsPairTwin(size_t j) const {
        const auto i = static_cast<int32_t>(j);
        if (j == static_cast<size_t>(Reference) || Unrelated[j] || Map.IsClose(i) ||
            !IsLeftOutFor(Tracks[j]->Measured, {SyncorAnalysisReason::SeveralSources})) {
            return false;
        }
        const SyncorSourceMap::Peak& own = Map.GetPeak(i, Reference);
        const SyncorSourceMap::Peak& back = Map.GetPeak(Reference, i);
        return own.Valid && back.Valid && own.Inverted == back.Inverted &&
               std::fabs(own.Lag + back.Lag) <= kNearMissAgreement && own.Lag > 0 && own.Lag <= kPairTwinSeconds * Rate;
    }
    /// Whether the system's read-out `solved` of track `j` confirms its own peak clearly and sharply.
    bool IsConfirmed(size_t j, const SyncorArrivalSystem::Arrival& solved) const {
        const SyncorSourceMap::Peak& own = Map.GetPeak(static_cast<int32_t>(j), Reference);
        const bool clear = (IsNearMiss(j) && solved.Confidence > kNearMissConfirmed) ||
                           (IsPairTwin(j) && solved.Confidence > kPairTwinConfirmed);
        if (!clear || solved.Inverted != own.Inverted || std::fabs(-solved.Lag - own.Lag) > kNearMissAgreement ||
            solved.Width > kSystemSharpSeconds * Rate) {
            return false;
        }
        return true;
    }
};

void SyncorDelayAnalysis::ConfirmNearMisses(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    const size_t count = tracks.size();
    if (map.IsClose(reference)) return;
    const NearMisses near{tracks, map, reference, unrelated, tracks.front()->Capture.Rate};
    bool wanted = false;
    for (size_t j = 0; j < count; ++j) wanted = wanted || near.IsNearMiss(j) || near.IsPairTwin(j);
    if (!wanted) return;
    std::vector<bool> twinned, dropped;
    FindTwins(reference, twinned, dropped);
    std::vector<size_t> inputTracks;
    std::vector<SyncorArrivalSystem::Arrival> arrivals;
    SolveTheReference(reference, dropped, inputTracks, arrivals);
    bool any = false;
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        const size_t j = inputTracks[k];
        if (!near.IsConfirmed(j, arrivals[k])) continue;
        const SyncorSourceMap::Peak& own = map.GetPeak(static_cast<int32_t>(j), reference);
        const auto lag = static_cast<int32_t>(std::lround(own.Lag));
        if (std::abs(lag - kWindowCentre) >= MaxLag) continue;
        Placements[j] = {.Kind = SyncorSourceMap::Verdict::Measured, .Lag = lag, .Inverted = own.Inverted};
        tracks[j]->Measured = {true, SyncorAnalysisReason::None, lag, own.Inverted};
        any = true;
    }
    if (any) {
        SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
        if (!own.Found) own = {true, SyncorAnalysisReason::None, 0, false};
    }
}
