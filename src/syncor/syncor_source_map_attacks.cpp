#include "syncor/syncor_source_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "syncor/syncor_source_map_cells.h"

using namespace syncor_cells;

SyncorSourceMap::Placement SyncorSourceMap::PlaceNearlyClear(int32_t i, int32_t reference, double clear, double lowBand,
                                                             int32_t lowLobe) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count) return {};
    const Peak& p = Own[PairIndex(i, reference)];
    if (Close[static_cast<size_t>(reference)] || Contradicted[static_cast<size_t>(i)] || !p.Valid ||
        p.Clearance < clear || p.Clearance >= kClear || !InWindow(p.Lag)) {
        return {};
    }
    if (!Close[static_cast<size_t>(i)] && !HearsOwnSoundFirst(i, reference, p)) return {};
    const Peak& low = CorrelateBand(i, reference, 0.0, lowBand);
    if (low.Valid && low.Width >= lowLobe) return {};
    return {Verdict::Measured, static_cast<int32_t>(std::lround(p.Lag)), p.Inverted, p.Height, p.Clearance, p.Width};
}

SyncorSourceMap::Placement SyncorSourceMap::PlaceOnReferencesAttack(int32_t i, int32_t reference) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        !Close[static_cast<size_t>(reference)] || IsHardlyInReferencesClaim(i, reference)) {
        return {};
    }
    const Peak& q = Own[PairIndex(reference, i)];
    const double lag = -q.Lag;
    if (!q.Valid || q.Clearance < kFaintPeak || !InWindow(lag) || lag < kAboveKitNearestSeconds * SampleRate ||
        lag > kAboveKitLatestSeconds * SampleRate) {
        return {};
    }
    // Sooner than an overhead commonly hears the reference's instrument, a microphone at another drum may hear it as
    // well: an overhead that stands above the instrument beside the reference's hears that one sooner too, in the
    // same cells. And a reference that most tracks hear inverted, as a snare's bottom microphone, hears its drum from
    // beneath: what lies that near it above the kit is no overhead's sound of it.
    if (lag < kAboveKitSeconds * SampleRate) {
        if (q.Earlier < kBesideEarlier) return {};
        int32_t inverted = 0, upright = 0;
        for (int32_t k = 0; k < Count; ++k) {
            const Peak& heard = Own[PairIndex(reference, k)];
            if (k != reference && heard.Valid && heard.Clearance >= kClear) ++(heard.Inverted ? inverted : upright);
        }
        if (inverted >= upright) return {};
    }
    for (const double lowest : kAttackBands) {
        const Peak& band = CorrelateBand(reference, i, lowest, SampleRate);
        if (!band.Valid || band.Inverted != q.Inverted || band.Clearance < kFaintPeak ||
            std::fabs(band.Lag - q.Lag) > kAttackSpread) {
            return {};
        }
    }
    return {Verdict::Measured, static_cast<int32_t>(std::lround(lag)), q.Inverted, q.Height, q.Clearance, q.Width};
}

bool SyncorSourceMap::HearsOtherAttack(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)]) {
        return false;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || std::lround(own.Lag) != placed.Lag || own.Inverted != placed.Inverted) return false;
    for (const double lowest : kAttackBands) {
        const Peak& band = CorrelateBand(i, reference, lowest, SampleRate);
        if (band.Valid && band.Inverted != own.Inverted &&
            std::fabs(band.Lag - own.Lag) > kOtherAttackSeconds * SampleRate) {
            return true;
        }
    }
    return false;
}

bool SyncorSourceMap::HearsAttackAbove(int32_t i, int32_t reference, const Placement& placed, double clear) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)]) {
        return true;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || own.Inverted != placed.Inverted) return true;
    const Peak& band = CorrelateBand(i, reference, kAttackAbove, SampleRate);
    return band.Valid && band.Inverted == own.Inverted && band.Clearance >= clear &&
           std::fabs(band.Lag - own.Lag) <= kAttackAboveReach;
}

const SyncorSourceMap::Peak& SyncorSourceMap::CorrelateBand(int32_t i, int32_t reference, double lowest,
                                                            double highest) {
    // The cells where `i` stands loud against the reference, in every frame from the band's lowest bin to before its
    // highest: the others are set aside as if claimed.
    Pairings.assign(1, {i, reference, i, reference, reference});
    const auto bin = [&](double frequency) {
        return static_cast<int32_t>(std::min(std::ceil(frequency * Size / SampleRate), static_cast<double>(Bins)));
    };
    const int32_t first = bin(lowest), last = bin(highest);
    Unclaimed.assign(Claimed.size(), 0.0f);
    for (int32_t f = 0; f < Frames; ++f) {
        float* row = Unclaimed.data() + static_cast<size_t>(f) * static_cast<size_t>(Bins);
        std::fill(row, row + first, 1.0f);
        std::fill(row + last, row + Bins, 1.0f);
    }
    Correlate(Pairings, Peaks, false, &Unclaimed);
    // The bands of a peak moved to its instrument's first arrival share the pull of its top: they move with it.
    Peak& band = Peaks.front();
    const double shift = Own[PairIndex(i, reference)].Shift;
    if (band.Valid) {
        band.Lag += shift;
        band.EarlierLag += shift;
    }
    return band;
}

bool SyncorSourceMap::IsHeardEarlierBelow(int32_t i, int32_t reference, const Placement& placed, double highest,
                                          double clear, double earlier) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(i)]) {
        return false;
    }
    const Peak& low = CorrelateBand(i, reference, 0.0, highest);
    return low.Valid && low.Clearance >= clear && low.Inverted == placed.Inverted && placed.Lag - low.Lag > earlier;
}

bool SyncorSourceMap::IsPlacedByAttack(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        (!Close[static_cast<size_t>(i)] && !placed.OwnSound)) {
        return false;
    }
    const double own = Own[PairIndex(i, reference)].Lag;
    if (std::lround(own) != placed.Lag) return false;
    // Near a whole sample, every band must stand out a little; between two, each must stand out well, lie near the
    // peak itself and round to the same sample, or the sample that the peak rounds to moves with the passage.
    const bool whole = std::fabs(own - placed.Lag) <= kNearSample;
    const double centre = whole ? static_cast<double>(placed.Lag) : own;
    const double clear = whole ? kAttackClear : kAttackClearBetween;
    // The cells where `i` stands loud against the reference, as its peak was found in: the cells of `i` are claimed by
    // now.
    for (const double lowest : kAttackBands) {
        const Peak& band = CorrelateBand(i, reference, lowest, SampleRate);
        if (!band.Valid || band.Clearance < clear || band.Inverted != placed.Inverted ||
            std::fabs(band.Lag - centre) > kNearSample || (!whole && std::lround(band.Lag) != placed.Lag)) {
            return false;
        }
    }
    return true;
}

bool SyncorSourceMap::IsPlacedBesideReference(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || own.Clearance < kBesideReferenceClear || own.Width > kBesideReferenceLobe ||
        own.Inverted != placed.Inverted || std::lround(own.Lag) != placed.Lag ||
        std::fabs(own.Lag) > kBesideReferenceSeconds * SampleRate) {
        return false;
    }
    // The cells where `i` stands loud against the reference, as its peak was found in: the cells of `i` are claimed by
    // now.
    const Peak& band = CorrelateBand(i, reference, kBodyBand, SampleRate);
    return band.Valid && band.Clearance >= kBodyClear && band.Inverted == placed.Inverted &&
           std::fabs(band.Lag - own.Lag) <= kAttackSpread && std::lround(band.Lag) == placed.Lag;
}

bool SyncorSourceMap::PlaceByAttack(int32_t i, int32_t reference, Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        (!Close[static_cast<size_t>(i)] && !placed.OwnSound)) {
        return false;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || std::lround(own.Lag) != placed.Lag || own.Inverted != placed.Inverted) return false;
    std::array<double, std::size(kAttackBands)> lags{};
    double weakest = INFINITY;
    for (size_t b = 0; b < lags.size(); ++b) {
        const Peak& band = CorrelateBand(i, reference, kAttackBands[b], SampleRate);
        if (!band.Valid || band.Inverted != placed.Inverted) return false;
        lags[b] = band.Lag;
        weakest = std::min(weakest, band.Clearance);
    }
    double sum = own.Lag, spread = 0;
    for (size_t b = 0; b < lags.size(); ++b) {
        spread = std::max(spread, std::fabs(lags[b] - own.Lag));
        for (size_t c = b + 1; c < lags.size(); ++c) spread = std::max(spread, std::fabs(lags[b] - lags[c]));
        sum += lags[b];
    }
    if (!((weakest >= kAttackClearAlike && spread <= kAttackSpread) ||
          (weakest >= kAttackClearClose && spread <= kAttackSpreadClose))) {
        return false;
    }
    placed.Lag = static_cast<int32_t>(std::lround(sum / static_cast<double>(lags.size() + 1)));
    return true;
}

bool SyncorSourceMap::IsHeardInAttack(int32_t i, int32_t reference, const Placement& placed) {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count ||
        (!Close[static_cast<size_t>(i)] && !placed.OwnSound)) {
        return true;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    if (!own.Valid || std::lround(own.Lag) != placed.Lag || own.Inverted != placed.Inverted) return true;
    for (const double lowest : kAttackBands) {
        const Peak& band = CorrelateBand(i, reference, lowest, SampleRate);
        // A band whose peak stands out nowhere says nothing; one that stands out elsewhere, or hears the sound with
        // the other sign, places it elsewhere.
        if (band.Valid && (band.Inverted != own.Inverted ||
                           (band.Clearance >= kAttackClear && std::fabs(band.Lag - own.Lag) > kAttackAgreement))) {
            return false;
        }
    }
    return true;
}

bool SyncorSourceMap::HearsInstrumentFirst(int32_t i, int32_t reference, const Placement& placed) const {
    if (i == reference || i < 0 || i >= Count || reference < 0 || reference >= Count || Close[static_cast<size_t>(i)] ||
        !Close[static_cast<size_t>(reference)]) {
        return false;
    }
    const Peak& own = Own[PairIndex(i, reference)];
    const Peak& heard = Own[PairIndex(reference, i)];
    // Placed on the reference's instrument, which the reference hears first.
    if (!heard.Valid || heard.Lag >= -Lead || std::lround(-heard.Lag) != placed.Lag ||
        heard.Inverted != placed.Inverted) {
        return false;
    }
    if (own.Valid && own.Lag < -Lead && std::fabs(own.Lag - heard.Lag) <= kMirrorMiss * std::fabs(heard.Lag)) {
        return true;
    }
    // Heard that late, the reference's instrument is no bleed in another instrument's microphone.
    if (-heard.Lag > kStandsBackSeconds * SampleRate) return false;
    int32_t before = 0;
    for (int32_t c = 0; c < Count; ++c) {
        const Peak& peak = Own[PairIndex(i, c)];
        if (c != i && Close[static_cast<size_t>(c)] && peak.Valid && peak.Clearance >= kFaintPeak && peak.Lag < -Lead) {
            ++before;
        }
    }
    return before >= kFaintAgreement;
}
