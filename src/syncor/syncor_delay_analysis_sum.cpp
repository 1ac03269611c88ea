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

/// What is applied may leave the sum's deepest notch this much deeper than it was, and no more. Tracks lined up on
/// their own instruments' offsets, beside others that stay where they were, can still deepen one band's notch by a few
/// hundredths of a dB, where a far microphone's room fills that band at other offsets: a change far below what a
/// listener can tell of a band's level, for which leaving out tracks that lie on their truths would undo an alignment
/// that makes the sum as a whole louder. Nothing in the measures marks a place for the margin: the deepenings that the
/// check weighs run on without a gap, so the margin holds the sum as it plays within about a twentieth of a dB of its
/// notch before. (On the simulated recordings and sixteen batches of sets made after them, the alignments weighed
/// came out deeper by every amount from 0.03 to 0.08 dB. At 0.035, two hard kit tracks on their truths were left out
/// of the corpus; at 0.055 no answer of the corpus changed; at 0.06, tracks on their truths came in at six analyses
/// of three batches, four of whose sums as they play came out 0.06 dB deeper than before, and at 0.07 a choir's spot
/// microphone in two analyses of the corpus, 0.07 dB deeper.)
///
/// The notch is measured on the captures, not on the tracks as they play. A delayed track plays, at the start of the
/// passage, samples from before its capture, which the measure takes as silence: where a note fills the passage's
/// first frame in the band of the notch, that moves the notch. (On the simulated recordings, a long choir's sum, with
/// a spot microphone lined up on its truth, measured 0.047 dB deeper on the captures and 0.062 as it plays, its bass
/// note sounding from the first frame; over the final alignments of every other analysis the two differed by at most
/// 0.009 dB. The deepest notches let through, a kit's and a hard kit's at 96 kHz with tracks on their truths, measured
/// 0.041 and 0.044 dB deeper, both within 0.0003 of the sum as it plays.)
constexpr double kTolerance = 0.045;

/// Where the whole passage's notch comes out no deeper than `kTolerance`, and no more than this shallower, the notch
/// of its two halves decides: one that wanders between bands over the passage averages away in the whole, and whether
/// the whole then shows it moves with where the captures fall. (On the simulated long kits and choirs, the ten presses
/// of a long kit with its room microphone as the main track so agreed, where one had measured three tracks that the
/// nine others left out for the sum, and those of two more long sets of other seeds; the corpus's analyses left out 2
/// tracks more that had lined up, one of them ambiguous, and twelve batches of other seeds 10 exact tracks of about
/// 2900. At 0.1, one more long set agreed, and 5 more exact tracks went.)
constexpr double kMarginal = 0.03;

/// The most tracks lined up before the sum check, besides the reference, among which every choice is weighed where
/// leaving them out one at a time left out some: 2^8 - 1 weighings at most, in a group of ten tracks or more; of eight,
/// one of them left out before, 2^6 - 1. (On sixteen batches of long kits made after the corpus, the analyses that
/// left out tracks for the sum had 1 to 7 lined up besides the reference. Ten tracks of one noise at 48 kHz, all but a
/// far one lined up 3 samples apart behind the main track, of which every choice combs the sum: the sum check costs
/// about 22 ms of a 70 ms analysis, some 70 us a weighing; of eight such tracks, where all 63 choices of six are
/// weighed, about 5 ms.)
constexpr size_t kMostOfTheSumSearched = 8;

/// What a track that the sum check leaves out is told.
constexpr SyncorMeasurement kCombsTheSum = {false, SyncorAnalysisReason::CombsTheSum, 0, false};

}  // namespace

/// The group's sum as the tracks will play with what is measured of them, weighed against the sum as they played
/// before the check: each weighing of the sum check.
class SyncorDelayAnalysis::SumCheck {
public:
    /// Starts the sum of the captures of `tracks`, delayed in time, and weighs it as they play.
    SumCheck(const Slots& tracks, SyncorSumNotch& sums, bool withPhase) : Tracks(tracks), Sums(sums) {
        // The sum as the tracks will play, delayed in time.
        Sums.Start(tracks.front()->Capture.GetLength(), tracks.front()->Capture.Rate);
        for (const Slot* slot : tracks) Sums.AddTrack(slot->Capture.Samples.data(), slot->StartOffset);
        for (const Slot* slot : tracks) {
            Before.push_back(slot->Played);
            // Without the polarity, a track that is inverted against the others cancels them wherever it lies: only
            // the comb filter that the delays make is compared.
            if (!withPhase && slot->Measured.Found) Before.back().Inverted = slot->Measured.Inverted;
        }
        Notch = Sums.Measure(Before, BeforeParts);
    }

    /// How the tracks play with what is measured of them: the one that lags most without a delay, the others waiting
    /// for it, and the rest as they were. Returns how many are measured.
    int32_t PlayMeasured() {
        After = Before;
        int32_t latest = INT32_MIN, count = 0;
        for (const Slot* slot : Tracks) {
            if (slot->Measured.Found) latest = std::max(latest, slot->Measured.Lag);
            count += slot->Measured.Found;
        }
        for (size_t j = 0; j < Tracks.size(); ++j) {
            const SyncorMeasurement& result = Tracks[j]->Measured;
            if (!result.Found) continue;
            After[j] = {std::max(latest - result.Lag + Tracks[j]->UserDelay, 0), result.Inverted};
        }
        return count;
    }

    /// Whether what is measured would comb the sum deeper than it was: `Weighed` then holds the notch weighed.
    bool Combs() {
        Weighed.reset();
        if (PlayMeasured() < 2 || !Moves()) return false;
        Weighed = Sums.Measure(After, AfterParts);
        const double deeper = Notch - *Weighed;
        double halves = 0;
        for (size_t p = 0; p < std::size(AfterParts); ++p) halves += (BeforeParts[p] - AfterParts[p]) / 2;
        return deeper > kTolerance || (deeper > -kMarginal && halves > kTolerance);
    }

    /// The deepest notch of the sum as `PlayMeasured` last played it.
    double WeighAfter() { return Sums.Measure(After); }

    /// The notch of the last choice that `Combs` weighed, where it weighed one.
    std::optional<double> Weighed;

private:
    /// Tracks that play as they did already change nothing of the sum.
    bool Moves() const {
        return !std::equal(Before.begin(), Before.end(), After.begin(),
                           [](const auto& a, const auto& b) { return a.Delay == b.Delay && a.Inverted == b.Inverted; });
    }

    const Slots& Tracks;
    SyncorSumNotch& Sums;
    std::vector<SyncorSourceMap::Shift> Before, After;
    double BeforeParts[SyncorSumNotch::kParts], AfterParts[SyncorSumNotch::kParts];
    double Notch = 0;
};

void SyncorDelayAnalysis::KeepTheSum(int32_t reference) {
    const Slots& tracks = Tracks;
    // Where every track lines up, nothing stays where it was to comb the others. (A far microphone's room may still
    // deepen one band's notch where both line up on their truth; the sum as a whole comes out louder.)
    if (std::all_of(tracks.begin(), tracks.end(), [](const Slot* slot) { return slot->Measured.Found; })) return;
    // What was measured of each track before the check.
    std::vector<SyncorMeasurement> entering;
    for (const Slot* slot : tracks) entering.push_back(slot->Measured);
    SumCheck check(tracks, Correlator->SumNotch, WithPhase);
    std::vector<std::pair<size_t, SyncorMeasurement>> measuredFirst;
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (tracks[j]->Measured.Found && j != static_cast<size_t>(reference)) {
            measuredFirst.emplace_back(j, tracks[j]->Measured);
        }
    }
    const std::vector<std::pair<size_t, SyncorMeasurement>> left = LeaveOutWhileTheSumCombs(reference, check);
    // Leaving out one track at a time may leave out more than the sum needs: of the tracks lined up before, a larger
    // choice may comb it no more. Of the largest such choices, the one whose notch is least deep stays lined up; where
    // none is larger than what came back, that stays. (On the simulated recordings at five capture starts, a choir's
    // spot microphone lined up so on its truth at each start, two more of that choir's at one start, and two of a hard
    // kit's against its room microphone at one, one of them on a choice of its ambiguous truth; on thirty-five batches
    // of sets made after them, 9 analyses lined up one or two tracks more, each on its truth or a choice of its
    // ambiguous truth; three tracks among them (a choir's, a hard kit's inverted one and a long choir's, at two
    // presses) had been told that they comb the sum, which lined up alone they do not. No answer came out with fewer
    // tracks, and no press of a long set agreed less with the others. Taking the best choice of any size, larger or
    // not, instead swapped one lined-up track for another of the same count on two kits with the room as the main
    // track.)
    if (!left.empty() && measuredFirst.size() <= kMostOfTheSumSearched) KeepTheLargestChoice(measuredFirst, check);
    WeighTheEarlierAgain(check, entering);
}

// The track without which the sum's deepest notch is least deep goes, one at a time. (On the simulated kits and
// choirs, leaving out the least clear placement first kept 9 fewer exact drum tracks, 21 fewer choir tracks and 27
// fewer of the hard kits'; a search through every choice of tracks to leave out kept 2 more and 1 fewer, and none
// more over ten presses of each long set than the tracks that come back below.)
std::vector<std::pair<size_t, SyncorMeasurement>> SyncorDelayAnalysis::LeaveOutWhileTheSumCombs(int32_t reference,
                                                                                                SumCheck& check) {
    const Slots& tracks = Tracks;
    std::vector<std::pair<size_t, SyncorMeasurement>> left;
    while (check.Combs()) {
        size_t worst = tracks.size();
        double best = -INFINITY;
        for (size_t j = 0; j < tracks.size(); ++j) {
            SyncorMeasurement& result = tracks[j]->Measured;
            if (!result.Found || j == static_cast<size_t>(reference)) continue;
            result.Found = false;
            check.PlayMeasured();
            const double without = check.WeighAfter();
            result.Found = true;
            if (without > best) {
                best = without;
                worst = j;
            }
        }
        if (worst == tracks.size()) break;
        left.emplace_back(worst, tracks[worst]->Measured);
        tracks[worst]->Measured = kCombsTheSum;
    }
    // One that went before the others may comb the sum no more without them: the last to go comes back first, where
    // the sum keeps its notch with it. (On the simulated kits, a snare's bottom microphone in two analyses, on one of
    // its ambiguous truth's sources, and a floor tom's and a hi-hat's in three presses of the long kits, on their
    // truths, came back so; nothing that had been left out for the sum came back wrong.)
    for (auto back = left.rbegin(); back != left.rend(); ++back) {
        tracks[back->first]->Measured = back->second;
        if (check.PlayMeasured() < 2 || check.Combs()) tracks[back->first]->Measured = kCombsTheSum;
    }
    return left;
}

void SyncorDelayAnalysis::KeepTheLargestChoice(const std::vector<std::pair<size_t, SyncorMeasurement>>& measuredFirst,
                                               SumCheck& check) {
    const Slots& tracks = Tracks;
    const size_t count = measuredFirst.size();
    std::vector<SyncorMeasurement> chosen;
    size_t lined = 0;
    for (const auto& [j, result] : measuredFirst) {
        chosen.push_back(tracks[j]->Measured);
        lined += chosen.back().Found;
    }
    const auto play = [&](uint32_t choice) {
        for (size_t e = 0; e < count; ++e) {
            tracks[measuredFirst[e].first]->Measured = (choice >> e) & 1 ? measuredFirst[e].second : kCombsTheSum;
        }
    };
    // Each choice is weighed once, at its size: 2^count - 1 weighings at most, where every choice combs.
    bool any = false;
    for (size_t size = count; size > lined && !any; --size) {
        double best = -INFINITY;
        uint32_t bestChoice = 0;
        for (uint32_t choice = 0; choice < (uint32_t{1} << count); ++choice) {
            if (static_cast<size_t>(std::popcount(choice)) != size) continue;
            play(choice);
            if (check.Combs()) continue;
            // Where nothing moved, `Combs` weighed nothing.
            if (!check.Weighed) {
                check.PlayMeasured();
                check.Weighed = check.WeighAfter();
            }
            const double depth = *check.Weighed;
            if (!any || depth > best) {
                best = depth;
                bestChoice = choice;
                any = true;
            }
        }
        if (any) play(bestChoice);
    }
    if (!any) {
        for (size_t e = 0; e < count; ++e) tracks[measuredFirst[e].first]->Measured = chosen[e];
    }
}

// A track that an earlier check left out may comb the sum no more beside the tracks lined up since, and its reason
// would then be untrue: it comes back where the sum keeps its notch with it, the last to go first. (On the
// simulated recordings at four capture starts, a kit's hi-hat microphone against its snare's lined up so on its
// truth at three, where it had at a fourth already, a tom's at two, and a hard kit's room microphone on a choice of
// its ambiguous truth at one, where "combs the sum" had been untrue of it; on sets made after them, thirteen tracks
// of the long kits and choirs, at first presses and later ones, each on its truth or a choice of its ambiguous
// truth, five of which had been told so untruly. No track came out wrong and none went that had lined up; of the
// long sets' runs of presses, two agreed at more presses and two at fewer, and none came to agree or ceased to.)
void SyncorDelayAnalysis::WeighTheEarlierAgain(SumCheck& check, const std::vector<SyncorMeasurement>& entering) {
    const Slots& tracks = Tracks;
    std::vector<std::pair<size_t, SyncorMeasurement>> earlier;
    earlier.swap(LeftForTheSum);
    for (auto back = earlier.rbegin(); back != earlier.rend(); ++back) {
        if (!IsLeftForTheSum(back->first)) continue;
        tracks[back->first]->Measured = back->second;
        if (check.PlayMeasured() < 2 || check.Combs()) tracks[back->first]->Measured = kCombsTheSum;
    }
    // A reference that measures nobody is not measured either.
    if (check.PlayMeasured() < 2) {
        for (Slot* slot : tracks) {
            if (slot->Measured.Found) slot->Measured = kCombsTheSum;
        }
    }
    for (const auto& entry : earlier) {
        if (IsLeftForTheSum(entry.first)) LeftForTheSum.push_back(entry);
    }
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (entering[j].Found && IsLeftForTheSum(j)) LeftForTheSum.emplace_back(j, entering[j]);
    }
}

// An overhead held back so would otherwise say that it hears several instruments, none standing out, though one
// weighs most in both overheads. Lining it up deepens the sum at some presses and not at others: it says that it combs
// the sum only where it does, by more than the sum check's own tolerance. (On the simulated kits at one capture start,
// four such overheads say so truly where "several sources" was untrue of them, and six more at the presses of the long
// kits; at two presses of each of two main tracks of a long kit whose pair hears the kick and the snare about alike,
// "combs the sum" is untrue where "several sources" would be true. On thirty-nine batches of other seeds, it made 7
// reasons true at first presses and 34 at later ones, and 2 and 10 untrue, 2 and 8 of them a long kit's overhead whose
// truth lies on its kick, whose microphone was not found close and holds 12 % of its power below 60 Hz, so that its
// place was not asked. Weighed at the placed instrument's place alone, an overhead of another seed whose truth lies on
// the kick was told so too, and the corpus's long kit at 8 presses; weighing the places of every other track, not only
// of close and kick drums' microphones, lost two of the four.)
void SyncorDelayAnalysis::TellTheHeldBack(int32_t reference, const std::vector<SyncorSourceMap::Placement>& heldBack,
                                          const std::vector<int32_t>& heldThrough) {
    const Slots& tracks = Tracks;
    SyncorSumNotch& sums = Correlator->SumNotch;
    std::vector<SyncorSourceMap::Shift> shifts;
    std::optional<double> applied;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        if (heldBack[j].Kind != SyncorSourceMap::Verdict::Measured || result.Found ||
            result.Why != SyncorAnalysisReason::SeveralSources || i == reference) {
            continue;
        }
        if (!applied) {
            sums.Start(tracks.front()->Capture.GetLength(), tracks.front()->Capture.Rate);
            for (const Slot* slot : tracks) sums.AddTrack(slot->Capture.Samples.data(), slot->StartOffset);
            applied = WeighAsMeasured(shifts);
        }
        // The sum must come out deeper at every one of those places for lining the track up to comb it.
        const std::vector<std::pair<int32_t, bool>> places = FindWhereItWouldLineUp(reference, i, heldBack[j]);
        // A reference that measured nobody plays with the track as the two would line up.
        SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
        const SyncorMeasurement kept = result, ownKept = own;
        if (!own.Found) own = {true, SyncorAnalysisReason::None, 0, false};
        bool combs = true;
        for (const auto& [lag, inverted] : places) {
            result = {true, SyncorAnalysisReason::None, lag, inverted};
            combs = combs && *applied - WeighAsMeasured(shifts) > kTolerance;
            if (!combs) break;
        }
        result = kept;
        own = ownKept;
        // Only a placement that the rule would have made, but for the lag: asked last, as it costs the most.
        if (combs && WeighsMostThrough(i, reference, heldThrough[j], heldBack[j]))
            result.Why = SyncorAnalysisReason::CombsTheSum;
    }
}

bool SyncorDelayAnalysis::IsLeftForTheSum(size_t j) const {
    return !Tracks[j]->Measured.Found && Tracks[j]->Measured.Why == SyncorAnalysisReason::CombsTheSum;
}

double SyncorDelayAnalysis::WeighAsMeasured(std::vector<SyncorSourceMap::Shift>& shifts) {
    const Slots& tracks = Tracks;
    shifts.clear();
    int32_t latest = INT32_MIN;
    for (const Slot* slot : tracks) {
        if (slot->Measured.Found) latest = std::max(latest, slot->Measured.Lag);
    }
    for (const Slot* slot : tracks) {
        const SyncorMeasurement& result = slot->Measured;
        shifts.push_back(
            result.Found ? SyncorSourceMap::Shift{std::max(latest - result.Lag + slot->UserDelay, 0), result.Inverted}
                         : slot->Played);
    }
    return Correlator->SumNotch.Measure(shifts);
}

// Where it would line up: through the instrument placed, and through every other instrument that both hear, as another
// may weigh nearly as much; a kick drum's among them, which the rule does not go through, and whose microphone may not
// have been found to be a close one.
std::vector<std::pair<int32_t, bool>> SyncorDelayAnalysis::FindWhereItWouldLineUp(
    int32_t reference, int32_t i, const SyncorSourceMap::Placement& held) const {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    std::vector<std::pair<int32_t, bool>> places = {{held.Lag, held.Inverted}};
    for (int32_t c = 0; c < static_cast<int32_t>(tracks.size()); ++c) {
        const SyncorSourceMap::Peak& legTrack = map.GetPeak(c, i);
        const SyncorSourceMap::Peak& legBase = map.GetPeak(c, reference);
        const bool kick = map.GetShareBelow(c, kKickBand) >= kKickShare;
        if ((!map.IsClose(c) && !kick) || c == i || c == reference || !legTrack.Valid || !legBase.Valid) continue;
        const auto lag = static_cast<int32_t>(std::lround(legBase.Lag - legTrack.Lag));
        if (std::abs(lag) <= MaxLag) places.emplace_back(lag, legTrack.Inverted != legBase.Inverted);
    }
    return places;
}
