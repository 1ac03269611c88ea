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
    bool anyAboveOrBeside = false;
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorMeasurement& result = tracks[j]->Measured;
        if (marks.FromAbove[j].Kind != Verdict::Measured || result.Found ||
            result.Why != SyncorAnalysisReason::SeveralSources) {
            continue;
        }
        result = {true, SyncorAnalysisReason::None, marks.FromAbove[j].Lag, marks.FromAbove[j].Inverted};
        anyAboveOrBeside = true;
    }
    for (size_t j = 0; j < tracks.size(); ++j) {
        SyncorMeasurement& result = tracks[j]->Measured;
        if (marks.FromBeside[j].Kind != Verdict::Measured || result.Found ||
            (result.Why != SyncorAnalysisReason::Imprecise && result.Why != SyncorAnalysisReason::SeveralSources)) {
            continue;
        }
        result = {true, SyncorAnalysisReason::None, marks.FromBeside[j].Lag, marks.FromBeside[j].Inverted};
        anyAboveOrBeside = true;
    }
    if (anyAboveOrBeside) {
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
