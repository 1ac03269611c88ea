#include <algorithm>

#include "core/wrapping_count.h"
#include "dsp/vector/fft.h"
#include "dsp/vector/vector.h"
#include "syncor/syncor_group.h"
#include "syncor/syncor_group_track.h"

// The coherence measurement: the processed outputs of the cycle's tracks, cut into frames, show per frequency how far
// the sum of the tracks falls short of the sum of their magnitudes. Each track transforms its own frames in its own
// blocks; the closing call lends the spectra to the thread that adds them up, in the order of the cycle, so that no
// block reads every track's spectrum, and a later closing call blends that sum into the record, so that the frames
// reach it in their order without any block waiting for that thread. A frame left incomplete continues with the next
// cycle's blocks.

namespace {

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

void SyncorGroup::MeasureCoherence(Track& closing, Instances& instances) {
    if (instances.empty() || CloseSteadily(closing, instances)) return;
    // A track may be keeping its next block meanwhile: each is measured from the block that it showed first. Spectra
    // lent before stay in the tracks' own frames, which no closing call writes.
    for (Track* instance : instances) instance->GetGroupPart().Coherence.Take();
    for (int32_t offset = 0;;) {
        int32_t taken = 0;
        if (!FillFrames(instances, offset, taken)) break;
        offset += taken;
        BlendSpectra(closing, instances);
    }
    for (Track* instance : instances) instance->GetGroupPart().Coherence.Settle();
}

bool SyncorGroup::CloseSteadily(Track& closing, const Instances& instances) {
    const SyncorCoherenceTrack& first = instances.front()->GetGroupPart().Coherence;
    const int32_t fill = first.GetFill();
    const int32_t length = first.GetShownLength();
    if (length < 1 || fill + length > kFrameSize) return false;
    const bool completes = fill + length == kFrameSize;
    for (const Track* instance : instances) {
        if (!instance->GetMemberRecord().Coherence.ContinuesSteadily(fill, length, completes)) return false;
    }
    SyncorCoherenceTrack::SteadyClose close;
    if (completes) {
        // As `BlendSpectra`: the frame lent last reaches the record first.
        BlendLent(true);
        if (!Combiner->Adder || Lent.Step.load(std::memory_order_acquire) != LentStep::None) return false;
        for (size_t i = 0; i < instances.size(); ++i)
            Lent.Spectra[i] = instances[i]->GetGroupPart().Coherence.GetOwnSpectrum();
        LendSpectra(closing, instances.size());
        close = {true, &Lent.Released, Lent.Number};
    }
    Steady = {true, Record.Cycle, close};
    return true;
}

/// Adds the kept blocks from `offset` on to the frames. False when a frame stays incomplete.
bool SyncorGroup::FillFrames(Instances& instances, int32_t offset, int32_t& taken) {
    const int32_t start = instances.front()->GetGroupPart().Coherence.GetFill();
    bool complete = true;
    for (Track* instance : instances) {
        SyncorCoherenceTrack& frames = instance->GetGroupPart().Coherence;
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

void SyncorGroup::BlendSpectra(Track& closing, Instances& instances) {
    // The record takes the frames in order: the last one's first, added up here if the combiner's thread has not done
    // it yet. As it keeps to its own block's time, that happens only when it has been kept from running.
    BlendLent(true);
    const bool own = std::all_of(instances.begin(), instances.end(), [](const Track* instance) {
        return instance->GetMemberRecord().Coherence.HoldsSpectrum();
    });
    if (own && Combiner->Adder && Lent.Step.load(std::memory_order_acquire) == LentStep::None) {
        // Every track transformed its own frame. The spectra are added up after the lock.
        const uint32_t number = Lent.Number + 1;
        for (size_t i = 0; i < instances.size(); ++i)
            Lent.Spectra[i] = instances[i]->GetGroupPart().Coherence.Lend(Lent.Released, number);
        LendSpectra(closing, instances.size());
        return;
    }
    SyncorSpectrumSums& sums = *Sums;
    RVector::Zero(sums.SumFrame.data(), kFrameSize);
    RVector::Zero(sums.MagnitudeSum.data(), kBins);
    for (Track* instance : instances) instance->GetGroupPart().Coherence.AddTo(sums);
    MeasureRatios(sums);
    const SyncorMemberRecord& part = closing.GetMemberRecord();
    BlendRatios(sums, part.CoherenceDecay, part.WeightedCoherenceDecay);
}

void SyncorGroup::LendSpectra(const Track& closing, size_t count) {
    ++Lent.Number;
    Lent.Count = count;
    Lent.Closing = &closing;
    const SyncorMemberRecord& part = closing.GetMemberRecord();
    Lent.Decay = part.CoherenceDecay;
    Lent.WeightedDecay = part.WeightedCoherenceDecay;
    Lent.At = std::chrono::steady_clock::now();
    const double frames = std::max(part.LastEnd - part.LastPosition, 0.0);
    const double rate = closing.GetSampleRate();
    const double block = rate > 0.0 ? frames / rate : 0.0;
    Lent.Patience = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(block * SyncorCoherenceCombiner::Patience.load(std::memory_order_relaxed)));
    Lent.Step.store(LentStep::Waiting, std::memory_order_release);
}

bool SyncorGroup::HasLentSpectra(const Track& closing) const {
    R_ASSERT_HELD(Lock);
    return Lent.Step.load(std::memory_order_relaxed) == LentStep::Waiting && Lent.Closing == &closing;
}

void SyncorGroup::HandOverSpectra() {
    if (RThread* adder = Combiner->Adder) adder->WakeUp();
}

bool SyncorGroup::IsCombining() const {
    const LentStep step = Lent.Step.load(std::memory_order_acquire);
    return step == LentStep::Waiting || step == LentStep::Adding;
}

bool SyncorGroup::IsRecordBehind() const {
    const LentStep step = Lent.Step.load(std::memory_order_acquire);
    return step == LentStep::Waiting || step == LentStep::Adding || step == LentStep::Added;
}

void SyncorGroup::AddUpLent() {
    if (Lent.Step.load(std::memory_order_acquire) != LentStep::Waiting) return;
    const RSynchronizer::Locker locker(Combiner->Lock);
    if (!AddedUp) {
        // Once per group; without it, the closing calls add the spectra up themselves.
        try {
            AddedUp = std::make_unique<SyncorSpectrumSums>();
        } catch (...) {
            return;
        }
    }
    LentStep step = LentStep::Waiting;
    if (!Lent.Step.compare_exchange_strong(step, LentStep::Adding, std::memory_order_acq_rel)) return;
    // Unchanged while they are lent.
    const uint32_t number = Lent.Number;
    AddUpLentInto(*AddedUp);
    step = LentStep::Adding;
    const bool kept = Lent.Step.compare_exchange_strong(step, LentStep::Added, std::memory_order_acq_rel);
    // Let go only now: a closing call that took them over reads them until it lets go of the group's lock, and a
    // track takes its frame back only under that lock.
    ReleaseLent(number);
    if (!kept) Lent.Step.store(LentStep::None, std::memory_order_release);
}

bool SyncorGroup::BlendLent(bool now) {
    R_ASSERT_HELD(Lock);
    LentStep step = Lent.Step.load(std::memory_order_acquire);
    switch (step) {
        case LentStep::None:
        case LentStep::TakenOver: return true;
        case LentStep::Added:
            // The combiner's thread is done with them, and with its sum until the next lending.
            BlendRatios(*AddedUp, Lent.Decay, Lent.WeightedDecay);
            Lent.Step.store(LentStep::None, std::memory_order_release);
            return true;
        case LentStep::Waiting:
        case LentStep::Adding: break;
    }
    // The host plays the cycles at the pace of their blocks, the combiner's thread adds up a frame in a fraction of
    // one: later than that, the record would fall more than a cycle behind, and the closing call adds them up
    // itself. As it need not wait for the combiner's thread to finish, it adds them up beside it.
    if (!now && std::chrono::steady_clock::now() - Lent.At < Lent.Patience) return false;
    const LentStep found = step;
    if (!Lent.Step.compare_exchange_strong(step, LentStep::TakenOver, std::memory_order_acq_rel)) {
        // That thread moved on meanwhile.
        return BlendLent(now);
    }
    SyncorSpectrumSums& sums = *Sums;
    AddUpLentInto(sums);
    BlendRatios(sums, Lent.Decay, Lent.WeightedDecay);
    if (found == LentStep::Waiting) {
        // Nobody else reads them.
        ReleaseLent(Lent.Number);
        Lent.Step.store(LentStep::None, std::memory_order_release);
    }
    return true;
}

void SyncorGroup::FinishCombining() {
    R_ASSERT_HELD(Lock);
    R_ASSERT_NOT_AUDIO_THREAD();
    if (Lent.Step.load(std::memory_order_acquire) == LentStep::None) return;
    // The combiner's thread holds its lock from before it takes the spectra up until it has let them go: under it,
    // that thread has either not begun, and finds them blended, or is done with them. Looked at before the lock, a
    // waiting frame could be taken up by that thread right after, and still be read once this returns.
    const RSynchronizer::Locker locker(Combiner->Lock);
    BlendLent(true);
}

void SyncorGroup::AddUpLentInto(SyncorSpectrumSums& sums) const {
    RVector::Zero(sums.SumFrame.data(), kFrameSize);
    RVector::Zero(sums.MagnitudeSum.data(), kBins);
    // In the order of the cycle, as the closing call adds them up itself.
    for (size_t i = 0; i < Lent.Count; ++i) SyncorCoherenceTrack::AddUp(Lent.Spectra[i], sums);
    MeasureRatios(sums);
}

void SyncorGroup::ReleaseLent(uint32_t number) {
    // Numbers only grow: a closing call may let a later lending go before the combiner's thread lets this one go.
    uint32_t released = Lent.Released.load(std::memory_order_relaxed);
    while (
        RIsLaterCount(number, released) &&
        !Lent.Released.compare_exchange_weak(released, number, std::memory_order_release, std::memory_order_relaxed)) {
    }
}

void SyncorGroup::MeasureRatios(SyncorSpectrumSums& sums) {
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
}

void SyncorGroup::BlendRatios(const SyncorSpectrumSums& sums, double decay, double weightedDecay) {
    const float* ratio = sums.Ratio.data();
    const float* weighted = sums.Weighted.data();
    double bandPlain = 0, minPlain = 0, bandByLevel = 0, minByLevel = 0;
    {
        // The summaries too: the spectra may be started afresh meanwhile by a track that is re-initialised, under this
        // lock alone.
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
