#include "syncor/syncor_coherence_track.h"

#include <algorithm>
#include <bit>

#include "core/page_allocator.h"
#include "core/wrapping_count.h"
#include "dsp/vector/vector.h"

namespace {

constexpr int32_t kFrameSize = SyncorCoherenceTrack::kFrameSize;

/// Windows the frame in `frame` into `spectrum`, which may be `frame`, and transforms it there.
void TransformFrame(RFFT& transform, float* spectrum, const float* frame) {
    RVector::Multiply(spectrum, frame, SyncorCoherenceTrack::GetWindow().WindowValues.data(), kFrameSize);
    transform.Forward(spectrum);
    RVector::AddConstant(spectrum, kFrameSize, RVector::kDenormalGuard);
}

/// The transforms that the tracks' blocks use, a few for the whole process: only as many blocks as the host has
/// threads transform at one time. A block that finds none free leaves its frame to the closing call.
class TransformPool {
public:
    static constexpr size_t kSize = 8;

    TransformPool() {
        for (RFFT& transform : Transforms) transform.Setup(kFrameSize);
    }

    /// The one that the thread used last, when it is free: a transform writes 32 KiB of its own, which then stay
    /// in the cache of the core that wrote them.
    RFFT* Acquire() {
        for (size_t n = 0; n < kSize; ++n) {
            const size_t i = (LastUsed + n) % kSize;
            if (!Busy[i].Flag.exchange(true, std::memory_order_acquire)) {
                LastUsed = static_cast<uint32_t>(i);
                return &Transforms[i];
            }
        }
        return nullptr;
    }
    void Release(const RFFT* transform) {
        Busy[transform - Transforms.data()].Flag.store(false, std::memory_order_release);
    }

private:
    /// A line each: threads on different cores take different ones.
    struct alignas(64) BusyFlag {
        std::atomic<bool> Flag = false;
    };
    /// A plain word: a thread-local object with a destructor would hang a host thread that ends after the library
    /// went.
    static inline thread_local uint32_t LastUsed = 0;
    std::array<RFFT, kSize> Transforms;
    std::array<BusyFlag, kSize> Busy{};
};

TransformPool& GetTransforms() {
    static TransformPool pool;
    return pool;
}

}  // namespace

SyncorCoherenceTrack::SyncorCoherenceTrack() : Own(kFrameSize), Frame(kFrameSize) {
    // Made with the first track, not in a block.
    GetTransforms();
    GetWindow();
}

const RSignalWindow& SyncorCoherenceTrack::GetWindow() {
    static const RSignalWindow window = [] {
        RSignalWindow made;
        made.Generate(kFrameSize, RSignalWindow::Kind::Hann);
        return made;
    }();
    return window;
}

void SyncorCoherenceTrack::Keep(const float* const* outputs, int32_t channels, int32_t frames) {
    const int32_t index = 1 - Shown.load(std::memory_order_relaxed);
    Block& block = Blocks[index];
    const Block& before = Blocks[1 - index];
    frames = std::max(frames, 0);
    std::vector<float>& kept = Samples[index];
    if (std::ssize(kept) < frames) {
        // At least a page, as the delay lines hold: a block of a few hundred samples would share its lines with the
        // buffers of the tracks made beside it, which other host threads write.
        kept.reserve(std::max(std::bit_ceil(static_cast<size_t>(frames)), RPageAllocator<float>::kElementsPerPage));
        kept.resize(frames);
    }
    // Summed in the order in which the closing call summed the channels, so that the frames are the same.
    float* samples = kept.data();
    if (channels < 1) {
        RVector::Zero(samples, frames);
    } else {
        RVector::Copy(samples, outputs[0], frames);
        for (int32_t channel = 1; channel < channels; ++channel) RVector::Add(samples, outputs[channel], frames);
    }
    block.Length = frames;
    block.Sequence = ++Sequence;
    block.Completes = false;

    if (const uint32_t holds = OwnHolds.load(std::memory_order_relaxed); holds != 0) {
        if (IsOwnReleased() && before.Sequence == holds) {
            // The rest of the block that completed the frame begins the next one.
            OwnHolds.store(0, std::memory_order_relaxed);
            OwnFill = 0;
            FillOwn(SamplesOf(before) + RestStart, before.Length - RestStart, nullptr);
        } else {
            OwnLost = true;
        }
    }
    block.Generation = OwnGeneration;
    block.Start = OwnLost ? -1 : OwnFill;
    if (!OwnLost) {
        // A frame that a closing call left complete is added up by the next one before this block starts the next.
        if (OwnFill == kFrameSize) OwnFill = 0;
        RestStart = FillOwn(samples, frames, &block);
    }
    Shown.store(index, std::memory_order_release);
}

int32_t SyncorCoherenceTrack::FillOwn(const float* samples, int32_t count, Block* block) {
    // Cut as the closing call cuts it when every track is in step.
    for (int32_t done = 0; done < count;) {
        const int32_t part = std::min(count - done, kFrameSize - OwnFill);
        // Windowed on the way in, while the samples lie at hand: the transform then goes over the frame only once.
        RVector::Multiply(&Own[OwnFill], samples + done, &GetWindow().WindowValues[OwnFill], part);
        OwnFill += part;
        done += part;
        if (OwnFill < kFrameSize) break;
        OwnFill = 0;
        // A second frame of one block, or one that finds no transform free, is left to the closing call.
        TransformPool& transforms = GetTransforms();
        RFFT* transform = block && !block->Completes ? transforms.Acquire() : nullptr;
        if (!transform) continue;
        transform->Forward(Own.data());
        RVector::AddConstant(Own.data(), kFrameSize, RVector::kDenormalGuard);
        transforms.Release(transform);
        block->Completes = true;
        OwnHolds.store(block->Sequence, std::memory_order_relaxed);
        return done;
    }
    return count;
}

bool SyncorCoherenceTrack::IsOwnReleased() const {
    return !RIsLaterCount(OwnHolds.load(std::memory_order_relaxed), Released.load(std::memory_order_acquire)) &&
           !Blended.load(std::memory_order_acquire);
}

void SyncorCoherenceTrack::Follow() {
    // The samples that the last closing call left to the track are copied here, under the lock: copied outside it, a
    // closing call that needs them would have to wait for a track whose thread may not be running.
    CatchUp();
    Restore();
    if (OwnLent) {
        // The frame is read by whoever adds up the lent spectra, perhaps for several cycles: the closing calls carry
        // it on meanwhile, and the track takes theirs over once it is let go. Never in place, without the lock: a
        // closing call may be adding up the same spectrum, under the lock, beside a thread that let it go.
        OwnHolds.store(0, std::memory_order_relaxed);
        OwnLost = true;
        if (IsLent()) return;
        OwnLent = false;
    }
    if (OwnGeneration == Generation && !OwnLost) return;
    // No closing call reads the track's frame any more: a spectrum that it holds is no block's now. Only the samples
    // up to the fill, windowed as the track's own are: the track writes the rest before anybody reads its frame again.
    OwnHolds.store(0, std::memory_order_relaxed);
    RVector::Multiply(Own.data(), Frame.data(), GetWindow().WindowValues.data(), Fill);
    OwnFill = Fill;
    OwnGeneration = Generation;
    OwnLost = false;
}

void SyncorCoherenceTrack::Reset() {
    CatchUp();
    Restore();
    Fill = 0;
    for (Block& block : Blocks) block.Length = 0;
    ++Generation;
}

void SyncorCoherenceTrack::Restore() {
    if (!Blended.load(std::memory_order_relaxed)) return;
    // A track that later falls out of step continues the closing calls' frame, which must then hold what a closing
    // call that added the spectrum up itself leaves there. Mostly in the track's own block, from its own cache; the
    // track's frame is only read, also by a thread that adds it up meanwhile. The track writes its frame only once
    // `Blended` is clear.
    RFFT::Magnitudes(Frame.data(), Own.data(), kFrameSize);
    RVector::Copy(Frame.data() + kBins, Own.data() + kBins, kFrameSize - kBins);
    Blended.store(false, std::memory_order_release);
}

bool SyncorCoherenceTrack::IsLent() const {
    return OwnLent && RIsLaterCount(LentNumber, LentReleased->load(std::memory_order_acquire));
}

void SyncorCoherenceTrack::CatchUp() {
    if (!LatePending) return;
    RVector::Copy(&Frame[Late.At], SamplesOf(*Late.From) + Late.Offset, Late.Count);
    LatePending = false;
}

void SyncorCoherenceTrack::Take() {
    CatchUp();
    Restore();
    Taken = &Blocks[Shown.load(std::memory_order_acquire)];
    // The block continues the frame as the track left it, and follows the block taken before.
    InStep = Taken->Sequence == Consumed + 1 && Taken->Generation == Generation && Taken->Start == Fill;
    Consumed = Taken->Sequence;
    TakenCount = 0;
    Ready = false;
}

void SyncorCoherenceTrack::MoveTo(int32_t fill) {
    if (fill == Fill) return;
    Fill = fill;
    InStep = false;
}

bool SyncorCoherenceTrack::Append(int32_t offset, int32_t count, SyncorCoherenceSums& sums) {
    // The next frame of a block that completed one in this cycle writes over what the last one left.
    CatchUp();
    Restore();
    if (offset != TakenCount) InStep = false;
    const int32_t at = Fill;
    Fill += count;
    TakenCount = offset + count;
    if (Fill < kFrameSize) {
        // Copied by the track at its next block, where its samples lie at hand, unless a closing call needs them first.
        Late = {Taken, offset, count, at};
        LatePending = true;
        return false;
    }
    if (InStep && offset == 0 && Taken->Completes && OwnHolds.load(std::memory_order_relaxed) == Taken->Sequence) {
        // The track's spectrum takes the place of the frame, whose samples nobody reads.
        Ready = true;
    } else {
        RVector::Copy(&Frame[at], SamplesOf(*Taken) + offset, count);
        TransformFrame(sums.Transform, Frame.data(), Frame.data());
    }
    return true;
}

void SyncorCoherenceTrack::AddTo(SyncorSpectrumSums& sums) {
    CatchUp();
    if (Ready) {
        Fill = 0;
        Ready = false;
        // The track writes its frame no more until `Restore` has left the spectrum in the closing calls' frame.
        Blended.store(true, std::memory_order_relaxed);
        AddUp({Own.data()}, sums);
        return;
    }
    Fill = 0;
    Restore();
    float* frame = Frame.data();
    RVector::Add(sums.SumFrame.data(), frame, kFrameSize);
    RFFT::Magnitudes(frame, frame, kFrameSize);
    RVector::Add(sums.MagnitudeSum.data(), frame, kBins);
}

SyncorCoherenceTrack::LentSpectrum SyncorCoherenceTrack::Lend(const std::atomic<uint32_t>& released, uint32_t number) {
    Fill = 0;
    Ready = false;
    Blended.store(true, std::memory_order_relaxed);
    OwnLent = true;
    LentReleased = &released;
    LentNumber = number;
    return {Own.data()};
}

void SyncorCoherenceTrack::AddUp(const LentSpectrum& spectrum, SyncorSpectrumSums& sums) {
    // The magnitudes as the closing call measures them in its own frame: a bin's value does not depend on where the
    // spectrum lies.
    RVector::Add(sums.SumFrame.data(), spectrum.Spectrum, kFrameSize);
    float* magnitudes = sums.Ratio.data();
    RFFT::Magnitudes(magnitudes, spectrum.Spectrum, kFrameSize);
    RVector::Add(sums.MagnitudeSum.data(), magnitudes, kBins);
}

void SyncorCoherenceTrack::Settle() {
    if (!Taken) return;
    // Samples that an incomplete frame took are left to the track, which copies them at its next block: the closing
    // call would read every track's block, and write the lines that the track fills next, under the lock.
    if (Ready) {
        // The frame waits complete for the next cycle, transformed in place as the closing call leaves it.
        Ready = false;
        RVector::Copy(Frame.data(), Own.data(), kFrameSize);
        InStep = false;
    }
    if (TakenCount != Taken->Length) InStep = false;
    if (!InStep) ++Generation;
    Taken = nullptr;
    // The track may write its frame again once every spectrum that it held is in the closing call's.
    Released.store(Consumed, std::memory_order_release);
}

bool SyncorCoherenceTrack::ContinuesSteadily(int32_t fill, int32_t length, bool completes) const {
    // As `Take` and `Append` find a track in step, with nothing left from an earlier closing call.
    if (Fill != fill || LatePending || OwnLent || Blended.load(std::memory_order_relaxed)) return false;
    const Block& block = Blocks[Shown.load(std::memory_order_acquire)];
    if (block.Sequence != Consumed + 1 || block.Generation != Generation || block.Start != Fill) return false;
    if (block.Length != length) return false;
    return !completes || (block.Completes && OwnHolds.load(std::memory_order_relaxed) == block.Sequence);
}

void SyncorCoherenceTrack::MakeSteadyPart(const SteadyClose& close) {
    // The track may have shown its next block since the cycle took this one, which it writes again only after this.
    const int32_t shown = Shown.load(std::memory_order_acquire);
    const Block& block = Blocks[shown].Sequence == Consumed + 1 ? Blocks[shown] : Blocks[1 - shown];
    Consumed = block.Sequence;
    if (close.Lent) {
        Fill = 0;
        Blended.store(true, std::memory_order_relaxed);
        OwnLent = true;
        LentReleased = close.Released;
        LentNumber = close.Number;
    } else {
        // Copied by `Follow` right after, as the samples of any incomplete frame are.
        Late = {&block, 0, block.Length, Fill};
        LatePending = true;
        Fill += block.Length;
    }
    Released.store(Consumed, std::memory_order_release);
}

SyncorSpectrumSums::SyncorSpectrumSums() : SumFrame(kFrameSize), MagnitudeSum(kBins), Ratio(kBins), Weighted(kBins) {}

SyncorCoherenceSums::SyncorCoherenceSums() : Transform(kFrameSize) {}
