#include <algorithm>

#include "dsp/vector/fft.h"
#include "dsp/vector/vector.h"
#include "syncor/syncor_group.h"

// The coherence measurement: the processed outputs of the cycle's tracks, cut into frames, show per frequency how far
// the sum of the tracks falls short of the sum of their magnitudes. Each track transforms its own frames in its own
// blocks; the closing call lends the spectra to the thread that adds them up, in the order of the cycle, so that no
// block reads every track's spectrum. A frame left incomplete continues with the next cycle's blocks.

namespace {

using Syncor = SyncorAudioEffectPlugin;

constexpr int32_t kFrameSize = SyncorCoherenceTrack::kFrameSize;
constexpr int32_t kBins = SyncorGroupRecord::kSpectrumSize;
static_assert(kBins == SyncorCoherenceTrack::kBins);

constexpr float kMagnitudeFloor = 1e-10f;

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

void SyncorGroup::MeasureCoherence(Syncor& closing, Instances& instances) {
    if (instances.empty()) return;
    // A track may be keeping its next block meanwhile: each is measured from the block that it showed first. Spectra
    // lent before lie apart from the frames, and wait for their sum.
    for (Syncor* instance : instances) instance->Coherence.Take();
    for (int32_t offset = 0;;) {
        int32_t taken = 0;
        if (!FillFrames(instances, offset, taken)) break;
        offset += taken;
        BlendSpectra(closing, instances);
    }
    for (Syncor* instance : instances) instance->Coherence.Settle();
}

/// Adds the kept blocks from `offset` on to the frames. False when a frame stays incomplete.
bool SyncorGroup::FillFrames(Instances& instances, int32_t offset, int32_t& taken) {
    const int32_t start = instances.front()->Coherence.GetFill();
    bool complete = true;
    for (Syncor* instance : instances) {
        SyncorCoherenceTrack& frames = instance->Coherence;
        frames.MoveTo(start);
        const int32_t count = std::min(frames.GetTakenLength() - offset, kFrameSize - start);
        if (count < 1) {
            if (start < kFrameSize) return false;
            break;
        }
        taken = count;
        if (!frames.Append(offset, count, *Sums)) complete = false;
    }
    return complete;
}

void SyncorGroup::BlendSpectra(Syncor& closing, Instances& instances) {
    // The record takes the frames in order: the last one's spectra first, where they have not been added up yet. That
    // happens only when a frame completes before the thread that adds them up came to the last one.
    FinishCombining();
    const bool own = std::all_of(instances.begin(), instances.end(),
                                 [](const Syncor* instance) { return instance->Coherence.HoldsSpectrum(); });
    if (own) {
        // As in a steady play: every track transformed its own frame. The spectra are added up after the lock.
        for (size_t i = 0; i < instances.size(); ++i) Lent.Spectra[i] = instances[i]->Coherence.Lend();
        Lent.Count = instances.size();
        Lent.Closing = &closing;
        Lent.Decay = closing.CoherenceDecay;
        Lent.WeightedDecay = closing.WeightedCoherenceDecay;
        Lent.Waiting.store(true, std::memory_order_release);
        return;
    }
    float* sum = Sums->SumFrame.data();
    float* magnitudes = Sums->MagnitudeSum.data();
    RVector::Zero(sum, kFrameSize);
    RVector::Zero(magnitudes, kBins);
    for (Syncor* instance : instances) instance->Coherence.AddTo(sum, magnitudes);
    BlendRecord(*Sums, closing.CoherenceDecay, closing.WeightedCoherenceDecay);
}

bool SyncorGroup::HasLentSpectra(const Syncor& closing) const {
    return Lent.Waiting.load(std::memory_order_relaxed) && Lent.Closing == &closing;
}

void SyncorGroup::HandOverSpectra() {
    if (RThread* adder = Combiner->Adder) {
        adder->WakeUp();
        return;
    }
    const RSynchronizer::Locker locker(Combiner->Lock);
    if (Lent.Waiting.load(std::memory_order_acquire)) Combine();
}

bool SyncorGroup::IsCombining() const {
    return Lent.Waiting.load(std::memory_order_acquire);
}

void SyncorGroup::FinishCombining() {
    if (!Lent.Waiting.load(std::memory_order_acquire)) return;
    // Waits for the thread that is adding them up, or adds them up itself.
    const RSynchronizer::Locker locker(Combiner->Lock);
    if (Lent.Waiting.load(std::memory_order_acquire)) Combine();
}

void SyncorGroup::Combine() {
    SyncorSpectrumSums& sums = Combiner->Sums;
    float* sum = sums.SumFrame.data();
    float* magnitudes = sums.MagnitudeSum.data();
    RVector::Zero(sum, kFrameSize);
    RVector::Zero(magnitudes, kBins);
    // In the order of the cycle, as the closing call adds them up itself.
    for (size_t i = 0; i < Lent.Count; ++i) SyncorCoherenceTrack::AddUp(Lent.Spectra[i], sum, magnitudes);
    BlendRecord(sums, Lent.Decay, Lent.WeightedDecay);
    Lent.Waiting.store(false, std::memory_order_release);
}

void SyncorGroup::BlendRecord(SyncorSpectrumSums& sums, double decay, double weightedDecay) {
    float* sum = sums.SumFrame.data();
    const float* magnitudes = sums.MagnitudeSum.data();
    RFFT::Magnitudes(sum, sum, kFrameSize);
    const float loudest = std::max(*std::max_element(magnitudes, magnitudes + kBins), kMagnitudeFloor);
    float* ratio = sums.Ratio.data();
    float* weighted = sums.Weighted.data();
    for (int32_t bin = 0; bin < kBins; ++bin) {
        ratio[bin] = std::max(sum[bin], kMagnitudeFloor) / std::max(magnitudes[bin], kMagnitudeFloor);
        // Loud frequencies count fully, quiet ones hardly.
        const float weight = std::max(magnitudes[bin], kMagnitudeFloor) / loudest;
        weighted[bin] = ratio[bin] * weight - weight + 1.0f;
    }

    double bandPlain = 0, minPlain = 0, bandByLevel = 0, minByLevel = 0;
    {
        // The summaries too: the spectra that are added up outside the group's lock may be started afresh meanwhile
        // by a track that is re-initialised, under this lock alone.
        const RSynchronizer::Locker locker(Record.Lock);
        auto& plain = Record.CoherenceSpectrum;
        auto& byLevel = Record.WeightedCoherenceSpectrum;
        RVector::BlendInto(plain.data(), plain.data(), ratio, kBins, static_cast<float>(decay));
        RVector::BlendInto(byLevel.data(), byLevel.data(), weighted, kBins, static_cast<float>(weightedDecay));
        bandPlain = BandMinimum(plain);
        minPlain = *std::min_element(plain.begin(), plain.end());
        bandByLevel = BandMinimum(byLevel);
        minByLevel = *std::min_element(byLevel.begin(), byLevel.end());
    }

    Record.BandCoherence = Recover(Record.BandCoherence, bandPlain, decay);
    Record.MinCoherence = Recover(Record.MinCoherence, minPlain, decay);
    Record.BandWeightedCoherence = Recover(Record.BandWeightedCoherence, bandByLevel, decay);
    Record.MinWeightedCoherence = Recover(Record.MinWeightedCoherence, minByLevel, decay);
}
