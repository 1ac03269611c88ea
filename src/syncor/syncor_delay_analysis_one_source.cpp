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

/// Whether `result` places its track within a sample of `lag`, with the polarity `inverted`: where two other
/// placements say that it lies.
bool LiesAt(const SyncorCorrelator::Result& result, int32_t lag, bool inverted) {
    return std::abs(result.Lag - lag) <= 1 && result.Inverted == inverted;
}

/// Where the whole captures place every track against the first one, the lag of track `j` against `r` that they say,
/// and whether the polarities multiply to an inversion.
struct OneSourceLags {
    const std::vector<SyncorCorrelator::Result>& Against;

    int32_t Lag(int32_t r, int32_t j) const {
        return Against[static_cast<size_t>(j)].Lag - Against[static_cast<size_t>(r)].Lag;
    }
    bool Inverted(int32_t r, int32_t j) const {
        return Against[static_cast<size_t>(j)].Inverted != Against[static_cast<size_t>(r)].Inverted;
    }
};

/// Of `count` tracks that `lags` place, which measure every track: those that have every track within the search
/// window of `maxLag` samples. Nothing where a track lies near its edge, where it may go either way. The first track,
/// against which every track was found within it, is one of them.
std::optional<std::vector<bool>> FindWhoMeasuresEvery(const OneSourceLags& lags, int32_t count, int32_t maxLag) {
    const int32_t edge = static_cast<int32_t>(SyncorSourceMap::kFarZone * maxLag) + 1;
    std::vector<bool> reachesAll(static_cast<size_t>(count), true);
    for (int32_t r = 0; r < count; ++r) {
        for (int32_t j = 0; j < count; ++j) {
            const int32_t off = std::abs(lags.Lag(r, j) - kWindowCentre);
            if (off > maxLag - edge && off < maxLag + edge) return std::nullopt;
            if (off > maxLag) reachesAll[static_cast<size_t>(r)] = false;
        }
    }
    return reachesAll;
}

/// The reference that the short frames would choose, `first` where none does: of those that measure every track
/// (`reachesAll`), the first that inverts the fewest.
int32_t ChooseTheFewestInverted(const OneSourceLags& lags, const std::vector<bool>& reachesAll, int32_t first) {
    const auto count = static_cast<int32_t>(reachesAll.size());
    int32_t reference = first;
    int32_t fewest = INT32_MAX;
    for (int32_t r = 0; r < count; ++r) {
        if (!reachesAll[static_cast<size_t>(r)]) continue;
        int32_t turned = 0;
        for (int32_t j = 0; j < count; ++j) turned += lags.Inverted(r, j);
        if (turned < fewest) {
            fewest = turned;
            reference = r;
        }
    }
    return reference;
}

/// Whether a track that the short frames left out may lie on the one source: also one that lines up with the
/// reference but not with another track that does, as under noise of its own a short frames' pair may miss (speech 8
/// and 9 dB under it).
bool IsLeftOutOfOneSource(const std::vector<SyncorSourceMap::Placement>& placements, int32_t reference, int32_t j) {
    using Verdict = SyncorSourceMap::Verdict;
    const Verdict kind = placements[static_cast<size_t>(j)].Kind;
    return j != reference &&
           (kind == Verdict::NoCommonSignal || kind == Verdict::SeveralSources || kind == Verdict::Inconsistent);
}

/// Whether the whole captures find a peak, placed to the sample or not.
bool Stands(const SyncorCorrelator::Result& result) {
    return result.Kind == SyncorCorrelator::Verdict::Found || result.Kind == SyncorCorrelator::Verdict::Imprecise;
}

/// Where track `j`, left out by the short frames, lies on the one source against `reference`, as `against` places
/// every track and `pairs` every pair of them (by the place of the first times their count plus that of the second).
SyncorSourceMap::Placement PlaceOnTheSource(int32_t reference, int32_t j,
                                            const std::vector<SyncorCorrelator::Result>& against,
                                            const std::vector<SyncorCorrelator::Result>& pairs) {
    using Verdict = SyncorSourceMap::Verdict;
    using Found = SyncorCorrelator::Verdict;
    const auto count = static_cast<int32_t>(against.size());
    const SyncorCorrelator::Result& result = against[static_cast<size_t>(j)];
    SyncorSourceMap::Placement placed = result.Kind == Found::Found
                                            ? SyncorSourceMap::Placement{Verdict::Measured, result.Lag, result.Inverted}
                                            : SyncorSourceMap::Placement{Verdict::Imprecise};
    // A track that shares too little with the reference to be placed to the sample may lie a placed pair from one
    // that it can, where the two spreads together still place it within a sample. (Speech 15 dB below the noise on
    // each of three tracks: one track spreads 0.41 samples against the reference, the other 0.14, and their pair
    // 0.17.) Not one whose bands disagree on one delay: its pairs lean as its own lobe does. (Drums at 0 dB, one track
    // low-passed: its bands agree -0.28 against the reference, and its pair with the third track puts it a sample
    // off.)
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
    return placed;
}

}  // namespace

bool SyncorDelayAnalysis::StandsAlone(int32_t reference, int32_t j, SyncorCorrelator::Result& result) {
    const Slots& tracks = Tracks;
    result = Correlator->Correlate(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                                   GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), kWindowCentre, MaxLag);
    return IsPlacedAlone(result) && result.Clearance >= kOneSourceClearance &&
           result.Outside * kOneSourceClearance <= result.Height;
}

bool SyncorDelayAnalysis::IsPlacedAlone(const SyncorCorrelator::Result& result) {
    return result.Kind == SyncorCorrelator::Verdict::Found && result.Height >= kOneSourceHeight &&
           result.Agreement >= kOneDelay && result.Margin >= SyncorCorrelator::kMinMargin;
}

bool SyncorDelayAnalysis::MeasureOneSource(int32_t main, const std::vector<SyncorCorrelator::Result>& against) {
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const OneSourceLags lags{against};
    const int32_t first = std::max(main, 0);
    // Each track lies where a second track places it too.
    const int32_t second = first == 0 ? 1 : 0;
    SyncorCorrelator::Result pair;
    for (int32_t k = 0; k < count; ++k) {
        if (k != first && k != second &&
            !IsConfirmedAlone(second, k, lags.Lag(second, k), lags.Inverted(second, k), pair))
            return false;
    }
    const std::optional<std::vector<bool>> reachesAll = FindWhoMeasuresEvery(lags, count, MaxLag);
    if (!reachesAll) return false;
    // Without a main track, the reference is the one that the short frames would choose.
    const int32_t reference = main < 0 ? ChooseTheFewestInverted(lags, *reachesAll, first) : first;
    if (!(*reachesAll)[static_cast<size_t>(reference)]) return false;
    // Against another reference, each track is placed from its own correlation with it, as the short frames' lag is.
    std::vector<SyncorMeasurement> found(tracks.size());
    for (int32_t j = 0; j < count; ++j) {
        if (j == reference) {
            found[static_cast<size_t>(j)] = {true, SyncorAnalysisReason::None, 0, false};
            continue;
        }
        SyncorCorrelator::Result result = against[static_cast<size_t>(j)];
        if (reference != first &&
            !IsConfirmedAlone(reference, j, lags.Lag(reference, j), lags.Inverted(reference, j), result)) {
            return false;
        }
        found[static_cast<size_t>(j)] = {true, SyncorAnalysisReason::None, result.Lag, result.Inverted};
    }
    for (int32_t j = 0; j < count; ++j) tracks[static_cast<size_t>(j)]->Measured = found[static_cast<size_t>(j)];
    Reference = tracks[static_cast<size_t>(reference)];
    return true;
}

bool SyncorDelayAnalysis::IsConfirmedAlone(int32_t r, int32_t j, int32_t lag, bool inverted,
                                           SyncorCorrelator::Result& result) {
    result = CorrelateWholeAbout(r, static_cast<size_t>(j), lag);
    return IsPlacedAlone(result) && LiesAt(result, lag, inverted);
}

void SyncorDelayAnalysis::PlaceOnOneSource(int32_t reference, std::vector<SyncorSourceMap::Placement>& placements) {
    using Verdict = SyncorSourceMap::Verdict;
    const auto count = static_cast<int32_t>(Tracks.size());
    // Of two tracks, the loudest of several sources would look like one: three tracks must lie where their pairs say.
    bool any = false;
    for (int32_t j = 0; j < count; ++j) any = any || IsLeftOutOfOneSource(placements, reference, j);
    if (count < 3 || !any) return;
    std::vector<SyncorCorrelator::Result> against(Tracks.size());
    if (!CorrelateWithTheReference(reference, placements, against)) return;
    // Each pair's result, by the place of its first track times `count` plus the place of its second.
    std::vector<SyncorCorrelator::Result> pairs(static_cast<size_t>(count * count));
    if (!CorrelateThePairs(reference, against, pairs)) return;
    for (int32_t j = 0; j < count; ++j) {
        if (IsLeftOutOfOneSource(placements, reference, j)) {
            placements[static_cast<size_t>(j)] = PlaceOnTheSource(reference, j, against, pairs);
        }
    }
    // The reference measures what was placed against it.
    const bool placed = std::any_of(placements.begin(), placements.end(), [&](const SyncorSourceMap::Placement& p) {
        return &p != &placements[static_cast<size_t>(reference)] && p.Kind == Verdict::Measured;
    });
    if (placed) MarkTheReferenceMeasured(placements, reference);
}

bool SyncorDelayAnalysis::CorrelateWithTheReference(int32_t reference,
                                                    const std::vector<SyncorSourceMap::Placement>& placements,
                                                    std::vector<SyncorCorrelator::Result>& against) {
    const Slots& tracks = Tracks;
    const SyncorCorrelator::Track base = GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]);
    for (int32_t j = 0; j < static_cast<int32_t>(tracks.size()); ++j) {
        if (j == reference) continue;
        SyncorCorrelator::Result& result = against[static_cast<size_t>(j)];
        result = Correlator->Correlate(base, GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), kWindowCentre, MaxLag,
                                       false, true);
        if (!Stands(result)) return false;
        // A track that the short frames placed elsewhere hears another source.
        const SyncorSourceMap::Placement& placed = placements[static_cast<size_t>(j)];
        if (placed.Kind == SyncorSourceMap::Verdict::Measured &&
            (std::abs(placed.Lag - result.Lag) > 1 || placed.Inverted != result.Inverted))
            return false;
    }
    return true;
}

bool SyncorDelayAnalysis::CorrelateThePairs(int32_t reference, const std::vector<SyncorCorrelator::Result>& against,
                                            std::vector<SyncorCorrelator::Result>& pairs) {
    const Slots& tracks = Tracks;
    const auto count = static_cast<int32_t>(tracks.size());
    const auto track = [&](int32_t j) { return GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]); };
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t k = i + 1; k < count; ++k) {
            if (i == reference || k == reference) continue;
            const SyncorCorrelator::Result& a = against[static_cast<size_t>(i)];
            const SyncorCorrelator::Result& b = against[static_cast<size_t>(k)];
            const int32_t expected = a.Lag - b.Lag;
            const SyncorCorrelator::Result pair =
                Correlator->Correlate(track(k), track(i), expected, MaxLag, false, true);
            if (!Stands(pair) || !LiesAt(pair, expected, a.Inverted != b.Inverted)) return false;
            pairs[static_cast<size_t>(i * count + k)] = pair;
        }
    }
    return true;
}

void SyncorDelayAnalysis::PlaceOnePair(int32_t reference, std::vector<SyncorSourceMap::Placement>& placements) {
    using Verdict = SyncorSourceMap::Verdict;
    using Peak = SyncorSourceMap::Peak;
    const SyncorSourceMap& map = Correlator->Sources;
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
    if (lag < -(MaxLag - 1) || lag > MaxLag + 1) return;
    // The whole captures must find it there too, and clear of what lies towards the earlier track.
    const Slots& tracks = Tracks;
    const SyncorCorrelator::Result whole =
        Correlator->Correlate(GetCorrelatorTrack(*tracks[static_cast<size_t>(reference)]),
                              GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]), kWindowCentre, MaxLag, false);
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
    MarkTheReferenceMeasured(placements, reference);
}

bool SyncorDelayAnalysis::AnswerOneSource(const RThread& worker, int32_t mainPlace, bool answersOneSource,
                                          Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorCorrelator& correlator = *Correlator;
    const auto half = static_cast<size_t>(tracks.front()->Capture.GetHalf());
    // Where every track plainly hears one source, the whole captures answer alone, against the main track or the
    // first. Until one track says otherwise, the samples that each spectrum overwrites are kept for the short frames.
    const auto lead = static_cast<size_t>(std::max(mainPlace, 0));
    std::vector<SyncorCorrelator::Result> against(tracks.size());
    bool alone = answersOneSource && tracks.size() >= kOneSourceTracks;
    marks.Kept = alone ? correlator.KeepSamples(tracks.size(), half) : nullptr;
    for (size_t step = 0; step < tracks.size() && alone; ++step) {
        if (worker.IsStopRequested()) return true;
        const size_t j = step == 0 ? lead : step - 1 < lead ? step - 1 : step;
        std::copy_n(tracks[j]->Capture.Samples.data(), half, marks.Kept + j * half);
        TransformWhole(j, marks);
        if (j != lead) alone = StandsAlone(static_cast<int32_t>(lead), static_cast<int32_t>(j), against[j]);
    }
    return alone && MeasureOneSource(mainPlace, against);
}
