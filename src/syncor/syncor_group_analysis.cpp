#include <algorithm>
#include <cmath>
#include <new>
#include <span>

#include "core/entry_guard.h"
#include "syncor/syncor_group.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

/// Pairs of tracks checked against each other, how many pairs are tried for them, and by how many samples they may
/// disagree.
constexpr int32_t kPairChecks = 3;
constexpr int32_t kPairTries = 2 * kPairChecks;
constexpr int32_t kPairTolerance = 1;

/// The lag, behind the reference, about which "Maximum delay" is searched.
constexpr int32_t kWindowCentre = 1;

}  // namespace

// The delay analysis, on the worker: each track is cross-correlated with a reference track. The captures need not
// start on the same host sample: their starts on the group's timeline say by how much they differ. A track gets a new
// delay only where the audio supports it; every other track keeps what it had, and its state says why.

bool SyncorGroup::RunAnalysis(const RThread& worker, std::unique_ptr<SyncorCorrelator>& correlator) {
    size_t room = 0;
    {
        const RSynchronizer::Locker locker(Lock);
        // A worker that is asked to stop takes nothing more: the last instance frees what waits.
        if (Job.Step != Stage::HandedOver || worker.IsStopRequested()) return false;
        Job.Step = Stage::Running;
        TakenPress = Job.Press;
        // Room for every track that may capture for the next analysis.
        if (Job.Members.size() < Tracks.size()) room = Tracks.size();
    }
    // The slots are the worker's now: no block touches them until the results are published. What they need is made
    // here, where no audio thread waits for it.
    const bool analysed = RGuardEntry("SyncorGroup::RunAnalysis", false, [&] {
        if (!correlator) correlator = std::make_unique<SyncorCorrelator>();
        Job.Correlator = correlator.get();
        Analyse(worker);
        return true;
    });
    Job.Correlator = nullptr;
    if (!analysed) Fail(correlator);
    // The captures leave the slots before the results are published and go back to the system after it: the results
    // wait for no page that is returned. Without room to hold them meanwhile, they go at once.
    std::vector<CaptureBuffer> spent =
        RGuardEntry("SyncorGroup::RunAnalysis", [&] { return std::vector<CaptureBuffer>(Job.Count); });
    for (size_t i = 0; i < Job.Count; ++i) {
        if (i < spent.size()) spent[i] = std::move(Job.Members[i].Capture);
        Job.Members[i].Capture.Reset(0, 0);
    }
    // Without it, tracks beyond the present room sit out the next analysis.
    Room larger = RGuardEntry("SyncorGroup::RunAnalysis", [&] { return MakeRoom(room); });
    {
        const RSynchronizer::Locker locker(Lock);
        Grow(larger);
        Job.Step = Stage::Done;
    }
    return true;
}

void SyncorGroup::Fail(std::unique_ptr<SyncorCorrelator>& correlator) {
    // A transform that failed while it was set up may be set up by halves: the next analysis makes one afresh.
    correlator.reset();
    Job.Failed = true;
    // Nobody is measured, and the results say why, at the block that applies them as any others.
    for (Slot& slot : std::span(Job.Members).first(Job.Count)) {
        if (slot.Analysed) slot.Measured = {false, AnalysisReason::Failed, 0, false};
    }
}

void SyncorGroup::Analyse(const RThread& worker) {
    Slots& tracks = Job.Tracks;
    tracks.clear();
    Job.Reference = nullptr;
    SyncorCorrelator& correlator = *Job.Correlator;
    for (Slot& slot : std::span(Job.Members).first(Job.Count)) {
        if (!slot.Analysed) continue;
        // The last instance is going: its analysis goes with it.
        if (worker.IsStopRequested()) return;
        // A track below its noise floor throughout would be measured from nothing.
        if (!PrepareCaptureSignal(slot)) {
            slot.Measured.Why = AnalysisReason::BelowNoiseFloor;
            continue;
        }
        // Transformed at once, while the samples that were just gated are still in the cache.
        CaptureBuffer& capture = slot.Capture;
        if (FailingSetup.exchange(false)) throw std::bad_alloc();
        correlator.Setup(capture.GetLength());
        correlator.Transform(capture.Samples.data(), capture.Sampled);
        tracks.push_back(&slot);
    }
    if (tracks.size() >= 2) {
        MeasureTracks(worker);
    } else {
        for (Slot* slot : tracks) slot->Measured.Why = AnalysisReason::Alone;
    }
}

bool SyncorGroup::PrepareCaptureSignal(Slot& slot) {
    CaptureBuffer& capture = slot.Capture;
    // Quiet samples are left out of the measurement, never out of the audio.
    return SyncorCorrelator::Prepare(capture.Samples.data(), capture.GetHalf(), slot.NoiseFloor, capture.Energy);
}

void SyncorGroup::MeasureTracks(const RThread& worker) {
    Slots& tracks = Job.Tracks;
    // A main track is the user's choice of reference: what it cannot measure is left out, with the reason.
    const auto main = std::find_if(tracks.rbegin(), tracks.rend(), [](const Slot* slot) { return slot->Main; });
    if (main != tracks.rend()) {
        Job.Reference = *main;
        MeasureAgainst(**main);
        return CheckPairs(**main);
    }

    // Else one drawn at random, and the others when it leaves tracks out. The one that measures most wins; then the
    // one whose peaks stand highest, then the first in the list: the draw decides nothing.
    const size_t first = Job.Draw % tracks.size();
    size_t best = first;
    ReferenceScore bestScore = MeasureAgainst(*tracks[first]);
    std::vector<Measurement>& firstResults = Job.FirstResults;
    std::vector<Measurement>& bestResults = Job.Results;
    const auto all = static_cast<int32_t>(tracks.size());
    if (bestScore.Count < all) {
        const auto keep = [&](std::vector<Measurement>& results) {
            results.resize(tracks.size());
            for (size_t j = 0; j < tracks.size(); ++j) results[j] = tracks[j]->Measured;
        };
        keep(firstResults);
        keep(bestResults);
        for (size_t candidate = 0; candidate < tracks.size() && bestScore.Count < all; ++candidate) {
            if (candidate == first) continue;
            if (worker.IsStopRequested()) return;
            const ReferenceScore score = MeasureAgainst(*tracks[candidate]);
            if (!score.Beats(bestScore) && (bestScore.Beats(score) || candidate > best)) continue;
            best = candidate;
            bestScore = score;
            keep(bestResults);
        }
        for (size_t j = 0; j < tracks.size(); ++j) tracks[j]->Measured = bestResults[j];
        // Two references measured the same tracks: they check each other.
        if (best != first && firstResults[best].Found) CompareReferences(firstResults, firstResults[best]);
    }
    Job.Reference = tracks[best];
    CheckPairs(*tracks[best]);
}

void SyncorGroup::CompareReferences(const std::vector<Measurement>& before, const Measurement& second) {
    const Slots& tracks = Job.Tracks;
    // A track that lags `before` behind the first reference lags that less the second's lag behind the second; it is
    // inverted against the second when exactly one of the two is inverted against the first.
    int32_t measured = 0;
    for (size_t j = 0; j < tracks.size(); ++j) {
        Measurement& now = tracks[j]->Measured;
        if (now.Found && before[j].Found &&
            (std::abs(before[j].Lag - second.Lag - now.Lag) > kPairTolerance ||
             now.Inverted != (before[j].Inverted != second.Inverted))) {
            now = {false, AnalysisReason::Inconsistent, 0, false};
        }
        now.Verified = now.Found && before[j].Found;
        measured += now.Found;
    }
    if (measured >= 2) return;
    for (Slot* track : tracks) {
        if (track->Measured.Found) track->Measured = {false, AnalysisReason::Inconsistent, 0, false};
    }
}

SyncorGroup::ReferenceScore SyncorGroup::MeasureAgainst(Slot& reference) {
    SyncorCorrelator& correlator = *Job.Correlator;
    const SyncorCorrelator::Track base = GetCorrelatorTrack(reference);
    ReferenceScore score;
    for (Slot* track : Job.Tracks) {
        Measurement& result = track->Measured;
        result = {};
        if (track == &reference) continue;
        // "Maximum delay" reaches from one sample less ahead of the reference to one sample more behind it.
        const SyncorCorrelator::Result peak =
            correlator.Correlate(base, GetCorrelatorTrack(*track), kWindowCentre, Job.MaxLag);
        if (peak.Kind == SyncorCorrelator::Verdict::Found) {
            result = {true, AnalysisReason::None, peak.Lag, peak.Inverted, peak.Height};
            ++score.Count;
            score.Heights += peak.Height;
        } else if (peak.Kind == SyncorCorrelator::Verdict::Beyond) {
            result = {false, AnalysisReason::BeyondMaximumDelay, peak.Lag, false};
        } else if (peak.Kind == SyncorCorrelator::Verdict::Imprecise) {
            result = {false, AnalysisReason::Imprecise, 0, false};
        } else {
            result = {false, AnalysisReason::NoCommonSignal, 0, false};
        }
    }
    // The reference counts when anything was measured against it.
    const bool found = score.Count > 0;
    reference.Measured = {found, found ? AnalysisReason::None : AnalysisReason::NoCommonSignal, 0, false};
    score.Count += found;
    return score;
}

void SyncorGroup::CheckPairs(Slot& reference) {
    const Slots& tracks = Job.Tracks;
    // Each measured track against the next one: their delays found against the reference must agree with what they
    // show against each other.
    Slot* previous = nullptr;
    int32_t checks = 0, tries = 0;
    for (Slot* track : tracks) {
        if (track == &reference || !track->Measured.Found) continue;
        const bool needed = previous && !(previous->Measured.Verified && track->Measured.Verified);
        if (needed && checks < kPairChecks && tries++ < kPairTries) {
            switch (CheckPair(*previous, *track)) {
                case PairCheck::Confirmed: ++checks; break;
                case PairCheck::Disagrees:
                    ++checks;
                    previous->Measured.Why = track->Measured.Why = AnalysisReason::Inconsistent;
                    break;
                case PairCheck::NoEvidence:
                    RDiagnosticLog("Analysis: a pair of tracks shares too little signal to check their delays");
                    break;
            }
        }
        previous = track;
    }
    for (Slot* track : tracks) {
        if (track->Measured.Why == AnalysisReason::Inconsistent) track->Measured.Found = false;
    }
    const auto measured =
        std::count_if(tracks.begin(), tracks.end(), [](const Slot* slot) { return slot->Measured.Found; });
    if (measured < 2 && reference.Measured.Found) reference.Measured = {false, AnalysisReason::Inconsistent, 0, false};
}

SyncorGroup::PairCheck SyncorGroup::CheckPair(const Slot& first, const Slot& second) {
    SyncorCorrelator& correlator = *Job.Correlator;
    const int32_t expected = second.Measured.Lag - first.Measured.Lag;
    // Looking beyond the window as well: a pair whose clearly strongest peak lies out there disagrees.
    const SyncorCorrelator::Result pair =
        correlator.Correlate(GetCorrelatorTrack(first), GetCorrelatorTrack(second), expected, Job.MaxLag, true);
    switch (pair.Kind) {
        case SyncorCorrelator::Verdict::Found: {
            const bool inverted = first.Measured.Inverted != second.Measured.Inverted;
            const bool agrees = std::abs(pair.Lag - expected) <= kPairTolerance && pair.Inverted == inverted;
            return agrees ? PairCheck::Confirmed : PairCheck::Disagrees;
        }
        case SyncorCorrelator::Verdict::Beyond: return PairCheck::Disagrees;
        default: return PairCheck::NoEvidence;
    }
}

SyncorCorrelator::Track SyncorGroup::GetCorrelatorTrack(const Slot& slot) {
    return {slot.Capture.Samples.data(), slot.Capture.Sampled.data(), &slot.Capture.Energy, slot.StartOffset};
}
