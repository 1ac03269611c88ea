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

/// A close microphone against a reference without an instrument of its own lines up on its own peak where that stands
/// at least this many times above the rest, short of `SyncorSourceMap::kClear`, on a lobe narrower than
/// `kBroadLobeSeconds`, and the whole captures find it too, with its sign: a peak that stands about as high as `kClear`
/// crosses it from one passage to the next, and the track comes and goes with where "Analyse" is pressed. Not where
/// the cells below `kLowBand` Hz show a lobe `kLowDrumLobeSeconds` wide or wider: a low drum's microphone hears another
/// drum's bleed sharply, and the whole captures find that too. (On the simulated long kits, a snare's microphone
/// against the room stood 1.30 to 1.57 times above the rest over ten presses and was left out at three; over the
/// simulated kits, hard kits and choirs and eight batches of other seeds, 26 snare and snare-bottom microphones against
/// a room microphone stood 1.24 to 1.40 times so, each placed on its truth, an ambiguous one, and 6 more were then left
/// out for the sum. Four kick drums' microphones met the rest too, each on the snare's bleed, 15 to 110 samples off:
/// their cells below 250 Hz showed lobes of 2.5 to 4.5 ms, the snares' of 1.0 to 1.86 ms.)
constexpr double kNearlyClear = 1.2;

/// At `kTomRate` and above, against a track without an instrument of its own, a close microphone other than a kick
/// drum's that its partners place lines up only where one of the partners' legs that agree lies within
/// `kPartnerLegSamples` of its peak: they agree within a quarter of the lobe, and a tom's top that they leave further
/// moves by more than a sample from one passage to the next, as where its attack must place it (above). (Over nineteen
/// batches of long kits of other seeds, at every press, toms' microphones so placed at 96 kHz lay 1.3 to 3.3 samples
/// off their truth at 8 presses, their nearest legs 1.28 to 3.96 samples off the peak; those on their truth lay within
/// 0.41 but for one press of a rack tom's, at 1.69, that lay off its truth at three others. At 44.1 and 48 kHz no
/// bound parts them: a rack tom's off its truth at 1.32, others on theirs at 1.14 and 2.33, a floor tom's of the
/// corpus among them; asked at every rate, of kick drums and against close references too, the rule left out 6 more
/// on their truth and 3 kick drums' on a choice of theirs, one with its nearest leg 1.48 samples off.)
constexpr double kPartnerLegSamples = 1.0;

}  // namespace

void SyncorDelayAnalysis::PlaceWhatTheMapLeftOut(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    PlaceTheQuietFromTheBack(reference);
    // Where the short frames found one source too, a track that they left out may still stand out in the whole
    // captures: one of three tracks of white noise, each under noise of its own 15 dB louder, is left out so. And one
    // close microphone alone may be just the clearest of tracks that hear one source through noise of their own:
    // speech 5 to 8 dB under it finds one so.
    if (map.CountClose() <= 1) PlaceOnOneSource(reference, Placements);
    if (tracks.size() == 2) PlaceOnePair(reference, Placements);
    PlaceBehindTheNearer(reference, marks);
    PlaceOnTheNearerDrum(reference, marks);
    PlaceTheDrumsSecondMicrophones(reference, marks);
    PlaceThroughThePartners(reference, marks);
    PlaceTheNearlyClear(reference, marks);
    FindFromAbove(reference, marks);
    FindFromBeside(reference, marks);
    LeaveOutTheUnrelated(reference, marks);
}

// A close microphone left out because a close reference hears its cells faintly lines up where a track back from
// the instruments places it too.
void SyncorDelayAnalysis::PlaceTheQuietFromTheBack(int32_t reference) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorSourceMap::Placement& placed = placements[j];
        if (placed.Kind != Verdict::OwnSourceQuiet || !placed.HeardFaintly ||
            !map.IsPlacedFromBack(static_cast<int32_t>(j), reference, placed)) {
            continue;
        }
        placed.Kind = Verdict::Measured;
        MarkTheReferenceMeasured(placements, reference);
    }
}

// A track behind a reference that stands nearer to a sound of its own, as a choir's pair microphone behind a spot
// microphone whose peaks did not make it a close one, lines up where the reference would line up against it: two
// tracks are one pair whichever of them is the reference, and the same partners must confirm it. (On the
// simulated choirs and the long ones of eight batches made after them, a pair microphone lined up so behind a
// tenor's spot microphone, on its truth, and both of a pair at one press of a long choir, each on a choice of its
// ambiguous truth; none elsewhere.)
void SyncorDelayAnalysis::PlaceBehindTheNearer(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        if (placements[j].Kind != Verdict::SeveralSources || i == reference || !map.IsNearerToOwnSound(reference, i)) {
            continue;
        }
        const SyncorSourceMap::Peak& heard = map.GetPeak(reference, i);
        SyncorSourceMap::Placement found = PlaceOnThePeak(heard);
        if (!map.IsConfirmedByPartners(reference, i, found)) continue;
        found.Lag = -found.Lag;
        placements[j] = found;
        marks.BehindNearer[j] = true;
        MarkTheReferenceMeasured(placements, reference);
    }
}

// Two tracks that no close microphone explains, one of them a drum's microphone that was not found to be one, as
// the snare's beside the hi-hat, line up on that drum where the other hears it from above the kit and the whole
// captures find it there too, within a sample and with the same sign: as a close reference's cells place an
// overhead on its drum.
void SyncorDelayAnalysis::PlaceOnTheNearerDrum(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        if (placements[j].Kind != Verdict::SeveralSources || i == reference) continue;
        const SyncorSourceMap::Placement found = map.PlaceOnNearerDrum(i, reference);
        if (found.Kind != Verdict::Measured) continue;
        const SyncorCorrelator::Result whole = CorrelateWholeAbout(reference, j, found.Lag);
        if (!FindsItThere(whole, found)) continue;
        placements[j] = found;
        marks.NearerDrum[j] = true;
        MarkTheReferenceMeasured(placements, reference);
    }
}

// A drum's second microphone, which was not found to be a close one because the first one claimed their drum, as a
// snare's top beside its bottom one, lines up on that drum as the first one does against a reference that is no
// close microphone: on its own peak there, standing out, where the first one's placement and their offset put it
// within a sample, and where the whole captures find no other peak near it. Not a kick drum's, whose two heads
// reach a tom's microphone mounted on it at about one offset too. (On the simulated hard kits and on three batches
// of sets made after them, the snares' two microphones heard each other 0.002 to 0.11 ms apart, each hearing
// the other's cells 0.9 to 6.4 dB down; no other pair of tracks heard each other at one offset both ways within
// `kTogetherSeconds` and stood out, a kick drum's and a tom's microphones 0.19 ms apart nearest, at 1.16 and
// 1.04. At each of five capture starts, up to 10 of the corpus's analyses lined such a microphone up so, and 29
// over the 21 batches of short sets made after it, each on its truth or on a choice of its ambiguous one, the
// whole captures finding no peak near it in one of them; none lay off it, and no long set changed.)
void SyncorDelayAnalysis::PlaceTheDrumsSecondMicrophones(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    for (size_t j = 0; j < tracks.size() && !map.IsClose(reference); ++j) {
        const auto i = static_cast<int32_t>(j);
        if (placements[j].Kind != Verdict::SeveralSources || i == reference) continue;
        const int32_t twin = map.FindTwin(i);
        if (twin < 0 || placements[static_cast<size_t>(twin)].Kind != Verdict::Measured ||
            map.GetShareBelow(i, kKickBand) >= kKickShare || map.GetShareBelow(twin, kKickBand) >= kKickShare) {
            continue;
        }
        const SyncorSourceMap::Placement& first = placements[static_cast<size_t>(twin)];
        const SyncorSourceMap::Peak& own = map.GetPeak(i, reference);
        const SyncorSourceMap::Peak& offset = map.GetPeak(i, twin);
        if (!own.Valid || own.Clearance < SyncorSourceMap::kClear ||
            own.Inverted != (first.Inverted != offset.Inverted) ||
            std::fabs(own.Lag - (first.Lag + offset.Lag)) > 1.0) {
            continue;
        }
        const SyncorSourceMap::Placement found = PlaceOnThePeak(own);
        const SyncorCorrelator::Result whole = CorrelateWholeAbout(reference, j, found.Lag);
        if (whole.Kind != SyncorCorrelator::Verdict::NoCommonSignal && !FindsItThere(whole, found)) continue;
        placements[j] = found;
        marks.Twinned[j] = true;
        MarkTheReferenceMeasured(placements, reference);
    }
}

// A close microphone whose own instrument stands out little against the reference, as a held vowel's partials
// that other voices share do, lines up where the tracks that hear it clearly place it too.
void SyncorDelayAnalysis::PlaceThroughThePartners(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorSourceMap::Placement& placed = placements[j];
        if (placed.Kind != Verdict::SeveralSources || !map.IsClose(static_cast<int32_t>(j))) continue;
        const auto i = static_cast<int32_t>(j);
        const bool kickDrum = map.GetShareBelow(i, kKickBand) >= kKickBodyShare || HoldsAFaintKick(map, i);
        const double within =
            tracks[static_cast<size_t>(reference)]->Capture.Rate >= kTomRate && !kickDrum && !map.IsClose(reference)
                ? kPartnerLegSamples
                : std::numeric_limits<double>::infinity();
        const SyncorSourceMap::Placement found = map.PlaceThroughPartners(i, reference, within);
        if (found.Kind != Verdict::Measured) continue;
        placed = found;
        marks.ThroughPartners[j] = true;
        marks.PartnersLag[j] = found.Lag;
        // The reference measures what was placed against it.
        MarkTheReferenceMeasured(placements, reference);
    }
}

// A close microphone whose own peak stands barely short of clear lines up where the whole captures find it too,
// unless it is a low drum's; whatever checks a placement checks it as any other below. Where the whole captures
// find a peak of its sign within reach that they cannot place to the sample, that is found too for a track with
// little of its power below `kLowBand` Hz (`kRoughLowShare`): a held chord's partials, which every voice shares,
// blur their top by a few samples where the short frames still place it. Where the whole captures of such a track
// peak beyond reach of it, they hear the other voices louder than its own, as a pair in front of a choir hears
// every singer: they say nothing of where its own voice lies, and its own cells place it. (On the simulated long
// choirs of nine batches, a spot microphone stood so short of clear on a narrow lobe against a pair's microphone
// or a spot not found close in 124 analyses, each time on its truth; in 57 of them, with little power below
// `kLowBand`, the whole captures peaked beyond reach. Against a pair's microphone the peak moved by no more than a
// sample between the presses where it stood clear and those where it did not, at 305 presses of 118 spots: left out
// at these, the spot came and went with where "Analyse" was pressed.)
// A spot microphone that its peaks did not find to be a close one is weighed so too where it hears its own sound
// before every other track (`SyncorSourceMap::HearsOwnSoundFirst`): whether a held chord's spot is found close
// changes from one press to the next as much as its clearance does. One so placed is nearer to its own sound than
// the reference, and a clearer peak of its kind is not held to the partners' confirmation that this one escapes
// (`IsHeldVoiceAhead`). (On the simulated long choirs and six batches of long sets made after them, at every press,
// a spot microphone's own peak against a pair's microphone lay within a sample of its truth in 3151 of 3285
// analyses, moving by at most 0.41 samples over a run's presses, median 0.06; 788 of those stood 1.2 to 1.4 times
// above the rest, and the spot was found close in 2099 of the 3285. Of the peaks off the truth, 3 stood 1.2 or
// more, each a bass's spot microphone at its first press, 36 and 183 samples off. At that press it stays out.)
void SyncorDelayAnalysis::PlaceTheNearlyClear(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    const Slot& base = *Tracks[static_cast<size_t>(reference)];
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorSourceMap::Placement& placed = placements[j];
        if (placed.Kind != Verdict::SeveralSources || j == static_cast<size_t>(reference)) continue;
        const SyncorSourceMap::Placement nearly =
            map.PlaceNearlyClear(static_cast<int32_t>(j), reference, kNearlyClear, kLowBand,
                                 static_cast<int32_t>(kLowDrumLobeSeconds * base.Capture.Rate));
        if (nearly.Kind != Verdict::Measured || nearly.Width >= kBroadLobeSeconds * base.Capture.Rate) continue;
        const SyncorCorrelator::Result whole = CorrelateWholeAbout(reference, j, nearly.Lag);
        const bool found = whole.Kind == SyncorCorrelator::Verdict::Found && std::abs(whole.Lag - nearly.Lag) <= 1;
        const bool voice = map.GetShareBelow(static_cast<int32_t>(j), kLowBand) < kRoughLowShare;
        const bool rough = whole.Kind == SyncorCorrelator::Verdict::Imprecise && voice;
        const bool drowned = whole.Kind == SyncorCorrelator::Verdict::Beyond && voice;
        if (((found || rough) && whole.Inverted == nearly.Inverted) || drowned) {
            marks.AheadNearly[j] = !map.IsClose(static_cast<int32_t>(j));
            placed = nearly;
            MarkTheReferenceMeasured(placements, reference);
        }
    }
}

// A track without an instrument of its own that a close reference left out may line up on the reference's
// instrument where its attack places it from above the kit and the whole captures find it there too: once the
// sum has been kept, so that it lets no track back that the sum left out, nor serves another as a partner.
void SyncorDelayAnalysis::FindFromAbove(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (placements[j].Kind != Verdict::SeveralSources || j == static_cast<size_t>(reference)) continue;
        const SyncorSourceMap::Placement above = map.PlaceOnReferencesAttack(static_cast<int32_t>(j), reference);
        if (above.Kind != Verdict::Measured) continue;
        const SyncorCorrelator::Result whole = CorrelateWholeAbout(reference, j, above.Lag);
        if (FindsItThere(whole, above)) marks.FromAbove[j] = above;
    }
}

// A track that no close microphone explains, as a kick drum's microphone that hears the snare loud, lines up
// beside a close reference by its broad lobe and its drum's body, as a close microphone does: once the sum has
// been kept, likewise. Not on a sharp lobe: a tom's microphone whose drum hardly plays hears the snare's bleed so.
// (On two batches of sets made after the corpus, four such toms' microphones met the rest on lobes of 3 to 5
// samples, each off its truth; the kick drums' lobes were 90 to 195 samples wide.)
void SyncorDelayAnalysis::FindFromBeside(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    const Slot& base = *Tracks[static_cast<size_t>(reference)];
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        if (placements[j].Kind != Verdict::SeveralSources || i == reference || map.IsClose(i)) continue;
        const SyncorSourceMap::Peak& own = map.GetPeak(i, reference);
        const SyncorSourceMap::Placement beside = {
            .Kind = Verdict::Measured, .Lag = static_cast<int32_t>(std::lround(own.Lag)), .Inverted = own.Inverted};
        if (own.Width >= kVeryBroadLobeSeconds * base.Capture.Rate &&
            map.IsPlacedBesideReference(i, reference, beside)) {
            marks.FromBeside[j] = beside;
        }
    }
}

// A track of another performance lines up with nothing, whatever the short frames found in it.
void SyncorDelayAnalysis::LeaveOutTheUnrelated(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    marks.Unrelated = FindUnrelated(reference);
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (marks.Unrelated[j]) placements[j] = {Verdict::NoCommonSignal};
    }
    // The tracks with which another may share sound: not those that the short frames found to share none with the
    // reference's, as a second pair of tracks of their own does.
    for (size_t k = 0; k < tracks.size(); ++k) marks.Partners[k] = placements[k].Kind != Verdict::NoCommonSignal;
}

void SyncorDelayAnalysis::PlaceThroughTheOthers(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    // A reference that stood out as a close microphone only over its drum's other head hears the far head later than
    // a track back from the kit does: in that track's correlation with it, the two heads' arrivals of one sign may
    // merge into one lobe whose top lies between them, which the whole captures do not find.
    if (map.IsClose(reference) && map.IsCloseOverOtherHead(reference)) {
        LeaveOutOffThePartners(reference, placements, marks.ConfirmedWhole);
    }
    if (map.IsClose(reference)) PlaceThroughThePartner(reference, marks);
    PlaceOnTheSharedInstrument(reference, marks);
    PlaceByTheFaintPartners(reference, marks);
    // The reference measures what was placed against it.
    if (marks.AnyChained)
        tracks[static_cast<size_t>(reference)]->Measured = {true, SyncorAnalysisReason::None, 0, false};
}

// A track without an instrument of its own that a close reference left out may line up through its partner, as
// the other microphone of an overhead pair.
void SyncorDelayAnalysis::PlaceThroughThePartner(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorMeasurement& result = tracks[j]->Measured;
        if (j == static_cast<size_t>(reference) || map.IsClose(static_cast<int32_t>(j)) || result.Found ||
            result.Why != SyncorAnalysisReason::SeveralSources) {
            continue;
        }
        const SyncorSourceMap::Placement found =
            map.PlaceThroughPartner(static_cast<int32_t>(j), reference, placements);
        if (found.Kind != Verdict::Measured) continue;
        // Through a partner's faint leg, not where its attack places it from above the kit: that lines it up
        // once the sum has been kept, without moving the tracks that the sum kept.
        if (found.Clearance < SyncorSourceMap::kPartnerClear && marks.FromAbove[j].Kind == Verdict::Measured) continue;
        placements[j] = found;
        result = {true, SyncorAnalysisReason::None, found.Lag, found.Inverted};
        marks.AnyChained = true;
    }
}

// Two tracks that no close microphone explains, as the microphones of an overhead pair, line up on the instrument
// that weighs most in both, through its close microphone, where it outweighs every other instrument and the
// whole captures find a peak there too, within a sample and with the same sign, whether or not they can place
// it to the sample: the instrument's arrivals do.
void SyncorDelayAnalysis::PlaceOnTheSharedInstrument(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        if (i == reference || map.IsClose(i) || map.IsClose(reference) || result.Found ||
            result.Why != SyncorAnalysisReason::SeveralSources || map.CountClose() < 2 ||
            map.GetShareBelow(i, kKickBand) >= kKickShare || map.GetShareBelow(reference, kKickBand) >= kKickShare) {
            continue;
        }
        int32_t chosen = -1;
        const SyncorSourceMap::Placement found = map.PlaceOnSharedInstrument(i, reference, chosen);
        // Not a kick drum, whose two heads leave no one arrival to go through.
        if (found.Kind != Verdict::Measured || map.GetShareBelow(chosen, kKickBand) >= kKickShare) continue;
        // Not one that would lag every track measured so far: all of them would wait for it, and move against the
        // tracks left where they were, so that the sum check keeps it at one press and not at the next. It is held
        // back, and told that it combs the sum where lining it up would (`TellTheHeldBack`).
        int32_t latest = 0;
        for (size_t k = 0; k < tracks.size(); ++k) {
            if (k != j && tracks[k]->Measured.Found) latest = std::max(latest, tracks[k]->Measured.Lag);
        }
        if (found.Lag > latest) {
            marks.HeldBack[j] = found;
            marks.HeldThrough[j] = chosen;
            continue;
        }
        if (!WeighsMostThrough(i, reference, chosen, found)) continue;
        placements[j] = found;
        result = {true, SyncorAnalysisReason::None, found.Lag, found.Inverted};
        marks.AnyChained = true;
    }
}

// A track that no close microphone explains, left out for hearing several sources or for its own hardly playing,
// lines up on a sound that it hears faintly before every other track, where the tracks that hear it place it there
// too: not a kick drum's microphone, whose sharp peak against the room rests on a sound that both share. So does a
// close microphone whose own peak stood too low against a reference that is no close microphone.
void SyncorDelayAnalysis::PlaceByTheFaintPartners(int32_t reference, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        if (i == reference || (map.IsClose(i) && map.IsClose(reference)) || result.Found ||
            (result.Why != SyncorAnalysisReason::SeveralSources &&
             result.Why != SyncorAnalysisReason::OwnSourceQuiet) ||
            map.GetShareBelow(i, kKickBand) >= kKickShare) {
            continue;
        }
        const SyncorSourceMap::Placement found = map.PlaceByFaintPartners(i, reference);
        if (found.Kind != Verdict::Measured) continue;
        placements[j] = found;
        result = {true, SyncorAnalysisReason::None, found.Lag, found.Inverted};
        marks.AnyChained = true;
    }
}
