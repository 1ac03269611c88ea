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

/// A close microphone placed on a lobe this wide, against a track without an instrument of its own, where the whole
/// captures do not confirm it, lines up only where it hears its attack in the highest band too
/// (`SyncorSourceMap::HearsAttackAbove`). (On the simulated kits and eight batches of other seeds, the kick drums'
/// microphones so placed more than a sample off their truth had lobes of 62 to 157 samples at 48 kHz; the one that
/// lay within a sample of its truth with that band's peak far from its own, a tom's, 47.)
constexpr double kKickLobeSeconds = 55.0 / 48000.0;

/// How far from its own clear peak against a close reference the ways through the tracks that hear its instrument may
/// place a close microphone. (On four batches of long kits of other seeds, at every press, the close microphones so
/// placed within a sample of their truth lay up to 0.68 samples from their own peak, kick drums' among them with lobes
/// of 100 to 135 samples at 44.1 kHz; two kick drums' microphones whose own peaks, standing twice above the rest, lay
/// on their truth, on lobes of 102 samples at 44.1 kHz and 271 at 96 kHz, were placed 3.26 and 1.65 samples from them,
/// 3.2 and 2.2 samples off. On a simulated hard kit, a tom's microphone so placed on its truth had an own peak that
/// stood out less, further away.)
constexpr double kChainsFromOwnPeak = 1.0;

/// A short frames' top that lies within this of half-way between two samples rounds to either of them with the
/// passage captured; the whole captures, whose top lies clear of the half-way, then choose between the two. (On ten
/// batches of long sets made after the corpus, at ten presses each: a snare's microphone against an overhead, whose
/// short frames' top lay 0.46 to 0.51 samples from the sample, the whole captures' 0.59 to 0.63, rounded one sample
/// apart at one press of ten; so, 7 more of the 264 analyses that were not the same at every press were, none was
/// placed wrong and none left out. At 0.2 they were 5 fewer, as tops that had lain steadily on one side of the reach
/// now lay on both; where the mean of the two tops chose for every track, 2 fewer. On the corpus at five capture
/// starts, every count stayed as it was: only lags within a sample of their truth moved, by one sample.)
constexpr double kHalfwayReach = 0.1;

/// The whole captures choose so only where their top lies this near the short frames', in seconds, a quarter of a
/// sample at 48 kHz: further, they rest on another mix of the sources. (On the corpus, at one capture start of five,
/// a snare's microphone of ambiguous truth whose two tops lay 0.43 samples apart at 44.1 kHz moved a sample, and the
/// sum then left out a hi-hat's microphone that had lined up exactly; with a quarter of a sample at every rate, the
/// analyses of one long set at 96 kHz of the ten batches, whose tops lay further apart in samples, differed between
/// presses again, 3 of them.)
constexpr double kHalfwayAgreementSeconds = 0.25 / 48000;

/// The lag of `placed`, confirmed by the whole captures as `exact`, where it rests on the short frames' top `own` and
/// that top lies within `kHalfwayReach` of half-way between two samples: the one of the two nearer to the whole
/// captures' top, where that lies within `kHalfwayAgreementSeconds` of `own` and clear of its own half-way, at `rate`.
int32_t SettleHalfway(const SyncorSourceMap::Peak& own, const SyncorSourceMap::Placement& placed,
                      const SyncorCorrelator::Result& exact, double rate) {
    if (!own.Valid || own.Inverted != placed.Inverted || std::lround(own.Lag) != placed.Lag) return placed.Lag;
    const double below = std::floor(own.Lag), whole = exact.Lag + exact.Fraction;
    if (std::abs(own.Lag - below - 0.5) > kHalfwayReach || exact.Margin < SyncorCorrelator::kMinMargin ||
        std::abs(whole - own.Lag) > kHalfwayAgreementSeconds * rate) {
        return placed.Lag;
    }
    return static_cast<int32_t>(below) + (whole < below + 0.5 ? 0 : 1);
}

/// Whether `i`, which no close microphone explains, against a reference that is no close microphone either, hears its
/// own sound before every other track, on a narrow lobe, as a singer's spot microphone in front of a pair does, and the
/// whole captures find that lag too, cannot place it to the sample, or peak beyond reach of it, as in
/// `PlaceNearlyClear`'s test: where that test places such a track below `SyncorSourceMap::kClear`, it places it above
/// as well, whatever the partners say. (On the simulated long choir at 44.1 kHz with the pair's left microphone as the
/// main track, the alto's spot microphone stood 1.30 to 1.42 times above the rest over ten presses, always on its
/// truth: at the one press where it stood just clear and was not found close, the partners did not confirm it, and it
/// was the one press of ten left out.)
bool IsHeldVoiceAhead(const SyncorSourceMap& map, int32_t i, int32_t reference, const SyncorCorrelator::Result& whole,
                      bool broad) {
    if (broad || map.IsClose(i) || map.IsClose(reference) || map.GetShareBelow(i, kLowBand) >= kRoughLowShare) {
        return false;
    }
    const SyncorSourceMap::Peak& own = map.GetPeak(i, reference);
    if (!own.Valid || !map.HearsOwnSoundFirst(i, reference, own)) return false;
    const auto lag = static_cast<int32_t>(std::lround(own.Lag));
    return (whole.Kind == SyncorCorrelator::Verdict::Found && std::abs(whole.Lag - lag) <= 1 &&
            whole.Inverted == own.Inverted) ||
           (whole.Kind == SyncorCorrelator::Verdict::Imprecise && whole.Inverted == own.Inverted) ||
           whole.Kind == SyncorCorrelator::Verdict::Beyond;
}

}  // namespace

void SyncorDelayAnalysis::CheckThePlacements(int32_t reference, Marks& marks) {
    for (size_t j = 0; j < Tracks.size(); ++j) {
        SyncorSourceMap::Placement& placed = Placements[j];
        if (placed.Kind == Verdict::Measured && j != static_cast<size_t>(reference)) {
            const Evidence evidence = WeighTheMeasured(reference, j, placed, marks);
            JudgeTheMeasured(reference, j, placed, evidence, marks);
            CheckTheLobe(reference, j, placed, evidence, marks);
        }
        ChainTheUnsure(reference, j, placed, marks);
        LookBeyond(reference, j, placed, marks);
        WriteTheMeasurement(j, placed);
    }
}

// The whole captures confirm a lag that the short frames found, and place it where its lobe is broad or
// where every band agrees on one delay; where its lobe is broad, a peak that they cannot place to the
// sample leaves the track out. (They mix every source: on the simulated kits and single instruments, each
// of the 19 times that they put a lag one sample off the short frames', the short frames' lay nearer to
// the truth.)
SyncorDelayAnalysis::Evidence SyncorDelayAnalysis::WeighTheMeasured(int32_t reference, size_t j,
                                                                    const SyncorSourceMap::Placement& placed,
                                                                    Marks& marks) {
    SyncorSourceMap& map = Correlator->Sources;
    const Slot& base = *Tracks[static_cast<size_t>(reference)];
    const SyncorCorrelator::Result exact = CorrelateWholeAbout(reference, j, placed.Lag);
    const bool broad = placed.Width >= kBroadLobeSeconds * base.Capture.Rate;
    // A close microphone among others lines up on its own instrument's cells, where the whole captures mix
    // every instrument: that their bands disagree on one delay says nothing of its lag.
    const bool ownInstrument = map.IsClose(static_cast<int32_t>(j)) && map.CountClose() > 1;
    // A track placed on a sound that it hears clearly before a close reference, as a microphone inside a kick
    // drum's shell that its peaks against the others did not find to be a close microphone, rests on its own
    // drum's cells as a close microphone does: where the whole captures cannot place its broad lobe, its
    // drum's attack may place it as it places one. (On the simulated kits and hard kits, 5 such microphones
    // that the whole captures placed 2 samples off or not at all lined up so, each exact.)
    const bool ownSound = placed.OwnSound && map.CountClose() > 1;
    // Two tracks without an instrument of their own, among close microphones, line up where each stands loud
    // against the other: that is one instrument heard loudest by both only where the whole captures find the
    // peak too. (One close microphone alone may be just the clearest of tracks that hear one source through
    // noise of their own, which the whole captures place less well than the cells do.) (On the simulated kits
    // and choirs, none of the tracks so placed that the whole captures could not place lay on a truth that is
    // not ambiguous; one was a kick drum's microphone placed against a floor tom's, neither of them found to be
    // a close microphone, 22 samples off either drum. Nor did those that the whole captures placed, on those
    // and on five batches of sets made after them: an overhead and a room microphone, 23 samples off the
    // nearest choice of their ambiguous truth, and a tom's microphone whose drum hardly played, 11 samples off,
    // against another tom's, neither found to be a close microphone; none lay within a sample.)
    const bool noInstrument = map.CountClose() > 1 && !map.IsClose(static_cast<int32_t>(j)) && !map.IsClose(reference);
    // Where the whole captures' top lies about half-way between two samples, either neighbour serves, and
    // which one it rounds to moves with the passage captured: the short frames' neighbour stays.
    const bool halfway = !broad && exact.Margin < SyncorCorrelator::kMinMargin && std::abs(exact.Lag - placed.Lag) == 1;
    // A track placed on its own sound, heard well before a reference that stands back from it, lines up there
    // only where the tracks that hear that sound clearly place it there too: the whole captures, which mix
    // every source, do not tell it from what the reference hears loudest.
    const bool nearer = map.IsNearerToOwnSound(static_cast<int32_t>(j), reference) || marks.BehindNearer[j] ||
                        marks.NearerDrum[j] || marks.Twinned[j] || marks.AheadNearly[j];
    // A close microphone that another track's sharp peak places barely clear, where its own drum's low band
    // lies well before that, is placed on another instrument's bleed.
    const bool bleed = ownInstrument && !map.IsClose(reference) && placed.Clearance < kLittleClear &&
                       placed.Width <= kSharpLobeSeconds * base.Capture.Rate &&
                       map.IsHeardEarlierBelow(static_cast<int32_t>(j), reference, placed, kLowBand, kLowClear,
                                               kLowEarlierSeconds * base.Capture.Rate);
    // Confirmed or not, a close microphone whose attack sounds with the other sign far from its peak, or whose
    // peak lies where another close microphone's instrument reaches it from beside, is placed on another
    // instrument's sound.
    const bool confirmed = exact.Kind == SyncorCorrelator::Verdict::Found && exact.Inverted == placed.Inverted;
    marks.ConfirmedWhole[j] = confirmed && std::abs(exact.Lag - placed.Lag) <= 1;
    const bool otherAttack = confirmed && ownInstrument && !map.IsClose(reference) &&
                             map.HearsOtherAttack(static_cast<int32_t>(j), reference, placed);
    return {exact, broad, ownInstrument, ownSound, noInstrument, halfway, nearer, bleed, confirmed, otherAttack};
}

void SyncorDelayAnalysis::JudgeTheMeasured(int32_t reference, size_t j, SyncorSourceMap::Placement& placed,
                                           const Evidence& evidence, Marks& marks) {
    if (LeaveOutOnAnotherSound(reference, j, placed, evidence, marks)) return;
    if (evidence.Confirmed) {
        SettleTheConfirmed(reference, j, placed, evidence);
    } else {
        JudgeTheUnconfirmed(reference, j, placed, evidence, marks);
    }
}

bool SyncorDelayAnalysis::LeaveOutOnAnotherSound(int32_t reference, size_t j, SyncorSourceMap::Placement& placed,
                                                 const Evidence& evidence, const Marks& marks) {
    SyncorSourceMap& map = Correlator->Sources;
    const auto i = static_cast<int32_t>(j);
    if (map.HearsOnlyNeighbour(i, reference, placed)) {
        // A microphone beside the kit that lines up only on another drum's bleed: its own drum hardly plays.
        placed.Kind = Verdict::OwnSourceQuiet;
    } else if ((evidence.Nearer && !marks.BehindNearer[j] && !marks.NearerDrum[j] && !marks.Twinned[j] &&
                !marks.AheadNearly[j] && !IsHeldVoiceAhead(map, i, reference, evidence.Exact, evidence.Broad) &&
                !map.IsConfirmedByPartners(i, reference, placed)) ||
               evidence.Bleed || evidence.OtherAttack ||
               (evidence.OwnInstrument && map.LiesOnAnothersBleed(i, reference, placed))) {
        placed.Kind = Verdict::SeveralSources;
    } else if (!map.IsClose(i) && map.IsClose(reference) &&
               map.LiesOnAnothersBleed(reference, i,
                                       {.Kind = Verdict::Measured, .Lag = -placed.Lag, .Inverted = placed.Inverted})) {
        // A track without an instrument of its own, lined up on a close reference's cells, lies on another
        // instrument's bleed where the reference's own peak against it does: as against an overhead found
        // to be a close microphone, whose cells hold the hi-hat that the hi-hat's microphone hears first.
        placed.Kind = Verdict::SeveralSources;
    } else if (evidence.NoInstrument && !evidence.Nearer && evidence.Confirmed) {
        // Found by the whole captures too, what two such tracks share most may still be no instrument's
        // offset: the one that both hear loudest is heard nearer by the close microphones.
        placed.Kind = Verdict::SeveralSources;
    } else {
        return false;
    }
    return true;
}

void SyncorDelayAnalysis::SettleTheConfirmed(int32_t reference, size_t j, SyncorSourceMap::Placement& placed,
                                             const Evidence& evidence) {
    const SyncorCorrelator::Result& exact = evidence.Exact;
    if ((evidence.Broad || exact.Agreement >= kOneDelay) && !evidence.Halfway) {
        placed.Lag = exact.Lag;
    } else if (!evidence.Halfway) {
        placed.Lag = SettleHalfway(Correlator->Sources.GetPeak(static_cast<int32_t>(j), reference), placed, exact,
                                   Tracks[static_cast<size_t>(reference)]->Capture.Rate);
    }
}

void SyncorDelayAnalysis::JudgeTheUnconfirmed(int32_t reference, size_t j, SyncorSourceMap::Placement& placed,
                                              const Evidence& evidence, Marks& marks) {
    SyncorSourceMap& map = Correlator->Sources;
    const Slot& base = *Tracks[static_cast<size_t>(reference)];
    const auto i = static_cast<int32_t>(j);
    if ((evidence.Exact.Kind == SyncorCorrelator::Verdict::Imprecise && evidence.Broad && !evidence.OwnInstrument) ||
        (evidence.NoInstrument && !evidence.Nearer)) {
        // Its drum's attack must place it, however broad its lobe: that no band of the attack objects is no
        // evidence for a lag that the whole captures could not place. Nor may the whole captures' peak near it
        // have the other sign, as for any track without an instrument of its own.
        const bool attack = evidence.OwnSound &&
                            (map.IsPlacedByAttack(i, reference, placed) || map.PlaceByAttack(i, reference, placed)) &&
                            evidence.Exact.Kind != SyncorCorrelator::Verdict::NoCommonSignal &&
                            evidence.Exact.Inverted == placed.Inverted;
        if (!attack) placed.Kind = Verdict::Imprecise;
    } else if (placed.Width >= kVeryBroadLobeSeconds * base.Capture.Rate &&
               !((evidence.OwnInstrument || evidence.OwnSound) && map.IsPlacedByAttack(i, reference, placed))) {
        // A close microphone's own instrument may still place it by its attack, in the higher bands, or by
        // its lobe and its attack together.
        // Or, against a close reference as near to its instrument, by its lobe and the drum's body above it.
        const bool attack = (evidence.OwnInstrument || evidence.OwnSound) && map.PlaceByAttack(i, reference, placed);
        marks.BesideReference[j] =
            !attack && evidence.OwnInstrument && map.IsPlacedBesideReference(i, reference, placed);
        if (!attack && !marks.BesideReference[j]) placed.Kind = Verdict::Imprecise;
    } else if (evidence.OwnInstrument && !marks.ThroughPartners[j] && !map.IsHeardInAttack(i, reference, placed) &&
               !map.PlaceByAttack(i, reference, placed)) {
        // Unconfirmed, a close microphone's peak must be its instrument's attack too: a low drum's lobe, whose
        // top the other drums or the room's reflections move, or another drum's bleed, finds none there, but
        // for the peaks of its attack that agree with it.
        placed.Kind = Verdict::Imprecise;
    } else if (!map.IsClose(i) && evidence.Exact.Kind != SyncorCorrelator::Verdict::NoCommonSignal &&
               evidence.Exact.Inverted != placed.Inverted) {
        // A track without an instrument of its own hears what it shares most with the reference in the whole
        // captures too: where their peak near the lag has the other sign, the cells placed it on a sound that
        // both do not share most. (On the simulated recordings, 247 tracks without an instrument of their own
        // lined up, 77 of them unconfirmed by the whole captures; the one whose peak there had the other sign,
        // a choir's pair microphone against a spot microphone, lay 80 samples off its truth.)
        placed.Kind = Verdict::SeveralSources;
    } else if (map.HearsInstrumentFirst(i, reference, placed)) {
        // Unconfirmed, the reference's instrument that a track hears after the reference may be the bleed in
        // the microphone of another instrument: it hears two, one nearer to each of them.
        placed.Kind = Verdict::SeveralSources;
    }
}

void SyncorDelayAnalysis::CheckTheLobe(int32_t reference, size_t j, SyncorSourceMap::Placement& placed,
                                       const Evidence& evidence, Marks& marks) {
    SyncorSourceMap& map = Correlator->Sources;
    const Slot& base = *Tracks[static_cast<size_t>(reference)];
    // A reference that stood out as a close microphone only over its drum's other head hears its drum twice,
    // within the drum's depth: a broad lobe against it, which the whole captures leave unconfirmed, has its
    // top between the two, and lines up only where its attack places it too. (drums-48k-10's rack tom, 84
    // samples wide against the snare, lay 1.4 samples off its truth at three presses of five.)
    if (placed.Kind == Verdict::Measured && evidence.OwnInstrument && evidence.Broad && !evidence.Confirmed &&
        map.IsCloseOverOtherHead(reference) && !map.IsPlacedByAttack(static_cast<int32_t>(j), reference, placed)) {
        placed.Kind = Verdict::Imprecise;
    }
    // A low drum's broad lobe that the whole captures leave unconfirmed rests on its own arrival only where
    // the drum's attack sounds there too, in the highest band.
    if (placed.Kind == Verdict::Measured && evidence.OwnInstrument && !evidence.Confirmed &&
        !marks.ThroughPartners[j] && !map.IsClose(reference) && placed.Width >= kKickLobeSeconds * base.Capture.Rate &&
        !map.HearsAttackAbove(static_cast<int32_t>(j), reference, placed)) {
        placed.Kind = Verdict::SeveralSources;
    }
    // A kick drum's microphone against a track back from the kit rests on neither of the kick's arrivals there,
    // unless the bands of the click place its broad lobe too.
    const bool kick = IsKickDrum(map, static_cast<int32_t>(j), placed, base.Capture.Rate);
    if (placed.Kind == Verdict::Measured && evidence.OwnInstrument && !map.IsClose(reference) && kick &&
        (placed.Width <= kKickLobeSharpSeconds * base.Capture.Rate ||
         !map.IsPlacedByAttack(static_cast<int32_t>(j), reference, placed) ||
         !map.HearsAttackAbove(static_cast<int32_t>(j), reference, placed))) {
        placed.Kind = Verdict::SeveralSources;
    }
    // At a high rate, a tom's lobe that the whole captures leave unconfirmed rests on its own arrival to the
    // sample only where the drum's attack sounds within a sample of its top in the highest band: else its top
    // cannot be placed to the sample.
    if (placed.Kind == Verdict::Measured && evidence.OwnInstrument && !evidence.Confirmed &&
        !marks.ThroughPartners[j] && !map.IsClose(reference) && base.Capture.Rate >= kTomRate &&
        placed.Width >= kTomLobe && placed.Clearance >= kLittleClear &&
        !map.HearsAttackAbove(static_cast<int32_t>(j), reference, placed, kTomAttackClear)) {
        placed.Kind = Verdict::Imprecise;
    }
    // A close reference that hears the instrument by a reflection, a drum that its null faces from the floor,
    // places it late: the tracks back from the kit hear it before the reference does.
    if (placed.Kind == Verdict::Measured && evidence.OwnInstrument && map.IsClose(reference) &&
        map.IsHeardByReflection(static_cast<int32_t>(j), reference, placed)) {
        placed.Kind = Verdict::Inconsistent;
    }
    // A close microphone placed by its lobe and its drum's body beside the reference lines up once the sum has
    // been kept, as one placed from above the kit does.
    if (placed.Kind == Verdict::Measured && marks.BesideReference[j]) {
        marks.FromBeside[j] = placed;
        placed.Kind = Verdict::Imprecise;
    }
}

// A close microphone that a close reference does not place may lie where the tracks that hear its
// instrument clearly place it against the reference.
void SyncorDelayAnalysis::ChainTheUnsure(int32_t reference, size_t j, SyncorSourceMap::Placement& placed,
                                         Marks& marks) {
    SyncorSourceMap& map = Correlator->Sources;
    const bool unsure = placed.Kind == Verdict::SeveralSources || placed.Kind == Verdict::Inconsistent ||
                        placed.Kind == Verdict::Imprecise;
    if (unsure && j != static_cast<size_t>(reference) && map.IsClose(reference) &&
        map.IsClose(static_cast<int32_t>(j))) {
        SyncorSourceMap::Placement chained = map.PlaceThroughChains(static_cast<int32_t>(j), reference);
        // Not where its own peak against the reference, clear and of the same sign, lies further from them than
        // a sample: the ways and the peak then rest on different arrivals of a broad lobe.
        const SyncorSourceMap::Peak& own = map.GetPeak(static_cast<int32_t>(j), reference);
        if (chained.Kind == Verdict::Measured && own.Valid && own.Clearance >= SyncorSourceMap::kClear &&
            own.Inverted == chained.Inverted && std::abs(own.Lag - chained.Lag) > kChainsFromOwnPeak) {
            chained = {};
        }
        // Or where those ways, clear or not, agree with its own peak against the reference.
        if (chained.Kind != Verdict::Measured) chained = map.PlaceAlongWays(static_cast<int32_t>(j), reference);
        // Nor more than a sample from where the tracks that hear its instrument clearly placed it, which a check
        // above then left out: the ways rest on another arrival of a broad lobe than the partners do. (On twenty
        // batches of sets made after the corpus, of 209 close microphones placed through partners and lined up,
        // 206 lay where the partners put them and 2 a sample away; a kick drum's microphone, placed through
        // partners on its truth and left out, was chained 6 samples off it.)
        if (chained.Kind == Verdict::Measured && marks.ThroughPartners[j] &&
            std::abs(chained.Lag - marks.PartnersLag[j]) > kChainsFromOwnPeak) {
            chained = {};
        }
        if (chained.Kind == Verdict::Measured) {
            placed = chained;
            marks.AnyChained = true;
        }
    }
}

void SyncorDelayAnalysis::LookBeyond(int32_t reference, size_t j, SyncorSourceMap::Placement& placed, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    SyncorCorrelator& correlator = *Correlator;
    const Slot& base = *Tracks[static_cast<size_t>(reference)];
    // A track that lines up with nothing within the search may lie further away, and one that the pairs' peaks
    // place beyond it must lie where the far search finds it.
    if ((placed.Kind == Verdict::SeveralSources || placed.Kind == Verdict::NoCommonSignal ||
         placed.Kind == Verdict::Beyond) &&
        j != static_cast<size_t>(reference)) {
        placed = FindBeyond(map, reference, static_cast<int32_t>(j), placed, marks.Partners);
        marks.Unplaced[j] = placed.Kind != Verdict::Beyond;
    }
    if (placed.Kind == Verdict::NoCommonSignal && j != static_cast<size_t>(reference)) {
        // A peak of the whole capture that the short frames could not confirm: something is shared, too little
        // to line the track up.
        const SyncorCorrelator::Result whole = correlator.Correlate(
            GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[j]), kWindowCentre, MaxLag, false);
        if (whole.Kind == SyncorCorrelator::Verdict::Found || whole.Kind == SyncorCorrelator::Verdict::Imprecise) {
            placed.Kind = Verdict::Imprecise;
        }
    }
    // A track that lines up with nothing shares no sound with the others only where it correlates with none of
    // them.
    if ((placed.Kind == Verdict::SeveralSources || placed.Kind == Verdict::NoCommonSignal) &&
        j != static_cast<size_t>(reference)) {
        placed.Kind = SharesSound(reference, static_cast<int32_t>(j), map.GetFarthest(), marks.Partners)
                          ? Verdict::SeveralSources
                          : Verdict::NoCommonSignal;
    }
}

void SyncorDelayAnalysis::WriteTheMeasurement(size_t j, const SyncorSourceMap::Placement& placed) {
    const Slots& tracks = Tracks;
    SyncorMeasurement& result = tracks[j]->Measured;
    switch (placed.Kind) {
        case Verdict::Measured: result = {true, SyncorAnalysisReason::None, placed.Lag, placed.Inverted}; break;
        case Verdict::Beyond: result = {false, SyncorAnalysisReason::BeyondMaximumDelay, placed.Lag, false}; break;
        case Verdict::OwnSourceQuiet: result = {false, SyncorAnalysisReason::OwnSourceQuiet, 0, false}; break;
        case Verdict::SeveralSources: result = {false, SyncorAnalysisReason::SeveralSources, 0, false}; break;
        case Verdict::NoCommonSignal: result = {false, SyncorAnalysisReason::NoCommonSignal, 0, false}; break;
        case Verdict::Inconsistent: result = {false, SyncorAnalysisReason::Inconsistent, 0, false}; break;
        case Verdict::Imprecise: result = {false, SyncorAnalysisReason::Imprecise, 0, false}; break;
    }
}
