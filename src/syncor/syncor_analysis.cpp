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
constexpr double kSecondsPerMinute = 60.0;
/// Captures whose starts lie further apart than this, in samples, are not taken as whole samples apart.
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

/// The first place of the largest and of the smallest value; the one of greater magnitude wins, the largest on a tie.
int32_t FindPeak(const float* values, int32_t count) {
    int32_t highest = 0, lowest = 0;
    for (int32_t i = 1; i < count; ++i) {
        if (values[i] > values[highest]) highest = i;
        if (values[i] < values[lowest]) lowest = i;
    }
    return std::fabs(values[lowest]) > std::fabs(values[highest]) ? lowest : highest;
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
// track. The captures need not start on the same host sample: their recorded starts say by how much they differ.

void SyncorAudioEffectPlugin::MeasureDelays(int32_t group) {
    Instances& members = GetGroups().CaptureList;
    members.clear();
    for (Syncor* instance : Shared.Instances) {
        if (instance->GetGroup() == group && instance->IsCapturing()) members.push_back(instance);
    }
    if (members.empty() || WaitForCaptures(members)) return;

    Instances complete = FindComparableCaptures(members);
    // A track below its noise floor throughout would be measured from nothing.
    if (complete.size() >= 2)
        std::erase_if(complete, [](Syncor* instance) { return !instance->PrepareCaptureSignal(); });
    if (complete.size() < 2) return EndCaptures(members);

    RDiagnosticLog("Analysis finished");
    const Syncor& settings = *complete.front();
    const bool withPhase = settings.AnalysisAlgorithm == Algorithm::StandardWithPhase;
    // In samples of the rate that the captures ran at: the pressing instance may not have known its rate, and a track
    // may have changed its rate since.
    const auto maxLag = static_cast<int32_t>(settings.CaptureData.Rate * settings.MaxDelaySeconds);
    const int32_t length = settings.CaptureData.GetLength();

    Syncor& reference = TakeReference(complete);
    std::vector<int32_t> starts;
    if (!FindStartOffsets(reference, complete, maxLag, starts)) {
        // Between a fraction of a sample, or too little audio in common: capture again.
        return RestartCaptures(group);
    }

    const int32_t earliest = CorrelateWithReference(reference, complete, starts, length, maxLag, withPhase);
    SetMeasuredDelays(reference, complete, earliest);
    EndCaptures(members);
}

int32_t SyncorAudioEffectPlugin::CorrelateWithReference(SyncorAudioEffectPlugin& reference, const Instances& tracks,
                                                        const std::vector<int32_t>& starts, int32_t length,
                                                        int32_t maxLag, bool withPhase) {
    const int32_t half = length / 2;
    SyncorAnalysisSpace& space = GetGroups().Space;
    space.CaptureTransform.Setup(length);
    space.Correlation.resize(length);
    float* correlation = space.Correlation.data();

    // The reference runs backwards, so that the product of the spectra is the correlation.
    float* referenceSignal = reference.CaptureData.Channels[0].data();
    std::reverse(referenceSignal, referenceSignal + half);
    RVector::Zero(referenceSignal + half, length - half);
    space.CaptureTransform.Forward(referenceSignal);
    RVector::AddConstant(referenceSignal, length, RVector::kDenormalGuard);

    int32_t earliest = kNotCapturing;
    for (size_t j = 0; j < tracks.size(); ++j) {
        Syncor& track = *tracks[j];
        float* signal = track.CaptureData.Channels[0].data();
        RVector::Zero(signal + half, length - half);
        space.CaptureTransform.Forward(signal);
        RVector::AddConstant(signal, length, RVector::kDenormalGuard);
        RFFT::MultiplySpectra(correlation, referenceSignal, signal, length);
        space.CaptureTransform.Inverse(correlation);

        // correlation[p] compares the reference with the track moved by p - half + 1 samples of its capture.
        const int32_t first = std::clamp(half - maxLag - starts[j], 0, length - 1);
        const int32_t last = std::clamp(half + maxLag - starts[j], first, length - 1);
        const int32_t place = first + FindPeak(correlation + first, last - first + 1);
        track.RawDelay = half - place - 1 - starts[j];
        track.InvertPhase = withPhase && correlation[place] < 0.0f;
        earliest = std::min(earliest, track.RawDelay);
    }
    return earliest;
}

void SyncorAudioEffectPlugin::SetMeasuredDelays(SyncorAudioEffectPlugin& reference, const Instances& tracks,
                                                int32_t earliest) {
    // The track that lags most gets no delay; the others wait for it.
    const int32_t shift = std::min(earliest, 0);
    reference.InvertPhase = false;
    reference.ComputedDelay = -shift;
    reference.State = AnalysisState::Measured;
    for (Syncor* track : tracks) {
        track->ComputedDelay = track->RawDelay - shift;
        track->State = AnalysisState::Measured;
    }
}

SyncorAudioEffectPlugin& SyncorAudioEffectPlugin::TakeReference(Instances& tracks) {
    const auto main = std::find_if(tracks.rbegin(), tracks.rend(), [](Syncor* i) { return i->MainTrack.Get(); });
    const size_t index = main != tracks.rend() ? tracks.rend() - main - 1 : RLibrary::NextRandom() % tracks.size();
    Syncor& reference = *tracks[index];
    tracks.erase(tracks.begin() + static_cast<ptrdiff_t>(index));
    return reference;
}

bool SyncorAudioEffectPlugin::FindStartOffsets(const Syncor& reference, const Instances& tracks, int32_t maxLag,
                                               std::vector<int32_t>& offsets) {
    const CaptureBuffer& base = reference.CaptureData;
    const double samplesPerQuarter = kSecondsPerMinute * base.Rate / base.Tempo;
    const int32_t limit = base.GetHalf() / 2;
    offsets.resize(tracks.size());
    for (size_t j = 0; j < tracks.size(); ++j) {
        const double exact = (tracks[j]->CaptureData.StartPosition - base.StartPosition) * samplesPerQuarter;
        const double whole = std::round(exact);
        if (std::fabs(exact - whole) > kStartTolerance || std::fabs(whole) + maxLag > limit) return false;
        offsets[j] = static_cast<int32_t>(whole);
    }
    return true;
}

bool SyncorAudioEffectPlugin::WaitForCaptures(const Instances& members) {
    const uint32_t cycle = GetGroupRecord(members.front()->GetGroup()).Cycle;
    return std::any_of(members.begin(), members.end(), [&](const Syncor* instance) {
        const CaptureBuffer& capture = instance->CaptureData;
        return capture.GetLength() > 0 && !capture.IsComplete() && cycle - instance->LastCycle <= kStalledCycles;
    });
}

bool SyncorAudioEffectPlugin::CaptureBuffer::IsComparable(const CaptureBuffer& other) const {
    return GetLength() == other.GetLength() && Rate == other.Rate && Tempo == other.Tempo;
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

void SyncorAudioEffectPlugin::EndCaptures(const Instances& members) {
    for (Syncor* instance : members) instance->EndCapture();
}

void SyncorAudioEffectPlugin::EndCapture() {
    CaptureStart = kNotCapturing;
    CaptureData.Reset(0, 0);
    // A capture that ends without a measurement leaves the old settings.
    AnalysisState capturing = AnalysisState::Capturing;
    State.compare_exchange_strong(capturing, AnalysisState::NotDone);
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
    return anything;
}
