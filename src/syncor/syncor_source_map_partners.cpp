#include "syncor/syncor_source_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "syncor/syncor_source_map_cells.h"

using namespace syncor_cells;

bool SyncorSourceMap::HearsOwnSoundFirst(int32_t i, int32_t reference, const Peak& p) const {
    if (p.Lag >= -kNearerSeconds * SampleRate || IsAnothersInstrument(i, reference, p)) return false;
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i) continue;
        const Peak& own = Own[PairIndex(i, k)];
        if (!own.Valid || own.Lag >= 0) return false;
    }
    return true;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceThroughPartners(int32_t i, int32_t reference, double within) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    const Peak& p = Own[PairIndex(i, reference)];
    if (!Close[static_cast<size_t>(i)] || Contradicted[static_cast<size_t>(i)] || !p.Valid || p.Clearance >= kClear ||
        !InWindow(p.Lag)) {
        return {};
    }
    // Every path ends at the reference: where that, a close microphone, may hear the instrument by a reflection more
    // than directly, the partners say so too. (On the simulated kits, a snare's microphone heard the hi-hat beside it
    // 3.8 ms late that way, and every partner agreed.)
    if (Close[static_cast<size_t>(reference)] &&
        (p.Earlier >= kEarlier || ClaimPower[PairIndex(i, reference)] < kFaintlyHeard * ClaimPower[PairIndex(i, i)])) {
        return {};
    }
    // A close microphone hears its own instrument before any other microphone does: one that would lie after a close
    // reference by more than `Lead` lines up on a sound that reaches the reference first, as a tom's microphone whose
    // drum hardly plays hears the snare, and the partners, which hear that sound too, agree. (On the simulated kits,
    // hard kits and choirs judged at five capture starts and on nine batches of sets made after them, one close
    // microphone was placed so after a close reference: that tom's, 56 samples after the snare's, 88 off its truth.)
    if (Close[static_cast<size_t>(reference)] && p.Lag > Lead) return {};
    // Against a reference that was not found to be a close microphone, the partners agree as readily on a drum's
    // sound that reaches the reference first, where the peak lies further before it than the kit spans.
    if (!Close[static_cast<size_t>(reference)] && IsHardlyHeardFarAhead(i, reference, p.Lag)) return {};
    // The tracks that hear the instrument of `i` clearly, the strongest first.
    const std::vector<int32_t> partners = FindPartners(i, reference, Strongest::First);
    if (partners.empty()) return {};
    // The reference behind each partner, where `i` stands loud against either, in every cell: the cells of `i` are
    // claimed by now.
    CorrelateThroughPartners(i, reference, partners);
    int32_t agree = 0, disagree = 0;
    double clearance = p.Clearance;
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        const Peak& q = Peaks[n];
        if (!q.Valid || q.Clearance < kClear) continue;
        const double tolerance = std::max(kAgreement, kLobeAgreement * std::min({p.Width, own.Width, q.Width}));
        const bool same = std::fabs(own.Lag - q.Lag - p.Lag) <= tolerance && p.Inverted == (own.Inverted != q.Inverted);
        ++(same ? agree : disagree);
        if (!same) continue;
        clearance = std::max(clearance, std::min(own.Clearance, q.Clearance));
        nearest = std::min(nearest, std::fabs(own.Lag - q.Lag - p.Lag));
    }
    if (agree == 0 || agree < 2 * disagree || IsHeardLateByReference(i, reference, p.Lag)) return {};
    // The peak's top is no nearer its arrival than the nearest leg that agrees lies to it.
    if (nearest > within) return {};
    return {Verdict::Measured, static_cast<int32_t>(std::lround(p.Lag)), p.Inverted, p.Height, clearance, p.Width};
}

std::vector<int32_t> SyncorSourceMap::FindPartners(int32_t i, int32_t reference, Strongest strongest) const {
    std::vector<int32_t> partners;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& own = Own[PairIndex(i, j)];
        if (j != i && j != reference && own.Valid && own.Clearance >= kClear) partners.push_back(j);
    }
    if (strongest == Strongest::First) {
        std::sort(partners.begin(), partners.end(),
                  [&](int32_t x, int32_t y) { return Own[PairIndex(i, x)].Height > Own[PairIndex(i, y)].Height; });
        if (partners.size() > kPartners) partners.resize(kPartners);
    }
    return partners;
}

void SyncorSourceMap::CorrelateThroughPartners(int32_t i, int32_t reference, const std::vector<int32_t>& partners) {
    Unclaimed.assign(Claimed.size(), 0.0f);
    Pairings.clear();
    for (const int32_t j : partners) Pairings.push_back({reference, j, i, j, reference});
    Correlate(Pairings, Peaks, false, &Unclaimed);
}

void SyncorSourceMap::FindWays(int32_t i, int32_t reference) {
    ChainWays.clear();
    const std::vector<int32_t> partners = FindPartners(i, reference, Strongest::Any);
    if (partners.size() < kChains) return;
    // The reference behind each partner, where `i` stands loud against either, in every cell.
    CorrelateThroughPartners(i, reference, partners);
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        const Peak& rest = Peaks[n];
        if (!rest.Valid) continue;
        ChainWays.push_back(
            {Pairings[n].Ahead, own.Lag - rest.Lag, rest.Lag, own.Inverted != rest.Inverted, rest.Clearance >= kClear});
    }
}

bool SyncorSourceMap::IsBack(int32_t j, int32_t reference) const {
    const Peak& heard = Own[PairIndex(reference, j)];
    return !Close[static_cast<size_t>(j)] && heard.Valid && heard.Clearance >= kClear &&
           -heard.Lag >= kBesideSeconds * SampleRate;
}

bool SyncorSourceMap::IsPlacedFromBack(int32_t i, int32_t reference, const Placement& placed) {
    return HasClearWayBack(i, reference, placed, WayBack::Direct);
}

bool SyncorSourceMap::IsHeardByReflection(int32_t i, int32_t reference, const Placement& placed) {
    return HasClearWayBack(i, reference, placed, WayBack::Reflected);
}

bool SyncorSourceMap::HasClearWayBack(int32_t i, int32_t reference, const Placement& placed, WayBack wayBack) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return false;
    if (!Close[static_cast<size_t>(i)] || !Close[static_cast<size_t>(reference)]) return false;
    FindWays(i, reference);
    const double reflected = kReflectedSeconds * SampleRate;
    // The placement is whole samples: a way within a sample of it reaches the same arrival.
    return std::any_of(ChainWays.begin(), ChainWays.end(), [&](const Way& way) {
        return way.Clear && way.Inverted == placed.Inverted && std::fabs(way.Lag - placed.Lag) <= 1.0 &&
               IsBack(way.Through, reference) &&
               (wayBack == WayBack::Reflected ? way.Rest > reflected : way.Rest <= reflected);
    });
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceThroughChains(int32_t i, int32_t reference) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    if (!Close[static_cast<size_t>(i)] || !Close[static_cast<size_t>(reference)]) return {};
    FindWays(i, reference);
    const std::vector<Way>& ways = ChainWays;
    const ChainGroup group = FindLargestChainGroup();
    if (group.Most < kChains || group.Most < 2 * (group.Clear - group.Most)) return {};
    const Way& best = ways[group.Best];
    std::vector<double> lags;
    for (const Way& way : ways) {
        if (way.Clear && AreChainsAlike(best, way)) lags.push_back(way.Lag);
    }
    std::sort(lags.begin(), lags.end());
    const double lag = lags[lags.size() / 2];
    // A close microphone stands nearer to its instrument than any other microphone does, the reference included: it
    // hears it first. (On a simulated kit made after the corpus, the ways of a tom's microphone whose drum hardly
    // played agreed 1.2 ms behind the snare's microphone, on the snare; on the corpus no way so placed lay behind.)
    if (!DoBackWaysReachReferenceFirst(reference, best.Inverted, lag) || lag >= 0 || !InWindow(lag) ||
        IsHeardLateByReference(i, reference, lag)) {
        return {};
    }
    // Further before the reference than the kit spans, where the reference hears almost nothing of the instrument's
    // cells, the ways agree on no sound of the instrument: that drum reaches the reference by another path.
    if (-lag > kOwnLeadSeconds * SampleRate &&
        ClaimPower[PairIndex(i, reference)] < kChainsHardlyHeard * ClaimPower[PairIndex(i, i)]) {
        return {};
    }
    const Peak& p = Own[PairIndex(i, reference)];
    return {Verdict::Measured, static_cast<int32_t>(std::lround(lag)), best.Inverted, p.Height, kClear, p.Width};
}

bool SyncorSourceMap::AreChainsAlike(const Way& a, const Way& b) {
    return a.Inverted == b.Inverted && std::fabs(a.Lag - b.Lag) <= kChainAgreement;
}

SyncorSourceMap::ChainGroup SyncorSourceMap::FindLargestChainGroup() const {
    const std::vector<Way>& ways = ChainWays;
    ChainGroup group{ways.size(), 0, 0};
    for (size_t a = 0; a < ways.size(); ++a) {
        if (!ways[a].Clear) continue;
        ++group.Clear;
        const auto agreeing = static_cast<size_t>(std::count_if(
            ways.begin(), ways.end(), [&](const Way& b) { return b.Clear && AreChainsAlike(ways[a], b); }));
        if (agreeing > group.Most) {
            group.Most = agreeing;
            group.Best = a;
        }
    }
    return group;
}

bool SyncorSourceMap::DoBackWaysReachReferenceFirst(int32_t reference, bool inverted, double lag) const {
    // Every way at that lag through a track that stands back from the instruments, as an overhead or a room
    // microphone does, must reach the reference first; and there must be one.
    bool behind = false;
    for (const Way& way : ChainWays) {
        if (!IsBack(way.Through, reference) || way.Inverted != inverted || std::fabs(way.Lag - lag) > kChainAgreement) {
            continue;
        }
        if (way.Rest > 0) return false;
        behind = true;
    }
    return behind;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceAlongWays(int32_t i, int32_t reference) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    if (!Close[static_cast<size_t>(i)] || !Close[static_cast<size_t>(reference)]) return {};
    const Peak& p = Own[PairIndex(i, reference)];
    if (!p.Valid || !InWindow(p.Lag) || p.Lag > 0 || -p.Lag > kOwnLeadSeconds * SampleRate) return {};
    FindWays(i, reference);
    std::vector<double> lags;
    size_t disagree = 0;
    bool back = false;
    for (const Way& way : ChainWays) {
        if (way.Inverted == p.Inverted && std::fabs(way.Lag - p.Lag) <= kWayAgreement) {
            lags.push_back(way.Lag);
            back = back || IsBack(way.Through, reference);
        } else if (way.Clear) {
            ++disagree;
        }
    }
    if (lags.size() < kWays || 2 * disagree > lags.size() || !back) return {};
    std::sort(lags.begin(), lags.end());
    const size_t middle = lags.size() / 2;
    const double median = lags.size() % 2 ? lags[middle] : (lags[middle - 1] + lags[middle]) / 2;
    if (std::lround(median) != std::lround(p.Lag) || IsHeardLateByReference(i, reference, p.Lag)) return {};
    return {Verdict::Measured, static_cast<int32_t>(std::lround(p.Lag)), p.Inverted, p.Height, p.Clearance, p.Width};
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceThroughPartner(int32_t i, int32_t reference,
                                                                const std::vector<Placement>& placements) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        placements.size() != static_cast<size_t>(Count)) {
        return {};
    }
    if (Close[static_cast<size_t>(i)] || !Close[static_cast<size_t>(reference)]) return {};
    if (IsHardlyInReferencesClaim(i, reference)) return {};
    if (!CorrelateThroughPlacedPartners(i, reference, placements)) return {};
    PartnersLegs legs = FollowPartnersLegs(placements, kPartnerClear, std::numeric_limits<double>::infinity());
    // A partner's leg that stands out less says as much where the track itself hears the reference's instrument clearly
    // from above the kit, as an overhead does, later than a tom's microphone hears the snare and sooner than a floor
    // tom's, and hears no sound of its own before the reference; and where the two hear the instrument within the
    // spread of a pair.
    if (legs.Found.Kind != Verdict::Measured && HearsReferenceAboveKit(i, reference)) {
        legs = FollowPartnersLegs(placements, kFaintPartnerClear, kPairSpreadSeconds * SampleRate);
    }
    const Placement& found = legs.Found;
    const double lag = legs.Lag;
    if (found.Kind != Verdict::Measured || !InWindow(lag) || lag <= kPartnerSeconds * SampleRate) return {};
    // The reference's instrument, as the track hears it against the reference alone, must lie there too, if too
    // faintly to place it.
    const Peak& heard = Own[PairIndex(reference, i)];
    if (!heard.Valid || heard.Inverted != found.Inverted || std::fabs(-heard.Lag - lag) > kAgreement) return {};
    // A sound that it hears before the reference, mirroring its lag, makes it another instrument's microphone.
    if (HearsInstrumentFirst(i, reference, found)) return {};
    return found;
}

bool SyncorSourceMap::CorrelateThroughPlacedPartners(int32_t i, int32_t reference,
                                                     const std::vector<Placement>& placements) {
    // The partners: tracks that no close microphone explains either, lined up against the reference.
    Pairings.clear();
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || Close[static_cast<size_t>(k)]) continue;
        const Placement& partner = placements[static_cast<size_t>(k)];
        if (partner.Kind != Verdict::Measured || partner.Lag <= kPartnerSeconds * SampleRate) continue;
        // `i` behind the partner, where the reference stands loud against either: the reference's instrument.
        Pairings.push_back({i, k, reference, i, k});
    }
    if (Pairings.empty()) return false;
    Unclaimed.assign(Claimed.size(), 0.0f);
    Correlate(Pairings, Peaks, false, &Unclaimed);
    return true;
}

SyncorSourceMap::PartnersLegs SyncorSourceMap::FollowPartnersLegs(const std::vector<Placement>& placements, double bar,
                                                                  double spread) const {
    PartnersLegs legs;
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const Placement& partner = placements[static_cast<size_t>(Pairings[n].Ahead)];
        const Peak& peak = Peaks[n];
        if (!peak.Valid || peak.Clearance < bar || std::fabs(peak.Lag) > spread) continue;
        // The two microphones of a pair hear the reference's instrument in one polarity: a partner that hears it in
        // the other does not hear the kit alike.
        if (peak.Inverted) return {};
        const double sum = partner.Lag + peak.Lag;
        const bool inverted = partner.Inverted != peak.Inverted;
        if (legs.Found.Kind == Verdict::Measured) {
            if (legs.Found.Inverted != inverted || std::fabs(sum - legs.Lag) > kChainAgreement) return {};
            continue;
        }
        legs.Lag = sum;
        legs.Found = {Verdict::Measured, static_cast<int32_t>(std::lround(sum)), inverted, peak.Height, peak.Clearance,
                      peak.Width};
    }
    return legs;
}

bool SyncorSourceMap::HearsReferenceAboveKit(int32_t i, int32_t reference) const {
    const Peak& heard = Own[PairIndex(reference, i)];
    const Peak& own = Own[PairIndex(i, reference)];
    return heard.Valid && heard.Clearance >= kClear && -heard.Lag >= kAboveKitNearestSeconds * SampleRate &&
           -heard.Lag <= kAboveKitLatestSeconds * SampleRate && !(own.Valid && own.Lag < -Lead);
}

bool SyncorSourceMap::IsOnPartnersOwnSound(int32_t partner, int32_t reference, const Peak& leg) const {
    // The partner's own sound, heard well before the reference, weighs most in its leg whatever cells it is weighed
    // in: the leg lies where the partner lines up against the reference, and says nothing of the track's sound.
    const Peak& own = Own[PairIndex(partner, reference)];
    return own.Valid && own.Clearance >= kClear && own.Lag < -kNearerSeconds * SampleRate && leg.Valid &&
           leg.Inverted == own.Inverted && std::fabs(leg.Lag + own.Lag) <= kAgreement;
}

bool SyncorSourceMap::IsConfirmedByPartners(int32_t i, int32_t reference, const Placement& placed) {
    // As `PlaceThroughPartners` does: `i` behind each partner, and the partner behind the reference, in the cells
    // where `i` stands loud against either, make the peak's lag.
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return false;
    const Peak& p = Own[PairIndex(i, reference)];
    if (!p.Valid || std::lround(p.Lag) != placed.Lag || p.Inverted != placed.Inverted) return false;
    const std::vector<int32_t> partners = FindPartners(i, reference, Strongest::First);
    if (partners.size() < kConfirmingPartners) return false;
    // A track nearest to its own sound hears it before every track that hears it clearly.
    for (const int32_t j : partners) {
        if (Own[PairIndex(i, j)].Lag >= -Lead) return false;
    }
    CorrelateThroughPartners(i, reference, partners);
    const Legs legs = CountConfirmingLegs(i, reference, p);
    // Where every partner's leg lies on that partner's own sound, as the other spot microphones of a choir against a
    // pair's microphone, none says anything of `i`: a track that is no partner, no close microphone, and hears the
    // sound of `i` as far behind as the reference does, within a pair's spread and with its sign, as the pair's other
    // microphone, confirms it alone. (On the simulated choirs at five capture starts, a tenor's spot microphone that
    // was not found to be a close one stood 1.47 times above the rest 399 samples before the pair's left microphone,
    // the baritone's and the soprano's legs each on their own singer, and the pair's right microphone heard the tenor
    // 398.2 samples behind it, 1.38 times above the rest: confirmed, the pair's left microphone lined up on its truth
    // behind the tenor's at three starts, and the tenor's spot was told that it combs the sum where it had been told
    // that it hears several instruments; at one start the hall's two microphones were then told their distance.
    // Nothing else changed there or over the 43 batches of other seeds.)
    if (legs.Disagree == 0 && legs.Agree == 0 && legs.Aside >= kConfirmingPartners &&
        IsConfirmedByTwin(i, reference, p, partners)) {
        return true;
    }
    // Where partners beside sounds of their own say nothing, one that stands as far back as the reference, as the
    // other microphone of a pair, confirms it with them.
    return legs.Disagree == 0 &&
           (legs.Agree >= kConfirmingPartners || (legs.Alike >= 1 && legs.Agree + legs.Aside >= kConfirmingPartners));
}

SyncorSourceMap::Legs SyncorSourceMap::CountConfirmingLegs(int32_t i, int32_t reference, const Peak& p) const {
    Legs legs;
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        const Peak& q = Peaks[n];
        // A leg that stands out only faintly, where it lies on the partner's own sound, says nothing of `i` either: it
        // counts with those that stand out there clearly. (On the simulated choirs, a pair's microphone behind a
        // tenor's spot microphone that was not found to be a close one, confirmed by the pair's other microphone and
        // by the baritone's leg, 1.26 times above the rest on the baritone's own lag against it, lay on its truth;
        // over the corpus at five capture starts and 35 batches of sets made after it, no other track changed.)
        if (q.Valid && q.Clearance >= kFaintPeak && q.Clearance < kClear) {
            if (IsOnPartnersOwnSound(Pairings[n].Ahead, reference, q)) ++legs.Aside;
            continue;
        }
        if (!q.Valid || q.Clearance < kClear) continue;
        const bool same =
            std::fabs(own.Lag - q.Lag - p.Lag) <= kAgreement && p.Inverted == (own.Inverted != q.Inverted);
        // A partner that hears the sound of `i` beyond the search, as a hall microphone hears a spot microphone's
        // singer, says nothing of where `i` lies where its sum misses (`PlaceByFaintPartners`).
        if (!same && !InWindow(own.Lag)) continue;
        // A partner that stands beside a sound of its own, as another spot microphone of a choir, may hear that sound
        // loudest against the reference even in the cells of `i`: that leg says nothing of where `i` lies.
        if (!same && IsOnPartnersOwnSound(Pairings[n].Ahead, reference, q)) {
            ++legs.Aside;
            continue;
        }
        ++(same ? legs.Agree : legs.Disagree);
        // A partner that hears the sound of `i` about as far behind it as the reference does stands as far back.
        if (same && std::fabs(own.Lag - p.Lag) <= kAlikeBehind * std::fabs(p.Lag)) ++legs.Alike;
    }
    return legs;
}

bool SyncorSourceMap::IsConfirmedByTwin(int32_t i, int32_t reference, const Peak& p,
                                        const std::vector<int32_t>& partners) const {
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || Close[static_cast<size_t>(k)] ||
            std::find(partners.begin(), partners.end(), k) != partners.end()) {
            continue;
        }
        const Peak& twin = Own[PairIndex(i, k)];
        if (twin.Valid && twin.Clearance >= kFaintPeak && twin.Inverted == p.Inverted &&
            std::fabs(twin.Lag - p.Lag) <= kPairSpreadSeconds * SampleRate) {
            return true;
        }
    }
    return false;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceByFaintPartners(int32_t i, int32_t reference) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    const Peak& p = Own[PairIndex(i, reference)];
    const bool beside = Close[static_cast<size_t>(reference)];
    const bool close = Close[static_cast<size_t>(i)];
    if (close && beside) return {};
    const double lead = beside ? Lead : kNearerSeconds * SampleRate;
    if (!p.Valid || p.Clearance < (beside ? kFaintOwnPeakBeside : kFaintOwnPeak) || p.Lag >= -lead ||
        !InWindow(p.Lag)) {
        return {};
    }
    // Two microphones that each stand nearer to a sound of their own hear each other's about equally late, as two
    // spot microphones do: before a close reference whose instrument reaches it much sooner than that, the track lies
    // on no sound of its own, but where the reference hears another's by a reflection (`kMirrorMiss`). (On twenty
    // batches of sets made after the corpus, the six spot microphones so placed before the tenor's, each on its
    // truth, heard the tenor 0.011 to 0.048 of their lag sooner or later; an overhead placed 3.4 ms before the
    // snare's microphone, 262 samples off its truth, heard the snare 0.67 of it sooner.)
    const Peak& back = Own[PairIndex(reference, i)];
    if (beside && !(back.Valid && back.Inverted == p.Inverted &&
                    std::fabs(p.Lag - back.Lag) <= kMirrorMiss * std::fabs(back.Lag))) {
        return {};
    }
    // Nor a close microphone that a reference beside another instrument hardly hears so far ahead, as through partners
    // (`IsHardlyHeardFarAhead`): a hi-hat's microphone so placed 4.4 ms before the snare's lay 174 samples off its
    // truth.
    if (!beside && IsHardlyHeardFarAhead(i, reference, p.Lag)) return {};
    const std::vector<int32_t> partners = FindFaintPartners(i, reference);
    if (partners.size() < static_cast<size_t>(kFaintConfirming)) return {};
    CorrelateThroughPartners(i, reference, partners);
    const std::optional<Legs> legs = CountFaintLegs(i, reference, p);
    if (!legs || legs->Agree < kFaintConfirming || legs->Agree < 2 * legs->Disagree ||
        LoudestShare(i) < (close ? kFaintLoudestClose : kFaintLoudest)) {
        return {};
    }
    return {Verdict::Measured, static_cast<int32_t>(std::lround(p.Lag)), p.Inverted, p.Height, p.Clearance, p.Width};
}

std::vector<int32_t> SyncorSourceMap::FindFaintPartners(int32_t i, int32_t reference) const {
    std::vector<int32_t> partners;
    for (int32_t j = 0; j < Count; ++j) {
        const Peak& own = Own[PairIndex(i, j)];
        if (j == i || j == reference || !own.Valid || own.Clearance < kFaintPartner) continue;
        // Its own sound reaches it before every track that hears it: where one hears it first, none is a partner.
        if (own.Lag >= 0) return {};
        partners.push_back(j);
    }
    return partners;
}

std::optional<SyncorSourceMap::Legs> SyncorSourceMap::CountFaintLegs(int32_t i, int32_t reference,
                                                                     const Peak& p) const {
    Legs legs;
    for (size_t n = 0; n < Pairings.size(); ++n) {
        const Peak& own = Own[PairIndex(i, Pairings[n].Ahead)];
        const Peak& q = Peaks[n];
        if (!q.Valid) continue;
        const bool same =
            std::fabs(own.Lag - q.Lag - p.Lag) <= kFaintAgreementSamples && p.Inverted == (own.Inverted != q.Inverted);
        if (!same && IsOnPartnersOwnSound(Pairings[n].Ahead, reference, q)) continue;
        // A partner that hears the sound of `i` clearly says where it lies, however faint its leg, but for a leg that
        // lies where another close microphone's instrument reaches the partner: another singer's voice, loudest in
        // those cells too, says nothing of `i`. Nor does a partner that hears that sound further from `i` than the
        // search reaches, as a hall microphone hears a spot microphone's singer: the hall's reflections reach it about
        // as loud as the direct sound, and its peak against `i` may lie on any of them.
        if (!same && !InWindow(own.Lag)) continue;
        if (!same && own.Clearance >= kClear && !IsAnothersInstrument(reference, Pairings[n].Ahead, q))
            return std::nullopt;
        if (q.Clearance < kFaintPeak) continue;
        ++(same ? legs.Agree : legs.Disagree);
    }
    return legs;
}
