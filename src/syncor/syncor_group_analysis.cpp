#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <span>

#include "core/entry_guard.h"
#include "dsp/vector/fft.h"
#include "syncor/syncor_arrival_system.h"
#include "syncor/syncor_group.h"
#include "syncor/syncor_sum_notch.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

/// How far from the lag that the short frames found the whole captures may place it: a sample either way in any
/// case, further only where the short frames' peak is broad or the whole captures' bands agree on one delay.
constexpr int32_t kPlacementReach = 3;
/// How far apart two ways of placing one track may lie and still put it on one arrival: as the map's own agreement of
/// two peaks, a sample and its rounding.
constexpr double kPartnersAgreeSamples = 1.5;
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
/// A close microphone placed on a lobe this wide, against a track without an instrument of its own, where the whole
/// captures do not confirm it, lines up only where it hears its attack in the highest band too
/// (`SyncorSourceMap::HearsAttackAbove`). (On the simulated kits and eight batches of other seeds, the kick drums'
/// microphones so placed more than a sample off their truth had lobes of 62 to 157 samples at 48 kHz; the one that
/// lay within a sample of its truth with that band's peak far from its own, a tom's, 47.)
constexpr double kKickLobeSeconds = 55.0 / 48000.0;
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
/// How far from its own clear peak against a close reference the ways through the tracks that hear its instrument may
/// place a close microphone. (On four batches of long kits of other seeds, at every press, the close microphones so
/// placed within a sample of their truth lay up to 0.68 samples from their own peak, kick drums' among them with lobes
/// of 100 to 135 samples at 44.1 kHz; two kick drums' microphones whose own peaks, standing twice above the rest, lay
/// on their truth, on lobes of 102 samples at 44.1 kHz and 271 at 96 kHz, were placed 3.26 and 1.65 samples from them,
/// 3.2 and 2.2 samples off. On a simulated hard kit, a tom's microphone so placed on its truth had an own peak that
/// stood out less, further away.)
constexpr double kChainsFromOwnPeak = 1.0;
/// How well the bands of the whole captures must agree that theirs is one delay for every frequency to move a lag
/// by more than a sample: on one sound heard by every track they agree by 0.97 even at equal noise, on the simulated
/// kits by at most 0.8.
constexpr double kOneDelay = 0.9;
/// A group of at least this many tracks, each of which peaks against the reference this high in the whole captures,
/// this many times above the rest of the window and above everything beyond it, hears one source and no other. (On
/// the simulated kits, choirs, hard kits and single instruments at five capture starts, no whole captures' peak stood
/// more than 2.12 times above the rest, a single instrument's far microphone against its close one; copies of one
/// white noise under noise of their own stood 17 to 104 times above it, and copies of drums or speech, whose own
/// repetitions stand beside the peak, at most 2.05 times. Of the groups so measured, 4 analyses of the corpus's
/// copies of white noise and 110 of the native tests' groups, of two to eight tracks, every one came out exactly as
/// the short frames measure it.)
constexpr size_t kOneSourceTracks = 2;
constexpr double kOneSourceHeight = 0.5;
constexpr double kOneSourceClearance = 3.0;
/// Of two tracks that the short frames left apart, one lines up where its peak against the other, or the other's
/// mirrored, stands this many times above the lags towards the earlier track, the two peaks mirror each other within
/// `kPairMirror` samples, and the whole captures find it there, standing as clear towards the earlier track: the map
/// asks the short frames to stand clear so both ways, and a held note's period repeats the peak in them where the
/// whole captures, which hold several notes, do not. Beyond the peak on the later track's side lie its room's
/// reflections of the same sound. (On the simulated single instruments, the far microphone's peak against its close
/// one stood 1.43 to 5.0 times above the lags before it in 17 of 18 sets and as little as 1.17 times above those after
/// it, where the first reflections lie; the two directions' lags lay within 0.17 samples of each other; the whole
/// captures, where they placed it, stood 1.45 to 2.5 times above the lags before it. A far microphone 8.3 ms behind
/// its close one, hearing a reflection 0.78 times as loud 0.75 ms after the direct sound and a note whose period of
/// 225 samples the close one's peak repeated at 0.78 of its height, stood 1.25 and 1.28 times above the rest either
/// way, 2.24 times above the lags before it, and 1.49 in the whole captures, 0.4 of whose next peak lay 675 samples
/// before the direct sound: left out at every main track, where each of the two textbook estimators was exact.)
constexpr double kPairClear = SyncorSourceMap::kClear;
constexpr double kPairMirror = 1.0;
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
/// A track that lies further than "Maximum delay" says so where the short frames' far peak stands this many times
/// above the rest, or where the whole captures find it too, in the frames at least `kFarHint` times above the rest,
/// and the two stand `kFarTogether` times above it, by the root of their product. (On the short simulated sets, 138
/// tracks beyond "Maximum delay" were left out for several sources or no common signal: the frames alone at 1.8 told
/// 44 of them, at 1.6 an unrelated kit 15 ms away too, whose peak stands 1.64 times above the rest in the frames and
/// nowhere near it in the whole captures. Together at 1.4 they tell 64, each within a tenth of its distance and none
/// that lies within reach; a tom's microphone whose room microphone hears another drum beyond the window stood at
/// 1.33, the unrelated track at most 1.13.)
constexpr double kFarByFrames = 1.8;
constexpr double kFarHint = 1.1;
constexpr double kFarTogether = 1.4;
/// Where no far peak stands out so, a track lies beyond "Maximum delay" where the envelope of the frames'
/// correlations, both ways, peaks within a tenth of the far peak's distance and stands this many times above the
/// envelope within the window: a far microphone in a hall hears every singer from about as far, smeared by the
/// hall, so that the energy of its correlation arrives together where no single peak clears. The far peak must lie a
/// tenth of the window beyond it, where the flank of a peak within reach no longer does, and the track must share
/// sound with the others. (On the short simulated sets, of the tracks beyond "Maximum delay" that the peaks did not
/// place, 23 stood 1.41 to 4.18 times above the window so, each within a tenth of its distance: spot microphones
/// against a hall's and the other way, a hall's against the pair, far room microphones. Those that do not lie there
/// stood at most 1.32 times above: hall microphones whose correlation with the pair peaks at a reflection a quarter
/// further than the singers. Tracks within reach, at most 1.22, an overhead against a room microphone; without the
/// two conditions, 2.19 where the envelope peaked far from the peak, and 1.40 to 1.43 at the window's edge, a snare
/// 480.7 samples from a room microphone with a window of 480. The unrelated track stood up to 3.36 times above, and
/// shares no sound.)
constexpr double kFarArrival = 1.4;
/// Within a tenth of the window beyond it, the far peak and the arrival must lie within this part of its distance
/// of each other, the far peak standing `kFarArrival` times above the rest too. (On the simulated kits and hard kits
/// and on six batches of other seeds, so 6 close and room microphones 1.02 to 1.04 times "Maximum delay" away were
/// told their distance, each within a tenth of it; of the tracks within reach whose far peak and arrival lay on one
/// sample beyond the window, the lower of the two stood at most 1.31 times above the rest: a hard kit's room
/// microphone against its kick drum's and a kit's room microphone against a tom's, each on another drum. At 1.35, 3
/// more far tracks.)
constexpr double kFarAtEdge = 0.01;
/// Where the frames' far peak and arrival agree beyond the search, the whole captures' far peak well nearer names the
/// distance instead where it stands this many times as high above the rest as the frames' far peak does. (On the
/// simulated choirs and twenty batches of other seeds, of 110 tracks told so at one press, 18 lay on a reflection or
/// another singer 10 % to 2.4 times off their distance; in 4 of them, two tracks, the whole captures' peak lay nearer
/// and within a tenth of the truth, standing 1.27 and 1.48 times as high. Of those told truly whose whole captures'
/// peak lay well nearer, it stood at most 0.88 times as high. A peak further off may stand higher on a reflection:
/// 1.11 to 1.19 times, on a long choir's hall and spot microphones.)
constexpr double kWholeOverFrames = 1.1;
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
/// Once every other way has left a track out, one sum says where it lies where the arrival of that close
/// microphone's correlation with it lies within a sample of its far peak, both standing this many times above the
/// rest. (On the simulated recordings and sixteen batches of other seeds, so 10 more far tracks were told their
/// distance at the analyses from the first press, each within a tenth of one of its choices: hard kits' far room
/// microphones against the room's, 1.02 to 1.6 times "Maximum delay" away, and choir hall microphones against a
/// pair's. Of the tracks within reach, such a sum stood at most 1.44 times above the rest; one through another
/// singer's spot microphone, 20 % short of a hall microphone's distance, 1.86 times.)
constexpr double kFarSureSum = 2.0;
/// Where nothing else told a track without an instrument of its own, two sums or more through the tracks that line up
/// against a reference that is no close microphone say where it lies, once each sum's far peak and arrival lie on one
/// sample beyond the search, both standing this many times above the rest, and all agree within a tenth of their
/// distance. A hall microphone hears each singer at that singer's own distance, so the sums through several singers'
/// microphones spread over the singers' arrivals; a sum on a reflection, or on a singer that the hall hears faintly,
/// stands alone. A spot microphone that lines up without being found close hears its singer as one that was, and a
/// pair's other microphone hears what it shares with the reference at its own lag: their sums count alike. One sum
/// within reach says that the track hears an instrument there; and a spot microphone as the reference, though not
/// found close, hears the other singers late, so that the sums through their microphones fall short of its own. (On
/// the simulated choirs and sixty-six batches of other seeds, at the first press, of 1,131 tracks so left out against
/// such a reference within reach, none gathered two such sums beyond it at any height from 0.5 up, 6 at 0.3; of the
/// far ones, 25 were told so at 1.1, each within a tenth of one of its choices, 24 from 0.5 to 1.0, 17 at 1.2. Through
/// the close microphones alone, 16 were, and at 1.2, 11. Single sums lay 11 to 19 % short of a hall microphone's
/// distance at up to 1.31 times. Without the sums within reach, a hall microphone whose loudest singer lies 6 samples
/// inside the search was told the others' distance; with a tenor's spot microphone as the reference, a hall
/// microphone was told 1,924 samples for 2,388, its sums through the other spots lying as far short as those line up
/// behind the tenor's.)
constexpr double kFarConfirmedSum = 1.1;
/// A track still left out lies beyond "Maximum delay" where at least `kFarEstimates` estimates of where it lies agree
/// within `kFarConsensus` of their distance, each standing `kFarEstimate` times above the rest: the far peak and the
/// arrival of the frames' correlations against the reference and against each track that lines up with it, plus that
/// one's lag, and the whole captures' far peak. No estimate alone says enough: in a hall every one of them may lie on a
/// reflection. (On the simulated kits and choirs, of the 176 tracks beyond "Maximum delay" that were still left out
/// with another reason, 25 gathered five estimates within 5 % so, each within a tenth of its distance; of the 1,906
/// tracks within reach that share sound with the others, none gathered even four. Four named four to six far tracks 10
/// to 30 % off their distance, choir room microphones whose estimates lay on a reflection; so did five where estimates
/// level with the rest counted, or within 6 % where they stood 1.0 times above it: 29 and 35 told, one to two of them
/// wrongly. Within 3 %, five told 14.)
constexpr size_t kFarEstimates = 5;
constexpr double kFarConsensus = 0.05;
constexpr double kFarEstimate = 1.1;
/// A track that every other way left out lies beyond "Maximum delay" where as many of those estimates agree as
/// closely, each standing at least level with the rest, `kFarLevelEstimate` times: taken last, so that it tells no
/// track that a clearer way names otherwise. Against a reference with an instrument of its own, only the estimates
/// against it count. (On the simulated kits, choirs and hard kits and sixteen batches of other seeds, so 16 more far
/// tracks were told their distance at the analyses from the first press, each within a tenth of one of its choices:
/// choir pairs against a hall's microphone and the other way, spot microphones against it, and hard kits' far room
/// microphones; and 34 more over the other presses of the long sets. A spot microphone against a hall's, and a pair's
/// at one press, were told a reflection 10.3 and 12.6 % short of their distance; no track within reach was told it
/// lies beyond. At 0.9 times the rest, a tom's microphone within reach was; counting the sums through other close
/// microphones against a close reference, two hall microphones were told another singer's distance.)
constexpr double kFarLevelEstimate = 1.0;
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
/// A close microphone still left out lies beyond "Maximum delay" where at least `kFarChains` of its estimates through
/// the tracks that hear its instrument clearly, each reaching at least this part of the highest of the rest (below 1,
/// a far peak lower than some value elsewhere in the correlation counts), agree within `kFarOwnAgree` of their
/// distance, twice as many as disagree, at least `kFarOwnReach` times "Maximum delay" away: its lag behind such a
/// track, less the reference's behind it in the cells where the microphone stands loud, as a choir's spot microphone
/// against a hall's, which the pair hears nearer. The partners' own peaks already stand `kClear` above the rest, so
/// only the far peak's height counts. (On the simulated choirs and six batches of
/// other seeds, so 5 spot microphones 2.0 to 2.3 times "Maximum delay" from a hall's were told their distance, each
/// within a tenth of it. Of the close microphones within reach, the two whose estimates agreed so stood at most 0.78
/// times above the rest, kits' close microphones against the room's, on another drum; the nearest that stood higher,
/// 1.05 times, lay 1.45 times "Maximum delay" away.)
constexpr double kFarByPartner = 0.9;
/// A close microphone still left out, for several sources or imprecision, lies beyond "Maximum delay" as far as the
/// middle one of the other close microphones told so, where at least `kFarAmongTold` were, all within `kFarAmongAgree`
/// of that distance, at least `kFarOwnReach` times "Maximum delay" away. Each stands as near to its own instrument as
/// the others to theirs, and instruments played together stand about as far from a far reference: a choir's singers
/// from the hall microphone, where one spot microphone's own estimates stray on the hall's reflections and the other
/// voices. (On the simulated sets at the first press, 12 spot microphones against a hall's microphone were told so,
/// named 0.960 to 1.032 times their distance, 10 to 12 at four other capture starts, and 14 more at the first press of
/// twenty-three batches made after them, each within a tenth of its distance; no track within reach was told it lies
/// beyond, and no kit's close microphone met the rule. At one press of a long choir, every other track so told, the
/// hall microphone named its distance from the other hall microphone, which an earlier rule had told it lies beyond
/// though it lies within reach. Within 5 %, 5 were told at the first press; through two told microphones, one more.)
/// A close microphone told a distance of its own further than `kFarAmongStray` from that middle one lies on a
/// reflection, and is told the middle one too. (On the simulated choirs at five capture starts, a tenor's, a bass's
/// and a baritone's spot microphones told 20 to 29 % from it were so told within 3 % of their distance; on the
/// batches, one more at the first press and 3 over the presses of the long sets. At 10 %, a soprano's spot
/// microphone told its distance truly, 11 % nearer than the others' middle one, would have been told 12 % too far,
/// where two basses' told 13 and 14 % from it would have come within a tenth.)
/// A close microphone told a distance further than the middle one by more than `kFarReflected` of it lies on a
/// reflection, and such a distance counts not among the others': a spot microphone stands as near its singer as the
/// others stand to theirs, and a reflection arrives after the direct sound, never before. (On the simulated choirs and
/// twenty-six batches of other seeds at the first press, with the hall microphone as main track, of the spot
/// microphones told their distance truly none lay more than 7.5 % further than the middle one of the other spot
/// microphones told so; of those told a reflection's, 6 lay 11.9 to 31 % further, each within a tenth of that middle
/// one's distance, and 4 lay 7.7 to 9.8 % further.)
constexpr double kFarReflected = SyncorSourceMap::kFarZone;
constexpr size_t kFarAmongTold = 3;
constexpr double kFarAmongAgree = 0.1;
constexpr double kFarAmongStray = 0.15;
/// Where they do not, a close microphone lies beyond "Maximum delay" where the whole captures' far peak, at least
/// `kFarOwnReach` times "Maximum delay" away, stands this many times above the rest and clearer than the frames' far
/// peak and arrival. (On the simulated choirs and five batches of other seeds, 8 spot microphones against a hall's
/// microphone were told so, each within a tenth of its distance, standing 1.27 to 1.68 times above the rest; the
/// three that lay on a reflection 12 to 32 % further stood 1.15 to 1.19 times above it, and one at 1.37 times stood
/// below its arrival. Counted for tracks not found to be close microphones, a pair's microphone and a spot microphone
/// lay on reflections at up to 1.57 times.)
constexpr double kFarWholeClear = 1.25;
/// A track that no close microphone explains, still left out, as a pair's microphone or a spot microphone that was
/// not found close, hears the singers whose spot microphones were told they lie beyond "Maximum delay" clearly within
/// the search: where at least `kFarChains` such singers place it, all on one side and no further apart than
/// `kSingersSpread` of the farthest, it lies beyond too, as far as the middle one, where the arrival of its
/// correlation's energy with the reference lies nearest to a singer within `kChainsAgree` of that one. A pair hears
/// the singers of a choir from about one distance, where a spot microphone hears its neighbours nearer than the
/// others. (On the simulated choirs with the hall microphone as main track, at the first press, the pairs' singers lay
/// 11 to 16.5 % apart, the spot microphones' 22 to 38 %. So 6 microphones of the pair were told their distance within a
/// tenth at the first press, 5 or 6 at four other starts, and no track within reach was told it lies beyond; over the
/// presses of the long sets, 4 fewer reasons were untrue, and one bass's spot microphone was told a distance not its
/// own at one press. On forty-one batches of other seeds, 26 fewer reasons were untrue at the first press and none
/// newly so; over the presses of their long sets, 22 fewer and one more. Through a single told microphone, as on kits
/// with the room microphone as main track, the overheads and the kick were told 13 to 16 ms where they lie within
/// reach; through the singer whose peak stands highest, a spot microphone was told 10.7 % short, and the pair's
/// farthest singer lay 14 % beyond the one it hears loudest; the singer nearest the arrival alone, wherever the middle
/// one lay, told 3 more pairs truly at the first press, but the A-B right of a long choir 8 to 14 % short at 7 of its
/// 10 presses, where the arrival stayed on its nearest singer.)
constexpr double kSingersSpread = 0.2;
/// The singer nearest the arrival, the one that the track hears loudest, lies within this part of the middle one's
/// distance of it: the distance told then lies within a tenth of where the track hears that singer, as the reason
/// promises. (On the simulated choirs and twenty-six batches of other seeds at the first press, with the hall
/// microphone as main track, 9 pairs' microphones whose singers met the rule above, their arrival on that side, lay
/// further than 5 % from it and were left out for several sources or too little in common: the 4 within a tenth, 5.1
/// to 7.3 %, are now told their distance, each within a tenth of their truth; the next lay 10.2 % away, and the first
/// whose middle one lies further than a tenth from the truth 17 %. No track within reach was among those that the
/// singers place.)
constexpr double kLoudestSinger = SyncorSourceMap::kFarZone;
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
/// A track without an instrument of its own lies just beyond "Maximum delay" from a close reference that most tracks
/// hear upright where the frames' far peak against it, with the reference's sign, two samples or more past the window's
/// edge and within a tenth of the window beyond it, the arrival of the frames' energy and the whole captures' far peak
/// lie within a sample of each other, all three standing at least this many times above the rest, and no other track
/// left out has an estimate standing as high within `kEdgeShared` of that distance, nor was told one. (On the simulated
/// kits and hard kits and eighteen batches of other seeds, so 4 room microphones 1.004 to 1.016 times "Maximum delay"
/// from a snare's were told their distance, and a long kit's, 1.02 times, at six presses of ten, each within a sample
/// of it, their lowest estimate standing 1.04 to 1.2 times above the rest, and none within reach, at five capture
/// starts. Against a snare's bottom microphone, which most tracks hear inverted, a room microphone within reach lay 12
/// samples short of its three estimates; one sample past the edge, a room microphone 0.3 samples within it; with only
/// two of the three on one sample, a choir's hall microphone, a reflection at half its distance on a lobe 26 samples
/// wide. Against a reference of no instrument of its own, kick drums' three estimates lay 10 to 50 samples beyond their
/// truth, within the window, and tom microphones whose drum hardly plays lay on the kick's distance.)
/// The whole captures may peak on the drum's other head instead, inverted and a little further (`LiesOnTheOtherHead`):
/// a snare's bottom head, heard from the room's side. (So 4 more room microphones 1.008 to 1.032 times "Maximum delay"
/// from a snare's were told their distance, one of the corpus at one capture start of five and three of fourteen
/// batches of other seeds, the whole captures' peak 4 to 13 samples further than the frames' two, 0.8 to 1.3 % of the
/// distance, on the bottom head's arrival; no track within reach was told so.)
constexpr double kFarAtTheEdge = 1.0;
constexpr double kEdgeShared = 0.02;
/// A close microphone of a drum other than a kick, with less than `kFaintKickShare` of its power below `kKickBand`,
/// that is still left out, for several sources or no common signal, lies just beyond "Maximum delay" from a reference
/// that is no close microphone where the frames' far peak against it, two samples or more past the window's edge and
/// within a tenth of the window beyond it, and the arrival of the frames' energy lie within a sample of each other,
/// the whole captures' far peak within `kCloseHeads` of that distance, each standing at least `kFarAtTheEdge` times
/// above the rest and, by the cube root of their product, this many times: it hears its own drum first and loudest,
/// so all three lie on that drum's arrival, where the bleed of the others within the window keeps any one of them
/// from clearing. (On the simulated kits and hard kits at five capture starts, so 3 snare and snare-bottom
/// microphones 1.002 to 1.032 times "Maximum delay" from the room's were told their distance, one at four starts of
/// five, and on thirty-five batches of other seeds 7 more, two of them at one press of ten of a long kit, each within
/// a tenth of its distance, the three of those measured standing 1.23 to 1.49 together. At the first press on the
/// corpus and twenty-five batches, of the close microphones within reach whose three lay so, other than kicks, none
/// stood above 1.18: snare-bottom microphones at most 1.15, on the other head's arrival just past the edge, and a long
/// kit's tom microphone whose drum hardly plays, found close at some presses, 1.18, on another drum. Kick drums' three
/// lay 10 to 30 samples beyond their truth, from within reach at 0.945 times "Maximum delay", standing up to 1.28
/// together; the microphones of drums that hardly play, which the map does not find close, up to 1.36, on another
/// drum's arrival just past the edge: counted for every track at 1.25, two such tom microphones of the corpus were told
/// a distance that is not theirs. A kick drum's inside microphone holds 7.9 to 29 % of its power below `kKickBand` and
/// blends its two heads and its note beyond its truth: with `kKickBodyShare` as the bound, a hard kit's kick within
/// reach, 0.96 times "Maximum delay" from the room's with 7 to 12 % there, was told a distance at the first press of a
/// batch of other seeds; the snares' and their bottom microphones' left out against the room held at most 13 % below
/// 100 Hz.)
constexpr double kCloseAtTheEdge = 1.2;
/// A snare's two heads arrive a few samples apart, and the whole captures may peak on the other one. (Of the snare
/// microphones told so, at least 3 had their whole captures' peak 1 to 6 samples from the frames' two; within a sample
/// alone, those 3 kept an untrue reason, and no close microphone within reach other than kicks had its three so.)
constexpr double kCloseHeads = 0.02;
/// A track without an instrument of its own that is still left out lies beyond "Maximum delay" from a close reference
/// that most tracks hear upright where the frames' far peak against it, upright, at least `kFarOwnReach` times "Maximum
/// delay" away, stands this many times above the rest, and neither the arrival of the frames' energy nor the whole
/// captures' far peak lies nearer than `kNothingNearer` of its distance, on its side. (On the simulated choirs and
/// twenty batches of other seeds, so 21 hall microphones 1.7 to 2.5 times "Maximum delay" from a spot microphone's were
/// told that they lie beyond, over the presses, 11 at the first; 15 within a tenth of their distance, 6 at three
/// presses of one long choir, two of another and the first of a short one 15 to 21 % short of it, where the far peak
/// lay on a nearer singer's arrival, and none within reach. Of the tracks within reach whose far peak stood so, the
/// nearer of the two other estimates lay at most at 0.82 of its distance, a tom's microphone and a choir's pair
/// microphone, most below 0.75: kits' room microphones against the snare's, whose energy arrives just past the window's
/// edge; of the far tracks told, at 0.915 or further. At 1.3 times "Maximum delay", a kit's room microphone within
/// reach was told that it lies beyond; at 1.4, a hall microphone 41 % short of its distance. Every far peak told stood
/// 0.86 times above the rest or higher; no track within reach that the other fences let through stood above 0.6.)
constexpr double kFarFirstHeard = 0.8;
constexpr double kNothingNearer = 0.9;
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
/// A track without an instrument of its own that is still left out, for several sources or imprecision, lies beyond
/// "Maximum delay" from a reference that is no close microphone where the arrival of its frames' energy against the
/// reference, at least `kFarOwnReach` times "Maximum delay" away, stands `kArrivalStandsOut` times above the rest and
/// the whole captures' far peak lies within `kFarPeakAgree` of it, standing at least `kArrivalWhole` times: a spot
/// microphone that was not found close, as a bass's, shares most with the hall on its singer's arrival, where the
/// frames' far peak strays onto a reflection. (On the simulated choirs, so 2 bass spot microphones against a hall
/// microphone, 1.97 and 2.04 times "Maximum delay" away, were told their distance within a sample, their arrival
/// standing 1.21 and 1.24 times above the rest, the whole captures' peak 0.52 and 1.23. On a batch of other seeds, a
/// baritone's, its arrival standing 1.11 times, lay on a reflection 32 % beyond its distance; against a tenor's spot
/// microphone, a hall microphone at another start on one 13 % beyond. Of the tracks within reach whose two lay so
/// beyond 1.5 times "Maximum delay", the arrival stood at most 0.87 times, a kit's room microphone against the room's,
/// on a reflection at 1.67 times its distance; beyond 1.1 times, kits' microphones at most 0.97, and an unrelated
/// track, left out for sharing nothing, 1.55.)
constexpr double kArrivalStandsOut = 1.15;
constexpr double kArrivalWhole = 0.5;
/// Against a close reference, a track without an instrument of its own lies where it hears the instrument of the
/// close microphone lined up nearest to the reference only where that one lies within this part of "Maximum delay"
/// of it (`TellTheFarThroughTheNearest`). (On the simulated choirs and seven batches of other seeds, where such sums
/// told a hall microphone its distance within a tenth, the nearest singer's microphone lay 58 to 120 samples from the
/// tenor's; for the hall microphones told their distance otherwise, 46 to 119, their sums within a tenth of it but
/// where it lay 158 samples away at 48 kHz, 16 % short; on another batch, one 330 samples away at 96 kHz gave a sum
/// 16 % short.)
constexpr double kNearestSinger = 0.2;
/// Against a close reference, a track without an instrument of its own that is still left out lies as far as its
/// frames' far peak against the reference where a close microphone that lines up confirms it: the track's frames' far
/// peak and arrival against that microphone agree (`kFarPeakPair`), and lie within this part of the reference's far
/// peak of it (`TellTheFarConfirmedByTheClose`). A close microphone stands as near its own instrument as the
/// reference to its own, so its far peak names the track's distance from its instrument, which differs from the
/// distance from the reference's by at most the way between the two instruments; a reflection lies further than the
/// direct sound, never nearer, on each. (On 32 short batches of simulated sets of other seeds, so 3 hall microphones
/// against a tenor's spot microphone, left out for several sources or imprecision, were told their distance within a
/// sample, the confirming estimates 4 to 7 % short, and on the simulated sets one more at one press of a long choir;
/// no other reason changed. Of the estimates through a close microphone whose far peak and arrival agree, without its
/// lag behind the reference, all 22 of choirs and kits and 29 of 33 of hard kits lay within a tenth of the track's
/// distance, against 1 of 22 and 21 of 33 with it. Of the far peaks against the reference that stood out as much and
/// lay on a reflection, none was confirmed within 0.3; the nearest confirmation lay 43 % short, a hard kit's room
/// microphone against the snare's, its far peak standing 0.91 times the rest.)
constexpr double kCloseConfirms = 0.1;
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
/// A track shares sound with another where their whole captures' normalised correlation reaches this high at some
/// offset within the frames' reach, however unclear its peak. (On the simulated recordings, an unrelated kit reached at
/// most 0.15 against every track of the set but one, which `kSharedWith` answers; of the tracks that share the set's
/// sound and were left out for several sources or no common signal, none stayed below 0.25 against every other, choir
/// microphones in a hall that were told they share nothing reached 0.28 to 0.52.)
constexpr double kShared = 0.2;
/// With more than one track to share with, a track whose short frames found no peak that stands out against any of
/// them shares sound with the others only where a track without an instrument of its own reaches `kShared`, or at
/// least this many tracks do: a close microphone alone may meet it by chance. (On the simulated recordings, an
/// unrelated kit reached it with one track alone, 0.242 against the floor tom's microphone, its next 0.188, and was
/// told that it shares sound, or lies beyond "Maximum delay", at every main track. On them and on 25 batches of other
/// seeds, the tracks of a set that reached it with one track alone were far room microphones, 0.21 to 0.25 against
/// the room's, and a choir's bass microphone, 0.30 to 0.35 against a spot microphone, whose peaks in the frames stood
/// out; with any one track at all, a far room microphone whose frames found none was told that it shares no sound.
/// So, only a choir's hall microphone, at one press of ten and left out for an untrue reason before, is now told that
/// it shares no sound instead of hearing several sources.)
constexpr size_t kSharedWith = 2;
/// The lag, behind the reference, about which "Maximum delay" is searched.
constexpr int32_t kWindowCentre = 1;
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

/// Whether `result` places its track within a sample of `lag`, with the polarity `inverted`: where two other
/// placements say that it lies.
bool LiesAt(const SyncorCorrelator::Result& result, int32_t lag, bool inverted) {
    return std::abs(result.Lag - lag) <= 1 && result.Inverted == inverted;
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

/// Whether close microphone `i`, placed as `placed` at `rate`, is a kick drum's: `kKickShare` of its power or more
/// below `kKickBand`, or `kKickBodyShare` on a lobe at least `kBroadLobeSeconds` wide.
bool IsKickDrum(const SyncorSourceMap& map, int32_t i, const SyncorSourceMap::Placement& placed, double rate) {
    const double low = map.GetShareBelow(i, kKickBand);
    return low >= kKickShare || (low >= kKickBodyShare && placed.Width >= kBroadLobeSeconds * rate);
}

/// A kick drum's microphone that is still left out for several sources against a reference that is no close microphone,
/// `kPastTheEdgeLowShare` or more of its power below `kLowDrumBand`, lies beyond "Maximum delay" where the frames' far
/// peak and their energy's arrival lie within a sample of each other, the whole captures' far peak within a sample of
/// them too, each standing at least `kPastTheEdgeClear` times above the rest, `kPastTheEdge` times the window or
/// further from the reference and within `kPastTheEdgeZone` of the window beyond it, and no other such microphone has
/// its three there too. The room hears the kick's two heads, a few samples apart, as one blend: the three lie 10 to 40
/// samples past the nearer head, so a kick whose truth lies just within reach has them just past the edge, and only a
/// kick whose three lie well past it is surely beyond. (On the simulated kits and hard kits at five capture starts and
/// on forty-three batches of other seeds at the first press, of the tracks left out so against the room whose three
/// agreed past the edge, each standing 0.8 or more, the kicks' microphones within reach had them at 1.021 to 1.044
/// times the window, those beyond at 1.034 to 1.075: from 1.05, one kick of the corpus, at every start, and 10 of the
/// batches were told, all beyond and each within a tenth of its distance, where from 1.03, 6 of the 23 told in the
/// batches lay within reach. The three of the kicks told stood 0.91 to 1.66 times above the rest, and the kicks held
/// 0.64 to 0.82 of their power below 100 Hz, one more 0.51. Over the presses of the long kits, a kick's microphone 0.92
/// times the window from the room had its three on a reflection at 1.096 at two presses of ten, and a rack tom's whose
/// drum hardly plays its three on the kick's distance at 1.052 with 0.50 of its power below 100 Hz at one, 0.33 to 0.46
/// at the others; other rack toms' so stood 0.53 to 1.38 with 0.20 to 0.34 there. Snares' and their bottom
/// microphones', on their other head's arrival past the edge, held under 0.1 there; a floor tom's microphone whose drum
/// hardly plays had its three at 1.084, the lowest standing 0.74. Where two microphones' three lie together, which of
/// the two lies there no estimate says: a kick's and a rack tom's stood so 2 samples apart, both within 1.05.)
constexpr double kPastTheEdge = 1.05;
constexpr double kPastTheEdgeClear = 0.8;
constexpr double kPastTheEdgeLowShare = 0.6;
constexpr double kPastTheEdgeZone = 0.08;

/// Whether the frames' far peak `far` against the reference and their energy's `arrival` lie together just beyond a
/// window of `maxLag` samples, each standing `kFarAtTheEdge` times above the rest: within a sample of each other, two
/// samples or more past the window's edge, so that no lag within it reaches there by a sample's error, and within
/// `SyncorSourceMap::kFarZone` of the window beyond it.
bool LieJustPastTheEdge(const SyncorSourceMap::Placement& far, const SyncorSourceMap::Arrival& arrival,
                        int32_t maxLag) {
    return far.Kind == SyncorSourceMap::Verdict::Beyond && far.Clearance >= kFarAtTheEdge &&
           arrival.Clearance >= kFarAtTheEdge && std::abs(arrival.Lag - far.Lag) <= 1 &&
           std::abs(far.Lag - kWindowCentre) >= maxLag + 2 &&
           std::abs(far.Lag) <= (1 + SyncorSourceMap::kFarZone) * maxLag;
}

/// Whether a track that did not line up was left out for one of `reasons`.
template <typename Result>
bool IsLeftOutFor(const Result& result, std::initializer_list<SyncorAnalysisReason> reasons) {
    return !result.Found && std::find(reasons.begin(), reasons.end(), result.Why) != reasons.end();
}

/// A kick drum's microphone lined up against a track without an instrument of its own must lie where the beater's
/// click of its own hits places it. The hits are where its band from `kHitLow` to `kHitHigh` Hz, over steps of
/// `kHitStepSeconds`, rises `kHitRise` times above the steps `kHitBeforeSteps` to `kHitQuietSteps` before it and above
/// `kHitFloor` of its loudest step, `kHitGapSeconds` apart or more, and reaches `kHitShare` of the loudest within
/// `kHitPeakSteps`: a kick drum's own microphone hears its own beater loudest, the other drums' bleed well below it.
/// From `kHitBeforeSeconds` before to `kHitAfterSeconds` after each hit, its band from `kClickLow` to `kClickHigh` Hz,
/// where the drum's lobe is narrow and the beater's click sounds, is correlated with the reference's within
/// `kClickReachSeconds` of the lag, with the lag's sign; the median of the hits' tops lies more than `kClickOff`
/// samples from the lag where the lag rests on the drum's body, whose two heads the track back from the kit hears
/// apart. (Measured on the simulated kits and hard kits from five capture starts and on 35 batches of other seeds,
/// every press of the long ones: of the kick drums' microphones lined up against an overhead or the room, 9 and 6 were
/// placed off every choice of their truth, 1.4 to 182 samples, their hits' median 1.05 to 35 samples from the lag;
/// of the 121 on a choice, 76 against an overhead lay within 0.66 samples of it at the 90th percentile (2 further
/// than 1.0, at 1.5), those against the room within 0.69 at the median and 2.5 at the 90th (12 further than 1.0).
/// Every one of those truths is ambiguous: the kick's two heads weigh alike there. With the kick drum told as the
/// rules above tell it, the rule left out 2 of the 15, at one capture start of the corpus and one press of a long kit,
/// and 1 that lay on a choice; of the others, a long kit's kick drum's microphone holds 8 to 9 % below `kKickBand`.)
constexpr double kHitLow = 40.0;
constexpr double kHitHigh = 400.0;
constexpr double kHitStepSeconds = 0.002;
constexpr double kHitRise = 6.0;
constexpr size_t kHitBeforeSteps = 8;
constexpr size_t kHitQuietSteps = 2;
constexpr size_t kHitPeakSteps = 5;
constexpr double kHitFloor = 0.02;
constexpr double kHitShare = 0.25;
constexpr double kHitGapSeconds = 0.1;
constexpr double kHitBeforeSeconds = 0.003;
constexpr double kHitAfterSeconds = 0.020;
constexpr double kClickLow = 1000.0;
constexpr double kClickHigh = 5000.0;
constexpr double kClickReachSeconds = 0.001;
constexpr double kClickOff = 1.0;
/// Only against a track that hears the kick this long after its microphone: a track above the kit or back from it,
/// which hears the two heads apart. (On the same recordings the overheads heard the kick 1.60 to 4.19 ms after its
/// microphone, the room 7.55 to 9.50 ms; the snare's microphones, below the drum or beside it, 0.03 to 1.21 ms, where
/// the click does not tell the kick's arrival from its body's, and one exact kick drum's microphone against a snare's
/// bottom microphone, which hears the kick before it, went without this bound.)
constexpr double kClickBehindSeconds = 0.0014;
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
bool HoldsAFaintKick(const SyncorSourceMap& map, int32_t i) {
    return map.GetShareBelow(i, kKickBand) >= kFaintKickShare &&
           map.GetShareBelow(i, kTomBandHigh) - map.GetShareBelow(i, kTomBandLow) < kTomBandShare;
}

/// A low drum's microphone, as a floor tom's, left out against a track without an instrument of its own for hearing
/// several sources, lines up where its own hits say so: its drum's lobe in the short frames is broad and the room's
/// reflections of its low note move its top, or a period of that note away, but the attack of each hit sounds in the
/// band from `kClickLow` to `kClickHigh` Hz, where the track hears its own drum louder than any other during the hit.
/// Each of its hits (`FindOwnHits`), from `kHitBeforeSeconds` before to `kHitAfterSeconds` after it, is correlated in
/// that band with the reference's over the whole search; a hit's top stands out where it stands `kOwnHitClear` times
/// above every value further than `kOwnHitGuardSeconds` from it. At least `kOwnHitsAgreeing` such tops, within
/// `kOwnHitsAgreement` samples of each other with one sign, twice as many as the other tops that stand out, and none
/// on the search's edge, place it at their median; below `kTomRate` only, where a sample is longer than their tops
/// scatter. A low drum holds `kLowDrumShare` of its power below `kLowDrumBand` Hz, and less than `kFaintKickShare`
/// below `kKickBand`: a kick drum's microphone, whose two heads a track back from the kit hears apart, is not asked.
/// (On the simulated kits and hard kits, the floor toms' microphones held 0.75 to 0.90 of their power below 100 Hz
/// and 0.8 to 5.9 % below 60 Hz, the kick drums' inside microphones 0.57 to 0.85 and 7.9 to 29 %, the rack toms' at
/// most 0.64 and the snares' and hi-hats' at most 0.38 below 100 Hz. Over the presses of eighteen batches of long
/// sets made after them, with 0.6 a rack tom's microphone whose drum hardly played lined up 35 samples off its truth
/// at one press, and at 96 kHz one of seven floor toms' microphones so placed lay 1.1 samples off. Against the room
/// microphone, the floor toms' frames' peaks that stood 1.17 to 1.36 times above the rest lay within a sample of their
/// truth in 5 sets and 55 to 339 samples off it in 3, so their height tells nothing; the tops of single hits that
/// stood 1.8 times above the rest lay within 0.5 samples of the truth, 1.9 to 3.4 times above it, where the frames'
/// peak lay 61 samples off too. With a bar of 1.6, a floor tom's microphone against an overhead at 96 kHz lay 1.2
/// samples off its truth. Asked of every close microphone, the hits placed 60 of 433 off their truth at one capture
/// start of the corpus, most of them snares' on their other head and hi-hats'; of the toms', a rack tom's whose drum
/// hardly played, 23 samples off: the rule asks only the low drums.)
constexpr double kLowDrumBand = 100.0;
constexpr double kLowDrumShare = 0.7;
constexpr double kOwnHitClear = 1.8;
constexpr double kOwnHitGuardSeconds = 0.00025;
constexpr int32_t kOwnHitsAgreeing = 2;
constexpr double kOwnHitsAgreement = 1.0;
/// Where the hits within the search agree on nothing, they are searched this part of the search further, and where
/// tops that stand `kOwnHitFarClear` times above the rest agree there, as `kOwnHitsAgreeing` asks, two samples or
/// more past the search's edge, the drum lies that far: its microphone says so. (On the simulated hard kits, a floor
/// tom's microphone half a millisecond past the search from the room microphone had three hits agree within 0.3
/// samples of each other and of its truth, standing 1.40 to 2.02 times above the rest, and two of another's, 0.6
/// samples from its truth, at 1.43 and 1.63; searched so far, the hits of the tracks within reach stood less high
/// than within it: one that stood 2.41 times above the rest there stood 1.50 times.) So it is for every close
/// microphone, whose hits are its own drum's however little of its power lies low: a snare's bottom microphone half
/// a millisecond past the search from the room microphone had its hits agree within a sample of its truth. (On the
/// simulated kits, choirs and hard kits, over every track left out for several sources against a reference without
/// an instrument of its own at one capture start, the further search told only tracks truly beyond the search, each
/// within 1 % of its truth; with a bar of 1.2 it told a room microphone and a rack tom's, both within reach, beyond
/// it, neither of them a close microphone.) A snare's hits may agree on either of its heads, which a track back from
/// the kit hears up to `kHeadsApartSeconds` apart: where the nearer lies within the search, the further may lie a few
/// samples past it. So a drum other than a low one lies beyond only where its hits agree further past the search
/// than that. (On the simulated kits and hard kits and on every batch of other seeds, the two heads of the snares
/// whose hits agreed just past the search lay 0.09 to 0.14 ms apart in the room microphone. Without this bound, five
/// snares' microphones whose nearer head lay within the search were told beyond, two of them on their further head
/// 3 samples past it at 44.1 and 48 kHz; with it, every snare's microphone told beyond is truly beyond, and two
/// truly beyond, at one capture start of the corpus and in one batch, whose hits agreed 5 samples or less past the
/// search, are no longer told so.)
constexpr double kOwnHitsReach = 1.25;
constexpr double kOwnHitFarClear = 1.4;
constexpr double kHeadsApartSeconds = 0.00015;

/// A low drum's microphone, as a floor tom's, `kLowDrumShare` or more of its power below `kLowDrumBand`, that is still
/// left out for several sources against a reference that is no close microphone, lies beyond "Maximum delay" where the
/// frames' far peak and their energy's arrival lie within a sample of each other, each standing `kPastTheEdgeClear`
/// times above the rest, two samples or more past the window's edge and within `SyncorSourceMap::kFarZone` of it
/// beyond, and at least `kOwnHitsAgreeing` of its own hits' tops in the click band (`CorrelateHits`), each the highest
/// of its hit's correlation and standing `kEdgeHitClear` times above the rest there, lie within `kEdgeHitNear`
/// samples of them: the room's reflections of the drum's low note move the whole captures' far peak, but not the
/// attacks of its hits. (On the simulated kits and hard kits at five capture starts and on forty-three batches of other
/// seeds at the first press, so 2 floor toms' microphones of the corpus, one at two starts, 2 of the batches and a
/// kick's were told, each beyond and within a sample of its truth, the kick's of its nearer head; over the presses of
/// the long kits, no track within reach was told so. Of the tracks within reach whose frames and hits so agreed, rack
/// toms' microphones whose drum hardly plays, on the kick's distance, held 0.25 to 0.34 of their power below 100 Hz,
/// snares' and their bottom microphones', on their other head, under 0.05.)
constexpr double kEdgeHitClear = 1.0;
constexpr int32_t kEdgeHitNear = 2;
/// A kick drum's microphone, `kLowDrumShare` or more of its power below `kLowDrumBand`, that is still left out for
/// several sources against a reference that is no close microphone, lies beyond "Maximum delay" where its own hits'
/// tops in the click band, searched a little past the window (`kOwnHitsReach`), agree as `PlaceByOwnHits` asks with
/// `kOwnHitFarClear`, two samples or more past the window's edge, and the frames' far peak, their energy's arrival and
/// the whole captures' far peak lie within a sample of one another, the last with the hits' sign, each standing this
/// many times above the rest, no nearer than the hits and within `SyncorSourceMap::kFarZone` of their distance. The
/// attack of a kick is heard first from its nearer head, and the heads and the body's low note blend a little further:
/// what the room hears of the drum lies no nearer than its hits, so hits past the edge say that the drum lies past it,
/// and the three agreeing just behind them say that the hits are that drum's. (On the simulated kits and hard kits at
/// one capture start and on thirty batches of other seeds, over every press, the kick drums' microphones whose hits
/// so agreed against the room, 363 times, had them 0.02 to 1.8 ms nearer than the heavier of the kick's two arrivals
/// there, never further. Of the tracks within reach whose hits agreed past the edge, a rack tom's and a floor tom's
/// whose drums hardly play, on another drum, had their three 17 samples and more apart, and an overhead and the room
/// against each other, their three and hits together at 1.07 times the window, held 0.40 to 0.54 of their power below
/// 100 Hz. The kick told, 1.016 times the window away with 0.77 below 100 Hz, had its three 0.42 ms behind its hits,
/// the lowest of them standing 0.79 times above the rest, where the three alone, `kPastTheEdgeClear`, ask 0.8; another
/// at 96 kHz, 1.029 times away, its two hits that stood out topping a sample apart, is not told.)
constexpr double kAttacksConfirmClear = 0.5;
/// Where too few of a kick drum's hits stand `kOwnHitFarClear` times above the rest to place it, it is placed all the
/// same where two thirds of all its hits' tops agree, however high each stands: at this bar every top counts, so that
/// `PlaceByOwnHits` asks at least `kOwnHitsAgreeing` of them within `kOwnHitsAgreement` samples of one another with
/// one sign, and twice as many as the rest. The beater's click comes first from the nearer head, so the tops that most
/// hits share lie on that head or between the two, and the heavier of the two arrivals lies no nearer than they do.
/// (On the simulated kits and hard kits at one capture start, with the presses of the long ones, and on fourteen
/// batches of other seeds, the kick drums' microphones whose hits so agreed against a reference without an instrument
/// of its own, 339 times, lay within 1.5 samples of the nearer head 299 times, at most 1.36 samples further, between
/// the heads 27 times and nearer than either 9; 4 front microphones' two agreeing hits of three, standing at most 1.24
/// times above the rest, lay 20 to 316 samples further, on a reflection, and none of them had the three estimates
/// agree past the edge. Of the tracks whose three so agreed, one was told: a kick drum's inside microphone at 96 kHz,
/// 1.015 times the window away by its nearer head, whose three hits stood 1.11 to 1.58 times above the rest and topped
/// within two samples of it.)
constexpr double kEveryHitCounts = 1.0;
/// Where even then the hits agree on nothing, a kick drum is placed all the same where at least this many of its hits'
/// tops, however high each stands, agree within a sample with one sign and number at least as many as the others:
/// the hits that the kick's click leads top on its nearer head, those beside another drum's stroke on that drum, which
/// the kick's microphone hears a few milliseconds from its own and so well within the search. Every other gate holds:
/// the tops two samples or more past the edge, and the three estimates agreeing no nearer and just behind them. (On the
/// simulated kits and hard kits at one capture start and on thirty-eight batches of other seeds at the first press,
/// 970 kick drums' microphones were left out for several sources against a reference without an instrument of its
/// own, 22 of them beyond; in 420 at least three hits' tops piled so. The 410 within reach had them 4 samples within
/// the window's edge or nearer, 6 short of what is asked; of the 10 beyond, 7 were placed by the hits as before, one,
/// whose nearer head lay 0.4 samples past the edge, had three of its six hits' tops there and is told, and two, whose
/// nearer heads lay within the window and their heavier ones just past it, had theirs 2 and 4 samples within it.)
constexpr int32_t kPiledHits = 3;

/// Whether the whole captures' far peak `whole` lies on the other head of the drum whose first head the frames place
/// `lag` samples from the reference: inverted, further from it, and within `kCloseHeads` of that distance.
bool LiesOnTheOtherHead(const SyncorCorrelator::Far& whole, int32_t lag) {
    const int32_t further = lag < 0 ? lag - whole.Lag : whole.Lag - lag;
    return whole.Inverted && further > 0 && further <= kCloseHeads * std::abs(lag);
}

/// The band of a capture's packed `spectrum` of `length` points from `low` to `high` Hz at `rate`, back in samples.
std::vector<float> GetBand(const float* spectrum, int32_t length, double low, double high, double rate, RFFT& fft) {
    std::vector<float> band(spectrum, spectrum + length);
    band[0] = band[1] = 0;
    for (int32_t k = 1; k < length / 2; ++k) {
        const double frequency = k * rate / length;
        if (frequency < low || frequency > high) band[2 * k] = band[2 * k + 1] = 0;
    }
    fft.Inverse(band.data());
    return band;
}

/// Where the drum of a close microphone's capture, its samples `from` on in `low` (its band from `kHitLow` to
/// `kHitHigh` Hz), is hit within `common` samples at `rate`.
std::vector<int32_t> FindOwnHits(const std::vector<float>& low, int32_t from, int32_t common, double rate) {
    const auto step = std::max(static_cast<int32_t>(kHitStepSeconds * rate), 1);
    std::vector<double> steps;
    for (int32_t at = 0; at + step <= common; at += step) {
        double sum = 0;
        for (int32_t n = at; n < at + step; ++n) sum += double(low[from + n]) * low[from + n];
        steps.push_back(sum);
    }
    const double loudest = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
    std::vector<int32_t> hits;
    int32_t last = INT32_MIN / 2;
    for (size_t k = kHitBeforeSteps; k < steps.size(); ++k) {
        double before = 0;
        for (size_t b = k - kHitBeforeSteps; b < k - kHitQuietSteps; ++b) before += steps[b];
        before = before / static_cast<double>(kHitBeforeSteps - kHitQuietSteps) + 1e-30;
        const auto at = static_cast<int32_t>(k) * step;
        if (steps[k] <= kHitRise * before || steps[k] <= kHitFloor * loudest || at - last <= kHitGapSeconds * rate) {
            continue;
        }
        // A rise too faint for a hit of its own drum still starts one that the gap keeps the next rise from.
        last = at;
        const auto peak =
            std::max_element(steps.begin() + static_cast<ptrdiff_t>(k),
                             steps.begin() + static_cast<ptrdiff_t>(std::min(k + kHitPeakSteps, steps.size())));
        if (*peak >= kHitShare * loudest) hits.push_back(at);
    }
    return hits;
}

/// A close microphone's own hits and its click band against one reference, each made with one transform of the
/// captures' length; the reference's band from `kClickLow` to `kClickHigh` Hz is made once, for the first track asked.
/// Every spectrum is a capture's, packed as `RFFT` packs it.
class OwnHitBands {
public:
    /// `reference` is the reference's spectrum, at `rate`; it is read where it lies.
    OwnHitBands(const float* reference, double rate) : Reference(reference), Rate(rate) {}

    struct Own {
        std::vector<int32_t> Hits;  ///< `FindOwnHits` of the track's band from `kHitLow` to `kHitHigh` Hz
        std::vector<float> Click;   ///< the track's band from `kClickLow` to `kClickHigh` Hz
    };

    /// The hits and the click band of a close microphone's `spectrum` of `length` points, its hits from `from` on
    /// within `common` samples. The click band, and the reference's with the first one, is made only where at least
    /// `fewest` hits were found: else it is empty.
    Own Get(const float* spectrum, int32_t length, int32_t from, int32_t common, size_t fewest = 0) {
        if (Fft.GetSize() == 0) Fft = RFFT(length);
        Own own;
        own.Hits = FindOwnHits(GetBand(spectrum, length, kHitLow, kHitHigh, Rate, Fft), from, common, Rate);
        if (own.Hits.size() < fewest) return own;
        if (Heard.empty()) Heard = GetBand(Reference, length, kClickLow, kClickHigh, Rate, Fft);
        own.Click = GetBand(spectrum, length, kClickLow, kClickHigh, Rate, Fft);
        return own;
    }

    /// The reference's click band, once `Get` has made a track's.
    const std::vector<float>& GetHeard() const { return Heard; }

private:
    const float* Reference;
    double Rate;
    RFFT Fft;
    std::vector<float> Heard;
};

/// The median over `hits` of where the correlation of `click` from `from` on, a close microphone's click band, with
/// the reference's `heard` from `referenceFrom` on tops within `reach` samples of `lag`, with `inverted`'s sign,
/// relative to `lag`; NaN without a hit.
double GetHitsTop(const std::vector<float>& click, int32_t from, const std::vector<float>& heard, int32_t referenceFrom,
                  const std::vector<int32_t>& hits, int32_t lag, bool inverted, int32_t reach, int32_t common,
                  double rate) {
    const auto before = static_cast<int32_t>(kHitBeforeSeconds * rate);
    const auto after = static_cast<int32_t>(kHitAfterSeconds * rate);
    const auto length = static_cast<int32_t>(heard.size());
    const double sign = inverted ? -1 : 1;
    std::vector<double> tops;
    std::vector<double> c(static_cast<size_t>(2 * reach + 1));
    for (const int32_t hit : hits) {
        std::fill(c.begin(), c.end(), 0.0);
        for (int32_t n = std::max(hit - before, 0); n < std::min(hit + after, common); ++n) {
            const double x = click[static_cast<size_t>(from + n)];
            // The track at `n` against the reference at `n` - lag.
            for (int32_t d = -reach; d <= reach; ++d) {
                const int32_t m = referenceFrom + n - (lag + d);
                if (m >= 0 && m < length) c[static_cast<size_t>(d + reach)] += x * heard[static_cast<size_t>(m)];
            }
        }
        size_t top = 0;
        for (size_t k = 1; k < c.size(); ++k) {
            if (sign * c[k] > sign * c[top]) top = k;
        }
        double at = static_cast<double>(top) - reach;
        if (top > 0 && top + 1 < c.size()) {
            const double bend = c[top - 1] - 2 * c[top] + c[top + 1];
            if (bend != 0) at += 0.5 * (c[top - 1] - c[top + 1]) / bend;
        }
        tops.push_back(at);
    }
    if (tops.empty()) return std::numeric_limits<double>::quiet_NaN();
    const auto middle = tops.begin() + static_cast<ptrdiff_t>(tops.size() / 2);
    std::nth_element(tops.begin(), middle, tops.end());
    if (tops.size() % 2 == 1) return *middle;
    return 0.5 * (*middle + *std::max_element(tops.begin(), middle));
}

/// The correlation of each of `hits` of a close microphone's `band` from `from` on, within `common` samples at `rate`,
/// with the reference's `heard` from `referenceFrom` on, one row for each hit, lag by lag from `reach` - 1 ahead of
/// the reference to `reach` + 1 behind.
std::vector<std::vector<double>> CorrelateHits(const std::vector<float>& band, int32_t from,
                                               const std::vector<float>& heard, int32_t referenceFrom,
                                               const std::vector<int32_t>& hits, int32_t reach, int32_t common,
                                               double rate) {
    const auto before = static_cast<int32_t>(kHitBeforeSeconds * rate);
    const auto after = static_cast<int32_t>(kHitAfterSeconds * rate);
    const auto length = static_cast<int32_t>(heard.size());
    const int32_t first = 1 - reach, lags = 2 * reach + 1;
    std::vector<std::vector<double>> rows;
    for (const int32_t hit : hits) {
        std::vector<double>& c = rows.emplace_back(static_cast<size_t>(lags), 0.0);
        for (int32_t n = std::max(hit - before, 0); n < std::min(hit + after, common); ++n) {
            const double x = band[static_cast<size_t>(from + n)];
            // The track at `n` against the reference at `n` - lag, where the reference's capture holds that sample.
            const int32_t at = referenceFrom + n - first;
            const int32_t lowest = std::max(at - (length - 1), 0), highest = std::min(at, lags - 1);
            for (int32_t d = lowest; d <= highest; ++d)
                c[static_cast<size_t>(d)] += x * heard[static_cast<size_t>(at - d)];
        }
    }
    return rows;
}

/// Where `rows`, as `CorrelateHits` made them with `reach`, place the microphone searched from `window` - 1 ahead of
/// the reference to `window` + 1 behind, `window` at most `reach`: the median of the tops that stand `clear` times
/// above the rest and agree, at least `fewest` of them and `outnumber` times as many as the other tops that stand so
/// (as `kOwnHitsAgreeing` asks by default), with their sign; nothing where they do not.
std::optional<std::pair<double, bool>> PlaceByOwnHits(const std::vector<std::vector<double>>& rows, int32_t reach,
                                                      int32_t window, double clear, double rate,
                                                      int32_t fewest = kOwnHitsAgreeing, size_t outnumber = 2) {
    const auto guard = static_cast<size_t>(kOwnHitGuardSeconds * rate);
    const auto begin = static_cast<size_t>(reach - window), count = static_cast<size_t>(2 * window + 1);
    struct Top {
        double Lag = 0;
        bool Inverted = false;
    };
    std::vector<Top> tops;
    for (const std::vector<double>& row : rows) {
        const double* c = row.data() + begin;
        size_t top = 0;
        for (size_t k = 1; k < count; ++k) {
            if (std::fabs(c[k]) > std::fabs(c[top])) top = k;
        }
        double rest = 0;
        for (size_t k = 0; k < count; ++k) {
            if (k + guard < top || k > top + guard) rest = std::max(rest, std::fabs(c[k]));
        }
        if (std::fabs(c[top]) < clear * rest) continue;
        // A top on the search's edge may rise further beyond it: it places nothing.
        if (top == 0 || top + 1 == count) return std::nullopt;
        const double bend = c[top - 1] - 2 * c[top] + c[top + 1];
        const double fraction = bend != 0 ? 0.5 * (c[top - 1] - c[top + 1]) / bend : 0.0;
        tops.push_back({1 - window + static_cast<double>(top) + fraction, c[top] < 0});
    }
    std::vector<double> agreeing;
    bool inverted = false;
    for (const Top& top : tops) {
        std::vector<double> near;
        for (const Top& other : tops) {
            if (other.Inverted == top.Inverted && std::fabs(other.Lag - top.Lag) <= kOwnHitsAgreement) {
                near.push_back(other.Lag);
            }
        }
        if (near.size() > agreeing.size()) {
            agreeing = std::move(near);
            inverted = top.Inverted;
        }
    }
    if (agreeing.size() < static_cast<size_t>(fewest) ||
        agreeing.size() < outnumber * (tops.size() - agreeing.size())) {
        return std::nullopt;
    }
    std::sort(agreeing.begin(), agreeing.end());
    const size_t middle = agreeing.size() / 2;
    const double lag = agreeing.size() % 2 == 1 ? agreeing[middle] : 0.5 * (agreeing[middle - 1] + agreeing[middle]);
    return std::pair{lag, inverted};
}

/// How many of the hits' correlations `rows`, searched `reach` samples either way, have their highest value, standing
/// `clear` times above every value further than `kOwnHitGuardSeconds` from it at `rate`, within `near` samples of
/// `lag`.
int32_t CountHitsAt(const std::vector<std::vector<double>>& rows, int32_t reach, int32_t lag, double clear,
                    int32_t near, double rate) {
    const auto guard = static_cast<size_t>(kOwnHitGuardSeconds * rate);
    int32_t count = 0;
    for (const std::vector<double>& row : rows) {
        size_t top = 0;
        for (size_t k = 1; k < row.size(); ++k) {
            if (std::fabs(row[k]) > std::fabs(row[top])) top = k;
        }
        double rest = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            if (k + guard < top || k > top + guard) rest = std::max(rest, std::fabs(row[k]));
        }
        const auto at = static_cast<int32_t>(top) + 1 - reach;
        count += std::fabs(row[top]) >= clear * rest && std::abs(at - lag) <= near;
    }
    return count;
}

}  // namespace

// The delay analysis, on the worker: each track is cross-correlated with a reference track. The captures need not
// start on the same host sample: their starts on the group's timeline say by how much they differ. A track gets a new
// delay only where the audio supports it; every other track keeps what it had, and its state says why.

bool SyncorGroup::RunAnalysis(const RThread& worker, std::unique_ptr<SyncorCorrelator>& correlator) {
    size_t room = 0;
    {
        const RSynchronizer::Locker locker(Lock);
        // A worker that is asked to stop takes nothing more: the last instance frees what waits.
        if (Job.Step != Stage::HandedOver || worker.IsStopRequested()) return false;
        Job.Step = Stage::Running;
        TakenPress = Job.Press;
        // Room for every track that may capture for the next analysis.
        if (Job.Members.size() < Tracks.size()) room = Tracks.size();
    }
    // The slots are the worker's now: no block touches them until the results are published. What they need is made
    // here, where no audio thread waits for it.
    const bool analysed = RGuardEntry("SyncorGroup::RunAnalysis", false, [&] {
        if (!correlator) correlator = std::make_unique<SyncorCorrelator>();
        Job.Correlator = correlator.get();
        Analyse(worker);
        return true;
    });
    Job.Correlator = nullptr;
    // What the rules solved holds a passage of every track: it goes with the analysis.
    DropTheSolves();
    if (!analysed) Fail(correlator);
    // The captures leave the slots before the results are published and go back to the system after it: the results
    // wait for no page that is returned. Without room to hold them meanwhile, they go at once.
    std::vector<SyncorCapture> spent =
        RGuardEntry("SyncorGroup::RunAnalysis", [&] { return std::vector<SyncorCapture>(Job.Count); });
    for (size_t i = 0; i < Job.Count; ++i) {
        if (i < spent.size()) spent[i] = std::move(Job.Members[i].Capture);
        Job.Members[i].Capture.Reset(0, 0);
    }
    // Without it, tracks beyond the present room sit out the next analysis.
    Room larger = RGuardEntry("SyncorGroup::RunAnalysis", [&] { return MakeRoom(room); });
    {
        const RSynchronizer::Locker locker(Lock);
        Grow(larger);
        Job.Step = Stage::Done;
    }
    return true;
}

void SyncorGroup::Fail(std::unique_ptr<SyncorCorrelator>& correlator) {
    // A transform that failed while it was set up may be set up by halves: the next analysis makes one afresh.
    correlator.reset();
    Job.Failed = true;
    // Nobody is measured, and the results say why, at the block that applies them as any others.
    for (Slot& slot : std::span(Job.Members).first(Job.Count)) {
        if (slot.Analysed) slot.Measured = {false, SyncorAnalysisReason::Failed, 0, false};
    }
}

void SyncorGroup::Analyse(const RThread& worker) {
    Slots& tracks = Job.Tracks;
    tracks.clear();
    Job.Reference = nullptr;
    for (Slot& slot : std::span(Job.Members).first(Job.Count)) {
        if (!slot.Analysed) continue;
        // The last instance is going: its analysis goes with it.
        if (worker.IsStopRequested()) return;
        // A track below its noise floor throughout would be measured from nothing.
        if (!PrepareCaptureSignal(slot)) {
            slot.Measured.Why = SyncorAnalysisReason::BelowNoiseFloor;
            continue;
        }
        tracks.push_back(&slot);
    }
    if (FailingSetup.exchange(false)) throw std::bad_alloc();
    if (tracks.size() >= 2) {
        MeasureTracks(worker);
    } else {
        for (Slot* slot : tracks) slot->Measured.Why = SyncorAnalysisReason::Alone;
    }
}

bool SyncorGroup::PrepareCaptureSignal(Slot& slot) {
    SyncorCapture& capture = slot.Capture;
    // Quiet samples are left out of the measurement, never out of the audio.
    return SyncorCorrelator::Prepare(capture.Samples.data(), capture.GetHalf(), slot.NoiseFloor, capture.Energy);
}

void SyncorGroup::MeasureTracks(const RThread& worker) {
    const Slots& tracks = Job.Tracks;
    LeftForTheSum.clear();
    SyncorSourceMap& map = Job.Correlator->Sources;
    int32_t earliest = INT32_MAX, latest = INT32_MIN;
    for (const Slot* slot : tracks) {
        earliest = std::min(earliest, slot->StartOffset);
        latest = std::max(latest, slot->StartOffset);
    }
    const SyncorCapture& first = tracks.front()->Capture;
    const auto half = static_cast<size_t>(first.GetHalf());
    SyncorCorrelator& correlator = *Job.Correlator;
    // A main track is the user's choice of reference: what it cannot measure is left out, with the reason. Else the
    // one that measures most tracks, the fewest of them inverted.
    const auto main = std::find_if(tracks.rbegin(), tracks.rend(), [](const Slot* slot) { return slot->Main; });
    const int32_t mainPlace = main != tracks.rend() ? static_cast<int32_t>(tracks.rend() - main - 1) : -1;
    std::vector<bool> transformed(tracks.size(), false);
    const auto transform = [&](size_t j) {
        SyncorCapture& capture = tracks[j]->Capture;
        // The whole capture's spectrum places a lag to the sample where the short frames find it.
        correlator.Setup(capture.GetLength());
        correlator.Transform(capture.Samples.data(), capture.Sampled);
        transformed[j] = true;
    };
    // Where every track plainly hears one source, the whole captures answer alone, against the main track or the
    // first. Until one track says otherwise, the samples that each spectrum overwrites are kept for the short frames.
    const auto lead = static_cast<size_t>(std::max(mainPlace, 0));
    std::vector<SyncorCorrelator::Result> against(tracks.size());
    bool alone = AnswersOneSource && tracks.size() >= kOneSourceTracks;
    float* kept = alone ? correlator.KeepSamples(tracks.size(), half) : nullptr;
    for (size_t step = 0; step < tracks.size() && alone; ++step) {
        if (worker.IsStopRequested()) return;
        const size_t j = step == 0 ? lead : step - 1 < lead ? step - 1 : step;
        std::copy_n(tracks[j]->Capture.Samples.data(), half, kept + j * half);
        transform(j);
        if (j != lead) alone = StandsAlone(static_cast<int32_t>(lead), static_cast<int32_t>(j), against[j]);
    }
    if (alone && MeasureOneSource(mainPlace, against)) return;
    map.Start(static_cast<int32_t>(tracks.size()), first.GetHalf(), first.Rate, Job.MaxLag, earliest, latest);
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (worker.IsStopRequested()) return;
        if (transformed[j]) {
            map.AddTrack(kept + j * half, tracks[j]->StartOffset);
        } else {
            map.AddTrack(tracks[j]->Capture.Samples.data(), tracks[j]->StartOffset);
            transform(j);
        }
    }
    if (worker.IsStopRequested()) return;
    map.Map();
    const int32_t reference = mainPlace >= 0 ? mainPlace : map.ChooseReference();
    std::vector<SyncorSourceMap::Placement>& placements = Job.Placements;
    map.Measure(reference, placements);
    using Verdict = SyncorSourceMap::Verdict;
    // A close microphone left out because a close reference hears its cells faintly lines up where a track back from
    // the instruments places it too.
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorSourceMap::Placement& placed = placements[j];
        if (placed.Kind != Verdict::OwnSourceQuiet || !placed.HeardFaintly ||
            !map.IsPlacedFromBack(static_cast<int32_t>(j), reference, placed)) {
            continue;
        }
        placed.Kind = Verdict::Measured;
        placements[static_cast<size_t>(reference)] = {Verdict::Measured};
    }
    // Where the short frames found one source too, a track that they left out may still stand out in the whole
    // captures: one of three tracks of white noise, each under noise of its own 15 dB louder, is left out so. And one
    // close microphone alone may be just the clearest of tracks that hear one source through noise of their own:
    // speech 5 to 8 dB under it finds one so.
    if (map.CountClose() <= 1) PlaceOnOneSource(reference, placements);
    if (tracks.size() == 2) PlaceOnePair(reference, placements);
    std::vector<bool> throughPartners(tracks.size(), false);
    std::vector<int32_t> partnersLag(tracks.size(), 0);
    // A track behind a reference that stands nearer to a sound of its own, as a choir's pair microphone behind a spot
    // microphone whose peaks did not make it a close one, lines up where the reference would line up against it: two
    // tracks are one pair whichever of them is the reference, and the same partners must confirm it. (On the
    // simulated choirs and the long ones of eight batches made after them, a pair microphone lined up so behind a
    // tenor's spot microphone, on its truth, and both of a pair at one press of a long choir, each on a choice of its
    // ambiguous truth; none elsewhere.)
    std::vector<bool> behindNearer(tracks.size(), false);
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        if (placements[j].Kind != Verdict::SeveralSources || i == reference || !map.IsNearerToOwnSound(reference, i)) {
            continue;
        }
        const SyncorSourceMap::Peak& heard = map.GetPeak(reference, i);
        SyncorSourceMap::Placement found = {.Kind = Verdict::Measured,
                                            .Lag = static_cast<int32_t>(std::lround(heard.Lag)),
                                            .Inverted = heard.Inverted,
                                            .Height = heard.Height,
                                            .Clearance = heard.Clearance,
                                            .Width = heard.Width};
        if (!map.IsConfirmedByPartners(reference, i, found)) continue;
        found.Lag = -found.Lag;
        placements[j] = found;
        behindNearer[j] = true;
        placements[static_cast<size_t>(reference)] = {Verdict::Measured};
    }
    // Two tracks that no close microphone explains, one of them a drum's microphone that was not found to be one, as
    // the snare's beside the hi-hat, line up on that drum where the other hears it from above the kit and the whole
    // captures find it there too, within a sample and with the same sign: as a close reference's cells place an
    // overhead on its drum.
    std::vector<bool> nearerDrum(tracks.size(), false);
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        if (placements[j].Kind != Verdict::SeveralSources || i == reference) continue;
        const SyncorSourceMap::Placement found = map.PlaceOnNearerDrum(i, reference);
        if (found.Kind != Verdict::Measured) continue;
        const SyncorCorrelator::Result whole =
            correlator.Correlate(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                                 GetCorrelatorTrack(*tracks[j]), found.Lag, kPlacementReach, false);
        if (whole.Kind != SyncorCorrelator::Verdict::Found || whole.Inverted != found.Inverted ||
            std::abs(whole.Lag - found.Lag) > 1) {
            continue;
        }
        placements[j] = found;
        nearerDrum[j] = true;
        placements[static_cast<size_t>(reference)] = {Verdict::Measured};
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
    std::vector<bool> twinned(tracks.size(), false);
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
        const SyncorSourceMap::Placement found = {.Kind = Verdict::Measured,
                                                  .Lag = static_cast<int32_t>(std::lround(own.Lag)),
                                                  .Inverted = own.Inverted,
                                                  .Height = own.Height,
                                                  .Clearance = own.Clearance,
                                                  .Width = own.Width};
        const SyncorCorrelator::Result whole =
            correlator.Correlate(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                                 GetCorrelatorTrack(*tracks[j]), found.Lag, kPlacementReach, false);
        if (whole.Kind != SyncorCorrelator::Verdict::NoCommonSignal &&
            (whole.Kind != SyncorCorrelator::Verdict::Found || whole.Inverted != found.Inverted ||
             std::abs(whole.Lag - found.Lag) > 1)) {
            continue;
        }
        placements[j] = found;
        twinned[j] = true;
        placements[static_cast<size_t>(reference)] = {Verdict::Measured};
    }
    // A close microphone whose own instrument stands out little against the reference, as a held vowel's partials
    // that other voices share do, lines up where the tracks that hear it clearly place it too.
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
        throughPartners[j] = true;
        partnersLag[j] = found.Lag;
        // The reference measures what was placed against it.
        placements[static_cast<size_t>(reference)] = {Verdict::Measured};
    }
    const Slot& base = *tracks[static_cast<size_t>(reference)];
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
    std::vector<bool> aheadNearly(tracks.size(), false);
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorSourceMap::Placement& placed = placements[j];
        if (placed.Kind != Verdict::SeveralSources || j == static_cast<size_t>(reference)) continue;
        const SyncorSourceMap::Placement nearly =
            map.PlaceNearlyClear(static_cast<int32_t>(j), reference, kNearlyClear, kLowBand,
                                 static_cast<int32_t>(kLowDrumLobeSeconds * base.Capture.Rate));
        if (nearly.Kind != Verdict::Measured || nearly.Width >= kBroadLobeSeconds * base.Capture.Rate) continue;
        const SyncorCorrelator::Result whole = correlator.Correlate(
            GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[j]), nearly.Lag, kPlacementReach, false);
        const bool found = whole.Kind == SyncorCorrelator::Verdict::Found && std::abs(whole.Lag - nearly.Lag) <= 1;
        const bool voice = map.GetShareBelow(static_cast<int32_t>(j), kLowBand) < kRoughLowShare;
        const bool rough = whole.Kind == SyncorCorrelator::Verdict::Imprecise && voice;
        const bool drowned = whole.Kind == SyncorCorrelator::Verdict::Beyond && voice;
        if (((found || rough) && whole.Inverted == nearly.Inverted) || drowned) {
            aheadNearly[j] = !map.IsClose(static_cast<int32_t>(j));
            placed = nearly;
            placements[static_cast<size_t>(reference)] = {Verdict::Measured};
        }
    }
    // A track without an instrument of its own that a close reference left out may line up on the reference's
    // instrument where its attack places it from above the kit and the whole captures find it there too: once the
    // sum has been kept, so that it lets no track back that the sum left out, nor serves another as a partner.
    std::vector<SyncorSourceMap::Placement> fromAbove(tracks.size());
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (placements[j].Kind != Verdict::SeveralSources || j == static_cast<size_t>(reference)) continue;
        const SyncorSourceMap::Placement above = map.PlaceOnReferencesAttack(static_cast<int32_t>(j), reference);
        if (above.Kind != Verdict::Measured) continue;
        const SyncorCorrelator::Result whole = correlator.Correlate(
            GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[j]), above.Lag, kPlacementReach, false);
        if (whole.Kind == SyncorCorrelator::Verdict::Found && whole.Inverted == above.Inverted &&
            std::abs(whole.Lag - above.Lag) <= 1) {
            fromAbove[j] = above;
        }
    }
    // A track that no close microphone explains, as a kick drum's microphone that hears the snare loud, lines up
    // beside a close reference by its broad lobe and its drum's body, as a close microphone does: once the sum has
    // been kept, likewise. Not on a sharp lobe: a tom's microphone whose drum hardly plays hears the snare's bleed so.
    // (On two batches of sets made after the corpus, four such toms' microphones met the rest on lobes of 3 to 5
    // samples, each off its truth; the kick drums' lobes were 90 to 195 samples wide.)
    std::vector<SyncorSourceMap::Placement> fromBeside(tracks.size());
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        if (placements[j].Kind != Verdict::SeveralSources || i == reference || map.IsClose(i)) continue;
        const SyncorSourceMap::Peak& own = map.GetPeak(i, reference);
        const SyncorSourceMap::Placement beside = {
            .Kind = Verdict::Measured, .Lag = static_cast<int32_t>(std::lround(own.Lag)), .Inverted = own.Inverted};
        if (own.Width >= kVeryBroadLobeSeconds * base.Capture.Rate &&
            map.IsPlacedBesideReference(i, reference, beside)) {
            fromBeside[j] = beside;
        }
    }
    // A track of another performance lines up with nothing, whatever the short frames found in it.
    const std::vector<bool> unrelated = FindUnrelated(reference);
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (unrelated[j]) placements[j] = {Verdict::NoCommonSignal};
    }
    // The tracks with which another may share sound: not those that the short frames found to share none with the
    // reference's, as a second pair of tracks of their own does.
    std::vector<bool> partners(tracks.size());
    for (size_t k = 0; k < tracks.size(); ++k) partners[k] = placements[k].Kind != Verdict::NoCommonSignal;
    std::vector<bool> unplaced(tracks.size(), false), besideReference(tracks.size(), false);
    // The tracks whose lag the whole captures found too, within a sample and with its sign.
    std::vector<bool> confirmedWhole(tracks.size(), false);
    bool anyChained = false;
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorSourceMap::Placement& placed = placements[j];
        if (placed.Kind == Verdict::Measured && j != static_cast<size_t>(reference)) {
            // The whole captures confirm a lag that the short frames found, and place it where its lobe is broad or
            // where every band agrees on one delay; where its lobe is broad, a peak that they cannot place to the
            // sample leaves the track out. (They mix every source: on the simulated kits and single instruments, each
            // of the 19 times that they put a lag one sample off the short frames', the short frames' lay nearer to
            // the truth.)
            const SyncorCorrelator::Result exact = correlator.Correlate(
                GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[j]), placed.Lag, kPlacementReach, false);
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
            const bool noInstrument =
                map.CountClose() > 1 && !map.IsClose(static_cast<int32_t>(j)) && !map.IsClose(reference);
            // Where the whole captures' top lies about half-way between two samples, either neighbour serves, and
            // which one it rounds to moves with the passage captured: the short frames' neighbour stays.
            const bool halfway =
                !broad && exact.Margin < SyncorCorrelator::kMinMargin && std::abs(exact.Lag - placed.Lag) == 1;
            // A track placed on its own sound, heard well before a reference that stands back from it, lines up there
            // only where the tracks that hear that sound clearly place it there too: the whole captures, which mix
            // every source, do not tell it from what the reference hears loudest.
            const bool nearer = map.IsNearerToOwnSound(static_cast<int32_t>(j), reference) || behindNearer[j] ||
                                nearerDrum[j] || twinned[j] || aheadNearly[j];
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
            confirmedWhole[j] = confirmed && std::abs(exact.Lag - placed.Lag) <= 1;
            const bool otherAttack = confirmed && ownInstrument && !map.IsClose(reference) &&
                                     map.HearsOtherAttack(static_cast<int32_t>(j), reference, placed);
            if (map.HearsOnlyNeighbour(static_cast<int32_t>(j), reference, placed)) {
                // A microphone beside the kit that lines up only on another drum's bleed: its own drum hardly plays.
                placed.Kind = Verdict::OwnSourceQuiet;
            } else if ((nearer && !behindNearer[j] && !nearerDrum[j] && !twinned[j] && !aheadNearly[j] &&
                        !IsHeldVoiceAhead(map, static_cast<int32_t>(j), reference, exact, broad) &&
                        !map.IsConfirmedByPartners(static_cast<int32_t>(j), reference, placed)) ||
                       bleed || otherAttack ||
                       (ownInstrument && map.LiesOnAnothersBleed(static_cast<int32_t>(j), reference, placed))) {
                placed.Kind = Verdict::SeveralSources;
            } else if (!map.IsClose(static_cast<int32_t>(j)) && map.IsClose(reference) &&
                       map.LiesOnAnothersBleed(
                           reference, static_cast<int32_t>(j),
                           {.Kind = Verdict::Measured, .Lag = -placed.Lag, .Inverted = placed.Inverted})) {
                // A track without an instrument of its own, lined up on a close reference's cells, lies on another
                // instrument's bleed where the reference's own peak against it does: as against an overhead found
                // to be a close microphone, whose cells hold the hi-hat that the hi-hat's microphone hears first.
                placed.Kind = Verdict::SeveralSources;
            } else if (noInstrument && !nearer && confirmed) {
                // Found by the whole captures too, what two such tracks share most may still be no instrument's
                // offset: the one that both hear loudest is heard nearer by the close microphones.
                placed.Kind = Verdict::SeveralSources;
            } else if (confirmed) {
                if ((broad || exact.Agreement >= kOneDelay) && !halfway) {
                    placed.Lag = exact.Lag;
                } else if (!halfway) {
                    placed.Lag = SettleHalfway(map.GetPeak(static_cast<int32_t>(j), reference), placed, exact,
                                               base.Capture.Rate);
                }
            } else if ((exact.Kind == SyncorCorrelator::Verdict::Imprecise && broad && !ownInstrument) ||
                       (noInstrument && !nearer)) {
                // Its drum's attack must place it, however broad its lobe: that no band of the attack objects is no
                // evidence for a lag that the whole captures could not place. Nor may the whole captures' peak near it
                // have the other sign, as for any track without an instrument of its own.
                const bool attack = ownSound &&
                                    (map.IsPlacedByAttack(static_cast<int32_t>(j), reference, placed) ||
                                     map.PlaceByAttack(static_cast<int32_t>(j), reference, placed)) &&
                                    exact.Kind != SyncorCorrelator::Verdict::NoCommonSignal &&
                                    exact.Inverted == placed.Inverted;
                if (!attack) placed.Kind = Verdict::Imprecise;
            } else if (placed.Width >= kVeryBroadLobeSeconds * base.Capture.Rate &&
                       !((ownInstrument || ownSound) &&
                         map.IsPlacedByAttack(static_cast<int32_t>(j), reference, placed))) {
                // A close microphone's own instrument may still place it by its attack, in the higher bands, or by
                // its lobe and its attack together.
                // Or, against a close reference as near to its instrument, by its lobe and the drum's body above it.
                const bool attack =
                    (ownInstrument || ownSound) && map.PlaceByAttack(static_cast<int32_t>(j), reference, placed);
                besideReference[j] =
                    !attack && ownInstrument && map.IsPlacedBesideReference(static_cast<int32_t>(j), reference, placed);
                if (!attack && !besideReference[j]) placed.Kind = Verdict::Imprecise;
            } else if (ownInstrument && !throughPartners[j] &&
                       !map.IsHeardInAttack(static_cast<int32_t>(j), reference, placed) &&
                       !map.PlaceByAttack(static_cast<int32_t>(j), reference, placed)) {
                // Unconfirmed, a close microphone's peak must be its instrument's attack too: a low drum's lobe, whose
                // top the other drums or the room's reflections move, or another drum's bleed, finds none there, but
                // for the peaks of its attack that agree with it.
                placed.Kind = Verdict::Imprecise;
            } else if (!map.IsClose(static_cast<int32_t>(j)) &&
                       exact.Kind != SyncorCorrelator::Verdict::NoCommonSignal && exact.Inverted != placed.Inverted) {
                // A track without an instrument of its own hears what it shares most with the reference in the whole
                // captures too: where their peak near the lag has the other sign, the cells placed it on a sound that
                // both do not share most. (On the simulated recordings, 247 tracks without an instrument of their own
                // lined up, 77 of them unconfirmed by the whole captures; the one whose peak there had the other sign,
                // a choir's pair microphone against a spot microphone, lay 80 samples off its truth.)
                placed.Kind = Verdict::SeveralSources;
            } else if (map.HearsInstrumentFirst(static_cast<int32_t>(j), reference, placed)) {
                // Unconfirmed, the reference's instrument that a track hears after the reference may be the bleed in
                // the microphone of another instrument: it hears two, one nearer to each of them.
                placed.Kind = Verdict::SeveralSources;
            }
            // A reference that stood out as a close microphone only over its drum's other head hears its drum twice,
            // within the drum's depth: a broad lobe against it, which the whole captures leave unconfirmed, has its
            // top between the two, and lines up only where its attack places it too. (drums-48k-10's rack tom, 84
            // samples wide against the snare, lay 1.4 samples off its truth at three presses of five.)
            if (placed.Kind == Verdict::Measured && ownInstrument && broad && !confirmed &&
                map.IsCloseOverOtherHead(reference) &&
                !map.IsPlacedByAttack(static_cast<int32_t>(j), reference, placed)) {
                placed.Kind = Verdict::Imprecise;
            }
            // A low drum's broad lobe that the whole captures leave unconfirmed rests on its own arrival only where
            // the drum's attack sounds there too, in the highest band.
            if (placed.Kind == Verdict::Measured && ownInstrument && !confirmed && !throughPartners[j] &&
                !map.IsClose(reference) && placed.Width >= kKickLobeSeconds * base.Capture.Rate &&
                !map.HearsAttackAbove(static_cast<int32_t>(j), reference, placed)) {
                placed.Kind = Verdict::SeveralSources;
            }
            // A kick drum's microphone against a track back from the kit rests on neither of the kick's arrivals there,
            // unless the bands of the click place its broad lobe too.
            const bool kick = IsKickDrum(map, static_cast<int32_t>(j), placed, base.Capture.Rate);
            if (placed.Kind == Verdict::Measured && ownInstrument && !map.IsClose(reference) && kick &&
                (placed.Width <= kKickLobeSharpSeconds * base.Capture.Rate ||
                 !map.IsPlacedByAttack(static_cast<int32_t>(j), reference, placed) ||
                 !map.HearsAttackAbove(static_cast<int32_t>(j), reference, placed))) {
                placed.Kind = Verdict::SeveralSources;
            }
            // At a high rate, a tom's lobe that the whole captures leave unconfirmed rests on its own arrival to the
            // sample only where the drum's attack sounds within a sample of its top in the highest band: else its top
            // cannot be placed to the sample.
            if (placed.Kind == Verdict::Measured && ownInstrument && !confirmed && !throughPartners[j] &&
                !map.IsClose(reference) && base.Capture.Rate >= kTomRate && placed.Width >= kTomLobe &&
                placed.Clearance >= kLittleClear &&
                !map.HearsAttackAbove(static_cast<int32_t>(j), reference, placed, kTomAttackClear)) {
                placed.Kind = Verdict::Imprecise;
            }
            // A close reference that hears the instrument by a reflection, a drum that its null faces from the floor,
            // places it late: the tracks back from the kit hear it before the reference does.
            if (placed.Kind == Verdict::Measured && ownInstrument && map.IsClose(reference) &&
                map.IsHeardByReflection(static_cast<int32_t>(j), reference, placed)) {
                placed.Kind = Verdict::Inconsistent;
            }
            // A close microphone placed by its lobe and its drum's body beside the reference lines up once the sum has
            // been kept, as one placed from above the kit does.
            if (placed.Kind == Verdict::Measured && besideReference[j]) {
                fromBeside[j] = placed;
                placed.Kind = Verdict::Imprecise;
            }
        }
        // A close microphone that a close reference does not place may lie where the tracks that hear its
        // instrument clearly place it against the reference.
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
            if (chained.Kind == Verdict::Measured && throughPartners[j] &&
                std::abs(chained.Lag - partnersLag[j]) > kChainsFromOwnPeak) {
                chained = {};
            }
            if (chained.Kind == Verdict::Measured) {
                placed = chained;
                anyChained = true;
            }
        }
        // A track that lines up with nothing within the search may lie further away, and one that the pairs' peaks
        // place beyond it must lie where the far search finds it.
        if ((placed.Kind == Verdict::SeveralSources || placed.Kind == Verdict::NoCommonSignal ||
             placed.Kind == Verdict::Beyond) &&
            j != static_cast<size_t>(reference)) {
            placed = FindBeyond(map, reference, static_cast<int32_t>(j), placed, partners);
            unplaced[j] = placed.Kind != Verdict::Beyond;
        }
        if (placed.Kind == Verdict::NoCommonSignal && j != static_cast<size_t>(reference)) {
            // A peak of the whole capture that the short frames could not confirm: something is shared, too little
            // to line the track up.
            const SyncorCorrelator::Result whole = correlator.Correlate(
                GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[j]), kWindowCentre, Job.MaxLag, false);
            if (whole.Kind == SyncorCorrelator::Verdict::Found || whole.Kind == SyncorCorrelator::Verdict::Imprecise) {
                placed.Kind = Verdict::Imprecise;
            }
        }
        // A track that lines up with nothing shares no sound with the others only where it correlates with none of
        // them.
        if ((placed.Kind == Verdict::SeveralSources || placed.Kind == Verdict::NoCommonSignal) &&
            j != static_cast<size_t>(reference)) {
            placed.Kind = SharesSound(reference, static_cast<int32_t>(j), map.GetFarthest(), partners)
                              ? Verdict::SeveralSources
                              : Verdict::NoCommonSignal;
        }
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
    // A reference that stood out as a close microphone only over its drum's other head hears the far head later than
    // a track back from the kit does: in that track's correlation with it, the two heads' arrivals of one sign may
    // merge into one lobe whose top lies between them, which the whole captures do not find.
    if (map.IsClose(reference) && map.IsCloseOverOtherHead(reference)) {
        LeaveOutOffThePartners(reference, placements, confirmedWhole);
    }
    // A track without an instrument of its own that a close reference left out may line up through its partner, as
    // the other microphone of an overhead pair.
    if (map.IsClose(reference)) {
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
            if (found.Clearance < SyncorSourceMap::kPartnerClear && fromAbove[j].Kind == Verdict::Measured) continue;
            placements[j] = found;
            result = {true, SyncorAnalysisReason::None, found.Lag, found.Inverted};
            anyChained = true;
        }
    }
    // The tracks that the rule below places but holds back, as they would lag every track measured so far.
    std::vector<SyncorSourceMap::Placement> heldBack(tracks.size());
    std::vector<int32_t> heldThrough(tracks.size(), -1);
    // Two tracks that no close microphone explains, as the microphones of an overhead pair, line up on the instrument
    // that weighs most in both, through its close microphone, where it outweighs every other instrument and the
    // whole captures find a peak there too, within a sample and with the same sign, whether or not they can place
    // it to the sample: the instrument's arrivals do.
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
            heldBack[j] = found;
            heldThrough[j] = chosen;
            continue;
        }
        if (!WeighsMostThrough(i, reference, chosen, found)) continue;
        placements[j] = found;
        result = {true, SyncorAnalysisReason::None, found.Lag, found.Inverted};
        anyChained = true;
    }
    // A track that no close microphone explains, left out for hearing several sources or for its own hardly playing,
    // lines up on a sound that it hears faintly before every other track, where the tracks that hear it place it there
    // too: not a kick drum's microphone, whose sharp peak against the room rests on a sound that both share. So does a
    // close microphone whose own peak stood too low against a reference that is no close microphone.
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
        anyChained = true;
    }
    // The reference measures what was placed against it.
    if (anyChained) tracks[static_cast<size_t>(reference)]->Measured = {true, SyncorAnalysisReason::None, 0, false};
    LeaveOutAtTheEdge(reference);
    if (!map.IsClose(reference)) TellTheFar(map, reference, unplaced, partners);
    TellTheFarByConsensus(map, reference, partners);
    TellTheFarThroughPartners(map, reference, partners);
    TellTheFarThroughTheTold(map, reference, partners);
    TellTheFarByConsensus(map, reference, partners, true);
    if (!map.IsClose(reference)) TellTheFar(map, reference, unplaced, partners, true);
    TellTheFarAtTheEdge(map, reference, partners);
    TellTheCloseAtTheEdge(map, reference, partners);
    // Once the far tracks were told, so that no drum beyond the search lines up on something nearer, and no track that
    // the tells went through moves.
    PlaceLowDrumsOnOwnHits(reference, earliest, latest);
    // A close microphone has an instrument of its own only beside others, as where the tracks were placed.
    if (!map.IsClose(reference) && map.CountClose() > 1) LeaveOutOffTheClick(reference, earliest, latest);
    if (!map.IsClose(reference) && map.CountClose() > 0) PlaceCloseBySystem(reference, unrelated);
    ConfirmNearMisses(reference, unrelated);
    LeaveOutBehindTheReference(reference);
    Job.Reference = tracks[static_cast<size_t>(reference)];
    KeepTheSum(reference);
    bool anyAbove = false;
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorMeasurement& result = tracks[j]->Measured;
        if (fromAbove[j].Kind != Verdict::Measured || result.Found ||
            result.Why != SyncorAnalysisReason::SeveralSources) {
            continue;
        }
        result = {true, SyncorAnalysisReason::None, fromAbove[j].Lag, fromAbove[j].Inverted};
        anyAbove = true;
    }
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorMeasurement& result = tracks[j]->Measured;
        if (fromBeside[j].Kind != Verdict::Measured || result.Found ||
            (result.Why != SyncorAnalysisReason::Imprecise && result.Why != SyncorAnalysisReason::SeveralSources)) {
            continue;
        }
        result = {true, SyncorAnalysisReason::None, fromBeside[j].Lag, fromBeside[j].Inverted};
        anyAbove = true;
    }
    if (anyAbove) {
        SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
        if (!own.Found) own = {true, SyncorAnalysisReason::None, 0, false};
        LeaveOutAtTheEdge(reference);
        LeaveOutBehindTheReference(reference);
        KeepTheSum(reference);
    }
    TellTheHeldBack(reference, heldBack, heldThrough);
    // Last, so that no track that the tracks above or beside the reference place is told otherwise.
    TellTheFarWithNothingNearer(map, reference, partners);
    TellTheFarAmongTheOthers(map, reference, partners);
    TellTheFarByTheWhole(map, reference, partners);
    TellTheFarThroughTheSingers(map, reference, partners);
    TellTheFarThroughTheNearest(map, reference, partners);
    TellTheFarConfirmedByTheClose(map, reference, partners);
    TellTheFarByTheArrival(map, reference, partners);
    TellTheFarPastTheEdgeAlone(map, reference);
    TellTheLowDrumsPastTheEdge(reference, earliest, latest);
    TellTheKicksByTheirAttacks(reference, earliest, latest);
    TellTheFarByConfirmedSums(map, reference, partners);
    TellTheFarBySystem(reference, unrelated);
    PlaceFarBySystem(reference, unrelated);
    TellTheFarBesideTheTold(reference, unrelated);
    // Nor is it told that it lies beyond the search: what its frames meet there is chance.
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (unrelated[j]) tracks[j]->Measured = {false, SyncorAnalysisReason::NoCommonSignal, 0, false};
    }
    ExplainTheReference(reference);
}

std::vector<bool> SyncorGroup::FindUnrelated(int32_t reference) {
    const Slots& tracks = Job.Tracks;
    SyncorCorrelator& correlator = *Job.Correlator;
    const SyncorSourceMap& map = correlator.Sources;
    const size_t count = tracks.size();
    std::vector<bool> unrelated(count, false);
    // Where no two instruments stand beside microphones of their own, the tracks may be one source under loud noise
    // of their own, whose whitened correlation hardly stands out: the plain one still places them.
    if (map.CountClose() < 2) return unrelated;
    const SyncorCapture& capture = tracks.front()->Capture;
    const auto lowest = static_cast<int32_t>(SyncorCorrelator::kWaveformLowest * capture.GetLength() / capture.Rate);
    // Each pair is measured once, and only until a track is found to share with one.
    std::vector<int8_t> known(count * count, 0);
    const auto shares = [&](size_t a, size_t b) {
        int8_t& pair = known[std::min(a, b) * count + std::max(a, b)];
        if (pair == 0) {
            const double stands = correlator.MeasureSharedWaveform(
                GetCorrelatorTrack(*tracks[a]), GetCorrelatorTrack(*tracks[b]), lowest, map.GetFarthest());
            pair = stands >= SyncorCorrelator::kSharedWaveform ? 1 : -1;
        }
        return pair > 0;
    };
    const auto first = static_cast<size_t>(reference);
    for (size_t j = 0; j < count; ++j) {
        if (j == first || shares(first, j)) continue;
        bool any = false;
        for (size_t k = 0; k < count && !any; ++k) any = k != j && k != first && shares(k, j);
        unrelated[j] = !any;
    }
    return unrelated;
}

bool SyncorGroup::StandsAlone(int32_t reference, int32_t j, SyncorCorrelator::Result& result) {
    const Slots& tracks = Job.Tracks;
    result = Job.Correlator->Correlate(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                                       GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), kWindowCentre, Job.MaxLag);
    return IsPlacedAlone(result) && result.Clearance >= kOneSourceClearance &&
           result.Outside * kOneSourceClearance <= result.Height;
}

bool SyncorGroup::IsPlacedAlone(const SyncorCorrelator::Result& result) {
    return result.Kind == SyncorCorrelator::Verdict::Found && result.Height >= kOneSourceHeight &&
           result.Agreement >= kOneDelay && result.Margin >= SyncorCorrelator::kMinMargin;
}

bool SyncorGroup::MeasureOneSource(int32_t main, const std::vector<SyncorCorrelator::Result>& against) {
    using Result = SyncorCorrelator::Result;
    const Slots& tracks = Job.Tracks;
    SyncorCorrelator& correlator = *Job.Correlator;
    const auto count = static_cast<int32_t>(tracks.size());
    const auto track = [&](int32_t j) { return GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]); };
    const int32_t first = std::max(main, 0);
    const auto lag = [&](int32_t r, int32_t j) {
        return against[static_cast<size_t>(j)].Lag - against[static_cast<size_t>(r)].Lag;
    };
    const auto inverted = [&](int32_t r, int32_t j) {
        return against[static_cast<size_t>(j)].Inverted != against[static_cast<size_t>(r)].Inverted;
    };
    // Track `j` against `r`, where it lies within a sample of where the first track places both, the polarities
    // multiplying.
    const auto confirmed = [&](int32_t r, int32_t j, Result& result) {
        result = correlator.Correlate(track(r), track(j), lag(r, j), kPlacementReach, false);
        return IsPlacedAlone(result) && LiesAt(result, lag(r, j), inverted(r, j));
    };
    // Each track lies where a second track places it too.
    const int32_t second = first == 0 ? 1 : 0;
    Result pair;
    for (int32_t k = 0; k < count; ++k) {
        if (k != first && k != second && !confirmed(second, k, pair)) return false;
    }
    // The tracks that measure every track: those that have every track within the search window. One near its edge
    // may go either way. The first track, against which every track was found within it, is one of them.
    const int32_t edge = static_cast<int32_t>(SyncorSourceMap::kFarZone * Job.MaxLag) + 1;
    std::vector<bool> reachesAll(tracks.size(), true);
    for (int32_t r = 0; r < count; ++r) {
        for (int32_t j = 0; j < count; ++j) {
            const int32_t off = std::abs(lag(r, j) - kWindowCentre);
            if (off > Job.MaxLag - edge && off < Job.MaxLag + edge) return false;
            if (off > Job.MaxLag) reachesAll[static_cast<size_t>(r)] = false;
        }
    }
    // Without a main track, the reference is the one that the short frames would choose: of those that measure every
    // track, the first that inverts the fewest.
    int32_t reference = first;
    if (main < 0) {
        int32_t fewest = INT32_MAX;
        for (int32_t r = 0; r < count; ++r) {
            if (!reachesAll[static_cast<size_t>(r)]) continue;
            int32_t turned = 0;
            for (int32_t j = 0; j < count; ++j) turned += inverted(r, j);
            if (turned < fewest) {
                fewest = turned;
                reference = r;
            }
        }
    }
    if (!reachesAll[static_cast<size_t>(reference)]) return false;
    // Against another reference, each track is placed from its own correlation with it, as the short frames' lag is.
    std::vector<SyncorMeasurement> found(tracks.size());
    for (int32_t j = 0; j < count; ++j) {
        if (j == reference) {
            found[static_cast<size_t>(j)] = {true, SyncorAnalysisReason::None, 0, false};
            continue;
        }
        Result result = against[static_cast<size_t>(j)];
        if (reference != first && !confirmed(reference, j, result)) return false;
        found[static_cast<size_t>(j)] = {true, SyncorAnalysisReason::None, result.Lag, result.Inverted};
    }
    for (int32_t j = 0; j < count; ++j) tracks[static_cast<size_t>(j)]->Measured = found[static_cast<size_t>(j)];
    Job.Reference = tracks[static_cast<size_t>(reference)];
    return true;
}

SyncorSourceMap::Placement SyncorGroup::FindBeyond(SyncorSourceMap& map, int32_t reference, int32_t j,
                                                   const SyncorSourceMap::Placement& placed,
                                                   const std::vector<bool>& partners) {
    using Verdict = SyncorSourceMap::Verdict;
    SyncorSourceMap::Arrival arrival;
    const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
    const auto near = [](int32_t lag, int32_t other) {
        return std::abs(lag - other) <= SyncorSourceMap::kFarZone * std::abs(other);
    };
    // The pairs' peaks reach twice as far as "Maximum delay": one there that is not the far search's peak may be
    // another instrument's, or the flank of one further still.
    if (placed.Kind == Verdict::Beyond && far.Kind == Verdict::Beyond && near(far.Lag, placed.Lag)) return placed;
    const SyncorSourceMap::Placement otherwise =
        placed.Kind == Verdict::Beyond ? SyncorSourceMap::Placement{Verdict::SeveralSources} : placed;
    if (far.Kind != Verdict::Beyond) return otherwise;
    if (far.Clearance >= kFarByFrames) return far;
    // The whole captures' far peak costs a transform of theirs: only where it may decide.
    SyncorCorrelator::Far whole;
    bool wholeKnown = false;
    const auto getWhole = [&]() -> const SyncorCorrelator::Far& {
        if (!wholeKnown) {
            const Slot& base = *Job.Tracks[static_cast<size_t>(reference)];
            whole = Job.Correlator->FindFar(GetCorrelatorTrack(base),
                                            GetCorrelatorTrack(*Job.Tracks[static_cast<size_t>(j)]), Job.MaxLag,
                                            map.GetFarthest());
            wholeKnown = true;
        }
        return whole;
    };
    if (far.Clearance >= kFarHint) {
        // Where the frames' far peak stands out less, the whole captures must find it too, within a tenth of its
        // distance, and the two together stand out well.
        getWhole();
        const bool highest = whole.Clearance >= 1.0;
        if (highest && near(whole.Lag, far.Lag) && std::sqrt(whole.Clearance * far.Clearance) >= kFarTogether) {
            return far;
        }
    }
    // Or where the energy of the frames' correlations arrives there together. Nearer to the window's edge, where a
    // peak within reach may still raise the envelope, both must stand out alike and lie within `kFarAtEdge` of the
    // distance of each other, about 5 samples at a window of 480: the far peak's clearance counts every value within
    // the window, so no flank of a peak there stands so high. (On the simulated kits, the three tracks told so, 980 to
    // 991 samples away with a window of 960, had their far peak and arrival on one sample.)
    const bool outside = std::abs(far.Lag) >= (1 + SyncorSourceMap::kFarZone) * Job.MaxLag;
    const bool onOne = std::abs(arrival.Lag - far.Lag) <= kFarAtEdge * std::abs(far.Lag) &&
                       far.Clearance >= kFarArrival && std::abs(far.Lag) >= Job.MaxLag + 2;
    if ((outside || onOne) && arrival.Clearance >= kFarArrival && near(arrival.Lag, far.Lag) &&
        SharesSound(reference, j, map.GetFarthest(), partners)) {
        // The frames' far peak and their envelope's arrival come from one correlation and may rest on one reflection
        // together. A reflection arrives after the direct sound, never before: where the whole captures' far peak
        // lies well nearer, still beyond the search, and stands clearly higher above the rest than the frames' one,
        // it is the direct sound.
        if (outside && getWhole().Clearance >= std::max(1.0, kWholeOverFrames * far.Clearance) &&
            (whole.Lag < 0) == (far.Lag < 0) && std::abs(whole.Lag) < std::abs(far.Lag) && !near(whole.Lag, far.Lag) &&
            std::abs(whole.Lag) >= (1 + SyncorSourceMap::kFarZone) * Job.MaxLag) {
            SyncorSourceMap::Placement direct = far;
            direct.Lag = whole.Lag;
            direct.Inverted = whole.Inverted;
            direct.Clearance = whole.Clearance;
            return direct;
        }
        return far;
    }
    return otherwise;
}

void SyncorGroup::TellTheFar(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& unplaced,
                             const std::vector<bool>& partners, bool surest) {
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    for (int32_t j = 0; j < count; ++j) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        // A track that its far peak told lies beyond the search is told the sums' distance where they agree with it:
        // one far peak may lie on a reflection a little behind the arrival, where the middle of several sums through
        // different instruments does not. (On the simulated kits and choirs, so 82 far tracks' distances moved, most
        // by less than 3 % and none by more than 8 %: a hard kit's far room microphone that its peak named 10.4 % too
        // far came within a tenth; on ten batches of other seeds, 18 more far tracks were told their distance truly so
        // or through the tracks so told, and none a distance not within a tenth of it. Sums further than a tenth from
        // the peak may all lie on one instrument nearer: a far room microphone that its peak placed within 1 % would
        // have moved 15 % short.)
        const bool told = !result.Found && result.Why == SyncorAnalysisReason::BeyondMaximumDelay;
        if ((!unplaced[static_cast<size_t>(j)] && !told) || j == reference || result.Found || (surest && told))
            continue;
        // A close microphone's instrument reaches the reference and the track from where it stands: its lag behind
        // the reference plus the track's behind it is the track's behind the reference for that instrument.
        std::vector<int32_t> sums, sure;
        for (int32_t k = 0; k < count; ++k) {
            const SyncorMeasurement& partner = tracks[static_cast<size_t>(k)]->Measured;
            if (k == j || k == reference || !partner.Found || !map.IsClose(k)) continue;
            SyncorSourceMap::Arrival arrival;
            const SyncorSourceMap::Placement far = map.FindBeyond(j, k, arrival);
            if (far.Kind == SyncorSourceMap::Verdict::Beyond && far.Clearance >= kFarThroughClose &&
                std::abs(far.Lag) >= Job.MaxLag + 2) {
                sums.push_back(far.Lag + partner.Lag);
                if (far.Clearance >= kFarSureSum && arrival.Clearance >= kFarSureSum &&
                    std::abs(arrival.Lag - far.Lag) <= 1 && std::abs(far.Lag + partner.Lag) >= Job.MaxLag + 2) {
                    sure.push_back(far.Lag + partner.Lag);
                }
            }
        }
        if (sums.empty()) continue;
        std::sort(sums.begin(), sums.end());
        int32_t lag = sums[(sums.size() - 1) / 2];
        const auto within = [&](int32_t other, double part) { return std::abs(other - lag) <= part * std::abs(lag); };
        const auto agree = [&](double part) {
            return std::all_of(sums.begin(), sums.end(), [&](int32_t sum) { return within(sum, part); });
        };
        // A sum through a microphone whose far peak lies on another instrument strays: where twice as many sums as
        // stray agree closely, and at least `kFarChains`, those say where the track lies.
        const auto close = static_cast<size_t>(
            std::count_if(sums.begin(), sums.end(), [&](int32_t sum) { return within(sum, kChainsAgree); }));
        if (close >= kFarChains && close < sums.size() && close >= 2 * (sums.size() - close)) {
            std::erase_if(sums, [&](int32_t sum) { return !within(sum, kChainsAgree); });
            lag = sums[(sums.size() - 1) / 2];
        }
        // Sums that agree closely lie on that instrument's arrival wherever it is beyond the window, while a track's
        // own far peak within a tenth of it may be the flank of a peak within reach.
        const bool chained = sums.size() >= kFarChains && agree(kChainsAgree);
        if (told) {
            if (sums.size() >= kFarChains && agree(SyncorSourceMap::kFarZone) &&
                within(result.Lag, SyncorSourceMap::kFarZone) && std::abs(lag) >= Job.MaxLag + 2) {
                result.Lag = lag;
            }
            continue;
        }
        const double reach = chained ? Job.MaxLag + 2 : (1 + SyncorSourceMap::kFarZone) * Job.MaxLag;
        bool named = !surest && std::abs(lag) >= reach && agree(SyncorSourceMap::kFarZone);
        if (named && (sums.size() < kFarChains || !agree(kChainsAgree))) {
            // Fewer, or agreeing less, the track's own far peak or the arrival of its correlation's energy must lie
            // there too.
            SyncorSourceMap::Arrival arrival;
            const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
            named = far.Kind == SyncorSourceMap::Verdict::Beyond &&
                    ((far.Clearance >= kFarHint && within(far.Lag, SyncorSourceMap::kFarZone)) ||
                     (arrival.Clearance >= kFarHint && within(arrival.Lag, SyncorSourceMap::kFarZone)));
        }
        if (surest && !sure.empty()) {
            // Once every other way has left it out, the sums whose far peak the arrival of their correlation's energy
            // places on the same sample, both standing out well, say where the track hears those microphones'
            // instruments.
            std::sort(sure.begin(), sure.end());
            lag = sure[(sure.size() - 1) / 2];
            named = true;
        }
        if (!named || !SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorGroup::TellTheFarByConsensus(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners,
                                        bool level) {
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const int32_t farthest = map.GetFarthest();
    std::vector<int32_t> lags;
    // Each left-out track's far peak and arrival against the reference, found once where another asks for them.
    struct FarEstimate {
        bool Known = false;
        SyncorSourceMap::Placement Far;
        SyncorSourceMap::Arrival Arrival;
    };
    std::vector<FarEstimate> estimates(tracks.size());
    for (int32_t j = 0; j < count; ++j) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (j == reference || result.Found || result.Why == SyncorAnalysisReason::BeyondMaximumDelay) continue;
        // Every estimate of where the track lies that stands a little above the rest, or level with it: its far peak
        // and the arrival of its correlations' energy against the reference, and each of them against a track that
        // lines up, plus that one's lag behind the reference (`BehindForItsOwn`).
        lags.clear();
        const double least = level ? kFarLevelEstimate : kFarEstimate;
        const auto add = [&](double clearance, int32_t lag, int32_t behind) {
            if (clearance >= least) lags.push_back(lag + behind);
        };
        const auto addFrames = [&](int32_t k, int32_t behind) {
            SyncorSourceMap::Arrival arrival;
            const SyncorSourceMap::Placement far = map.FindBeyond(j, k, arrival);
            if (far.Kind == SyncorSourceMap::Verdict::Beyond) add(far.Clearance, far.Lag, behind);
            add(arrival.Clearance, arrival.Lag, behind);
        };
        if (!level && map.IsClose(j) && TellTheFarOnItsOwn(map, reference, j, partners)) continue;
        addFrames(reference, 0);
        // Where the estimates level with the rest count, a reference with an instrument of its own is placed on that
        // one only: through another close microphone, a track lies where it hears that one's instrument.
        for (int32_t k = 0; k < count && !(level && map.IsClose(reference)); ++k) {
            const SyncorMeasurement& partner = tracks[static_cast<size_t>(k)]->Measured;
            if (k != j && k != reference && partner.Found) addFrames(k, BehindForItsOwn(map, reference, k));
        }
        // A track that is left out too and lines up with this one within the search, in the cells where it is loud,
        // lies as far beyond on its own sound, less the lag of this one behind it there: its estimates against the
        // reference count for this one too. Not for a close microphone, whose distance is that of its own
        // instrument, while the other's cells hold the other's.
        for (int32_t k = 0; k < count && !map.IsClose(j); ++k) {
            const SyncorMeasurement& partner = tracks[static_cast<size_t>(k)]->Measured;
            if (k == j || k == reference || partner.Found) continue;
            const SyncorSourceMap::Peak& between = map.GetPeak(k, j);
            if (!between.Valid || between.Clearance < kFarPartner || std::abs(between.Lag) > Job.MaxLag) continue;
            const auto behind = -static_cast<int32_t>(std::lround(between.Lag));
            FarEstimate& own = estimates[static_cast<size_t>(k)];
            if (!own.Known) {
                own.Far = map.FindBeyond(k, reference, own.Arrival);
                own.Known = true;
            }
            if (own.Far.Kind == SyncorSourceMap::Verdict::Beyond) add(own.Far.Clearance, own.Far.Lag, behind);
            add(own.Arrival.Clearance, own.Arrival.Lag, behind);
        }
        // The whole captures' far peak is one estimate more, and costs a transform of theirs: only where it may
        // decide.
        if (FindConsensus(lags, kFarConsensus).second + 1 < kFarEstimates) {
            if (!level) TellTheFarByItsPeak(map, reference, j, partners);
            continue;
        }
        const SyncorCorrelator::Far whole = Job.Correlator->FindFar(
            GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), Job.MaxLag, farthest);
        add(whole.Clearance, whole.Lag, 0);
        const auto [lag, agreeing] = FindConsensus(lags, kFarConsensus);
        if (agreeing < kFarEstimates || std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * Job.MaxLag) {
            if (!level) TellTheFarByItsPeak(map, reference, j, partners);
            continue;
        }
        if (!SharesSound(reference, j, farthest, partners)) continue;
        // A microphone among the close ones hears its own instrument loudest: the whole captures' peak holds its
        // arrival where the frames' estimates agree a little short of it.
        const bool shortOfWhole = whole.Clearance >= kWholeStandsOut &&
                                  std::abs(whole.Lag) >= kWholeReach * Job.MaxLag && (whole.Lag < 0) == (lag < 0) &&
                                  std::abs(lag) <= std::abs(whole.Lag) &&
                                  std::abs(lag) >= (1 - kWholeShort) * std::abs(whole.Lag);
        const int32_t told = shortOfWhole && StandsAmongTheClose(map, j) ? whole.Lag : lag;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, told, false};
    }
}

bool SyncorGroup::StandsAmongTheClose(const SyncorSourceMap& map, int32_t j) const {
    if (map.IsClose(j)) return false;
    const double near = kAmongTheCloseSeconds * Job.Tracks[static_cast<size_t>(j)]->Capture.Rate;
    for (int32_t k = 0; k < static_cast<int32_t>(Job.Tracks.size()); ++k) {
        if (k == j || !map.IsClose(k)) continue;
        const SyncorSourceMap::Peak& between = map.GetPeak(k, j);
        if (between.Valid && between.Clearance >= SyncorSourceMap::kClear && std::abs(between.Lag) <= near) return true;
    }
    return false;
}

void SyncorGroup::TellTheFarThroughPartners(SyncorSourceMap& map, int32_t reference,
                                            const std::vector<bool>& partners) {
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const double reach = kFarOwnReach * Job.MaxLag;
    std::vector<int32_t> lags;
    for (int32_t j = 0; j < count; ++j) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (j == reference || result.Found || result.Why == SyncorAnalysisReason::BeyondMaximumDelay ||
            !map.IsClose(j)) {
            continue;
        }
        lags.clear();
        for (const SyncorSourceMap::Placement& far : map.FindBeyondThroughPartners(j, reference)) {
            if (far.Clearance >= kFarByPartner) lags.push_back(far.Lag);
        }
        const auto [lag, most] = FindConsensus(lags, kFarOwnAgree);
        if (most < kFarChains || most < 2 * (lags.size() - most) || std::abs(lag) < reach) continue;
        if (!SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorGroup::TellTheFarThroughTheTold(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners) {
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    // Only the tracks told so before this pass are evidence, so that no answer hangs on the tracks' order.
    std::vector<bool> told(tracks.size());
    for (int32_t k = 0; k < count; ++k) {
        const SyncorMeasurement& result = tracks[static_cast<size_t>(k)]->Measured;
        told[static_cast<size_t>(k)] =
            k != reference && !result.Found && result.Why == SyncorAnalysisReason::BeyondMaximumDelay;
    }
    std::vector<int32_t> lags;
    for (int32_t j = 0; j < count; ++j) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (j == reference || result.Found || result.Why == SyncorAnalysisReason::BeyondMaximumDelay ||
            map.IsClose(j)) {
            continue;
        }
        lags.clear();
        for (int32_t k = 0; k < count; ++k) {
            if (k == j || !told[static_cast<size_t>(k)]) continue;
            const SyncorMeasurement& far = tracks[static_cast<size_t>(k)]->Measured;
            const SyncorSourceMap::Peak& between = map.GetPeak(k, j);
            if (!between.Valid || between.Clearance < kFarPartner || std::abs(between.Lag) > Job.MaxLag) continue;
            lags.push_back(far.Lag - static_cast<int32_t>(std::lround(between.Lag)));
        }
        std::sort(lags.begin(), lags.end());
        if (lags.size() < kFarChains) continue;
        const int32_t lag = lags[(lags.size() - 1) / 2];
        const auto close = static_cast<size_t>(std::count_if(lags.begin(), lags.end(), [&](int32_t other) {
            return std::abs(other - lag) <= kChainsAgree * std::abs(lag);
        }));
        const bool together = std::all_of(lags.begin(), lags.end(), [&](int32_t other) {
            return std::abs(other - lag) <= SyncorSourceMap::kFarZone * std::abs(lag);
        });
        if (close < kFarChains || close < 2 * (lags.size() - close) || !together) continue;
        if (std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * Job.MaxLag) continue;
        if (!SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorGroup::TellTheFarAtTheEdge(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners) {
    // A reference that most tracks hear inverted, as a snare's bottom microphone, hears its drum from beneath, nearer
    // to one head than the tracks above it: what they hear of it lies on the other head's arrival.
    if (!map.IsClose(reference) || !MostHearUpright(map, reference)) return;
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t farthest = map.GetFarthest();
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const auto left = [&](int32_t k) {
        const SyncorMeasurement& result = tracks[static_cast<size_t>(k)]->Measured;
        return k != reference && !result.Found;
    };
    for (int32_t j = 0; j < count; ++j) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (!left(j) || map.IsClose(j) ||
            (result.Why != SyncorAnalysisReason::SeveralSources &&
             result.Why != SyncorAnalysisReason::NoCommonSignal)) {
            continue;
        }
        // A close reference hears its own instrument first and loudest: a track that hears it from further than the
        // search does so on that one arrival, where the frames' far peak, their energy's arrival and the whole
        // captures' far peak all lie, with the reference's sign, just past the window's edge. A hall's reflections
        // smear the three apart.
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
        const int32_t distance = std::abs(far.Lag);
        if (far.Inverted || !LieJustPastTheEdge(far, arrival, Job.MaxLag)) continue;
        // Another track left out that hears a sound there too may hear the same instrument: which of the two lies
        // there, no estimate says.
        bool shared = false;
        for (int32_t k = 0; k < count && !shared; ++k) {
            if (k == j || !left(k)) continue;
            const SyncorMeasurement& other = tracks[static_cast<size_t>(k)]->Measured;
            SyncorSourceMap::Arrival its;
            const SyncorSourceMap::Placement theirs = map.FindBeyond(k, reference, its);
            const auto near = [&](int32_t lag) { return std::abs(lag - far.Lag) <= kEdgeShared * distance; };
            shared = (other.Why == SyncorAnalysisReason::BeyondMaximumDelay && near(other.Lag)) ||
                     (theirs.Kind == SyncorSourceMap::Verdict::Beyond && theirs.Clearance >= kFarAtTheEdge &&
                      near(theirs.Lag)) ||
                     (its.Clearance >= kFarAtTheEdge && near(its.Lag));
        }
        if (shared) continue;
        // The whole captures' far peak costs a transform of theirs: only where the frames agree.
        const SyncorCorrelator::Far whole = Job.Correlator->FindFar(
            GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), Job.MaxLag, farthest);
        if (whole.Clearance < kFarAtTheEdge ||
            (std::abs(whole.Lag - far.Lag) > 1 && !LiesOnTheOtherHead(whole, far.Lag))) {
            continue;
        }
        if (!SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, far.Lag, false};
    }
}

void SyncorGroup::TellTheCloseAtTheEdge(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners) {
    if (map.IsClose(reference)) return;
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t farthest = map.GetFarthest();
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    for (int32_t j = 0; j < count; ++j) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (j == reference || result.Found || !map.IsClose(j) ||
            (result.Why != SyncorAnalysisReason::SeveralSources &&
             result.Why != SyncorAnalysisReason::NoCommonSignal) ||
            map.GetShareBelow(j, kKickBand) >= kFaintKickShare) {
            continue;
        }
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
        if (!LieJustPastTheEdge(far, arrival, Job.MaxLag)) continue;
        const int32_t distance = std::abs(far.Lag);
        const SyncorCorrelator::Far whole = Job.Correlator->FindFar(
            GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), Job.MaxLag, farthest);
        if (whole.Clearance < kFarAtTheEdge || std::abs(whole.Lag - far.Lag) > kCloseHeads * distance) continue;
        if (std::cbrt(far.Clearance * arrival.Clearance * whole.Clearance) < kCloseAtTheEdge) continue;
        if (!SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, far.Lag, false};
    }
}

void SyncorGroup::LeaveOutAtTheEdge(int32_t reference) {
    const Slots& tracks = Job.Tracks;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorMeasurement& result = tracks[j]->Measured;
        if (j == static_cast<size_t>(reference) || !result.Found || std::abs(result.Lag - kWindowCentre) < Job.MaxLag) {
            continue;
        }
        // A lag past the window is a delay that "Maximum delay" rules out, whatever the whole captures show there: a
        // placement on a peak of the short frames, which search twice as far, may lie there where the whole captures
        // find nothing near it, as a drum's second microphone placed through its twin may.
        const bool past = result.Lag < -(Job.MaxLag - 1) || result.Lag > Job.MaxLag + 1;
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
            const SyncorCorrelator::Result whole = Job.Correlator->Correlate(
                GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[j]), result.Lag, kPlacementReach, false);
            const bool elsewhere = whole.Kind == SyncorCorrelator::Verdict::Found &&
                                   (whole.Inverted != result.Inverted || std::abs(whole.Lag - result.Lag) > 1 ||
                                    std::abs(whole.Lag - kWindowCentre) > Job.MaxLag);
            if (whole.Kind != SyncorCorrelator::Verdict::Beyond && !elsewhere) continue;
        }
        Job.Placements[j].Kind = SyncorSourceMap::Verdict::SeveralSources;
        result = {false, SyncorAnalysisReason::SeveralSources, 0, false};
    }
}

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

bool SyncorGroup::HearsItsOwnFirst(const SyncorSourceMap& map, int32_t reference, int32_t i) const {
    const double rate = Job.Tracks[static_cast<size_t>(i)]->Capture.Rate;
    if (map.GetShareBelow(i, kKickBand) >= kOwnFirstLowShare) return false;
    const double near = kAmongTheCloseSeconds * rate, least = kOwnBehindSeconds * rate;
    for (int32_t k = 0; k < static_cast<int32_t>(Job.Tracks.size()); ++k) {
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

void SyncorGroup::LeaveOutBehindTheReference(int32_t reference) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
    const double rate = tracks[static_cast<size_t>(reference)]->Capture.Rate;
    const double behind = kOwnBehindSeconds * rate;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        if (j == static_cast<size_t>(reference) || !result.Found) continue;
        if (result.Lag > behind && map.GetShareBelow(i, kKickBand) < kKickShare &&
            (map.IsClose(i) || (map.IsClose(reference) && HearsItsOwnFirst(map, reference, i)))) {
            Job.Placements[j].Kind = SyncorSourceMap::Verdict::SeveralSources;
            result = {false, SyncorAnalysisReason::SeveralSources, 0, false};
        } else if (map.IsClose(reference) && map.CountClose() > 1 && !map.HoldsLowDrum(i, reference) &&
                   result.Lag > kSameDrumBehindSeconds * rate &&
                   result.Lag <= (map.IsClose(i) ? behind : SyncorSourceMap::kBesideSeconds * rate)) {
            Job.Placements[j].Kind = SyncorSourceMap::Verdict::OwnSourceQuiet;
            result = {false, SyncorAnalysisReason::OwnSourceQuiet, 0, false};
        }
    }
}

bool SyncorGroup::MostHearUpright(SyncorSourceMap& map, int32_t reference) const {
    int32_t inverted = 0, upright = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(Job.Tracks.size()); ++k) {
        const SyncorSourceMap::Peak& heard = map.GetPeak(reference, k);
        if (k != reference && heard.Valid && heard.Clearance >= SyncorSourceMap::kClear) {
            ++(heard.Inverted ? inverted : upright);
        }
    }
    return upright > inverted;
}

int32_t SyncorGroup::BehindForItsOwn(const SyncorSourceMap& map, int32_t reference, int32_t partner) const {
    // A close microphone stands as near its own instrument as a close reference stands to its own. A track's far
    // peak against it lies where the track hears that instrument against it, which is where the track hears the
    // reference's instrument against the reference; its lag behind the reference is the way from that instrument to
    // the reference's microphone, which the reference hears late, and which would put the track short by as much.
    // (On the simulated choirs, a hall microphone 24.8 ms behind a tenor's spot microphone was told 19 ms with the
    // lags of the spot microphones 66 to 164 samples before the tenor's, and 23.9 ms without them. On the simulated
    // sets at five capture starts and forty-eight batches of other seeds, so 16 reasons at the first press became true
    // and one over the presses of a long choir: hall microphones against the tenor's told 17 to 28 ms or several
    // sources where they lie 18 to 25 ms away, and a hard kit's far room microphone against the snare's told 18 ms for
    // 20.2. None became untrue; one hall microphone told 18 ms for 22 was told 25 ms, the estimates against the
    // tenor's own lying on a reflection. No delay and no other reason changed.)
    if (map.IsClose(reference) && map.IsClose(partner)) return 0;
    return Job.Tracks[static_cast<size_t>(partner)]->Measured.Lag;
}

std::vector<int32_t> SyncorGroup::FindLeftOutWithoutOwn(const SyncorSourceMap& map, int32_t reference) const {
    std::vector<int32_t> left;
    for (int32_t j = 0; j < static_cast<int32_t>(Job.Tracks.size()); ++j) {
        if (j != reference && !map.IsClose(j) &&
            IsLeftOutFor(Job.Tracks[static_cast<size_t>(j)]->Measured,
                         {SyncorAnalysisReason::SeveralSources, SyncorAnalysisReason::NoCommonSignal,
                          SyncorAnalysisReason::Imprecise})) {
            left.push_back(j);
        }
    }
    return left;
}

void SyncorGroup::TellTheFarWithNothingNearer(SyncorSourceMap& map, int32_t reference,
                                              const std::vector<bool>& partners) {
    if (!map.IsClose(reference) || !MostHearUpright(map, reference)) return;
    const Slots& tracks = Job.Tracks;
    const int32_t farthest = map.GetFarthest();
    const double reach = kFarOwnReach * Job.MaxLag;
    for (const int32_t j : FindLeftOutWithoutOwn(map, reference)) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        // A close reference hears its own instrument first and loudest. A track that hears it only from beyond the
        // search shares nothing with it nearer: the energy of their correlation arrives no earlier than the far peak,
        // and the whole captures' far peak lies no nearer, where a reflection may lie further. A track that hears the
        // reference's instrument within reach, drowned by others, has its energy arrive just past the window's edge.
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
        const auto notNearer = [&](int32_t lag) {
            return (lag < 0) == (far.Lag < 0) && std::abs(lag) >= kNothingNearer * std::abs(far.Lag);
        };
        if (far.Kind != SyncorSourceMap::Verdict::Beyond || far.Inverted || far.Clearance < kFarFirstHeard ||
            std::abs(far.Lag) < reach || !notNearer(arrival.Lag)) {
            continue;
        }
        // The whole captures' far peak costs a transform of theirs: only where the frames agree.
        const SyncorCorrelator::Far whole =
            Job.Correlator->FindFar(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                                    GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), Job.MaxLag, farthest);
        if (!notNearer(whole.Lag) || !SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, far.Lag, false};
    }
}

std::vector<bool> SyncorGroup::ToldFarOnTheirOwn(SyncorSourceMap& map, int32_t reference) const {
    const Slots& tracks = Job.Tracks;
    std::vector<bool> told(tracks.size(), false);
    for (size_t k = 0; k < tracks.size(); ++k) {
        const SyncorMeasurement& result = tracks[k]->Measured;
        const auto track = static_cast<int32_t>(k);
        told[k] = track != reference && !result.Found && result.Why == SyncorAnalysisReason::BeyondMaximumDelay &&
                  (map.IsClose(track) || map.HearsOwnSoundFirst(track));
    }
    return told;
}

void SyncorGroup::TellTheFarAmongTheOthers(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners) {
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    // Only the close microphones told so before this pass are evidence, so that no answer hangs on the tracks' order,
    // and the spot microphones that hear their own sound first (`HearsOwnSoundFirst`), each as near to its singer.
    // (On the simulated choirs, a baritone's spot microphone found close but not told, against the hall microphone,
    // had two close microphones told so and an alto's spot that was not found close: with it, the three agreed within
    // 4 % and it was told its distance within 2 %.)
    const std::vector<bool> far = ToldFarOnTheirOwn(map, reference);
    std::vector<int32_t> told(tracks.size(), 0);
    for (int32_t k = 0; k < count; ++k) told[static_cast<size_t>(k)] = tracks[static_cast<size_t>(k)]->Measured.Lag;
    std::vector<int32_t> lags;
    for (int32_t j = 0; j < count; ++j) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        const bool left =
            result.Why == SyncorAnalysisReason::SeveralSources || result.Why == SyncorAnalysisReason::Imprecise;
        // So is a spot microphone that was not found to be a close one, left out, where it hears its own sound before
        // every track that hears it (`HearsOwnSoundFirst`). (On the simulated choirs, the alto's spot microphones of
        // a choir and of a long one, left out for several sources against the hall microphone that they lie 959 and
        // 978 samples before, were told so within a tenth of their distance, as were a baritone's at another start,
        // one on a batch of sets made after them, and others at 17 presses of eight long choirs there; no other track
        // changed. Counting every close microphone heard after it, within the search or beyond, and without its share
        // of its own sound's cells, the hall's other microphone, within reach of the reference, was told 24 ms away;
        // with those, but with either polarity, the other hall microphone of two more choirs at another start, 21 and
        // 22 ms, its peaks against the spot microphones of both signs.)
        const bool spot = map.IsClose(j) || (left && map.HearsOwnSoundFirst(j));
        if (j == reference || result.Found || !spot || (!left && !far[static_cast<size_t>(j)])) continue;
        lags.clear();
        for (int32_t k = 0; k < count; ++k) {
            if (k != j && far[static_cast<size_t>(k)]) lags.push_back(told[static_cast<size_t>(k)]);
        }
        if (lags.size() < kFarAmongTold) continue;
        std::sort(lags.begin(), lags.end());
        int32_t lag = lags[(lags.size() - 1) / 2];
        // A reflection arrives after the direct sound, never before: a distance told well further than the middle one
        // lies on one, and says nothing of where the singers stand.
        const auto reflected = [&](int32_t other) {
            return (other < 0) == (lag < 0) && std::abs(other) - std::abs(lag) > kFarReflected * std::abs(lag);
        };
        std::erase_if(lags, reflected);
        if (lags.size() < kFarAmongTold) continue;
        lag = lags[(lags.size() - 1) / 2];
        const auto near = [&](int32_t other) { return std::abs(other - lag) <= kFarAmongAgree * std::abs(lag); };
        if (!std::all_of(lags.begin(), lags.end(), near) || std::abs(lag) < kFarOwnReach * Job.MaxLag) continue;
        // One told a distance of its own that strays far from all of theirs, or well further, lies on a reflection.
        if (!left && std::abs(result.Lag - lag) <= kFarAmongStray * std::abs(lag) && !reflected(result.Lag)) continue;
        if (left && !SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorGroup::TellTheFarThroughTheSingers(SyncorSourceMap& map, int32_t reference,
                                              const std::vector<bool>& partners) {
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    // Only the tracks told so before this pass are evidence, so that no answer hangs on the tracks' order: close
    // microphones and spot microphones that hear their own sound first, whose distance is their own instrument's.
    const std::vector<bool> told = ToldFarOnTheirOwn(map, reference);
    std::vector<int32_t> lags;
    for (int32_t j = 0; j < count; ++j) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (j == reference || result.Found || map.IsClose(j) ||
            (result.Why != SyncorAnalysisReason::SeveralSources && result.Why != SyncorAnalysisReason::Imprecise &&
             result.Why != SyncorAnalysisReason::NoCommonSignal)) {
            continue;
        }
        // Each such microphone's instrument reaches the track within the search, clearly and with the same sign: the
        // instrument's distance beyond, less the track's lead on that microphone, is where the track hears it.
        lags.clear();
        for (int32_t k = 0; k < count; ++k) {
            if (k == j || !told[static_cast<size_t>(k)]) continue;
            const SyncorSourceMap::Peak& between = map.GetPeak(k, j);
            if (!between.Valid || between.Inverted || between.Clearance < kFarPartner ||
                std::abs(between.Lag) > Job.MaxLag) {
                continue;
            }
            lags.push_back(tracks[static_cast<size_t>(k)]->Measured.Lag -
                           static_cast<int32_t>(std::lround(between.Lag)));
        }
        if (lags.size() < kFarChains) continue;
        std::sort(lags.begin(), lags.end(), [](int32_t a, int32_t b) { return std::abs(a) > std::abs(b); });
        const bool oneSide =
            std::all_of(lags.begin(), lags.end(), [&](int32_t lag) { return (lag < 0) == (lags.front() < 0); });
        if (!oneSide || std::abs(lags.back() - lags.front()) > kSingersSpread * std::abs(lags.front())) continue;
        // The singers stand at several distances from it: it lies as far as the middle one where the arrival of its
        // correlation's energy with the reference lies on that side, nearest to a singer within `kLoudestSinger` of
        // the middle one: it hears its loudest singers from about there.
        const int32_t lag = lags[(lags.size() - 1) / 2];
        SyncorSourceMap::Arrival arrival;
        map.FindBeyond(j, reference, arrival);
        if (arrival.Lag == 0 || (arrival.Lag < 0) != (lag < 0)) continue;
        const int32_t nearest = *std::min_element(lags.begin(), lags.end(), [&](int32_t a, int32_t b) {
            return std::abs(a - arrival.Lag) < std::abs(b - arrival.Lag);
        });
        if (std::abs(nearest - lag) > kLoudestSinger * std::abs(lag)) continue;
        if (std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * Job.MaxLag) continue;
        if (!SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

std::optional<int32_t> SyncorGroup::FindLowDrumPastTheEdge(SyncorSourceMap& map, int32_t reference, int32_t j,
                                                           double lowShare, double nearest, double farthest) const {
    const SyncorMeasurement& result = Job.Tracks[static_cast<size_t>(j)]->Measured;
    if (j == reference || result.Found || result.Why != SyncorAnalysisReason::SeveralSources ||
        map.GetShareBelow(j, kLowDrumBand) < lowShare) {
        return std::nullopt;
    }
    SyncorSourceMap::Arrival arrival;
    const SyncorSourceMap::Placement beyond = map.FindBeyond(j, reference, arrival);
    const int32_t distance = std::abs(beyond.Lag - kWindowCentre);
    if (beyond.Kind != SyncorSourceMap::Verdict::Beyond || beyond.Clearance < kPastTheEdgeClear ||
        arrival.Clearance < kPastTheEdgeClear || std::abs(arrival.Lag - beyond.Lag) > 1 || distance < nearest ||
        distance > farthest) {
        return std::nullopt;
    }
    return beyond.Lag;
}

void SyncorGroup::TellTheFarPastTheEdgeAlone(SyncorSourceMap& map, int32_t reference) {
    if (map.IsClose(reference)) return;
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t farthest = map.GetFarthest();
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    std::vector<std::optional<int32_t>> far(tracks.size());
    for (int32_t j = 0; j < count; ++j) {
        const std::optional<int32_t> beyond = FindLowDrumPastTheEdge(
            map, reference, j, kPastTheEdgeLowShare, kPastTheEdge * Job.MaxLag, (1 + kPastTheEdgeZone) * Job.MaxLag);
        if (!beyond) continue;
        // The whole captures' far peak costs a transform of theirs: only where the frames agree.
        const SyncorCorrelator::Far whole = Job.Correlator->FindFar(
            GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), Job.MaxLag, farthest);
        if (whole.Clearance < kPastTheEdgeClear || std::abs(whole.Lag - *beyond) > 1) continue;
        far[static_cast<size_t>(j)] = *beyond;
    }
    for (int32_t j = 0; j < count; ++j) {
        const std::optional<int32_t> lag = far[static_cast<size_t>(j)];
        if (!lag) continue;
        const bool shared = std::any_of(far.begin(), far.end(), [&](const std::optional<int32_t>& other) {
            return &other != &far[static_cast<size_t>(j)] && other && std::abs(*other - *lag) <= 2;
        });
        if (shared) continue;
        tracks[static_cast<size_t>(j)]->Measured = {false, SyncorAnalysisReason::BeyondMaximumDelay, *lag, false};
    }
}

void SyncorGroup::TellTheLowDrumsPastTheEdge(int32_t reference, int32_t earliest, int32_t latest) {
    const Slots& tracks = Job.Tracks;
    SyncorSourceMap& map = Job.Correlator->Sources;
    if (map.IsClose(reference)) return;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const double rate = base.Capture.Rate;
    const int32_t common = std::max(base.Capture.GetHalf() - (latest - earliest), 2);
    std::optional<OwnHitBands> bands;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const std::optional<int32_t> far =
            FindLowDrumPastTheEdge(map, reference, static_cast<int32_t>(j), kLowDrumShare, Job.MaxLag + 2,
                                   (1 + SyncorSourceMap::kFarZone) * Job.MaxLag);
        if (!far) continue;
        SyncorMeasurement& result = tracks[j]->Measured;
        // The hits cost a transform of the reference's and two of each drum's: only where the frames agree.
        if (!bands) bands.emplace(base.Capture.Samples.data(), rate);
        const Slot& drum = *tracks[j];
        const int32_t from = latest - drum.StartOffset;
        const OwnHitBands::Own own = bands->Get(drum.Capture.Samples.data(), drum.Capture.GetLength(), from, common);
        const auto reach = static_cast<int32_t>(kOwnHitsReach * Job.MaxLag);
        const std::vector<std::vector<double>> rows =
            CorrelateHits(own.Click, from, bands->GetHeard(), latest - base.StartOffset, own.Hits, reach, common, rate);
        if (CountHitsAt(rows, reach, *far, kEdgeHitClear, kEdgeHitNear, rate) < kOwnHitsAgreeing) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, *far, false};
    }
}

void SyncorGroup::TellTheKicksByTheirAttacks(int32_t reference, int32_t earliest, int32_t latest) {
    const Slots& tracks = Job.Tracks;
    SyncorSourceMap& map = Job.Correlator->Sources;
    if (map.IsClose(reference)) return;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const double rate = base.Capture.Rate;
    const int32_t common = std::max(base.Capture.GetHalf() - (latest - earliest), 2);
    const int32_t farthest = map.GetFarthest();
    std::optional<OwnHitBands> bands;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        if (i == reference || result.Found || result.Why != SyncorAnalysisReason::SeveralSources ||
            map.GetShareBelow(i, kLowDrumBand) < kLowDrumShare) {
            continue;
        }
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement far = map.FindBeyond(i, reference, arrival);
        if (far.Kind != SyncorSourceMap::Verdict::Beyond || far.Clearance < kAttacksConfirmClear ||
            arrival.Clearance < kAttacksConfirmClear || std::abs(arrival.Lag - far.Lag) > 1 ||
            std::abs(far.Lag - kWindowCentre) < Job.MaxLag + 2) {
            continue;
        }
        // The hits cost a transform of the reference's and two of each drum's, the whole captures' far peak one of
        // theirs: only where the frames agree past the edge.
        const Slot& drum = *tracks[j];
        const SyncorCorrelator::Far whole =
            Job.Correlator->FindFar(GetCorrelatorTrack(base), GetCorrelatorTrack(drum), Job.MaxLag, farthest);
        if (whole.Clearance < kAttacksConfirmClear || std::abs(whole.Lag - far.Lag) > 1) continue;
        if (!bands) bands.emplace(base.Capture.Samples.data(), rate);
        const int32_t from = latest - drum.StartOffset;
        const OwnHitBands::Own own = bands->Get(drum.Capture.Samples.data(), drum.Capture.GetLength(), from, common,
                                                static_cast<size_t>(kOwnHitsAgreeing));
        if (own.Hits.size() < static_cast<size_t>(kOwnHitsAgreeing)) continue;
        const auto reach = static_cast<int32_t>(kOwnHitsReach * Job.MaxLag);
        const std::vector<std::vector<double>> rows =
            CorrelateHits(own.Click, from, bands->GetHeard(), latest - base.StartOffset, own.Hits, reach, common, rate);
        auto hits = PlaceByOwnHits(rows, reach, reach, kOwnHitFarClear, rate);
        if (!hits) hits = PlaceByOwnHits(rows, reach, reach, kEveryHitCounts, rate);
        if (!hits) hits = PlaceByOwnHits(rows, reach, reach, kEveryHitCounts, rate, kPiledHits, 1);
        if (!hits || hits->second != whole.Inverted) continue;
        const auto lag = static_cast<int32_t>(std::lround(hits->first));
        // The three lie on the drum's heads and body, behind its attack and not far behind it.
        const int32_t behind = lag < 0 ? lag - far.Lag : far.Lag - lag;
        if (std::abs(lag - kWindowCentre) < Job.MaxLag + 2 || (lag < 0) != (far.Lag < 0) || behind < 0 ||
            behind > SyncorSourceMap::kFarZone * std::abs(lag)) {
            continue;
        }
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorGroup::TellTheFarByTheWhole(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners) {
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t farthest = map.GetFarthest();
    const double reach = kWholeReach * Job.MaxLag;
    std::vector<std::pair<int32_t, double>> lags;
    for (const int32_t j : FindLeftOutWithoutOwn(map, reference)) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        // The frames' far peak and their energy's arrival against the reference, and against each track that lines
        // up, plus that one's lag behind the reference.
        lags.clear();
        const auto addFrames = [&](int32_t k, int32_t behind) {
            SyncorSourceMap::Arrival arrival;
            const SyncorSourceMap::Placement far = map.FindBeyond(j, k, arrival);
            if (far.Kind == SyncorSourceMap::Verdict::Beyond) lags.emplace_back(far.Lag + behind, far.Clearance);
            lags.emplace_back(arrival.Lag + behind, arrival.Clearance);
        };
        addFrames(reference, 0);
        for (int32_t k = 0; k < count; ++k) {
            const SyncorMeasurement& partner = tracks[static_cast<size_t>(k)]->Measured;
            if (k != j && k != reference && partner.Found) addFrames(k, partner.Lag);
        }
        std::erase_if(lags, [&](const std::pair<int32_t, double>& lag) {
            return lag.second < kWholeEstimate || std::abs(lag.first) < (1 - kWholeShort) * reach;
        });
        // The whole captures' far peak costs a transform of theirs: only where an estimate may stand by it.
        if (lags.empty()) continue;
        const SyncorCorrelator::Far whole =
            Job.Correlator->FindFar(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                                    GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), Job.MaxLag, farthest);
        const bool shortOfIt = std::any_of(lags.begin(), lags.end(), [&](const std::pair<int32_t, double>& lag) {
            return (lag.first < 0) == (whole.Lag < 0) && std::abs(lag.first) <= std::abs(whole.Lag) &&
                   std::abs(lag.first) >= (1 - kWholeShort) * std::abs(whole.Lag);
        });
        if (whole.Clearance < kWholeStandsOut || std::abs(whole.Lag) < reach || !shortOfIt) continue;
        if (!SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, whole.Lag, false};
    }
}

void SyncorGroup::TellTheFarByTheArrival(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& partners) {
    // A close reference's own instrument reaches the track through the hall, whose early reflections the arrival and
    // the whole captures' peak may share: `TellTheFarThroughTheNearest` tells those tracks.
    if (map.IsClose(reference)) return;
    const Slots& tracks = Job.Tracks;
    const int32_t farthest = map.GetFarthest();
    const double reach = kFarOwnReach * Job.MaxLag;
    for (const int32_t j : FindLeftOutWithoutOwn(map, reference)) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (result.Why != SyncorAnalysisReason::SeveralSources && result.Why != SyncorAnalysisReason::Imprecise)
            continue;
        SyncorSourceMap::Arrival arrival;
        map.FindBeyond(j, reference, arrival);
        if (arrival.Clearance < kArrivalStandsOut || std::abs(arrival.Lag) < reach) continue;
        // The whole captures' far peak costs a transform of theirs: only where the arrival stands out.
        const SyncorCorrelator::Far whole =
            Job.Correlator->FindFar(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                                    GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), Job.MaxLag, farthest);
        if (whole.Clearance < kArrivalWhole ||
            std::abs(whole.Lag - arrival.Lag) > kFarPeakAgree * std::abs(arrival.Lag)) {
            continue;
        }
        if (!SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, arrival.Lag, false};
    }
}

void SyncorGroup::TellTheFarThroughTheNearest(SyncorSourceMap& map, int32_t reference,
                                              const std::vector<bool>& partners) {
    // Each sum through a close microphone, its far peak against the track plus its lag behind the reference, is where
    // the track hears that one's instrument against the reference: only an instrument standing near the reference's
    // own is heard by the reference about as the reference's is, where the middle one of all the sums lies on the
    // singers further off. (On the simulated choirs, so a hall microphone against a tenor's spot microphone, 1.92
    // times "Maximum delay" away, was told within a sample of one of its choices, through the baritone's microphone 62
    // samples behind the tenor's, where the soprano's, 173 behind, gave 655 for 818 to 916; at four other capture
    // starts, 1 to 3 more, and on forty-three batches of other seeds, 6 more, and no reason became untrue. Of the
    // tracks within reach whose far peak and arrival through the nearest lay within a sample of each other beyond the
    // window, those standing `kFarPeakPair` times above the rest lay at most 1.02 times "Maximum delay" away, hard
    // kits' room microphones against the snare's, through a drum's microphone beside it. Tracks told their distance
    // otherwise keep it: their sums through the nearest microphone lay 7 to 9 % short of a hall microphone's told
    // distance, on the nearer singer.)
    if (!map.IsClose(reference)) return;
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    // The close microphone that lines up nearest to the reference: its instrument stands nearest to the reference's.
    int32_t nearest = -1;
    for (int32_t k = 0; k < count; ++k) {
        const SyncorMeasurement& partner = tracks[static_cast<size_t>(k)]->Measured;
        if (k == reference || !partner.Found || !map.IsClose(k)) continue;
        if (nearest < 0 || std::abs(partner.Lag) < std::abs(tracks[static_cast<size_t>(nearest)]->Measured.Lag)) {
            nearest = k;
        }
    }
    if (nearest < 0) return;
    const int32_t behind = tracks[static_cast<size_t>(nearest)]->Measured.Lag;
    if (std::abs(behind) > kNearestSinger * Job.MaxLag) return;
    const double reach = kFarOwnReach * Job.MaxLag;
    for (const int32_t j : FindLeftOutWithoutOwn(map, reference)) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement far = map.FindBeyond(j, nearest, arrival);
        if (far.Kind != SyncorSourceMap::Verdict::Beyond || far.Inverted || far.Clearance < kFarPeakPair ||
            arrival.Clearance < kFarPeakPair || std::abs(arrival.Lag - far.Lag) > 1) {
            continue;
        }
        const int32_t lag = far.Lag + behind;
        if (std::abs(lag) < reach || !SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorGroup::TellTheFarConfirmedByTheClose(SyncorSourceMap& map, int32_t reference,
                                                const std::vector<bool>& partners) {
    if (!map.IsClose(reference)) return;
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const double reach = kFarOwnReach * Job.MaxLag;
    for (const int32_t j : FindLeftOutWithoutOwn(map, reference)) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement own = map.FindBeyond(j, reference, arrival);
        if (own.Kind != SyncorSourceMap::Verdict::Beyond || own.Inverted || own.Clearance < kFarPeakPair ||
            std::abs(own.Lag) < reach) {
            continue;
        }
        // Each close microphone that lines up names where the track hears its instrument, as near as the reference's.
        bool confirmed = false;
        for (int32_t k = 0; k < count && !confirmed; ++k) {
            const SyncorMeasurement& partner = tracks[static_cast<size_t>(k)]->Measured;
            if (k == j || k == reference || !partner.Found || !map.IsClose(k)) continue;
            const SyncorSourceMap::Placement far = map.FindBeyond(j, k, arrival);
            const int32_t lag = far.Lag + BehindForItsOwn(map, reference, k);
            confirmed = far.Kind == SyncorSourceMap::Verdict::Beyond && !far.Inverted &&
                        far.Clearance >= kFarPeakPair && arrival.Clearance >= kFarPeakPair &&
                        std::abs(arrival.Lag - far.Lag) <= 1 && (lag < 0) == (own.Lag < 0) &&
                        std::abs(lag - own.Lag) <= kCloseConfirms * std::abs(own.Lag);
        }
        if (!confirmed || !SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, own.Lag, false};
    }
}

void SyncorGroup::TellTheFarByConfirmedSums(SyncorSourceMap& map, int32_t reference,
                                            const std::vector<bool>& partners) {
    if (map.IsClose(reference)) return;
    const Slots& tracks = Job.Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    // A spot microphone as the reference, though not found close, hears the other singers late, by as much as their
    // own microphones line up behind it: the sums through those would name their singers' distances, short of its own.
    const double near = kAmongTheCloseSeconds * tracks[static_cast<size_t>(reference)]->Capture.Rate;
    for (int32_t k = 0; k < count; ++k) {
        const SyncorMeasurement& partner = tracks[static_cast<size_t>(k)]->Measured;
        if (k != reference && partner.Found && map.IsClose(k) && std::abs(partner.Lag) <= near) return;
    }
    std::vector<int32_t> sums;
    for (const int32_t j : FindLeftOutWithoutOwn(map, reference)) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (result.Why != SyncorAnalysisReason::SeveralSources && result.Why != SyncorAnalysisReason::Imprecise)
            continue;
        // A track that lines up hears what it shares with the reference at its own lag behind the reference: that lag
        // plus the track's behind it is the track's behind the reference for that sound, a close microphone's for its
        // own instrument. One such sum within reach says that the track hears an instrument there.
        sums.clear();
        bool within = false;
        for (int32_t k = 0; k < count; ++k) {
            const SyncorMeasurement& partner = tracks[static_cast<size_t>(k)]->Measured;
            if (k == j || k == reference || !partner.Found) continue;
            SyncorSourceMap::Arrival arrival;
            const SyncorSourceMap::Placement far = map.FindBeyond(j, k, arrival);
            if (far.Kind != SyncorSourceMap::Verdict::Beyond || far.Clearance < kFarConfirmedSum ||
                arrival.Clearance < kFarConfirmedSum || std::abs(arrival.Lag - far.Lag) > 1 ||
                std::abs(far.Lag) < Job.MaxLag + 2) {
                continue;
            }
            const int32_t sum = far.Lag + partner.Lag;
            if (std::abs(sum) < Job.MaxLag + 2) within = true;
            sums.push_back(sum);
        }
        if (within || sums.size() < kFarChains) continue;
        const auto [lag, agreeing] = FindConsensus(sums, SyncorSourceMap::kFarZone);
        if (agreeing < sums.size() || std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * Job.MaxLag ||
            !SharesSound(reference, j, map.GetFarthest(), partners)) {
            continue;
        }
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

bool SyncorGroup::TellTheFarOnItsOwn(SyncorSourceMap& map, int32_t reference, int32_t j,
                                     const std::vector<bool>& partners) {
    const Slots& tracks = Job.Tracks;
    const int32_t farthest = map.GetFarthest();
    const double reach = kFarOwnReach * Job.MaxLag;
    const auto together = [](int32_t lag, int32_t other) {
        return std::abs(lag - other) <= kFarOwnAgree * std::abs(other);
    };
    SyncorSourceMap::Arrival arrival;
    const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
    if (far.Kind != SyncorSourceMap::Verdict::Beyond || far.Clearance < kFarOwnEstimate ||
        arrival.Clearance < kFarOwnEstimate || std::abs(far.Lag) < reach || !together(arrival.Lag, far.Lag)) {
        return false;
    }
    // The whole captures' far peak costs a transform of theirs: only where the frames agree.
    const SyncorCorrelator::Far whole =
        Job.Correlator->FindFar(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                                GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), Job.MaxLag, farthest);
    if (whole.Clearance < kFarOwnEstimate || !together(whole.Lag, far.Lag) || !together(whole.Lag, arrival.Lag)) {
        return false;
    }
    if (!SharesSound(reference, j, farthest, partners)) return false;
    // The middle one of the three.
    std::array<int32_t, 3> lags = {far.Lag, arrival.Lag, whole.Lag};
    std::sort(lags.begin(), lags.end());
    if (std::abs(lags[1]) < reach) return false;
    tracks[static_cast<size_t>(j)]->Measured = {false, SyncorAnalysisReason::BeyondMaximumDelay, lags[1], false};
    return true;
}

bool SyncorGroup::TellTheFarByItsPeak(SyncorSourceMap& map, int32_t reference, int32_t j,
                                      const std::vector<bool>& partners) {
    const Slots& tracks = Job.Tracks;
    const int32_t farthest = map.GetFarthest();
    const double reach = kFarOwnReach * Job.MaxLag;
    SyncorSourceMap::Arrival arrival;
    const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
    const bool peak = far.Kind == SyncorSourceMap::Verdict::Beyond;
    // The whole captures' far peak costs a transform of theirs: only where it may decide.
    SyncorCorrelator::Far whole;
    bool wholeKnown = false;
    const auto getWhole = [&]() -> const SyncorCorrelator::Far& {
        if (!wholeKnown) {
            whole = Job.Correlator->FindFar(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                                            GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), Job.MaxLag, farthest);
            wholeKnown = true;
        }
        return whole;
    };
    const auto agrees = [&](int32_t lag, double clearance) {
        return clearance >= kFarPeakPair && std::abs(lag - far.Lag) <= kFarPeakAgree * std::abs(far.Lag);
    };
    int32_t lag = 0;
    if (peak && far.Clearance >= kFarPeakPair && std::abs(far.Lag) >= reach &&
        (agrees(arrival.Lag, arrival.Clearance) || agrees(getWhole().Lag, getWhole().Clearance))) {
        lag = far.Lag;
    } else if (map.IsClose(j) && getWhole().Clearance >= kFarWholeClear && std::abs(getWhole().Lag) >= reach &&
               getWhole().Clearance >= std::max(peak ? far.Clearance : 0.0, arrival.Clearance)) {
        // A close microphone hears its own instrument loudest: where the whole captures' far peak stands clearer than
        // the frames' estimates, which a hall's reflections smear, it lies on that instrument's arrival.
        lag = getWhole().Lag;
    } else {
        return false;
    }
    if (!SharesSound(reference, j, farthest, partners)) return false;
    tracks[static_cast<size_t>(j)]->Measured = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    return true;
}

std::pair<int32_t, size_t> SyncorGroup::FindConsensus(const std::vector<int32_t>& lags, double tolerance) const {
    const auto within = [tolerance](int32_t lag, int32_t centre) {
        return std::abs(lag - centre) <= tolerance * std::abs(centre);
    };
    const auto median = [&](int32_t centre, std::vector<int32_t>& near) {
        near.clear();
        for (const int32_t lag : lags) {
            if (within(lag, centre)) near.push_back(lag);
        }
        std::sort(near.begin(), near.end());
        return near[(near.size() - 1) / 2];
    };
    std::pair<int32_t, size_t> best{0, 0};
    std::vector<int32_t> near;
    for (const int32_t lag : lags) {
        // Only a lag a tenth of the window beyond it, where no flank of a peak within reach lies, may gather others.
        if (std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * Job.MaxLag) continue;
        // About the middle of those near it, so that the count does not hang on which of them was taken first.
        const int32_t centre = median(median(lag, near), near);
        if (near.size() > best.second) best = {centre, near.size()};
    }
    return best;
}

bool SyncorGroup::SharesSound(int32_t reference, int32_t j, int32_t reach, const std::vector<bool>& partners) {
    const Slots& tracks = Job.Tracks;
    const SyncorCorrelator::Track track = GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]);
    const auto shares = [&](size_t k) {
        return Job.Correlator->PeakHeight(GetCorrelatorTrack(*tracks[k]), track, reach) >= kShared;
    };
    // Where there are several to share with and the short frames found no peak that stands out against any of them,
    // one close microphone alone is not enough: a low drum rings at one pitch for long, so that another kit's drum of
    // about that pitch meets it at some offset by chance.
    const SyncorSourceMap& map = Job.Correlator->Sources;
    size_t asked = 0, shared = 0;
    for (size_t k = 0; k < tracks.size(); ++k) {
        asked += k != static_cast<size_t>(j) && (k == static_cast<size_t>(reference) || partners[k]);
    }
    const bool doubt = asked > 1 && !map.SharesAnything(j, reference);
    const auto enough = [&](size_t k) {
        ++shared;
        return !doubt || shared >= kSharedWith || !map.IsClose(static_cast<int32_t>(k));
    };
    // The reference first: most tracks share with it, and the others need not be asked once enough have.
    if (shares(static_cast<size_t>(reference)) && enough(static_cast<size_t>(reference))) return true;
    for (size_t k = 0; k < tracks.size(); ++k) {
        if (k != static_cast<size_t>(j) && k != static_cast<size_t>(reference) && partners[k] && shares(k) &&
            enough(k)) {
            return true;
        }
    }
    return false;
}

void SyncorGroup::PlaceOnOneSource(int32_t reference, std::vector<SyncorSourceMap::Placement>& placements) {
    using Verdict = SyncorSourceMap::Verdict;
    using Found = SyncorCorrelator::Verdict;
    const Slots& tracks = Job.Tracks;
    SyncorCorrelator& correlator = *Job.Correlator;
    const auto count = static_cast<int32_t>(tracks.size());
    // Also a track that lines up with the reference but not with another track that does: under noise of its own,
    // a short frames' pair may miss (speech 8 and 9 dB under it).
    const auto leftOut = [&](int32_t j) {
        const Verdict kind = placements[static_cast<size_t>(j)].Kind;
        return j != reference &&
               (kind == Verdict::NoCommonSignal || kind == Verdict::SeveralSources || kind == Verdict::Inconsistent);
    };
    // Of two tracks, the loudest of several sources would look like one: three tracks must lie where their pairs say.
    bool any = false;
    for (int32_t j = 0; j < count; ++j) any = any || leftOut(j);
    if (count < 3 || !any) return;
    const auto stands = [](const SyncorCorrelator::Result& result) {
        return result.Kind == Found::Found || result.Kind == Found::Imprecise;
    };
    const auto track = [&](int32_t j) { return GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]); };
    std::vector<SyncorCorrelator::Result> against(tracks.size());
    for (int32_t j = 0; j < count; ++j) {
        if (j == reference) continue;
        SyncorCorrelator::Result& result = against[static_cast<size_t>(j)];
        result = correlator.Correlate(track(reference), track(j), kWindowCentre, Job.MaxLag, false, true);
        if (!stands(result)) return;
        // A track that the short frames placed elsewhere hears another source.
        const SyncorSourceMap::Placement& placed = placements[static_cast<size_t>(j)];
        if (placed.Kind == Verdict::Measured &&
            (std::abs(placed.Lag - result.Lag) > 1 || placed.Inverted != result.Inverted))
            return;
    }
    // Each pair's result, by the place of its first track times `count` plus the place of its second.
    std::vector<SyncorCorrelator::Result> pairs(static_cast<size_t>(count * count));
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t k = i + 1; k < count; ++k) {
            if (i == reference || k == reference) continue;
            const SyncorCorrelator::Result& a = against[static_cast<size_t>(i)];
            const SyncorCorrelator::Result& b = against[static_cast<size_t>(k)];
            const int32_t expected = a.Lag - b.Lag;
            const SyncorCorrelator::Result pair =
                correlator.Correlate(track(k), track(i), expected, Job.MaxLag, false, true);
            if (!stands(pair) || !LiesAt(pair, expected, a.Inverted != b.Inverted)) return;
            pairs[static_cast<size_t>(i * count + k)] = pair;
        }
    }
    for (int32_t j = 0; j < count; ++j) {
        if (!leftOut(j)) continue;
        const SyncorCorrelator::Result& result = against[static_cast<size_t>(j)];
        SyncorSourceMap::Placement& placed = placements[static_cast<size_t>(j)];
        placed = result.Kind == Found::Found
                     ? SyncorSourceMap::Placement{Verdict::Measured, result.Lag, result.Inverted}
                     : SyncorSourceMap::Placement{Verdict::Imprecise};
        // A track that shares too little with the reference to be placed to the sample may lie a placed pair from
        // one that it can, where the two spreads together still place it within a sample. (Speech 15 dB below the
        // noise on each of three tracks: one track spreads 0.41 samples against the reference, the other 0.14, and
        // their pair 0.17.) Not one whose bands disagree on one delay: its pairs lean as its own lobe does. (Drums at
        // 0 dB, one track low-passed: its bands agree -0.28 against the reference, and its pair with the third track
        // puts it a sample off.)
        const bool spread = result.Spread > SyncorCorrelator::kOneSpread;
        for (int32_t k = 0; k < count && result.Kind != Found::Found && spread; ++k) {
            const SyncorCorrelator::Result& through = against[static_cast<size_t>(k)];
            if (k == j || k == reference || through.Kind != Found::Found) continue;
            const SyncorCorrelator::Result& pair = pairs[static_cast<size_t>(std::min(j, k) * count + std::max(j, k))];
            if (pair.Kind != Found::Found || std::hypot(through.Spread, pair.Spread) > SyncorCorrelator::kOneSpread) {
                continue;
            }
            placed = {Verdict::Measured, j < k ? through.Lag + pair.Lag : through.Lag - pair.Lag,
                      through.Inverted != pair.Inverted};
            break;
        }
    }
    // The reference measures what was placed against it.
    const bool placed = std::any_of(placements.begin(), placements.end(), [&](const SyncorSourceMap::Placement& p) {
        return &p != &placements[static_cast<size_t>(reference)] && p.Kind == Verdict::Measured;
    });
    if (placed) placements[static_cast<size_t>(reference)] = {Verdict::Measured};
}

void SyncorGroup::PlaceOnePair(int32_t reference, std::vector<SyncorSourceMap::Placement>& placements) {
    using Verdict = SyncorSourceMap::Verdict;
    using Peak = SyncorSourceMap::Peak;
    const SyncorSourceMap& map = Job.Correlator->Sources;
    const int32_t j = 1 - reference;
    SyncorSourceMap::Placement& placed = placements[static_cast<size_t>(j)];
    if (placed.Kind != Verdict::NoCommonSignal) return;
    const Peak& own = map.GetPeak(j, reference);
    const Peak& back = map.GetPeak(reference, j);
    if (!own.Valid || !back.Valid || own.Inverted != back.Inverted || std::fabs(own.Lag + back.Lag) > kPairMirror) {
        return;
    }
    // A far microphone hears the sound's reflections after the direct sound, so that they lie beyond the peak on the
    // side of the later track; what keeps the peak from standing clear there is the same sound again. On the side
    // towards the earlier track it must stand clear, in one direction at least.
    const auto clearBefore = [](const Peak& peak) { return peak.Lag > 0 ? peak.ClearBelow : peak.ClearAbove; };
    const Peak* by = clearBefore(own) >= kPairClear ? &own : clearBefore(back) >= kPairClear ? &back : nullptr;
    if (by == nullptr) return;
    const auto lag = static_cast<int32_t>(std::lround(by == &own ? own.Lag : -back.Lag));
    if (lag < -(Job.MaxLag - 1) || lag > Job.MaxLag + 1) return;
    // The whole captures must find it there too, and clear of what lies towards the earlier track.
    const Slots& tracks = Job.Tracks;
    const SyncorCorrelator::Result whole = Job.Correlator->Correlate(
        GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
        GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), kWindowCentre, Job.MaxLag, false);
    if (whole.Kind != SyncorCorrelator::Verdict::Found || !LiesAt(whole, lag, by->Inverted) ||
        !(whole.ClearOfReflections >= kPairClear)) {
        return;
    }
    placed = {.Kind = Verdict::Measured,
              .Lag = lag,
              .Inverted = by->Inverted,
              .Height = by->Height,
              .Clearance = by->Clearance,
              .Width = by->Width};
    placements[static_cast<size_t>(reference)] = {Verdict::Measured};
}

void SyncorGroup::LeaveOutOffThePartners(int32_t reference, const std::vector<SyncorSourceMap::Placement>& placements,
                                         const std::vector<bool>& confirmed) {
    // A track back from the kit that lines up on the reference's drum must lie where the others that line up on it
    // put it, through its own peak against each: all of them hear that drum's direct sound. (drums-44k1-155's room,
    // against the snare heard 13.6 samples apart from its two heads by its microphone and 4.0 by the room, stood 2.0
    // above the rest on a lobe 13 samples wide, 4.5 samples before the top head, where both overheads, lined up on the
    // top head and found there by the whole captures, put it within 0.4 of that head.)
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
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

void SyncorGroup::KeepTheSum(int32_t reference) {
    const Slots& tracks = Job.Tracks;
    // Where every track lines up, nothing stays where it was to comb the others. (A far microphone's room may still
    // deepen one band's notch where both line up on their truth; the sum as a whole comes out louder.)
    if (std::all_of(tracks.begin(), tracks.end(), [](const Slot* slot) { return slot->Measured.Found; })) return;
    // What was measured of each track before the check.
    std::vector<SyncorMeasurement> entering;
    for (const Slot* slot : tracks) entering.push_back(slot->Measured);
    // The sum as the tracks will play, delayed in time.
    SyncorSumNotch& sums = Job.Correlator->SumNotch;
    sums.Start(tracks.front()->Capture.GetLength(), tracks.front()->Capture.Rate);
    for (const Slot* slot : tracks) sums.AddTrack(slot->Capture.Samples.data(), slot->StartOffset);
    std::vector<SyncorSourceMap::Shift> before, after;
    for (const Slot* slot : tracks) {
        before.push_back(slot->Played);
        // Without the polarity, a track that is inverted against the others cancels them wherever it lies: only the
        // comb filter that the delays make is compared.
        if (!Job.WithPhase && slot->Measured.Found) before.back().Inverted = slot->Measured.Inverted;
    }
    double beforeParts[SyncorSumNotch::kParts], afterParts[SyncorSumNotch::kParts];
    const double notch = sums.Measure(before, beforeParts);
    // How the tracks play with what is measured of them: the one that lags most without a delay, the others waiting
    // for it, and the rest as they were.
    const auto measured = [&] {
        after = before;
        int32_t latest = INT32_MIN, count = 0;
        for (const Slot* slot : tracks) {
            if (slot->Measured.Found) latest = std::max(latest, slot->Measured.Lag);
            count += slot->Measured.Found;
        }
        for (size_t j = 0; j < tracks.size(); ++j) {
            const SyncorMeasurement& result = tracks[j]->Measured;
            if (!result.Found) continue;
            after[j] = {std::max(latest - result.Lag + tracks[j]->UserDelay, 0), result.Inverted};
        }
        return count;
    };
    // Tracks that play as they did already change nothing of the sum.
    const auto moves = [&] {
        return !std::equal(before.begin(), before.end(), after.begin(),
                           [](const auto& a, const auto& b) { return a.Delay == b.Delay && a.Inverted == b.Inverted; });
    };
    const SyncorMeasurement kept = {false, SyncorAnalysisReason::CombsTheSum, 0, false};
    // The notch of the last choice that `combs` weighed, where it weighed one.
    std::optional<double> weighed;
    const auto combs = [&] {
        weighed.reset();
        if (measured() < 2 || !moves()) return false;
        weighed = sums.Measure(after, afterParts);
        const double deeper = notch - *weighed;
        double halves = 0;
        for (size_t p = 0; p < std::size(afterParts); ++p) halves += (beforeParts[p] - afterParts[p]) / 2;
        return deeper > kTolerance || (deeper > -kMarginal && halves > kTolerance);
    };
    // The track without which the sum's deepest notch is least deep goes, one at a time. (On the simulated kits and
    // choirs, leaving out the least clear placement first kept 9 fewer exact drum tracks, 21 fewer choir tracks and 27
    // fewer of the hard kits'; a search through every choice of tracks to leave out kept 2 more and 1 fewer, and none
    // more over ten presses of each long set than the tracks that come back below.)
    std::vector<std::pair<size_t, SyncorMeasurement>> left, measuredFirst;
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (tracks[j]->Measured.Found && j != static_cast<size_t>(reference)) {
            measuredFirst.emplace_back(j, tracks[j]->Measured);
        }
    }
    while (combs()) {
        size_t worst = tracks.size();
        double best = -INFINITY;
        for (size_t j = 0; j < tracks.size(); ++j) {
            SyncorMeasurement& result = tracks[j]->Measured;
            if (!result.Found || j == static_cast<size_t>(reference)) continue;
            result.Found = false;
            measured();
            const double without = sums.Measure(after);
            result.Found = true;
            if (without > best) {
                best = without;
                worst = j;
            }
        }
        if (worst == tracks.size()) break;
        left.emplace_back(worst, tracks[worst]->Measured);
        tracks[worst]->Measured = kept;
    }
    // One that went before the others may comb the sum no more without them: the last to go comes back first, where
    // the sum keeps its notch with it. (On the simulated kits, a snare's bottom microphone in two analyses, on one of
    // its ambiguous truth's sources, and a floor tom's and a hi-hat's in three presses of the long kits, on their
    // truths, came back so; nothing that had been left out for the sum came back wrong.)
    for (auto back = left.rbegin(); back != left.rend(); ++back) {
        tracks[back->first]->Measured = back->second;
        if (measured() < 2 || combs()) tracks[back->first]->Measured = kept;
    }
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
    if (!left.empty() && measuredFirst.size() <= kMostOfTheSumSearched) {
        const size_t count = measuredFirst.size();
        std::vector<SyncorMeasurement> chosen;
        size_t lined = 0;
        for (const auto& [j, result] : measuredFirst) {
            chosen.push_back(tracks[j]->Measured);
            lined += chosen.back().Found;
        }
        const auto play = [&](uint32_t choice) {
            for (size_t e = 0; e < count; ++e) {
                tracks[measuredFirst[e].first]->Measured = (choice >> e) & 1 ? measuredFirst[e].second : kept;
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
                if (combs()) continue;
                // Where nothing moved, `combs` weighed nothing.
                if (!weighed) {
                    measured();
                    weighed = sums.Measure(after);
                }
                const double depth = *weighed;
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
    const auto leftOut = [&](size_t j) {
        return !tracks[j]->Measured.Found && tracks[j]->Measured.Why == SyncorAnalysisReason::CombsTheSum;
    };
    std::vector<std::pair<size_t, SyncorMeasurement>> earlier;
    earlier.swap(LeftForTheSum);
    for (auto back = earlier.rbegin(); back != earlier.rend(); ++back) {
        if (!leftOut(back->first)) continue;
        tracks[back->first]->Measured = back->second;
        if (measured() < 2 || combs()) tracks[back->first]->Measured = kept;
    }
    // A reference that measures nobody is not measured either.
    if (measured() < 2) {
        for (Slot* slot : tracks) {
            if (slot->Measured.Found) slot->Measured = kept;
        }
    }
    for (const auto& entry : earlier) {
        if (leftOut(entry.first)) LeftForTheSum.push_back(entry);
    }
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (entering[j].Found && leftOut(j)) LeftForTheSum.emplace_back(j, entering[j]);
    }
}

bool SyncorGroup::WeighsMostThrough(int32_t i, int32_t reference, int32_t chosen,
                                    const SyncorSourceMap::Placement& found) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
    SyncorCorrelator& correlator = *Job.Correlator;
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
    const SyncorCorrelator::Result whole =
        correlator.Correlate(GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[static_cast<size_t>(i)]), found.Lag,
                             kPlacementReach, false);
    if ((whole.Kind != SyncorCorrelator::Verdict::Found && whole.Kind != SyncorCorrelator::Verdict::Imprecise) ||
        whole.Inverted != found.Inverted || std::abs(whole.Lag - found.Lag) > 1) {
        return false;
    }
    return true;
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
void SyncorGroup::TellTheHeldBack(int32_t reference, const std::vector<SyncorSourceMap::Placement>& heldBack,
                                  const std::vector<int32_t>& heldThrough) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
    SyncorSumNotch& sums = Job.Correlator->SumNotch;
    std::vector<SyncorSourceMap::Shift> shifts;
    // How the tracks play with what is measured of them, as the sum check weighs them.
    const auto play = [&] {
        shifts.clear();
        int32_t latest = INT32_MIN;
        for (const Slot* slot : tracks) {
            if (slot->Measured.Found) latest = std::max(latest, slot->Measured.Lag);
        }
        for (const Slot* slot : tracks) {
            const SyncorMeasurement& result = slot->Measured;
            shifts.push_back(result.Found ? SyncorSourceMap::Shift{std::max(latest - result.Lag + slot->UserDelay, 0),
                                                                   result.Inverted}
                                          : slot->Played);
        }
        return sums.Measure(shifts);
    };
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
            applied = play();
        }
        // Where it would line up: through the instrument placed, and through every other instrument that both hear,
        // as another may weigh nearly as much; a kick drum's among them, which the rule does not go through, and whose
        // microphone may not have been found to be a close one. The sum must come out deeper at every one of those
        // places for lining the track up to comb it.
        std::vector<std::pair<int32_t, bool>> places = {{heldBack[j].Lag, heldBack[j].Inverted}};
        for (int32_t c = 0; c < static_cast<int32_t>(tracks.size()); ++c) {
            const SyncorSourceMap::Peak& legTrack = map.GetPeak(c, i);
            const SyncorSourceMap::Peak& legBase = map.GetPeak(c, reference);
            const bool kick = map.GetShareBelow(c, kKickBand) >= kKickShare;
            if ((!map.IsClose(c) && !kick) || c == i || c == reference || !legTrack.Valid || !legBase.Valid) continue;
            const auto lag = static_cast<int32_t>(std::lround(legBase.Lag - legTrack.Lag));
            if (std::abs(lag) <= Job.MaxLag) places.emplace_back(lag, legTrack.Inverted != legBase.Inverted);
        }
        // A reference that measured nobody plays with the track as the two would line up.
        SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
        const SyncorMeasurement kept = result, ownKept = own;
        if (!own.Found) own = {true, SyncorAnalysisReason::None, 0, false};
        bool combs = true;
        for (const auto& [lag, inverted] : places) {
            result = {true, SyncorAnalysisReason::None, lag, inverted};
            combs = combs && *applied - play() > kTolerance;
            if (!combs) break;
        }
        result = kept;
        own = ownKept;
        // Only a placement that the rule would have made, but for the lag: asked last, as it costs the most.
        if (combs && WeighsMostThrough(i, reference, heldThrough[j], heldBack[j]))
            result.Why = SyncorAnalysisReason::CombsTheSum;
    }
}

void SyncorGroup::ExplainTheReference(int32_t reference) {
    const Slots& tracks = Job.Tracks;
    std::vector<const SyncorMeasurement*> others, related;
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (j != static_cast<size_t>(reference)) others.push_back(&tracks[j]->Measured);
    }
    if (std::any_of(others.begin(), others.end(), [](const SyncorMeasurement* other) { return other->Found; })) return;
    // What keeps it from the others is what keeps each of them from it; one that shares no sound with it says nothing
    // of the rest.
    std::copy_if(others.begin(), others.end(), std::back_inserter(related),
                 [](const SyncorMeasurement* other) { return other->Why != SyncorAnalysisReason::NoCommonSignal; });
    const auto any = [&](SyncorAnalysisReason why) {
        return std::any_of(related.begin(), related.end(),
                           [&](const SyncorMeasurement* other) { return other->Why == why; });
    };
    const auto all = [&](SyncorAnalysisReason why) {
        return std::all_of(related.begin(), related.end(),
                           [&](const SyncorMeasurement* other) { return other->Why == why; });
    };
    SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
    own = {false, SyncorAnalysisReason::SeveralSources, 0, false};
    if (any(SyncorAnalysisReason::CombsTheSum)) {
        own.Why = SyncorAnalysisReason::CombsTheSum;
    } else if (related.empty()) {
        own.Why = SyncorAnalysisReason::NoCommonSignal;
    } else if (all(SyncorAnalysisReason::BeyondMaximumDelay)) {
        // As far from the nearest of them as it lies from the reference.
        const SyncorMeasurement* nearest = *std::min_element(
            related.begin(), related.end(), [](auto* a, auto* b) { return std::abs(a->Lag) < std::abs(b->Lag); });
        own = {false, SyncorAnalysisReason::BeyondMaximumDelay, -nearest->Lag, false};
    } else if (!any(SyncorAnalysisReason::SeveralSources) && any(SyncorAnalysisReason::Inconsistent)) {
        own.Why = SyncorAnalysisReason::Inconsistent;
    } else if (!any(SyncorAnalysisReason::SeveralSources) && any(SyncorAnalysisReason::Imprecise)) {
        own.Why = SyncorAnalysisReason::Imprecise;
    }
}

SyncorCorrelator::Track SyncorGroup::GetCorrelatorTrack(const Slot& slot) {
    return {slot.Capture.Samples.data(), slot.Capture.Sampled.data(), &slot.Capture.Energy, slot.StartOffset};
}

void SyncorGroup::PlaceLowDrumsOnOwnHits(int32_t reference, int32_t earliest, int32_t latest) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
    if (map.IsClose(reference) || map.CountClose() < 2) return;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const double rate = base.Capture.Rate;
    const int32_t common = std::max(base.Capture.GetHalf() - (latest - earliest), 2);
    OwnHitBands bands(base.Capture.Samples.data(), rate);
    bool any = false;
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        SyncorSourceMap::Placement& placed = Job.Placements[j];
        if (i == reference || result.Found || result.Why != SyncorAnalysisReason::SeveralSources || !map.IsClose(i))
            continue;
        // Every other close microphone is only told how far it lies, where its hits say it lies past the search.
        const bool low =
            map.GetShareBelow(i, kLowDrumBand) >= kLowDrumShare && map.GetShareBelow(i, kKickBand) < kFaintKickShare;
        const Slot& drum = *tracks[j];
        const int32_t from = latest - drum.StartOffset;
        // Fewer hits than must agree tell nothing, as a spot microphone's singer seldom gives them: no click band is
        // made, nor any hit's correlation.
        const OwnHitBands::Own own = bands.Get(drum.Capture.Samples.data(), drum.Capture.GetLength(), from, common,
                                               static_cast<size_t>(kOwnHitsAgreeing));
        if (own.Hits.size() < static_cast<size_t>(kOwnHitsAgreeing)) continue;
        // Each hit's correlation serves the search and the one a little further.
        const auto reach = static_cast<int32_t>(kOwnHitsReach * Job.MaxLag);
        const std::vector<std::vector<double>> rows =
            CorrelateHits(own.Click, from, bands.GetHeard(), latest - base.StartOffset, own.Hits, reach, common, rate);
        // At a high rate a sample is shorter than the hits' tops scatter: they tell only how far the drum lies.
        const auto found =
            low && rate < kTomRate ? PlaceByOwnHits(rows, reach, Job.MaxLag, kOwnHitClear, rate) : std::nullopt;
        if (!found) {
            // Searched a little further, its hits may agree on a lag just past the search: it lies that far.
            const auto far = PlaceByOwnHits(rows, reach, reach, kOwnHitFarClear, rate);
            if (!far) continue;
            const auto farLag = static_cast<int32_t>(std::lround(far->first));
            // Another drum's hits may agree on the head further from the room: past the search by more than that.
            const int32_t past = low ? 2 : std::max(2, static_cast<int32_t>(std::lround(kHeadsApartSeconds * rate)));
            if (std::abs(farLag - kWindowCentre) < Job.MaxLag + past) continue;
            placed = {.Kind = SyncorSourceMap::Verdict::Beyond, .Lag = farLag};
            result = {false, SyncorAnalysisReason::BeyondMaximumDelay, farLag, false};
            continue;
        }
        const auto lag = static_cast<int32_t>(std::lround(found->first));
        placed = {.Kind = SyncorSourceMap::Verdict::Measured, .Lag = lag, .Inverted = found->second};
        result = {true, SyncorAnalysisReason::None, lag, found->second};
        any = true;
    }
    if (any) tracks[static_cast<size_t>(reference)]->Measured = {true, SyncorAnalysisReason::None, 0, false};
}

void SyncorGroup::LeaveOutOffTheClick(int32_t reference, int32_t earliest, int32_t latest) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
    const Slot& base = *tracks[static_cast<size_t>(reference)];
    const double rate = base.Capture.Rate;
    const int32_t common = std::max(base.Capture.GetHalf() - (latest - earliest), 2);
    const auto reach = static_cast<int32_t>(std::lround(kClickReachSeconds * rate));
    OwnHitBands bands(base.Capture.Samples.data(), rate);
    for (size_t j = 0; j < tracks.size(); ++j) {
        const auto i = static_cast<int32_t>(j);
        SyncorMeasurement& result = tracks[j]->Measured;
        SyncorSourceMap::Placement& placed = Job.Placements[j];
        if (i == reference || !result.Found || !map.IsClose(i) || -result.Lag < kClickBehindSeconds * rate) continue;
        if (!IsKickDrum(map, i, placed, rate) && !HoldsAFaintKick(map, i)) continue;
        const Slot& kick = *tracks[j];
        const int32_t from = latest - kick.StartOffset;
        const OwnHitBands::Own own = bands.Get(kick.Capture.Samples.data(), kick.Capture.GetLength(), from, common);
        const double top = GetHitsTop(own.Click, from, bands.GetHeard(), latest - base.StartOffset, own.Hits,
                                      result.Lag, result.Inverted, reach, common, rate);
        if (!(std::fabs(top) > kClickOff)) continue;
        placed.Kind = SyncorSourceMap::Verdict::SeveralSources;
        result = {false, SyncorAnalysisReason::SeveralSources, 0, false};
    }
}

void SyncorGroup::PlaceCloseBySystem(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
    const auto count = tracks.size();
    // A drum's two microphones carry one drum: the system could share it between them in any way. The first of them
    // stands for the drum, and neither is placed by the system.
    std::vector<bool> twinned, dropped;
    FindTwins(reference, twinned, dropped);
    // Only a close microphone: its own instrument plays, where a drum's microphone that hardly plays holds other
    // drums' bleed, on which the system places it as clearly. Not a kick drum's (`IsKickDrum`, `HoldsAFaintKick`):
    // its two heads reach the reference a few samples apart, and which of them the system finds, and how clearly,
    // changes with where "Analyse" is pressed.
    const auto placeable = [&](size_t j) {
        const auto i = static_cast<int32_t>(j);
        return j != static_cast<size_t>(reference) && !twinned[j] && !unrelated[j] && map.IsClose(i) &&
               map.GetShareBelow(i, kKickBand) < kKickBodyShare && !HoldsAFaintKick(map, i) &&
               IsLeftOutFor(tracks[j]->Measured,
                            {SyncorAnalysisReason::SeveralSources, SyncorAnalysisReason::Inconsistent,
                             SyncorAnalysisReason::Imprecise, SyncorAnalysisReason::NoCommonSignal});
    };
    const SyncorCapture& first = tracks.front()->Capture;
    const double rate = first.Rate;
    // A close microphone lined up already, which the system may move onto its own drum (`kSystemMovesFromRate`).
    const auto movable = [&](size_t j) {
        return rate >= kSystemMovesFromRate && j != static_cast<size_t>(reference) && !twinned[j] && !unrelated[j] &&
               map.IsClose(static_cast<int32_t>(j)) && tracks[j]->Measured.Found;
    };
    bool wanted = false;
    for (size_t j = 0; j < count; ++j) wanted = wanted || placeable(j) || movable(j);
    if (!wanted) return;
    // The close microphones lined up already tell, before anything is solved, whether the reference stands above the
    // kit. (On the simulated sets and five batches of sets made after them, of 601 analyses against a reference that
    // is no close microphone, this left 366 unsolved, none of them one where the system lined a track up.)
    std::vector<double> lined;
    for (size_t j = 0; j < count; ++j) {
        const SyncorMeasurement& result = tracks[j]->Measured;
        if (j != static_cast<size_t>(reference) && result.Found && map.IsClose(static_cast<int32_t>(j))) {
            lined.push_back(-result.Lag / rate);
        }
    }
    if (!LiesAboveTheKit(lined)) return;
    std::vector<size_t> inputTracks;
    std::vector<SyncorArrivalSystem::Arrival> arrivals;
    SolveTheReference(reference, dropped, inputTracks, arrivals);
    std::vector<double> clearLags;
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        if (map.IsClose(static_cast<int32_t>(inputTracks[k])) && arrivals[k].Confidence > kSystemMedianClear) {
            clearLags.push_back(arrivals[k].Lag / rate);
        }
    }
    if (!LiesAboveTheKit(clearLags)) return;
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        const size_t j = inputTracks[k];
        SyncorMeasurement& result = tracks[j]->Measured;
        if (!movable(j) || arrivals[k].Inverted != result.Inverted || arrivals[k].Confidence <= kSystemMedianClear) {
            continue;
        }
        const double off = std::fabs(-arrivals[k].Lag - result.Lag);
        if (off < kSystemFarEnough || off > kSystemNearSamples || arrivals[k].Width > kSystemSharpSeconds * rate) {
            continue;
        }
        const auto lag = static_cast<int32_t>(std::lround(-arrivals[k].Lag));
        if (std::abs(lag - kWindowCentre) >= Job.MaxLag) continue;
        result.Lag = lag;
        Job.Placements[j].Lag = lag;
    }
    bool any = false;
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        const size_t j = inputTracks[k];
        if (!placeable(j) || arrivals[k].Confidence <= kSystemClear) continue;
        const auto lag = static_cast<int32_t>(std::lround(-arrivals[k].Lag));
        if (std::abs(lag - kWindowCentre) >= Job.MaxLag) continue;
        Job.Placements[j] = {.Kind = SyncorSourceMap::Verdict::Measured, .Lag = lag, .Inverted = arrivals[k].Inverted};
        tracks[j]->Measured = {true, SyncorAnalysisReason::None, lag, arrivals[k].Inverted};
        any = true;
    }
    if (any) {
        SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
        if (!own.Found) own = {true, SyncorAnalysisReason::None, 0, false};
    }
}

void SyncorGroup::FindTwins(int32_t reference, std::vector<bool>& twinned, std::vector<bool>& dropped) const {
    const SyncorSourceMap& map = Job.Correlator->Sources;
    const size_t count = Job.Tracks.size();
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

void SyncorGroup::SolveTheReference(int32_t reference, const std::vector<bool>& dropped,
                                    std::vector<size_t>& inputTracks,
                                    std::vector<SyncorArrivalSystem::Arrival>& arrivals) {
    Solves& solved = Job.Solved;
    for (const Solves::Solve& done : solved.Done) {
        if (done.Far == reference && done.Dropped == dropped) {
            inputTracks = done.InputTracks;
            arrivals = done.Arrivals;
            return;
        }
    }
    const Slots& tracks = Job.Tracks;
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

void SyncorGroup::DropTheSolves() {
    Job.Solved = {};
}

void SyncorGroup::TellTheFarBySystem(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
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
        const int32_t past = std::abs(lag - kWindowCentre) - Job.MaxLag;
        if (past <= 1 || (past < clearPast && map.GetShareBelow(i, kKickBand) < kKickBodyShare)) continue;
        Job.Placements[j] = {.Kind = SyncorSourceMap::Verdict::Beyond, .Lag = lag};
        tracks[j]->Measured = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorGroup::PlaceFarBySystem(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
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
        if (mine == inputTracks.size() || clearLags.empty() || GetMedian(clearLags) < kSystemAboveKitSeconds) continue;
        const SyncorArrivalSystem::Arrival& arrival = arrivals[mine];
        if (!(arrival.Confidence > kFarSystemClear) || arrival.Width > kSystemSharpSeconds * rate ||
            arrival.Lag < kSystemAboveKitSeconds * rate) {
            continue;
        }
        const auto lag = static_cast<int32_t>(std::lround(arrival.Lag));
        const int32_t past = std::abs(lag - kWindowCentre) - Job.MaxLag;
        if (past < 0) {
            Job.Placements[j] = {.Kind = SyncorSourceMap::Verdict::Measured, .Lag = lag, .Inverted = arrival.Inverted};
            tracks[j]->Measured = {true, SyncorAnalysisReason::None, lag, arrival.Inverted};
            placed = true;
        } else if (past > kSystemClearPastSeconds * rate) {
            Job.Placements[j] = {.Kind = SyncorSourceMap::Verdict::Beyond, .Lag = lag};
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

/// A pair's second microphone stands beside its first one, and the group's solve leaves it out as that one's twin:
/// where the first was told that it lies beyond the search, nothing told the second, which lies as far. Only where both
/// lie past the edge by more than two such tracks can lie apart, so that a snare's two microphones, whose drum's heads
/// may reach the room on either side of the edge, are not told so. (On the simulated recordings at five capture
/// starts and on eighteen batches of sets made after them, every press of the long ones counted, 2 tracks at each start
/// and 17 on the batches were so told, each within a tenth of one of the choices of its truth: pairs' right
/// microphones against the left hall microphone, 635 samples for a truth of 554 to 653 in one choir, a long choir's
/// room and pair microphones beside each other at 11 presses, and snares' bottom microphones against the room. One at
/// each start and 4 on the batches had been told a reason that was untrue; none lies within reach.)
void SyncorGroup::TellTheFarBesideTheTold(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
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
            const int32_t past = std::abs(lag - kWindowCentre) - Job.MaxLag;
            const int32_t farPast = std::abs(far.Lag - kWindowCentre) - Job.MaxLag;
            if (std::min(past, farPast) <= apart) continue;
            told[j] = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
            break;
        }
    }
    for (size_t j = 0; j < count; ++j) {
        if (told[j].Why != SyncorAnalysisReason::BeyondMaximumDelay) continue;
        Job.Placements[j] = {.Kind = SyncorSourceMap::Verdict::Beyond, .Lag = told[j].Lag};
        tracks[j]->Measured = told[j];
    }
}

void SyncorGroup::ConfirmNearMisses(int32_t reference, const std::vector<bool>& unrelated) {
    const Slots& tracks = Job.Tracks;
    const SyncorSourceMap& map = Job.Correlator->Sources;
    const size_t count = tracks.size();
    if (map.IsClose(reference)) return;
    // Only a track whose own peak against the reference stood just short of placing it, or a pair's second
    // microphone: the solve is paid for those alone.
    const auto nearMiss = [&](size_t j) {
        if (j == static_cast<size_t>(reference) || unrelated[j] ||
            !IsLeftOutFor(tracks[j]->Measured, {SyncorAnalysisReason::SeveralSources})) {
            return false;
        }
        const SyncorSourceMap::Peak& own = map.GetPeak(static_cast<int32_t>(j), reference);
        return own.Valid && own.Clearance >= kNearMissClear && own.Clearance < SyncorSourceMap::kClear;
    };
    const double rate = tracks.front()->Capture.Rate;
    // Or a track just behind the reference, neither of them with an instrument of its own, whose peak against it and
    // the reference's against it agree (`kPairTwinSeconds`). Not one before it: a microphone beside the kit, as a
    // tom's whose drum hardly plays, hears every drum before the overheads do.
    const auto pairTwin = [&](size_t j) {
        const auto i = static_cast<int32_t>(j);
        if (j == static_cast<size_t>(reference) || unrelated[j] || map.IsClose(i) ||
            !IsLeftOutFor(tracks[j]->Measured, {SyncorAnalysisReason::SeveralSources})) {
            return false;
        }
        const SyncorSourceMap::Peak& own = map.GetPeak(i, reference);
        const SyncorSourceMap::Peak& back = map.GetPeak(reference, i);
        return own.Valid && back.Valid && own.Inverted == back.Inverted &&
               std::fabs(own.Lag + back.Lag) <= kNearMissAgreement && own.Lag > 0 && own.Lag <= kPairTwinSeconds * rate;
    };
    bool wanted = false;
    for (size_t j = 0; j < count; ++j) wanted = wanted || nearMiss(j) || pairTwin(j);
    if (!wanted) return;
    std::vector<bool> twinned, dropped;
    FindTwins(reference, twinned, dropped);
    std::vector<size_t> inputTracks;
    std::vector<SyncorArrivalSystem::Arrival> arrivals;
    SolveTheReference(reference, dropped, inputTracks, arrivals);
    bool any = false;
    for (size_t k = 0; k < inputTracks.size(); ++k) {
        const size_t j = inputTracks[k];
        const SyncorSourceMap::Peak& own = map.GetPeak(static_cast<int32_t>(j), reference);
        const SyncorArrivalSystem::Arrival& solved = arrivals[k];
        const bool clear = (nearMiss(j) && solved.Confidence > kNearMissConfirmed) ||
                           (pairTwin(j) && solved.Confidence > kPairTwinConfirmed);
        if (!clear || solved.Inverted != own.Inverted || std::fabs(-solved.Lag - own.Lag) > kNearMissAgreement ||
            solved.Width > kSystemSharpSeconds * rate) {
            continue;
        }
        const auto lag = static_cast<int32_t>(std::lround(own.Lag));
        if (std::abs(lag - kWindowCentre) >= Job.MaxLag) continue;
        Job.Placements[j] = {.Kind = SyncorSourceMap::Verdict::Measured, .Lag = lag, .Inverted = own.Inverted};
        tracks[j]->Measured = {true, SyncorAnalysisReason::None, lag, own.Inverted};
        any = true;
    }
    if (any) {
        SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
        if (!own.Found) own = {true, SyncorAnalysisReason::None, 0, false};
    }
}
