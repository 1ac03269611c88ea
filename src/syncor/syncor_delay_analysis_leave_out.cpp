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

/// How far apart two ways of placing one track may lie and still put it on one arrival: as the map's own agreement of
/// two peaks, a sample and its rounding.
constexpr double kPartnersAgreeSamples = 1.5;

/// Two tracks that no close microphone explains line up through the instrument that weighs most in both, by the
/// whole captures' correlation with its microphone, where it is also the one that both hear loudest against its own
/// microphone (`SyncorSourceMap::PlaceOnSharedInstrument`), and where every other instrument weighs at most
/// `kOutweighedBy` as much. (On the simulated kits and hard kits at one capture start and eight batches of other
/// seeds, with two batches of long kits over their presses, overhead pairs whose heaviest instrument by that weight
/// was not a kick drum, with its legs clear and its arrivals agreeing: where it was also the loudest against its own
/// microphone, 209 lay on a choice of their truth up to 0.9 and 223 with no bound, none off it; without that second
/// figure, 271 on a choice and 13 off it up to 0.9, through a tom or a hi-hat that weighed under 0.4 as much as the
/// heaviest by the truth, the next instrument weighing 0.64 to 0.98 as much, and none off it up to 0.5. Over the
/// presses of one steady passage the weight of the next swings from 0.16 to 0.99 of the heaviest, as a kick drum
/// plays more or less: a bound at 0.25 lined a pair up at 2 of 10 presses of some long kits, at 0.9 at all or most
/// of them. The claims' powers alone do not tell the heaviest: there, a hi-hat's or a tom's claim outweighed the
/// snare's where the truth weighed the snare 2.5 times as much.) Not where the track would lag every track measured
/// so far: on the simulated long kits, an overhead lined up so behind the other made every lined-up track wait for it
/// and moved them against the kick drum, the toms and the room left where they were, and the sum's deepest notch came
/// out 1.25 to 2.0 dB deeper with it at every press of one set and from 0.23 deeper to 1.35 shallower over those of
/// another, so that the sum check kept the pair at some presses and not at others (the same answer 13 rows short of
/// the long sets' 32, 19 with those pairs). Ahead of the reference, as an overhead against the later one of its pair,
/// it moves nothing else. Nor a kick drum's microphone that was not found to be a close one.
constexpr double kOutweighedBy = 0.9;

/// How far behind the reference a close microphone may hear its own instrument. That instrument reaches it first of
/// the group, or nearly so beside a drum's other microphone, so it lags the reference by at most the sound's way from
/// the drum to it: 7 to 12 cm, up to 0.35 ms, on the kits. Lined up further behind, it is lined up on another
/// instrument's sound. Not a kick drum's (`kKickShare`): inside the shell, it may hear the drum later than a
/// microphone near the batter head does. (On the simulated sets at five capture starts and on 43 batches of sets made
/// after them, every press of the long sets counted, the close microphones that lay behind the reference on their
/// truth lay 0.01 to 0.27 ms behind it, kick drums' against the snare's microphone, and a snare's two microphones 0.01
/// to 0.15 ms apart; with the snare's bottom microphone as the reference, a kick drum's lay 0.39 ms behind it. Those
/// lined up behind it off their truth lay 0.44 to 3.82 ms behind, toms' and hi-hats' on the snare's sound, spot
/// microphones on the tenor's. Of those, this leaves out a hi-hat's, 1.29 ms behind the snare's, and a tom's whose
/// drum hardly played, 0.44 ms behind it at one press of a long kit; the others had not been found to be close
/// microphones. It left out no track that lay on its truth.)
constexpr double kOwnBehindSeconds = 0.00035;

/// How far behind a close reference a second microphone of the reference's own drum hears it, where neither is a low
/// drum's (`HoldsLowDrum`): a snare's bottom microphone hears the drum about when the top one does. Lined up further
/// behind, but sooner than a track above the kit would (`kBesideSeconds`), a track stands beside another drum and lies
/// on the reference's sound: its own drum hardly plays. (On the simulated sets and on 41 batches of sets made after
/// them, at the first press, of 15,664 tracks lined up, those that lay on their truth behind a close reference, but for
/// low drums' microphones and tracks above the kit, were snares' bottom microphones 0.01 to 0.14 ms behind the top
/// one; tracks above the kit lay 1.97 ms behind it or more, kick drums' microphones up to 0.27 ms. Two toms'
/// microphones whose drums hardly played lay on the snare's sound 0.28 and 0.31 ms behind it, 47 and 97 samples off
/// their truth: the bound lies 1.4 times above the bottom microphones and below the toms.)
constexpr double kSameDrumBehindSeconds = 0.0002;

/// How much sooner one of two microphones not found close may hear its own instrument than the other hears its own,
/// where both are spot microphones of neighbouring instruments (`HearsItsOwnFirst`): each stands as near its own as
/// the other does, so each hears the other's instrument about as late. (On the simulated choirs of 75 batches of other
/// seeds, of 1,973 pairs of spot microphones that hear each other's singer within `kAmongTheCloseSeconds`, the two
/// lags parted by 0.026 ms at the median and 0.104 ms at most. An overhead and a tom's microphone whose drum hardly
/// plays, each ahead of the other on the sound it holds loudest, parted by 0.32 ms.)
constexpr double kOwnFirstAlikeSeconds = 0.00015;

/// Neither of those two holds this share of its power below `kKickBand` or more: a microphone above a kit, which
/// hears the kick drum, stands nearer the cymbals and the snare than a kick drum's microphone does and leads it there
/// as that one leads it on the kick, without an instrument of its own. (On the simulated sets, every choir's
/// microphone held at most 0.0013 of its power there, every kit's overhead and room microphone 0.0125 or more.)
constexpr double kOwnFirstLowShare = 0.005;

}  // namespace

void SyncorDelayAnalysis::LeaveOutAtTheEdge(int32_t reference) {
    const Slots& tracks = Tracks;
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorMeasurement& result = tracks[j]->Measured;
        if (j == static_cast<size_t>(reference) || !result.Found || std::abs(result.Lag - kWindowCentre) < MaxLag) {
            continue;
        }
        // A lag past the window is a delay that "Maximum delay" rules out, whatever the whole captures show there: a
        // placement on a peak of the short frames, which search twice as far, may lie there where the whole captures
        // find nothing near it, as a drum's second microphone placed through its twin may.
        const bool past = result.Lag < -(MaxLag - 1) || result.Lag > MaxLag + 1;
        // The whole captures hold every lag, within the window and past it: where theirs rises on past the lags
        // about the placement, or peaks a sample or more off it, the placement is no peak of theirs but the search's
        // edge. (On the simulated sets at five capture starts and thirty-six batches of other seeds, with the presses
        // of their long sets, 8 tracks lay on the outermost lag: where the whole captures peaked there, 3, each on its
        // truth or a choice of its ambiguous one; where they found nothing, 3, each on its truth; where they rose on
        // past the lags about it, 2, both wrong: a floor tom's microphone whose truth lay half a sample beyond the
        // window, its frames' top 0.02 samples short of half-way, and a snare's placed through its partners at two
        // presses of a long kit, 4.5 samples short of its truth beyond the window. Within the window, the whole
        // captures rise so beside many a close microphone's exact lag.)
        if (!past) {
            const SyncorCorrelator::Result whole = CorrelateWholeAbout(reference, j, result.Lag);
            const bool elsewhere = whole.Kind == SyncorCorrelator::Verdict::Found &&
                                   (whole.Inverted != result.Inverted || std::abs(whole.Lag - result.Lag) > 1 ||
                                    std::abs(whole.Lag - kWindowCentre) > MaxLag);
            if (whole.Kind != SyncorCorrelator::Verdict::Beyond && !elsewhere) continue;
        }
        Placements[j].Kind = SyncorSourceMap::Verdict::SeveralSources;
        result = {false, SyncorAnalysisReason::SeveralSources, 0, false};
    }
}

bool SyncorDelayAnalysis::HearsItsOwnFirst(const SyncorSourceMap& map, int32_t reference, int32_t i) const {
    const double rate = Tracks[static_cast<size_t>(i)]->Capture.Rate;
    if (map.GetShareBelow(i, kKickBand) >= kOwnFirstLowShare) return false;
    const double near = kAmongTheCloseSeconds * rate, least = kOwnBehindSeconds * rate;
    for (int32_t k = 0; k < static_cast<int32_t>(Tracks.size()); ++k) {
        if (k == i || k == reference || map.IsClose(k) || map.GetShareBelow(k, kKickBand) >= kOwnFirstLowShare) {
            continue;
        }
        const SyncorSourceMap::Peak& theirs = map.GetPeak(k, i);
        const SyncorSourceMap::Peak& own = map.GetPeak(i, k);
        if (!theirs.Valid || !own.Valid || theirs.Clearance < SyncorSourceMap::kClear ||
            own.Clearance < SyncorSourceMap::kClear) {
            continue;
        }
        const double ahead = -own.Lag, theirsAhead = -theirs.Lag;
        if (ahead > least && ahead <= near && theirsAhead > least && theirsAhead <= near &&
            std::abs(ahead - theirsAhead) <= kOwnFirstAlikeSeconds * rate) {
            return true;
        }
    }
    return false;
}

void SyncorDelayAnalysis::LeaveOutBehindTheReference(int32_t reference) {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    const double rate = tracks[static_cast<size_t>(reference)]->Capture.Rate;
    const double behind = kOwnBehindSeconds * rate;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        if (j == static_cast<size_t>(reference) || !result.Found) continue;
        if (result.Lag > behind && map.GetShareBelow(i, kKickBand) < kKickShare &&
            (map.IsClose(i) || (map.IsClose(reference) && HearsItsOwnFirst(map, reference, i)))) {
            Placements[j].Kind = SyncorSourceMap::Verdict::SeveralSources;
            result = {false, SyncorAnalysisReason::SeveralSources, 0, false};
        } else if (map.IsClose(reference) && map.CountClose() > 1 && !map.HoldsLowDrum(i, reference) &&
                   result.Lag > kSameDrumBehindSeconds * rate &&
                   result.Lag <= (map.IsClose(i) ? behind : SyncorSourceMap::kBesideSeconds * rate)) {
            Placements[j].Kind = SyncorSourceMap::Verdict::OwnSourceQuiet;
            result = {false, SyncorAnalysisReason::OwnSourceQuiet, 0, false};
        }
    }
}

void SyncorDelayAnalysis::LeaveOutOffThePartners(int32_t reference,
                                                 const std::vector<SyncorSourceMap::Placement>& placements,
                                                 const std::vector<bool>& confirmed) {
    // A track back from the kit that lines up on the reference's drum must lie where the others that line up on it
    // put it, through its own peak against each: all of them hear that drum's direct sound. (drums-44k1-155's room,
    // against the snare heard 13.6 samples apart from its two heads by its microphone and 4.0 by the room, stood 2.0
    // above the rest on a lobe 13 samples wide, 4.5 samples before the top head, where both overheads, lined up on the
    // top head and found there by the whole captures, put it within 0.4 of that head.)
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    // Lined up behind the reference on its instrument, not on a sound of its own heard before it.
    const auto onReferencesInstrument = [&](size_t k) {
        const SyncorMeasurement& result = tracks[k]->Measured;
        return static_cast<int32_t>(k) != reference && !map.IsClose(static_cast<int32_t>(k)) && result.Found &&
               result.Lag > 0 && !placements[k].OwnSound;
    };
    // The tracks so lined up where the whole captures found them too.
    std::vector<size_t> partners;
    for (size_t k = 0; k < tracks.size(); ++k) {
        if (onReferencesInstrument(k) && confirmed[k]) partners.push_back(k);
    }
    std::vector<size_t> off;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const SyncorMeasurement& result = tracks[j]->Measured;
        const auto i = static_cast<int32_t>(j);
        if (!onReferencesInstrument(j) || confirmed[j]) continue;
        int32_t agree = 0, asked = 0;
        for (const size_t k : partners) {
            if (k == j) continue;
            const SyncorSourceMap::Peak& leg = map.GetPeak(i, static_cast<int32_t>(k));
            if (!leg.Valid) continue;
            ++asked;
            const SyncorMeasurement& partner = tracks[k]->Measured;
            agree += std::fabs(partner.Lag + leg.Lag - result.Lag) <= kPartnersAgreeSamples &&
                     result.Inverted == (partner.Inverted != leg.Inverted);
        }
        if (asked > 0 && agree == 0) off.push_back(j);
    }
    for (const size_t j : off) tracks[j]->Measured = {false, SyncorAnalysisReason::Inconsistent, 0, false};
}

bool SyncorDelayAnalysis::WeighsMostThrough(int32_t i, int32_t reference, int32_t chosen,
                                            const SyncorSourceMap::Placement& found) {
    const Slots& tracks = Tracks;
    const SyncorSourceMap& map = Correlator->Sources;
    SyncorCorrelator& correlator = *Correlator;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    // How much an instrument weighs in both: the whole captures' correlation of its microphone with each, at the
    // legs' lags, the two heights multiplied, as the parts of their power that it holds would be. The one placed
    // through must weigh most.
    int32_t heaviest = -1;
    double most = 0, next = 0;
    for (int32_t c = 0; c < static_cast<int32_t>(tracks.size()); ++c) {
        const SyncorSourceMap::Peak& legTrack = map.GetPeak(c, i);
        const SyncorSourceMap::Peak& legBase = map.GetPeak(c, reference);
        if (!map.IsClose(c) || !legTrack.Valid || !legBase.Valid) continue;
        const SyncorCorrelator::Track microphone = GetCorrelatorTrack(*tracks[static_cast<size_t>(c)]);
        const double weight = correlator
                                  .Correlate(microphone, GetCorrelatorTrack(*tracks[static_cast<size_t>(i)]),
                                             -static_cast<int32_t>(std::lround(legTrack.Lag)), kPlacementReach, false)
                                  .Height *
                              correlator
                                  .Correlate(microphone, GetCorrelatorTrack(base),
                                             -static_cast<int32_t>(std::lround(legBase.Lag)), kPlacementReach, false)
                                  .Height;
        if (weight > most) {
            next = most;
            most = weight;
            heaviest = c;
        } else {
            next = std::max(next, weight);
        }
    }
    if (heaviest != chosen || next > kOutweighedBy * most) return false;
    const SyncorCorrelator::Result whole = CorrelateWholeAbout(reference, static_cast<size_t>(i), found.Lag);
    if ((whole.Kind != SyncorCorrelator::Verdict::Found && whole.Kind != SyncorCorrelator::Verdict::Imprecise) ||
        whole.Inverted != found.Inverted || std::abs(whole.Lag - found.Lag) > 1) {
        return false;
    }
    return true;
}
