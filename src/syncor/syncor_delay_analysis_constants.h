#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "syncor/syncor_analysis_types.h"
#include "syncor/syncor_correlator.h"
#include "syncor/syncor_source_map.h"

// The constants of the delay analysis' rules that several of its files use, each with the measurements that set it,
// and the few checks that those files share.

namespace syncor_delay {

/// How far from the lag that the short frames found the whole captures may place it: a sample either way in any
/// case, further only where the short frames' peak is broad or the whole captures' bands agree on one delay.
constexpr int32_t kPlacementReach = 3;

/// A lobe of the short frames' correlation this wide, at half its height, comes of a narrow band shared, such as a
/// kick drum's or a low-passed track's, whose top noise moves: the whole captures' checks of its precision decide.
/// (On the simulated kits, 30 samples at 48 kHz left out fewest tracks that the frames placed exactly; a track
/// low-passed at 2 kHz at 96 kHz spreads over 90 to 140.)
constexpr double kBroadLobeSeconds = 30.0 / 48000.0;

/// A close microphone among others, placed against a track without an instrument of its own on a sharp peak that
/// stands out little, may be placed on another drum's bleed, which it hears sharply, where its own drum, a low one,
/// shows a broad lobe: the cells below `kLowBand` Hz, which its own drum fills, place it earlier, as it hears its own
/// drum before the bleed. (On the simulated long kits, a kick drum's microphone against the room, placed on the
/// snare's bleed 33 samples late at 48 kHz at 7 of 10 presses, stood 1.42 to 1.45 times above the rest on a lobe of 1
/// or 2 samples; below 250 Hz its peak stood 1.18 to 1.40 times above the rest, 14 to 26 samples earlier, on a lobe of
/// 200 to 240. Of every other placement of the simulated kits, choirs and single instruments, at any press, only two
/// snare microphones against the room, on truths that the kick's arrival makes ambiguous, meet all of these.) A lobe of
/// 2 samples is sharp at 44.1 kHz too: there a kick drum's inside microphone against the room, 23 samples off the
/// nearer choice of its ambiguous truth, and a tom's microphone whose drum hardly plays, 46 samples off, met the rest
/// on such a lobe, as two more snare microphones against the room did on ambiguous truths; no other placement of the
/// simulated sets and of eight batches of other seeds did.
constexpr double kLowBand = 250.0;
constexpr double kSharpLobeSeconds = 2.0 / 44100.0;
constexpr double kLittleClear = 1.5;
constexpr double kLowClear = 1.1;
constexpr double kLowEarlierSeconds = 10.0 / 48000.0;

/// A nearly clear placement that the whole captures find but cannot place to the sample lines up only for a track
/// with less than this share of its power below `kLowBand` Hz. (On the simulated choirs, spot microphones found close
/// stood 1.27 to 1.39 times above the rest on their truth against the pair or another spot, and the whole captures
/// topped up to 2 samples off, on either side of the frames' top. Lined up so, 2 more choir tracks of the corpus were
/// exact and 1 fewer reason untrue, and two long choirs of other seeds gave the same answer at every press with one and
/// two main tracks more. Those spot microphones held 0.007 to 0.19 of their power below 250 Hz. Of the drums so
/// placed, a rack tom's microphone against the room, with 0.80 there, lay 3.9 samples off its truth, and a snare's
/// against the room, with 0.28 to 0.36, lined up at half of ten presses and was left out at the others: a long kit's
/// presses that all agreed then agreed at five.)
constexpr double kRoughLowShare = 0.25;
constexpr double kLowDrumLobeSeconds = 100.0 / 48000.0;

/// A lobe this wide places the track to the sample only where the whole captures find its peak too. (On the simulated
/// kits, kick drums and floor toms with lobes of 110 to 175 samples at 48 kHz lay 1.3 to 7.5 samples off where the
/// whole captures found no peak within reach; 90 kept all of those out and lost fewest that lay within a sample.)
constexpr double kVeryBroadLobeSeconds = 90.0 / 48000.0;

/// A close microphone against a track without an instrument of its own, whose power lies `kKickShare` or more below
/// `kKickBand` Hz, is a kick drum's: the far track hears the kick's batter head and its resonant head at two offsets,
/// and its reflection from the floor about as loud as its direct sound. On a lobe at most `kKickLobeSharpSeconds`
/// wide, 3 samples at 48 kHz, it lies on a sound that it shares with the room, on none of those; on a broader one, the
/// drum's body tops between the two heads, and it lines up only where the click places it there too, in the bands
/// above 500 and 1000 Hz (`SyncorSourceMap::IsPlacedByAttack`) and above 2000 Hz (`SyncorSourceMap::HearsAttackAbove`).
/// Else it is left out as hearing several instruments. (On the simulated kits and hard kits judged from three capture
/// starts, and on twelve batches of other seeds, the kick drums' inside microphones placed on lobes of 1 to 3 samples
/// at 48 kHz lay 9 to 63 samples off both choices of their ambiguous truth at 8 analyses, with 23 to 29 % of their
/// power below 60 Hz; the three placed on a choice of it had lobes of 3 to 4 samples at 44.1 and 48 kHz. Of the toms'
/// and cymbals' microphones so placed, each on its truth, none held more than 14 % there; the toms at most 12 %. On
/// broad lobes, over the presses of the long kits of nine batches, 24 kick drums' microphones lay 1.05 to 21 samples
/// off every choice of their ambiguous truth, and 29 on a choice; in most of the former a band above 250 Hz peaked
/// tens of samples from the lobe's top, in most of the latter none did. Left out so, on the corpus from five capture
/// starts and on twenty-five batches of other seeds, 6 fewer tracks went wrong at one press or over the presses, 2
/// fewer reasons were untrue and 2 exact tracks went, a hard kit's snare and hi-hat that the sum then left out beside
/// the kick's; left out on every broad lobe, 7 fewer went wrong, but 9 exact tracks went so.)
constexpr double kKickLobeSharpSeconds = 0.000065;
constexpr double kKickBand = 60.0;
constexpr double kKickShare = 0.18;

/// A kick drum's microphone that holds less there, but `kKickBodyShare` or more, on a lobe at least
/// `kBroadLobeSeconds` wide, lines up likewise only where the click places it: its body's broad lobe tops between the
/// two heads as well. A tom's microphone that hears the kick's bleed may hold as much, on a narrower lobe. (On the
/// simulated kits and hard kits and on twenty-one batches of other seeds, the kick drums' microphones placed so with
/// 12 to 18 % of their power below 60 Hz lay 1.2 to 3.5 samples off every choice of their ambiguous truth at 11
/// analyses: eight presses of a long kit's room microphone, two of another's overhead, and a hard kit's overhead; and
/// on a choice of it at 17 or more. The toms' microphones that held 12 % or more there lay on lobes of at most 47
/// samples at 96 kHz. Asked for the click, on the corpus from five capture starts and on thirty-one batches, the 11
/// went, 6 that lay on a choice went, and one exact hi-hat, which the sum then left out beside its kick.)
constexpr double kKickBodyShare = 0.12;

/// At `kTomRate` and above, a close microphone placed so on a lobe at least `kTomLobe` samples wide, its peak standing
/// `kLittleClear` times above the rest or more, lines up only where the highest band's peak lies within a sample of its
/// own with its sign, standing at least `kTomAttackClear` times above the rest there, that is however little that band
/// stands out: a reflection or another drum's bleed that moves the top of a tom's lobe by 15 microseconds moves it by
/// more than a sample there, where the drum's attack stays. Else the top of its lobe cannot be placed to the sample.
/// (Over four batches of long kits of other seeds, at every press, and six batches of short sets, the toms'
/// microphones so left out at 96 kHz, on lobes 18 to 40 samples wide, lay 1.3 to 1.8 samples off their truth at 11
/// presses and within a sample of it at 14. At 44.1 and 48 kHz the same rule left out 2 that lay off their truth and
/// 14 on it, and below 1.5 times the rest, at 1.40 to 1.46, three that lay on it and none off it. Those figures are
/// with the highest band's peak only the highest there, at 1.0.)
constexpr int32_t kTomLobe = 18;
constexpr double kTomRate = 88200.0;
constexpr double kTomAttackClear = 1.0;

/// How well the bands of the whole captures must agree that theirs is one delay for every frequency to move a lag
/// by more than a sample: on one sound heard by every track they agree by 0.97 even at equal noise, on the simulated
/// kits by at most 0.8.
constexpr double kOneDelay = 0.9;

/// Where neither says so, a track lies beyond "Maximum delay" where the close microphones that line up with the
/// reference say so: its far peak in the short frames against each of them, standing this many times above the rest,
/// plus that one's lag behind the reference, is where the track hears that microphone's instrument against the
/// reference. At least `kFarChains` such sums must agree within `kChainsAgree` of their distance; fewer, or agreeing
/// only within a tenth, the track's own far peak or the arrival of its correlation's energy must stand `kFarHint` times
/// above the rest within a tenth of it. A reference with an instrument of its own is placed on that one, which the sums
/// do not hear. (On the simulated sets and on three batches of other seeds, of the 169 tracks beyond "Maximum delay"
/// that were not told so, the agreeing sums told 39 and the confirmed ones 10 more, each within a tenth of its
/// distance, and none that lies within reach: at any height from 1.0 to 1.5, most at 1.3, and with the confirming
/// peak at 1.0 or with sums agreeing within 15 % at 1.1. Agreeing within 10 % without that, one sum pair named a
/// choir's room microphone 12 % short, its sums through the soprano's and the alto's microphones 7.7 % apart; with a
/// close reference, they named a room microphone at another voice's distance. One sum alone told a room microphone
/// that lies within reach 580 samples away, and the unrelated track, at any height. Through tracks told to lie beyond,
/// whose far peaks lie where the hall's reflections are, two sums named a choir's room microphone 20 % too far.)
/// Where at least `kFarChains` sums agree within `kChainsAgree` and twice as many as stray, those count alone, and
/// they need only lie beyond the window. (On the simulated sets and six batches of other seeds, so 7 more far tracks
/// were told their distance, each within a tenth of it: hard kits' far room microphones 1.07 to 1.09 times "Maximum
/// delay" from the room's, whose sums agreed within 2 %, and choir pairs and room microphones whose sum through one
/// singer's microphone strayed; none within reach.)
constexpr double kFarThroughClose = 1.3;
constexpr double kChainsAgree = 0.05;
constexpr size_t kFarChains = 2;

/// A close microphone still left out lies beyond "Maximum delay" where its own three estimates against the reference,
/// the frames' far peak, the arrival of their correlations' energy and the whole captures' far peak, each standing
/// `kFarOwnEstimate` times above the rest, agree within `kFarOwnAgree` of their distance, at least `kFarOwnReach`
/// times "Maximum delay" away. Its own instrument is what it hears loudest, so the three lie on that one's arrival,
/// where a pair's or a room's lie on whichever reflection the room's instruments share. (On the simulated kits and
/// choirs and on six batches of other seeds, 13 spot microphones against a hall's microphone, 1.9 to 2.5 times
/// "Maximum delay" away, were told so, each within a tenth of its distance, their lowest estimate standing 0.91 to
/// 1.18 times above the rest; no close microphone within reach gathered three such within 2 % beyond 1.5 times the
/// window at any height, the nearest beyond 1.1 times, a hard kit's close microphone 530 samples from its room's with
/// a window of 480, all three on one sample. Counted for pairs and room microphones too, 10 more were told, but a
/// choir's pair 20 % short of its distance at 0.83 times, and a kit's tom that hardly plays at 1.27 times the window,
/// its three estimates on the kick's distance standing 1.16 to 1.35 times above the rest.)
constexpr double kFarOwnEstimate = 0.85;
constexpr double kFarOwnAgree = 0.02;
constexpr double kFarOwnReach = 1.5;

/// A track still left out lies beyond "Maximum delay" where the frames' far peak against the reference and one more
/// estimate of its own, the arrival of their correlations' energy or the whole captures' far peak, each standing
/// `kFarPeakPair` times above the rest, lie within `kFarPeakAgree` of its distance of each other, at least
/// `kFarOwnReach` times "Maximum delay" away. A room's reflections smear the arrival and the whole captures' peak
/// apart from the direct sound, while the frames' peak, in the cells where either track stands loud, keeps to it: two
/// of them on one sample say where the track hears the sound that it shares most. (On the simulated kits, choirs and
/// hard kits and on five batches of other seeds, of the tracks beyond "Maximum delay" that nothing else told, 37 were
/// told so, each within a tenth of its distance: spot microphones against a hall's microphone and the hall's against a
/// spot microphone. Three more lay on a reflection 11 to 15 % further, two choir spot microphones and a hard kit's far
/// room microphone whose truth is ambiguous. The arrival and the whole captures' peak alone agreed on a reflection 11
/// to 19 % further for six tracks, with 14 right; at 1.05 times the rest, 26 were told and two lay on a reflection.)
constexpr double kFarPeakPair = 1.0;
constexpr double kFarPeakAgree = 0.005;

/// A left-out track's estimates count for another that is no close microphone where the two line up within the
/// search, in the cells of the first, on a peak standing this many times above the rest. (On the simulated kits and
/// choirs, so 28 more far tracks were told their distance, each within a tenth of it, choir pairs and room microphones
/// through the spot microphones, and none within reach was told it lies beyond. Counted for spot microphones too,
/// two were told distances 17 and 24 % short: the spots' pair peak lies on the other one's singer. At 1.2 with them,
/// four.)
///
/// A track without an instrument of its own that is still left out lies beyond "Maximum delay" where the tracks told
/// so that line up with it within the search, on a peak standing `kFarPartner` times above the rest in their cells,
/// say so: each one's distance less its lag behind the track. At least `kFarChains` of these must agree within
/// `kChainsAgree` of their distance, twice as many as stray, all within a tenth of it, a tenth of the window beyond
/// it. (On the simulated choirs and six batches of other seeds, so 10 pair microphones against a hall's were told
/// their distance, through the spot microphones told theirs, each within a tenth of one singer's. Without the tenth,
/// 7 more, but a pair microphone 14 % short of its one singer's distance, and over the presses of a long choir one
/// more whose distance lay off each of its singers' by more than a tenth in six of ten.)
constexpr double kFarPartner = SyncorSourceMap::kClear;

/// A track without an instrument of its own that is still left out, for several sources, imprecision or no common
/// signal, lies beyond "Maximum delay" as far as the whole captures' far peak against the reference where that peak
/// stands `kWholeStandsOut` times above the rest, at least `kWholeReach` times "Maximum delay" away, and one of the
/// frames' estimates against the reference or through a track that lines up, standing `kWholeEstimate` times above the
/// rest, lies short of it by at most `kWholeShort` of its distance, on its side: a hall's reflections smear the frames'
/// estimates towards a nearer singer's arrival, where the whole captures' peak holds the track's. (On the simulated
/// choirs and kits, so 13 far tracks' reasons at five capture starts, and 8 more on twenty-seven batches of other
/// seeds, that were untrue became true: pair, hall and spot microphones 1.4 to 2.4 times "Maximum delay" away, each
/// told within a tenth of its distance, their whole captures' peak standing 1.17 to 1.82 times above the rest and
/// their nearest estimate 1.18 to 1.87 times, 0 to 10 % short of it; on the batches, four tracks whose reason was
/// untrue already were told a distance 14 to 44 % beyond, where the whole captures' peak and one estimate lay on one
/// reflection. With estimates that stood 1.0 times, a hall microphone 1077 samples away was told 1425 and another 883
/// away 1169, their estimates 1.01 to 1.09; with the peak 1.1 times "Maximum delay" away, kits' room microphones within
/// reach, whose whole captures' peak lay 1.11 to 1.15 times away, were told that they lie beyond, and at 1.2, a tom's
/// microphone within reach whose peak and arrival lay 1.27 times away on one sample; at 1.3, two far tracks 1.24 and
/// 1.26 times away are no longer told. A close microphone's whole captures' peak against a hall microphone lay on a
/// reflection 14 to 16 % beyond its singer's arrival; and a track told its distance otherwise keeps it: of 20 told
/// tracks whose whole captures' peak lay more than a tenth from it, one came within a tenth of its distance and 19
/// went off it.)
constexpr double kWholeStandsOut = 1.1;
constexpr double kWholeReach = 1.3;
constexpr double kWholeEstimate = 1.15;
constexpr double kWholeShort = 0.15;

/// A track that was not found close but lines up within the search with a close microphone, on a peak standing
/// `SyncorSourceMap::kClear` times above the rest, no further than this from it, stands among the close microphones as
/// one of them: a spot microphone hears its neighbour's instrument within a few milliseconds of that one's own
/// microphone, where a pair or a hall microphone stands metres away (`StandsAmongTheClose`). Its own instrument is what
/// it hears loudest, so the whole captures' far peak against the reference holds that one's arrival, where the frames'
/// estimates smear towards the nearer instruments that it hears too: where the frames agree short of the whole
/// captures' peak, within `kWholeShort` of it, as `TellTheFarByTheWhole` asks, that peak is its distance. (On the
/// simulated choirs of 57 batches of other seeds, 1,425 spot microphones each had another singer's spot microphone
/// within 1.01 to 1.82 ms on one singer's sound, 570 pair microphones none nearer than 6.48 ms and 264 hall
/// microphones none nearer than 17.95 ms. Of the 44 far tracks so told whose frames agreed short of a whole captures'
/// peak standing out so, on those batches and the simulated sets, two tenor's spot microphones against a hall
/// microphone lay 10 and 19 % short and lined up with a close one at 1.84 and 1.28 ms, standing 3.20 and 1.60 times:
/// told the whole captures' peak, each lies within a tenth of its distance. Four hall and pair microphones, told
/// within a tenth by the frames, had their whole captures' peak on a reflection 15 to 18 % beyond: the pair
/// microphones lined up with a close one no nearer than 6.6 ms, and the hall microphones' peaks within 3.5 ms stood
/// 1.02 to 1.21 times.)
constexpr double kAmongTheCloseSeconds = 0.0035;

/// The lag, behind the reference, about which "Maximum delay" is searched.
constexpr int32_t kWindowCentre = 1;

/// Whether close microphone `i`, placed as `placed` at `rate`, is a kick drum's: `kKickShare` of its power or more
/// below `kKickBand`, or `kKickBodyShare` on a lobe at least `kBroadLobeSeconds` wide.
inline bool IsKickDrum(const SyncorSourceMap& map, int32_t i, const SyncorSourceMap::Placement& placed, double rate) {
    const double low = map.GetShareBelow(i, kKickBand);
    return low >= kKickShare || (low >= kKickBodyShare && placed.Width >= kBroadLobeSeconds * rate);
}

/// The reference measures what was placed against it.
inline void MarkTheReferenceMeasured(std::vector<SyncorSourceMap::Placement>& placements, int32_t reference) {
    placements[static_cast<size_t>(reference)] = {SyncorSourceMap::Verdict::Measured};
}

/// Whether the whole captures, correlated about a lag that the short frames `found`, place the track within a sample of
/// it and with its sign.
inline bool FindsItThere(const SyncorCorrelator::Result& whole, const SyncorSourceMap::Placement& found) {
    return whole.Kind == SyncorCorrelator::Verdict::Found && whole.Inverted == found.Inverted &&
           std::abs(whole.Lag - found.Lag) <= 1;
}

/// A track lined up on `peak`, rounded to the sample.
inline SyncorSourceMap::Placement PlaceOnThePeak(const SyncorSourceMap::Peak& peak) {
    return {.Kind = SyncorSourceMap::Verdict::Measured,
            .Lag = static_cast<int32_t>(std::lround(peak.Lag)),
            .Inverted = peak.Inverted,
            .Height = peak.Height,
            .Clearance = peak.Clearance,
            .Width = peak.Width};
}

/// Whether a track that did not line up was left out for one of `reasons`.
template <typename Result>
inline bool IsLeftOutFor(const Result& result, std::initializer_list<SyncorAnalysisReason> reasons) {
    return !result.Found && std::find(reasons.begin(), reasons.end(), result.Why) != reasons.end();
}

/// A close microphone that holds less there, but `kFaintKickShare` or more, is asked too where less than
/// `kTomBandShare` of its power lies from `kTomBandLow` to `kTomBandHigh` Hz, on a lobe of any width: a kick drum's
/// body and its beater leave that band nearly empty, where a tom's note and a snare's shell sound, and a kick drum's
/// microphone holds little below `kKickBand` where its drum plays seldom in the passage or where it sits inside the
/// drum, by the beater. (Measured on the simulated kits and hard kits from five capture starts and on 36 batches of
/// other seeds, every press of the long ones, over the close microphones lined up 1.4 ms or more ahead of an overhead
/// or the room that the bounds above do not ask: the kick drums' microphones held 0.8 to 2.4 % of their power in that
/// band, 7.9 to 16.6 % below `kKickBand`; of the toms' that held 5 % or more below it, 1.7 % or more in the band, of
/// the hi-hats' 3.1 % or more, of the snares' 34 %. Two floor toms' microphones held 6.3 and 7.4 % below `kKickBand`
/// and under 2 % in the band: the figures alone do not tell every tom, but the one so asked lined up by its click
/// within a sample of its lag. Of the 40 asked, 9 lay 1.4 to 95 samples off every choice of their truth, their
/// hits' median 1.05 to 21.6 samples from the lag, and went; 1 that lay on a choice of its ambiguous truth went, a
/// kick drum's microphone against the room at one capture start, and 2 that the sum check left out anyway. With
/// the bound below `kKickBand` anywhere from 5 to 7 %, or the band's up to 3 %, the same went.)
constexpr double kFaintKickShare = 0.07;
constexpr double kTomBandLow = 150.0;
constexpr double kTomBandHigh = 400.0;
constexpr double kTomBandShare = 0.027;

/// Whether close microphone `i` holds a kick drum's spectrum with less below `kKickBand` than `IsKickDrum` asks:
/// `kFaintKickShare` or more there, and under `kTomBandShare` from `kTomBandLow` to `kTomBandHigh` Hz.
inline bool HoldsAFaintKick(const SyncorSourceMap& map, int32_t i) {
    return map.GetShareBelow(i, kKickBand) >= kFaintKickShare &&
           map.GetShareBelow(i, kTomBandHigh) - map.GetShareBelow(i, kTomBandLow) < kTomBandShare;
}

}  // namespace syncor_delay
