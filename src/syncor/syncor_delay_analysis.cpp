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

}  // namespace

void SyncorDelayAnalysis::Run(const RThread& worker, std::span<Slot> members, SyncorCorrelator& correlator,
                              const Knobs& knobs) {
    Correlator = &correlator;
    Slots& tracks = Tracks;
    tracks.clear();
    Reference = nullptr;
    for (Slot& slot : members) {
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
    if (knobs.FailingSetup.exchange(false)) throw std::bad_alloc();
    if (tracks.size() >= 2) {
        MeasureTracks(worker, knobs.AnswersOneSource);
    } else {
        for (Slot* slot : tracks) slot->Measured.Why = SyncorAnalysisReason::Alone;
    }
}

void SyncorDelayAnalysis::Finish() {
    Correlator = nullptr;
    // What the rules solved holds a passage of every track: it goes with the analysis.
    DropTheSolves();
}

bool SyncorDelayAnalysis::PrepareCaptureSignal(Slot& slot) {
    SyncorCapture& capture = slot.Capture;
    // Quiet samples are left out of the measurement, never out of the audio.
    return SyncorCorrelator::Prepare(capture.Samples.data(), capture.GetHalf(), slot.NoiseFloor, capture.Energy);
}

void SyncorDelayAnalysis::MeasureTracks(const RThread& worker, bool answersOneSource) {
    const Slots& tracks = Tracks;
    LeftForTheSum.clear();
    SyncorSourceMap& map = Correlator->Sources;
    int32_t earliest = INT32_MAX, latest = INT32_MIN;
    for (const Slot* slot : tracks) {
        earliest = std::min(earliest, slot->StartOffset);
        latest = std::max(latest, slot->StartOffset);
    }
    const SyncorCapture& first = tracks.front()->Capture;
    const auto half = static_cast<size_t>(first.GetHalf());
    SyncorCorrelator& correlator = *Correlator;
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
    bool alone = answersOneSource && tracks.size() >= kOneSourceTracks;
    float* kept = alone ? correlator.KeepSamples(tracks.size(), half) : nullptr;
    for (size_t step = 0; step < tracks.size() && alone; ++step) {
        if (worker.IsStopRequested()) return;
        const size_t j = step == 0 ? lead : step - 1 < lead ? step - 1 : step;
        std::copy_n(tracks[j]->Capture.Samples.data(), half, kept + j * half);
        transform(j);
        if (j != lead) alone = StandsAlone(static_cast<int32_t>(lead), static_cast<int32_t>(j), against[j]);
    }
    if (alone && MeasureOneSource(mainPlace, against)) return;
    map.Start(static_cast<int32_t>(tracks.size()), first.GetHalf(), first.Rate, MaxLag, earliest, latest);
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
    std::vector<SyncorSourceMap::Placement>& placements = Placements;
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
                GetCorrelatorTrack(base), GetCorrelatorTrack(*tracks[j]), kWindowCentre, MaxLag, false);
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
    Reference = tracks[static_cast<size_t>(reference)];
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

std::vector<bool> SyncorDelayAnalysis::FindUnrelated(int32_t reference) {
    const Slots& tracks = Tracks;
    SyncorCorrelator& correlator = *Correlator;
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

bool SyncorDelayAnalysis::SharesSound(int32_t reference, int32_t j, int32_t reach, const std::vector<bool>& partners) {
    const Slots& tracks = Tracks;
    const SyncorCorrelator::Track track = GetCorrelatorTrack(*tracks[static_cast<size_t>(j)]);
    const auto shares = [&](size_t k) {
        return Correlator->PeakHeight(GetCorrelatorTrack(*tracks[k]), track, reach) >= kShared;
    };
    // Where there are several to share with and the short frames found no peak that stands out against any of them,
    // one close microphone alone is not enough: a low drum rings at one pitch for long, so that another kit's drum of
    // about that pitch meets it at some offset by chance.
    const SyncorSourceMap& map = Correlator->Sources;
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

void SyncorDelayAnalysis::ExplainTheReference(int32_t reference) {
    const Slots& tracks = Tracks;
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

SyncorCorrelator::Track SyncorDelayAnalysis::GetCorrelatorTrack(const Slot& slot) {
    return {slot.Capture.Samples.data(), slot.Capture.Sampled.data(), &slot.Capture.Energy, slot.StartOffset};
}
