#include "syncor/syncor_source_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "syncor/syncor_source_map_cells.h"
#include "syncor/syncor_source_map_wide.h"

using namespace syncor_cells;

void SyncorSourceMap::Start(int32_t tracks, int32_t half, double rate, int32_t window, int32_t earliest,
                            int32_t latest) {
    SizeFrames(tracks, half, rate, window, earliest, latest);
    Fft.Setup(Size);
    Fft.DivideInverse = true;
    Hann.resize(static_cast<size_t>(FrameLength));
    for (int32_t n = 0; n < FrameLength; ++n) {
        Hann[static_cast<size_t>(n)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / FrameLength));
    }
    Frame.assign(static_cast<size_t>(Size), 0.0f);
    ResetWorkSpace();
}

void SyncorSourceMap::SizeFrames(int32_t tracks, int32_t half, double rate, int32_t window, int32_t earliest,
                                 int32_t latest) {
    Count = std::max(tracks, 0);
    Added = 0;
    Half = std::max(half, 2);
    Latest = latest;
    // The part of the timeline that every capture holds.
    const int32_t common = std::max(Half - std::max(latest - earliest, 0), 2);
    Window = std::max(window, 1);
    // The search reaches twice as far as "Maximum delay", to tell a track that lies beyond it where.
    Reach = 2 * Window + 16;
    // Frames of about 85 ms, long enough that a lag within reach leaves most of a frame in common.
    FrameLength = rate < 90000 ? 4096 : 8192;
    while (FrameLength < 4 * Reach && FrameLength < common) FrameLength *= 2;
    FrameLength = std::min(FrameLength, static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(common))));
    // Where the frames are too short for the reach, they are padded, so that no lag wraps round.
    Size = Reach <= FrameLength / 4 ? FrameLength : 2 * FrameLength;
    Reach = std::min(Reach, Size / 2 - 1);
    // Frames a quarter of a frame apart. Every pass over the cells costs in proportion to the frames, so the hop sets
    // most of an analysis' cost, but the rules were chosen on these cells: on the simulated kits, choirs and hard
    // kits, frames half a frame apart took eight copies of one noise at 48 kHz from 6.1 to 3.3 times the time of the
    // whole captures' transforms, and placed 12 tracks off their truth where a quarter placed 4; 3/8 placed 10.
    Hop = std::max(FrameLength / 4, 1);
    Frames = 1 + std::max(common - FrameLength, 0) / Hop;
    Bins = Size / 2;
    Lead = kLeadSeconds * rate;
    SampleRate = rate;
}

void SyncorSourceMap::ResetWorkSpace() {
    const auto cells = static_cast<size_t>(Frames) * static_cast<size_t>(Bins);
    Tracks.resize(static_cast<size_t>(Count));
    for (Spectra& track : Tracks) {
        track.Resize(cells);
        track.TotalPower = 0;
    }
    Claimed.assign(cells, 0.0f);
    Claiming.resize(cells);
    ClaimingTrack = -1;
    NewlyClaimed.resize(cells);
    Correlation.resize(static_cast<size_t>(2 * Reach + 1));
    const auto pairs = static_cast<size_t>(Count) * static_cast<size_t>(Count);
    Own.assign(pairs, Peak{});
    Arrivals.assign(pairs, std::numeric_limits<double>::quiet_NaN());
    ArrivalSeconds.assign(pairs, 1.0);
    Tops.assign(pairs, 0.0f);
    ClaimPower.assign(pairs, 0.0);
    ClaimedPower.assign(static_cast<size_t>(Count), 0.0);
    Close.assign(static_cast<size_t>(Count), false);
    OverOtherHead.assign(static_cast<size_t>(Count), false);
    Contradicted.assign(static_cast<size_t>(Count), false);
    OneSource = false;
    PairSums.resize(pairs * 3 * static_cast<size_t>(Bins));
    BeyondFound.assign(pairs, Beyond{});
    FindOverlaps();
    Summed = Correctable = false;
}

void SyncorSourceMap::Map() {
    FindTops();
    FindCloseMicrophones();
    MoveToArrivals();
    for (int32_t t = 0; t < Count; ++t) {
        const uint16_t* power = Tracks[static_cast<size_t>(t)].Power.get();
        ClaimedPower[static_cast<size_t>(t)] =
            SumCells(Claimed.size(), [&](size_t c) { return Claimed[c] * FromHalf(power[c]); });
    }
    OneSource = CountClose() == 0 && HearsOneSource();
    Contradicted.assign(static_cast<size_t>(Count), false);
    std::vector<Placement> placements;
    for (int32_t r = 0; r < Count; ++r) PlaceAll(r, placements, &Contradicted, Ways::AlsoByReference);
}

void SyncorSourceMap::PlaceAll(int32_t reference, std::vector<Placement>& placements, std::vector<bool>* contradicted,
                               Ways ways) const {
    placements.assign(static_cast<size_t>(Count), Placement{});
    for (int32_t i = 0; i < Count; ++i) {
        if (i != reference) placements[static_cast<size_t>(i)] = Place(i, reference, ways);
    }
    LeaveOutDisagreeingPairs(reference, placements);
    LeaveOutOddPolarities(reference, placements, contradicted);
}

void SyncorSourceMap::LeaveOutDisagreeingPairs(int32_t reference, std::vector<Placement>& placements) const {
    // Two tracks without an instrument of their own that hear one instrument loudest against each other must lie
    // there against each other too; where they do not, the one that the reference placed less clearly goes.
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t k = i + 1; k < Count; ++k) {
            Placement& a = placements[static_cast<size_t>(i)];
            Placement& b = placements[static_cast<size_t>(k)];
            if (i == reference || k == reference || a.Kind != Verdict::Measured || b.Kind != Verdict::Measured ||
                Close[static_cast<size_t>(i)] || Close[static_cast<size_t>(k)]) {
                continue;
            }
            const Peak& forth = Own[PairIndex(i, k)];
            if (!Agree(forth, Own[PairIndex(k, i)])) continue;
            if (std::fabs(forth.Lag - (a.Lag - b.Lag)) > kAgreement || forth.Inverted != (a.Inverted != b.Inverted)) {
                (a.Clearance < b.Clearance ? a : b) = {Verdict::Inconsistent};
            }
        }
    }
}

void SyncorSourceMap::LeaveOutOddPolarities(int32_t reference, std::vector<Placement>& placements,
                                            std::vector<bool>* contradicted) const {
    // Two tracks that hear one instrument loudest where they lie against each other must hear it with the polarity
    // that the reference gave them. Where they do not, one of the three is odd, whichever track is the reference.
    for (int32_t i = 0; i < Count; ++i) {
        for (int32_t k = 0; k < Count; ++k) {
            Placement& a = placements[static_cast<size_t>(i)];
            Placement& b = placements[static_cast<size_t>(k)];
            const bool placedA = i == reference || a.Kind == Verdict::Measured;
            const bool placedB = k == reference || b.Kind == Verdict::Measured;
            if (i == k || !placedA || !placedB) continue;
            const Peak& forth = Own[PairIndex(i, k)];
            const double lagA = i == reference ? 0.0 : a.Lag, lagB = k == reference ? 0.0 : b.Lag;
            const bool invertedA = i != reference && a.Inverted, invertedB = k != reference && b.Inverted;
            if (!forth.Valid || forth.Clearance < kClear || std::fabs(forth.Lag - (lagA - lagB)) > kAgreement ||
                forth.Inverted == (invertedA != invertedB)) {
                continue;
            }
            // A track whose two peaks with the reference differ goes. Of three tracks, the one off the pair that
            // stands out most is the odd one; where that is the reference, the other two keep the clearer of them.
            int32_t odd = i == reference ? k : i;
            if (i != reference && k != reference) {
                const double ik = Clearance(i, k), ir = Clearance(i, reference), kr = Clearance(k, reference);
                odd = ik >= std::max(ir, kr) ? reference : ir >= kr ? k : i;
            }
            if (contradicted) (*contradicted)[static_cast<size_t>(odd)] = true;
            const int32_t drop = odd != reference ? odd : Clearance(i, reference) < Clearance(k, reference) ? i : k;
            placements[static_cast<size_t>(drop)] = {Verdict::Inconsistent};
        }
    }
}

void SyncorSourceMap::Measure(int32_t reference, std::vector<Placement>& placements) const {
    Measure(reference, placements, Ways::AlsoByReference);
}

void SyncorSourceMap::Measure(int32_t reference, std::vector<Placement>& placements, Ways ways) const {
    PlaceAll(reference, placements, nullptr, ways);
    // A track whose polarity contradicts another's against any reference contradicts it against this one too, even
    // where the track that shows it cannot be placed here.
    for (int32_t i = 0; i < Count; ++i) {
        Placement& placed = placements[static_cast<size_t>(i)];
        if (i != reference && placed.Kind == Verdict::Measured && Contradicted[static_cast<size_t>(i)]) {
            placed = {Verdict::Inconsistent};
        }
    }
    const bool any = std::any_of(placements.begin(), placements.end(), [&](const Placement& placed) {
        return &placed != &placements[static_cast<size_t>(reference)] && placed.Kind == Verdict::Measured;
    });
    if (reference >= 0 && reference < Count) {
        // A reference that measured nobody shares no sound with the others, lines up with them in several places, or
        // hears several sources as they do.
        const auto any_is = [&](Verdict kind) {
            return std::any_of(placements.begin(), placements.end(),
                               [&](const Placement& placed) { return placed.Kind == kind; });
        };
        const bool shares = std::any_of(placements.begin(), placements.end(),
                                        [](const Placement& placed) { return placed.Kind != Verdict::NoCommonSignal; });
        placements[static_cast<size_t>(reference)] = {any                               ? Verdict::Measured
                                                      : any_is(Verdict::SeveralSources) ? Verdict::SeveralSources
                                                      : any_is(Verdict::Inconsistent)   ? Verdict::Inconsistent
                                                      : shares                          ? Verdict::SeveralSources
                                                                                        : Verdict::NoCommonSignal};
    }
}

int32_t SyncorSourceMap::ChooseReference() const {
    const std::vector<ReferenceScore> scores = ScoreReferences();
    double most = 0;
    for (const ReferenceScore& score : scores) most = std::max(most, score.Standing);
    // Of the tracks that measure about as much as the best, the first in the group: the order of the tracks does not
    // move with the passage, as a borderline track's placement does.
    int32_t best = 0;
    while (best + 1 < Count && scores[static_cast<size_t>(best)].Standing < most - kStandingMargin) ++best;
    best = PassOverLowDrum(best, scores);
    // The same tracks measured give the same sum, whichever of them is the reference.
    const int32_t first = best;
    for (int32_t r = 0; r < Count; ++r) {
        const ReferenceScore& score = scores[static_cast<size_t>(r)];
        if (score.Tracks == scores[static_cast<size_t>(first)].Tracks &&
            score.Inverted < scores[static_cast<size_t>(best)].Inverted) {
            best = r;
        }
    }
    return best;
}

std::vector<SyncorSourceMap::ReferenceScore> SyncorSourceMap::ScoreReferences() const {
    std::vector<ReferenceScore> scores(static_cast<size_t>(Count));
    std::vector<Placement> placements;
    for (int32_t r = 0; r < Count; ++r) {
        // By the tracks that line up with it both ways: those that hear a close microphone's instrument alone line
        // up with whichever close microphone is the reference, and make none of them a better one.
        Measure(r, placements, Ways::Both);
        ReferenceScore& score = scores[static_cast<size_t>(r)];
        score.Tracks.assign(static_cast<size_t>(Count), false);
        for (int32_t i = 0; i < Count; ++i) {
            const Placement& placed = placements[static_cast<size_t>(i)];
            if (placed.Kind != Verdict::Measured) continue;
            score.Tracks[static_cast<size_t>(i)] = true;
            if (i == r) continue;
            score.Inverted += placed.Inverted;
            // A track that barely stands out counts for less: it comes and goes with the passage.
            const double standing = std::clamp((placed.Clearance - kClear) / (kFullyStanding - kClear), 0.0, 1.0);
            score.Standing += kBarelyStanding + (1 - kBarelyStanding) * standing;
        }
    }
    return scores;
}

int32_t SyncorSourceMap::PassOverLowDrum(int32_t best, const std::vector<ReferenceScore>& scores) const {
    // Not a low drum's microphone beside the kit where a track that hears the whole kit measures nearly as much
    // (`kHearsTheKit`).
    std::vector<bool> measuring(static_cast<size_t>(Count));
    for (int32_t r = 0; r < Count; ++r) measuring[static_cast<size_t>(r)] = scores[static_cast<size_t>(r)].Standing > 0;
    const double beside = HearsTheKit(best, measuring), low = GetShareBelow(best, kLowDrumBand);
    const bool lowDrumBeside = !Close[static_cast<size_t>(best)] && beside < kHearsTheKit && low >= kLowDrumShare;
    if (!lowDrumBeside) return best;
    const double bar = scores[static_cast<size_t>(best)].Standing - kBesideStandingMargin;
    for (int32_t r = 0; r < Count; ++r) {
        const double heard = HearsTheKit(r, measuring);
        if (r != best && !Close[static_cast<size_t>(r)] && scores[static_cast<size_t>(r)].Standing >= bar &&
            heard >= kHearsTheKit && heard >= kHearsTheKitBetter * beside && GetShareBelow(r, kLowDrumBand) < low) {
            return r;
        }
    }
    return best;
}
