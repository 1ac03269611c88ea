#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#include "syncor/syncor_capture.h"
#include "syncor/syncor_coherence_track.h"

class SyncorGroup;

/// What a group keeps of one of its tracks: the track's part in the group's cycles, in the coherence measurement and in
/// the captures of "Analyse". The track holds it (`SyncorGroupTrack`) and reads it; only its group (`SyncorGroup`)
/// writes it, under the locks that each field names, with one exception: the track's own block keeps its processed
/// output in `Coherence` (`SyncorCoherenceTrack::Keep`, after the block) and follows the frame that the closing call
/// left it (`SyncorCoherenceTrack::Follow`, right after its group's `Sync`), since those are the block's own samples
/// and a call of the group for each would only pass them through. The group's own record, which every track of the
/// group shares, is `SyncorGroupRecord`.
struct SyncorMemberRecord {
    /// The time of a block while the transport is stopped, or of none.
    static constexpr double kNoBlockTime = -1.0;
    /// The value of `CaptureStart` while the track is not capturing.
    static constexpr int32_t kNotCapturing = INT32_MAX;

    // Under the process-wide lock unless said otherwise. The track's own block writes its part in the cycle, the fields
    // from `LastPosition` to `Counted`, on the shared side of that lock as well (`SyncorGroup::SyncSteady`): no other
    // thread writes them then, and a holder of the whole lock waits until that block has left.

    /// The position that the track last brought to its group's cycle, and where that block ended; -1 while the
    /// transport was stopped. On one line with the rest of the track's part in the cycle, which a closing call reads
    /// of every track.
    alignas(64) double LastPosition = kNoBlockTime;
    double LastEnd = kNoBlockTime;
    /// While the track plays on with the delay and polarity from before its group's latest results: the host position
    /// from which it plays the new ones. -1 when it waits for none.
    double SwitchAt = kNoBlockTime;
    /// The group's cycle at the track's last block: a capture whose track stopped calling does not grow.
    uint32_t LastCycle = 0;
    /// The track took part in its group's cycle numbered `CountedCycle`: in the open one while that is still the
    /// group's cycle. Written by the track's own block, and as it joins or leaves a group or is prepared; the call
    /// that closes a cycle moves the group's number on instead of clearing the flag, and so leaves this line to the
    /// track, but for a track that it settles or that belongs to the new cycle already.
    uint32_t CountedCycle = 0;
    bool Counted = false;
    /// While the transport is stopped: the track came since the host's present block began.
    bool PassedStopped = false;
    /// The group that the track belongs to, until its group parameter moves it at its next block. Changed under the
    /// lock; read without it to ask whether the worker holds the group's captures.
    std::atomic<SyncorGroup*> Member = nullptr;
    /// The processed output, from which the coherence measurement takes its frames. Written by the track's own block
    /// as well, as said above; the coherence track's calls say under which lock.
    SyncorCoherenceTrack Coherence;
    double CoherenceDecay = 0;
    double WeightedCoherenceDecay = 0;
    SyncorCapture CaptureData;

    // Read without a lock.

    /// The group's cycle when "Analyse" was pressed: the track captures from the cycles after it. `kNotCapturing` while
    /// it does not capture.
    std::atomic<int32_t> CaptureStart = kNotCapturing;
    /// Cleared by "Analyse" for a track whose capture is still to be made, set once it is there; the track captures
    /// nothing, and the group hands no capture over, meanwhile. Written under the process-wide lock.
    std::atomic<bool> CaptureMade = true;
    /// The "Analyse" that the track last took part in: one that joined later was added during it.
    std::atomic<uint32_t> AnalysisNumber = 0;

    /// The audio thread's own: the measured delay and polarity that the present block plays with, taken when it
    /// joined the cycle.
    int32_t BlockDelay = 0;
    bool BlockInverted = false;
};
