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

}  // namespace

void SyncorDelayAnalysis::TellTheFarWithNothingNearer(SyncorSourceMap& map, int32_t reference,
                                                      const std::vector<bool>& partners) {
    if (!map.IsClose(reference) || !MostHearUpright(map, reference)) return;
    const Slots& tracks = Tracks;
    const int32_t farthest = map.GetFarthest();
    const double reach = kFarOwnReach * MaxLag;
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
        const SyncorCorrelator::Far whole = FindWholeFar(reference, j, farthest);
        if (!notNearer(whole.Lag) || !SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, far.Lag, false};
    }
}

std::vector<bool> SyncorDelayAnalysis::ToldFarOnTheirOwn(SyncorSourceMap& map, int32_t reference) const {
    const Slots& tracks = Tracks;
    std::vector<bool> told(tracks.size(), false);
    for (size_t k = 0; k < tracks.size(); ++k) {
        const SyncorMeasurement& result = tracks[k]->Measured;
        const auto track = static_cast<int32_t>(k);
        told[k] = track != reference && !result.Found && result.Why == SyncorAnalysisReason::BeyondMaximumDelay &&
                  (map.IsClose(track) || map.HearsOwnSoundFirst(track));
    }
    return told;
}

void SyncorDelayAnalysis::TellTheFarAmongTheOthers(SyncorSourceMap& map, int32_t reference,
                                                   const std::vector<bool>& partners) {
    const Slots& tracks = Tracks;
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
        if (!std::all_of(lags.begin(), lags.end(), near) || std::abs(lag) < kFarOwnReach * MaxLag) continue;
        // One told a distance of its own that strays far from all of theirs, or well further, lies on a reflection.
        if (!left && std::abs(result.Lag - lag) <= kFarAmongStray * std::abs(lag) && !reflected(result.Lag)) continue;
        if (left && !SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorDelayAnalysis::TellTheFarThroughTheSingers(SyncorSourceMap& map, int32_t reference,
                                                      const std::vector<bool>& partners) {
    const Slots& tracks = Tracks;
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
                std::abs(between.Lag) > MaxLag) {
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
        if (std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * MaxLag) continue;
        if (!SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorDelayAnalysis::TellTheFarByTheWhole(SyncorSourceMap& map, int32_t reference,
                                               const std::vector<bool>& partners) {
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t farthest = map.GetFarthest();
    const double reach = kWholeReach * MaxLag;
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
        const SyncorCorrelator::Far whole = FindWholeFar(reference, j, farthest);
        const bool shortOfIt = std::any_of(lags.begin(), lags.end(), [&](const std::pair<int32_t, double>& lag) {
            return (lag.first < 0) == (whole.Lag < 0) && std::abs(lag.first) <= std::abs(whole.Lag) &&
                   std::abs(lag.first) >= (1 - kWholeShort) * std::abs(whole.Lag);
        });
        if (whole.Clearance < kWholeStandsOut || std::abs(whole.Lag) < reach || !shortOfIt) continue;
        if (!SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, whole.Lag, false};
    }
}

void SyncorDelayAnalysis::TellTheFarByTheArrival(SyncorSourceMap& map, int32_t reference,
                                                 const std::vector<bool>& partners) {
    // A close reference's own instrument reaches the track through the hall, whose early reflections the arrival and
    // the whole captures' peak may share: `TellTheFarThroughTheNearest` tells those tracks.
    if (map.IsClose(reference)) return;
    const Slots& tracks = Tracks;
    const int32_t farthest = map.GetFarthest();
    const double reach = kFarOwnReach * MaxLag;
    for (const int32_t j : FindLeftOutWithoutOwn(map, reference)) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (result.Why != SyncorAnalysisReason::SeveralSources && result.Why != SyncorAnalysisReason::Imprecise)
            continue;
        SyncorSourceMap::Arrival arrival;
        map.FindBeyond(j, reference, arrival);
        if (arrival.Clearance < kArrivalStandsOut || std::abs(arrival.Lag) < reach) continue;
        // The whole captures' far peak costs a transform of theirs: only where the arrival stands out.
        const SyncorCorrelator::Far whole = FindWholeFar(reference, j, farthest);
        if (whole.Clearance < kArrivalWhole ||
            std::abs(whole.Lag - arrival.Lag) > kFarPeakAgree * std::abs(arrival.Lag)) {
            continue;
        }
        if (!SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, arrival.Lag, false};
    }
}

void SyncorDelayAnalysis::TellTheFarThroughTheNearest(SyncorSourceMap& map, int32_t reference,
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
    const Slots& tracks = Tracks;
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
    if (std::abs(behind) > kNearestSinger * MaxLag) return;
    const double reach = kFarOwnReach * MaxLag;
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

void SyncorDelayAnalysis::TellTheFarConfirmedByTheClose(SyncorSourceMap& map, int32_t reference,
                                                        const std::vector<bool>& partners) {
    if (!map.IsClose(reference)) return;
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const double reach = kFarOwnReach * MaxLag;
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

void SyncorDelayAnalysis::TellTheFarByConfirmedSums(SyncorSourceMap& map, int32_t reference,
                                                    const std::vector<bool>& partners) {
    if (map.IsClose(reference)) return;
    const Slots& tracks = Tracks;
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
                std::abs(far.Lag) < MaxLag + 2) {
                continue;
            }
            const int32_t sum = far.Lag + partner.Lag;
            if (std::abs(sum) < MaxLag + 2) within = true;
            sums.push_back(sum);
        }
        if (within || sums.size() < kFarChains) continue;
        const auto [lag, agreeing] = FindConsensus(sums, SyncorSourceMap::kFarZone);
        if (agreeing < sums.size() || std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * MaxLag ||
            !SharesSound(reference, j, map.GetFarthest(), partners)) {
            continue;
        }
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}
