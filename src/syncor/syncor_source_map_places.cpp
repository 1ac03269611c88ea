#include "syncor/syncor_source_map.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "syncor/syncor_source_map_cells.h"

using namespace syncor_cells;

bool SyncorSourceMap::SharesAnything(int32_t i, int32_t reference) const {
    // Shared with the reference itself, or with a track that shares with it, and so on.
    const auto shares = [&](int32_t x, int32_t y) {
        const Peak& p = Own[PairIndex(x, y)];
        const Peak& q = Own[PairIndex(y, x)];
        return (p.Valid && p.Clearance >= kClear) || (q.Valid && q.Clearance >= kClear);
    };
    std::vector<bool> reached(static_cast<size_t>(Count), false);
    std::vector<int32_t> next = {reference};
    reached[static_cast<size_t>(reference)] = true;
    while (!next.empty()) {
        const int32_t x = next.back();
        next.pop_back();
        for (int32_t y = 0; y < Count; ++y) {
            if (reached[static_cast<size_t>(y)] || !shares(x, y)) continue;
            if (y == i) return true;
            reached[static_cast<size_t>(y)] = true;
            next.push_back(y);
        }
    }
    return false;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceAt(const Peak& peak, double lag) const {
    return Placement{InWindow(lag) ? Verdict::Measured : Verdict::Beyond,
                     static_cast<int32_t>(std::lround(lag)),
                     peak.Inverted,
                     peak.Height,
                     peak.Clearance,
                     peak.Width};
}

SyncorSourceMap::Placement SyncorSourceMap::Place(int32_t i, int32_t reference, Ways ways) const {
    // Two tracks are one pair, which lines up one way whichever of them is the reference: a track without an
    // instrument of its own lies against a close reference where that would line up against it. What the close
    // microphone shares with it is its own instrument, found in the cells where it stands loud; the track's own cells
    // hold what only it hears, as a far microphone hears the room, which may place nothing. (On the simulated single
    // instruments and on two batches of them made after the corpus, 2 of 78 far microphones against their close
    // one stood only 1.11 and 1.14 times above the rest in their own cells, where the close one's cells stood 1.74 and
    // 1.61: left out against it, while with the far one as the reference both pairs lined up exactly.)
    if (Count == 2 && Close[static_cast<size_t>(reference)] && !Close[static_cast<size_t>(i)]) {
        Placement mirrored = Place(reference, i, ways);
        if (mirrored.Kind == Verdict::Measured || mirrored.Kind == Verdict::Beyond) {
            mirrored.Lag = -mirrored.Lag;
            mirrored.Kind = InWindow(mirrored.Lag) ? Verdict::Measured : Verdict::Beyond;
            return mirrored;
        }
    }
    // A close microphone lines up on its own instrument; a track without one where both hear the same instrument
    // loudest against each other, unless that is the instrument of a close microphone that it stands beside.
    const std::optional<Placement> placed =
        Close[static_cast<size_t>(i)] ? PlaceClose(i, reference, ways) : PlaceWithoutInstrument(i, reference, ways);
    return placed ? *placed : PlaceOnWhatIsLeft(i, reference, ways);
}

bool SyncorSourceMap::IsReflected(int32_t i, int32_t reference, Ways ways, double lag) const {
    return ways == Ways::AlsoByReference && IsHeardLateByReference(i, reference, lag);
}

std::optional<SyncorSourceMap::Placement> SyncorSourceMap::PlaceClose(int32_t i, int32_t reference, Ways ways) const {
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    // A close reference that hears another close microphone's instrument far below that microphone, in the
    // instrument's cells, may hear it by a reflection more than directly, as a microphone whose null faces the
    // instrument does: unless the peak stands out well, nothing tells, neither the peak nor an earlier one.
    if (p.Valid && p.Clearance >= kClear && p.Clearance < kWellClear && Close[static_cast<size_t>(reference)] &&
        ClaimPower[PairIndex(i, reference)] < kFaintlyHeard * ClaimPower[PairIndex(i, i)]) {
        return Placement{Verdict::SeveralSources};
    }
    // A close microphone that the reference, another close microphone, hears sooner than where it lines up may be
    // heard there by a reflection: which is direct, the pair alone does not tell. Two microphones that each stand
    // beside their own instrument hear each other's about equally late, so where the reference's instrument
    // stands out ahead of the reference, the one of the two that lies nearer to it is direct. An earlier peak
    // below `kEarlier` leaves the top where the reference's instrument says nothing. A reference that hears the
    // instrument about as loud as the microphone itself, as a snare's top and bottom microphones hear one drum,
    // hears it directly.
    const bool alike = ClaimPower[PairIndex(i, reference)] >= kHeardAlike * ClaimPower[PairIndex(i, i)];
    const bool earlier = p.Valid && p.Clearance >= kClear && Close[static_cast<size_t>(reference)] &&
                         p.Earlier >= kFainterEarlier && !alike;
    const bool told = ways == Ways::AlsoByReference && q.Valid && q.Clearance >= kClear && q.Lag < -Lead;
    if (earlier && p.Earlier >= kEarlier && !told) return Placement{Verdict::Inconsistent};
    if (earlier && told) return PlaceCloseByEarlier(i, reference, ways);
    if (p.Valid && p.Clearance >= kClear && p.Opposite >= kOppositeLobe && p.Clearance < kClearOfOpposite) {
        return Placement{Verdict::Imprecise};
    }
    if (p.Valid && p.Clearance >= kClear) return PlaceCloseOnOwnPeak(i, reference, ways);
    return std::nullopt;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceCloseByEarlier(int32_t i, int32_t reference, Ways ways) const {
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    if (std::fabs(p.EarlierLag - q.Lag) >= std::fabs(p.Lag - q.Lag)) {
        return IsReflected(i, reference, ways, p.Lag) ? Placement{Verdict::Inconsistent} : PlaceAt(p, p.Lag);
    }
    if (IsReflected(i, reference, ways, p.EarlierLag)) return {Verdict::Inconsistent};
    // An earlier peak beside a higher lobe of the other sign, read between the samples, is that direct
    // sound's side lobe (`kEarlierBeside`): it places neither the sign nor the sample.
    if (p.EarlierBeside >= kEarlierBeside) return {Verdict::Imprecise};
    Placement placed = PlaceAt(p, p.EarlierLag);
    placed.Inverted = p.EarlierInverted;
    placed.Height = p.Earlier * p.Height;
    placed.Width = p.EarlierWidth;
    return placed;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceCloseOnOwnPeak(int32_t i, int32_t reference, Ways ways) const {
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    if (IsReflected(i, reference, ways, p.Lag)) return {Verdict::Inconsistent};
    // A close microphone whose peak lies further before a close reference than the kit spans, in cells of
    // which the reference hears almost nothing, and which the reference's own cells do not mirror, however
    // faintly, lines up on no sound of its own instrument: that drum hardly plays, and its cells hold
    // another's.
    const bool faint = ClaimPower[PairIndex(i, reference)] < kHardlyHeardClaim * ClaimPower[PairIndex(i, i)];
    const bool mirrored =
        q.Valid && q.Inverted == p.Inverted && std::fabs(p.Lag - q.Lag) <= kMirrorMiss * std::fabs(q.Lag);
    Placement placed = PlaceAt(p, p.Lag);
    // Nor does one that lies further before a reference beside another instrument than the kit spans, where
    // the reference hardly hears its cells, as a tom's microphone before the snare's that was not found to be
    // a close microphone: what the two share most there is another drum's sound.
    if (ways == Ways::AlsoByReference && !Close[static_cast<size_t>(reference)] &&
        IsHardlyHeardFarAhead(i, reference, p.Lag)) {
        return {Verdict::SeveralSources};
    }
    if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] &&
        p.Lag < -kOwnLeadSeconds * SampleRate && !mirrored && faint) {
        // Unless a track back from the instruments places it there too (`IsPlacedFromBack`), as a pair places
        // a choir's spot microphone that stands further from the reference than a kit spans.
        placed.HeardFaintly = placed.Kind == Verdict::Measured;
        placed.Kind = Verdict::OwnSourceQuiet;
    }
    return placed;
}

std::optional<SyncorSourceMap::Placement> SyncorSourceMap::PlaceWithoutInstrument(int32_t i, int32_t reference,
                                                                                  Ways ways) const {
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    if (Agree(p, q)) {
        if (Close[static_cast<size_t>(reference)] && IsBeside(p.Lag)) return Placement{Verdict::OwnSourceQuiet};
        // Two tracks without an instrument of their own that each hear another sound before the other track does,
        // about as loud as the one they share most, hear two instruments at two offsets, one nearer to each: the
        // one they share most stands out of neither.
        if (!Close[static_cast<size_t>(reference)] && std::min(p.Earlier, q.Earlier) >= kBothEarlier) {
            return Placement{Verdict::SeveralSources};
        }
        return PlaceAt(p, p.Lag);
    }
    if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] && q.Valid &&
        (q.Clearance >= kClearByReference || IsHeardFarBehindAlike(i, reference))) {
        return PlaceOnReferencesInstrument(i, reference);
    }
    if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] && IsMirrored(p, q) &&
        !IsAnothersInstrument(i, reference, p)) {
        // Two microphones that each stand beside an instrument of their own, as a choir's spot microphones do, hear
        // each other's instrument about equally late: where the track hears a sound before the reference about as
        // much sooner as the reference hears its own before the track, the track is that sound's microphone, even
        // where its peaks against the others stood too low to find it one. It lines up on its own sound. Not where
        // that sound is another close microphone's instrument, as a tom that an overhead hears before the snare's
        // microphone, about as far as the snare after it. (On the simulated kits, hard kits and choirs and on five
        // batches of sets made after them, 6 spot microphones lined up so, each on its truth, and one overhead, on a
        // tom 423 samples off its truth; the tom's microphone placed the tom within 0.01 samples of its peak.)
        return PlaceAt(p, p.Lag);
    }
    if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] && p.Valid &&
        p.Clearance >= kClearByReference && p.Lag < -Lead && !IsAnothersInstrument(i, reference, p)) {
        return PlaceOnOwnSoundBefore(i, reference);
    }
    if (ways == Ways::AlsoByReference && Close[static_cast<size_t>(reference)] && q.Valid && p.Valid &&
        q.Clearance >= kMutualClear && p.Clearance >= kFaintPeak && std::fabs(p.Lag + q.Lag) <= kAgreement &&
        p.Inverted == q.Inverted && !IsBeside(-q.Lag)) {
        // A close reference's instrument that stands out in the track as the reference would line up with it, the
        // track's own loudest sound against the reference at the same offset: the two hear one instrument, placed
        // either way alike.
        return PlaceAt(q, -q.Lag);
    }
    return std::nullopt;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnReferencesInstrument(int32_t i, int32_t reference) const {
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    // A track without an instrument of its own, such as an overhead against the snare's microphone, shares with a
    // close microphone that microphone's instrument most, whatever it hears loudest of its own: it lines up on that
    // instrument as it hears it, after the reference, where it stands out well, or where it stands out and another
    // such track hears it as far behind, as a pair's two microphones hear a spot microphone's singer
    // (`IsHeardFarBehindAlike`). One that hears it no later than the reference does stands as near to it: the
    // reference is not that instrument's nearest microphone, and the peak places neither. (On the simulated kits,
    // hard kits and choirs and on five batches of sets made after them, of the 296 tracks placed so within a sample
    // of their truth or on a choice of it, none heard the instrument less than 0.5 ms after the reference; a tom's
    // microphone whose drum hardly played, against an overhead found to be a close microphone, 0.25 ms before it,
    // 98 samples off its truth.)
    // One that hears it so soon after the reference stands beside it and hardly plays an instrument of its own,
    // unless its own sound mirrors the reference's (`IsMirroredFaintly`): two spot microphones of a choir stand
    // as near to each other as two drums' microphones do, and each hears the other's singer about as late.
    if (IsBeside(-q.Lag)) return IsMirroredFaintly(p, q) ? PlaceAt(p, p.Lag) : Placement{Verdict::OwnSourceQuiet};
    // One that hears the instrument inverted, later than an overhead would, while its own loudest sound against
    // the reference keeps its sign, hears the instrument in the rear lobe of its polar pattern: it faces another
    // instrument, as a floor tom's microphone whose drum hardly plays. (On the simulated kits and hard kits and on
    // eight batches of sets made after them, of the tracks placed so, 18 heard it inverted, each within a sample
    // of its truth, 2.04 to 2.91 ms after the reference, and all but one with their own sound inverted too; a floor
    // tom's microphone heard it 3.76 ms after, its own sound with the other sign, 264 samples off its truth.)
    if (q.Inverted && p.Valid && !p.Inverted && -q.Lag > kAboveKitLatestSeconds * SampleRate) {
        return {Verdict::SeveralSources};
    }
    if (IsHardlyInReferencesClaim(i, reference)) return {Verdict::SeveralSources};
    return -q.Lag <= Lead ? Placement{Verdict::SeveralSources} : PlaceAt(q, -q.Lag);
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnOwnSoundBefore(int32_t i, int32_t reference) const {
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    // A track that hears a sound clearly before a close reference, in the cells where it stands loud against it,
    // is that sound's close microphone, even where its peaks against the others stood too low to find it one, as
    // a microphone inside a kick drum's shell against the overheads: it lines up on its own sound. Not where the
    // sound is another close microphone's instrument, which that microphone hears first, or one that the
    // reference hears by a reflection.
    if (IsHeardLateByReference(i, reference, p.Lag)) return {Verdict::Inconsistent};
    // Nor one that hears the reference's instrument too late after it to stand nearest to the sound: an overhead
    // hears a drum's sound before the snare's microphone hears it by a longer path.
    if (HearsReferenceTooLate(i, reference, p.Lag)) return {Verdict::SeveralSources};
    // A sound heard further before the reference than any drum of a kit lies is no instrument beside it: the
    // track's own drum hardly plays, and it hears another's sound by another path.
    // Not where the reference's own cells mirror it: two spot microphones of a choir that stands wider than a kit
    // hear each other's singer about equally late. (On the simulated choirs, a spot microphone so placed on its
    // truth, 3.9 ms before an alto's, lay within 0.01 of the mirror; the two toms' microphones so left out, 2.98
    // and 4.16 ms before the snare's, heard the snare only 1.3 and 1.8 ms after it.)
    if (p.Lag < -kOwnSoundLeadSeconds * SampleRate && !IsMirrored(p, q) && !IsMirroredClosely(p, q)) {
        return {Verdict::OwnSourceQuiet};
    }
    Placement placed = PlaceAt(p, p.Lag);
    placed.OwnSound = true;
    return placed;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnWhatIsLeft(int32_t i, int32_t reference, Ways ways) const {
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    // A track that hears a sound clearly and well before a reference that is no close microphone stands nearer to
    // that sound than the reference does, as a spot microphone before a pair: it lines up on its own sound, where its
    // partners agree (`IsConfirmedByPartners`).
    if (ways == Ways::AlsoByReference && IsNearerToOwnSound(i, reference)) return PlaceAt(p, p.Lag);
    if (const std::optional<Placement> placed = PlaceOnOnlyInstrument(i, reference)) return *placed;
    // A track that lines up with the reference beyond doubt within the search, and as well somewhere beyond it,
    // hears the same sound twice, as from a reflection: it lines up in two places.
    for (const Peak* peak : {&p, &q}) {
        if (peak->Valid && InWindow(peak->Lag) && peak->Clearance < kClear && peak->WindowClearance >= kBeyondDoubt) {
            return {Verdict::Inconsistent};
        }
    }
    // Where every track hears one source, every cell places it.
    if (OneSource) return PlaceAt(Everywhere[PairIndex(i, reference)], Everywhere[PairIndex(i, reference)].Lag);
    if (Count == 2) {
        const Placement placed = PlaceOnFirstArrival(i, reference);
        if (placed.Kind == Verdict::Measured) return placed;
    }
    // A track without an instrument of its own that hears several, as an overhead does, may line up on any of them
    // that weighs enough in both tracks: on a close reference's own instrument.
    if (ways == Ways::AlsoByReference && !Close[static_cast<size_t>(i)]) {
        const Placement placed = PlaceOnReferencesClaim(i, reference);
        if (placed.Kind == Verdict::Measured || placed.Kind == Verdict::OwnSourceQuiet) return placed;
    }
    // Two microphones that each stand beside an instrument of their own mirror each other closely even where their
    // peaks stand out little, as a held vowel's partials that the other voices share make them.
    if (ways == Ways::AlsoByReference && !Close[static_cast<size_t>(i)] && Close[static_cast<size_t>(reference)] &&
        IsMirroredClosely(p, q)) {
        return PlaceAt(p, p.Lag);
    }
    return {SharesAnything(i, reference) ? Verdict::SeveralSources : Verdict::NoCommonSignal};
}

bool SyncorSourceMap::HearsOnlyInstrumentOf(int32_t track, int32_t close) const {
    const double claimed = ClaimedPower[static_cast<size_t>(track)];
    const Peak& peak = Own[PairIndex(close, track)];
    return peak.Valid && peak.Clearance >= kClear && claimed > 0 &&
           claimed >= kExplained * Tracks[static_cast<size_t>(track)].TotalPower &&
           ClaimPower[PairIndex(close, track)] >= kAlone * claimed;
}

std::optional<SyncorSourceMap::Placement> SyncorSourceMap::PlaceOnOnlyInstrument(int32_t i, int32_t reference) const {
    const Peak& q = Own[PairIndex(reference, i)];
    for (int32_t c = 0; c < Count; ++c) {
        if (c == i || !Close[static_cast<size_t>(c)] || !HearsOnlyInstrumentOf(i, c)) continue;
        if (c == reference) return IsBeside(-q.Lag) ? Placement{Verdict::OwnSourceQuiet} : PlaceAt(q, -q.Lag);
        if (!HearsOnlyInstrumentOf(reference, c)) continue;
        const Peak& track = Own[PairIndex(c, i)];
        const Peak& base = Own[PairIndex(c, reference)];
        if (IsBeside(-track.Lag)) return Placement{Verdict::OwnSourceQuiet};
        Placement placed = PlaceAt(track, base.Lag - track.Lag);
        placed.Inverted = track.Inverted != base.Inverted;
        placed.Clearance = std::min(track.Clearance, base.Clearance);
        return placed;
    }
    return std::nullopt;
}

bool SyncorSourceMap::IsHardlyInReferencesClaim(int32_t i, int32_t reference) const {
    const double total = Tracks[static_cast<size_t>(i)].TotalPower;
    return Close[static_cast<size_t>(reference)] && total > 0 &&
           ClaimPower[PairIndex(reference, i)] < kInReferencesClaim * total;
}

bool SyncorSourceMap::IsHeardFarBehindAlike(int32_t i, int32_t reference) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const auto behind = [&](int32_t k, double bar) {
        const Peak& heard = Own[PairIndex(reference, k)];
        return heard.Valid && heard.Clearance >= bar && -heard.Lag >= kFarBehindSeconds * SampleRate &&
               InWindow(-heard.Lag);
    };
    // Where the track stands out only faintly, its partner must stand out well enough to line up on its own; where it
    // stands out clearly, a partner that stands out faintly confirms it.
    const bool faint = !behind(i, kClear);
    if (faint && !behind(i, kFaintPeak)) return false;
    // The reference's instrument must weigh most in both tracks of all that close microphones claim, as the part of
    // the power of both that its claim holds: where the reference's own instrument hardly plays, its microphone holds
    // another's bleed, and the pair hears that one loudest.
    const auto weight = [&](int32_t c) {
        const double track = Tracks[static_cast<size_t>(i)].TotalPower;
        const double base = Tracks[static_cast<size_t>(reference)].TotalPower;
        return track > 0 && base > 0 ? ClaimPower[PairIndex(c, i)] / track * ClaimPower[PairIndex(c, reference)] / base
                                     : 0.0;
    };
    for (int32_t c = 0; c < Count; ++c) {
        if (c != reference && Close[static_cast<size_t>(c)] && weight(c) > weight(reference)) return false;
    }
    const Peak& q = Own[PairIndex(reference, i)];
    const double spread = kPairSpreadSeconds * SampleRate;
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || Close[static_cast<size_t>(k)] ||
            !behind(k, faint ? kClearByReference : kFaintPeak)) {
            continue;
        }
        // Two microphones of a pair hear each other's sound, where one stands out, within the pair's spread: a spot
        // microphone that no close microphone explained hears its own singer well before the pair's.
        const Peak& mutual = Own[PairIndex(i, k)];
        if (mutual.Valid && mutual.Clearance >= kFaintPeak && std::fabs(mutual.Lag) > spread) continue;
        const Peak& heard = Own[PairIndex(reference, k)];
        if (heard.Inverted == q.Inverted && std::fabs(heard.Lag - q.Lag) <= spread) return true;
    }
    return false;
}

bool SyncorSourceMap::IsHardlyHeardFarAhead(int32_t i, int32_t reference, double lag) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)] || lag >= -kWidestSpanSeconds * SampleRate) {
        return false;
    }
    const Peak& p = Own[PairIndex(i, reference)];
    const Peak& q = Own[PairIndex(reference, i)];
    const bool mirrored =
        q.Valid && q.Inverted == p.Inverted && std::fabs(p.Lag - q.Lag) <= kMirrorMiss * std::fabs(q.Lag);
    if (mirrored || ClaimPower[PairIndex(i, reference)] >= kHardlyHeardFarAhead * ClaimPower[PairIndex(i, i)])
        return false;
    // The reference stands beside another close microphone's instrument, as a snare's microphone beside the hi-hat:
    // an overhead or a room microphone hears every instrument later than that, and may hear a drum faintly.
    for (int32_t k = 0; k < Count; ++k) {
        const Peak& near = Own[PairIndex(k, reference)];
        if (k != i && k != reference && Close[static_cast<size_t>(k)] && near.Valid && near.Clearance >= kClear &&
            std::fabs(near.Lag) <= kBesideSeconds * SampleRate) {
            return true;
        }
    }
    return false;
}

bool SyncorSourceMap::IsHeardLateByReference(int32_t i, int32_t reference, double lag) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    // That the reference's instrument stands out only a little is enough for this: the rule only leaves out.
    const Peak& q = Own[PairIndex(reference, i)];
    if (!q.Valid || q.Clearance < kFaintlyTold || q.Lag >= -Lead) return false;
    return q.Lag - lag > (HoldsLowDrum(i, reference) ? kReciprocalSeconds : kReciprocalBesideSeconds) * SampleRate;
}

bool SyncorSourceMap::HearsReferenceTooLate(int32_t i, int32_t reference, double lag) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    // A low drum's microphone inside or beside its shell hears the reference's instrument through the drum's heads
    // too, where nothing bounds how late.
    if (HoldsLowDrum(i, reference)) return false;
    const Peak& q = Own[PairIndex(reference, i)];
    if (!q.Valid || q.Clearance < kFaintlyTold || q.Lag >= -Lead) return false;
    return lag - q.Lag > kReciprocalBesideSeconds * SampleRate;
}

bool SyncorSourceMap::HoldsLowDrum(int32_t i, int32_t reference) const {
    // A low drum's microphone, before a kick drum's front head or beside a floor tom's deep shell, may stand further
    // from where its drum sounds than two microphones beside other drums stand from theirs.
    return GetShareBelow(i, kArrivalLowBand) >= kArrivalLowShare ||
           GetShareBelow(reference, kArrivalLowBand) >= kArrivalLowShare;
}

bool SyncorSourceMap::LiesOnAnothersBleed(int32_t i, int32_t reference, const Placement& placed) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)] || Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const Peak& p = Own[PairIndex(i, reference)];
    if (!p.Valid || std::lround(p.Lag) != placed.Lag || p.Inverted != placed.Inverted) return false;
    // Three peaks' tops, each placed to a fraction of a sample, add their errors: at a high rate, in more samples.
    const double apart = std::max(kSameArrival, kBleedArrivalSeconds * SampleRate);
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || !Close[static_cast<size_t>(k)]) continue;
        const Peak& base = Own[PairIndex(k, reference)];
        const Peak& track = Own[PairIndex(k, i)];
        if (!base.Valid || !track.Valid || base.Clearance < kClear || track.Clearance < kClear || -track.Lag <= Lead) {
            continue;
        }
        if (std::fabs(base.Lag - track.Lag - p.Lag) <= apart && (base.Inverted != track.Inverted) == p.Inverted) {
            return true;
        }
    }
    return false;
}

bool SyncorSourceMap::IsNearerToOwnSound(int32_t i, int32_t reference) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const Peak& p = Own[PairIndex(i, reference)];
    return p.Valid && p.Clearance >= kClear && p.Lag < -kNearerSeconds * SampleRate && InWindow(p.Lag) &&
           !IsAnothersInstrument(i, reference, p);
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnNearerDrum(int32_t i, int32_t reference) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        Close[static_cast<size_t>(reference)] || CountClose() < 1) {
        return {};
    }
    // Whether `near` hears a sound from beside a drum that `far` hears from above the kit.
    const auto beside = [&](int32_t near, int32_t far) {
        const Peak& peak = Own[PairIndex(near, far)];
        return peak.Valid && peak.Clearance >= kClearByReference && -peak.Lag >= kAboveKitSeconds * SampleRate &&
               -peak.Lag <= kOverKitSeconds * SampleRate && InWindow(peak.Lag) &&
               !IsAnothersInstrument(near, far, peak);
    };
    const bool track = beside(i, reference), base = beside(reference, i);
    if (track == base) return {};
    const Peak& peak = track ? Own[PairIndex(i, reference)] : Own[PairIndex(reference, i)];
    const double lag = track ? peak.Lag : -peak.Lag;
    return {Verdict::Measured, static_cast<int32_t>(std::lround(lag)), peak.Inverted, peak.Height, peak.Clearance,
            peak.Width};
}

int32_t SyncorSourceMap::FindTwin(int32_t i) const {
    if (i < 0 || i >= Count || Close[static_cast<size_t>(i)]) return -1;
    int32_t twin = -1;
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || !Close[static_cast<size_t>(k)]) continue;
        if (!StandBesideOneInstrument(i, k) ||
            ClaimPower[PairIndex(k, i)] < kHeardAlike * ClaimPower[PairIndex(k, k)]) {
            continue;
        }
        if (twin >= 0) return -1;
        twin = k;
    }
    return twin;
}

bool SyncorSourceMap::StandBesideOneInstrument(int32_t i, int32_t k) const {
    if (i == k || i < 0 || i >= Count || k < 0 || k >= Count) return false;
    const Peak& forth = Own[PairIndex(i, k)];
    const Peak& back = Own[PairIndex(k, i)];
    return forth.Valid && back.Valid && std::max(forth.Clearance, back.Clearance) >= kClear &&
           std::min(forth.Clearance, back.Clearance) >= kFaintPeak && std::fabs(forth.Lag + back.Lag) <= kAgreement &&
           forth.Inverted == back.Inverted && std::fabs(forth.Lag) <= kTogetherSeconds * SampleRate;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnSharedInstrument(int32_t i, int32_t reference,
                                                                    int32_t& chosen) const {
    chosen = -1;
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        Close[static_cast<size_t>(reference)] || CountClose() < 2) {
        return {};
    }
    chosen = FindLoudestSharedInstrument(i, reference);
    if (chosen < 0) return {};
    const Peak& track = Own[PairIndex(chosen, i)];
    const Peak& base = Own[PairIndex(chosen, reference)];
    // Two microphones of a pair hear the kit within the pair's spread of each other.
    const double lag = base.Lag - track.Lag;
    if (!InWindow(lag) || std::fabs(lag) > kPairSpreadSeconds * SampleRate) return {};
    // The instrument's first arrival in each, where its response holds one clearly, places the lag to the sample;
    // where it holds none, the legs' tops may lie on a reflection or a broad lobe. What it places must lie within the
    // search as well: with "Maximum delay" shorter than the pair's spread, the legs may lie within it and the
    // arrivals a sample past its edge.
    const double first = Arrivals[PairIndex(chosen, reference)] - Arrivals[PairIndex(chosen, i)];
    if (!(std::fabs(first - lag) <= kArrivalsAgree) || !InWindow(first)) return {};
    // Both hear the instrument from above the kit, not from beside it as another drum's microphone does; and every
    // instrument that both hear clearly with one sign between them, as two microphones facing the kit do: a drum's
    // microphone hears some of the kit in the rear of its pattern.
    const double above = kAboveKitNearestSeconds * SampleRate;
    if (-track.Lag < above || -base.Lag < above) return {};
    if (!HearInstrumentsWithOneSign(i, reference, track.Inverted != base.Inverted)) return {};
    return {.Kind = Verdict::Measured,
            .Lag = static_cast<int32_t>(std::lround(first)),
            .Inverted = track.Inverted != base.Inverted,
            .Height = std::min(track.Height, base.Height),
            .Clearance = std::min(track.Clearance, base.Clearance)};
}

int32_t SyncorSourceMap::FindLoudestSharedInstrument(int32_t i, int32_t reference) const {
    // How loud the two hear an instrument rests on where they stand, not on how much it played in the passage.
    int32_t chosen = -1;
    double heard = 0;
    for (int32_t c = 0; c < Count; ++c) {
        const double own = ClaimPower[PairIndex(c, c)];
        const Peak& track = Own[PairIndex(c, i)];
        const Peak& base = Own[PairIndex(c, reference)];
        if (!Close[static_cast<size_t>(c)] || !track.Valid || !base.Valid || track.Clearance < kClear ||
            base.Clearance < kClear || !(own > 0)) {
            continue;
        }
        const double loudness = ClaimPower[PairIndex(c, i)] * ClaimPower[PairIndex(c, reference)] / (own * own);
        if (loudness > heard) {
            heard = loudness;
            chosen = c;
        }
    }
    return chosen;
}

bool SyncorSourceMap::HearInstrumentsWithOneSign(int32_t i, int32_t reference, bool inverted) const {
    for (int32_t c = 0; c < Count; ++c) {
        if (!Close[static_cast<size_t>(c)]) continue;
        const Peak& legTrack = Own[PairIndex(c, i)];
        const Peak& legBase = Own[PairIndex(c, reference)];
        if (legTrack.Valid && legBase.Valid && legTrack.Clearance >= kClear && legBase.Clearance >= kClear &&
            (legTrack.Inverted != legBase.Inverted) != inverted) {
            return false;
        }
    }
    return true;
}

bool SyncorSourceMap::HearsOnlyNeighbour(int32_t i, int32_t reference, const Placement& placed) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        placed.Kind != Verdict::Measured || CountClose() < 2) {
        return false;
    }
    // A close reference's instrument reaches the microphone of a drum beside it sooner than an overhead above the kit.
    if (Close[static_cast<size_t>(reference)]) return placed.Lag > Lead && placed.Lag <= kNeighbourSeconds * SampleRate;
    // Two tracks that no close microphone explains and that hear one sound this near to each other both stand beside
    // the kit: the one whose drum plays may be a close microphone that was not found, the other hears its bleed.
    return IsBeside(std::abs(placed.Lag));
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnFirstArrival(int32_t i, int32_t reference) const {
    Placement found;
    // Either track may be the far one; where both could be, they must say the same.
    for (const bool farther : {true, false}) {
        // The far track behind the close one, and the close one behind the far one.
        const Peak& late = farther ? Own[PairIndex(i, reference)] : Own[PairIndex(reference, i)];
        const Peak& soon = farther ? Own[PairIndex(reference, i)] : Own[PairIndex(i, reference)];
        if (!late.Valid || !soon.Valid || late.ClearBelow < kClear || !InWindow(late.Lag)) continue;
        double lag = soon.Lag, clear = soon.ClearAbove;
        bool inverted = soon.Inverted;
        if (soon.Earlier * kClear >= 1.0 && std::fabs(soon.EarlierLag + late.Lag) <= kAgreement) {
            lag = soon.EarlierLag;
            clear = soon.EarlierClearAbove;
            inverted = soon.EarlierInverted;
        }
        if (clear < kClear || std::fabs(lag + late.Lag) > kAgreement || inverted != late.Inverted) continue;
        const auto whole = static_cast<int32_t>(std::lround(farther ? late.Lag : -late.Lag));
        if (found.Kind == Verdict::Measured && (found.Lag != whole || found.Inverted != late.Inverted)) return {};
        found = {Verdict::Measured, whole, late.Inverted, late.Height, std::min(late.ClearBelow, clear), late.Width};
    }
    return found;
}

bool SyncorSourceMap::IsAnothersInstrument(int32_t i, int32_t reference, const Peak& peak) const {
    // The instrument of close microphone `k` reaches `i` `-Own(k, i).Lag` samples after `k`, and `k` lies
    // `Own(k, reference).Lag` samples behind the reference: so it lies where that sound arrives.
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || !Close[static_cast<size_t>(k)]) continue;
        const Peak& base = Own[PairIndex(k, reference)];
        const Peak& track = Own[PairIndex(k, i)];
        if (!base.Valid || !track.Valid || base.Clearance < kClear || track.Clearance < kClear) continue;
        if (std::fabs(base.Lag - track.Lag - peak.Lag) <= kSameArrival &&
            (base.Inverted != track.Inverted) == peak.Inverted) {
            return true;
        }
    }
    return false;
}

bool SyncorSourceMap::MirrorsAnotherClose(int32_t i, int32_t reference) const {
    for (int32_t k = 0; k < Count; ++k) {
        if (k == i || k == reference || !Close[static_cast<size_t>(k)]) continue;
        if (IsMirroredClosely(Own[PairIndex(i, k)], Own[PairIndex(k, i)])) return true;
    }
    return false;
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnReferencesClaim(int32_t i, int32_t reference) const {
    if (!Close[static_cast<size_t>(reference)] || IsHardlyInReferencesClaim(i, reference)) return {};
    // The part of a track's power that the reference's claim holds, and that none holds.
    const auto share = [&](int32_t t) {
        const double total = Tracks[static_cast<size_t>(t)].TotalPower;
        return total > 0 ? ClaimPower[PairIndex(reference, t)] / total : 0.0;
    };
    const auto unexplained = [&](int32_t t) {
        const double total = Tracks[static_cast<size_t>(t)].TotalPower;
        return total > 0 ? std::max(0.0, 1.0 - ClaimedPower[static_cast<size_t>(t)] / total) : 1.0;
    };
    const Peak& track = Own[PairIndex(reference, i)];
    if (!track.Valid || track.Clearance < kClear) return {};
    // A spot microphone beside a singer of its own hears the reference's singer as bleed, however clearly.
    if (MirrorsAnotherClose(i, reference)) return {};
    if (std::sqrt(share(i) * share(reference)) < kLoudestClaim * std::sqrt(unexplained(i) * unexplained(reference))) {
        return {};
    }
    if (-track.Lag < kAboveKitSeconds * SampleRate || -track.Lag > kOverKitSeconds * SampleRate) return {};
    if (!InWindow(-track.Lag)) return {};
    // Heard inverted, later than from above the kit, the instrument reaches the track in the rear lobe of its polar
    // pattern: the track faces a drum of its own beside the kit, one that hardly plays.
    if (track.Inverted && -track.Lag > kAboveKitLatestSeconds * SampleRate) return {Verdict::OwnSourceQuiet};
    return {Verdict::Measured, static_cast<int32_t>(std::lround(-track.Lag)),
            track.Inverted,    track.Height,
            track.Clearance,   track.Width};
}
