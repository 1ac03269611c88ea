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
    LeftForTheSum.clear();
    Marks marks(Tracks);
    // A main track is the user's choice of reference: what it cannot measure is left out, with the reason. Else the
    // one that measures most tracks, the fewest of them inverted.
    const auto main = std::find_if(Tracks.rbegin(), Tracks.rend(), [](const Slot* slot) { return slot->Main; });
    const int32_t mainPlace = main != Tracks.rend() ? static_cast<int32_t>(Tracks.rend() - main - 1) : -1;
    if (AnswerOneSource(worker, mainPlace, answersOneSource, marks)) return;
    if (!MapTheSources(worker, marks)) return;
    const int32_t reference = MeasureAgainstTheReference(mainPlace);
    PlaceWhatTheMapLeftOut(reference, marks);
    CheckThePlacements(reference, marks);
    PlaceThroughTheOthers(reference, marks);
    TellTheFarAndPlaceTheDrums(reference, marks);
    Reference = Tracks[static_cast<size_t>(reference)];
    KeepTheSum(reference);
    LineUpFromAboveAndBeside(reference, marks);
    TellTheLast(reference, marks);
    ExplainTheReference(reference);
}

SyncorDelayAnalysis::Marks::Marks(const Slots& tracks)
    : Transformed(tracks.size(), false),
      ThroughPartners(tracks.size(), false),
      PartnersLag(tracks.size(), 0),
      BehindNearer(tracks.size(), false),
      NearerDrum(tracks.size(), false),
      Twinned(tracks.size(), false),
      AheadNearly(tracks.size(), false),
      FromAbove(tracks.size()),
      FromBeside(tracks.size()),
      Partners(tracks.size()),
      Unplaced(tracks.size(), false),
      BesideReference(tracks.size(), false),
      ConfirmedWhole(tracks.size(), false),
      HeldBack(tracks.size()),
      HeldThrough(tracks.size(), -1) {
    for (const Slot* slot : tracks) {
        Earliest = std::min(Earliest, slot->StartOffset);
        Latest = std::max(Latest, slot->StartOffset);
    }
}

void SyncorDelayAnalysis::TransformWhole(size_t j, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorCorrelator& correlator = *Correlator;
    SyncorCapture& capture = tracks[j]->Capture;
    // The whole capture's spectrum places a lag to the sample where the short frames find it.
    correlator.Setup(capture.GetLength());
    correlator.Transform(capture.Samples.data(), capture.Sampled);
    marks.Transformed[j] = true;
}

bool SyncorDelayAnalysis::MapTheSources(const RThread& worker, Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    const SyncorCapture& first = tracks.front()->Capture;
    const auto half = static_cast<size_t>(first.GetHalf());
    map.Start(static_cast<int32_t>(tracks.size()), first.GetHalf(), first.Rate, MaxLag, marks.Earliest, marks.Latest);
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (worker.IsStopRequested()) return false;
        if (marks.Transformed[j]) {
            map.AddTrack(marks.Kept + j * half, tracks[j]->StartOffset);
        } else {
            map.AddTrack(tracks[j]->Capture.Samples.data(), tracks[j]->StartOffset);
            TransformWhole(j, marks);
        }
    }
    return !worker.IsStopRequested();
}

int32_t SyncorDelayAnalysis::MeasureAgainstTheReference(int32_t mainPlace) {
    SyncorSourceMap& map = Correlator->Sources;
    map.Map();
    const int32_t reference = mainPlace >= 0 ? mainPlace : map.ChooseReference();
    map.Measure(reference, Placements);
    return reference;
}

void SyncorDelayAnalysis::TellTheFarAndPlaceTheDrums(int32_t reference, const Marks& marks) {
    SyncorSourceMap& map = Correlator->Sources;
    LeaveOutAtTheEdge(reference);
    if (!map.IsClose(reference)) TellTheFar(map, reference, marks.Unplaced, marks.Partners);
    TellTheFarByConsensus(map, reference, marks.Partners);
    TellTheFarThroughPartners(map, reference, marks.Partners);
    TellTheFarThroughTheTold(map, reference, marks.Partners);
    TellTheFarByConsensus(map, reference, marks.Partners, true);
    if (!map.IsClose(reference)) TellTheFar(map, reference, marks.Unplaced, marks.Partners, true);
    TellTheFarAtTheEdge(map, reference, marks.Partners);
    TellTheCloseAtTheEdge(map, reference, marks.Partners);
    // Once the far tracks were told, so that no drum beyond the search lines up on something nearer, and no track that
    // the tells went through moves.
    PlaceLowDrumsOnOwnHits(reference, marks.Earliest, marks.Latest);
    // A close microphone has an instrument of its own only beside others, as where the tracks were placed.
    if (!map.IsClose(reference) && map.CountClose() > 1) LeaveOutOffTheClick(reference, marks.Earliest, marks.Latest);
    if (!map.IsClose(reference) && map.CountClose() > 0) PlaceCloseBySystem(reference, marks.Unrelated);
    ConfirmNearMisses(reference, marks.Unrelated);
    LeaveOutBehindTheReference(reference);
}

void SyncorDelayAnalysis::LineUpFromAboveAndBeside(int32_t reference, const Marks& marks) {
    const Slots& tracks = Tracks;
    bool anyAbove = false;
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorMeasurement& result = tracks[j]->Measured;
        if (marks.FromAbove[j].Kind != Verdict::Measured || result.Found ||
            result.Why != SyncorAnalysisReason::SeveralSources) {
            continue;
        }
        result = {true, SyncorAnalysisReason::None, marks.FromAbove[j].Lag, marks.FromAbove[j].Inverted};
        anyAbove = true;
    }
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorMeasurement& result = tracks[j]->Measured;
        if (marks.FromBeside[j].Kind != Verdict::Measured || result.Found ||
            (result.Why != SyncorAnalysisReason::Imprecise && result.Why != SyncorAnalysisReason::SeveralSources)) {
            continue;
        }
        result = {true, SyncorAnalysisReason::None, marks.FromBeside[j].Lag, marks.FromBeside[j].Inverted};
        anyAbove = true;
    }
    if (anyAbove) {
        SyncorMeasurement& own = tracks[static_cast<size_t>(reference)]->Measured;
        if (!own.Found) own = {true, SyncorAnalysisReason::None, 0, false};
        LeaveOutAtTheEdge(reference);
        LeaveOutBehindTheReference(reference);
        KeepTheSum(reference);
    }
}

void SyncorDelayAnalysis::TellTheLast(int32_t reference, const Marks& marks) {
    const Slots& tracks = Tracks;
    SyncorSourceMap& map = Correlator->Sources;
    TellTheHeldBack(reference, marks.HeldBack, marks.HeldThrough);
    // Last, so that no track that the tracks above or beside the reference place is told otherwise.
    TellTheFarWithNothingNearer(map, reference, marks.Partners);
    TellTheFarAmongTheOthers(map, reference, marks.Partners);
    TellTheFarByTheWhole(map, reference, marks.Partners);
    TellTheFarThroughTheSingers(map, reference, marks.Partners);
    TellTheFarThroughTheNearest(map, reference, marks.Partners);
    TellTheFarConfirmedByTheClose(map, reference, marks.Partners);
    TellTheFarByTheArrival(map, reference, marks.Partners);
    TellTheFarPastTheEdgeAlone(map, reference);
    TellTheLowDrumsPastTheEdge(reference, marks.Earliest, marks.Latest);
    TellTheKicksByTheirAttacks(reference, marks.Earliest, marks.Latest);
    TellTheFarByConfirmedSums(map, reference, marks.Partners);
    TellTheFarBySystem(reference, marks.Unrelated);
    PlaceFarBySystem(reference, marks.Unrelated);
    TellTheFarBesideTheTold(reference, marks.Unrelated);
    // Nor is it told that it lies beyond the search: what its frames meet there is chance.
    for (size_t j = 0; j < tracks.size(); ++j) {
        if (marks.Unrelated[j]) tracks[j]->Measured = {false, SyncorAnalysisReason::NoCommonSignal, 0, false};
    }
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
