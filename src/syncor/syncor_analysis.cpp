#include <algorithm>
#include <cmath>

#include "core/entry_guard.h"
#include "core/library.h"
#include "dsp/vector/vector.h"
#include "syncor/syncor_audio_effect_plugin.h"
#include "syncor/syncor_editor_link.h"

namespace {

using Syncor = SyncorAudioEffectPlugin;

constexpr int32_t kFrameSize = SyncorAnalysisSpace::kFrameSize;
constexpr int32_t kBins = SyncorGroupRecord::kSpectrumSize;
static_assert(kBins == kFrameSize / 2);

constexpr double kNothing = 1e-50;
constexpr float kMagnitudeFloor = 1e-10f;
/// The coherence spectra follow with this time constant, in seconds.
constexpr double kCoherenceSeconds = 0.2;
/// Captures whose starts on the timeline lie further than this, in samples, from whole samples apart did not play the
/// same samples.
constexpr double kStartTolerance = 0.25;
/// A capture that has not grown for more cycles than this has stopped: its host no longer calls it.
constexpr uint32_t kStalledCycles = 2;

/// The smallest value of each band of 1, 2, 4, ... 1024 bins and of the last bin, averaged.
double BandMinimum(const SyncorGroupRecord::Spectrum& spectrum) {
    double sum = 0;
    int32_t bands = 0;
    for (int32_t start = 0; start < kBins; ++bands) {
        const int32_t size = std::min(start + 1, kBins - start);
        sum += *std::min_element(spectrum.begin() + start, spectrum.begin() + start + size);
        start += size;
    }
    return sum / bands;
}

double Recover(double current, double measured, double decay) {
    return std::min(measured, (1.0 - decay) + decay * current);
}

}  // namespace

int32_t SyncorAudioEffectPlugin::Prepare(int32_t channels, double sampleRate) {
    const RSynchronizer::Locker shared(Shared.Lock);
    RAudioEffectMultiPlugin::Prepare(channels, sampleRate);
    CoherenceFill = 0;
    LastBlockLength = 0;

    // A capture under way goes on; a channel that was added captures from here.
    const size_t length = CaptureData.Channels[0].size();
    for (int32_t channel = 1; channel < std::clamp(channels, 0, kMaxChannels); ++channel) {
        if (CaptureData.Channels[channel].size() != length) CaptureData.Channels[channel].assign(length, 0.0f);
    }

    SyncorGroupRecord& record = GetGroupRecord(GetGroup());
    {
        const RSynchronizer::Locker locker(record.Lock);
        record.CoherenceSpectrum.fill(1.0f);
        record.WeightedCoherenceSpectrum.fill(1.0f);
    }

    const double updatesPerTimeConstant = sampleRate * kCoherenceSeconds / kFrameSize;
    CoherenceDecay = std::fabs(updatesPerTimeConstant) < kNothing ? 0.0 : std::exp(-1.0 / updatesPerTimeConstant);
    WeightedCoherenceDecay = CoherenceDecay;

    Meters.SetSampleRate(sampleRate);
    if (SyncorEditorLink* link = EditorLink) link->MetersReset();
    return 0;
}

void SyncorAudioEffectPlugin::Analyse(Instances& instances) {
    MeasureCoherence(instances);
    MeasureDelays(GetGroup());
}

// The coherence measurement: the processed outputs of the cycle's instances, cut into frames, show per frequency how
// far the sum of the tracks falls short of the sum of their magnitudes. A frame left incomplete continues with the
// next cycle's blocks.

void SyncorAudioEffectPlugin::MeasureCoherence(Instances& instances) {
    if (instances.empty()) return;
    for (int32_t offset = 0;;) {
        int32_t taken = 0;
        if (!FillFrames(instances, offset, taken)) return;
        offset += taken;
        BlendSpectra(instances, GetGroup());
    }
}

/// Adds the kept blocks from `offset` on to the frames. False when a frame stays incomplete.
bool SyncorAudioEffectPlugin::FillFrames(Instances& instances, int32_t offset, int32_t& taken) {
    SyncorAnalysisSpace& space = GetGroups().Space;
    const int32_t start = instances.front()->CoherenceFill;
    bool complete = true;
    for (Syncor* instance : instances) {
        instance->CoherenceFill = start;
        const int32_t count = std::min(instance->LastBlockLength - offset, kFrameSize - start);
        if (count < 1) {
            if (start < kFrameSize) return false;
            break;
        }
        taken = count;

        float* frame = &instance->CoherenceFrame[start];
        const int32_t channels = std::clamp<int32_t>(instance->ChannelCount, 0, kMaxChannels);
        RVector::Copy(frame, &instance->LastBlock[0][offset], count);
        for (int32_t channel = 1; channel < channels; ++channel) {
            RVector::Add(frame, &instance->LastBlock[channel][offset], count);
        }

        instance->CoherenceFill += count;
        if (instance->CoherenceFill < kFrameSize) {
            complete = false;
            continue;
        }
        float* whole = instance->CoherenceFrame.data();
        RVector::Multiply(whole, whole, space.FrameWindow.WindowValues.data(), kFrameSize);
        space.FrameTransform.Forward(whole);
        RVector::AddConstant(whole, kFrameSize, RVector::kDenormalGuard);
    }
    return complete;
}

void SyncorAudioEffectPlugin::BlendSpectra(Instances& instances, int32_t group) {
    SyncorAnalysisSpace& space = GetGroups().Space;
    float* sum = space.SumFrame.data();
    float* magnitudes = space.MagnitudeSum.data();
    RVector::Zero(sum, kFrameSize);
    RVector::Zero(magnitudes, kBins);
    for (Syncor* instance : instances) {
        float* frame = instance->CoherenceFrame.data();
        instance->CoherenceFill = 0;
        RVector::Add(sum, frame, kFrameSize);
        RFFT::Magnitudes(frame, frame, kFrameSize);
        RVector::Add(magnitudes, frame, kBins);
    }

    RFFT::Magnitudes(sum, sum, kFrameSize);
    const float loudest = std::max(*std::max_element(magnitudes, magnitudes + kBins), kMagnitudeFloor);
    float* ratio = space.Ratio.data();
    float* weighted = space.Weighted.data();
    for (int32_t bin = 0; bin < kBins; ++bin) {
        ratio[bin] = std::max(sum[bin], kMagnitudeFloor) / std::max(magnitudes[bin], kMagnitudeFloor);
        // Loud frequencies count fully, quiet ones hardly.
        const float weight = std::max(magnitudes[bin], kMagnitudeFloor) / loudest;
        weighted[bin] = ratio[bin] * weight - weight + 1.0f;
    }

    SyncorGroupRecord& record = GetGroupRecord(group);
    {
        const RSynchronizer::Locker locker(record.Lock);
        RVector::BlendInto(record.CoherenceSpectrum.data(), record.CoherenceSpectrum.data(), ratio, kBins,
                           static_cast<float>(CoherenceDecay));
        RVector::BlendInto(record.WeightedCoherenceSpectrum.data(), record.WeightedCoherenceSpectrum.data(), weighted,
                           kBins, static_cast<float>(WeightedCoherenceDecay));
    }

    const auto& plain = record.CoherenceSpectrum;
    const auto& byLevel = record.WeightedCoherenceSpectrum;
    const double decay = CoherenceDecay;
    record.BandCoherence = Recover(record.BandCoherence, BandMinimum(plain), decay);
    record.MinCoherence = Recover(record.MinCoherence, *std::min_element(plain.begin(), plain.end()), decay);
    record.BandWeightedCoherence = Recover(record.BandWeightedCoherence, BandMinimum(byLevel), decay);
    record.MinWeightedCoherence =
        Recover(record.MinWeightedCoherence, *std::min_element(byLevel.begin(), byLevel.end()), decay);
}

// The delay analysis: once every capture of the group is complete, each track is cross-correlated with a reference
// track. The captures need not start on the same host sample: their starts on the group's timeline say by how much
// they differ. A track gets a new delay only where the audio supports it; every other track keeps what it had, and
// its state says why.

void SyncorAudioEffectPlugin::MeasureDelays(int32_t group) {
    Instances& members = GetGroups().CaptureList;
    members.clear();
    for (Syncor* instance : Shared.Instances) {
        if (instance->GetGroup() == group && instance->IsCapturing()) members.push_back(instance);
    }
    if (members.empty() || WaitForCaptures(members)) return;

    Instances& tracks = GetGroups().MeasureList;
    tracks = FindComparableCaptures(members);
    // In samples of the rate that the captures ran at: the pressing instance may not have known its rate, and a track
    // may have changed its rate since.
    const int32_t maxLag = tracks.empty() ? 0 : tracks.front()->GetMaxLag();
    if (tracks.size() >= 2) {
        if (const CaptureTrouble trouble = FindStarts(tracks, maxLag); trouble != CaptureTrouble::None) {
            return RestartCaptures(group, trouble);
        }
    }
    RDiagnosticLog("Analysis finished");
    ExplainLeftOut(members, tracks);
    // A track below its noise floor throughout would be measured from nothing.
    std::erase_if(tracks, [](Syncor* instance) {
        if (instance->PrepareCaptureSignal()) return false;
        instance->SetNotDone(AnalysisReason::BelowNoiseFloor);
        return true;
    });
    if (tracks.size() >= 2) {
        MeasureTracks(tracks, maxLag);
    } else {
        for (Syncor* instance : tracks) instance->SetNotDone(AnalysisReason::Alone);
    }
    EndCaptures(members);
    ExplainAdded(members, group);
}

void SyncorAudioEffectPlugin::ExplainAdded(const Instances& members, int32_t group) {
    uint32_t number = 0;
    for (const Syncor* instance : members) number = std::max(number, instance->AnalysisNumber.load());
    // Every track of the group that was there when "Analyse" was pressed captured for it.
    for (Syncor* instance : Shared.Instances) {
        if (instance->GetGroup() != group || instance->AnalysisNumber == number) continue;
        instance->AnalysisNumber = number;
        instance->SetNotDone(AnalysisReason::AddedDuringAnalysis);
    }
}

SyncorAudioEffectPlugin::CaptureTrouble SyncorAudioEffectPlugin::FindStarts(const Instances& tracks, int32_t maxLag) {
    const double origin = tracks.front()->CaptureData.Start;
    const int32_t limit = tracks.front()->CaptureData.GetHalf() / 2;
    int32_t earliest = 0, latest = 0;
    for (Syncor* track : tracks) {
        const double exact = track->CaptureData.Start - origin;
        const double whole = std::round(exact);
        // Between two samples: the tracks did not play the same samples.
        if (std::fabs(exact - whole) > kStartTolerance) return CaptureTrouble::Jumped;
        track->StartOffset = static_cast<int32_t>(whole);
        earliest = std::min(earliest, track->StartOffset);
        latest = std::max(latest, track->StartOffset);
    }
    // So far apart that too little audio is common to both.
    return latest - earliest + maxLag > limit ? CaptureTrouble::FarApart : CaptureTrouble::None;
}

void SyncorAudioEffectPlugin::MeasureTracks(Instances& tracks, int32_t maxLag) {
    SyncorAnalysisSpace& space = GetGroups().Space;
    SyncorCorrelator& correlator = space.Correlator;
    const Syncor& model = *tracks.front();
    const bool withPhase = model.AnalysisAlgorithm == Algorithm::StandardWithPhase;
    correlator.Setup(model.CaptureData.GetLength());
    for (Syncor* track : tracks) correlator.Transform(track->CaptureData.Channels[0].data());

    // A main track is the user's choice of reference: what it cannot measure is left out, with the reason.
    const auto main = std::find_if(tracks.rbegin(), tracks.rend(), [](Syncor* i) { return i->MainTrack.Get(); });
    if (main != tracks.rend()) {
        MeasureAgainst(**main, tracks, maxLag);
        CheckPairs(**main, tracks, maxLag);
        return ApplyMeasurements(tracks, withPhase);
    }

    // Else one drawn at random, and the others when it leaves tracks out. The one that measures most wins; then the
    // one whose peaks stand highest, then the first in the list: the draw decides nothing.
    const size_t first = RLibrary::NextRandom() % tracks.size();
    size_t best = first;
    ReferenceScore bestScore = MeasureAgainst(*tracks[first], tracks, maxLag);
    std::vector<Measurement>& firstResults = GetGroups().FirstResults;
    std::vector<Measurement>& bestResults = GetGroups().Results;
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
            const ReferenceScore score = MeasureAgainst(*tracks[candidate], tracks, maxLag);
            if (!score.Beats(bestScore) && (bestScore.Beats(score) || candidate > best)) continue;
            best = candidate;
            bestScore = score;
            keep(bestResults);
        }
        for (size_t j = 0; j < tracks.size(); ++j) tracks[j]->Measured = bestResults[j];
        // Two references measured the same tracks: they check each other.
        if (best != first && firstResults[best].Found) CompareReferences(tracks, firstResults, firstResults[best]);
    }
    CheckPairs(*tracks[best], tracks, maxLag);
    ApplyMeasurements(tracks, withPhase);
}

void SyncorAudioEffectPlugin::CompareReferences(const Instances& tracks, const std::vector<Measurement>& before,
                                                const Measurement& second) {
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
    for (Syncor* track : tracks) {
        if (track->Measured.Found) track->Measured = {false, AnalysisReason::Inconsistent, 0, false};
    }
}

SyncorAudioEffectPlugin::ReferenceScore SyncorAudioEffectPlugin::MeasureAgainst(Syncor& reference,
                                                                                const Instances& tracks,
                                                                                int32_t maxLag) {
    SyncorCorrelator& correlator = GetGroups().Space.Correlator;
    const SyncorCorrelator::Track base = reference.GetCorrelatorTrack();
    ReferenceScore score;
    for (Syncor* track : tracks) {
        Measurement& result = track->Measured;
        result = {};
        if (track == &reference) continue;
        const SyncorCorrelator::Result peak = correlator.Correlate(base, track->GetCorrelatorTrack(), 0, maxLag);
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

void SyncorAudioEffectPlugin::CheckPairs(Syncor& reference, const Instances& tracks, int32_t maxLag) {
    // Each measured track against the next one: their delays found against the reference must agree with what they
    // show against each other.
    Syncor* previous = nullptr;
    int32_t checks = 0, tries = 0;
    for (Syncor* track : tracks) {
        if (track == &reference || !track->Measured.Found) continue;
        const bool needed = previous && !(previous->Measured.Verified && track->Measured.Verified);
        if (needed && checks < kPairChecks && tries++ < kPairTries) {
            switch (CheckPair(*previous, *track, maxLag)) {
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
    for (Syncor* track : tracks) {
        if (track->Measured.Why == AnalysisReason::Inconsistent) track->Measured.Found = false;
    }
    const auto measured = std::count_if(tracks.begin(), tracks.end(), [&](Syncor* t) { return t->Measured.Found; });
    if (measured < 2 && reference.Measured.Found) reference.Measured = {false, AnalysisReason::Inconsistent, 0, false};
}

SyncorAudioEffectPlugin::PairCheck SyncorAudioEffectPlugin::CheckPair(const Syncor& first, const Syncor& second,
                                                                      int32_t maxLag) {
    SyncorCorrelator& correlator = GetGroups().Space.Correlator;
    const int32_t expected = second.Measured.Lag - first.Measured.Lag;
    // Looking beyond the window as well: a pair whose clearly strongest peak lies out there disagrees.
    const SyncorCorrelator::Result pair =
        correlator.Correlate(first.GetCorrelatorTrack(), second.GetCorrelatorTrack(), expected, maxLag, true);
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

void SyncorAudioEffectPlugin::ApplyMeasurements(const Instances& tracks, bool withPhase) {
    // The track that lags most gets no delay; the others wait for it.
    int32_t latest = INT32_MIN;
    for (Syncor* track : tracks) {
        if (track->Measured.Found) latest = std::max(latest, track->Measured.Lag);
    }
    for (Syncor* track : tracks) {
        const Measurement& result = track->Measured;
        if (!result.Found) {
            track->SetNotDone(result.Why, result.Lag);
            continue;
        }
        track->RawDelay = -result.Lag;
        track->ComputedDelay = latest - result.Lag;
        track->InvertPhase = withPhase && result.Inverted;
        track->Reason = AnalysisReason::None;
        track->State = AnalysisState::Measured;
    }
}

int32_t SyncorAudioEffectPlugin::GetMaxLag() const {
    return static_cast<int32_t>(CaptureData.Rate * MaxDelaySeconds);
}

SyncorCorrelator::Track SyncorAudioEffectPlugin::GetCorrelatorTrack() const {
    return {CaptureData.Channels[0].data(), &CaptureData.Energy, StartOffset};
}

void SyncorAudioEffectPlugin::SetNotDone(AnalysisReason why, int32_t lag) {
    ReasonLag = lag;
    NotDoneDelay = GetAppliedDelay();
    Reason = why;
    State = AnalysisState::NotDone;
}

bool SyncorAudioEffectPlugin::WaitForCaptures(const Instances& members) {
    const uint32_t cycle = GetGroupRecord(members.front()->GetGroup()).Cycle;
    return std::any_of(members.begin(), members.end(), [&](const Syncor* instance) {
        const CaptureBuffer& capture = instance->CaptureData;
        return capture.GetLength() > 0 && !capture.IsComplete() && cycle - instance->LastCycle <= kStalledCycles;
    });
}

bool SyncorAudioEffectPlugin::CaptureBuffer::IsComparable(const CaptureBuffer& other) const {
    return GetLength() == other.GetLength() && Rate == other.Rate;
}

SyncorAudioEffectPlugin::Instances SyncorAudioEffectPlugin::FindComparableCaptures(const Instances& members) const {
    const auto countLike = [&](const Syncor* model) {
        return std::count_if(members.begin(), members.end(), [&](const Syncor* instance) {
            return instance->CaptureData.IsComplete() && instance->CaptureData.IsComparable(model->CaptureData);
        });
    };
    // The most tracks that one measurement can take; on a tie, this instance's.
    const Syncor* model = nullptr;
    ptrdiff_t most = 0;
    if (CaptureData.IsComplete() && IsCapturing()) {
        model = this;
        most = countLike(this);
    }
    for (const Syncor* instance : members) {
        if (!instance->CaptureData.IsComplete()) continue;
        if (const ptrdiff_t count = countLike(instance); count > most) {
            model = instance;
            most = count;
        }
    }
    Instances comparable;
    if (!model) return comparable;
    comparable.reserve(static_cast<size_t>(most));
    for (Syncor* instance : members) {
        if (instance->CaptureData.IsComplete() && instance->CaptureData.IsComparable(model->CaptureData)) {
            comparable.push_back(instance);
        }
    }
    return comparable;
}

void SyncorAudioEffectPlugin::ExplainLeftOut(const Instances& members, const Instances& measurable) {
    for (Syncor* instance : members) {
        if (std::find(measurable.begin(), measurable.end(), instance) != measurable.end()) continue;
        if (instance->CaptureData.IsComplete()) {
            instance->SetNotDone(AnalysisReason::OtherSampleRate);
        } else {
            const std::atomic<bool>* bypass = instance->Description.HostBypass;
            instance->SetNotDone(bypass && *bypass ? AnalysisReason::Bypassed : AnalysisReason::NotPlayed);
        }
    }
}

void SyncorAudioEffectPlugin::EndCaptures(const Instances& members) {
    for (Syncor* instance : members) instance->EndCapture(AnalysisReason::NotPlayed);
}

void SyncorAudioEffectPlugin::EndCapture(AnalysisReason why) {
    CaptureStart = kNotCapturing;
    CaptureData.Reset(0, 0);
    // A capture that ends without a measurement leaves the old settings.
    if (State == AnalysisState::Capturing) SetNotDone(why);
}

bool SyncorAudioEffectPlugin::PrepareCaptureSignal() {
    CaptureBuffer& capture = CaptureData;
    const int32_t half = capture.GetHalf();
    float* mono = capture.Channels[0].data();
    const int32_t channels = std::clamp<int32_t>(ChannelCount, 1, kMaxChannels);
    for (int32_t channel = 1; channel < channels; ++channel) {
        if (capture.Channels[channel].size() == capture.Channels[0].size()) {
            RVector::Add(mono, capture.Channels[channel].data(), half);
        }
    }
    // Quiet samples are left out of the measurement, never out of the audio.
    const auto floor = static_cast<float>(GetNoiseFloorAmplitude());
    bool anything = false;
    for (int32_t i = 0; i < half; ++i) {
        if (std::fabs(mono[i]) < floor) {
            mono[i] = 0.0f;
        } else {
            anything = true;
        }
    }
    SyncorCorrelator::Prepare(mono, half, capture.Energy);
    return anything;
}
