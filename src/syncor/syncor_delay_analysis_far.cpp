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

/// Once every other way has left a track out, one sum says where it lies where the arrival of that close
/// microphone's correlation with it lies within a sample of its far peak, both standing this many times above the
/// rest. (On the simulated recordings and sixteen batches of other seeds, so 10 more far tracks were told their
/// distance at the analyses from the first press, each within a tenth of one of its choices: hard kits' far room
/// microphones against the room's, 1.02 to 1.6 times "Maximum delay" away, and choir hall microphones against a
/// pair's. Of the tracks within reach, such a sum stood at most 1.44 times above the rest; one through another
/// singer's spot microphone, 20 % short of a hall microphone's distance, 1.86 times.)
constexpr double kFarSureSum = 2.0;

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

/// Where they do not, a close microphone lies beyond "Maximum delay" where the whole captures' far peak, at least
/// `kFarOwnReach` times "Maximum delay" away, stands this many times above the rest and clearer than the frames' far
/// peak and arrival. (On the simulated choirs and five batches of other seeds, 8 spot microphones against a hall's
/// microphone were told so, each within a tenth of its distance, standing 1.27 to 1.68 times above the rest; the
/// three that lay on a reflection 12 to 32 % further stood 1.15 to 1.19 times above it, and one at 1.37 times stood
/// below its arrival. Counted for tracks not found to be close microphones, a pair's microphone and a spot microphone
/// lay on reflections at up to 1.57 times.)
constexpr double kFarWholeClear = 1.25;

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

/// Whether the whole captures' far peak `whole` lies on the other head of the drum whose first head the frames place
/// `lag` samples from the reference: inverted, further from it, and within `kCloseHeads` of that distance.
bool LiesOnTheOtherHead(const SyncorCorrelator::Far& whole, int32_t lag) {
    const int32_t further = lag < 0 ? lag - whole.Lag : whole.Lag - lag;
    return whole.Inverted && further > 0 && further <= kCloseHeads * std::abs(lag);
}

/// How far above the rest an estimate of a far track's distance must stand to count: with `level`, the ones that stand
/// level with it count too.
double GetLeastFarEstimate(bool level) {
    return level ? kFarLevelEstimate : kFarEstimate;
}

/// Whether the frames' estimates, agreeing on `lag`, lie a little short of the whole captures' far peak `whole`, on
/// its side, where that peak stands out well beyond a window of `maxLag` samples (`kWholeShort`).
bool LiesShortOfTheWhole(const SyncorCorrelator::Far& whole, int32_t lag, int32_t maxLag) {
    return whole.Clearance >= kWholeStandsOut && std::abs(whole.Lag) >= kWholeReach * maxLag &&
           (whole.Lag < 0) == (lag < 0) && std::abs(lag) <= std::abs(whole.Lag) &&
           std::abs(lag) >= (1 - kWholeShort) * std::abs(whole.Lag);
}

/// Whether `lag` lies within `SyncorSourceMap::kFarZone` of the distance of `other`.
bool LiesNear(int32_t lag, int32_t other) {
    return std::abs(lag - other) <= SyncorSourceMap::kFarZone * std::abs(other);
}

/// Whether the whole captures' far peak `whole` is the highest beyond the search and lies near the frames' far peak
/// `far`, the two together standing `kFarTogether` times above the rest.
bool StandsOutWithTheWhole(const SyncorSourceMap::Placement& far, const SyncorCorrelator::Far& whole) {
    const bool highest = whole.Clearance >= 1.0;
    return highest && LiesNear(whole.Lag, far.Lag) && std::sqrt(whole.Clearance * far.Clearance) >= kFarTogether;
}

/// Whether the whole captures' far peak `whole` lies on the side of the frames' far peak `far`, well nearer than it,
/// and still beyond a tenth of the window of `maxLag` samples: where a reflection cannot lie.
bool IsTheDirectSound(const SyncorCorrelator::Far& whole, const SyncorSourceMap::Placement& far, int32_t maxLag) {
    return (whole.Lag < 0) == (far.Lag < 0) && std::abs(whole.Lag) < std::abs(far.Lag) &&
           !LiesNear(whole.Lag, far.Lag) && std::abs(whole.Lag) >= (1 + SyncorSourceMap::kFarZone) * maxLag;
}

}  // namespace

/// The whole captures' far peak of a track against the reference, found when first asked: it costs a transform of
/// theirs, so only where it may decide.
class SyncorDelayAnalysis::WholeFarWhenAsked {
public:
    WholeFarWhenAsked(SyncorDelayAnalysis& analysis, int32_t reference, int32_t j, int32_t farthest)
        : Analysis(analysis), Reference(reference), Track(j), Farthest(farthest) {}
    const SyncorCorrelator::Far& Get() {
        if (!Found) Found = Analysis.FindWholeFar(Reference, Track, Farthest);
        return *Found;
    }

private:
    SyncorDelayAnalysis& Analysis;
    int32_t Reference, Track, Farthest;
    std::optional<SyncorCorrelator::Far> Found;
};

/// The sums through the close microphones that name a far track's distance, and the middle one of them.
struct SyncorDelayAnalysis::FarSums {
    std::vector<int32_t> Sums;
    int32_t Lag = 0;

    /// Whether `other` lies within `part` of the middle sum's distance of it.
    bool Within(int32_t other, double part) const { return std::abs(other - Lag) <= part * std::abs(Lag); }
    /// Whether every sum does.
    bool Agree(double part) const {
        return std::all_of(Sums.begin(), Sums.end(), [&](int32_t sum) { return Within(sum, part); });
    }
};

SyncorDelayAnalysis::FarSums SyncorDelayAnalysis::FindTheMiddleSum(std::vector<int32_t> sums) {
    std::sort(sums.begin(), sums.end());
    FarSums found{std::move(sums)};
    found.Lag = found.Sums[(found.Sums.size() - 1) / 2];
    // A sum through a microphone whose far peak lies on another instrument strays: where twice as many sums as stray
    // agree closely, and at least `kFarChains`, those say where the track lies.
    const auto close = static_cast<size_t>(std::count_if(found.Sums.begin(), found.Sums.end(),
                                                         [&](int32_t sum) { return found.Within(sum, kChainsAgree); }));
    if (close >= kFarChains && close < found.Sums.size() && close >= 2 * (found.Sums.size() - close)) {
        std::erase_if(found.Sums, [&](int32_t sum) { return !found.Within(sum, kChainsAgree); });
        found.Lag = found.Sums[(found.Sums.size() - 1) / 2];
    }
    return found;
}

SyncorSourceMap::Placement SyncorDelayAnalysis::FindBeyond(SyncorSourceMap& map, int32_t reference, int32_t j,
                                                           const SyncorSourceMap::Placement& placed,
                                                           const std::vector<bool>& partners) {
    using Verdict = SyncorSourceMap::Verdict;
    SyncorSourceMap::Arrival arrival;
    const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
    // The pairs' peaks reach twice as far as "Maximum delay": one there that is not the far search's peak may be
    // another instrument's, or the flank of one further still.
    if (placed.Kind == Verdict::Beyond && far.Kind == Verdict::Beyond && LiesNear(far.Lag, placed.Lag)) return placed;
    const SyncorSourceMap::Placement otherwise =
        placed.Kind == Verdict::Beyond ? SyncorSourceMap::Placement{Verdict::SeveralSources} : placed;
    if (far.Kind != Verdict::Beyond) return otherwise;
    if (far.Clearance >= kFarByFrames) return far;
    WholeFarWhenAsked whole(*this, reference, j, map.GetFarthest());
    // Where the frames' far peak stands out less, the whole captures must find it too, within a tenth of its distance,
    // and the two together stand out well.
    if (far.Clearance >= kFarHint && StandsOutWithTheWhole(far, whole.Get())) return far;
    const std::optional<SyncorSourceMap::Placement> arrived =
        FindBeyondByTheArrival(map, reference, j, far, arrival, whole, partners);
    return arrived ? *arrived : otherwise;
}

// Or where the energy of the frames' correlations arrives there together. Nearer to the window's edge, where a peak
// within reach may still raise the envelope, both must stand out alike and lie within `kFarAtEdge` of the distance of
// each other, about 5 samples at a window of 480: the far peak's clearance counts every value within the window, so no
// flank of a peak there stands so high. (On the simulated kits, the three tracks told so, 980 to 991 samples away with
// a window of 960, had their far peak and arrival on one sample.)
std::optional<SyncorSourceMap::Placement> SyncorDelayAnalysis::FindBeyondByTheArrival(
    SyncorSourceMap& map, int32_t reference, int32_t j, const SyncorSourceMap::Placement& far,
    const SyncorSourceMap::Arrival& arrival, WholeFarWhenAsked& whole, const std::vector<bool>& partners) {
    const bool outside = std::abs(far.Lag) >= (1 + SyncorSourceMap::kFarZone) * MaxLag;
    const bool onOne = std::abs(arrival.Lag - far.Lag) <= kFarAtEdge * std::abs(far.Lag) &&
                       far.Clearance >= kFarArrival && std::abs(far.Lag) >= MaxLag + 2;
    if (!((outside || onOne) && arrival.Clearance >= kFarArrival && LiesNear(arrival.Lag, far.Lag) &&
          SharesSound(reference, j, map.GetFarthest(), partners))) {
        return std::nullopt;
    }
    // The frames' far peak and their envelope's arrival come from one correlation and may rest on one reflection
    // together. A reflection arrives after the direct sound, never before: where the whole captures' far peak lies
    // well nearer, still beyond the search, and stands clearly higher above the rest than the frames' one, it is the
    // direct sound.
    if (outside && whole.Get().Clearance >= std::max(1.0, kWholeOverFrames * far.Clearance) &&
        IsTheDirectSound(whole.Get(), far, MaxLag)) {
        SyncorSourceMap::Placement direct = far;
        direct.Lag = whole.Get().Lag;
        direct.Inverted = whole.Get().Inverted;
        direct.Clearance = whole.Get().Clearance;
        return direct;
    }
    return far;
}

void SyncorDelayAnalysis::TellTheFar(SyncorSourceMap& map, int32_t reference, const std::vector<bool>& unplaced,
                                     const std::vector<bool>& partners, bool surest) {
    const Slots& tracks = Tracks;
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
        std::vector<int32_t> sums, sure;
        AddTheSumsThroughTheClose(map, reference, j, sums, sure);
        if (sums.empty()) continue;
        const FarSums found = FindTheMiddleSum(std::move(sums));
        if (told) {
            if (found.Sums.size() >= kFarChains && found.Agree(SyncorSourceMap::kFarZone) &&
                found.Within(result.Lag, SyncorSourceMap::kFarZone) && std::abs(found.Lag) >= MaxLag + 2) {
                result.Lag = found.Lag;
            }
            continue;
        }
        const std::optional<int32_t> lag = NameTheDistanceBySums(map, reference, j, found, sure, surest);
        if (!lag || !SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, *lag, false};
    }
}

std::optional<int32_t> SyncorDelayAnalysis::NameTheDistanceBySums(SyncorSourceMap& map, int32_t reference, int32_t j,
                                                                  const FarSums& found, std::vector<int32_t>& sure,
                                                                  bool surest) {
    // Sums that agree closely lie on that instrument's arrival wherever it is beyond the window, while a track's own
    // far peak within a tenth of it may be the flank of a peak within reach.
    const bool chained = found.Sums.size() >= kFarChains && found.Agree(kChainsAgree);
    int32_t lag = found.Lag;
    const double reach = chained ? MaxLag + 2 : (1 + SyncorSourceMap::kFarZone) * MaxLag;
    bool named = !surest && std::abs(lag) >= reach && found.Agree(SyncorSourceMap::kFarZone);
    if (named && (found.Sums.size() < kFarChains || !found.Agree(kChainsAgree))) {
        // Fewer, or agreeing less, the track's own far peak or the arrival of its correlation's energy must lie
        // there too.
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
        named = far.Kind == SyncorSourceMap::Verdict::Beyond &&
                ((far.Clearance >= kFarHint && found.Within(far.Lag, SyncorSourceMap::kFarZone)) ||
                 (arrival.Clearance >= kFarHint && found.Within(arrival.Lag, SyncorSourceMap::kFarZone)));
    }
    if (surest && !sure.empty()) {
        // Once every other way has left it out, the sums whose far peak the arrival of their correlation's energy
        // places on the same sample, both standing out well, say where the track hears those microphones'
        // instruments.
        std::sort(sure.begin(), sure.end());
        lag = sure[(sure.size() - 1) / 2];
        named = true;
    }
    if (!named) return std::nullopt;
    return lag;
}

// A close microphone's instrument reaches the reference and the track from where it stands: its lag behind the
// reference plus the track's behind it is the track's behind the reference for that instrument.
void SyncorDelayAnalysis::AddTheSumsThroughTheClose(SyncorSourceMap& map, int32_t reference, int32_t j,
                                                    std::vector<int32_t>& sums, std::vector<int32_t>& sure) {
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    for (int32_t k = 0; k < count; ++k) {
        const SyncorMeasurement& partner = tracks[static_cast<size_t>(k)]->Measured;
        if (k == j || k == reference || !partner.Found || !map.IsClose(k)) continue;
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement far = map.FindBeyond(j, k, arrival);
        if (far.Kind == SyncorSourceMap::Verdict::Beyond && far.Clearance >= kFarThroughClose &&
            std::abs(far.Lag) >= MaxLag + 2) {
            sums.push_back(far.Lag + partner.Lag);
            if (far.Clearance >= kFarSureSum && arrival.Clearance >= kFarSureSum &&
                std::abs(arrival.Lag - far.Lag) <= 1 && std::abs(far.Lag + partner.Lag) >= MaxLag + 2) {
                sure.push_back(far.Lag + partner.Lag);
            }
        }
    }
}

/// Each left-out track's far peak and arrival against the reference, found once where another asks for them.
struct SyncorDelayAnalysis::FarEstimate {
    bool Known = false;
    SyncorSourceMap::Placement Far;
    SyncorSourceMap::Arrival Arrival;
};

void SyncorDelayAnalysis::TellTheFarByConsensus(SyncorSourceMap& map, int32_t reference,
                                                const std::vector<bool>& partners, bool level) {
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t farthest = map.GetFarthest();
    std::vector<int32_t> lags;
    std::vector<FarEstimate> estimates(tracks.size());
    for (int32_t j = 0; j < count; ++j) {
        SyncorMeasurement& result = tracks[static_cast<size_t>(j)]->Measured;
        if (j == reference || result.Found || result.Why == SyncorAnalysisReason::BeyondMaximumDelay) continue;
        if (!level && map.IsClose(j) && TellTheFarOnItsOwn(map, reference, j, partners)) continue;
        GatherTheFarEstimates(map, reference, j, level, estimates, lags);
        // The whole captures' far peak is one estimate more, and costs a transform of theirs: only where it may
        // decide.
        if (FindConsensus(lags, kFarConsensus).second + 1 < kFarEstimates) {
            if (!level) TellTheFarByItsPeak(map, reference, j, partners);
            continue;
        }
        const SyncorCorrelator::Far whole = FindWholeFar(reference, j, farthest);
        if (whole.Clearance >= GetLeastFarEstimate(level)) lags.push_back(whole.Lag);
        const auto [lag, agreeing] = FindConsensus(lags, kFarConsensus);
        if (agreeing < kFarEstimates || std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * MaxLag) {
            if (!level) TellTheFarByItsPeak(map, reference, j, partners);
            continue;
        }
        if (!SharesSound(reference, j, farthest, partners)) continue;
        // A microphone among the close ones hears its own instrument loudest: the whole captures' peak holds its
        // arrival where the frames' estimates agree a little short of it.
        const int32_t told = LiesShortOfTheWhole(whole, lag, MaxLag) && StandsAmongTheClose(map, j) ? whole.Lag : lag;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, told, false};
    }
}

void SyncorDelayAnalysis::GatherTheFarEstimates(SyncorSourceMap& map, int32_t reference, int32_t j, bool level,
                                                std::vector<FarEstimate>& estimates, std::vector<int32_t>& lags) {
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    lags.clear();
    const double least = GetLeastFarEstimate(level);
    const auto add = [&](double clearance, int32_t lag, int32_t behind) {
        if (clearance >= least) lags.push_back(lag + behind);
    };
    const auto addFrames = [&](int32_t k, int32_t behind) {
        SyncorSourceMap::Arrival arrival;
        const SyncorSourceMap::Placement far = map.FindBeyond(j, k, arrival);
        if (far.Kind == SyncorSourceMap::Verdict::Beyond) add(far.Clearance, far.Lag, behind);
        add(arrival.Clearance, arrival.Lag, behind);
    };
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
        if (!between.Valid || between.Clearance < kFarPartner || std::abs(between.Lag) > MaxLag) continue;
        const auto behind = -static_cast<int32_t>(std::lround(between.Lag));
        FarEstimate& own = estimates[static_cast<size_t>(k)];
        if (!own.Known) {
            own.Far = map.FindBeyond(k, reference, own.Arrival);
            own.Known = true;
        }
        if (own.Far.Kind == SyncorSourceMap::Verdict::Beyond) add(own.Far.Clearance, own.Far.Lag, behind);
        add(own.Arrival.Clearance, own.Arrival.Lag, behind);
    }
}

bool SyncorDelayAnalysis::StandsAmongTheClose(const SyncorSourceMap& map, int32_t j) const {
    if (map.IsClose(j)) return false;
    const double near = kAmongTheCloseSeconds * Tracks[static_cast<size_t>(j)]->Capture.Rate;
    for (int32_t k = 0; k < static_cast<int32_t>(Tracks.size()); ++k) {
        if (k == j || !map.IsClose(k)) continue;
        const SyncorSourceMap::Peak& between = map.GetPeak(k, j);
        if (between.Valid && between.Clearance >= SyncorSourceMap::kClear && std::abs(between.Lag) <= near) return true;
    }
    return false;
}

void SyncorDelayAnalysis::TellTheFarThroughPartners(SyncorSourceMap& map, int32_t reference,
                                                    const std::vector<bool>& partners) {
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const double reach = kFarOwnReach * MaxLag;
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

void SyncorDelayAnalysis::TellTheFarThroughTheTold(SyncorSourceMap& map, int32_t reference,
                                                   const std::vector<bool>& partners) {
    const Slots& tracks = Tracks;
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
            if (!between.Valid || between.Clearance < kFarPartner || std::abs(between.Lag) > MaxLag) continue;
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
        if (std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * MaxLag) continue;
        if (!SharesSound(reference, j, map.GetFarthest(), partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, lag, false};
    }
}

void SyncorDelayAnalysis::TellTheFarAtTheEdge(SyncorSourceMap& map, int32_t reference,
                                              const std::vector<bool>& partners) {
    // A reference that most tracks hear inverted, as a snare's bottom microphone, hears its drum from beneath, nearer
    // to one head than the tracks above it: what they hear of it lies on the other head's arrival.
    if (!map.IsClose(reference) || !MostHearUpright(map, reference)) return;
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t farthest = map.GetFarthest();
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
        if (far.Inverted || !LieJustPastTheEdge(far, arrival, MaxLag)) continue;
        // Another track left out that hears a sound there too may hear the same instrument: which of the two lies
        // there, no estimate says.
        if (IsHeardThereByAnother(map, reference, j, far.Lag)) continue;
        // The whole captures' far peak costs a transform of theirs: only where the frames agree.
        const SyncorCorrelator::Far whole = FindWholeFar(reference, j, farthest);
        if (whole.Clearance < kFarAtTheEdge ||
            (std::abs(whole.Lag - far.Lag) > 1 && !LiesOnTheOtherHead(whole, far.Lag))) {
            continue;
        }
        if (!SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, far.Lag, false};
    }
}

bool SyncorDelayAnalysis::IsHeardThereByAnother(SyncorSourceMap& map, int32_t reference, int32_t j, int32_t lag) {
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t distance = std::abs(lag);
    const auto near = [&](int32_t other) { return std::abs(other - lag) <= kEdgeShared * distance; };
    bool shared = false;
    for (int32_t k = 0; k < count && !shared; ++k) {
        const SyncorMeasurement& other = tracks[static_cast<size_t>(k)]->Measured;
        if (k == j || k == reference || other.Found) continue;
        SyncorSourceMap::Arrival its;
        const SyncorSourceMap::Placement theirs = map.FindBeyond(k, reference, its);
        shared = (other.Why == SyncorAnalysisReason::BeyondMaximumDelay && near(other.Lag)) ||
                 (theirs.Kind == SyncorSourceMap::Verdict::Beyond && theirs.Clearance >= kFarAtTheEdge &&
                  near(theirs.Lag)) ||
                 (its.Clearance >= kFarAtTheEdge && near(its.Lag));
    }
    return shared;
}

void SyncorDelayAnalysis::TellTheCloseAtTheEdge(SyncorSourceMap& map, int32_t reference,
                                                const std::vector<bool>& partners) {
    if (map.IsClose(reference)) return;
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const int32_t farthest = map.GetFarthest();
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
        if (!LieJustPastTheEdge(far, arrival, MaxLag)) continue;
        const int32_t distance = std::abs(far.Lag);
        const SyncorCorrelator::Far whole = FindWholeFar(reference, j, farthest);
        if (whole.Clearance < kFarAtTheEdge || std::abs(whole.Lag - far.Lag) > kCloseHeads * distance) continue;
        if (std::cbrt(far.Clearance * arrival.Clearance * whole.Clearance) < kCloseAtTheEdge) continue;
        if (!SharesSound(reference, j, farthest, partners)) continue;
        result = {false, SyncorAnalysisReason::BeyondMaximumDelay, far.Lag, false};
    }
}

bool SyncorDelayAnalysis::MostHearUpright(SyncorSourceMap& map, int32_t reference) const {
    int32_t inverted = 0, upright = 0;
    for (int32_t k = 0; k < static_cast<int32_t>(Tracks.size()); ++k) {
        const SyncorSourceMap::Peak& heard = map.GetPeak(reference, k);
        if (k != reference && heard.Valid && heard.Clearance >= SyncorSourceMap::kClear) {
            ++(heard.Inverted ? inverted : upright);
        }
    }
    return upright > inverted;
}

int32_t SyncorDelayAnalysis::BehindForItsOwn(const SyncorSourceMap& map, int32_t reference, int32_t partner) const {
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
    return Tracks[static_cast<size_t>(partner)]->Measured.Lag;
}

std::vector<int32_t> SyncorDelayAnalysis::FindLeftOutWithoutOwn(const SyncorSourceMap& map, int32_t reference) const {
    std::vector<int32_t> left;
    for (int32_t j = 0; j < static_cast<int32_t>(Tracks.size()); ++j) {
        if (j != reference && !map.IsClose(j) &&
            IsLeftOutFor(Tracks[static_cast<size_t>(j)]->Measured,
                         {SyncorAnalysisReason::SeveralSources, SyncorAnalysisReason::NoCommonSignal,
                          SyncorAnalysisReason::Imprecise})) {
            left.push_back(j);
        }
    }
    return left;
}

bool SyncorDelayAnalysis::TellTheFarOnItsOwn(SyncorSourceMap& map, int32_t reference, int32_t j,
                                             const std::vector<bool>& partners) {
    const Slots& tracks = Tracks;
    const int32_t farthest = map.GetFarthest();
    const double reach = kFarOwnReach * MaxLag;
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
    const SyncorCorrelator::Far whole = FindWholeFar(reference, j, farthest);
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

bool SyncorDelayAnalysis::TellTheFarByItsPeak(SyncorSourceMap& map, int32_t reference, int32_t j,
                                              const std::vector<bool>& partners) {
    const Slots& tracks = Tracks;
    const int32_t farthest = map.GetFarthest();
    const double reach = kFarOwnReach * MaxLag;
    SyncorSourceMap::Arrival arrival;
    const SyncorSourceMap::Placement far = map.FindBeyond(j, reference, arrival);
    const bool peak = far.Kind == SyncorSourceMap::Verdict::Beyond;
    WholeFarWhenAsked whole(*this, reference, j, farthest);
    const auto getWhole = [&]() -> const SyncorCorrelator::Far& { return whole.Get(); };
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

std::pair<int32_t, size_t> SyncorDelayAnalysis::FindConsensus(const std::vector<int32_t>& lags,
                                                              double tolerance) const {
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
        if (std::abs(lag) < (1 + SyncorSourceMap::kFarZone) * MaxLag) continue;
        // About the middle of those near it, so that the count does not hang on which of them was taken first.
        const int32_t centre = median(median(lag, near), near);
        if (near.size() > best.second) best = {centre, near.size()};
    }
    return best;
}
