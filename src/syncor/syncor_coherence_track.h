#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/lock.h"
#include "dsp/filters/signal_window.h"
#include "dsp/vector/fft.h"

class RThread;
struct SyncorCoherenceSums;
struct SyncorSpectrumSums;

/// One track's part in its group's coherence measurement: its processed output, summed over its channels, cut into
/// frames of 4096 samples, each windowed and transformed.
///
/// The track does the costly part itself, on its own audio thread and without a lock: the block that completes its
/// frame transforms it in place (`Keep`). The block that closes the group's cycle only takes what every track kept,
/// under the group's lock, and lends the spectra to a thread that adds them up (`Lend`). Where the frame stands is
/// still the closing call's to say: it brings every track to the fill of the cycle's first one. When that differs from
/// what the track assumed (it joined late, missed cycles, or played a block of another length than the others), the
/// closing call transforms its own copy of the frame from the kept block, and the track takes that copy over at its
/// next block (`Follow`). So too while the spectrum that it lent waits for its sum in the track's frame: the track
/// then leaves its frame to the closing calls, and takes their copy over once the spectrum is let go.
class SyncorCoherenceTrack {
public:
    static constexpr int32_t kFrameSize = 4096;
    static constexpr int32_t kBins = kFrameSize / 2;

    /// Makes the two frames; the kept blocks grow with the longest block.
    SyncorCoherenceTrack();

    /// The Hann window of the frames, the same for every track.
    static const RSignalWindow& GetWindow();

    // The track's audio thread.

    /// Keeps one block's output, in the kept block that no closing call reads, and transforms the frame that it
    /// completes; then shows it. Without a lock: a closing call reads the block shown before, and the track's next
    /// block passes the group's lock before it writes that one again.
    void Keep(const float* const* outputs, int32_t channels, int32_t frames);

    // Under the group's lock.

    /// At the start of each block of the track: copies the samples that the last closing call left to it into the
    /// closing calls' frame, and takes over the frame where a closing call moved it.
    void Follow();
    /// The frame starts afresh and nothing is kept.
    void Reset();

    // The closing call, under the group's lock.

    /// Takes the block shown last, once per cycle.
    void Take();
    int32_t GetFill() const { return Fill; }
    int32_t GetTakenLength() const { return Taken->Length; }
    /// Brings the frame to `fill`.
    void MoveTo(int32_t fill);
    /// Adds `count` samples of the taken block from `offset` on to the frame; true once the frame is complete and
    /// transformed.
    bool Append(int32_t offset, int32_t count, SyncorCoherenceSums& sums);
    /// Adds the frame's spectrum onto `sums.SumFrame` and its magnitudes onto `sums.MagnitudeSum`, and starts the next
    /// frame.
    void AddTo(SyncorSpectrumSums& sums);
    /// Whether the track's own frame holds the spectrum of the complete frame, which `Lend` can hand over.
    bool HoldsSpectrum() const { return Ready; }

    /// A spectrum that a track lent: the frame's spectrum as the transform left it, which stays where it is until
    /// whoever adds it up lets it go.
    struct LentSpectrum {
        const float* Spectrum = nullptr;
    };
    /// Starts the next frame, as `AddTo` does, and lends the spectrum that the track holds instead of adding it up.
    /// The track leaves its frame alone, and the closing calls transform its frames, until `released` reaches `number`:
    /// the spectrum may wait for its sum over several cycles. Only while `HoldsSpectrum`.
    LentSpectrum Lend(const std::atomic<uint32_t>& released, uint32_t number);
    /// `AddTo` of a lent spectrum: adds the spectrum onto `sums.SumFrame` and its magnitudes onto `sums.MagnitudeSum`.
    /// Any thread.
    static void AddUp(const LentSpectrum& spectrum, SyncorSpectrumSums& sums);
    /// Whether the track's frame holds a spectrum that whoever adds up the lent spectra may still read. Under the
    /// group's lock.
    bool IsLent() const;
    /// After the closing call: a frame left complete keeps its spectrum, and a track that was not in step takes the
    /// frame over at its next block.
    void Settle();

    // A steady cycle: every track's block continued the frame where the last closing call left it, all blocks were of
    // one length, and a frame that they completed is every track's own spectrum. The closing call then only reads the
    // tracks, and each track makes its own part of the cycle's bookkeeping at its next block, from what the closing
    // call published once for the whole cycle: the frames stayed incomplete, or their spectra were lent as `Number`.

    /// What a steady cycle did to the frames.
    struct SteadyClose {
        bool Lent = false;
        const std::atomic<uint32_t>* Released = nullptr;
        uint32_t Number = 0;
    };
    /// Whether the block shown last continues the frame at `fill` for `length` samples, and, when it `completes` the
    /// frame, the track holds that frame's spectrum. Reads the track only. The closing call, under the group's lock.
    bool ContinuesSteadily(int32_t fill, int32_t length, bool completes) const;
    int32_t GetShownLength() const { return Blocks[Shown.load(std::memory_order_acquire)].Length; }
    /// The spectrum of the complete frame that `ContinuesSteadily` found, for the closing call to lend.
    LentSpectrum GetOwnSpectrum() const { return {Own.data()}; }
    /// The track's part of a steady cycle that closed with its block: what `Take`, `Append`, `Lend` and `Settle`
    /// write in such a cycle, from the block that the cycle took, whichever block the track shows now. Under either
    /// side of the group's lock, at the track's next block, or by whoever needs the track's frame before that block.
    void MakeSteadyPart(const SteadyClose& close);

private:
    /// One block's output; its samples lie in `Samples`, apart, so that the closing call reads the blocks on the line
    /// that it reads of the track.
    struct Block {
        int32_t Length = 0;
        /// Counts the track's blocks.
        uint32_t Sequence = 0;
        /// The frame that the block continued: the closing calls' moves that the track had taken over, and its fill
        /// (-1 when the track could not follow it).
        uint32_t Generation = 0;
        int32_t Start = 0;
        /// It completed the frame, and the track's frame holds that frame's spectrum.
        bool Completes = false;
    };

    /// Adds samples to the track's frame; the first frame that they complete is transformed for `block` when a
    /// transform is free. Returns how many samples were taken: the rest waits until the spectrum has been read.
    int32_t FillOwn(const float* samples, int32_t count, Block* block);
    /// Whether every closing call is done with the spectrum that the track's frame holds.
    bool IsOwnReleased() const;
    /// Makes the copy into the closing calls' frame that a closing call left to the track.
    void CatchUp();
    /// Leaves the spectrum that the track's frame held, added up or lent, in the closing calls' frame as the closing
    /// call leaves a frame that it added up itself: its magnitudes over the first half.
    void Restore();
    const float* SamplesOf(const Block& block) const { return Samples[&block - Blocks.data()].data(); }

    // What a closing call reads of the track in every cycle, on one line of its own: the blocks, which one is shown,
    // the spectrum that the track holds, and where the closing calls' frame stands. Who writes what:
    // - `Blocks`, `Shown` and `OwnHolds`: the track, in `Keep`, without a lock; `Shown` last, so that a closing call
    //   reads only the block shown before, which the track writes again only after its next pass under the lock.
    //   `Follow`, under the lock, clears `OwnHolds` where the frame is taken over.
    // - `Fill`, `Generation`, `Consumed`, `OwnLent`, `Blended` and `LatePending`, with `Released`, `Late` and the
    //   lending's number below: under either side of the group's lock. A closing call writes them, on the exclusive
    //   side, in a cycle that is not steady (`Generation` in no other); in a steady one it only reads them, and the
    //   track writes them itself at its next block (`MakeSteadyPart`, then `Follow`), on the shared side of the lock,
    //   which no closing call holds meanwhile. The
    //   group sees to it that a track's part of a steady cycle is made before any later closing call reads it
    //   (`SyncorGroup::SettleSteady`).

    alignas(64) std::array<Block, 2> Blocks;
    std::atomic<int32_t> Shown = 0;
    /// The sequence of the block whose spectrum the track's frame holds, or 0.
    std::atomic<uint32_t> OwnHolds = 0;
    /// The closing calls' frame: its fill, and the moves of the frame that the track did not make itself.
    int32_t Fill = 0;
    uint32_t Generation = 0;
    /// The sequence of the block taken last.
    uint32_t Consumed = 0;
    /// The track's frame holds a lent spectrum, read until `*LentReleased` reaches `LentNumber`. Set by the closing
    /// call, or by the track for a steady cycle, and cleared by the track once it is let go; all under the lock.
    bool OwnLent = false;
    /// The track's frame holds the spectrum added up or lent last, until `Restore`.
    std::atomic<bool> Blended = false;
    /// `Late` waits to be copied.
    bool LatePending = false;

    alignas(64) std::array<std::vector<float>, 2> Samples;

    // The track's own, but read by the closing calls while it holds a spectrum.

    /// The frame as the track fills it, windowed; it equals the closing calls' windowed in every sample up to the fill
    /// while the track is in step. Once complete, it holds the frame's spectrum until the closing calls are done with
    /// it, and while it is lent until whoever adds it up lets it go.
    std::vector<float> Own;
    int32_t OwnFill = 0;
    uint32_t OwnGeneration = 0;
    /// Where the rest of the block whose spectrum the frame holds starts.
    int32_t RestStart = 0;
    /// The frame could not follow a block: the next `Follow` takes the closing calls' over.
    bool OwnLost = false;
    uint32_t Sequence = 0;

    // The closing calls'.

    std::vector<float> Frame;
    /// `Consumed` once the closing call is done with the track's frame.
    std::atomic<uint32_t> Released = 0;
    const Block* Taken = nullptr;
    /// How much of the taken block the frame holds, and whether it continued the frame where the track did.
    int32_t TakenCount = 0;
    bool InStep = false;
    /// The track's frame holds the spectrum of the complete frame.
    bool Ready = false;
    const std::atomic<uint32_t>* LentReleased = nullptr;
    uint32_t LentNumber = 0;
    /// Samples of a taken block that the closing calls' frame holds but that are not copied there yet: the track
    /// copies them from its own block at its next block, under the group's lock and before it writes that block
    /// again (`Follow`), so that a closing call neither reads every track's block nor writes the lines of the frame
    /// that the track fills next; a closing call that needs them first copies them itself (`CatchUp`). Under the
    /// group's lock only, so that nobody waits for a copy that another thread has begun.
    struct LateCopy {
        const Block* From = nullptr;
        int32_t Offset = 0;
        int32_t Count = 0;
        int32_t At = 0;
    };
    LateCopy Late;
};

/// Where the spectra of one cycle's complete frames are added up.
struct SyncorSpectrumSums {
    static constexpr int32_t kFrameSize = SyncorCoherenceTrack::kFrameSize;
    static constexpr int32_t kBins = SyncorCoherenceTrack::kBins;

    SyncorSpectrumSums();

    std::vector<float> SumFrame;
    std::vector<float> MagnitudeSum;
    std::vector<float> Ratio;
    std::vector<float> Weighted;
};

/// What a closing call needs beside the tracks' spectra, under the group's lock.
struct SyncorCoherenceSums : SyncorSpectrumSums {
    SyncorCoherenceSums();

    /// Transforms a frame that the closing call completes itself.
    RFFT Transform;
};

/// Adds up the spectra that closing calls lent, on a thread of its own. The groups that share one lock share one.
struct SyncorCoherenceCombiner {
    /// Held by the adding thread while it adds up the spectra of one cycle, for those who may wait for it: never an
    /// audio thread. Taken after the group's lock, when at all.
    RLock Lock;
    /// Woken when a closing call lent spectra; without one, closing calls lend none.
    RThread* Adder = nullptr;

    // For tests, any thread.

    /// How many of its blocks a cycle leaves the adding thread to add up what it lent before a later closing call adds
    /// it up itself; the next complete frame does so in any case.
    static inline std::atomic<double> Patience = 1.0;
    /// Cleared, the adding thread leaves the lent spectra, as when the system does not run it, and the closing calls
    /// add them up once it is late.
    static inline std::atomic<bool> AddsUpAside = true;
};
